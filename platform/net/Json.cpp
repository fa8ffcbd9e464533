#include "net/Json.h"

namespace net {

TJson ParseJson(std::string_view text) {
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
