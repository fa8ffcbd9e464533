#include "services/DataIso.h"

#include <cmath>
#include <ctime>

#include "rtl/DateUtils.h"

namespace dataiso {

namespace {

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
long long DiasDesde1970(int y, int m, int d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long anoDaEra = y - era * 400;
    const long long diaDoAno = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long diaDaEra = anoDaEra * 365 + anoDaEra / 4 - anoDaEra / 100 + diaDoAno;
    return era * 146097 + diaDaEra - 719468;
}

TDateTime DeTm(const std::tm& tm, Word msec) {
    return EncodeDateTime(static_cast<Word>(tm.tm_year + 1900), static_cast<Word>(tm.tm_mon + 1),
                          static_cast<Word>(tm.tm_mday), static_cast<Word>(tm.tm_hour),
                          static_cast<Word>(tm.tm_min), static_cast<Word>(tm.tm_sec > 59 ? 59 : tm.tm_sec),
                          msec);
}

}  // namespace

TDateTime ParaLocal(int year, int month, int day, int hour, int minute, int second, int offsetMinutes) {
    const long long segundos = DiasDesde1970(year, month, day) * 86400 + hour * 3600LL + minute * 60LL +
                               second - offsetMinutes * 60LL;
    const auto instante = static_cast<std::time_t>(segundos);
    std::tm tm{};
    localtime_r(&instante, &tm);
    return DeTm(tm, 0);
}

TDateTime ParaUtc(TDateTime local) {
    Word y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, ms = 0;
    DecodeDateTime(local, y, m, d, h, n, s, ms);
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = m - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = n;
    tm.tm_sec = s;
    tm.tm_isdst = -1;  // the zone's own rule for that day
    const std::time_t instante = std::mktime(&tm);
    std::tm utc{};
    gmtime_r(&instante, &utc);
    return DeTm(utc, ms);
}

}  // namespace dataiso
