/*
 * Checks text comparison, case mapping and the date and time texts of the locales. The cases of
 * LocaleByName run once for each entry of the list at the suite's instantiation, which also
 * carries the texts expected; the plain cases cover odd times, the installed locale and the
 * system's locale. MakeTime supplies the times for them.
 */
#include "platform/runtime/Locale.h"

#include <gtest/gtest.h>

#include <string>

using namespace NPlatform;

namespace {

// Takes the year and month as people write them and shifts them to what std::tm holds: 2023 and 11
// become 123 and 10. Nothing is checked or normalised, so that cases can pass month 13 or second
// 60. The weekday and day of the year stay 0.
std::tm MakeTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm time{};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    return time;
}

struct SLocaleCase {
    const char* name;
    std::u16string shortDate; // of 14 November 2023
    std::u16string afternoon; // 15:04:05
    std::u16string morning;   // 09:30:00
};

// Found by GoogleTest through the argument's namespace, so that a failure shows the locale's name
// instead of the bytes of the struct.
void PrintTo(const SLocaleCase& example, std::ostream* os) {
    *os << example.name;
}

class LocaleByName : public testing::TestWithParam<SLocaleCase> {
protected:
    std::unique_ptr<ILocale> m_locale = MakeNamedLocale(GetParam().name);
};

TEST_P(LocaleByName, IgnoringCaseComparesLettersNotCodes) {
    // By code, B (0x42) comes before a (0x61), so a comparison of codes would fail here.
    EXPECT_LT(m_locale->Compare(u"a", u"B", true), 0);
    EXPECT_GT(m_locale->Compare(u"B", u"a", true), 0);
    EXPECT_EQ(m_locale->Compare(u"abc", u"ABC", true), 0);
    EXPECT_NE(m_locale->Compare(u"abc", u"ABC", false), 0);
    EXPECT_EQ(m_locale->Compare(u"abc", u"abc", false), 0);
    // Collation, not code order: an umlaut sorts with its letter.
    EXPECT_LT(m_locale->Compare(u"\u00C4pfel", u"Birne", false), 0);
}

TEST_P(LocaleByName, CaseMapping) {
    EXPECT_EQ(m_locale->ToUpper(u"\u00E4bc1"), u"\u00C4BC1");
    EXPECT_EQ(m_locale->ToLower(u"\u00C4BC1"), u"\u00E4bc1");
}

TEST_P(LocaleByName, ShortDate) {
    EXPECT_EQ(m_locale->FormatShortDate(MakeTime(2023, 11, 14, 15, 4, 5)), GetParam().shortDate);
}

TEST_P(LocaleByName, TimeWithSecondsAndNoZone) {
    EXPECT_EQ(m_locale->FormatTime(MakeTime(2023, 11, 14, 15, 4, 5)), GetParam().afternoon);
    EXPECT_EQ(m_locale->FormatTime(MakeTime(2023, 11, 14, 9, 30, 0)), GetParam().morning);
}

INSTANTIATE_TEST_SUITE_P(Locales, LocaleByName,
                         testing::Values(SLocaleCase{"en_US", u"11/14/2023", u"3:04:05 PM", u"9:30:00 AM"},
                                         SLocaleCase{"de_DE", u"14.11.2023", u"15:04:05", u"09:30:00"}),
                         [](const testing::TestParamInfo<SLocaleCase>& info) {
                             // Becomes the end of the test's name, where GoogleTest accepts
                             // letters, digits and underscores; a name such as "de-DE" would be
                             // refused.
                             return std::string(info.param.name);
                         });

// std::tm allows second 60, so this time is shown and not turned down like the ones in the next
// case.
TEST(Locale, LeapSecondShowsAsTheLastSecond) {
    EXPECT_EQ(MakeNamedLocale("de_DE")->FormatTime(MakeTime(2016, 12, 31, 23, 59, 60)), u"23:59:59");
}

TEST(Locale, ImpossibleDatesAndTimesGiveEmptyText) {
    const std::unique_ptr<ILocale> locale = MakeNamedLocale("en_US");
    EXPECT_EQ(locale->FormatShortDate(MakeTime(2023, 13, 1, 0, 0, 0)), u"");
    // Day 30 is within 1 to 31, so a plain range check would let it pass; the length of the month
    // has to be looked at.
    EXPECT_EQ(locale->FormatShortDate(MakeTime(2023, 2, 30, 0, 0, 0)), u"");
    EXPECT_EQ(locale->FormatTime(MakeTime(2023, 1, 1, 24, 0, 0)), u"");
    EXPECT_EQ(locale->FormatTime(MakeTime(2023, 1, 1, 12, -1, 0)), u"");
}

TEST(Locale, TestsRunInEnglishAndScopedLocaleRestores) {
    const std::tm time = MakeTime(2023, 11, 14, 15, 4, 5);
    EXPECT_EQ(CurrentLocale().FormatTime(time), u"3:04:05 PM");
    {
        // The inner block ends the scope's life, after which the English locale must be back.
        CScopedLocale scope(MakeNamedLocale("de_DE"));
        EXPECT_EQ(CurrentLocale().FormatTime(time), u"15:04:05");
    }
    EXPECT_EQ(CurrentLocale().FormatTime(time), u"3:04:05 PM");
}

// The machine decides which locale this is, so no exact text can be expected.
TEST(Locale, SystemLocaleWorks) {
    const std::unique_ptr<ILocale> locale = MakeSystemLocale();
    EXPECT_EQ(locale->Compare(u"same", u"same", false), 0);
    EXPECT_FALSE(locale->FormatTime(MakeTime(2023, 11, 14, 15, 4, 5)).empty());
}

} // namespace
