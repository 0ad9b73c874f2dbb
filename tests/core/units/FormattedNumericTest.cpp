#include "core/units/FormattedNumeric.h"

#include <gtest/gtest.h>

namespace {

// A plain number with three decimals between 0 and 10 that counts how often it is written out.
class CCountingFormatter : public TFormatter<double> {
public:
    CCountingFormatter() : TFormatter<double>(UnitExpression(), 0.0, 10.0, 1.0, Format(), Format()) {}
    CStr FormatDisplay(double base) const override {
        ++m_formatted;
        return TFormatter<double>::FormatDisplay(base);
    }
    int Formatted() const { return m_formatted; }

private:
    static SNumberFormat Format() {
        SNumberFormat format;
        format.width = 8;
        format.precision = 3;
        format.mode = NUMBER_FIXED;
        return format;
    }
    mutable int m_formatted = 0;
};

struct SSetCase {
    double given;
    double held;
};

} // namespace

// Records set thousands of values as they are read: one within the limits is held as given
// without writing it out; only one outside them is looked at as it shows.
TEST(FormattedNumericTest, AValueWithinTheLimitsIsHeldWithoutBeingWrittenOut) {
    const CCountingFormatter formatter;
    TFormattedNumeric<double> value(formatter);
    for (double given : {0.0, 10.0, 5.0, 1.23456789, 9.9999}) {
        EXPECT_EQ(value.SetValue(given), given);
        EXPECT_EQ(value.GetValue(), given);
    }
    EXPECT_EQ(formatter.Formatted(), 0);
}

TEST(FormattedNumericTest, AValueOutsideTheLimitsIsPulledInOnlyWhenItShowsInside) {
    const SSetCase cases[] = {
        {-0.0001, 0.0},  // shows as 0.000: pulled exactly onto the limit
        {10.0004, 10.0}, // shows as 10.000
        {-0.01, -0.01},  // shows outside: kept, so that a range check can report it
        {10.01, 10.01},
    };
    const CCountingFormatter formatter;
    for (const SSetCase& row : cases) {
        TFormattedNumeric<double> value(formatter);
        EXPECT_EQ(value.SetValue(row.given), row.held) << row.given;
        EXPECT_EQ(value.GetValue(), row.held) << row.given;
    }
    EXPECT_GT(formatter.Formatted(), 0);
}
