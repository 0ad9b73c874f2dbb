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

} // namespace
