/*
 * Turns remotable instances into TSoapValue trees and back, with the declared TypeRef choosing the
 * form of each value. On the way out, EncodeObject hands the specified members to EncodeValue,
 * which calls EncodeObject again for class values and itself for array items. DecodeObject and
 * DecodeValue recurse in the same way in the other direction. The functions share no state, and a
 * value that cannot be converted ends in one of two helpers that throw ESOAPDomConvertError with a
 * name in the message. XML text is not touched here, only the tree that the envelope code writes
 * and reads.
 */
#include "soap/Encoded.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "soap/XmlCodec.h"

namespace soap {

namespace {

// Null means the word has no simple XML Schema type, and ItemType relies on that to refuse it.
// EncodeValue spells the same names itself, so the two must stay in step: otherwise an array would
// declare one item type while its items carry another.
const char* XsdType(TypeWord w) {
    switch (w) {
        case TypeWord::String:
            return "string";
        case TypeWord::Boolean:
            return "boolean";
        case TypeWord::Integer:
            return "int";
        case TypeWord::Int64:
            return "long";
        case TypeWord::SmallInt:
            return "short";
        case TypeWord::Byte:
            return "unsignedByte";
        case TypeWord::Double:
            return "double";
        case TypeWord::Decimal:
            return "decimal";
        case TypeWord::DateTime:
            return "dateTime";
        default:
            return nullptr;
    }
}

// Being noreturn, this and NotOfType can close a switch case or a function without a return, and
// no case falls through after them.
[[noreturn]] void Unsupported(std::string_view name) {
    throw ESOAPDomConvertError("the value " + String(name) + " has no RPC/encoded form");
}

[[noreturn]] void NotOfType(std::string_view name) {
    throw ESOAPDomConvertError("the value of " + String(name) + " is not of its type");
}

String DoubleText(double d) {
    // XML Schema spells these NaN, INF and -INF, while to_chars would write nan and inf, so they
    // are handled first.
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "INF" : "-INF";
    char buf[64];
    // Without a precision, to_chars gives the shortest text that reads back to the same double.
    // The longest, such as -1.7976931348623157e+308, takes 24 characters, so the buffer cannot run
    // out and the result code needs no test.
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return String(buf, r.ptr);
}

// Parses into a long long and then narrows to T. T must fit within long long: the maximum of an
// unsigned 64-bit type would turn into -1 in the range check and refuse every non-negative number.
template <class T>
T ParseWhole(const TSoapValue& v) {
    std::string_view s = v.Text;
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    // from_chars accepts neither leading blanks nor a plus sign, though XML Schema allows +5 for
    // an integer, so both are removed beforehand.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    long long x = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), x);
    // The end pointer check refuses trailing characters, as in 12x, where parsing stops at the x.
    // The limits refuse what fits long long but not T: 40000 for a 16-bit integer exceeds 32767
    // and raises instead of wrapping.
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() ||
        x < static_cast<long long>(std::numeric_limits<T>::min()) ||
        x > static_cast<long long>(std::numeric_limits<T>::max()))
        NotOfType(v.Name);
    return static_cast<T>(x);
}

// The type an array's items are declared with: class or enumeration XML type, else xsd.
std::pair<String, String> ItemType(const TypeRef& t) {
    if (t.Word == TypeWord::Class) {
        const ClassDesc* c = t.Class->MemberClass();
        return {c->TypeName(), c->Namespace};
    }
    if (t.Word == TypeWord::Enumeration) return {t.Enum->TypeName(), t.Enum->Namespace};
    const char* xsd = XsdType(t.Word);
    // Arrays of arrays, of Variants and of XML documents end here, since XsdType has no name for
    // them.
    if (!xsd) Unsupported("of an array item");
    return {xsd, kXsdNs};
}

}  // namespace

TSoapValue EncodeObject(std::string_view name, const TRemotable& object) {
    const ClassDesc* cls = object.Desc().MemberClass();
    std::vector<TSoapValue> members;
    // The index i identifies the member in the instance, so Member(i) supplies the element name
    // and declared type belonging to v.
    object.ForEachSpecified([&](std::size_t i, const Value& v) {
        const MemberDesc& m = object.Member(i);
        members.push_back(EncodeValue(m.ElementName(), m.Type, v));
    });
    // The type comes from the instance's own descriptor, not from the declared type of the member
    // that holds it.
    return TSoapValue::Struct(String(name), cls->TypeName(), cls->Namespace, std::move(members));
}

// The caller must pass a value holding the alternative that type.Word stands for, because std::get
// does not convert between them.
TSoapValue EncodeValue(std::string_view name, const TypeRef& type, const Value& v) {
    String n(name);
    switch (type.Word) {
        case TypeWord::String:
            return TSoapValue::Scalar(n, "string", std::get<TText>(v).Str());
        case TypeWord::Boolean:
            return TSoapValue::Scalar(n, "boolean", std::get<bool>(v) ? "true" : "false");
        case TypeWord::Integer:
            return TSoapValue::Scalar(n, "int", std::to_string(std::get<Integer>(v)));
        case TypeWord::Int64:
            return TSoapValue::Scalar(n, "long", std::to_string(std::get<Int64>(v)));
        case TypeWord::SmallInt:
            return TSoapValue::Scalar(n, "short", std::to_string(std::get<std::int16_t>(v)));
        case TypeWord::Byte:
            return TSoapValue::Scalar(n, "unsignedByte", std::to_string(int(std::get<Byte>(v))));
        case TypeWord::Double:
            return TSoapValue::Scalar(n, "double", DoubleText(std::get<double>(v)));
        case TypeWord::Decimal: {
            const auto& d = std::get<TXSDecimal>(v);
            return d.IsNil() ? TSoapValue::Nil(n) : TSoapValue::Scalar(n, "decimal", d.DecimalString());
        }
        case TypeWord::DateTime: {
            const auto& d = std::get<TXSDateTime>(v);
            return d.IsNil() ? TSoapValue::Nil(n) : TSoapValue::Scalar(n, "dateTime", d.NativeToXS());
        }
        case TypeWord::Enumeration: {
            TSoapValue out = TSoapValue::Scalar(n, type.Enum->TypeName(), "");
            // Scalar always sets the XML Schema namespace, so it is replaced by the enumeration's
            // own.
            out.TypeNamespace = type.Enum->Namespace;
            Byte ordinal = std::get<TEnumValue>(v).Ordinal;
            // Must come before the lookup in Values: with three values the ordinals are 0 to 2,
            // and 3 raises rather than reading past the table.
            if (ordinal >= type.Enum->ValueCount) NotOfType(name);
            out.Text = type.Enum->Values[ordinal];
            return out;
        }
        case TypeWord::Class: {
            const auto& object = std::get<TOwned<TRemotable>>(v);
            return object ? EncodeObject(name, *object) : TSoapValue::Nil(n);
        }
        case TypeWord::Array: {
            // Resolved before any item is encoded, so an unsupported item type raises even for an
            // empty array.
            auto [itemName, itemNs] = ItemType(type.Array->Item);
            std::vector<TSoapValue> items;
            for (const Value& item : std::get<ValueList>(v))
                items.push_back(EncodeValue("item", type.Array->Item, item));
            // The array's type fields hold the item type. The envelope writer adds the count,
            // giving for example xsd:int[3] for three integers. A null object among the items
            // still takes its place as a nil element, so the count and positions hold.
            return TSoapValue::Array(n, itemName, itemNs, std::move(items));
        }
        case TypeWord::Variant: {
            // A simple value with its XML Schema type; Empty and Null as nil.
            String xsd, text;
            if (!VariantText(std::get<Variant>(v), xsd, text)) return TSoapValue::Nil(n);
            return TSoapValue::Scalar(n, xsd, text);
        }
        case TypeWord::XmlDocument:
            break;
    }
    Unsupported(name);
}

Value DecodeValue(const TSoapValue& v, const TypeRef& type) {
    // Nil is settled before the kind checks below, which would otherwise refuse it for every type.
    if (v.Kind == TSoapValue::TKind::Nil) {
        if (type.Word == TypeWord::XmlDocument) Unsupported(v.Name);
        // Both Empty and Null are encoded as nil, so an Empty Variant comes back as Null.
        if (type.Word == TypeWord::Variant) return Value(Variant(VariantNull{}));
        return Value::Zero(type.Word);
    }
    const bool scalar = v.Kind == TSoapValue::TKind::Scalar;
    // The declared type decides how the text is read. The type named in the message is consulted
    // only for a Variant.
    switch (type.Word) {
        case TypeWord::String:
            if (!scalar) NotOfType(v.Name);
            return Value(v.Text);
        case TypeWord::Boolean:
            if (!scalar) NotOfType(v.Name);
            // XML Schema allows 1 and 0 besides the words. The comparison is exact, so True is
            // refused.
            if (v.Text == "true" || v.Text == "1") return Value(true);
            if (v.Text == "false" || v.Text == "0") return Value(false);
            NotOfType(v.Name);
        case TypeWord::Integer:
            if (!scalar) NotOfType(v.Name);
            return Value(ParseWhole<Integer>(v));
        case TypeWord::Int64:
            if (!scalar) NotOfType(v.Name);
            return Value(ParseWhole<Int64>(v));
        case TypeWord::SmallInt:
            if (!scalar) NotOfType(v.Name);
            return Value(ParseWhole<std::int16_t>(v));
        case TypeWord::Byte:
            if (!scalar) NotOfType(v.Name);
            return Value(ParseWhole<Byte>(v));
        case TypeWord::Double: {
            if (!scalar) NotOfType(v.Name);
            if (v.Text == "INF") return Value(HUGE_VAL);
            if (v.Text == "-INF") return Value(-HUGE_VAL);
            if (v.Text == "NaN") return Value(std::nan(""));
            double d = 0;
            auto r = std::from_chars(v.Text.data(), v.Text.data() + v.Text.size(), d);
            // The whole text must be consumed: 1,5 stops at the comma and is refused, whatever the
            // locale, since from_chars ignores it.
            if (v.Text.empty() || r.ec != std::errc() || r.ptr != v.Text.data() + v.Text.size())
                NotOfType(v.Name);
            return Value(d);
        }
        case TypeWord::Decimal:
            // Validity is tested first, so the constructor only receives text that passed.
            if (!scalar || !TXSDecimal::IsValid(v.Text)) NotOfType(v.Name);
            return Value(TXSDecimal(v.Text));
        case TypeWord::DateTime:
            if (!scalar || !TXSDateTime::IsValid(v.Text)) NotOfType(v.Name);
            return Value(TXSDateTime(v.Text));
        case TypeWord::Enumeration:
            if (!scalar) NotOfType(v.Name);
            // The reverse of the encoder's table lookup: the position of the exactly matching name
            // becomes the ordinal.
            for (std::uint32_t i = 0; i < type.Enum->ValueCount; ++i)
                if (v.Text == type.Enum->Values[i]) return Value(TEnumValue{Byte(i)});
            NotOfType(v.Name);
        case TypeWord::Class:
            if (v.Kind != TSoapValue::TKind::Struct) NotOfType(v.Name);
            return Value(DecodeObject(v, *type.Class));
        case TypeWord::Array: {
            if (v.Kind != TSoapValue::TKind::Array) NotOfType(v.Name);
            ValueList items;
            items.reserve(v.Children.size());
            // Items are read by the declared item type. Neither their element names nor the item
            // type stated in the message is checked.
            for (const TSoapValue& item : v.Children) items.push_back(DecodeValue(item, type.Array->Item));
            return Value(std::move(items));
        }
        case TypeWord::Variant:
            // A simple value read by its XML Schema type (text where it names another); a struct or
            // an array has no Variant form here.
            if (!scalar) Unsupported(v.Name);
            // This also covers a scalar without any type, whose namespace is empty.
            if (v.TypeNamespace != kXsdNs) return Value(Variant(v.Text));
            try {
                return Value(VariantOfType(v.TypeName, v.Text));
            } catch (const ESOAPDomConvertError&) {
                // Replaces the conversion error with one that names the element.
                NotOfType(v.Name);
            }
        case TypeWord::XmlDocument:
            break;
    }
    Unsupported(v.Name);
}

TOwned<TRemotable> DecodeObject(const TSoapValue& value, const ClassDesc& cls) {
    // DecodeValue has already checked this, but the function can also be called directly.
    if (value.Kind != TSoapValue::TKind::Struct) NotOfType(value.Name);
    TOwned<TRemotable> object = TRemotable::Create(cls);
    const ClassLayout& layout = object->Layout();
    // One past the last matched member, given to FindElement with the next name: after a match at
    // index 2 it is 3. A skipped child leaves it unchanged.
    std::size_t from = 0;
    for (const TSoapValue& child : value.Children) {
        int i = layout.FindElement(child.Name, from);
        if (i < 0) continue;  // not declared: skipped
        // Only members present in the message are assigned; the others stay as Create left them.
        object->Assign(std::size_t(i), DecodeValue(child, object->Member(std::size_t(i)).Type));
        from = std::size_t(i) + 1;
    }
    return object;
}

}  // namespace soap
