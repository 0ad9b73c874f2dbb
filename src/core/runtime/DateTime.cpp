// Time and deferred work: dates, stopwatches, one-shot timers, deferred-call queues, the
// worker thread and the user-message calls.

#include "core/runtime/DateTime.h"

#include "core/data/FieldArchive.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Locale.h"

#include <istream>
#include <ostream>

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
    const std::time_t value = GetTime64();
    std::tm local{};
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
