// JSON of the system: nlohmann-json's ordered object, so members keep the order they were
// written in (services read and send objects whose member order matters to them).
//
// ParseJson raises EJsonError with the position only (also for a number beyond a double's range): a
// message never quotes the text read, which may hold a token or a password. A NUL byte ends nothing:
// a text holding one is not JSON, wherever it stands. What a text read may hold is bounded, so that
// reading it and every walk of the value read (a search, its text, a copy) stay bounded in time and
// memory: arrays and objects nest at most kMaxJsonDepth deep, the text holds at most kMaxJsonValues
// values (the value read then takes a few megabytes beyond its texts), and an object at most
// kMaxJsonMembers members (its members keep their order, so each new one is compared with those
// before it).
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
inline constexpr std::size_t kMaxJsonValues = std::size_t(1) << 16;
inline constexpr std::size_t kMaxJsonMembers = 1024;

// The value held by text (one JSON value, blanks around it allowed); EJsonError when it is not JSON
// or goes beyond the bounds above.
TJson ParseJson(std::string_view text);

// The compact JSON text of value; text that is not valid UTF-8 is written with U+FFFD in place of
// the bad bytes instead of failing.
String JsonText(const TJson& value);

}  // namespace net
