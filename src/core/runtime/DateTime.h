#pragma once
// A calendar time stamp kept as broken-down local time, with its texts in the user's locale.
#include "core/text/Str.h"

#include <cstdint>
#include <ctime>
#include <iosfwd>

class CDateTime {
public:
    // Now, by the program's clock.
    CDateTime();
    explicit CDateTime(std::time_t time);

    void SetTime64(std::time_t time);
    void SetTm(const std::tm& time);
    // No date; the texts keep what they last showed until formatted again.
    void Clear();
    bool IsNull() const;
    // 0 when the fields give no time at or after the epoch.
    std::time_t GetTime64() const;

    // The texts ignore the cached texts: two records of one time are equal however formatted.
    bool operator==(const CDateTime& other) const;
    bool operator!=(const CDateTime& other) const { return !(*this == other); }

    // Empty for a null date.
    CStr FormatDate();
    CStr FormatTime();
    // Date, one blank, time; empty when either part is.
    CStr FormatDateTime();

    // The stored form: the nine fields in order, 16-bit little-endian, 18 bytes.
    template <class Ar> void Fields(Ar& ar) {
        ar(m_sec, m_min, m_hour, m_mday, m_mon, m_year, m_wday, m_yday, m_isdst);
    }
    bool Write(std::ostream& os) const;
    // On failure the value is unchanged and the stream's fail bit is set.
    bool Read(std::istream& is);

private:
    // The fields widened with their sign.
    std::tm ToTm() const;
    // The local time that the record stands for, as the C library normalises it.
    std::tm ShownTm() const;
    // The same without mktime where the fields are a time the local clock shows; false otherwise.
    static bool FindShownClock(const std::tm& fields, std::tm& shown);

    // Each holds the low 16 bits of the C library's field of the same name.
    std::int16_t m_sec = 0;
    std::int16_t m_min = 0;
    std::int16_t m_hour = 0;
    std::int16_t m_mday = 0;
    std::int16_t m_mon = 0;
    std::int16_t m_year = 0;
    std::int16_t m_wday = 0;
    std::int16_t m_yday = 0;
    std::int16_t m_isdst = 0;

    CStr m_date;
    CStr m_time;
    CStr m_dateTime;
};
