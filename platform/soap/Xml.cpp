#include "soap/Xml.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "rtl/DateUtils.h"
#include "rtl/SysUtils.h"
#include "soap/Registry.h"
#include "soap/XmlCodec.h"

namespace soap {

namespace {

constexpr const char* kZeroDateTime = "0001-01-01T00:00:00";

std::string_view Trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// An optional member that may not travel as an explicit nil, set to nil (a decimal, date-time or
// object it does not hold): it is left out, as if never set, rather than written as a value
// nobody gave it.
bool OmittedNil(const MemberDesc& m, const Value& v) {
    if (!m.Optional() || m.Nillable()) return false;
    switch (v.Word()) {
        case TypeWord::Decimal:
            return std::get<TXSDecimal>(v).IsNil();
        case TypeWord::DateTime:
            return std::get<TXSDateTime>(v).IsNil();
        case TypeWord::Class:
            return !std::get<TOwned<TRemotable>>(v);
        default:
            return false;
    }
}

[[noreturn, gnu::noinline, gnu::cold]] void UnfitText(const String& what, std::string_view text) {
    throw ESOAPDomConvertError(what + ": the text holds " + XmlTextFault(text));
}

// The text of element: its character data and CDATA sections in order, as one text (a comment
// between two parts joins them). The usual element holds a single text, kept in the element by the
// parser (see ParseDocument), and is answered in place; joined holds a text made of several parts.
[[gnu::noinline]] std::string_view JoinedText(pugi::xml_node element, pugi::xml_node child, String& joined) {
    joined = element.value();
    for (; child; child = child.next_sibling())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) joined += child.value();
    return joined;
}

inline std::string_view TextOf(pugi::xml_node element, String& joined) {
    pugi::xml_node child = element.first_child();
    if (child.type() == pugi::node_null) return element.value();
    return JoinedText(element, child, joined);
}

template <class T>
String Whole(T v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<std::conditional_t<sizeof(T) == 1, int, T>>(v));
    return String(buf, r.ptr);
}

String Shortest(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "INF" : "-INF";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return String(buf, r.ptr);
}

String Shortest(float f) {
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f > 0 ? "INF" : "-INF";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    return String(buf, r.ptr);
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

String Base64(const ValueList& bytes) {
    String out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        unsigned n = unsigned(std::get<Byte>(bytes[i])) << 16;
        if (i + 1 < bytes.size()) n |= unsigned(std::get<Byte>(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) n |= unsigned(std::get<Byte>(bytes[i + 2]));
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kBase64[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kBase64[n & 63] : '=';
    }
    return out;
}

bool FromBase64(std::string_view text, ValueList& out) {
    unsigned n = 0;
    int bits = 0;
    bool padding = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        const char* p = c ? std::strchr(kBase64, c) : nullptr;
        if (!p || padding) return false;
        n = (n << 6) | unsigned(p - kBase64);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.emplace_back(Byte((n >> bits) & 0xFF));
        }
    }
    return true;
}

bool IsByteArray(const TypeRef& t) {
    return t.Word == TypeWord::Array && t.Array && t.Array->Item.Word == TypeWord::Byte;
}

// The namespace bound to prefix at node (walking up its ancestors); null when none.
const char* ResolvePrefix(pugi::xml_node node, std::string_view prefix) {
    String attr = prefix.empty() ? String("xmlns") : "xmlns:" + String(prefix);
    for (; node; node = node.parent()) {
        if (node.type() != pugi::node_element) continue;
        if (pugi::xml_attribute a = node.attribute(attr.c_str())) return a.value();
    }
    return nullptr;
}

// A pugixml element as the node the shared reading rules ask about (see XmlCodec.h).
struct TreeNode {
    pugi::xml_node Node;
    template <class F>
    void Attributes(F&& f) const {
        for (pugi::xml_attribute a = Node.first_attribute(); a; a = a.next_attribute())
            if (f(std::string_view(a.name()), std::string_view(a.value()))) return;
    }
    std::optional<std::string_view> Namespace(std::string_view prefix) const {
        const char* ns = ResolvePrefix(Node, prefix);
        return ns ? std::optional<std::string_view>(ns) : std::nullopt;
    }
};

// Collects pugixml's output. A carriage return can only come from a text or attribute value (the
// raw format adds no line breaks), and a reader turns a bare one into a line feed, so it is
// written as a character reference and travels unchanged.
struct StringWriter : pugi::xml_writer {
    String out;
    void write(const void* data, size_t size) override {
        std::string_view chunk(static_cast<const char*>(data), size);
        for (std::size_t cr; (cr = chunk.find('\r')) != std::string_view::npos; chunk.remove_prefix(cr + 1)) {
            out.append(chunk.substr(0, cr));
            out += "&#13;";
        }
        out.append(chunk);
    }
};

String DateTimeText(TDateTime d) {
    Word y, mo, day, h, mi, s, ms;
    DecodeDateTime(d, y, mo, day, h, mi, s, ms);
    char buf[40];
    int n = std::snprintf(buf, sizeof buf, "%04u-%02u-%02uT%02u:%02u:%02u", unsigned(y), unsigned(mo),
                          unsigned(day), unsigned(h), unsigned(mi), unsigned(s));
    if (ms) n += std::snprintf(buf + n, sizeof buf - n, ".%03u", unsigned(ms));
    return String(buf, n);
}

String CurrencyText(Currency c) {
    Int64 raw = c.Raw;
    bool negative = raw < 0;
    unsigned long long u =
        negative ? 0ULL - static_cast<unsigned long long>(raw) : static_cast<unsigned long long>(raw);
    String text = (negative ? "-" : "") + std::to_string(u / 10000);
    unsigned frac = unsigned(u % 10000);
    if (frac) {
        char buf[8];
        std::snprintf(buf, sizeof buf, ".%04u", frac);
        String f = buf;
        while (f.back() == '0') f.pop_back();
        text += f;
    }
    return text;
}

}  // namespace

bool VariantText(const Variant& var, String& type, String& s) {
    switch (var.VarType()) {
        case varEmpty:
        case varNull:
            return false;
        case varBoolean:
            type = "boolean", s = var.AsBoolean() ? "true" : "false";
            break;
        case varSmallint:
            type = "short", s = Whole(var.AsInteger());
            break;
        case varInteger:
            type = "int", s = Whole(var.AsInteger());
            break;
        case varInt64:
            type = "long", s = Whole(var.AsInt64());
            break;
        case varSingle:
            type = "float", s = Shortest(static_cast<float>(var.AsFloat()));
            break;
        case varDouble:
            type = "double", s = Shortest(var.AsFloat());
            break;
        case varCurrency:
            type = "decimal", s = CurrencyText(var.AsCurrency());
            break;
        case varDate:
            type = "dateTime", s = DateTimeText(var.AsDateTime());
            break;
        default:
            type = "string", s = var.AsString();
            break;
    }
    return true;
}

// ---- characters ---------------------------------------------------------------------------------

namespace {

String Hex(std::uint32_t code, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", digits, unsigned(code));
    return buf;
}

// The offset of the first character of text XML cannot carry (text.size() when none), and what it is.
// The bytes that stand for a character XML carries on their own: ASCII from U+0020, tab, LF, CR.
struct AsciiCarried {
    bool Carried[256] = {};
    constexpr AsciiCarried() {
        for (int c = 0x20; c < 0x80; ++c) Carried[c] = true;
        Carried[0x09] = Carried[0x0A] = Carried[0x0D] = true;
    }
};
constexpr AsciiCarried kAsciiCarried;

std::size_t FirstUnfit(std::string_view text, String* what) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
#if defined(__SSE2__)
        // Sixteen ASCII bytes at a time, tab, line feed and CR among them (a signed compare puts
        // the bytes from 0x80 below 0x20 too).
        for (; i + 16 <= size; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i low = _mm_cmplt_epi8(v, _mm_set1_epi8(0x20));
            const __m128i blank = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(0x09)), _mm_cmpeq_epi8(v, _mm_set1_epi8(0x0A))),
                _mm_cmpeq_epi8(v, _mm_set1_epi8(0x0D)));
            if (_mm_movemask_epi8(_mm_andnot_si128(blank, low))) break;
        }
#endif
        // Eight ASCII bytes at a time, tab, line feed and CR among them.
        for (; i + 8 <= size; i += 8) {
            std::uint64_t w;
            std::memcpy(&w, p + i, sizeof w);
            constexpr std::uint64_t ones = 0x0101010101010101ULL, high = 0x8080808080808080ULL;
            constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
            const auto zero = [](std::uint64_t x) { return ~(((x & low7) + low7) | x | low7); };  // exact
            // A byte below 0x20 (a borrow may flag a byte after one as well: looked at one by one).
            const std::uint64_t control = (w - 0x20 * ones) & ~w & high;
            const std::uint64_t allowed =
                zero(w ^ (0x09 * ones)) | zero(w ^ (0x0A * ones)) | zero(w ^ (0x0D * ones));
            if ((w & high) || (control & ~allowed)) break;
        }
        // The characters of the word that stopped it, one by one.
        for (const std::size_t end = std::min(i + 8, size); i < end;) {
            if (kAsciiCarried.Carried[p[i]]) {
                ++i;
                continue;
            }
            std::uint32_t code = p[i];
            std::size_t n = code < 0x80 ? 1 : Utf8Sequence(p + i, size - i, code);
            if (n == 0) {
                if (what)
                    *what = "the byte 0x" + Hex(p[i], 2) + " at byte " + std::to_string(i) +
                            ", which is not UTF-8";
                return i;
            }
            if (!IsXmlChar(code)) {
                if (what)
                    *what = "U+" + Hex(code, 4) + " at byte " + std::to_string(i) +
                            ", a character XML cannot carry";
                return i;
            }
            i += n;
        }
    }
    return size;
}

}  // namespace

String XmlTextFault(std::string_view text) {
    String what;
    FirstUnfit(text, &what);
    return what;
}

String ReferenceSyntaxFault(const char* s, const char* limit) {
    const char* e = s + 1;
    if (e < limit && *e == '#')
        return ScanCharReference(s, limit).Ok ? String() : "a malformed character reference";
    auto start = [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
    };
    auto inName = [&](unsigned char c) { return start(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; };
    if (e == limit || !start(static_cast<unsigned char>(*e))) return "a '&' that starts no reference";
    while (e < limit && inName(static_cast<unsigned char>(*e))) ++e;
    if (e == limit || *e != ';') return "an entity reference without its ';'";
    const std::string_view name(s + 1, static_cast<std::size_t>(e - s - 1));
    for (std::string_view known : {"lt", "gt", "amp", "apos", "quot"})
        if (name == known) return {};
    return "an undefined entity reference &" + String(name) + ";";
}

String ReferenceFault(const CharReference& ref) {
    if (ref.Beyond) return "a reference beyond U+10FFFF";
    if (IsXmlChar(ref.Code)) return {};
    String what = "a reference to U+" + Hex(ref.Code, 4);
    if (ref.Code >= 0xD800 && ref.Code <= 0xDFFF) what += " (a lone surrogate)";
    return what;
}

namespace {

[[noreturn]] void RefuseCharacters(const String& what) {
    throw ESOAPDomConvertError("the message holds " + what + ", a character XML cannot carry");
}

[[noreturn]] void RefuseMalformed(const String& what) {
    throw ESOAPDomConvertError("the message is not well-formed XML: " + what);
}

// The references in the character data or attribute value text (as written, references not
// replaced), in the element named: each one XML has (pugixml keeps any other as it is written), and
// none to a character XML cannot carry (pugixml would replace it).
void CheckReferences(std::string_view text, const char* element) {
    const char* end = text.data() + text.size();
    for (std::size_t at = text.find('&'); at != std::string_view::npos; at = text.find('&', at + 1)) {
        const char* s = text.data() + at;
        if (String fault = ReferenceSyntaxFault(s, end); !fault.empty())
            RefuseMalformed(fault + " in the element " + String(element));
        if (s + 1 == end || s[1] != '#') continue;
        if (String fault = ReferenceFault(ScanCharReference(s, end)); !fault.empty())
            RefuseCharacters(fault + " in the element " + String(element));
    }
}

// An attribute value as written: '<' has no place in it.
void CheckAttributeValue(const char* value, const char* element) {
    if (std::strchr(value, '<'))
        RefuseMalformed("'<' in an attribute value of the element " + String(element));
}

// The attribute a of an element: given once in its start tag.
void CheckAttributeOnce(pugi::xml_attribute a, const char* element) {
    for (pugi::xml_attribute b = a.next_attribute(); b; b = b.next_attribute())
        if (std::strcmp(a.name(), b.name()) == 0)
            RefuseMalformed("an attribute given twice in one start tag, " + String(a.name()) +
                            " of the element " + String(element));
}

// The attributes of the elements under parent, read: each given once, and no value holds '<' (a
// message without references, so a '<' in a value is one written there).
void CheckAttributes(pugi::xml_node parent) {
    for (pugi::xml_node n = parent.first_child(); n;) {
        if (n.type() == pugi::node_element)
            for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
                CheckAttributeValue(a.value(), n.name());
                CheckAttributeOnce(a, n.name());
            }
        if (pugi::xml_node child = n.first_child()) {
            n = child;
            continue;
        }
        while (n && !n.next_sibling()) {
            n = n.parent();
            if (n == parent) n = pugi::xml_node();
        }
        if (n) n = n.next_sibling();
    }
}

// The characters of a parsed message: written as they are (in a message of one-byte characters,
// checked on its bytes; in UTF-16 or UTF-32 on the tree's text); and its references and attribute
// values as written (checked on a second tree whose references are left as written, where the
// message may have any; else on the tree itself).
void CheckCharacters(std::string_view xml, pugi::xml_encoding encoding, pugi::xml_node doc) {
    const bool bytes = encoding == pugi::encoding_utf8 || encoding == pugi::encoding_latin1;
    if (encoding == pugi::encoding_utf8) {
        String what;
        if (FirstUnfit(xml, &what) != xml.size()) throw ESOAPDomConvertError("the message holds " + what);
    } else if (encoding == pugi::encoding_latin1) {
        for (std::size_t i = 0; i < xml.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(xml[i]);
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                throw ESOAPDomConvertError("the message holds U+" + Hex(c, 4) + " at byte " +
                                           std::to_string(i) + ", a character XML cannot carry");
        }
    }
    if (bytes && xml.find('&') == std::string_view::npos) return CheckAttributes(doc);
    pugi::xml_document raw;
    raw.load_buffer(xml.data(), xml.size(),
                    (pugi::parse_default & ~pugi::parse_escapes) | pugi::parse_doctype |
                        pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata | pugi::parse_fragment,
                    pugi::encoding_auto);
    auto unfit = [&](std::string_view text) {
        String what;
        if (!bytes && FirstUnfit(text, &what) != text.size())
            throw ESOAPDomConvertError("the message holds " + what);
    };
    pugi::xml_node n = raw.first_child();
    while (n) {
        unfit(n.name());
        unfit(n.value());
        if (n.type() == pugi::node_element) {
            const char* element = n.name();
            CheckReferences(n.value(), element);
            for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
                unfit(a.name());
                unfit(a.value());
                CheckAttributeValue(a.value(), element);
                CheckAttributeOnce(a, element);
                CheckReferences(a.value(), element);
            }
        } else if (n.type() == pugi::node_pcdata) {
            CheckReferences(n.value(), n.parent().name());
        }
        if (pugi::xml_node child = n.first_child()) {
            n = child;
            continue;
        }
        while (n && !n.next_sibling()) {
            n = n.parent();
            if (n.type() == pugi::node_document) n = pugi::xml_node();
        }
        if (n) n = n.next_sibling();
    }
}

}  // namespace

void CheckNesting(pugi::xml_node parent, int bound) {
    struct Frame {
        pugi::xml_node node;
        int depth;
    };
    std::vector<Frame> stack;
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) stack.push_back({c, 0});
    while (!stack.empty()) {
        Frame f = stack.back();
        stack.pop_back();
        if (f.depth > bound) RefuseDepth("the message");
        for (pugi::xml_node c = f.node.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element) stack.push_back({c, f.depth + 1});
    }
}

// ---- parsing ------------------------------------------------------------------------------------

// An element's first text, when nothing comes before it, is kept in the element itself (its value)
// rather than in a child node of its own: a message is mostly elements holding one text each, so
// this halves the nodes made. text() and child_value() read it there, and print() writes it; code
// that walks the children of an element whose text it wants must look at the value first.
void ParseDocument(pugi::xml_document& doc, std::string_view xml) {
    // parsed as a fragment, so that what stands beside the root is in the tree, to be refused
    pugi::xml_parse_result r =
        doc.load_buffer(xml.data(), xml.size(),
                        pugi::parse_default | pugi::parse_doctype | pugi::parse_ws_pcdata_single |
                            pugi::parse_embed_pcdata | pugi::parse_fragment,
                        pugi::encoding_auto);
    if (!r) {
        // A character XML cannot carry (a NUL byte ends pugixml's text) is named as such.
        if (r.encoding == pugi::encoding_utf8) CheckCharacters(xml, r.encoding, doc);
        throw ESOAPDomConvertError(String("the message is not well-formed XML: ") + r.description() +
                                   " at offset " + std::to_string(r.offset));
    }
    // One root element; beside it only comments, processing instructions and white space.
    bool root = false;
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
        switch (n.type()) {
            case pugi::node_doctype:
                throw ESOAPDomConvertError("the message has a document type declaration, which is refused");
            case pugi::node_element:
                if (root) RefuseMalformed("a second root element " + String(n.name()));
                root = true;
                break;
            case pugi::node_pcdata:
                RefuseMalformed("text outside the root element");
            case pugi::node_cdata:
                RefuseMalformed("a CDATA section outside the root element");
            default:
                break;
        }
    }
    if (!root) throw ESOAPDomConvertError("the message has no element");
    CheckCharacters(xml, r.encoding, doc);
}

namespace {

void AppendEscaped(String& out, const char* text) {
    for (const char* p = text; *p; ++p) {
        switch (*p) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += *p;
        }
    }
}

// Bounded by CheckNesting before it is called.
void AppendElements(String& out, pugi::xml_node element) {
    const std::string_view local = LocalPart(std::string_view(element.name()));
    out += '<';
    out += local;
    out += '>';
    AppendEscaped(out, element.value());  // a first text kept in the element (see ParseDocument)
    for (pugi::xml_node n = element.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element)
            AppendElements(out, n);
        else if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
            AppendEscaped(out, n.value());
    }
    out += "</";
    out += local;
    out += '>';
}

}  // namespace

String ElementsAndTexts(std::string_view xml) {
    pugi::xml_document doc;
    ParseDocument(doc, xml);
    CheckNesting(doc, kMaxDepth);
    String out;
    out.reserve(xml.size());
    AppendElements(out, doc.document_element());
    return out;
}

IXMLDocument IXMLDocument::LoadXML(std::string_view xml) {
    pugi::xml_document doc;
    ParseDocument(doc, xml);
    StringWriter w;
    doc.document_element().print(w, "", pugi::format_raw, pugi::encoding_utf8);
    IXMLDocument d;
    d.xml_ = std::make_shared<const String>(std::move(w.out));
    return d;
}

// ---- writing ------------------------------------------------------------------------------------

const String& XmlWriter::Prefix(std::string_view ns) {
    auto it = prefixes_.find(ns);
    if (it != prefixes_.end()) return it->second;
    String prefix;
    if (ns == kXsiNs)
        prefix = "i";
    else if (ns == kXsdNs)
        prefix = "x";
    else
        prefix = "n" + std::to_string(prefixes_.size() + 1);
    decl_.append_attribute(("xmlns:" + prefix).c_str()).set_value(String(ns).c_str());
    return prefixes_.emplace(String(ns), std::move(prefix)).first->second;
}

String XmlWriter::Name(std::string_view name, std::string_view ns) {
    if (ns.empty()) return String(name);
    String qualified = Prefix(ns);
    qualified += ':';
    qualified += name;
    return qualified;
}

pugi::xml_node XmlWriter::Element(pugi::xml_node parent, std::string_view name, std::string_view ns) {
    return parent.append_child(Name(name, ns).c_str());
}

const String& XmlWriter::Cached(std::unordered_map<const void*, String>& cache, const void* key,
                                std::string_view name, std::string_view ns) {
    auto [it, inserted] = cache.try_emplace(key);
    if (inserted) it->second = Name(name, ns);
    return it->second;
}

void XmlWriter::Nil(pugi::xml_node element) {
    if (nil_.empty()) nil_ = Prefix(kXsiNs) + ":nil";
    element.append_attribute(nil_.c_str()).set_value("true");
}

void XmlWriter::Members(pugi::xml_node element, const TRemotable& object) {
    object.ForEachSpecified([&](std::size_t i, const Value& v) { Member(element, object, i, v); });
}

void XmlWriter::Member(pugi::xml_node parent, const TRemotable& object, std::size_t i, const Value& v) {
    const MemberDesc& m = object.Member(i);
    if (OmittedNil(m, v)) return;
    if (m.ByReference() && m.Type.Word == TypeWord::XmlDocument) {  // the global element itself
        const auto& doc = std::get<IXMLDocument>(v);
        if (!doc.IsNil()) {
            pugi::xml_document parsed;
            ParseDocument(parsed, doc.XML());
            parent.append_copy(parsed.document_element());
        }
        return;
    }
    owner_ = &object.Desc();
    member_ = &m;
    std::string_view ns;
    if (!m.Unqualified()) {
        ns = m.ByReference() && m.Type.Word == TypeWord::Class && m.Type.Class
                 ? m.Type.Class->Namespace
                 : object.Layout().DeclaredBy[i]->Namespace;
    }
    if (m.Type.Word == TypeWord::Array && m.Unbounded() && !IsByteArray(m.Type)) {
        TypeRef item = m.Type.Array ? m.Type.Array->Item : TypeRef{TypeWord::String};
        const ValueList& list = std::get<ValueList>(v);
        if (list.empty()) return;
        const String& name = Cached(names_, &m, m.ElementName(), ns);
        for (const Value& entry : list) Fill(parent.append_child(name.c_str()), item, entry, true, false);
        return;
    }
    pugi::xml_node e = parent.append_child(Cached(names_, &m, m.ElementName(), ns).c_str());
    if (m.Type.Word == TypeWord::Array && !IsByteArray(m.Type)) {
        const ArrayDesc* a = m.Type.Array;
        const char* item_name = m.ItemName ? m.ItemName : a && a->ItemName ? a->ItemName : "item";
        std::string_view item_ns =
            m.Unqualified() || !a ? std::string_view() : std::string_view(a->Namespace);
        TypeRef item = a ? a->Item : TypeRef{TypeWord::String};
        const ValueList& list = std::get<ValueList>(v);
        if (list.empty()) return;  // no item: its namespace is not declared
        const String& name = Cached(items_, &m, item_name, item_ns);
        for (const Value& entry : list) Fill(e.append_child(name.c_str()), item, entry, true, false);
        return;
    }
    Fill(e, m.Type, v, m.Nillable(), !m.Optional());
}

namespace {

// Writes a value that the message holds as plain text (every type word but Variant, XML document and
// class; arrays of Byte as Base64) through text(s), or an explicit nil through nil(); false for the
// other type words. Both writers below use it, so they write the same texts and nils.
template <class Text, class Nil>
bool WriteScalar(const Value& v, const TypeRef& t, bool nillable, bool required, Text&& text, Nil&& nil) {
    switch (v.Word()) {
        case TypeWord::String:
            text(std::get<TText>(v).View());
            return true;
        case TypeWord::Boolean:
            text(std::get<bool>(v) ? "true" : "false");
            return true;
        case TypeWord::Integer:
            text(Whole(std::get<Integer>(v)));
            return true;
        case TypeWord::Int64:
            text(Whole(std::get<Int64>(v)));
            return true;
        case TypeWord::SmallInt:
            text(Whole(std::get<std::int16_t>(v)));
            return true;
        case TypeWord::Byte:
            text(Whole(std::get<Byte>(v)));
            return true;
        case TypeWord::Double:
            text(Shortest(std::get<double>(v)));
            return true;
        case TypeWord::Decimal: {
            const auto& d = std::get<TXSDecimal>(v);
            if (!d.IsNil())
                text(d.DecimalString());
            else if (nillable)
                nil();
            else
                text("0");
            return true;
        }
        case TypeWord::DateTime: {
            const auto& d = std::get<TXSDateTime>(v);
            if (!d.IsNil())
                text(d.NativeToXS());
            else if (nillable)
                nil();
            else
                text(kZeroDateTime);
            return true;
        }
        case TypeWord::Enumeration: {
            Byte ordinal = std::get<TEnumValue>(v).Ordinal;
            if (t.Enum && ordinal < t.Enum->ValueCount)
                text(t.Enum->Values[ordinal]);
            else if (std::get<TEnumValue>(v) == kNilEnumeration && nillable && !required)
                nil();
            else
                text(Whole(ordinal));
            return true;
        }
        case TypeWord::Array:  // an array of Byte (other arrays are written by the members' writers)
            text(Base64(std::get<ValueList>(v)));
            return true;
        default:
            return false;
    }
}

}  // namespace

void XmlWriter::Fill(pugi::xml_node e, const TypeRef& t, const Value& v, bool nillable, bool required) {
    auto text = [&](std::string_view s) {
        if (s.empty()) return;
        if (String fault = XmlTextFault(s); !fault.empty())
            throw ESOAPDomConvertError(
                (owner_ && member_ ? MemberName(*owner_, *member_) : String("a value")) +
                ": the text holds " + fault);
        e.append_child(pugi::node_pcdata).set_value(s.data(), s.size());
    };
    if (WriteScalar(v, t, nillable, required, text, [&] { Nil(e); })) return;
    switch (v.Word()) {
        case TypeWord::Variant: {
            String type, s;
            if (!VariantText(std::get<Variant>(v), type, s)) {
                Nil(e);
                break;
            }
            String attr = Prefix(kXsiNs) + ":type";
            String value = Prefix(kXsdNs) + ":" + type;
            e.append_attribute(attr.c_str()).set_value(value.c_str());
            text(s);
            break;
        }
        case TypeWord::XmlDocument: {
            const auto& doc = std::get<IXMLDocument>(v);
            if (doc.IsNil()) {
                if (nillable || required) Nil(e);
                break;
            }
            pugi::xml_document parsed;
            ParseDocument(parsed, doc.XML());
            e.append_copy(parsed.document_element());
            break;
        }
        case TypeWord::Class: {
            const auto& object = std::get<TOwned<TRemotable>>(v);
            if (object && t.Class && object->Desc().MemberClass() != t.Class->MemberClass()) {
                // An object of a class that extends the member's: its own type travels with it.
                const ClassDesc& own = *object->Desc().MemberClass();
                String attr = Prefix(kXsiNs) + ":type";
                String type = Name(own.TypeName(), own.Namespace);
                e.append_attribute(attr.c_str()).set_value(type.c_str());
            }
            if (object)
                Members(e, *object);
            else if (nillable || required)
                Nil(e);
            break;
        }
        default:
            break;
    }
}

namespace {

// Writes the same text as XmlWriter followed by pugixml's raw save, straight into a buffer.

// A growing run of bytes written through a pointer: ask for room, write, then set the end.
class TextBuffer {
  public:
    // Room for at least n more bytes, at the end.
    char* Room(std::size_t n) {
        if (capacity_ - size_ < n) Grow(n);
        return data_.get() + size_;
    }
    void SetEnd(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }
    void Append(const char* s, std::size_t n) {
        if (n == 0) return;  // nothing to copy, and perhaps no room yet
        std::memcpy(Room(n), s, n);
        size_ += n;
    }
    TextBuffer& operator+=(std::string_view s) {
        Append(s.data(), s.size());
        return *this;
    }
    TextBuffer& operator+=(char c) {
        *Room(1) = c;
        ++size_;
        return *this;
    }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    char& back() { return data_[size_ - 1]; }
    std::string_view View() const { return {data_.get(), size_}; }

  private:
    void Grow(std::size_t n) {
        std::size_t capacity = std::max({capacity_ * 2, size_ + n, std::size_t{4096}});
        auto data = std::make_unique_for_overwrite<char[]>(capacity);
        if (size_) std::memcpy(data.get(), data_.get(), size_);
        data_ = std::move(data);
        capacity_ = capacity;
    }

    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0, capacity_ = 0;
};

// What a text's byte asks of the writer: nothing, a reference ('&', '<', '>', CR, and '"' in an
// attribute; other control characters are refused there), or a look at the UTF-8 it starts.
enum : std::uint8_t { kPlain, kQuote, kReference, kBeyondAscii };
struct EscapeKinds {
    std::uint8_t Kind[256] = {};
    constexpr EscapeKinds() {
        for (int c = 0; c < 32; ++c) Kind[c] = kReference;
        Kind[int('\t')] = Kind[int('\n')] = kPlain;
        Kind[int('&')] = Kind[int('<')] = Kind[int('>')] = kReference;
        Kind[int('"')] = kQuote;
        for (int c = 128; c < 256; ++c) Kind[c] = kBeyondAscii;
    }
};
constexpr EscapeKinds kEscapeKinds;

class TextWriter {
  public:
    TextBuffer body;
    TextBuffer decls;  // the root's namespace declarations, in order of first use

    const String& Prefix(std::string_view ns) {
        auto it = prefixes_.find(ns);
        if (it != prefixes_.end()) return it->second;
        String prefix;
        if (ns == kXsiNs)
            prefix = "i";
        else if (ns == kXsdNs)
            prefix = "x";
        else
            prefix = "n" + std::to_string(prefixes_.size() + 1);
        decls += " xmlns:";
        decls += prefix;
        decls += "=\"";
        if (!Escape(decls, ns, true)) UnfitText("the namespace " + String(ns), ns);
        decls += '"';
        return prefixes_.emplace(String(ns), std::move(prefix)).first->second;
    }
    String Name(std::string_view name, std::string_view ns) {
        if (ns.empty()) return String(name);
        String q = Prefix(ns);
        q += ':';
        q += name;
        return q;
    }
    // The qualified name of key's element, made once per document (the texts are measured only then).
    const String& Cached(std::unordered_map<const void*, String>& cache, const void* key, const char* name,
                         const char* ns) {
        auto [it, inserted] = cache.try_emplace(key);
        if (inserted) it->second = Name(name, ns);
        return it->second;
    }

    // Appends text with the references it needs; false (out unchanged) when it holds something XML
    // cannot carry. Room for the worst case (every byte a reference of up to six bytes) is asked for
    // first, so that the text and its references are written through a pointer.
    static bool Escape(TextBuffer& out, std::string_view text, bool attribute) {
        if (text.empty()) return true;
        const auto* s = reinterpret_cast<const unsigned char*>(text.data());
        const unsigned char* const end = s + text.size();
        char* p = out.Room(text.size() * 6);
        while (s < end) {
#if defined(__SSE2__)
            // Sixteen bytes copied at a time up to the first that may need a reference or a look (a
            // control character, tab and line feed aside, '&', '<', '>', '"' in an attribute, and any
            // byte of a character beyond ASCII: a signed compare puts those below 0x20 too). The
            // room asked for holds the sixteen: six for each byte still to come.
            while (end - s >= 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
                __m128i stop = _mm_andnot_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t')),
                                                             _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
                                                _mm_cmplt_epi8(v, _mm_set1_epi8(0x20)));
                stop = _mm_or_si128(stop, _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('&')),
                                                       _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('<')),
                                                                    _mm_cmpeq_epi8(v, _mm_set1_epi8('>')))));
                if (attribute) stop = _mm_or_si128(stop, _mm_cmpeq_epi8(v, _mm_set1_epi8('"')));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
                const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(stop));
                if (mask) {
                    const int plain = __builtin_ctz(mask);
                    s += plain;
                    p += plain;
                    break;
                }
                s += 16;
                p += 16;
            }
            if (s == end) break;
#endif
            const unsigned char u = *s;
            const std::uint8_t kind = kEscapeKinds.Kind[u];
            if (kind == kPlain || (kind == kQuote && !attribute)) {
                *p++ = static_cast<char>(u);
                ++s;
                continue;
            }
            if (kind == kBeyondAscii) {  // well-formed UTF-8 of a character XML carries
                std::uint32_t code;
                const std::size_t n = Utf8Sequence(s, static_cast<std::size_t>(end - s), code);
                if (n == 0 || !IsXmlChar(code)) return false;
                for (std::size_t k = 0; k < n; ++k) *p++ = static_cast<char>(s[k]);
                s += n;
                continue;
            }
            switch (u) {
                case '&':
                    std::memcpy(p, "&amp;", 5);
                    p += 5;
                    break;
                case '<':
                    std::memcpy(p, "&lt;", 4);
                    p += 4;
                    break;
                case '>':
                    std::memcpy(p, "&gt;", 4);
                    p += 4;
                    break;
                case '"':
                    std::memcpy(p, "&quot;", 6);
                    p += 6;
                    break;
                case '\r':  // a reader would make a bare one a line feed
                    std::memcpy(p, "&#13;", 5);
                    p += 5;
                    break;
                default:  // other control characters: XML 1.0 has no form for them
                    return false;
            }
            ++s;
        }
        out.SetEnd(p);
        return true;
    }

    void Members(const TRemotable& object) {
        object.ForEachSpecified([&](std::size_t i, const Value& v) { Member(object, i, v); });
    }

    void Member(const TRemotable& object, std::size_t i, const Value& v) {
        const MemberDesc& m = object.Member(i);
        if (OmittedNil(m, v)) return;
        if (m.ByReference() && m.Type.Word == TypeWord::XmlDocument) {  // the global element itself
            body += std::get<IXMLDocument>(v).XML();                    // (nothing for none)
            return;
        }
        owner_ = &object.Desc();
        member_ = &m;
        const char* ns = "";
        if (!m.Unqualified()) {
            ns = m.ByReference() && m.Type.Word == TypeWord::Class && m.Type.Class
                     ? m.Type.Class->Namespace
                     : object.Layout().DeclaredBy[i]->Namespace;
        }
        if (m.Type.Word == TypeWord::Array && m.Unbounded() && !IsByteArray(m.Type)) {
            TypeRef item = m.Type.Array ? m.Type.Array->Item : TypeRef{TypeWord::String};
            const ValueList& list = std::get<ValueList>(v);
            if (list.empty()) return;
            const String& name = Cached(names_, &m, m.ElementName(), ns);
            for (const Value& entry : list) Element(name, item, entry, true, false);
            return;
        }
        const String& name = Cached(names_, &m, m.ElementName(), ns);
        if (m.Type.Word == TypeWord::Array && !IsByteArray(m.Type)) {
            const ArrayDesc* a = m.Type.Array;
            const char* item_name = m.ItemName ? m.ItemName : a && a->ItemName ? a->ItemName : "item";
            const char* item_ns = m.Unqualified() || !a ? "" : a->Namespace;
            TypeRef item = a ? a->Item : TypeRef{TypeWord::String};
            const ValueList& list = std::get<ValueList>(v);
            Open(name);
            std::size_t mark = body.size();
            if (!list.empty()) {
                const String& item_qname = Cached(items_, &m, item_name, item_ns);
                for (const Value& entry : list) Element(item_qname, item, entry, true, false);
            }
            Close(name, mark);
            return;
        }
        Element(name, m.Type, v, m.Nillable(), !m.Optional());
    }

    void Element(const String& name, const TypeRef& t, const Value& v, bool nillable, bool required) {
        body += '<';
        body += name;
        auto text = [&](std::string_view s) {
            if (s.empty()) {
                body += "/>";
                return;
            }
            body += '>';
            if (!Escape(body, s, false)) UnfitText(MemberName(*owner_, *member_), s);
            body += "</";
            body += name;
            body += '>';
        };
        auto nil = [&] {
            if (nil_.empty()) nil_ = Prefix(kXsiNs) + ":nil";
            body += ' ';
            body += nil_;
            body += "=\"true\"/>";
        };
        if (WriteScalar(v, t, nillable, required, text, nil)) return;
        switch (v.Word()) {
            case TypeWord::Variant: {
                String type, value;
                if (!VariantText(std::get<Variant>(v), type, value)) {
                    nil();
                    break;
                }
                String attr = Prefix(kXsiNs) + ":type";
                String qtype = Prefix(kXsdNs) + ":" + type;
                body += ' ';
                body += attr;
                body += "=\"";
                body += qtype;
                body += '"';
                text(value);
                break;
            }
            case TypeWord::XmlDocument: {
                const auto& doc = std::get<IXMLDocument>(v);
                if (doc.IsNil()) {
                    if (nillable || required)
                        nil();
                    else
                        body += "/>";
                    break;
                }
                body += '>';
                body += doc.XML();
                body += "</";
                body += name;
                body += '>';
                break;
            }
            case TypeWord::Class: {
                const auto& object = std::get<TOwned<TRemotable>>(v);
                if (!object) {
                    if (nillable || required)
                        nil();
                    else
                        body += "/>";
                    break;
                }
                if (t.Class && object->Desc().MemberClass() != t.Class->MemberClass()) {
                    const ClassDesc& own = *object->Desc().MemberClass();
                    String attr = Prefix(kXsiNs) + ":type";
                    String type = Name(own.TypeName(), own.Namespace);
                    body += ' ';
                    body += attr;
                    body += "=\"";
                    if (!Escape(body, type, true)) UnfitText("the type name " + type, type);
                    body += '"';
                }
                body += '>';
                std::size_t mark = body.size();
                Members(*object);
                Close(name, mark);
                break;
            }
            default:
                break;
        }
    }

  private:
    void Open(const String& name) {
        body += '<';
        body += name;
        body += '>';
    }
    // Ends an element opened with '>' at mark: "/>" when nothing was written inside.
    void Close(const String& name, std::size_t mark) {
        if (body.size() == mark) {
            body.back() = '/';
            body += '>';
            return;
        }
        body += "</";
        body += name;
        body += '>';
    }

    std::map<String, String, std::less<>> prefixes_;
    std::unordered_map<const void*, String> names_, items_;
    String nil_;
    const ClassDesc* owner_ = nullptr;  // the member being written, for error texts
    const MemberDesc* member_ = nullptr;
};

}  // namespace

String WriteXml(const TRemotable& object, std::string_view elementName, std::string_view nameSpace) {
    TextWriter writer;
    String root = writer.Name(elementName, nameSpace);
    writer.Members(object);
    String out;
    out.reserve(root.size() * 2 + writer.decls.size() + writer.body.size() + 8);
    out += '<';
    out += root;
    out += writer.decls.View();
    if (writer.body.empty()) {
        out += "/>";
    } else {
        out += '>';
        out += writer.body.View();
        out += "</";
        out += root;
        out += '>';
    }
    return out;
}

String WriteXmlTree(const TRemotable& object, std::string_view elementName, std::string_view nameSpace) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("r");
    XmlWriter writer(root);
    root.set_name(writer.Name(elementName, nameSpace).c_str());
    writer.Members(root, object);
    StringWriter w;
    doc.save(w, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return std::move(w.out);
}

String WriteXml(const TRemotable& object) {
    const ClassDesc& cls = object.Desc();
    return WriteXml(object, cls.TypeName(), cls.Namespace);
}

// ---- reading ------------------------------------------------------------------------------------

namespace {

template <class T>
bool ParseWhole(std::string_view s, T& out) {
    s = Trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    std::conditional_t<sizeof(T) == 1, int, T> v{};
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || s.empty()) return false;
    if constexpr (sizeof(T) == 1) {
        if (v < 0 || v > 255) return false;
    }
    out = static_cast<T>(v);
    return true;
}

bool ParseDouble(std::string_view s, double& out) {
    s = Trim(s);
    if (s == "INF") return out = HUGE_VAL, true;
    if (s == "-INF") return out = -HUGE_VAL, true;
    if (s == "NaN") return out = std::nan(""), true;
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty() ||
        !(std::isdigit(static_cast<unsigned char>(s.front())) || s.front() == '-' || s.front() == '.'))
        return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ParseBoolean(std::string_view s, bool& out) {
    s = Trim(s);
    if (s == "true" || s == "1") return out = true, true;
    if (s == "false" || s == "0") return out = false, true;
    return false;
}

}  // namespace

Variant VariantOfType(std::string_view local, std::string_view text) {
    if (local == "boolean") {
        bool b;
        if (ParseBoolean(text, b)) return Variant(b);
    } else if (local == "short") {
        std::int16_t i;
        if (ParseWhole(text, i)) return Variant(i);
    } else if (local == "int") {
        Integer i;
        if (ParseWhole(text, i)) return Variant(i);
    } else if (local == "long") {
        Int64 i;
        if (ParseWhole(text, i)) return Variant(static_cast<long long>(i));
    } else if (local == "double" || local == "float") {
        double d;
        if (ParseDouble(text, d)) return local == "float" ? Variant(static_cast<float>(d)) : Variant(d);
    } else if (local == "decimal") {
        // Exact in Currency when it has at most four decimals and fits; else the nearest double.
        std::string_view t = Trim(text);
        if (TXSDecimal::IsValid(t)) {
            std::size_t point = t.find('.');
            std::size_t decimals = point == std::string_view::npos ? 0 : t.size() - point - 1;
            String digits = String(t.substr(0, point)) +
                            (point == std::string_view::npos ? "" : String(t.substr(point + 1)));
            Int64 raw;
            if (decimals <= 4 && ParseWhole(digits, raw)) {
                bool fits = true;
                for (std::size_t k = decimals; k < 4; ++k) {
                    if (raw > INT64_MAX / 10 || raw < INT64_MIN / 10) fits = false;
                    raw *= 10;
                }
                if (fits) return Variant(Currency::FromRaw(raw));
            }
            double d;
            if (ParseDouble(t, d)) return Variant(d);
        }
    } else if (local == "dateTime") {
        std::string_view t = Trim(text);
        if (TXSDateTime::IsValid(t) && t.size() >= 19 && t[0] != '-') {
            auto num = [&](std::size_t at, std::size_t n) {
                Word v = 0;
                for (std::size_t k = 0; k < n; ++k) v = Word(v * 10 + (t[at + k] - '0'));
                return v;
            };
            Word ms = 0;
            if (t.size() > 20 && t[19] == '.') {
                std::size_t k = 20, digits = 0;
                for (; k < t.size() && std::isdigit(static_cast<unsigned char>(t[k])) && digits < 3;
                     ++k, ++digits)
                    ms = Word(ms * 10 + (t[k] - '0'));
                for (; digits < 3; ++digits) ms = Word(ms * 10);
            }
            if (t.find('-', 1) == 4) {
                try {
                    // 24:00:00 is the end of its day: the next day's start
                    if (num(11, 2) == 24)
                        return Variant(
                            TDateTime(EncodeDateTime(num(0, 4), num(5, 2), num(8, 2), 0, 0, 0, 0) + 1.0));
                    return Variant(EncodeDateTime(num(0, 4), num(5, 2), num(8, 2), num(11, 2), num(14, 2),
                                                  num(17, 2), ms));
                } catch (const Exception&) {
                }
            }
        }
    } else {
        return Variant(String(text));
    }
    throw ESOAPDomConvertError("\"" + String(text) + "\" is not of the type " + String(local));
}

bool IsNilText(std::string_view value) {
    std::string_view v = Trim(value);
    return v == "true" || v == "1";
}

const ClassDesc* DerivedClassOf(const XsiType& type, const ClassDesc& declared) {
    if (!type.Found) return &declared;
    const ClassDesc* found =
        RemClassRegistry().URIToClassExtending(type.Ns.value_or(""), type.Local, declared);
    return found ? found : &declared;
}

Variant VariantOfElement(const XsiType& type, std::string_view text, const ClassDesc& owner,
                         const MemberDesc& member) {
    if (!type.Found || !type.Ns || *type.Ns != kXsdNs) return Variant(String(text));
    try {
        return VariantOfType(type.Local, text);
    } catch (const ESOAPDomConvertError& error) {
        throw ESOAPDomConvertError(MemberName(owner, member) + ": " + error.Message);
    }
}

const ClassDesc* XmlReader::DerivedClass(pugi::xml_node element, const ClassDesc& declared) {
    if (!element.first_attribute()) return &declared;
    return DerivedClassOf(XsiTypeOf(TreeNode{element}), declared);
}

bool XmlReader::IsNil(pugi::xml_node element) {
    return element.first_attribute() && IsNilElement(TreeNode{element});
}

const ClassLayout& XmlReader::LayoutOf(const ClassDesc& cls) {
    LayoutSlot& slot =
        layouts_[(reinterpret_cast<std::uintptr_t>(&cls) * 0x9E3779B97F4A7C15ull) >> 56];  // 256 slots
    if (slot.Class != &cls) slot = {&cls, &ClassLayout::Of(cls)};
    return *slot.Layout;
}

Value XmlReader::Read(pugi::xml_node e, const TypeRef& t, int depth, const Where& where) {
    Value v = Value::Zero(t.Word);
    ReadInto(e, t, depth, where, v);
    return v;
}

String MemberName(const ClassDesc& owner, const MemberDesc& member) {
    return String(owner.Name) + "." + member.Name;
}

void RefuseDepth(const String& what) {
    throw ESOAPDomConvertError(what + " nests elements deeper than " + std::to_string(kMaxDepth) +
                               " below its root");
}

namespace {

[[noreturn, gnu::noinline, gnu::cold]] void Refuse(const ClassDesc& owner, const MemberDesc& member,
                                                   std::string_view text, const char* type) {
    throw ESOAPDomConvertError(MemberName(owner, member) + ": \"" + String(text) + "\" is not " + type);
}

}  // namespace

void ReadNil(const TypeRef& t, const MemberDesc* member, Value& into) {
    into = Value::Zero(t.Word);
    if (t.Word == TypeWord::Enumeration && member && member->Optional() && member->Nillable())
        into = kNilEnumeration;
}

void XmlReader::ReadInto(pugi::xml_node e, const TypeRef& t, int depth, const Where& where, Value& into) {
    bool attributes = e.first_attribute();  // without any, neither nil nor of a derived type
    if (attributes && IsNilElement(TreeNode{e})) {
        ReadNil(t, where.Member, into);
        return;
    }
    // Values made of elements first; the others are read from the element's text.
    switch (t.Word) {
        case TypeWord::Class: {
            if (!t.Class) {
                into = Value::Zero(t.Word);
                return;
            }
            const ClassDesc& cls = attributes ? *DerivedClass(e, *t.Class) : *t.Class;
            Slot<12>(into) = Object(e, cls, depth);  // a replaced object is freed here
            return;
        }
        case TypeWord::XmlDocument: {
            // A member referring to a global element is that element itself; any other holds it.
            pugi::xml_node root =
                where.Member && where.Member->ByReference()
                    ? e
                    : e.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; });
            IXMLDocument doc;
            if (root) {
                pugi::xml_node above = root.parent();
                doc = Document(root,
                               [&](std::string_view prefix) { return TreeNode{above}.Namespace(prefix); });
            }
            Slot<10>(into) = std::move(doc);
            return;
        }
        case TypeWord::Array: {
            if (IsByteArray(t)) break;
            ValueList list;
            if (t.Array) {
                std::size_t count = 0;  // sized once: no list grows item by item
                for (pugi::xml_node item = e.first_child(); item; item = item.next_sibling())
                    count += item.type() == pugi::node_element;
                list.reserve(count);
                for (pugi::xml_node item = e.first_child(); item; item = item.next_sibling())
                    if (item.type() == pugi::node_element)
                        ReadInto(item, t.Array->Item, depth + 1, where, list.emplace_back());
            }
            Slot<13>(into) = std::move(list);
            return;
        }
        case TypeWord::Variant:
            Slot<9>(into) = VariantOfElement(attributes ? XsiTypeOf(TreeNode{e}) : XsiType(),
                                             TextOf(e, joined_), *where.Owner, *where.Member);
            return;
        default:
            break;
    }
    ReadText(t, TextOf(e, joined_), *where.Owner, *where.Member, into, pool_);  // joined_ is free again after
}

void ReadText(const TypeRef& t, std::string_view text, const ClassDesc& owner, const MemberDesc& member,
              Value& into, InstancePool* pool) {
    switch (t.Word) {
        case TypeWord::String:
            Slot<0>(into) = pool ? TText(text, *pool) : TText(text);
            return;
        case TypeWord::Boolean:
            if (!ParseBoolean(text, Slot<1>(into))) Refuse(owner, member, text, "a Boolean");
            return;
        case TypeWord::Integer: {
            Integer i;
            if (!ParseWhole(text, i)) Refuse(owner, member, text, "an Integer");
            Slot<2>(into) = i;
            return;
        }
        case TypeWord::Int64: {
            Int64 i;
            if (!ParseWhole(text, i)) Refuse(owner, member, text, "an Int64");
            Slot<3>(into) = i;
            return;
        }
        case TypeWord::SmallInt: {
            std::int16_t i;
            if (!ParseWhole(text, i)) Refuse(owner, member, text, "a SmallInt");
            Slot<4>(into) = i;
            return;
        }
        case TypeWord::Byte: {
            Byte i;
            if (!ParseWhole(text, i)) Refuse(owner, member, text, "a Byte");
            Slot<5>(into) = i;
            return;
        }
        case TypeWord::Double: {
            double d;
            if (!ParseDouble(text, d)) Refuse(owner, member, text, "a Double");
            Slot<6>(into) = d;
            return;
        }
        case TypeWord::Decimal: {
            std::string_view s = Trim(text);
            if (!TXSDecimal::IsValid(s)) Refuse(owner, member, text, "a decimal number");
            Slot<7>(into) = TXSDecimal(s);
            return;
        }
        case TypeWord::DateTime: {
            std::string_view s = Trim(text);
            if (!TXSDateTime::IsValid(s)) Refuse(owner, member, text, "a date and time");
            Slot<8>(into) = TXSDateTime(s);
            return;
        }
        case TypeWord::Enumeration: {
            if (t.Enum) {
                for (std::uint32_t k = 0; k < t.Enum->ValueCount; ++k) {
                    // Told apart at the first character before a value is measured.
                    const char* value = t.Enum->Values[k];
                    if (*value != (text.empty() ? '\0' : text[0]) || text != value) continue;
                    Slot<11>(into) = TEnumValue{static_cast<Byte>(k)};
                    return;
                }
            }
            throw ESOAPDomConvertError(MemberName(owner, member) + ": \"" + String(text) +
                                       "\" is no value of the enumeration " +
                                       (t.Enum ? t.Enum->TypeName() : "?"));
        }
        case TypeWord::Array: {  // of Byte, as Base64 text
            ValueList list;
            if (!FromBase64(text, list)) Refuse(owner, member, text, "base64 text");
            Slot<13>(into) = std::move(list);
            return;
        }
        default:
            break;
    }
    into = Value::Zero(t.Word);
}

TOwned<TRemotable> XmlReader::Object(pugi::xml_node element, const ClassDesc& cls, int depth) {
    const ClassLayout& layout = LayoutOf(cls);
    // The class's layout has likely left the cache since its last object: its lines are asked for
    // all at once, before the children need them one after the other.
    if (!layout.Readings.empty()) {
        const char* readings = reinterpret_cast<const char*>(layout.Readings.data());
        for (std::size_t at = 0; at < layout.Readings.size() * sizeof(ClassLayout::Reading); at += 64)
            __builtin_prefetch(readings + at);
        const ClassLayout::Reading& last = layout.Readings.back();
        for (const char* name = layout.Readings.front().Element; name <= last.Element + last.Size; name += 64)
            __builtin_prefetch(name);
    }
    const std::size_t mark = members_.Entries.size();
    bool sorted = true;
    std::size_t cursor = 0;
    for (pugi::xml_node child = element.first_child();; child = child.next_sibling()) {
        pugi::xml_node_type type = child.type();  // node_null past the last child
        if (type != pugi::node_element) {
            if (type == pugi::node_null) break;
            continue;
        }
        int found = FindElement(layout, child.name(), cursor);
        if (found < 0) continue;  // undeclared: skipped
        std::size_t i = static_cast<std::size_t>(found);
        cursor = i;
        const ClassLayout::Reading& r = layout.Readings[i];
        if (sorted && !r.Items && IsText(r.Type.Word) &&
            (members_.Entries.size() == mark || members_.Entries.back().Index < i)) {
            // The usual member, read in place (reading it adds no entries of its own).
            ReadInto(child, r.Type, depth + 1, Where{&cls, r.Member}, members_.Push(i));
            continue;
        }
        Value v = Value::Zero(r.Type.Word);
        ReadInto(child, r.Type, depth + 1, Where{&cls, r.Member}, v);
        members_.Put(mark, i, std::move(v), r.Items, sorted);
    }
    return members_.Take(mark, cls, layout, pool_, sorted);
}

namespace {

bool IsQNamePrefix(std::string_view p) {
    if (p.empty() || !(std::isalpha(static_cast<unsigned char>(p[0])) || p[0] == '_')) return false;
    for (char c : p)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    return true;
}

// The prefixes that the elements below root (root included) use without declaring them on the
// way, in order of first use: those of element and attribute names ("" for an element without
// one), and those of attribute values written as qualified names (`type="xs:string"`), told apart.
void UndeclaredPrefixes(pugi::xml_node node, std::vector<String>& scope,
                        std::vector<std::pair<String, bool>>& used) {
    const std::size_t mark = scope.size();
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        std::string_view name = a.name();
        if (name == "xmlns")
            scope.emplace_back();
        else if (name.starts_with("xmlns:"))
            scope.emplace_back(name.substr(6));
    }
    auto use = [&](std::string_view prefix, bool inName) {
        if (prefix == "xml" || prefix == "xmlns") return;
        for (const String& declared : scope)
            if (declared == prefix) return;
        for (auto& [p, name] : used)
            if (p == prefix) {
                name = name || inName;
                return;
            }
        used.emplace_back(String(prefix), inName);
    };
    auto prefixOf = [](std::string_view qname) {
        std::size_t colon = qname.find(':');
        return colon == std::string_view::npos ? std::string_view() : qname.substr(0, colon);
    };
    use(prefixOf(node.name()), true);
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        std::string_view name = a.name();
        if (name == "xmlns" || name.starts_with("xmlns:")) continue;
        if (std::string_view p = prefixOf(name); !p.empty()) use(p, true);
        std::string_view value = a.value();
        std::size_t colon = value.find(':');
        if (colon != std::string_view::npos && IsQNamePrefix(value.substr(0, colon)) &&
            colon + 1 < value.size() && value.find(':', colon + 1) == std::string_view::npos)
            use(value.substr(0, colon), false);
    }
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) UndeclaredPrefixes(c, scope, used);
    scope.resize(mark);
}

}  // namespace

IXMLDocument XmlReader::Document(
    pugi::xml_node root, const std::function<std::optional<std::string_view>(std::string_view)>& outer) {
    pugi::xml_document copy;
    pugi::xml_node own = copy.append_copy(root);
    std::vector<String> scope;
    std::vector<std::pair<String, bool>> used;
    UndeclaredPrefixes(own, scope, used);
    // The declarations in force where it stood, for what it uses, on its root ahead of its own
    // attributes; a prefix of a name that nothing declares leaves the document one no strict
    // parser reads.
    pugi::xml_attribute first = own.first_attribute();
    for (const auto& [prefix, inName] : used) {
        std::optional<std::string_view> ns = outer(prefix);
        if (!ns) {
            if (inName && !prefix.empty())
                throw ESOAPDomConvertError("the embedded document " + String(own.name()) +
                                           " uses the prefix " + prefix + " that nothing declares");
            continue;
        }
        if (prefix.empty() && ns->empty()) continue;  // no namespace, as without a declaration
        String name = prefix.empty() ? String("xmlns") : "xmlns:" + prefix;
        pugi::xml_attribute a =
            first ? own.insert_attribute_before(name.c_str(), first) : own.append_attribute(name.c_str());
        a.set_value(String(*ns).c_str());
    }
    StringWriter w;
    own.print(w, "", pugi::format_raw, pugi::encoding_utf8);
    IXMLDocument doc;
    doc.xml_ = std::make_shared<const String>(std::move(w.out));
    return doc;
}

IXMLDocument XmlReader::Document(
    std::string_view xml, const std::function<std::optional<std::string_view>(std::string_view)>& outer) {
    pugi::xml_document doc;
    ParseDocument(doc, xml);
    return Document(doc.document_element(), outer);
}

TOwned<TRemotable> ReadXmlTree(const ClassDesc& cls, std::string_view xml) {
    pugi::xml_document doc;
    ParseDocument(doc, xml);
    CheckNesting(doc, kMaxDepth);
    InstancePool pool;
    return XmlReader(&pool).Object(doc.document_element(), cls, 0);
}

}  // namespace soap
