#include "net/Json.h"

#include <array>

namespace net {

namespace {
EJsonError Beyond(std::size_t at, const std::string& what) {
    return EJsonError("Invalid JSON at byte " + std::to_string(at + 1) + ": " + what);
}

// Refuses, before the parser sees it, a NUL byte (the parser would take it for the end of the text
// and accept what stands before it) and a text beyond the bounds. Values are counted as the parser
// would make them: the text's one value, and each element or member of an array or object. Brackets,
// commas and colons inside strings do not count; whatever else is wrong with the text is the
// parser's to say.
void CheckShape(std::string_view text) {
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
        throw Beyond(nul, "a NUL byte");
    struct Open {
        bool Object = false;
        std::size_t Items = 0;  // elements or members seen so far
    };
    std::array<Open, kMaxJsonDepth + 1> open{};
    int depth = 0;
    std::size_t values = 1;
    bool inString = false;
    // A new element or member of the innermost array or object.
    auto item = [&](std::size_t at) {
        if (depth == 0) return;
        Open& o = open[static_cast<std::size_t>(depth)];
        if (++values > kMaxJsonValues)
            throw Beyond(at, "more than " + std::to_string(kMaxJsonValues) + " values");
        if (++o.Items > kMaxJsonMembers && o.Object)
            throw Beyond(at, "an object of more than " + std::to_string(kMaxJsonMembers) + " members");
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (inString) {
            if (ch == '\\')
                ++i;  // the escaped character
            else if (ch == '"')
                inString = false;
            continue;
        }
        if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r') continue;
        if (ch == ']' || ch == '}') {
            if (depth > 0) --depth;
            continue;
        }
        // the first thing inside an array or object starts its first item; a comma, each next one
        if (ch == ',')
            item(i);
        else if (depth > 0 && open[static_cast<std::size_t>(depth)].Items == 0)
            item(i);
        if (ch == '"') {
            inString = true;
        } else if (ch == '[' || ch == '{') {
            if (depth == kMaxJsonDepth)
                throw Beyond(i, "nested deeper than " + std::to_string(kMaxJsonDepth));
            open[static_cast<std::size_t>(++depth)] = {ch == '{', 0};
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
