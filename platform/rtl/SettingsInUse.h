// Inside the run-time library: the regional settings that formatting and parsing use right now.
// Internal to platform/rtl: shared by its formatting and parsing units.
// They are the global FormatSettings, unless a routine called with explicit settings has put those
// in place for the current thread while it runs.
#pragma once

#include "rtl/SysUtils.h"

namespace rtl_detail {

const TFormatSettings& SettingsInUse();

class UseSettings {
  public:
    explicit UseSettings(const TFormatSettings& settings);
    ~UseSettings();
    UseSettings(const UseSettings&) = delete;
    UseSettings& operator=(const UseSettings&) = delete;

  private:
    const TFormatSettings* saved_;
};

}  // namespace rtl_detail
