// JSON of the system: nlohmann-json's ordered object, so members keep the order they were
// written in (services read and send objects whose member order matters to them).
//
// ParseJson raises EJsonError with the position only (also for a number beyond a double's range): a
// message never quotes the text read, which may hold a token or a password.
#pragma once

#include <nlohmann/json.hpp>

#include "rtl/SysUtils.h"

namespace net {

using TJson = nlohmann::ordered_json;

class EJsonError : public Exception {
    TORVA_CLASS(EJsonError, Exception)
  public:
    using Exception::Exception;
};

// The value held by text (one JSON value, blanks around it allowed); EJsonError when it is not JSON.
TJson ParseJson(std::string_view text);

// The compact JSON text of value; text that is not valid UTF-8 is written with U+FFFD in place of
// the bad bytes instead of failing.
String JsonText(const TJson& value);

}  // namespace net
