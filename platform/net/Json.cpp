#include "net/Json.h"

namespace net {

TJson ParseJson(std::string_view text) {
    try {
        return TJson::parse(text);
    } catch (const TJson::parse_error& e) {
        throw EJsonError("Invalid JSON at byte " + std::to_string(e.byte));
    }
}

String JsonText(const TJson& value) {
    return value.dump(-1, ' ', false, TJson::error_handler_t::replace);
}

}  // namespace net
