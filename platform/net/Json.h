// JSON of the system: nlohmann-json's ordered object, so members keep the order they were
// written in (services read and send objects whose member order matters to them).
//
// ParseJson raises EJsonError with the position only (also for a number beyond a double's range): a
// message never quotes the text read, which may hold a token or a password. A NUL byte ends nothing:
// a text holding one is not JSON, wherever it stands. Arrays and objects nest at most kMaxJsonDepth
// deep, so that every walk of a value read (a search, its text, a copy) is bounded.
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

inline constexpr int kMaxJsonDepth = 128;

// The value held by text (one JSON value, blanks around it allowed); EJsonError when it is not JSON
// or nests deeper than kMaxJsonDepth.
TJson ParseJson(std::string_view text);

// The compact JSON text of value; text that is not valid UTF-8 is written with U+FFFD in place of
// the bad bytes instead of failing.
String JsonText(const TJson& value);

}  // namespace net
