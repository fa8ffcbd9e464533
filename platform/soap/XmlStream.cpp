// The streaming reader of a document/literal message (soap::ReadXml): the message is read straight
// into instances, without building pugixml's tree, under the rules of soap/Xml.h, with the same
// outcome as the tree reader (XmlReader over ParseDocument), which stays for the envelope.
//
// The tokenizer takes what ParseDocument's parser takes, the way it takes it: comments and
// processing instructions (the XML declaration among them) anywhere, CDATA sections, the five
// predefined entities and character references (a malformed reference stays as it is written),
// CR LF and a lone CR read as LF in text, tab, CR, LF and CR LF read as a space in attribute
// values, white space alone between markup dropped unless it is all an element holds before its
// end tag, text outside the root element ignored and elements after it checked but not read. A
// DOCTYPE is refused, end tags must match, and the nesting limit is kMaxDepth as in the tree.
//
// Left to the tree reader, for the whole message: input that is not plainly UTF-8 (a UTF-16 or
// UTF-32 byte order mark, an XML declaration naming another encoding, a NUL byte). Refused as the
// tree reader refuses them: a character XML cannot carry, written as it is (checked on the whole
// message first) or as a reference in character data or an attribute value, read or passed over;
// an element nested deeper than kMaxDepth below the root, read or passed over. An XML-document
// member is taken from its element's slice of the message, parsed and printed by pugixml.
#include <cstdint>
#include <cstring>
#include <vector>

#include "rtl/Unicode.h"
#include "soap/Xml.h"
#include "soap/XmlCodec.h"

namespace soap {

namespace {

// pugixml's character classes: a name starts with a letter, '_', ':' or any byte above 127 and
// goes on with those, digits, '-' and '.'; blanks are space, tab, CR and LF.
struct CharClasses {
    bool Start[256] = {};
    bool Name[256] = {};
    bool Text[256] = {};  // where character data stops being copied as is: '<', '&', CR
    constexpr CharClasses() {
        Text[int('<')] = Text[int('&')] = Text[int('\r')] = true;
        for (int c = 0; c < 256; ++c) {
            bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            Start[c] = letter || c == '_' || c == ':' || c >= 128;
            Name[c] = Start[c] || (c >= '0' && c <= '9') || c == '-' || c == '.';
        }
    }
};
constexpr CharClasses kChars;

inline bool IsStart(char c) {
    return kChars.Start[static_cast<unsigned char>(c)];
}
inline bool IsNameChar(char c) {
    return kChars.Name[static_cast<unsigned char>(c)];
}
inline bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A character reference to a character XML cannot carry, at At.
struct BadReference {
    const char* At;
    CharReference Ref;
};

// Refuses a reference to a character XML cannot carry in the character data or attribute value
// [s, limit), which is not read otherwise.
void CheckReferences(const char* s, const char* limit) {
    while (const char* amp =
               static_cast<const char*>(std::memchr(s, '&', static_cast<std::size_t>(limit - s)))) {
        s = amp + 1;
        if (s < limit && *s == '#') {
            CharReference ref = ScanCharReference(amp, limit);
            if (ref.Ok && (ref.Beyond || !IsXmlChar(ref.Code))) throw BadReference{amp, ref};
        }
    }
}

// The reference at s ('&'), ending at limit at the latest: its character appended to out and the
// position after it; a reference that is none of the five entities or a character reference is
// appended as written, up to the first character that breaks it, and reading goes on from there.
const char* Reference(const char* s, const char* limit, String& out) {
    if (limit - s >= 6) {  // the usual ones first
        if (std::memcmp(s + 1, "lt;", 3) == 0) return out += '<', s + 4;
        if (std::memcmp(s + 1, "gt;", 3) == 0) return out += '>', s + 4;
        if (std::memcmp(s + 1, "amp;", 4) == 0) return out += '&', s + 5;
        if (std::memcmp(s + 1, "quot;", 5) == 0) return out += '"', s + 6;
        if (std::memcmp(s + 1, "apos;", 5) == 0) return out += '\'', s + 6;
    }
    const char* e = s + 1;
    auto at = [&](const char* q) { return q < limit ? *q : '\0'; };
    auto entity = [&](const char* rest, char c) {  // rest: the entity's characters after its first
        for (++e; *rest; ++rest, ++e)
            if (at(e) != *rest) return false;
        if (at(e) != ';') return false;
        out += c;
        ++e;
        return true;
    };
    switch (at(e)) {
        case '#': {
            CharReference ref = ScanCharReference(s, limit);
            e = ref.End;
            if (!ref.Ok) goto literal;
            if (ref.Beyond || !IsXmlChar(ref.Code)) throw BadReference{s, ref};
            unicode::Append(out, static_cast<char32_t>(ref.Code));
            return e;
        }
        case 'a':
            if (at(e + 1) == 'm') {
                ++e;
                if (entity("p", '&')) return e;
            } else if (at(e + 1) == 'p') {
                ++e;
                if (entity("os", '\'')) return e;
            } else {
                ++e;
            }
            break;
        case 'g':
            if (entity("t", '>')) return e;
            break;
        case 'l':
            if (entity("t", '<')) return e;
            break;
        case 'q':
            if (entity("uot", '"')) return e;
            break;
        default:
            break;
    }
literal:
    out.append(s, static_cast<std::size_t>(e - s));
    return e;
}

// Appends the character data [s, limit) as pugixml reads it: references replaced, CR LF and a
// lone CR made LF.
void AppendText(const char* s, const char* limit, String& out) {
    while (s < limit) {
        const char* run = s;
        while (s < limit && *s != '&' && *s != '\r') ++s;
        out.append(run, static_cast<std::size_t>(s - run));
        if (s == limit) break;
        if (*s == '&') {
            s = Reference(s, limit, out);
        } else {
            out += '\n';
            if (++s < limit && *s == '\n') ++s;
        }
    }
}

// Appends the character data from s up to the next '<' (or limit) as AppendText does; the '<'.
const char* DecodeText(const char* s, const char* limit, String& out) {
    while (s < limit) {
        const char* run = s;
        while (s < limit && !kChars.Text[static_cast<unsigned char>(*s)]) ++s;
        out.append(run, static_cast<std::size_t>(s - run));
        if (s == limit || *s == '<') break;
        if (*s == '&') {
            s = Reference(s, limit, out);  // '<' breaks every reference
        } else {
            out += '\n';
            if (++s < limit && *s == '\n') ++s;
        }
    }
    return s;
}

// The text of a CDATA section [s, limit): CR LF and a lone CR made LF.
void AppendCData(const char* s, const char* limit, String& out) {
    while (s < limit) {
        const char* cr = static_cast<const char*>(std::memchr(s, '\r', static_cast<std::size_t>(limit - s)));
        if (!cr) {
            out.append(s, static_cast<std::size_t>(limit - s));
            return;
        }
        out.append(s, static_cast<std::size_t>(cr - s));
        out += '\n';
        s = cr + 1;
        if (s < limit && *s == '\n') ++s;
    }
}

// An attribute value [s, limit) as pugixml reads it: references replaced, tab, LF, CR and CR LF
// made one space each.
void AppendAttribute(const char* s, const char* limit, String& out) {
    while (s < limit) {
        char c = *s;
        if (c == '\t' || c == '\n') {
            out += ' ';
            ++s;
        } else if (c == '\r') {
            out += ' ';
            if (++s < limit && *s == '\n') ++s;
        } else if (c == '&') {
            s = Reference(s, limit, out);
        } else {
            out += c;
            ++s;
        }
    }
}

// Whether xml is plainly UTF-8 for pugixml: no NUL, no UTF-16/32 byte order mark and no XML
// declaration naming an encoding other than UTF-8.
bool PlainUtf8(std::string_view xml) {
    if (std::memchr(xml.data(), '\0', xml.size())) return false;
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(xml[i]); };
    if (xml.size() >= 2 && ((byte(0) == 0xFE && byte(1) == 0xFF) || (byte(0) == 0xFF && byte(1) == 0xFE)))
        return false;
    if (!xml.starts_with("<?xm")) return true;
    std::string_view decl = xml.substr(0, xml.find('>'));
    std::size_t at = decl.find("encoding");
    if (at == std::string_view::npos) return true;
    std::size_t k = at + 8;
    auto blanks = [&] {
        while (k < decl.size() && IsBlank(decl[k])) ++k;
    };
    blanks();
    if (k >= decl.size() || decl[k] != '=') return false;
    ++k;
    blanks();
    if (k >= decl.size() || (decl[k] != '"' && decl[k] != '\'')) return false;
    std::size_t close = decl.find(decl[k], k + 1);
    if (close == std::string_view::npos) return false;
    std::string_view name = decl.substr(k + 1, close - k - 1);
    static constexpr std::string_view kUtf8 = "utf-8";
    if (name.size() != kUtf8.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if ((name[i] | ' ') != kUtf8[i]) return false;
    return true;
}

}  // namespace

// Reads a message in one pass, the tokenizer pulled by the reader: an element on the reading path
// is open (a frame: its name and attributes), and the reader asks for its next child element, for
// its whole text, or to skip it.
class XmlStreamReader {
  public:
    XmlStreamReader(std::string_view xml, InstancePool* pool)
        : begin_(xml.data()), p_(xml.data()), end_(xml.data() + xml.size()), pool_(pool), layouts_(pool) {}

    TOwned<TRemotable> Read(const ClassDesc& cls) {
        if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
        if (!Misc()) Malformed("No document element found", p_);
        Open();
        TOwned<TRemotable> object = Object(cls, 0);
        while (Misc()) {  // elements after the root are checked, not read
            Open();
            Skip();
        }
        return object;
    }

  private:
    struct Attr {
        std::string_view Name;
        std::size_t Value, Size;  // in attrText_
    };
    struct Frame {
        std::string_view Name;
        std::size_t Attrs, Text;  // its first attribute in attrs_, its first character in attrText_
        bool Empty;               // <name/>
    };

    // An open element as the node the shared reading rules ask about.
    struct Node {
        const XmlStreamReader* Reader;
        std::size_t Frame;
        template <class F>
        void Attributes(F&& f) const {
            const auto& r = *Reader;
            std::size_t end = Frame + 1 < r.frames_.size() ? r.frames_[Frame + 1].Attrs : r.attrs_.size();
            for (std::size_t a = r.frames_[Frame].Attrs; a < end; ++a)
                if (f(r.attrs_[a].Name, r.ValueOf(r.attrs_[a]))) return;
        }
        std::optional<std::string_view> Namespace(std::string_view prefix) const {
            const auto& r = *Reader;
            for (std::size_t f = Frame + 1; f-- > 0;) {
                std::size_t end = f + 1 < r.frames_.size() ? r.frames_[f + 1].Attrs : r.attrs_.size();
                for (std::size_t a = r.frames_[f].Attrs; a < end; ++a) {
                    std::string_view name = r.attrs_[a].Name;
                    if (!name.starts_with("xmlns")) continue;
                    name.remove_prefix(5);
                    if (prefix.empty() ? name.empty()
                                       : (name.size() == prefix.size() + 1 && name[0] == ':' &&
                                          name.substr(1) == prefix))
                        return r.ValueOf(r.attrs_[a]);
                }
            }
            return std::nullopt;
        }
    };

    std::string_view ValueOf(const Attr& a) const {
        return std::string_view(attrText_).substr(a.Value, a.Size);
    }

    [[noreturn, gnu::noinline, gnu::cold]] void Malformed(const char* what, const char* at) const {
        throw ESOAPDomConvertError(String("the message is not well-formed XML: ") + what + " at offset " +
                                   std::to_string(at - begin_));
    }

    void Blanks() {
        while (p_ < end_ && IsBlank(*p_)) ++p_;
    }
    char At(const char* q) const { return q < end_ ? *q : '\0'; }

    std::string_view ScanName() {
        const char* from = p_;
        while (p_ < end_ && IsNameChar(*p_)) ++p_;
        return std::string_view(from, static_cast<std::size_t>(p_ - from));
    }

    // The next '<' from p_ on, p_ set after it; null past the end. inElement: the text passed over
    // is character data, whose references are checked.
    const char* NextTag(bool inElement) {
        const char* lt = static_cast<const char*>(std::memchr(p_, '<', static_cast<std::size_t>(end_ - p_)));
        if (inElement) CheckReferences(p_, lt ? lt : end_);
        if (lt) p_ = lt + 1;
        return lt;
    }

    // The start tag whose name begins at p_, read up to its end. keep: its frame is pushed (name,
    // attributes); else only its name is answered in skipped_'s top. Whether it has content.
    bool StartTag(bool keep) {
        if (open_ > kMaxDepth) RefuseDepth("the message");
        std::string_view name = ScanName();
        std::size_t attrs = attrs_.size(), text = attrText_.size();
        bool content = Attributes(keep);
        open_ += content;
        if (keep)
            frames_.push_back({name, attrs, text, !content});
        else if (content)
            skipped_.push_back(name);
        return content;
    }
    bool Open() { return StartTag(true); }

    bool Attributes(bool keep) {
        const char* const kStart = "Error parsing start element tag";
        const char* const kAttr = "Error parsing attribute";
        char c = At(p_);
        if (c == '>') return ++p_, true;
        if (c == '/') {
            if (At(++p_) == '>') return ++p_, false;
            Malformed(kStart, p_);
        }
        if (!IsBlank(c)) Malformed(kStart, p_);
        for (;;) {
            Blanks();
            c = At(p_);
            if (IsStart(c)) {
                std::string_view name = ScanName();
                c = At(p_++);
                if (IsBlank(c)) {
                    Blanks();
                    c = At(p_++);
                }
                if (c != '=') Malformed(kAttr, p_ - 1);
                Blanks();
                char quote = At(p_);
                if (quote != '"' && quote != '\'') Malformed(kAttr, p_);
                const char* value = ++p_;
                const char* close = static_cast<const char*>(
                    std::memchr(value, quote, static_cast<std::size_t>(end_ - value)));
                if (!close) Malformed(kAttr, value);
                if (keep) {
                    std::size_t at = attrText_.size();
                    AppendAttribute(value, close, attrText_);
                    attrs_.push_back({name, at, attrText_.size() - at});
                } else {
                    CheckReferences(value, close);
                }
                p_ = close + 1;
                if (IsStart(At(p_))) Malformed(kAttr, p_);
            } else if (c == '/') {
                if (At(++p_) == '>') return ++p_, false;
                Malformed(kStart, p_);
            } else if (c == '>') {
                return ++p_, true;
            } else {
                Malformed(kStart, p_);
            }
        }
    }

    // The end tag after "<" at p_ ('/'), which must close name.
    void EndTag(std::string_view name) {
        --open_;
        const char* mark = ++p_;
        if (static_cast<std::size_t>(end_ - p_) > name.size() &&
            std::memcmp(p_, name.data(), name.size()) == 0 && p_[name.size()] == '>') {  // the usual end tag
            p_ += name.size() + 1;
            return;
        }
        std::size_t k = 0;
        for (; p_ < end_ && IsNameChar(*p_); ++p_, ++k)
            if (k >= name.size() || *p_ != name[k]) Malformed("Start-end tags mismatch", mark);
        if (k != name.size()) Malformed("Start-end tags mismatch", mark);
        Blanks();
        if (At(p_) != '>') Malformed("Error parsing end element tag", p_);
        ++p_;
    }

    // A processing instruction (or XML declaration) after "<" at p_ ('?').
    void SkipPI() {
        ++p_;
        if (!IsStart(At(p_))) Malformed("Error parsing document declaration/processing instruction", p_);
        ScanName();
        for (const char* q = p_; q + 1 < end_; ++q) {
            q = static_cast<const char*>(std::memchr(q, '?', static_cast<std::size_t>(end_ - q)));
            if (!q) break;
            if (q + 1 < end_ && q[1] == '>') {
                p_ = q + 2;
                return;
            }
        }
        Malformed("Error parsing document declaration/processing instruction", p_);
    }

    // The markup after "<" at p_ ('!'): a comment is skipped; a CDATA section's text is answered in
    // [cdata, p_ - 3) (true); a DOCTYPE is refused.
    bool Bang(bool inElement, const char*& cdata) {
        ++p_;
        if (At(p_) == '-') {
            if (At(p_ + 1) != '-') Malformed("Error parsing comment", p_ + 1);
            std::string_view rest(p_ + 2, static_cast<std::size_t>(end_ - p_ - 2));
            std::size_t close = rest.find("-->");
            if (close == std::string_view::npos) Malformed("Error parsing comment", end_);
            p_ = rest.data() + close + 3;
            return false;
        }
        if (At(p_) == '[') {
            if (end_ - p_ < 7 || std::memcmp(p_, "[CDATA[", 7) != 0)
                Malformed("Error parsing CDATA section", p_);
            cdata = p_ + 7;
            std::string_view rest(cdata, static_cast<std::size_t>(end_ - cdata));
            std::size_t close = rest.find("]]>");
            if (close == std::string_view::npos) Malformed("Error parsing CDATA section", cdata);
            p_ = cdata + close + 3;
            return true;
        }
        if (end_ - p_ >= 7 && std::memcmp(p_, "DOCTYPE", 7) == 0) {
            if (inElement) Malformed("Error parsing document type declaration", p_ - 2);
            throw ESOAPDomConvertError("the message has a document type declaration, which is refused");
        }
        Malformed("Unrecognized tag", p_);
    }

    // Outside the root: text is ignored, comments, processing instructions and CDATA sections are
    // skipped. True at the next element's start tag (its name at p_); false at the end.
    bool Misc() {
        for (;;) {
            const char* lt = NextTag(false);
            if (!lt) return false;
            char c = At(p_);
            const char* cdata;
            if (IsStart(c)) return true;
            if (c == '?')
                SkipPI();
            else if (c == '!')
                Bang(false, cdata);
            else if (c == '/')
                Malformed("Start-end tags mismatch", p_ + 1);
            else
                Malformed("Unrecognized tag", p_);
        }
    }

    void Pop() {
        const Frame& f = frames_.back();
        attrs_.resize(f.Attrs);
        attrText_.resize(f.Text);
        frames_.pop_back();
    }

    // The open element's next child element, opened (true); or its end, read and the element closed.
    bool NextChild() {
        Frame& f = frames_.back();
        if (f.Empty) return Pop(), false;
        for (;;) {
            const char* lt = NextTag(true);
            if (!lt) Malformed("Start-end tags mismatch", end_);
            char c = At(p_);
            const char* cdata;
            if (IsStart(c)) {
                tag_ = lt;
                Open();
                return true;
            }
            if (c == '/') {
                EndTag(f.Name);
                Pop();
                return false;
            }
            if (c == '?')
                SkipPI();
            else if (c == '!')
                Bang(true, cdata);
            else
                Malformed("Unrecognized tag", p_);
        }
    }

    // The content of the elements named in skipped_, up to the end of the first (nesting in a
    // list, not on the stack).
    void SkipContent() {
        while (!skipped_.empty()) {
            const char* lt = NextTag(true);
            if (!lt) Malformed("Start-end tags mismatch", end_);
            char c = At(p_);
            const char* cdata;
            if (IsStart(c)) {
                StartTag(false);
            } else if (c == '/') {
                EndTag(skipped_.back());
                skipped_.pop_back();
            } else if (c == '?') {
                SkipPI();
            } else if (c == '!') {
                Bang(true, cdata);
            } else {
                Malformed("Unrecognized tag", p_);
            }
        }
    }

    // The open element, read to its end unread and closed.
    void Skip() {
        Frame& f = frames_.back();
        if (!f.Empty) {
            skipped_.push_back(f.Name);
            SkipContent();
        }
        Pop();
    }

    // The open element's whole text (its character data and CDATA sections joined, as the tree's
    // TextOf answers it), read to its end and closed. The text is in the message or in joined_.
    std::string_view Text() {
        Frame& f = frames_.back();
        if (f.Empty) return Pop(), std::string_view();
        const std::string_view name = f.Name;
        // As the parser keeps it: white space alone is kept only when the element's end tag
        // follows and nothing but text is in it yet; the element's first text is held in the
        // element and further texts and CDATA sections are its children.
        bool children = false, embedded = false;
        std::string_view first;
        bool joined = false;
        auto join = [&]() -> String& {
            if (!joined) joined_.assign(first), joined = true;
            return joined_;
        };
        auto add = [&](const char* from, const char* to) {  // text as written
            if (!joined && !embedded && !children)
                first = std::string_view(from, static_cast<std::size_t>(to - from));
            else
                join().append(from, static_cast<std::size_t>(to - from));
        };
        auto kept = [&] {
            if (!children && !embedded)
                embedded = true;
            else
                children = true;
        };
        for (;;) {
            const char* from = p_;
            const char* q = from;
            while (q < end_ && IsBlank(*q)) ++q;
            if (q == end_) Malformed("Start-end tags mismatch", end_);
            if (*q == '<') {  // white space alone, or nothing
                p_ = q + 1;
                if (q > from && At(p_) == '/' && !children) {
                    if (std::memchr(from, '\r', static_cast<std::size_t>(q - from)))
                        AppendText(from, q, join());
                    else
                        add(from, q);
                    kept();
                }
            } else {
                for (q = from; q < end_ && !kChars.Text[static_cast<unsigned char>(*q)];) ++q;
                if (q < end_ && *q == '<') {
                    add(from, q);
                } else {
                    String& out = join();
                    out.append(from, static_cast<std::size_t>(q - from));
                    q = DecodeText(q, end_, out);
                    if (q == end_) Malformed("Start-end tags mismatch", end_);
                }
                p_ = q + 1;
                kept();
            }
            char c = At(p_);
            const char* cdata;
            if (c == '/') {
                EndTag(name);
                Pop();
                return joined ? std::string_view(joined_) : first;
            }
            if (IsStart(c)) {
                children = true;
                if (StartTag(false)) SkipContent();
            } else if (c == '?') {
                SkipPI();
            } else if (c == '!') {
                if (Bang(true, cdata)) {
                    AppendCData(cdata, p_ - 3, join());
                    children = true;
                }
            } else {
                Malformed("Unrecognized tag", p_);
            }
        }
    }

    // The open element read as an instance of cls, holding the members its children carry, and closed.
    TOwned<TRemotable> Object(const ClassDesc& cls, int depth) {
        const ClassLayout& layout = layouts_.LayoutOf(cls);
        const std::size_t mark = members_.Entries.size();
        bool sorted = true;
        std::size_t cursor = 0;
        while (NextChild()) {
            int found = FindElement(layout, frames_.back().Name, cursor);
            if (found < 0) {  // undeclared: skipped
                Skip();
                continue;
            }
            std::size_t i = static_cast<std::size_t>(found);
            cursor = i;
            const ClassLayout::Reading& r = layout.Readings[i];
            if (sorted && !r.Items && IsText(r.Type.Word) &&
                (members_.Entries.size() == mark || members_.Entries.back().Index < i)) {
                // The usual member, read in place (reading it adds no entries of its own).
                members_.Entries.push_back({Value::Zero(r.Type.Word), static_cast<std::uint32_t>(i)});
                ReadInto(r.Type, depth + 1, cls, *r.Member, members_.Entries.back().Val);
                continue;
            }
            Value v = Value::Zero(r.Type.Word);
            ReadInto(r.Type, depth + 1, cls, *r.Member, v);
            members_.Put(mark, i, std::move(v), r.Items, sorted);  // a repeat replaces the first
        }
        return members_.Take(mark, cls, layout, pool_, sorted);
    }

    // The open element read as a value of type t into `into`, and closed.
    void ReadInto(const TypeRef& t, int depth, const ClassDesc& owner, const MemberDesc& member,
                  Value& into) {
        Node node{this, frames_.size() - 1};
        bool attributes = frames_.back().Attrs < attrs_.size();  // without any, neither nil nor derived
        if (attributes && IsNilElement(node)) {
            ReadNil(t, &member, into);
            Skip();
            return;
        }
        switch (t.Word) {
            case TypeWord::Class: {
                if (!t.Class) {
                    into = Value::Zero(t.Word);
                    Skip();
                    return;
                }
                const ClassDesc& cls = attributes ? *DerivedClassOf(XsiTypeOf(node), *t.Class) : *t.Class;
                Slot<12>(into) = Object(cls, depth);
                return;
            }
            case TypeWord::XmlDocument: {
                // The element itself for a member referring to a global element, else its first
                // child element; as pugixml parses and prints it, with the declarations in force.
                auto outer = [this](std::string_view prefix) {
                    return Node{this, frames_.size() - 1}.Namespace(prefix);
                };
                IXMLDocument doc;
                if (member.ByReference()) {
                    const char* from = tag_;
                    Skip();
                    doc = XmlReader::Document(std::string_view(from, static_cast<std::size_t>(p_ - from)),
                                              outer);
                } else {
                    for (bool first = true; NextChild(); first = false) {
                        const char* from = tag_;
                        Skip();
                        if (first)
                            doc = XmlReader::Document(
                                std::string_view(from, static_cast<std::size_t>(p_ - from)), outer);
                    }
                }
                Slot<10>(into) = std::move(doc);
                return;
            }
            case TypeWord::Array: {
                if (t.Array && t.Array->Item.Word == TypeWord::Byte) break;  // base64 text
                ValueList list;
                if (t.Array) {
                    while (NextChild())
                        ReadInto(t.Array->Item, depth + 1, owner, member, list.emplace_back());
                } else {
                    Skip();
                }
                Slot<13>(into) = std::move(list);
                return;
            }
            case TypeWord::Variant: {
                XsiType type = attributes ? XsiTypeOf(node) : XsiType();
                String ns(type.Ns.value_or("")), local(type.Local);  // the element's attributes go with it
                if (type.Ns) type.Ns = ns;
                type.Local = local;
                Slot<9>(into) = VariantOfElement(type, Text(), owner, member);
                return;
            }
            default:
                break;
        }
        ReadText(t, Text(), owner, member, into, pool_);
    }

    const char* begin_;
    const char* p_;
    const char* end_;
    InstancePool* pool_;
    XmlReader layouts_;  // its table of class layouts
    MemberStack members_;
    std::vector<Frame> frames_;
    std::vector<Attr> attrs_;
    String attrText_;
    std::vector<std::string_view> skipped_;
    String joined_;
    const char* tag_ = nullptr;  // the '<' of the last child element opened
    int open_ = 0;               // the elements open (their start tags read, not yet their end tags)
};

TOwned<TRemotable> ReadXml(const ClassDesc& cls, std::string_view xml) {
    if (PlainUtf8(xml)) {
        if (String what = XmlTextFault(xml); !what.empty())
            throw ESOAPDomConvertError("the message holds " + what);
        try {
            InstancePool pool;
            return XmlStreamReader(xml, &pool).Read(cls);
        } catch (const BadReference& bad) {
            throw ESOAPDomConvertError("the message holds " + ReferenceFault(bad.Ref) + " at byte " +
                                       std::to_string(bad.At - xml.data()) +
                                       ", a character XML cannot carry");
        }
    }
    return ReadXmlTree(cls, xml);
}

}  // namespace soap
