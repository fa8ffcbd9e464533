// The instants of the services' ISO 8601 texts and the host's local time (the system's zone):
// a text that names its zone ("Z", "-03:00") is an instant, written in local time where it is kept.
#pragma once

#include "rtl/SysUtils.h"

namespace dataiso {

// The local date and time of the instant written as that wall-clock time at offsetMinutes east of
// UTC (0 for "Z"). The fields must form a valid date and time.
TDateTime ParaLocal(int year, int month, int day, int hour, int minute, int second, int offsetMinutes);

// The UTC date and time of a local one (the fraction of a second kept).
TDateTime ParaUtc(TDateTime local);

}  // namespace dataiso
