// The streaming reader of a document/literal message (soap::ReadXml): the message is read straight
// into instances, without building pugixml's tree, under the rules of soap/Xml.h, with the same
// outcome as the tree reader (XmlReader over ParseDocument), which stays for the envelope.
//
// The tokenizer takes what ParseDocument takes, the way it takes it: comments and processing
// instructions (the XML declaration among them) anywhere, CDATA sections inside the root, the five
// predefined entities and character references, CR LF and a lone CR read as LF in text, tab, CR, LF
// and CR LF read as a space in attribute values, white space alone between markup dropped unless it
// is all an element holds before its end tag. Refused, each by name, as XML 1.0 refuses them: a
// reference that is neither (an undefined entity, a '&' that starts none, a malformed character
// reference), '<' in an attribute value, an attribute given twice in a start tag, text or a CDATA
// section outside the root element, a second root element; a DOCTYPE; end tags that do not match;
// nesting beyond kMaxDepth as in the tree.
//
// Left to the tree reader, for the whole message: input that is not plainly UTF-8 (a UTF-16 or
// UTF-32 byte order mark, an XML declaration naming another encoding, a NUL byte). Refused as the
// tree reader refuses them: a character XML cannot carry, written as it is (checked in the one pass
// over each text, name and value that reads it; a message refused for anything is refused for the
// first such character, when it holds one) or as a reference in character data or an attribute
// value, read or passed over; an element nested deeper than kMaxDepth below the root, read or
// passed over. An XML-document member is taken from its element's slice of the message, parsed
// and printed by pugixml.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "rtl/Unicode.h"
#include "soap/Xml.h"
#include "soap/XmlCodec.h"

namespace soap {

namespace {

// pugixml's character classes: a name starts with a letter, '_', ':' or any byte above 127 and
// goes on with those, digits, '-' and '.'; blanks are space, tab, CR and LF. Data: where a run of
// character data or of an attribute value stops being plain text (the bits below).
enum : std::uint8_t {
    kLt = 1,       // '<'
    kAmp = 2,      // '&'
    kCr = 4,       // CR
    kSpace = 8,    // tab and LF (an attribute value makes them spaces)
    kUnsure = 16,  // a byte that is not a character XML carries on its own: a control character
                   // other than tab, LF and CR, or a byte from 0x80 (looked at as UTF-8)
};
struct CharClasses {
    bool Start[256] = {};
    bool Name[256] = {};
    std::uint8_t Data[256] = {};
    constexpr CharClasses() {
        Data[int('<')] = kLt;
        Data[int('&')] = kAmp;
        Data[int('\r')] = kCr;
        Data[int('\t')] = Data[int('\n')] = kSpace;
        for (int c = 0; c < 256; ++c) {
            bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            Start[c] = letter || c == '_' || c == ':' || c >= 128;
            Name[c] = Start[c] || (c >= '0' && c <= '9') || c == '-' || c == '.';
            if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c >= 0x80) Data[c] = kUnsure;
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

// A reference XML does not have (an undefined entity, a '&' that starts none), at At.
struct BadSyntax {
    const char* At;
    String What;
};

// Checks the reference at s ('&'): one XML has, to a character it carries; the position after it.
const char* PastReference(const char* s, const char* limit) {
    if (String fault = ReferenceSyntaxFault(s, limit); !fault.empty()) throw BadSyntax{s, fault};
    if (s + 1 < limit && s[1] == '#') {
        CharReference ref = ScanCharReference(s, limit);
        if (ref.Beyond || !IsXmlChar(ref.Code)) throw BadReference{s, ref};
        return ref.End;
    }
    return static_cast<const char*>(std::memchr(s, ';', static_cast<std::size_t>(limit - s))) + 1;
}

// A character XML cannot carry, written as it is, met while reading: the message is looked at
// again from its start for the first one, to name it (see ReadXml).
struct UnfitCharacter {};

// The byte at s (kUnsure, before limit) as the start of a character XML carries: the position
// after it, or UnfitCharacter.
[[gnu::noinline]] const char* PastCharacter(const char* s, const char* limit) {
    std::uint32_t code;
    auto* u = reinterpret_cast<const unsigned char*>(s);
    std::size_t n = *u < 0x80 ? 0 : Utf8Sequence(u, static_cast<std::size_t>(limit - s), code);
    if (n == 0 || !IsXmlChar(code)) throw UnfitCharacter{};
    return s + n;
}

#if defined(__SSE2__)
// The bytes of a block of sixteen that are in `stops` (bits of CharClasses::Data: kLt, kCr and
// kSpace as asked, kAmp always) or kUnsure: a signed compare puts the bytes from 0x80 below 0x20
// too. A character from U+0080 to U+07FF whose two bytes are both in the block (a lead byte from
// 0xC2 to 0xDF, then a continuation byte), the commonest beyond ASCII in these messages, is
// plainly one XML carries and stops nothing.
inline unsigned Stops(__m128i v, std::uint8_t stops) {
    const __m128i all = _mm_set1_epi8(-1), none = _mm_setzero_si128();
    const __m128i isCr = _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'));
    const __m128i isSpace =
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
    const __m128i low = _mm_cmplt_epi8(v, _mm_set1_epi8(0x20));  // controls and bytes from 0x80
    const __m128i isLt = _mm_and_si128((stops & kLt) ? all : none, _mm_cmpeq_epi8(v, _mm_set1_epi8('<')));
    __m128i hit = _mm_or_si128(_mm_andnot_si128(_mm_or_si128(isCr, isSpace), low),
                               _mm_or_si128(isLt, _mm_cmpeq_epi8(v, _mm_set1_epi8('&'))));
    hit = _mm_or_si128(hit, _mm_or_si128(_mm_and_si128((stops & kCr) ? all : none, isCr),
                                         _mm_and_si128((stops & kSpace) ? all : none, isSpace)));
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
    if (_mm_movemask_epi8(v)) {  // bytes from 0x80 (signed: from -128)
        const auto lead = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(0xC1))),
                                            _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(0xE0))))));
        const auto continuation = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(0xC0)))));
        const unsigned pairs = lead & (continuation >> 1);  // a lead byte followed by its continuation
        mask &= ~(pairs | (pairs << 1));
    }
    return mask;
}
#endif

// The byte at q (before limit), not in the stops of a run: the position after the character it
// starts, checked to be one XML carries.
inline const char* PastByte(const char* q, const char* limit) {
    auto c = static_cast<unsigned char>(*q);
    if (c < 0x80 && c >= 0x20) return q + 1;  // '&' where it does not stop a run
    if (c >= 0xC2 && c <= 0xDF && limit - q >= 2 && unicode::IsContinuation(static_cast<unsigned char>(q[1])))
        return q + 2;  // a character from U+0080 to U+07FF
    return PastCharacter(q, limit);
}

// The first byte from s on, before limit, of a class in `stops` (bits of CharClasses::Data, kUnsure
// aside), or limit; the characters passed over are checked to be ones XML carries.
inline const char* Scan(const char* s, const char* limit, std::uint8_t stops) {
#if defined(__SSE2__)
    while (limit - s >= 16) {
        unsigned mask = Stops(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), stops);
        // The bytes of the block looked at in turn, each character passed over clearing its bits.
        const char* next = s + 16;
        while (mask) {
            const char* q = s + __builtin_ctz(mask);
            if (kChars.Data[static_cast<unsigned char>(*q)] & stops) return q;
            const char* after = PastByte(q, limit);
            if (after >= next) {
                next = after;
                break;
            }
            mask &= ~0u << (after - s);
        }
        s = next;
    }
#endif
    const std::uint8_t looked = stops | kUnsure;
    while (s < limit) {
        const std::uint8_t k = kChars.Data[static_cast<unsigned char>(*s)];
        if (!(k & looked))
            ++s;
        else if (k & stops)
            return s;
        else
            s = PastByte(s, limit);
    }
    return s;
}

// Checks the text [s, limit) (a comment, a processing instruction, a CDATA section): every
// character in it one XML carries.
void CheckCharacters(const char* s, const char* limit) {
    while ((s = Scan(s, limit, 0)) < limit) ++s;
}

// Refuses a reference XML does not have, or to a character it cannot carry, in the character data
// or attribute value [s, limit), which is not read otherwise; its characters are checked too.
void CheckData(const char* s, const char* limit) {
    while ((s = Scan(s, limit, kAmp)) < limit) s = PastReference(s, limit);
}

// A text made while the message is read (an attribute value, a text of several parts): room is
// asked for first and written through a pointer, since a text read never grows longer than it is
// written.
class TextBuffer {
  public:
    static constexpr std::size_t kSlack = 16;  // writable past the room asked for
    std::string_view View() const { return {data_.get(), size_}; }
    std::size_t size() const { return size_; }
    void Resize(std::size_t n) { size_ = n; }  // n at most size()
    // Where to write n bytes at the end (and kSlack more); End tells where the writing stopped.
    char* Room(std::size_t n) {
        if (cap_ - size_ < n + kSlack) Grow(n + kSlack);
        return data_.get() + size_;
    }
    void End(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }
    void Append(const char* s, std::size_t n) {
        char* w = Room(n);
        if (n) std::memcpy(w, s, n);  // s may be null when n is 0
        size_ += n;
    }
    void Assign(std::string_view s) {
        size_ = 0;
        Append(s.data(), s.size());
    }

  private:
    [[gnu::noinline]] void Grow(std::size_t n) {
        std::size_t cap = std::max({cap_ * 2, size_ + n, std::size_t(256)});
        std::unique_ptr<char[]> fresh(new char[cap]);
        if (size_) std::memcpy(fresh.get(), data_.get(), size_);
        data_ = std::move(fresh);
        cap_ = cap;
    }
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0, cap_ = 0;
};

// The four bytes of a text as they lie in memory, to compare with a word read from a message.
constexpr std::uint32_t Word(const char (&four)[5]) {
    return std::bit_cast<std::uint32_t>(std::array<char, 4>{four[0], four[1], four[2], four[3]});
}

// The reference at s ('&'), ending at limit at the latest: its character written at w and the
// position after it; one that is none of the five entities nor a character reference is refused.
const char* Reference(const char* s, const char* limit, char*& w) {
    if (limit - s >= 6) {  // the usual ones first
        switch (s[1]) {
            case 'l':
                if (s[2] == 't' && s[3] == ';') return *w++ = '<', s + 4;
                break;
            case 'g':
                if (s[2] == 't' && s[3] == ';') return *w++ = '>', s + 4;
                break;
            case 'a':
                if (std::memcmp(s + 2, "mp;", 3) == 0) return *w++ = '&', s + 5;
                if (std::memcmp(s + 2, "pos;", 4) == 0) return *w++ = '\'', s + 6;
                break;
            case 'q':
                if (std::memcmp(s + 2, "uot;", 4) == 0) return *w++ = '"', s + 6;
                break;
            default:
                break;
        }
    }
    const char* e = s + 1;
    auto at = [&](const char* q) { return q < limit ? *q : '\0'; };
    auto entity = [&](const char* rest, char c) {  // rest: the entity's characters after its first
        for (++e; *rest; ++rest, ++e)
            if (at(e) != *rest) return false;
        if (at(e) != ';') return false;
        *w++ = c;
        ++e;
        return true;
    };
    switch (at(e)) {
        case '#': {
            CharReference ref = ScanCharReference(s, limit);
            e = ref.End;
            if (!ref.Ok) goto literal;
            if (ref.Beyond || !IsXmlChar(ref.Code)) throw BadReference{s, ref};
            if (ref.Code < 0x80) {
                *w++ = static_cast<char>(ref.Code);
            } else {
                String bytes = unicode::Encode(static_cast<char32_t>(ref.Code));  // shorter than "&#128;"
                std::memcpy(w, bytes.data(), bytes.size());
                w += bytes.size();
            }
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
    throw BadSyntax{s, ReferenceSyntaxFault(s, limit)};
}

// A decimal or hexadecimal character reference at s ("&#" then at most six digits and ';', before
// limit) to an ASCII character XML carries, written at w: the position after it; else null.
inline const char* AsciiReference(const char* s, const char* limit, char*& w) {
    const bool hex = s + 2 < limit && s[2] == 'x';
    const char* e = s + (hex ? 3 : 2);
    const char* const first = e;
    std::uint32_t code = 0;
    for (; e < limit && e - first < 6; ++e) {
        const unsigned c = static_cast<unsigned char>(*e);
        if (c - '0' <= 9u)
            code = code * (hex ? 16 : 10) + (c - '0');
        else if (hex && (c | 0x20u) - 'a' <= 5u)
            code = code * 16 + ((c | 0x20u) - 'a' + 10);
        else
            break;
    }
    if (e == first || e >= limit || *e != ';' || code >= 0x80 || !IsXmlChar(code)) return nullptr;
    *w++ = static_cast<char>(code);
    return e + 1;
}

// One of the commonest references at s ('&', before limit): "&lt;", "&gt;", "&amp;" or a
// character reference to an ASCII character, written at w; the position after it, or null when it
// is none of them.
inline const char* CommonReference(const char* s, const char* limit, char*& w) {
    if (limit - s >= 4) {
        std::uint32_t word;
        std::memcpy(&word, s, 4);
        if (word == Word("&lt;") || word == Word("&gt;")) {
            *w++ = s[1] == 'l' ? '<' : '>';
            return s + 4;
        }
        if (word == Word("&amp") && limit - s >= 5 && s[4] == ';') {
            *w++ = '&';
            return s + 5;
        }
        if (s[1] == '#') return AsciiReference(s, limit, w);
    }
    return nullptr;
}

// The reference at s ('&') read as Reference reads it, the commonest ones first.
inline const char* ReadReference(const char* s, const char* limit, char*& w) {
    if (const char* after = CommonReference(s, limit, w)) return after;
    return Reference(s, limit, w);
}

// Writes [s, limit) at w as pugixml reads it, its characters checked; where the writing stopped.
// stops: kCr, a CR or CR LF made LF (a CDATA section); with kAmp, references replaced (character
// data); with kSpace too, tab, LF, CR and CR LF made one space each (an attribute value). The
// message goes on to end; w has room for limit - s bytes and TextBuffer::kSlack more.
template <std::uint8_t stops>
char* DecodeAt(const char* s, const char* limit, const char* end, char* w) {
    const char newline = (stops & kSpace) ? ' ' : '\n';
    const std::uint8_t looked = stops | kUnsure;
    // The character at s, which is not plain, written at w.
    auto stop = [&] {
        const std::uint8_t k = kChars.Data[static_cast<unsigned char>(*s)];
        if (!(k & looked)) {
            *w++ = *s++;
        } else if (k & stops & kAmp) {
            s = ReadReference(s, limit, w);
        } else if (k & stops) {
            *w++ = newline;
            if (*s++ == '\r' && s < limit && *s == '\n') ++s;
        } else {
            const char* after = PastByte(s, limit);
            while (s < after) *w++ = *s++;
        }
    };
#if defined(__SSE2__)
    // Sixteen bytes at a time, copied before they are looked at (w has room for them); each stop
    // of the block is handled in turn, the rest of the block copied again after it.
    while (s < limit && end - s >= 16) {
        const char* const block = s;
        const char* const next = block + 16;
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(w), v);
        unsigned mask = Stops(v, stops);
        if (limit - block < 16) mask |= 1u << (limit - block);
        bool whole = true;  // the block's plain bytes after s are copied at w
        while (mask) {
            const char* q = block + __builtin_ctz(mask);
            w += q - s;
            s = q;
            if (s == limit) return w;
            stop();
            if (s >= next || end - s < 16) {
                whole = false;
                break;
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(w),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
            mask &= ~0u << (s - block);
        }
        if (whole) {
            w += next - s;
            s = next;
        }
    }
#endif
    while (s < limit) {
        if (!(kChars.Data[static_cast<unsigned char>(*s)] & looked))
            *w++ = *s++;
        else
            stop();
    }
    return w;
}

// The character data from s up to the next '<', written at w as DecodeAt<kAmp | kCr> writes it,
// when it is all read in blocks of sixteen bytes within the message and the room up to wend, and
// holds no reference but the commonest ones: where the writing stopped, s set at the '<'. Else null
// (s anywhere in the text), and the text is read again the usual way.
char* DecodeUpToTag(const char*& s, const char* end, char* w, const char* wend) {
#if defined(__SSE2__)
    constexpr std::uint8_t stops = kLt | kAmp | kCr;
    for (;;) {
        if (end - s < 16 || wend - w < 32) return nullptr;  // a block, and what its stops write
        const char* const block = s;
        const char* const next = block + 16;
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(w), v);
        unsigned mask = Stops(v, stops);
        bool whole = true;  // the block's plain bytes after s are copied at w
        while (mask) {
            const char* q = block + __builtin_ctz(mask);
            w += q - s;
            s = q;
            const std::uint8_t k = kChars.Data[static_cast<unsigned char>(*s)];
            if (k & kLt) return w;
            if (k & kAmp) {
                const char* after = CommonReference(s, end, w);
                if (!after) return nullptr;
                s = after;
            } else if (k & kCr) {
                *w++ = '\n';
                if (++s < end && *s == '\n') ++s;
            } else {
                const char* after = PastByte(s, end);
                while (s < after) *w++ = *s++;
            }
            if (s >= next || end - s < 16) {
                whole = false;
                break;
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(w),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
            mask &= ~0u << (s - block);
        }
        if (whole) {
            w += next - s;
            s = next;
        }
    }
#else
    return nullptr;
#endif
}

// Appends [s, limit) to out as DecodeAt reads it.
template <std::uint8_t stops>
void Decode(const char* s, const char* limit, const char* end, TextBuffer& out) {
    out.End(DecodeAt<stops>(s, limit, end, out.Room(static_cast<std::size_t>(limit - s))));
}

// Appends the character data from s up to the next '<' (or end) as Decode does; the '<'.
const char* DecodeText(const char* s, const char* end, TextBuffer& out) {
    const char* lt = static_cast<const char*>(std::memchr(s, '<', static_cast<std::size_t>(end - s)));
    if (!lt) lt = end;
    Decode<kAmp | kCr>(s, lt, end, out);  // '<' breaks every reference
    return lt;
}

// Whether xml starts as plain UTF-8 for pugixml: no UTF-16/32 byte order mark and no XML
// declaration naming an encoding other than UTF-8. (A NUL byte anywhere makes it no plain UTF-8
// either; the streaming reader refuses every message holding one, which is then looked for.)
bool PlainUtf8Start(std::string_view xml) {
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
        if (Misc()) Malformed("a second root element", p_ - 1);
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

    std::string_view ValueOf(const Attr& a) const { return attrText_.View().substr(a.Value, a.Size); }

    [[noreturn, gnu::noinline, gnu::cold]] void Malformed(const char* what, const char* at) const {
        throw ESOAPDomConvertError(String("the message is not well-formed XML: ") + what + " at offset " +
                                   std::to_string(at - begin_));
    }

    void Blanks() {
        while (p_ < end_ && IsBlank(*p_)) ++p_;
    }
    char At(const char* q) const { return q < end_ ? *q : '\0'; }

    // The name from p_ on, p_ set after it; its characters from 0x80 are checked as UTF-8.
    std::string_view ScanName() {
        const char* from = p_;
        for (;;) {
#if defined(__SSE2__)
            // Sixteen bytes at a time, up to the first that is not an ASCII name character.
            const auto in = [](__m128i v, char lo, char hi) {
                return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(lo - 1))),
                                     _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(hi + 1))));
            };
            for (; end_ - p_ >= 16; p_ += 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p_));
                const __m128i letter = in(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'z');
                const __m128i name =
                    _mm_or_si128(_mm_or_si128(in(v, '-', '.'), in(v, '0', ':')),
                                 _mm_or_si128(letter, _mm_cmpeq_epi8(v, _mm_set1_epi8('_'))));
                if (int mask = ~_mm_movemask_epi8(name) & 0xFFFF) {
                    const int k = __builtin_ctz(static_cast<unsigned>(mask));
                    p_ += k;
                    // An ASCII byte (its sign bit clear) that is no name character ends the name.
                    if (!((_mm_movemask_epi8(v) >> k) & 1))
                        return std::string_view(from, static_cast<std::size_t>(p_ - from));
                    break;
                }
            }
#endif
            while (p_ < end_ && IsNameChar(*p_) && static_cast<unsigned char>(*p_) < 0x80) ++p_;
            if (p_ == end_ || static_cast<unsigned char>(*p_) < 0x80) break;
            p_ = PastCharacter(p_, end_);
        }
        return std::string_view(from, static_cast<std::size_t>(p_ - from));
    }

    // The next '<' from p_ on, p_ set after it; null past the end. The character data passed over
    // is checked, its references too.
    const char* NextTag() {
        if (p_ < end_ && *p_ == '<') return p_++;  // markup right after markup, the usual
        for (const char* s = p_;; ++s) {
            s = Scan(s, end_, kLt | kAmp);
            if (s == end_) return nullptr;
            if (*s == '<') {
                p_ = s + 1;
                return s;
            }
            s = PastReference(s, end_) - 1;  // '&'
        }
    }

    // The start tag whose name begins at p_, read up to its end. keep: its frame is pushed (name,
    // attributes); else only its name is answered in skipped_'s top. Whether it has content.
    bool StartTag(bool keep) {
        if (open_ > kMaxDepth) RefuseDepth("the message");
        std::string_view name = ScanName();
        std::size_t attrs = attrs_.size(), text = attrText_.size();
        bool content = p_ < end_ && *p_ == '>' ? (++p_, true) : Attributes(keep);  // none, the usual
        open_ += content;
        if (keep)
            frames_.push_back({name, attrs, text, !content});
        else if (content)
            skipped_.push_back(name);
        return content;
    }
    bool Open() {
        return StartTag(true);
    }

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
        tagNames_.clear();
        for (;;) {
            Blanks();
            c = At(p_);
            if (IsStart(c)) {
                const char* at = p_;
                std::string_view name = ScanName();
                for (std::string_view seen : tagNames_)
                    if (seen == name) Malformed("an attribute given twice in one start tag", at);
                tagNames_.push_back(name);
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
                if (const void* lt = std::memchr(value, '<', static_cast<std::size_t>(close - value)))
                    Malformed("'<' in an attribute value", static_cast<const char*>(lt));
                if (keep) {
                    std::size_t at = attrText_.size();
                    Decode<kAmp | kCr | kSpace>(value, close, end_, attrText_);
                    attrs_.push_back({name, at, attrText_.size() - at});
                } else {
                    CheckData(value, close);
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
    [[gnu::always_inline]] void EndTag(std::string_view name) {
        --open_;
        ++p_;
        if (static_cast<std::size_t>(end_ - p_) > name.size() && p_[name.size()] == '>' &&
            SameBytes(p_, name.data(), name.size())) {  // the usual end tag
            p_ += name.size() + 1;
            return;
        }
        OtherEndTag(name);
    }
    // The end tag at p_ (after "</") as EndTag reads it, when it is not name and '>' alone.
    [[gnu::noinline]] void OtherEndTag(std::string_view name) {
        const char* mark = p_;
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
                CheckCharacters(p_, q);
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
            CheckCharacters(rest.data(), rest.data() + close);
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
            CheckCharacters(cdata, cdata + close);
            p_ = cdata + close + 3;
            return true;
        }
        if (end_ - p_ >= 7 && std::memcmp(p_, "DOCTYPE", 7) == 0) {
            if (inElement) Malformed("Error parsing document type declaration", p_ - 2);
            throw ESOAPDomConvertError("the message has a document type declaration, which is refused");
        }
        Malformed("Unrecognized tag", p_);
    }

    // Outside the root: white space, comments and processing instructions, skipped; text and CDATA
    // sections are refused. True at the next element's start tag (its name at p_); false at the end.
    bool Misc() {
        for (;;) {
            Blanks();
            if (p_ == end_) return false;
            if (*p_ != '<') Malformed("text outside the root element", p_);
            const char* lt = p_++;
            char c = At(p_);
            const char* cdata;
            if (IsStart(c)) return true;
            if (c == '?')
                SkipPI();
            else if (c == '!') {
                if (Bang(false, cdata)) Malformed("a CDATA section outside the root element", lt);
            } else if (c == '/')
                Malformed("Start-end tags mismatch", p_ + 1);
            else
                Malformed("Unrecognized tag", p_);
        }
    }

    [[gnu::always_inline]] void Pop() {
        const Frame& f = frames_.back();
        if (attrs_.size() != f.Attrs) attrs_.resize(f.Attrs);
        attrText_.Resize(f.Text);
        frames_.pop_back();
    }

    // The open element's next child element, opened (true); or its end, read and the element closed.
    bool NextChild() {
        Frame& f = frames_.back();
        if (f.Empty) return Pop(), false;
        for (;;) {
            const char* lt = NextTag();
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
            const char* lt = NextTag();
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
        {
            // The usual value of a number, a flag, a date or a code: a few printable ASCII
            // characters, no reference, then the end tag; the text as it stands in the message.
            const char* q = p_;
            for (const char* stop = p_ + std::min<std::ptrdiff_t>(end_ - p_, 64); q < stop; ++q) {
                const auto c = static_cast<unsigned char>(*q);
                if (c < 0x20 || c >= 0x7F || c == '&' || c == '<') break;
            }
            if (q < end_ && *q == '<' && At(q + 1) == '/') {
                const std::string_view text(p_, static_cast<std::size_t>(q - p_));
                p_ = q + 1;
                EndTag(name);
                Pop();
                return text;
            }
        }
        // As the parser keeps it: white space alone is kept only when the element's end tag
        // follows and nothing but text is in it yet; the element's first text is held in the
        // element and further texts and CDATA sections are its children.
        bool children = false, embedded = false;
        std::string_view first;
        bool joined = false;
        auto join = [&]() -> TextBuffer& {
            if (!joined) joined_.Assign(first), joined = true;
            return joined_;
        };
        auto add = [&](const char* from, const char* to) {  // text as written
            if (!joined && !embedded && !children)
                first = std::string_view(from, static_cast<std::size_t>(to - from));
            else
                join().Append(from, static_cast<std::size_t>(to - from));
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
                        Decode<kAmp | kCr>(from, q, end_, join());
                    else
                        add(from, q);
                    kept();
                }
            } else {
                q = Scan(from, end_, kLt | kAmp | kCr);
                if (q < end_ && *q == '<') {
                    add(from, q);
                } else {
                    TextBuffer& out = join();
                    out.Append(from, static_cast<std::size_t>(q - from));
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
                return joined ? joined_.View() : first;
            }
            if (IsStart(c)) {
                children = true;
                if (StartTag(false)) SkipContent();
            } else if (c == '?') {
                SkipPI();
            } else if (c == '!') {
                if (Bang(true, cdata)) {
                    Decode<kCr>(cdata, p_ - 3, end_, join());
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
                ReadInto(r.Type, depth + 1, cls, *r.Member, members_.Push(i));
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
            case TypeWord::String:
                if (TextInPlace(into)) return;
                break;
            default:
                break;
        }
        ReadText(t, Text(), owner, member, into, pool_);
    }

    // The open element's text, read straight into the instance storage as a text value and the
    // element closed, when it is character data alone up to the element's end tag (true); else
    // nothing is read (false).
    bool TextInPlace(Value& into) {
        const Frame& f = frames_.back();
        if (f.Empty) return false;
        const char* s = p_;
        TText text;
        // Room for a short text at least (a chunk is left with a few bytes unused at most); a
        // longer one that does not fit what is left of the chunk is read the usual way.
        if (!text.WriteInPool(*pool_, 64, [&](char* w, const char* wend) {
                char* written = DecodeUpToTag(s, end_, w, wend);
                return written && At(s + 1) == '/' ? written : nullptr;
            }))
            return false;
        p_ = s + 1;
        EndTag(f.Name);
        Pop();
        Slot<0>(into) = std::move(text);
        return true;
    }

    const char* begin_;
    const char* p_;
    const char* end_;
    InstancePool* pool_;
    XmlReader layouts_;  // its table of class layouts
    MemberStack members_;
    std::vector<Frame> frames_;
    std::vector<Attr> attrs_;
    TextBuffer attrText_;
    std::vector<std::string_view> skipped_;
    std::vector<std::string_view> tagNames_;  // the attributes of the start tag being read
    TextBuffer joined_;
    const char* tag_ = nullptr;  // the '<' of the last child element opened
    int open_ = 0;               // the elements open (their start tags read, not yet their end tags)
};

TOwned<TRemotable> ReadXml(const ClassDesc& cls, std::string_view xml) {
    if (PlainUtf8Start(xml)) {
        try {
            InstancePool pool;
            return XmlStreamReader(xml, &pool).Read(cls);
        } catch (...) {
            // A message holding a NUL byte is no plain UTF-8: the tree reader's.
            if (std::memchr(xml.data(), '\0', xml.size())) return ReadXmlTree(cls, xml);
            // The reader checks the characters as it reads; a message it does not read to its end
            // is refused for the first character XML cannot carry, if it holds one, before anything else.
            if (String what = XmlTextFault(xml); !what.empty())
                throw ESOAPDomConvertError("the message holds " + what);
            try {
                throw;
            } catch (const BadReference& bad) {
                throw ESOAPDomConvertError("the message holds " + ReferenceFault(bad.Ref) + " at byte " +
                                           std::to_string(bad.At - xml.data()) +
                                           ", a character XML cannot carry");
            } catch (const BadSyntax& bad) {
                throw ESOAPDomConvertError("the message is not well-formed XML: " + bad.What + " at offset " +
                                           std::to_string(bad.At - xml.data()));
            }
        }
    }
    return ReadXmlTree(cls, xml);
}

}  // namespace soap
