#pragma once
// A local time on a day of June 2026, for tests that set a fake clock to an hour of the day: no
// change of daylight-saving time falls near these days, so an hour means the same on each.
#include <ctime>

namespace NTestTime {

inline std::time_t JuneLocal(int hour, int minute, int second = 0, int day = 10) {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 5;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

} // namespace NTestTime
