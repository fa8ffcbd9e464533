/*
 * Builds and compares objects purely from their descriptors. One pair of functions recurses from
 * object to member value and back, drawing numbers from a shared counter and keeping the classes
 * being filled on a stack; the other pair descends two objects in step and stops at the first
 * difference. Equal starting seeds give equal instances, and the counter is left advanced for the
 * next call.
 */
#include "Instances.h"

#include <algorithm>

namespace soaptest {

using soap::TRemotable;
using soap::TypeWord;
using soap::Value;

namespace {

bool Populate(const soap::TypeRef& t, int& seed, std::vector<const soap::ClassDesc*>& path, Value& out);

TOwned<TRemotable> Build(const soap::ClassDesc& cls, int& seed, std::vector<const soap::ClassDesc*>& path) {
    auto object = TRemotable::Create(cls);
    // The class stays on the path only while its members are filled, so it is barred below itself
    // but may recur in a sibling.
    path.push_back(cls.MemberClass());
    for (std::size_t i = 0; i < object->MemberCount(); ++i) {
        Value v;
        if (Populate(object->Member(i).Type, seed, path, v)) object->Assign(i, std::move(v));
    }
    path.pop_back();
    return object;
}

bool Populate(const soap::TypeRef& t, int& seed, std::vector<const soap::ClassDesc*>& path, Value& out) {
    // Each call takes a number, even one that ends in false, so no two values of a run share k.
    int k = ++seed;
    switch (t.Word) {
        case TypeWord::String:
            // Markup characters, CR, a control character and ]]> put escaping to the test. The hex
            // escape ends at the bracket, which is no hex digit.
            out = String("texto ç ") + std::to_string(k) + " <&>\"'\r\n\t\x7f]]>";
            break;
        case TypeWord::Boolean:
            out = (k % 2) == 0;
            break;
        case TypeWord::Integer:
            out = Integer(k * 7 + 1);
            break;
        case TypeWord::Int64:
            // 2^32 + k needs more than 32 bits, so a narrowing shows up.
            out = Int64(4294967296LL + k);
            break;
        case TypeWord::SmallInt:
            out = std::int16_t(-k);
            break;
        case TypeWord::Byte:
            out = Byte(k % 256);
            break;
        case TypeWord::Double:
            out = k + 0.1;
            break;
        case TypeWord::Decimal:
            out = soap::TXSDecimal(std::to_string(k) + ".50");
            break;
        case TypeWord::DateTime:
            // Seconds stay within 10 to 59 and so keep two digits: k = 49 gives 59, k = 50 gives
            // 10.
            out = soap::TXSDateTime("2024-03-05T10:20:" + std::to_string(10 + k % 50));
            break;
        case TypeWord::Variant:
            // k = 4 gives the integer 4, 5 the text v5, 6 the double 6.25, 7 true.
            switch (k % 4) {
                case 0:
                    out = Variant(k);
                    break;
                case 1:
                    out = Variant(String("v") + std::to_string(k));
                    break;
                case 2:
                    out = Variant(k + 0.25);
                    break;
                default:
                    out = Variant(true);
                    break;
            }
            break;
        case TypeWord::XmlDocument:
            out = soap::IXMLDocument::LoadXML("<doc a=\"1\"><x>" + std::to_string(k) + "</x></doc>");
            break;
        case TypeWord::Enumeration:
            out = soap::TEnumValue{Byte(t.Enum ? k % t.Enum->ValueCount : 0)};
            break;
        case TypeWord::Class:
            if (!t.Class || std::find(path.begin(), path.end(), t.Class->MemberClass()) != path.end())
                return false;
            out = Build(*t.Class, seed, path);
            break;
        case TypeWord::Array: {
            soap::ValueList list;
            for (int n = 0; n < 2 && t.Array; ++n) {
                Value item;
                // One refused item drops the whole list. In Veiculo4, Reboques fails on its first
                // item and stays unset.
                if (!Populate(t.Array->Item, seed, path, item)) return false;
                list.push_back(std::move(item));
            }
            out = std::move(list);
            break;
        }
    }
    return true;
}

std::string Compare(const Value& a, const Value& b, const std::string& where);

std::string Compare(const TRemotable& a, const TRemotable& b, const std::string& where) {
    if (&a.Desc() != &b.Desc()) return where + ": classes " + a.Desc().Name + " and " + b.Desc().Name;
    for (std::size_t i = 0; i < a.MemberCount(); ++i) {
        std::string at = where + "." + a.Member(i).Name;
        if (a.IsSpecified(i) != b.IsSpecified(i)) return at + ": specified flags differ";
        std::string d = Compare(a.At(i), b.At(i), at);
        if (!d.empty()) return d;
    }
    return "";
}

std::string Compare(const Value& a, const Value& b, const std::string& where) {
    // Past this check both hold the same alternative, so the std::get calls on b cannot throw.
    if (a.index() != b.index()) return where + ": types differ";
    if (auto* oa = std::get_if<TOwned<TRemotable>>(&a)) {
        const auto& ob = std::get<TOwned<TRemotable>>(b);
        if (!*oa || !ob) return (!*oa && !ob) ? "" : where + ": one object is nil";
        return Compare(**oa, *ob, where);
    }
    if (auto* la = std::get_if<soap::ValueList>(&a)) {
        const auto& lb = std::get<soap::ValueList>(b);
        if (la->size() != lb.size()) return where + ": list sizes differ";
        for (std::size_t n = 0; n < la->size(); ++n) {
            std::string d = Compare((*la)[n], lb[n], where + "[" + std::to_string(n) + "]");
            if (!d.empty()) return d;
        }
        return "";
    }
    if (auto* va = std::get_if<Variant>(&a)) {
        const Variant& vb = std::get<Variant>(b);
        // The type is compared too, so equal values held under different types count as a
        // difference.
        return va->VarType() == vb.VarType() && *va == vb ? "" : where + ": variants differ";
    }
    bool same = std::visit(
        [&](const auto& x) -> bool {
            using T = std::decay_t<decltype(x)>;
            // The lambda is compiled for every alternative; these three have returned above, and
            // this branch only keeps == from being required of them.
            if constexpr (std::is_same_v<T, TOwned<TRemotable>> || std::is_same_v<T, soap::ValueList> ||
                          std::is_same_v<T, Variant>)
                return true;
            else
                return x == std::get<T>(b);
        },
        static_cast<const soap::ValueBase&>(a));
    return same ? "" : where + ": values differ";
}

}  // namespace

TOwned<TRemotable> Populate(const soap::ClassDesc& cls, int& seed) {
    std::vector<const soap::ClassDesc*> path;
    return Build(cls, seed, path);
}

// The path starts at the class name, as in Carga2.Motoristas[1].CNH: values differ.
std::string Difference(const TRemotable& a, const TRemotable& b) {
    return Compare(a, b, a.Desc().Name);
}

}  // namespace soaptest
