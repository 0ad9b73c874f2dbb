// Numbers written by NNumberText::Write against the standard stream with the same punctuation,
// which is how every number was written before the direct path: the text must not change in any
// regional setting, format or magnitude.
#include "core/units/FixedNumpunct.h"
#include "core/units/NumberFormat.h"

#include "platform/runtime/Locale.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <ios>
#include <locale>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Supplies the punctuation under test. The other overrides only satisfy the interface: they
// compare by code units and return text unchanged or empty.
class CNumberTextPunctuation : public NPlatform::ILocale {
public:
    CNumberTextPunctuation(char16_t decimal, char16_t group, std::string grouping)
        : m_decimal(decimal), m_group(group), m_grouping(std::move(grouping)) {}
    int Compare(std::u16string_view a, std::u16string_view b, bool) const override { return a.compare(b); }
    std::u16string ToLower(std::u16string_view text) const override { return std::u16string(text); }
    std::u16string ToUpper(std::u16string_view text) const override { return std::u16string(text); }
    std::u16string FormatShortDate(const std::tm&) const override { return {}; }
    std::u16string FormatTime(const std::tm&) const override { return {}; }
    char16_t DecimalSeparator() const override { return m_decimal; }
    char16_t GroupSeparator() const override { return m_group; }
    std::string Grouping() const override { return m_grouping; }

private:
    char16_t m_decimal;
    char16_t m_group;
    std::string m_grouping;
};

struct SNumberTextPunct {
    char16_t decimal;
    char16_t group;
    std::string grouping;
};

// Builds the expected text with a standard stream. The punctuation is passed in directly, so the
// result does not depend on the locale that is in force for Write.
std::u16string StreamText(double value, const SNumberFormat& format, const SNumberTextPunct& punct) {
    std::wostringstream os;
    // Without a separator the grouping must be empty too, or the stream would put NUL characters
    // between the digits.
    const std::string grouping = punct.group != 0 ? punct.grouping : "";
    os.imbue(
        std::locale(std::locale::classic(), new CFixedNumpunct(static_cast<wchar_t>(punct.decimal),
                                                               static_cast<wchar_t>(punct.group), grouping)));
    // Other modes leave the float field unset, so the stream picks fixed or exponent form itself
    // and the precision counts significant digits.
    if (format.mode == NUMBER_FIXED)
        os.setf(std::ios::fixed, std::ios::floatfield);
    else if (format.mode == NUMBER_EXPONENT)
        os.setf(std::ios::scientific, std::ios::floatfield);
    os.width(format.width);
    os.precision(format.precision);
    os << value;
    std::u16string text;
    for (const wchar_t c : os.str())
        text += static_cast<char16_t>(c);
    return text;
}

// Chosen edge cases come first: both zeros, the largest and smallest doubles, and values whose
// rounding adds a digit, such as 99.6, which becomes 100 without decimals.
std::vector<double> NumberTextValues() {
    std::vector<double> values{0.0,     -0.0,     0.5,     1.0,      -1.0,     9.995, 999.995, 1234.5,
                               -1234.5, 12.0,     123.0,   1e5,      -123456., 1e21,  2e20,    1e-7,
                               DBL_MAX, -DBL_MAX, DBL_MIN, 4.9e-324, 100.4,    99.6,  13.5335, 10000000.25};
    // The fixed seed repeats the same numbers on each run, so a failure can be reproduced.
    // Magnitudes run from 1e-12 to just under 1e22, with alternating signs.
    std::mt19937_64 random(72);
    std::uniform_real_distribution<double> exponent(-12.0, 22.0);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    for (int i = 0; i < 400; ++i) {
        const double magnitude = mantissa(random) * std::pow(10.0, std::floor(exponent(random)));
        values.push_back(i % 2 ? magnitude : -magnitude);
    }
    return values;
}

TEST(NumberText, WritesWhatTheStreamWrites) {
    // Each byte of a grouping string is a group size counted from the right, and the last one
    // repeats: 3 then 2 turns 1234567 into 12 34 567. A size of 0 ends the grouping, so 2 then 0
    // gives 12345'67; that string needs its explicit length, or the NUL would cut it off.
    const SNumberTextPunct punctuations[] = {
        {u'.', 0, ""},        {u'.', u',', "\3"}, {u',', u'.', "\3"},
        {u'.', u' ', "\3\2"}, {u'.', u',', "\1"}, {u'.', u'\'', std::string("\2\0", 2)},
    };
    const std::vector<double> values = NumberTextValues();
    for (const SNumberTextPunct& punct : punctuations) {
        // Write takes no punctuation argument, so it has to come from the locale set here, which
        // must match what StreamText is given.
        const NPlatform::CScopedLocale scope(
            std::make_unique<CNumberTextPunctuation>(punct.decimal, punct.group, punct.grouping));
        for (int mode : {NUMBER_FIXED, NUMBER_EXPONENT, NUMBER_SIGNIFICANT, NUMBER_AUTOMATIC}) {
            for (int precision : {0, 1, 2, 3, 6, 10, 17}) {
                for (int width : {0, 12}) {
                    SNumberFormat format;
                    format.mode = mode;
                    format.precision = precision;
                    format.width = width;
                    for (double value : values) {
                        const std::u16string expected = StreamText(value, format, punct);
                        ASSERT_EQ(NNumberText::Write(value, format).Value(), expected)
                            << value << " mode " << mode << " precision " << precision << " width " << width
                            << " group " << static_cast<int>(punct.group);
                    }
                }
            }
        }
    }
}

// Grouping must not put separators between the letters of these texts.
TEST(NumberText, WritesNotANumberAndInfinityAsTheStreamDoes) {
    const NPlatform::CScopedLocale scope(std::make_unique<CNumberTextPunctuation>(u',', u'.', "\3"));
    SNumberFormat format;
    format.precision = 2;
    for (double value : {std::nan(""), HUGE_VAL, -HUGE_VAL})
        EXPECT_EQ(NNumberText::Write(value, format).Value(), StreamText(value, format, {u',', u'.', "\3"}));
}

} // namespace
