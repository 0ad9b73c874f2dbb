#include "core/runtime/DateTime.h"

#include "core/data/FieldArchive.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Locale.h"

#include "support/StreamBytes.h"
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Local time is UTC for the length of a test, so that times and texts do not depend on the machine.
class DateTime : public testing::Test {
protected:
    void SetUp() override {
        if (const char* tz = std::getenv("TZ"))
            m_savedTz = tz;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override {
        if (m_savedTz)
            setenv("TZ", m_savedTz->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    // Thursday 7 March 2024, 15:04:05.
    static std::tm KnownTm() {
        std::tm time{};
        time.tm_sec = 5;
        time.tm_min = 4;
        time.tm_hour = 15;
        time.tm_mday = 7;
        time.tm_mon = 2;
        time.tm_year = 124;
        time.tm_wday = 4;
        time.tm_yday = 66;
        return time;
    }
    static constexpr std::time_t kKnownTime = 1709823845;

private:
    std::optional<std::string> m_savedTz;
};

TEST_F(DateTime, StoresNineFieldsIn18Bytes) {
    CDateTime when;
    when.SetTm(KnownTm());
    std::ostringstream os(std::ios::binary);
    ASSERT_TRUE(when.Write(os));
    const std::string bytes = os.str();
    EXPECT_EQ(bytes, Bytes({5, 0, 4, 0, 15, 0, 7, 0, 2, 0, 124, 0, 4, 0, 66, 0, 0, 0}));
    EXPECT_EQ(NFields::ImageSize(when), 18u);

    CDateTime read(std::time_t{0});
    std::istringstream is(bytes, std::ios::binary);
    ASSERT_TRUE(read.Read(is));
    EXPECT_EQ(read, when);
}

TEST_F(DateTime, ShortReadLeavesValueUnchanged) {
    CDateTime when(kKnownTime);
    std::istringstream is(std::string(17, '\x01'), std::ios::binary);
    EXPECT_FALSE(when.Read(is));
    EXPECT_EQ(when, CDateTime(kKnownTime));
}

TEST_F(DateTime, NegativeFieldsAreWidenedWithTheirSign) {
    std::tm time = KnownTm();
    time.tm_mday = 8;
    time.tm_hour = -9; // 8 March minus nine hours: 7 March 15:04:05
    CDateTime when;
    when.SetTm(time);
    EXPECT_EQ(when.GetTime64(), kKnownTime);
}

TEST_F(DateTime, FromTimeValueAndBack) {
    const CDateTime when(kKnownTime);
    CDateTime expected;
    expected.SetTm(KnownTm());
    EXPECT_EQ(when, expected);
    EXPECT_EQ(when.GetTime64(), kKnownTime);
}

TEST_F(DateTime, DefaultIsNowByTheProgramClock) {
    NPlatform::CFakeClock clock(0, kKnownTime);
    NPlatform::CScopedClock scoped(clock);
    EXPECT_EQ(CDateTime(), CDateTime(kKnownTime));
}

TEST_F(DateTime, TimeBeforeEpochGivesZero) {
    std::tm time = KnownTm();
    time.tm_year = 60;
    CDateTime when;
    when.SetTm(time);
    EXPECT_EQ(when.GetTime64(), 0);
}

TEST_F(DateTime, TimeBeyondTheCalendarGivesNoDate) {
    CDateTime when(kKnownTime);
    when.SetTime64(std::numeric_limits<std::time_t>::max());
    EXPECT_TRUE(when.IsNull());
}

TEST_F(DateTime, ClearedRecordFormatsToEmptyTexts) {
    NPlatform::CScopedLocale locale(NPlatform::MakeNamedLocale("en_US"));
    CDateTime when(kKnownTime);
    ASSERT_FALSE(when.FormatDateTime().IsEmpty());
    when.Clear();
    EXPECT_TRUE(when.IsNull());
    EXPECT_TRUE(when.FormatDate().IsEmpty());
    EXPECT_TRUE(when.FormatTime().IsEmpty());
    EXPECT_TRUE(when.FormatDateTime().IsEmpty());
}

TEST_F(DateTime, FormattingDoesNotAffectEquality) {
    NPlatform::CScopedLocale locale(NPlatform::MakeNamedLocale("en_US"));
    CDateTime formatted(kKnownTime);
    const CDateTime plain(kKnownTime);
    formatted.FormatDateTime();
    EXPECT_TRUE(formatted == plain);
    EXPECT_FALSE(formatted != plain);
    EXPECT_NE(formatted, CDateTime(kKnownTime + 1));
}

TEST_F(DateTime, FormatsInTheInstalledLocale) {
    NPlatform::CScopedLocale locale(NPlatform::MakeNamedLocale("en_US"));
    CDateTime when(kKnownTime);
    const CStr date = when.FormatDate();
    const CStr time = when.FormatTime();
    EXPECT_EQ(date, CStr(u"3/7/2024"));
    EXPECT_EQ(time.Left(7), CStr(u"3:04:05"));
    EXPECT_NE(time.Find(u"PM"), -1);
    EXPECT_EQ(when.FormatDateTime(), CStr(CStr(date, u" "), time));
}

// What the texts must show: the fields normalised by mktime, then broken down again.
CStr ReferenceText(const std::tm& fields) {
    std::tm copy = fields;
    std::time_t value = std::mktime(&copy);
    if (value < 0)
        value = 0;
    std::tm shown{};
    localtime_r(&value, &shown);
    const NPlatform::ILocale& locale = NPlatform::CurrentLocale();
    return CStr(CStr(CStr(locale.FormatShortDate(shown)), u" "), CStr(locale.FormatTime(shown)));
}

std::tm WallClock(int year, int yday, int hour, int minute, int second, int isdst) {
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mday = 1 + yday; // normalised below: the day of the year as a date
    std::tm probe = fields;
    probe.tm_hour = 12;
    probe.tm_isdst = -1;
    std::mktime(&probe);
    fields.tm_mon = probe.tm_mon;
    fields.tm_mday = probe.tm_mday;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    fields.tm_isdst = isdst;
    return fields;
}

// The days of 2024 whose offset from universal time differs from the day before's, and the days
// either side, in the zone set now; two plain days besides.
std::vector<int> DaysAroundOffsetChanges() {
    std::vector<int> days{14, 196};
    long previous = 0;
    for (int yday = 0; yday < 366; ++yday) {
        std::tm noon = WallClock(2024, yday, 12, 0, 0, -1);
        std::mktime(&noon);
        if (yday > 0 && noon.tm_gmtoff != previous) {
            for (int day : {yday - 2, yday - 1, yday, yday + 1})
                days.push_back(day);
        }
        previous = noon.tm_gmtoff;
    }
    return days;
}

// Zones with summer time, with half-hour offsets and a half-hour change (Lord Howe), and none: every
// wall-clock time around their changes, with each summer-time flag, shows the text that mktime's
// normalisation gives, including times the clock skips or shows twice.
TEST_F(DateTime, TextsFollowTheCLibraryAroundZoneChanges) {
    NPlatform::CScopedLocale locale(NPlatform::MakeNamedLocale("en_US"));
    for (const char* zone :
         {"UTC", "Europe/Berlin", "Australia/Lord_Howe", "America/St_Johns", "Asia/Kolkata"}) {
        SCOPED_TRACE(zone);
        setenv("TZ", zone, 1);
        tzset();
        for (int yday : DaysAroundOffsetChanges()) {
            for (int hour = 0; hour < 24; ++hour) {
                for (int minute : {0, 1, 15, 29, 30, 31, 45, 59}) {
                    for (int isdst : {0, 1, -1}) {
                        const std::tm fields = WallClock(2024, yday, hour, minute, 7, isdst);
                        CDateTime when;
                        when.SetTm(fields);
                        ASSERT_EQ(when.FormatDateTime(), ReferenceText(fields))
                            << yday << " " << hour << ":" << minute << " dst " << isdst;
                    }
                }
            }
        }
    }
}

// Fields outside a clock's ranges are normalised as the C library does.
TEST_F(DateTime, TextsOfFieldsOutOfRangeFollowTheCLibrary) {
    NPlatform::CScopedLocale locale(NPlatform::MakeNamedLocale("en_US"));
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    struct SCase {
        int mon, mday, hour, minute, second, year;
    };
    const SCase cases[] = {
        {1, 31, 10, 0, 0, 124},    // 31 February
        {2, 8, -9, 4, 5, 124},     // a negative hour
        {11, 31, 23, 59, 60, 124}, // a leap second into the new year
        {12, 1, 0, 0, 0, 124},     // the thirteenth month
        {0, 1, 0, 0, 0, 60},       // before the epoch
        {0, 1, 0, 90, 0, 124},     // ninety minutes
    };
    for (const SCase& c : cases) {
        std::tm fields{};
        fields.tm_mon = c.mon;
        fields.tm_mday = c.mday;
        fields.tm_hour = c.hour;
        fields.tm_min = c.minute;
        fields.tm_sec = c.second;
        fields.tm_year = c.year;
        CDateTime when;
        when.SetTm(fields);
        EXPECT_EQ(when.FormatDateTime(), ReferenceText(fields)) << c.mon << "/" << c.mday << " " << c.hour;
    }
}

} // namespace
