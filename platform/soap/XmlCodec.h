// Internal to platform/soap: the pugixml side of the document/literal writer and reader, for the
// SOAP envelope to write and read instances inside its own document.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <unordered_map>

#include "rtl/Unicode.h"
#include "soap/Remotable.h"

namespace soap {

// Writes instances under pugixml nodes. Namespace prefixes are declared, on first use, on the
// declaration element given at construction (the envelope, or the document's root).
class XmlWriter {
  public:
    explicit XmlWriter(pugi::xml_node declarations) : decl_(declarations) {}
    // The element name of name in namespace ns ("" for none), its prefix declared if new.
    String Name(std::string_view name, std::string_view ns);
    // A new child element of parent named name in namespace ns ("" for none).
    pugi::xml_node Element(pugi::xml_node parent, std::string_view name, std::string_view ns);
    // Writes the members of object as children of element.
    void Members(pugi::xml_node element, const TRemotable& object);
    // Writes a value of type t into element (text, children, or nil).
    void Fill(pugi::xml_node element, const TypeRef& t, const Value& v, bool nilAllowed, bool required);
    void Nil(pugi::xml_node element);

  private:
    const String& Prefix(std::string_view ns);
    void Member(pugi::xml_node parent, const TRemotable& object, std::size_t i, const Value& v);
    // The qualified name of key's element, made once per writer.
    const String& Cached(std::unordered_map<const void*, String>& cache, const void* key,
                         std::string_view name, std::string_view ns);
    pugi::xml_node decl_;
    std::map<String, String, std::less<>> prefixes_;
    std::unordered_map<const void*, String> names_, items_;  // by MemberDesc
    String nil_;
    const ClassDesc* owner_ = nullptr;  // the member being written, for error texts
    const MemberDesc* member_ = nullptr;
};

// Whether a value of this type word is read from its element's text alone (no objects in it).
constexpr bool IsText(TypeWord w) {
    return w != TypeWord::Class && w != TypeWord::Array && w != TypeWord::XmlDocument;
}

// The members read so far of the objects being read, innermost last (each object takes its
// own at its end): an instance is made once its members are known, holding only those.
struct MemberStack {
    std::vector<TRemotable::Entry> Entries;
    // A new entry for member i, to be read into: a value read from a text (IsText), which the
    // reading replaces whatever its type.
    Value& Push(std::size_t i) {
        TRemotable::Entry& e = Entries.emplace_back();
        e.Index = static_cast<std::uint32_t>(i);
        return e.Val;
    }
    // Member i's value v (the item v of an unbounded member's list, when items) for the object
    // whose entries start at mark.
    void Put(std::size_t mark, std::size_t i, Value&& v, bool items, bool& sorted) {
        const auto index = static_cast<std::uint32_t>(i);
        if (Entries.size() == mark || (sorted && Entries.back().Index < index)) {  // the usual order
            if (items) {
                ValueList list;
                list.push_back(std::move(v));
                Entries.push_back({Value(std::move(list)), index});
            } else {
                Entries.push_back({std::move(v), index});
            }
            return;
        }
        for (std::size_t k = mark; k < Entries.size(); ++k) {
            if (Entries[k].Index != index) continue;
            if (items)
                std::get<ValueList>(Entries[k].Val).push_back(std::move(v));
            else
                Entries[k].Val = std::move(v);  // a repeated element replaces the first
            return;
        }
        sorted = false;
        if (items) {
            ValueList list;
            list.push_back(std::move(v));
            Entries.push_back({Value(std::move(list)), index});
        } else {
            Entries.push_back({std::move(v), index});
        }
    }
    // The instance of cls holding the entries from mark on, which it takes.
    TOwned<TRemotable> Take(std::size_t mark, const ClassDesc& cls, const ClassLayout& layout,
                            InstancePool* pool, bool sorted) {
        TRemotable::Entry* first = Entries.data() + mark;
        std::size_t n = Entries.size() - mark;
        if (!sorted)
            std::sort(first, first + n, [](const TRemotable::Entry& a, const TRemotable::Entry& b) {
                return a.Index < b.Index;
            });
        TOwned<TRemotable> object = TRemotable::Build(cls, layout, pool, first, n);
        Entries.resize(mark);
        return object;
    }
};

// Reads instances from pugixml elements (see soap/Xml.h for the rules).
class XmlReader {
  public:
    XmlReader() = default;
    explicit XmlReader(InstancePool* pool) : pool_(pool) {}
    // An instance of cls holding the members that element's children carry; depth counts the
    // elements above element.
    TOwned<TRemotable> Object(pugi::xml_node element, const ClassDesc& cls, int depth);
    // Names the member being read, for error texts.
    struct Where {
        const ClassDesc* Owner;
        const MemberDesc* Member;
    };
    // The value of type t that element carries (what an explicit nil gives included).
    Value Read(pugi::xml_node element, const TypeRef& t, int depth, const Where& where);
    // The same, stored into `into` (its old value replaced; on a failure it may hold a part).
    void ReadInto(pugi::xml_node element, const TypeRef& t, int depth, const Where& where, Value& into);
    static bool IsNil(pugi::xml_node element);
    // An XML-document member's document: root (or the root element of xml) with the namespace
    // declarations it needs from where it stood (outer answers a prefix's namespace there, ""
    // for the default one) added to it, so that it reads alone as it read in its message.
    static IXMLDocument Document(
        pugi::xml_node root, const std::function<std::optional<std::string_view>(std::string_view)>& outer);
    static IXMLDocument Document(
        std::string_view xml, const std::function<std::optional<std::string_view>(std::string_view)>& outer);
    // The class an object element is read as: the one its xsi:type names when that class extends
    // the declared one (looked up in the remotable-type registry), else the declared class.
    static const ClassDesc* DerivedClass(pugi::xml_node element, const ClassDesc& declared);

    // The layout of cls, from a small table kept by this reader (a message makes thousands of
    // objects of a few dozen classes).
    const ClassLayout& LayoutOf(const ClassDesc& cls);

  private:
    InstancePool* pool_ = nullptr;  // where the objects and texts read are made; the heap when null
    String joined_;                 // a value's text made of several parts, while it is read
    struct LayoutSlot {
        const ClassDesc* Class = nullptr;
        const ClassLayout* Layout = nullptr;
    };
    std::array<LayoutSlot, 256> layouts_{};
    MemberStack members_;
};

// ---- the reading rules, shared by the tree reader (XmlReader) and the streaming one (ReadXml) ----
//
// They ask an element about its attributes through a node: any type with
//   template <class F> void Attributes(F&& f) const;  // f(name, value) for each attribute in order,
//                                                     // until f answers true
//   std::optional<std::string_view> Namespace(std::string_view prefix) const;
//                                   // bound to prefix ("" for the default) at the node or above it
// (attribute values as parsed: references replaced, white space made spaces).

// The value of element's attribute named `local` in the XML Schema instance namespace (the first
// one, by any prefix bound to it).
template <class Node>
std::optional<std::string_view> XsiAttribute(const Node& element, std::string_view local) {
    std::optional<std::string_view> found;
    element.Attributes([&](std::string_view name, std::string_view value) {
        std::size_t colon = name.find(':');
        if (colon == std::string_view::npos || name.substr(colon + 1) != local) return false;
        std::optional<std::string_view> ns = element.Namespace(name.substr(0, colon));
        if (!ns || *ns != kXsiNs) return false;
        found = value;
        return true;
    });
    return found;
}

// An element's xsi:type, its prefix resolved.
struct XsiType {
    bool Found = false;                  // the element has one
    std::optional<std::string_view> Ns;  // none when its prefix is bound to no namespace
    std::string_view Local;
};

template <class Node>
XsiType XsiTypeOf(const Node& element) {
    std::optional<std::string_view> type = XsiAttribute(element, "type");
    if (!type) return {};
    std::string_view qname = *type;
    std::size_t colon = qname.find(':');
    XsiType t;
    t.Found = true;
    t.Ns = element.Namespace(colon == std::string_view::npos ? std::string_view() : qname.substr(0, colon));
    t.Local = colon == std::string_view::npos ? qname : qname.substr(colon + 1);
    return t;
}

// The alternative I of into, made the zero of its type first when into holds another.
template <std::size_t I>
auto& Slot(Value& into) {
    if (into.index() != I) into.template emplace<I>();
    return *std::get_if<I>(&into);
}

bool IsNilText(std::string_view value);  // "true" or "1", blanks aside

// Whether element is an explicit nil (xsi:nil true).
template <class Node>
bool IsNilElement(const Node& element) {
    std::optional<std::string_view> nil = XsiAttribute(element, "nil");
    return nil && IsNilText(*nil);
}

// The class an object element of xsi:type `type` is read as: the one the type names when that
// class extends the declared one (looked up in the remotable-type registry), else the declared class.
const ClassDesc* DerivedClassOf(const XsiType& type, const ClassDesc& declared);

// A Variant element's value from its xsi:type and text (a text when untyped or typed outside XML
// Schema); ESOAPDomConvertError naming the member when the text is not of its type.
Variant VariantOfElement(const XsiType& type, std::string_view text, const ClassDesc& owner,
                         const MemberDesc& member);

// What an explicit nil gives a member of type t (its zero; the nil of an optional nillable enumeration).
void ReadNil(const TypeRef& t, const MemberDesc* member, Value& into);

// The value of type t written as text (a scalar, a decimal, a date-time, an enumeration by name, an
// array of Byte as base64), stored into into; ESOAPDomConvertError naming the member when text is
// not of its type. Texts are made in pool (the heap when null).
void ReadText(const TypeRef& t, std::string_view text, const ClassDesc& owner, const MemberDesc& member,
              Value& into, InstancePool* pool);

// ---- characters a message may carry ----
//
// XML 1.0 carries tab, line feed, carriage return and every character from U+0020 on, except the
// surrogates (U+D800..U+DFFF), U+FFFE and U+FFFF; UTF-8 must be well formed (no overlong form, no
// surrogate, nothing beyond U+10FFFF, no sequence cut short). Writers refuse a text holding
// anything else, naming the member or argument; readers refuse a message holding it, written as it
// is or as a character reference (a reference to NUL included).

using unicode::IsXmlChar;

// The well-formed UTF-8 sequence at p (at most `left` bytes, left > 0) and its code point: its
// length, or 0 when the bytes there are not one.
inline std::size_t Utf8Sequence(const unsigned char* p, std::size_t left, std::uint32_t& code) {
    unsigned char c = p[0];
    if (c < 0x80) return code = c, 1;
    std::size_t n;
    std::uint32_t min;
    if (c >= 0xC2 && c <= 0xDF)
        n = 2, min = 0x80, code = c & 0x1Fu;
    else if (c >= 0xE0 && c <= 0xEF)
        n = 3, min = 0x800, code = c & 0x0Fu;
    else if (c >= 0xF0 && c <= 0xF4)
        n = 4, min = 0x10000, code = c & 0x07u;
    else
        return 0;
    if (left < n) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((p[k] & 0xC0u) != 0x80u) return 0;
        code = (code << 6) | (p[k] & 0x3Fu);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return n;
}

// What text holds that XML cannot carry, the first such character, with its byte offset
// ("U+0001 at byte 3, a character XML cannot carry"; "the byte 0xFF at byte 3, which is not
// UTF-8"); "" when it holds nothing of the kind.
String XmlTextFault(std::string_view text);

// The reference at s ('&'), ending at limit at the latest, checked as XML 1.0 has it: one of the
// five predefined entities or a character reference ("&#" digits ";" or "&#x" hexadecimal digits
// ";"), since no document type declares other entities. "" when it is one (what the character
// reference names is checked apart); else its fault: "an undefined entity reference &name;", "an
// entity reference without its ';'", "a '&' that starts no reference", "a malformed character
// reference".
String ReferenceSyntaxFault(const char* s, const char* limit);

// A character reference at s ('&', then '#'), ending at limit at the latest, as both readers take
// it: decimal digits or 'x' and hexadecimal digits, then ';'. Ok: End is after the ';' and Code
// the character (Beyond: it passed U+10FFFF on the way, so Code may have wrapped round); not ok:
// the reference is malformed, up to End, the first character that breaks it.
struct CharReference {
    const char* End;
    bool Ok;
    std::uint32_t Code;
    bool Beyond;
};
inline CharReference ScanCharReference(const char* s, const char* limit) {
    const char* e = s + 1;  // '#'
    auto at = [&](const char* q) { return q < limit ? *q : '\0'; };
    std::uint32_t code = 0;
    bool beyond = false;
    if (at(e + 1) == 'x') {
        e += 2;
        char ch = at(e);
        if (ch == ';') return {e, false, 0, false};
        for (;; ch = at(++e)) {
            if (static_cast<unsigned>(ch - '0') <= 9)
                code = 16 * code + static_cast<std::uint32_t>(ch - '0');
            else if (static_cast<unsigned>((ch | ' ') - 'a') <= 5)
                code = 16 * code + static_cast<std::uint32_t>((ch | ' ') - 'a' + 10);
            else if (ch == ';')
                break;
            else
                return {e, false, 0, false};
            beyond |= code > 0x10FFFF;
        }
    } else {
        char ch = at(++e);
        if (ch == ';') return {e, false, 0, false};
        for (;; ch = at(++e)) {
            if (static_cast<unsigned>(ch - '0') <= 9)
                code = 10 * code + static_cast<std::uint32_t>(ch - '0');
            else if (ch == ';')
                break;
            else
                return {e, false, 0, false};
            beyond |= code > 0x10FFFF;
        }
    }
    return {e + 1, true, code, beyond};
}

// What a well-formed character reference refers to when XML cannot carry it ("a reference to
// U+0000"; "a reference beyond U+10FFFF"), "" when it can.
String ReferenceFault(const CharReference& ref);

// Refuses (RefuseDepth) an element nested deeper than bound below the elements directly under
// parent (the document: its root and any element after it), without recursion.
void CheckNesting(pugi::xml_node parent, int bound);

// ESOAPDomConvertError: `what` nests deeper than kMaxDepth elements.
[[noreturn]] void RefuseDepth(const String& what);
String MemberName(const ClassDesc& owner, const MemberDesc& member);  // "Class.Member"

// The member of layout whose element is `name`'s local part (after its first colon), searching
// from `from` on and then from the start; -1 when none. Elements come in declared order, so the
// next few members are tried first, each passed over at its first character unless that matches.
// name is a NUL-terminated text (the tree's) or a view (the stream's).
inline std::string_view LocalPart(std::string_view name) {
    std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}
inline const char* LocalPart(const char* name) {
    for (const char* p = name; *p; ++p)
        if (*p == ':') return p + 1;
    return name;
}
inline bool IsElement(const char* local, const ClassLayout::Reading& r) {
    // local holds no NUL before its end, so past a match of the element's characters it is measured.
    return r.Element[0] == local[0] && std::strncmp(local + 1, r.Element + 1, r.Size - 1) == 0 &&
           local[r.Size] == '\0';
}
// Whether the n bytes at a and at b are the same: a name of up to thirty-two bytes in compares of
// words that overlap (no call, no byte read past either).
inline bool SameBytes(const char* a, const char* b, std::size_t n) {
    if (n > 32) return std::memcmp(a, b, n) == 0;
    if (n > 16) {
        std::uint64_t a0, b0, a1, b1, a2, b2, a3, b3;
        std::memcpy(&a0, a, 8), std::memcpy(&b0, b, 8);
        std::memcpy(&a1, a + 8, 8), std::memcpy(&b1, b + 8, 8);
        std::memcpy(&a2, a + n - 16, 8), std::memcpy(&b2, b + n - 16, 8);
        std::memcpy(&a3, a + n - 8, 8), std::memcpy(&b3, b + n - 8, 8);
        return ((a0 ^ b0) | (a1 ^ b1) | (a2 ^ b2) | (a3 ^ b3)) == 0;
    }
    if (n >= 8) {
        std::uint64_t a0, b0, a1, b1;
        std::memcpy(&a0, a, 8), std::memcpy(&b0, b, 8);
        std::memcpy(&a1, a + n - 8, 8), std::memcpy(&b1, b + n - 8, 8);
        return ((a0 ^ b0) | (a1 ^ b1)) == 0;
    }
    if (n >= 4) {
        std::uint32_t a0, b0, a1, b1;
        std::memcpy(&a0, a, 4), std::memcpy(&b0, b, 4);
        std::memcpy(&a1, a + n - 4, 4), std::memcpy(&b1, b + n - 4, 4);
        return ((a0 ^ b0) | (a1 ^ b1)) == 0;
    }
    return n == 0 || (a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1]);
}
inline bool IsElement(std::string_view local, const ClassLayout::Reading& r) {
    return local.size() == r.Size && local[0] == r.Element[0] && SameBytes(local.data(), r.Element, r.Size);
}
template <class Name>
int FindElement(const ClassLayout& layout, Name name, std::size_t from) {
    Name local = LocalPart(name);
    const ClassLayout::Reading* readings = layout.Readings.data();
    std::size_t stop = std::min(from + 4, layout.Readings.size());
    for (std::size_t i = from; i < stop; ++i)
        if (readings[i].Size != 0 && IsElement(local, readings[i])) return static_cast<int>(i);
    return layout.FindElement(local, from);
}

// The XML Schema type (local name) and text of a Variant; false for Empty and Null (written as nil).
bool VariantText(const Variant& var, String& type, String& text);
// The Variant that text of that XML Schema type (local name) stands for: Boolean, SmallInt, Integer,
// Int64, Double (float and double), Currency or Double (decimal), a date-time; any other type as
// text. ESOAPDomConvertError when the text is not of its type.
Variant VariantOfType(std::string_view type, std::string_view text);

// WriteXml's text made through XmlWriter and pugixml (the envelope's path), for tests.
String WriteXmlTree(const TRemotable& object, std::string_view elementName, std::string_view nameSpace);

// ReadXml through ParseDocument and XmlReader (the tree reader; ReadXml streams), for tests.
TOwned<TRemotable> ReadXmlTree(const ClassDesc& cls, std::string_view xml);

// Parses xml into doc without DTDs; ESOAPDomConvertError when it is not well-formed or has a DOCTYPE.
void ParseDocument(pugi::xml_document& doc, std::string_view xml);

}  // namespace soap
