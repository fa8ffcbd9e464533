#include "net/Json.h"

namespace net {

namespace {
// Refuses, before the parser sees it, a NUL byte (the parser would take it for the end of the text
// and accept what stands before it) and nesting deeper than kMaxJsonDepth. Brackets inside strings
// do not count; whatever else is wrong with the text is the parser's to say.
void CheckShape(std::string_view text) {
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
        throw EJsonError("Invalid JSON at byte " + std::to_string(nul + 1) + ": a NUL byte");
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (inString) {
            if (ch == '\\')
                ++i;  // the escaped character
            else if (ch == '"')
                inString = false;
        } else if (ch == '"') {
            inString = true;
        } else if (ch == '[' || ch == '{') {
            if (++depth > kMaxJsonDepth)
                throw EJsonError("Invalid JSON at byte " + std::to_string(i + 1) + ": nested deeper than " +
                                 std::to_string(kMaxJsonDepth));
        } else if (ch == ']' || ch == '}') {
            --depth;
        }
    }
}
}  // namespace

TJson ParseJson(std::string_view text) {
    CheckShape(text);
    try {
        return TJson::parse(text);
    } catch (const TJson::parse_error& e) {
        throw EJsonError("Invalid JSON at byte " + std::to_string(e.byte));
    } catch (const TJson::exception&) {
        // a number beyond the range of a double (1e400): the library's own message names the text
        throw EJsonError("Invalid JSON: a number out of range");
    }
}

String JsonText(const TJson& value) {
    return value.dump(-1, ' ', false, TJson::error_handler_t::replace);
}

}  // namespace net
