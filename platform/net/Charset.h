// The text of an answer's body, decoded by its charset: the one reading of a body's bytes that every
// client of an outside service shares (the HTTP and SOAP answers alike), so that they agree on what
// an answer says.
//
// The charset is the Content-Type's charset parameter; without one, the byte order mark; without
// one, the encoding of the body's XML declaration; without one, UTF-8. UTF-8, US-ASCII, ISO-8859-1
// and UTF-16 (either order) are read. The text comes back as UTF-8, without its byte order mark, and
// an XML declaration naming another encoding is rewritten to say "UTF-8", so that a reader of the
// text never reads it in the charset a stale declaration names.
#pragma once

#include <string_view>

#include "rtl/SysUtils.h"

namespace net {

class ECharsetError : public Exception {
    TORVA_CLASS(ECharsetError, Exception)
  public:
    enum class TKind {
        Unsupported,    // a charset that is not read (Name)
        Contradicted,   // a byte order mark of another charset than the one declared (Name)
        InvalidByte,    // a byte that is not of the charset (Byte), at Position
        ForbiddenChar,  // a character XML cannot carry (Char), at Position
    };
    ECharsetError(String message, TKind kind) : Exception(std::move(message)), Kind(kind) {}
    TKind Kind;
    String Name;             // the charset named
    unsigned char Byte = 0;  // the byte refused
    char32_t Char = 0;       // the character refused
    size_t Position = 0;     // where in the body
};

// The body as UTF-8 (see above). Raises ECharsetError for a charset that is not read, a byte order
// mark that contradicts the declared charset, bytes that are not of the charset, and characters XML
// cannot carry (NUL and the other control characters but tab, line feed and carriage return, U+FFFE,
// U+FFFF): no answer holds one, and a NUL would end a text where it is kept.
String BodyText(std::string_view body, std::string_view contentType);

}  // namespace net
