/*
 * Checks how numbers become display and edit texts and how typed text becomes numbers again, with
 * unit conversion, locale separators, 16-bit ranges and limits in between. The path runs from a
 * format adjusted to the active unit, through its resolution for a given value, to the written
 * text, and back through Parse into a stored value. The active units and the locale are shared
 * state: tests that change a unit first declare a CActiveUnitsRestore, and those that need a
 * certain locale hold a CScopedLocale. The rest expect a comma between digit groups and a decimal
 * point, so they depend on a locale in force that writes numbers that way. The last tests cover
 * the filter for typed characters.
 */
#include "UnitsTestSupport.h"

#include "core/text/CharFilter.h"
#include "core/units/DHGPoreSize.h"
#include "core/units/FormattedNumeric.h"
#include "core/units/Formatter.h"
#include "core/units/UnitFamilies.h"
#include "platform/runtime/Locale.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using NPlatform::CScopedLocale;
using NPlatform::MakeNamedLocale;

std::string Narrow(const CStr& text) {
    return text.GetNarrow();
}

// Compares width, precision and mode but not the bounds or the exponent precision, so a test that
// cares about those has to check them itself.
void ExpectFormat(const SNumberFormat& actual, int width, int precision, int mode) {
    EXPECT_EQ(actual.width, width);
    EXPECT_EQ(actual.precision, precision);
    EXPECT_EQ(actual.mode, mode);
}

// A formatter of a plain number: no unit, so nothing converts.
TFormatter<double> Plain(const SNumberFormat& display, double minimum = -1e9, double maximum = 1e9) {
    // The edit format is fixed at two decimals whatever display format is passed, so FormatEdit on
    // a plain formatter writes -1.25 in full even when the display format has one decimal.
    return TFormatter<double>(UnitExpression(), minimum, maximum, 0.0, display, SNumberFormat{0, 2});
}

struct SAdjustCase {
    short pressureCode;
    SNumberFormat in;
    int width;
    int precision;
};

// Decimals shift by the whole powers of ten in the unit's scale, so that a converted value keeps
// roughly its resolution. For MPa the scale is about 0.0069, which moves two decimals in: {7, 1}
// becomes {7, 3}. {4, 3} would want five decimals there, but ends as two in a width of three,
// which leaves just the point.
TEST(AdjustFormatForUnits, FixedFormatsFollowTheDisplayUnit) {
    CActiveUnitsRestore restore;
    const TFormatter<double> pressure(UnitExpression(Pressure_T::Instance()), 0.0, 60000.0, 0.0, {7, 1},
                                      {0, 1});
    const SAdjustCase cases[] = {
        {12, {7, 1}, 7, 1}, // the base unit
        {21, {7, 1}, 8, 1}, // kPa: scale 6.89 shifts no decimals, needs one more digit
        {17, {7, 1}, 7, 2}, // bar: scale 0.069 moves one decimal in
        {22, {7, 1}, 9, 0}, // Pa: three decimals out, none left
        {13, {7, 1}, 7, 3}, // MPa
        {13, {0, 3}, 0, 5}, // no width: the precision alone moves
        {22, {0, 3}, 0, 0}, // Pa: no decimals left
        {13, {4, 3}, 3, 2}, // the decimals never take more than the width leaves
    };
    for (const SAdjustCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "code " << c.pressureCode << " {" << c.in.width << "," << c.in.precision << "}");
        // The formatter was built before the loop and still has to follow this change, so it must
        // look up the active unit on each call and not keep the one from its construction.
        CBaseUnits::Instance().SetActiveUnit(Pressure_T::Instance(), c.pressureCode);
        ExpectFormat(pressure.AdjustFormatForUnits(c.in), c.width, c.precision, NUMBER_FIXED);
    }
}

TEST(AdjustFormatForUnits, OtherModesAndPlainNumbersStayAsTheyAre) {
    CActiveUnitsRestore restore;
    // kPa is chosen because it does change a fixed format, {7, 1} to {8, 1}. Under the base unit
    // the comparisons below would pass even if the mode were ignored.
    CBaseUnits::Instance().SetActiveUnit(Pressure_T::Instance(), 21);
    const TFormatter<double> pressure(UnitExpression(Pressure_T::Instance()), 0.0, 1.0, 0.0, {7, 1}, {0, 1});
    const SNumberFormat exponent{7, 1, NUMBER_EXPONENT};
    EXPECT_EQ(pressure.AdjustFormatForUnits(exponent), exponent);
    const SNumberFormat automatic{7, 1, NUMBER_AUTOMATIC, 100.0, 0.01, 3};
    EXPECT_EQ(pressure.AdjustFormatForUnits(automatic), automatic);
    // The bounds and the exponent precision mean nothing in fixed mode. They are filled in to show
    // that a plain number returns the format whole, while a formatter with a unit builds a new one
    // without them.
    const SNumberFormat fixed{7, 1, NUMBER_FIXED, 5.0, 1.0, 2};
    EXPECT_EQ(Plain({6, 2}).AdjustFormatForUnits(fixed), fixed);
    // An adjusted format carries nothing but width and precision.
    const SNumberFormat adjusted = pressure.AdjustFormatForUnits(fixed);
    EXPECT_EQ(adjusted, (SNumberFormat{8, 1}));
    // The raw getters return the formats as passed to the constructor. GetDisplayFormat applies
    // the unit adjustment, hence the extra place in the width.
    EXPECT_EQ(pressure.GetRawDisplayFormat(), (SNumberFormat{7, 1}));
    EXPECT_EQ(pressure.GetDisplayFormat(), (SNumberFormat{8, 1}));
    EXPECT_EQ(pressure.GetRawEditFormat(), (SNumberFormat{0, 1}));
}

struct SResolveCase {
    SNumberFormat in;
    double value;
    int width;
    int precision;
    int mode;
};

// Significant mode turns into fixed with as many decimals as the precision less the power of ten
// of the value: 12.3456 gives 3 - 1 = 2, 1234.5 gives 3 - 3 = 0. 99.9999 gets one decimal and not
// two, because it rounds up to 100.0 and so counts as a power higher. Automatic mode compares the
// size without the sign, takes the upper bound itself as outside, and keeps zero in fixed form
// although it lies below the lower bound.
TEST(ResolveFormat, SignificantAndAutomaticModes) {
    const SNumberFormat significant{10, 3, NUMBER_SIGNIFICANT};
    const SNumberFormat automatic{8, 3, NUMBER_AUTOMATIC, 10000.0, 0.001, 2};
    const SResolveCase cases[] = {
        {significant, 1234.5, 10, 0, NUMBER_FIXED},
        {significant, 12.3456, 10, 2, NUMBER_FIXED},
        {significant, 1.5, 10, 3, NUMBER_FIXED},
        {significant, -1234.5, 10, 0, NUMBER_FIXED},
        {significant, 99.9999, 10, 1, NUMBER_FIXED},
        {{0, 3, NUMBER_SIGNIFICANT}, 1.5, 0, 0, NUMBER_FIXED}, // no width, no decimals
        {automatic, 12.5, 8, 3, NUMBER_FIXED},
        {automatic, 123456.0, 8, 2, NUMBER_EXPONENT},
        {automatic, 0.0001, 8, 2, NUMBER_EXPONENT},
        {automatic, 0.0, 8, 3, NUMBER_FIXED},
        {automatic, 10000.0, 8, 2, NUMBER_EXPONENT},
        {automatic, -12.5, 8, 3, NUMBER_FIXED},
        {{6, 2, NUMBER_FIXED}, 1e9, 6, 2, NUMBER_FIXED},
        {{6, 2, NUMBER_EXPONENT}, 1e-9, 6, 2, NUMBER_EXPONENT},
    };
    for (const SResolveCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.in.mode << " value " << c.value);
        const SNumberFormat resolved = CBaseFormatter::ResolveFormat(c.in, c.value);
        ExpectFormat(resolved, c.width, c.precision, c.mode);
        // A resolved format has its mode settled, so the window must be gone; otherwise it would
        // not compare equal to a plain fixed or exponent format.
        EXPECT_EQ(resolved.upperBound, 0.0);
        // In automatic mode the exponent precision has already been moved into precision where it
        // applied, so it is cleared. The other modes pass it through.
        EXPECT_EQ(resolved.exponentPrecision, c.in.mode == NUMBER_AUTOMATIC ? 0 : c.in.exponentPrecision);
    }
}

struct STextCase {
    SNumberFormat display;
    double value;
    std::u16string text;
};

// Width pads on the left and counts the group separators and the exponent: 1.235e+03 has nine
// characters, so a width of ten adds one space. Significant mode goes to exponent form once the
// power of ten reaches the digit count, which is why 1234.5 with three digits becomes 1.23e+03.
TEST(FormatDisplay, WritesByModeWidthAndSign) {
    const STextCase cases[] = {
        // A negative value gets one more place, so that it lines up with positive ones.
        {{6, 2}, -1.5, u"  -1.50"},
        {{6, 2}, 1.5, u"  1.50"},
        {{0, 1}, 12345.6, u"12,345.6"},
        {{0, 0}, 2.25, u"2"},
        {{10, 3, NUMBER_EXPONENT}, 1234.56, u" 1.235e+03"},
        // Significant digits in general notation.
        {{0, 3, NUMBER_SIGNIFICANT}, 12.3456, u"12.3"},
        {{0, 3, NUMBER_SIGNIFICANT}, 1234.5, u"1.23e+03"},
        // Automatic: fixed inside the window, exponent form outside.
        {{0, 1, NUMBER_AUTOMATIC, 10000.0, 0.001, 2}, 12.5, u"12.5"},
        {{0, 1, NUMBER_AUTOMATIC, 10000.0, 0.001, 2}, 123456.0, u"1.23e+05"},
        {{0, 1, NUMBER_AUTOMATIC, 10000.0, 0.001, 2}, 0.0001, u"1.00e-04"},
        {{0, 1, NUMBER_AUTOMATIC, 10000.0, 0.001, 2}, 0.0, u"0.0"},
    };
    for (const STextCase& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Plain(c.display).FormatDisplay(c.value).Value(), c.text);
    }
}

TEST(FormatDisplay, ConvertsToTheActiveUnit) {
    CActiveUnitsRestore restore;
    CBaseUnits::Instance().SetActiveUnit(Pressure_T::Instance(), 21);
    const TFormatter<double> pressure(UnitExpression(Pressure_T::Instance()), 0.0, 60000.0, 0.0, {7, 1},
                                      {0, 1});
    // 100 base units are 689.47 kPa. The display text is padded to the adjusted width of 8, while
    // the edit format has no width and gets no padding.
    EXPECT_EQ(pressure.FormatDisplay(100.0).Value(), u"   689.5");
    EXPECT_EQ(pressure.FormatEdit(100.0).Value(), u"689.5");
    EXPECT_EQ(pressure.GetUnitsLabel().Value(), u"kPa");
    EXPECT_DOUBLE_EQ(pressure.ToDisplay(1.0), 6.8947332607512255);
    EXPECT_DOUBLE_EQ(pressure.ToBase(6.8947332607512255), 1.0);
}

// Edit texts go by the resolved fixed format, so a precision of 3 shows four digits, as in 1.500,
// where the display text for the same precision stops at three, as in 12.3. The minus sign takes
// one of the ten places instead of adding an eleventh.
TEST(FormatEdit, ResolvesSignificantDigitsAfterTheUnit) {
    const TFormatter<double> formatter(UnitExpression(), 0.0, 1e6, 0.0, {0, 1}, {10, 3, NUMBER_SIGNIFICANT});
    EXPECT_EQ(formatter.FormatEdit(1234.6).Value(), u"     1,235");
    EXPECT_EQ(formatter.FormatEdit(12.3456).Value(), u"     12.35");
    EXPECT_EQ(formatter.FormatEdit(1.5).Value(), u"     1.500");
    // No sign widening in edit texts.
    EXPECT_EQ(formatter.FormatEdit(-1.5).Value(), u"    -1.500");
}

struct SLocaleTextCase {
    const char* locale;
    std::u16string display;  // of 12345.6 with one decimal
    std::u16string negative; // of -1.25 with two decimals
};

TEST(NumberText, FollowsTheRegionalSettings) {
    const SLocaleTextCase cases[] = {
        {"C", u"12345.6", u"-1.25"},
        {"en_US", u"12,345.6", u"-1.25"},
        {"de_DE", u"12.345,6", u"-1,25"},
    };
    for (const SLocaleTextCase& c : cases) {
        SCOPED_TRACE(c.locale);
        // Lives for one pass of the loop, so that a row's locale has ended before the next row
        // sets its own. Formatting and parsing must both happen inside it.
        const CScopedLocale scope(MakeNamedLocale(c.locale));
        EXPECT_EQ(Plain({0, 1}).FormatDisplay(12345.6).Value(), c.display);
        EXPECT_EQ(Plain({0, 2}).FormatEdit(-1.25).Value(), c.negative);
        double value = 0.0;
        int stop = 0;
        // Reads the display text back under the same locale, which proves that the separators
        // written are the ones understood. ASSERT stops the test here because value means nothing
        // after a failed parse.
        ASSERT_TRUE(Plain({0, 1}).Parse(CStr(c.display), stop, value));
        EXPECT_DOUBLE_EQ(value, 12345.6);
    }
}

struct SParseCase {
    std::u16string text;
    std::optional<double> value; // none: the text does not parse
    int stop;
};

// GoogleTest calls this to print the parameter in failure messages. The generated test names carry
// just an index, since they may not contain the spaces and signs found in the texts.
void PrintTo(const SParseCase& example, std::ostream* os) {
    *os << Narrow(CStr(example.text));
}

class ParseDouble : public testing::TestWithParam<SParseCase> {};

TEST_P(ParseDouble, WholeTextOrNothing) {
    const SParseCase& c = GetParam();
    const TFormatter<double> formatter = Plain({0, 2});
    // Neither start value can come out of the table, so an untouched value and a stop that was not
    // set both show up.
    double value = -99.0;
    int stop = -1;
    const bool parsed = formatter.Parse(CStr(c.text), stop, value);
    EXPECT_EQ(parsed, c.value.has_value());
    EXPECT_EQ(stop, c.stop);
    if (c.value)
        EXPECT_DOUBLE_EQ(value, *c.value);
    else
        EXPECT_EQ(value, -99.0); // untouched
}

// The stop position counts characters after the group separators are dropped: "1,234.5" has seven
// characters but stops at 6. Leading blanks are accepted and counted, trailing ones make the text
// fail. An exponent without digits is not consumed, so "1e" stops after the 1. Overflow fails
// although the whole text was read, whereas underflow passes as zero. The index names the case, so
// a row inserted in the middle renames those after it.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseDouble,
    testing::Values(SParseCase{u"12", 12.0, 2}, SParseCase{u" 12", 12.0, 3},
                    SParseCase{u"12abc", std::nullopt, 2}, SParseCase{u"12 ", std::nullopt, 2},
                    SParseCase{u"1,234.5", 1234.5, 6}, SParseCase{u"-1.5e3", -1500.0, 6},
                    SParseCase{u"+7", 7.0, 2}, SParseCase{u".5", 0.5, 2}, SParseCase{u"5.", 5.0, 2},
                    SParseCase{u"1e", std::nullopt, 1}, SParseCase{u"2E-2", 0.02, 4},
                    SParseCase{u"--7", std::nullopt, 0}, SParseCase{u".", std::nullopt, 0},
                    // An empty text is no number: storing 0 for it would put a value nobody typed
                    // into the document.
                    SParseCase{u"", std::nullopt, 0}, SParseCase{u"   ", std::nullopt, 0},
                    // Beyond a double, or no finite number at all.
                    SParseCase{u"1e999", std::nullopt, 5}, SParseCase{u"-1e-999", -0.0, 7},
                    SParseCase{u"inf", std::nullopt, 0}, SParseCase{u"nan", std::nullopt, 0},
                    SParseCase{u"0x10", std::nullopt, 1}, SParseCase{u"1d3", std::nullopt, 1}),
    [](const testing::TestParamInfo<SParseCase>& info) { return "Case" + std::to_string(info.index); });

// The separators swap roles here, so a point is removed before the number is read: "1.5" turns
// into 15, not 1.5.
TEST(Parse, CommaDecimalLocale) {
    const CScopedLocale scope(MakeNamedLocale("de_DE"));
    const TFormatter<double> formatter = Plain({0, 2});
    const std::pair<std::u16string, double> cases[] = {
        {u"1.234,5", 1234.5},
        {u"1,5", 1.5},
        // The point groups digits here and is dropped.
        {u"1.5", 15.0},
        {u"-2,5e1", -25.0},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(Narrow(CStr(text)));
        double value = 0.0;
        int stop = 0;
        ASSERT_TRUE(formatter.Parse(CStr(text), stop, value));
        EXPECT_DOUBLE_EQ(value, expected);
    }
}

// The "C" locale has no group separator, so the comma is not dropped but ends the number after the
// first digit, and the parse fails with stop at 1.
TEST(Parse, CLocaleGroupsNothing) {
    const CScopedLocale scope(MakeNamedLocale("C"));
    double value = 0.0;
    int stop = 0;
    EXPECT_FALSE(Plain({0, 2}).Parse(CStr(u"1,234.5"), stop, value));
    EXPECT_EQ(stop, 1);
    EXPECT_TRUE(Plain({0, 2}).Parse(CStr(u"1234.5"), stop, value));
    EXPECT_DOUBLE_EQ(value, 1234.5);
}

// Celsius needs an offset and not just a factor, so this catches a conversion that merely scales:
// typed 0 has to come back as 273.15 kelvin. In the other direction 300 kelvin is 26.85 and shows
// as 26.9.
TEST(Parse, ConvertsTheTypedDisplayValueToBase) {
    CActiveUnitsRestore restore;
    CBaseUnits::Instance().SetActiveUnit(AbsTemp_T::Instance(), 53);
    const TFormatter<double> temperature(UnitExpression(AbsTemp_T::Instance()), 0.0, 1000.0, 293.15, {6, 1},
                                         {0, 1});
    double value = 0.0;
    int stop = 0;
    ASSERT_TRUE(temperature.Parse(CStr(u"0"), stop, value));
    EXPECT_DOUBLE_EQ(value, 273.15);
    EXPECT_EQ(temperature.FormatEdit(300.0).Value(), u"26.9");
    EXPECT_EQ(temperature.GetUnitsLabel().Value(), u"\u00B0C");
}

// An empty value means that the text must be refused and the target variable left as it was.
template <class T> struct SIntegerCase {
    std::u16string text;
    std::optional<T> value;
};

TEST(Parse, ShortRange) {
    const TFormatter<short> formatter(UnitExpression(), -100, 100, 0, {5, 0}, {0, 0});
    const SIntegerCase<short> cases[] = {
        {u"-32768", -32768},
        {u"32767", 32767},
        {u"-32769", std::nullopt},
        {u"32768", std::nullopt},
        {u" 7", 7},
        {u"+7", 7},
        {u"12.5", std::nullopt},
        {u"1,234", 1234},
        {u"", std::nullopt},
        {u"7x", std::nullopt},
        {u"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(CStr(c.text)));
        // 55 appears in no row, so finding it afterwards proves that a failed parse did not write
        // to value.
        short value = 55;
        int stop = 0;
        EXPECT_EQ(formatter.Parse(CStr(c.text), stop, value), c.value.has_value());
        EXPECT_EQ(value, c.value.value_or(55));
    }
}

// Each refused text here would wrap to a plausible number if it were just cast: 70000 to 4464,
// 65536 to 0 and -1 to 65535. "-0" is still accepted, since its value fits.
TEST(Parse, UnsignedShortRange) {
    const TFormatter<unsigned short> formatter(UnitExpression(), 0, 100, 0, {5, 0}, {0, 0});
    const SIntegerCase<unsigned short> cases[] = {
        {u"65535", 65535},
        {u"70000", std::nullopt},
        {u"65536", std::nullopt},
        {u"-1", std::nullopt},
        {u"-0", 0},
        {u"0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(CStr(c.text)));
        unsigned short value = 55;
        int stop = 0;
        EXPECT_EQ(formatter.Parse(CStr(c.text), stop, value), c.value.has_value());
        EXPECT_EQ(value, c.value.value_or(55));
    }
}

TEST(SixteenBit, DisplayValuesSaturateInsteadOfWrapping) {
    CActiveUnitsRestore restore;
    CBaseUnits::Instance().SetActiveUnit(Pressure_T::Instance(), 22);
    // In pascals the width of 5 grows by four places to 9, which accounts for the padding below.
    // The negative text is one longer because of the extra place for the sign.
    const TFormatter<short> pascals(UnitExpression(Pressure_T::Instance()), -1000, 1000, 0, {5, 0}, {0, 0});
    const TFormatter<unsigned short> unsignedPascals(UnitExpression(Pressure_T::Instance()), 0, 1000, 0,
                                                     {5, 0}, {0, 0});
    // 100 psia is 689,473 Pa, which no 16-bit value holds.
    EXPECT_EQ(pascals.FormatDisplay(100).Value(), u"   32,767");
    EXPECT_EQ(pascals.FormatDisplay(-100).Value(), u"   -32,768");
    EXPECT_EQ(unsignedPascals.FormatDisplay(100).Value(), u"   65,535");
    EXPECT_EQ(pascals.FormatEdit(100).Value(), u"32,767");
    // The display text stands for what it reads back as.
    EXPECT_EQ(pascals.ValueAsDisplayed(100), 4);
    // Typed pascals come back as whole base units, truncated.
    short value = 0;
    int stop = 0;
    ASSERT_TRUE(pascals.Parse(CStr(u"30000"), stop, value));
    EXPECT_EQ(value, 4);
    ASSERT_TRUE(pascals.Parse(CStr(u"-30000"), stop, value));
    // Truncation goes towards zero: -30000 / 6894.7 is -4.35 and gives -4, not -5.
    EXPECT_EQ(value, -4);
}

TEST(SixteenBit, ShortsWriteAsIntegers) {
    const TFormatter<short> formatter(UnitExpression(), -100, 100, 0, {5, 0}, {0, 0});
    EXPECT_EQ(formatter.FormatDisplay(42).Value(), u"   42");
    EXPECT_EQ(formatter.FormatDisplay(-42).Value(), u"   -42");
    EXPECT_EQ(formatter.FormatEdit(-42).Value(), u"-42");
    EXPECT_EQ(formatter.ValueAsDisplayed(-42), -42);
}

TEST(FormattedNumeric, SetValuePullsValuesThatShowInsideTheLimitsIntoThem) {
    const TFormatter<double> formatter = Plain({0, 2}, 0.0, 5000.0);
    TFormattedNumeric<double> value(formatter);
    // Only a value outside the limits whose text falls on or within them is changed. 4999.999 also
    // shows as 5,000.00 but stays as it is, because it needs no correction. -0.01 survives two
    // decimals, so it shows outside and is kept.
    const std::pair<double, double> cases[] = {
        {5000.0004, 5000.0},                       // shows as 5,000.00
        {6000.0, 6000.0},                          // shows outside: kept for the range check
        {-0.001, 0.0},                             // shows as -0.00
        {-0.01, -0.01},      {4999.999, 4999.999}, // inside the limits already
        {2500.0, 2500.0},
    };
    for (const auto& [in, stored] : cases) {
        SCOPED_TRACE(in);
        // SetValue returns what was stored, not what was passed in, so the two differ when a value
        // is pulled to a limit.
        EXPECT_EQ(value.SetValue(in), stored);
        EXPECT_EQ(value.GetValue(), stored);
    }
}

// SetFromText returns the value held afterwards, whether or not the text was accepted, so its
// result alone does not tell a refused text from one that repeats the old value. Limits do not
// block it: 6000 is stored although the maximum is 5000.
TEST(FormattedNumeric, SetFromTextKeepsTheValueWhenTheTextIsNoNumber) {
    const TFormatter<double> formatter = Plain({0, 2}, 0.0, 5000.0);
    TFormattedNumeric<double> value(formatter);
    EXPECT_EQ(value.GetValue(), 0.0);
    EXPECT_EQ(value.SetFromText(CStr(u"2,500.5")), 2500.5);
    EXPECT_EQ(value.SetFromText(CStr(u"12x")), 2500.5);
    EXPECT_EQ(value.SetFromText(CStr(u"")), 2500.5);
    EXPECT_EQ(value.SetFromText(CStr(u"6000")), 6000.0);
    EXPECT_EQ(value.FormatForDisplay().Value(), u"6,000.00");
    EXPECT_EQ(value.FormatForEdit().Value(), u"6,000.00");
    // Copies share the formatter.
    const TFormattedNumeric<double> copy(value);
    // The value refers to the caller's formatter instead of owning one, so the formatter must
    // outlive the value and its copies.
    EXPECT_EQ(&copy.GetFormatter(), &formatter);
    EXPECT_EQ(copy.GetValue(), 6000.0);
}

// Read as signed 16-bit numbers, 50000 and the maximum of 60000 would be negative and the limits
// would come out reversed. 65000 lies above the maximum but fits the type, so it is stored; 70000
// does not fit, so the text is refused and 65000 stays.
TEST(FormattedNumeric, UnsignedLimitsCompareUnsigned) {
    const TFormatter<unsigned short> formatter(UnitExpression(), 10, 60000, 10, {5, 0}, {0, 0});
    TFormattedNumeric<unsigned short> value(formatter);
    EXPECT_EQ(value.GetValue(), 10);
    EXPECT_EQ(value.SetValue(50000), 50000);
    EXPECT_EQ(value.SetValue(65000), 65000);
    EXPECT_EQ(value.SetFromText(CStr(u"70000")), 65000);
}

TEST(DHGPoreSize, LimitsFormatsAndLabel) {
    CActiveUnitsRestore restore;
    CBaseUnits& units = CBaseUnits::Instance();
    const DHGPoreSize size;
    const TFormatter<double>& formatter = size.GetFormatter();
    // Pore sizes share a single static formatter, so the limits and formats checked through it
    // hold for the type and not just for this object.
    EXPECT_EQ(&formatter, &DHGPoreSize::Formatter());
    EXPECT_EQ(formatter.GetMinimum(), 5.0);
    EXPECT_EQ(formatter.GetMaximum(), 50000000.0);
    EXPECT_EQ(formatter.GetDefault(), 5.0);
    EXPECT_EQ(size.GetValue(), 5.0);
    EXPECT_EQ(formatter.GetRawDisplayFormat(), (SNumberFormat{10, 1, NUMBER_FIXED}));
    EXPECT_EQ(formatter.GetRawEditFormat(), (SNumberFormat{0, 1, NUMBER_FIXED}));

    struct SCase {
        short lengthCode;
        short shapeCode;
        const char16_t* label;
        SNumberFormat display;
        const char16_t* displayText; // of the default, 5 angstrom of diameter
        const char16_t* editText;
    };
    const SCase cases[] = {
        {0, 2, u"nm", {10, 2}, u"      0.50", u"0.50"},
        {1, 2, u"\u00C5", {10, 1}, u"       5.0", u"5.0"},
        {18, 2, u"\u00B5m", {10, 5}, u"   0.00050", u"0.00050"},
        // The radius halves the value; the label stays the length's.
        {0, 3, u"nm", {10, 2}, u"      0.25", u"0.25"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lengthCode << "/" << c.shapeCode);
        // The display unit combines two families, the length and whether the circle is given by
        // radius or diameter, so both have to be set per row. From angstrom to nm the factor is
        // 0.1, which moves one decimal in. With the radius it is 0.05, which still moves only one,
        // so the format stays {10, 2}.
        units.SetActiveUnit(SmallLength_T::Instance(), c.lengthCode);
        units.SetActiveUnit(CircleArea_T::Instance(), c.shapeCode);
        EXPECT_EQ(size.GetUnitsLabel().Value(), c.label);
        EXPECT_EQ(formatter.GetDisplayFormat(), c.display);
        EXPECT_EQ(size.FormatForDisplay().Value(), c.displayText);
        EXPECT_EQ(size.FormatForEdit().Value(), c.editText);
    }
    // The last row leaves the radius active. Without going back to the diameter, the typed 100 nm
    // would be read as a radius and stored as 2000 angstrom instead of 1000.
    units.SetActiveUnit(SmallLength_T::Instance(), 0);
    units.SetActiveUnit(CircleArea_T::Instance(), 2);
    DHGPoreSize typed;
    EXPECT_DOUBLE_EQ(typed.SetFromText(CStr(u"100")), 1000.0);
}

struct SCharCase {
    DWORD flags;
    char16_t c;
    bool allowed;
};

// Takes a pointer range so that tables of different lengths can share the loop. The character is
// cast to int to print its code, which comes out in hex because the earlier std::hex stays in
// effect.
void ExpectChars(const SCharCase* first, const SCharCase* last) {
    for (; first != last; ++first) {
        SCOPED_TRACE(testing::Message()
                     << "flags 0x" << std::hex << first->flags << " char U+" << static_cast<int>(first->c));
        EXPECT_EQ(IsCharAllowed(first->c, first->flags), first->allowed);
    }
}

// With no flags set every character in the table passes, even a quote or a control character.
// Combined flags do not add up: the first bit that applies decides alone. 0x003 refuses '5'
// because 0x001 is asked before 0x002, and 0x110 refuses 'g' because 0x010 comes before 0x100. So
// a new bit's place in that order matters as much as its own rule.
TEST(IsCharAllowed, FlagTable) {
    const SCharCase cases[] = {
        {0x000, u'"', true},
        {0x000, u'\x01', true},
        {0x001, u'a', true},
        {0x001, u'\u00E4', true},
        {0x001, u' ', true},
        {0x001, u'\t', true},
        {0x001, u',', true},
        {0x001, u'+', true},
        {0x001, u'5', false},
        {0x001, u'"', false},
        {0x002, u'5', true},
        {0x002, u'-', true},
        {0x002, u'+', true},
        {0x002, u'.', false},
        {0x004, u'7', true},
        {0x004, u'-', false},
        {0x004, u'\u0661', false},
        {0x008, u'.', true},
        {0x008, u',', true},
        {0x008, u'-', true},
        {0x008, u'+', true},
        {0x008, u'e', true},
        {0x008, u'D', true},
        {0x008, u'x', false},
        {0x008, u' ', false},
        {0x080, u'E', true},
        {0x080, u'd', true},
        {0x080, u'a', false},
        {0x010, u'f', true},
        {0x010, u'F', true},
        {0x010, u'9', true},
        {0x010, u'g', false},
        {0x020, u'a', true},
        {0x020, u' ', true},
        {0x020, u'{', true},
        {0x020, u'\t', false},
        {0x020, u'\u0100', true},
        {0x020, u'"', false},
        {0x040, u'{', false},
        {0x040, u'}', false},
        {0x040, u'\n', true},
        {0x040, u'\r', true},
        {0x040, u'\t', true},
        {0x040, u'x', true},
        {0x040, u'\x01', false},
        {0x100, u'*', false},
        {0x100, u'"', false},
        {0x100, u'\\', true},
        {0x100, u'/', true},
        {0x100, u'.', true},
        {0x100, u'a', true},
        {0x100, u'9', true},
        {0x100, u' ', true},
        {0x100, u'?', false},
        {0x100, u'<', false},
        {0x200, u'*', true},
        {0x200, u'?', true},
        {0x200, u'"', false},
        {0x200, u'|', false},
        {0x400, u'.', false},
        {0x400, u'/', false},
        {0x400, u'\\', false},
        {0x400, u'_', true},
        {0x400, u'Z', true},
        {0x400, u'(', true},
        // The first bit of the table's order decides.
        {0x003, u'5', false},
        {0x006, u'-', true},
        {0x110, u'g', false},
        // No known bit: nothing passes.
        {0x800, u'a', false},
    };
    ExpectChars(std::begin(cases), std::end(cases));
}

// For 0x008 the separators come from the locale: the comma is refused under "C", which has no
// group separator, and passes under "de_DE" as the decimal sign. The separate blocks end the first
// locale before the second begins.
TEST(IsCharAllowed, NumberCharactersFollowTheLocale) {
    {
        const CScopedLocale scope(MakeNamedLocale("C"));
        const SCharCase cases[] = {{0x008, u'.', true}, {0x008, u',', false}};
        ExpectChars(std::begin(cases), std::end(cases));
    }
    {
        const CScopedLocale scope(MakeNamedLocale("de_DE"));
        const SCharCase cases[] = {{0x008, u',', true}, {0x008, u'.', true}, {0x008, u';', false}};
        ExpectChars(std::begin(cases), std::end(cases));
    }
}

} // namespace
