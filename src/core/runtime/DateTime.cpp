// Time and deferred work: dates, stopwatches, one-shot timers, deferred-call queues, the
// worker thread and the user-message calls.

#include "core/runtime/DateTime.h"

#include "core/data/FieldArchive.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Locale.h"

#include <istream>
#include <ostream>

namespace {

// Days from 1 January 1970 to the date of the proleptic Gregorian calendar (month 1 to 12).
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// Every field within the range a clock shows it in, and the summer-time flag given.
bool IsPlainWallClock(const std::tm& time) {
    return time.tm_sec >= 0 && time.tm_sec <= 59 && time.tm_min >= 0 && time.tm_min <= 59 &&
           time.tm_hour >= 0 && time.tm_hour <= 23 && time.tm_mday >= 1 && time.tm_mday <= 31 &&
           time.tm_mon >= 0 && time.tm_mon <= 11 && time.tm_isdst >= 0;
}

bool ShowsSameClock(const std::tm& fields, const std::tm& shown) {
    return fields.tm_sec == shown.tm_sec && fields.tm_min == shown.tm_min &&
           fields.tm_hour == shown.tm_hour && fields.tm_mday == shown.tm_mday &&
           fields.tm_mon == shown.tm_mon && fields.tm_year == shown.tm_year &&
           (fields.tm_isdst > 0) == (shown.tm_isdst > 0);
}

} // namespace

// mktime asks the system for the time zone again on every call (the zone file's status at least),
// which a list of thousands of times pays for each line; localtime_r does not. When the local
// clock shows the fields at some moment, with the same summer-time flag, that moment's broken-down
// time is also what mktime's normalisation leads to. The moment is found from the fields read as
// universal time, moved by the zone's offset near it; anything else takes the long way.
bool CDateTime::FindShownClock(const std::tm& fields, std::tm& shown) {
    if (!IsPlainWallClock(fields))
        return false;
    const std::time_t universal =
        static_cast<std::time_t>(DaysFromCivil(fields.tm_year + 1900LL, fields.tm_mon + 1, fields.tm_mday)) *
            86'400 +
        fields.tm_hour * 3'600 + fields.tm_min * 60 + fields.tm_sec;
    std::time_t offsetAt = universal;
    // The offset near the universal reading may be the other side of a change; the second try
    // takes the offset at the first try's moment.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::tm probe{};
        if (!localtime_r(&offsetAt, &probe))
            return false;
        const std::time_t moment = universal - probe.tm_gmtoff;
        // mktime's value below the epoch is shown as the epoch.
        if (moment < 0 || !localtime_r(&moment, &shown))
            return false;
        if (ShowsSameClock(fields, shown))
            return true;
        offsetAt = moment;
    }
    return false;
}

CDateTime::CDateTime() : CDateTime(NPlatform::CurrentClock().Now()) {}

CDateTime::CDateTime(std::time_t time) {
    SetTime64(time);
}

void CDateTime::SetTime64(std::time_t time) {
    std::tm local{};
    // Years beyond what the C library can break down leave no date rather than stale fields.
    if (!localtime_r(&time, &local)) {
        Clear();
        return;
    }
    SetTm(local);
}

void CDateTime::SetTm(const std::tm& time) {
    m_sec = static_cast<std::int16_t>(time.tm_sec);
    m_min = static_cast<std::int16_t>(time.tm_min);
    m_hour = static_cast<std::int16_t>(time.tm_hour);
    m_mday = static_cast<std::int16_t>(time.tm_mday);
    m_mon = static_cast<std::int16_t>(time.tm_mon);
    m_year = static_cast<std::int16_t>(time.tm_year);
    m_wday = static_cast<std::int16_t>(time.tm_wday);
    m_yday = static_cast<std::int16_t>(time.tm_yday);
    m_isdst = static_cast<std::int16_t>(time.tm_isdst);
}

void CDateTime::Clear() {
    m_sec = m_min = m_hour = m_mday = m_mon = m_year = m_wday = m_yday = m_isdst = 0;
}

bool CDateTime::IsNull() const {
    return m_sec == 0 && m_min == 0 && m_hour == 0 && m_mday == 0 && m_mon == 0 && m_year == 0 &&
           m_wday == 0 && m_yday == 0 && m_isdst == 0;
}

std::tm CDateTime::ToTm() const {
    std::tm time{};
    time.tm_sec = m_sec;
    time.tm_min = m_min;
    time.tm_hour = m_hour;
    time.tm_mday = m_mday;
    time.tm_mon = m_mon;
    time.tm_year = m_year;
    time.tm_wday = m_wday;
    time.tm_yday = m_yday;
    time.tm_isdst = m_isdst;
    return time;
}

std::time_t CDateTime::GetTime64() const {
    std::tm time = ToTm();
    const std::time_t value = std::mktime(&time);
    return value < 0 ? 0 : value;
}

std::tm CDateTime::ShownTm() const {
    std::tm local{};
    if (FindShownClock(ToTm(), local))
        return local;
    const std::time_t value = GetTime64();
    localtime_r(&value, &local);
    return local;
}

bool CDateTime::operator==(const CDateTime& other) const {
    return m_sec == other.m_sec && m_min == other.m_min && m_hour == other.m_hour && m_mday == other.m_mday &&
           m_mon == other.m_mon && m_year == other.m_year && m_wday == other.m_wday &&
           m_yday == other.m_yday && m_isdst == other.m_isdst;
}

CStr CDateTime::FormatDate() {
    m_date.Empty();
    if (!IsNull())
        m_date = CStr(NPlatform::CurrentLocale().FormatShortDate(ShownTm()));
    return m_date;
}

CStr CDateTime::FormatTime() {
    m_time.Empty();
    if (!IsNull())
        m_time = CStr(NPlatform::CurrentLocale().FormatTime(ShownTm()));
    return m_time;
}

CStr CDateTime::FormatDateTime() {
    m_dateTime.Empty();
    m_date.Empty();
    m_time.Empty();
    if (IsNull())
        return m_dateTime;
    // One conversion for both halves: each asks the system for the time zone again.
    const std::tm shown = ShownTm();
    m_date = CStr(NPlatform::CurrentLocale().FormatShortDate(shown));
    m_time = CStr(NPlatform::CurrentLocale().FormatTime(shown));
    if (m_date.IsEmpty() || m_time.IsEmpty())
        return m_dateTime;
    m_dateTime = m_date;
    m_dateTime += u' ';
    m_dateTime += m_time;
    return m_dateTime;
}

bool CDateTime::Write(std::ostream& os) const {
    return NFields::WriteImage(os, *this);
}

bool CDateTime::Read(std::istream& is) {
    CDateTime stored(*this);
    if (!NFields::ReadImage(is, stored))
        return false;
    *this = stored;
    return true;
}
