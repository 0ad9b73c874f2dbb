/*
 * Checks an axis view through three linked stages: settling the range to display, choosing major
 * and minor steps that fit it, and turning values into ticks, labels and pixels. Most tests build
 * axis data with MakeAxis, adjust its flags, hand its address to a view and read the results back
 * from the view. Steps have to be set, by ChooseSteps, ApplySteps or SetPlotRect, before
 * MajorTicks or a pixel mapping means anything. The last argument of SetPlotRect decides whether
 * steps already set are kept or chosen again from the room available.
 */
#include "reportsys/gui/graph/RSGraphAxisView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Sets just the scale and the data range. The automatic and manual limits stay as the constructor
// leaves them, so a test that wants a manual end must clear autoMinimum or autoMaximum itself.
CRSGraphAxisData MakeAxis(BYTE position, bool linear, double low, double high) {
    CRSGraphAxisData axis(position, 1, CStr());
    axis.linear = linear ? 1 : 0;
    axis.dataMinimum = low;
    axis.dataMaximum = high;
    return axis;
}

// Starts at the first tick rather than the displayed minimum, because the minimum may lie between
// two major multiples: with -4 displayed and a step of 10, the walk begins at 0.
std::vector<double> MajorTicks(const CRSGraphAxisView& view) {
    std::vector<double> ticks;
    view.ForEachTick(view.GetFirstTick(), view.GetDisplayedMaximum(), view.GetMajorStep(),
                     [&ticks](double v) { ticks.push_back(v); });
    return ticks;
}

void ExpectValues(const std::vector<double>& actual, const std::vector<double>& expected) {
    // A size mismatch returns from this helper before the loop can index past the shorter vector.
    // The calling test itself carries on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The tolerance is relative with a small absolute part: about 1e-6 at 1000, and still
        // 1e-12 at an expected 0, where a purely relative one would demand an exact match.
        EXPECT_NEAR(actual[i], expected[i], std::fabs(expected[i]) * 1e-9 + 1e-12) << "tick " << i;
    }
}

struct SStepCase {
    const char* name;
    bool linear;
    double low;
    double high;
    // The most major labels that ChooseSteps may plan for. The fields after it are the expected
    // results.
    int limit;
    double displayedMin;
    double displayedMax;
    double major;
    double minor;
    std::vector<double> ticks;
};

class AxisSteps : public ::testing::TestWithParam<SStepCase> {};

TEST_P(AxisSteps, ChoosesStepsRangeAndTicks) {
    const SStepCase& c = GetParam();
    CRSGraphAxisData axis = MakeAxis(GRAPH_AXIS_BOTTOM, c.linear, c.low, c.high);
    CRSGraphAxisView view(&axis);
    view.ChooseSteps(c.limit);
    EXPECT_DOUBLE_EQ(view.GetMajorStep(), c.major);
    EXPECT_DOUBLE_EQ(view.GetMinorStep(), c.minor);
    EXPECT_DOUBLE_EQ(view.GetDisplayedMinimum(), c.displayedMin);
    EXPECT_DOUBLE_EQ(view.GetDisplayedMaximum(), c.displayedMax);
    ExpectValues(MajorTicks(view), c.ticks);
}

// Over 0 to 7 a step of 1 needs 8 labels, which fits a limit of 10 but not 6, where 2 is taken.
// The displayed ends are rounded to the minor step: with 2, -3.2 goes to -4 and 47.5 to 48. Over 1
// to 1000 on a log axis, step 10 needs 4 labels, step 5 needs 7 and step 2 needs 16, so a limit of
// 15 stops at 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, AxisSteps,
    ::testing::Values(
        SStepCase{"Linear0To7Limit6", true, 0, 7, 6, 0, 7, 2, 0.5, {0, 2, 4, 6}},
        SStepCase{"Linear0To7Limit10", true, 0, 7, 10, 0, 7, 1, 0.2, {0, 1, 2, 3, 4, 5, 6, 7}},
        SStepCase{"LinearNegativeStart", true, -3.2, 47.5, 8, -4, 48, 10, 2, {0, 10, 20, 30, 40}},
        SStepCase{"Log1To1000Limit6", false, 1, 1000, 6, 1, 1000, 10, 2, {1, 10, 100, 1000}},
        SStepCase{"Log1To1000Limit15", false, 1, 1000, 15, 1, 1000, 5, 1, {1, 5, 10, 50, 100, 500, 1000}},
        // A limit above the most labels any axis shows is held at that most.
        SStepCase{"LimitAbove15IsHeld", false, 1, 1000, 40, 1, 1000, 5, 1, {1, 5, 10, 50, 100, 500, 1000}}),
    [](const auto& info) { return std::string(info.param.name); });

// Zero has no logarithm, so a manual minimum of 0 on a log axis is replaced by 1e-30, both in the
// display range and after steps are chosen.
TEST(AxisRange, ManualZeroMinimumOnLogAxisStartsAt1e30) {
    CRSGraphAxisData axis = MakeAxis(GRAPH_AXIS_BOTTOM, false, 1, 100);
    axis.autoMinimum = 0;
    axis.manualMinimum = 0;
    CRSGraphAxisView view(&axis);
    double low = 0;
    double high = 0;
    view.GetDisplayRange(low, high);
    EXPECT_DOUBLE_EQ(low, 1e-30);
    EXPECT_DOUBLE_EQ(high, 100);
    view.ChooseSteps(6);
    EXPECT_DOUBLE_EQ(view.GetDisplayedMinimum(), 1e-30);
    EXPECT_NEAR(view.GetLogMinimum(), -30, 1e-12);
    // A tick per decade from 1e-30 to 100 would already be 33, far above the limit of 6, so the
    // check asks just for a walk that yields something.
    EXPECT_FALSE(MajorTicks(view).empty());
}

// A range of no width would leave nothing to divide by when values are mapped. Here each end moves
// by 2.5e-6, which is 5e-7 of the value 5.
TEST(AxisRange, EqualEndsAreWidenedBothWays) {
    CRSGraphAxisData axis = MakeAxis(GRAPH_AXIS_LEFT, true, 5, 5);
    CRSGraphAxisView view(&axis);
    double low = 0;
    double high = 0;
    view.GetDisplayRange(low, high);
    EXPECT_DOUBLE_EQ(low, 5 - 2.5e-6);
    EXPECT_DOUBLE_EQ(high, 5 + 2.5e-6);
}

// With the minimum at 8 and the maximum at 3, the maximum gives way and both ends land on 8. They
// must still differ slightly, hence the loose tolerance together with the strict low < high.
TEST(AxisRange, ManualMinimumAboveMaximumCollapsesOntoMinimum) {
    CRSGraphAxisData axis = MakeAxis(GRAPH_AXIS_LEFT, true, 0, 1);
    axis.autoMinimum = 0;
    axis.autoMaximum = 0;
    axis.manualMinimum = 8;
    axis.manualMaximum = 3;
    CRSGraphAxisView view(&axis);
    double low = 0;
    double high = 0;
    view.GetDisplayRange(low, high);
    EXPECT_NEAR(low, 8, 1e-5);
    EXPECT_NEAR(high, 8, 1e-5);
    EXPECT_LT(low, high);
}

// One range that cannot be displayed. manualMaximum is stored in each case, but autoMaximum stays
// 1 unless manualMax is set.
struct SFallbackCase {
    const char* name;
    bool linear;
    double dataLow;
    double dataHigh;
    bool manualMax;
    double manualMaximum;
};

class AxisNonFinite : public ::testing::TestWithParam<SFallbackCase> {};

TEST_P(AxisNonFinite, FallsBackToUnitRangeAndFinishes) {
    const SFallbackCase& c = GetParam();
    CRSGraphAxisData axis = MakeAxis(GRAPH_AXIS_BOTTOM, c.linear, c.dataLow, c.dataHigh);
    axis.autoMaximum = c.manualMax ? 0 : 1;
    axis.manualMaximum = c.manualMaximum;
    CRSGraphAxisView view(&axis);
    double low = 0;
    double high = 0;
    view.GetDisplayRange(low, high);
    // The fallback is 0 to 1 on a linear axis and 1 to 10, one whole decade, on a log axis, where
    // 0 could not be a start.
    EXPECT_DOUBLE_EQ(low, c.linear ? 0 : 1);
    EXPECT_DOUBLE_EQ(high, c.linear ? 1 : 10);
    // Passing false makes the view choose its steps here, so the finite checks below cover the
    // step choice as well as the range.
    view.SetPlotRect(0, 400, 600, 0, false);
    EXPECT_TRUE(std::isfinite(view.GetMajorStep()));
    EXPECT_TRUE(std::isfinite(view.GetDisplayedMaximum()));
    const auto ticks = MajorTicks(view);
    // The lower bound shows that the fallback axis still has a usable scale, the upper one that
    // the walk came to an end with a step suited to the range.
    EXPECT_GE(ticks.size(), 2u);
    EXPECT_LE(ticks.size(), 16u);
}

// In SpanOverflows both ends are finite, but their difference of 2e308 exceeds the largest double
// and becomes infinite, so checking the ends alone would not catch it. ManualMaximumNaN has good
// data and gets its NaN from the manual end.
INSTANTIATE_TEST_SUITE_P(Cases, AxisNonFinite,
                         ::testing::Values(SFallbackCase{"NaNMinimum", true, kNaN, 4, false, 0},
                                           SFallbackCase{"InfiniteMaximum", true, 0, kInf, false, 0},
                                           SFallbackCase{"BothNaNLog", false, kNaN, kNaN, false, 0},
                                           SFallbackCase{"ManualMaximumNaN", true, 0, 4, true, kNaN},
                                           SFallbackCase{"SpanOverflows", true, -1e308, 1e308, false, 0},
                                           SFallbackCase{"LogInfinite", false, 1, kInf, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AxisRange, DataRangeWidenedToMinimumSpanAboveManualMinimum) {
    struct SCase {
        double manualMinimum;
        double low;
        double high;
    };
    // A single value of 7 with a minimum span of 2 spreads by 1 each way, to 6 and 8. With a
    // manual minimum of 6.5 the lower end 6 would fall below it, so that end stays at 7 and just
    // the upper one moves.
    const SCase cases[] = {{0.1, 6, 8}, {6.5, 7, 8}};
    for (const SCase& c : cases) {
        CRSGraphAxisData axis = MakeAxis(GRAPH_AXIS_LEFT, true, 0, 1);
        axis.minimumSpan = 2;
        axis.manualMinimum = c.manualMinimum;
        CRSGraphAxisView view(&axis);
        // The widened range is written into the axis data the view points at, which is why the
        // checks read the axis and not the view.
        view.SetDataRange(7, 7);
        EXPECT_DOUBLE_EQ(axis.dataMinimum, c.low) << c.manualMinimum;
        EXPECT_DOUBLE_EQ(axis.dataMaximum, c.high) << c.manualMinimum;
    }
}

// A log walk takes multiples of the step within a decade, then starts again at the next power of
// ten. Step 2 therefore gives 1, 2, 4, 6, 8, 10, 20: the decade's start is a tick although 1 is no
// multiple of 2.
TEST(AxisTicks, LogSequencesForSteps125) {
    CRSGraphAxisData axis = MakeAxis(GRAPH_AXIS_BOTTOM, false, 1, 100);
    CRSGraphAxisView view(&axis);
    const auto walk = [&view](double step) {
        std::vector<double> ticks;
        view.ForEachTick(1, 100, step, [&ticks](double v) { ticks.push_back(v); });
        return ticks;
    };
    ExpectValues(walk(1), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100});
    ExpectValues(walk(2), {1, 2, 4, 6, 8, 10, 20, 40, 60, 80, 100});
    ExpectValues(walk(5), {1, 5, 10, 50, 100});
    ExpectValues(walk(10), {1, 10, 100});
}

TEST(AxisTicks, LinearStartRoundedUpAndEndIncluded) {
    CRSGraphAxisData axis = MakeAxis(GRAPH_AXIS_BOTTOM, true, 0, 1);
    CRSGraphAxisView view(&axis);
    std::vector<double> ticks;
    view.ForEachTick(-0.35, 0.3, 0.1, [&ticks](double v) { ticks.push_back(v); });
    ExpectValues(ticks, {-0.3, -0.2, -0.1, 0, 0.1, 0.2, 0.3});
}

// Guards against walks that would never end or would run far too long.
TEST(AxisTicks, WalkStopsOnTinyStepsAndLimit) {
    CRSGraphAxisData axis = MakeAxis(GRAPH_AXIS_BOTTOM, true, 0, 1);
    CRSGraphAxisView view(&axis);
    // Near 1e17 neighbouring doubles are 16 apart, so adding 1 gives the same value back. The walk
    // has to notice this instead of repeating one tick.
    int count = 0;
    // The step no longer moves a value this large.
    view.ForEachTick(1e17, 2e17, 1, [&count](double) { ++count; });
    EXPECT_LE(count, 1);
    count = 0;
    // This step would give a billion ticks, so the walk is cut off at kMaxTicks exactly.
    view.ForEachTick(0, 1, 1e-9, [&count](double) { ++count; });
    EXPECT_EQ(count, CRSGraphAxisView::kMaxTicks);
    count = 0;
    // A NaN or zero step must produce no tick at all. Both calls share the counter, so one stray
    // tick from either fails the check.
    view.ForEachTick(0, 1, kNaN, [&count](double) { ++count; });
    view.ForEachTick(0, 1, 0, [&count](double) { ++count; });
    EXPECT_EQ(count, 0);
}

// Without a usable step there is nothing to round to, so the displayed ends are the data's own 2
// and 9, and the return value reports that no steps were counted.
TEST(AxisApplySteps, NonPositiveStepKeepsDisplayRange) {
    CRSGraphAxisData axis = MakeAxis(GRAPH_AXIS_BOTTOM, true, 2, 9);
    CRSGraphAxisView view(&axis);
    EXPECT_EQ(view.ApplySteps(0, 0), CRSGraphAxisView::kNoStepCount);
    EXPECT_DOUBLE_EQ(view.GetDisplayedMinimum(), 2);
    EXPECT_DOUBLE_EQ(view.GetDisplayedMaximum(), 9);
}

// A manual end is shown as given: 0.7 is not rounded down to 0.5, the nearest multiple of the
// minor step below it. Ticks still sit on multiples of the major step, so the first is 2, not 0.7.
TEST(AxisApplySteps, ManualMinimumKeepsEndAndTicksOnMultiples) {
    CRSGraphAxisData axis = MakeAxis(GRAPH_AXIS_BOTTOM, true, 0, 10);
    axis.autoMinimum = 0;
    axis.manualMinimum = 0.7;
    CRSGraphAxisView view(&axis);
    view.ApplySteps(2, 0.5);
    EXPECT_DOUBLE_EQ(view.GetDisplayedMinimum(), 0.7);
    EXPECT_DOUBLE_EQ(view.GetFirstTick(), 2);
    ExpectValues(MajorTicks(view), {2, 4, 6, 8, 10});
}

TEST(AxisRounding, Helpers) {
    // Rounding down goes towards minus infinity, not towards zero, which would give -2.
    EXPECT_DOUBLE_EQ(CRSGraphAxisView::RoundDown(-3.2, 2), -4);
    EXPECT_DOUBLE_EQ(CRSGraphAxisView::RoundUp(47.5, 2), 48);
    // The value is 3 x 0.1 as a double computes it. A plain ceiling of the quotient, a hair above
    // 3, would push it up to 0.4.
    EXPECT_DOUBLE_EQ(CRSGraphAxisView::RoundUp(0.30000000000000004, 0.1), 0.30000000000000004);
    // Log rounding works on the leading digits within the decade: 3.45 goes down to 2 for step 2,
    // giving 200. For step 5 there is no multiple below 3.45, so the decade's start of 100 is
    // taken.
    EXPECT_DOUBLE_EQ(CRSGraphAxisView::RoundDownLog(345, 2), 200);
    EXPECT_DOUBLE_EQ(CRSGraphAxisView::RoundDownLog(345, 5), 100);
    EXPECT_DOUBLE_EQ(CRSGraphAxisView::RoundUpLog(345, 2), 400);
    EXPECT_DOUBLE_EQ(CRSGraphAxisView::RoundUpLog(1000, 5), 1000);
    EXPECT_EQ(CRSGraphAxisView::Pow10(2), 100.0);
}

// The arguments are the low end, the high end and the step. Plain digits are kept up to 1e8 and
// down to 1e-5; 1e9 and 1e-6 already switch to a power of ten.
TEST(AxisLabels, NeedsExponentForm) {
    EXPECT_FALSE(CRSGraphAxisView::NeedsExponentForm(1e8, 1e8, 1e7));
    EXPECT_TRUE(CRSGraphAxisView::NeedsExponentForm(0, 1e9, 1e8));
    EXPECT_FALSE(CRSGraphAxisView::NeedsExponentForm(1e-5, 1e-5, 1e-6));
    EXPECT_TRUE(CRSGraphAxisView::NeedsExponentForm(1e-6, 1e-6, 1e-7));
    // A zero end takes the step's exponent.
    EXPECT_TRUE(CRSGraphAxisView::NeedsExponentForm(0, 0, 1e-7));
}

// One label and its two expected parts: the mantissa text and, apart from it, the exponent, which
// is empty when the number is written out in full.
struct SLabelCase {
    const char* name;
    double value;
    double step;
    bool linear;
    bool exponentForm;
    bool fine;
    const char* mantissa;
    const char* exponent;
};

class AxisLabelText : public ::testing::TestWithParam<SLabelCase> {};

TEST_P(AxisLabelText, Formats) {
    const SLabelCase& c = GetParam();
    CStr mantissa;
    CStr exponent;
    CRSGraphAxisView::FormatTickLabel(c.value, c.step, c.linear, c.exponentForm, c.fine, mantissa, exponent);
    EXPECT_STREQ(mantissa.GetNarrow(), c.mantissa);
    EXPECT_STREQ(exponent.GetNarrow(), c.exponent);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AxisLabelText,
    ::testing::Values(SLabelCase{"Grouped", 1234567.891, 0.01, true, false, true, "1,234,567.89", ""},
                      SLabelCase{"SmallNegative", -0.001, 0.01, true, false, true, "-0.00", ""},
                      SLabelCase{"ExponentFine", 2.5e-7, 1e-8, true, true, true, "2.5 x 10", "-7"},
                      SLabelCase{"ExponentNegative", -2.5e-7, 1e-8, true, true, true, "-2.5 x 10", "-7"},
                      SLabelCase{"ExponentCoarse", 2.5e-7, 1e-8, true, true, false, "10", "-7"},
                      SLabelCase{"WholeStep", 40, 10, true, false, true, "40", ""},
                      SLabelCase{"Thousands", 1000, 500, true, false, true, "1,000", ""},
                      SLabelCase{"LogDecadeBelowOne", 0.05, 10, false, false, true, "0.05", ""},
                      SLabelCase{"Zero", 0, 0.5, true, false, true, "0.0", ""},
                      SLabelCase{"NoStep", 3, 0, true, false, true, "????", ""},
                      SLabelCase{"NaNValue", kNaN, 1, true, false, true, "????", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// An axis of years writes its labels without grouping; every other axis keeps it.
TEST(AxisLabels, YearsAreWrittenWithoutGrouping) {
    struct SCase {
        double value;
        double step;
        bool grouped;
        const char* mantissa;
    };
    // 999.996 rounds up into a fourth digit before the text is built, so it shows that the carry
    // does not bring a separator back. 5e9 does not fit 32 bits.
    const SCase cases[] = {
        {1970.0013, 0.0001, false, "1970.0013"},
        {1970.0013, 0.0001, true, "1,970.0013"},
        {2026.0, 1.0, false, "2026"},
        {-12345.5, 0.5, false, "-12345.5"},
        {5e9, 1e9, false, "5000000000"},
        {999.996, 0.01, false, "1000.00"},
    };
    for (const SCase& c : cases) {
        CStr mantissa;
        CStr exponent;
        // The last argument is optional. The other label cases omit it and expect separators, so
        // grouping is the default.
        CRSGraphAxisView::FormatTickLabel(c.value, c.step, true, false, true, mantissa, exponent, c.grouped);
        EXPECT_STREQ(mantissa.GetNarrow(), c.mantissa) << c.value;
        EXPECT_STREQ(exponent.GetNarrow(), "");
    }
}

// The axis's own flag reaches its labels and its crosshair readout.
TEST(AxisLabels, TheAxisFlagDecidesTheGrouping) {
    for (const bool grouped : {true, false}) {
        CRSGraphAxisData axis = MakeAxis(GRAPH_AXIS_BOTTOM, true, 2025.5, 2027.5);
        axis.groupDigits = grouped ? 1 : 0;
        CRSGraphAxisView view(&axis);
        view.SetPlotRect(0, 400, 600, 0, false);
        CStr mantissa;
        CStr exponent;
        // Pixel 300 is the middle of the plot's width, which falls within the year 2026.
        view.FormatCursorValue(300, mantissa, exponent);
        const std::string text = mantissa.GetNarrow();
        EXPECT_EQ(text.find(','), grouped ? 1u : std::string::npos) << text;
        // A search from the end limited to position 0 tests for a prefix, so the decimals after
        // the year stay open.
        EXPECT_EQ(text.rfind(grouped ? "2,026" : "2026", 0), 0u) << text;
    }
}

TEST(AxisLabels, GroupedBeyond32Bits) {
    EXPECT_STREQ(CRSGraphAxisView::FormatGrouped(5e9, 0).GetNarrow(), "5,000,000,000");
    // Rounding to two decimals comes before the digits are split into groups, so the carry to 1000
    // gets its separator.
    EXPECT_STREQ(CRSGraphAxisView::FormatGrouped(999.996, 2).GetNarrow(), "1,000.00");
    EXPECT_STREQ(CRSGraphAxisView::FormatGrouped(12.5, 1).GetNarrow(), "12.5");
}

TEST(AxisMapping, ValueToPixelForwardReversedAndBack) {
    struct SCase {
        BYTE position;
        bool reversed;
        int expected;
    };
    // The range 0 to 10 covers pixels 100 to 600, so 2 lies a fifth of the way along, at 100 + 100
    // = 200. Reversed, it lies four fifths along, at 100 + 400 = 500.
    const SCase cases[] = {{GRAPH_AXIS_BOTTOM, false, 200},
                           {GRAPH_AXIS_BOTTOM, true, 500},
                           {GRAPH_AXIS_LEFT, false, 200},
                           {GRAPH_AXIS_LEFT, true, 500}};
    for (const SCase& c : cases) {
        CRSGraphAxisData axis = MakeAxis(c.position, true, 0, 10);
        axis.reversed = c.reversed ? 1 : 0;
        CRSGraphAxisView view(&axis);
        // Steps are applied first because both SetPlotRect calls below keep them.
        view.ApplySteps(2, 0.5);
        // Horizontal axes run left to right, vertical ones bottom to top.
        if (c.position == GRAPH_AXIS_BOTTOM) {
            view.SetPlotRect(100, 0, 600, 0, true);
        } else {
            view.SetPlotRect(0, 100, 0, 600, true);
        }
        EXPECT_EQ(view.ValueToPixel(2), c.expected) << int(c.position) << c.reversed;
        // One pixel covers 10 / 500 = 0.02 units, so the tolerance is half a pixel.
        EXPECT_NEAR(view.PixelToValue(c.expected), 2, 0.01);
    }
}

// At 1000 pixels for 1e-9 units, the value 1e6 would lie at pixel 1e18, which no int holds.
// Results are clamped to 2^30 on either side, and infinity is clamped the same way.
TEST(AxisMapping, FarZoomIsHeldWithin2To30) {
    CRSGraphAxisData axis = MakeAxis(GRAPH_AXIS_BOTTOM, true, 0, 1e-9);
    CRSGraphAxisView view(&axis);
    view.ApplySteps(1e-10, 1e-11);
    view.SetPlotRect(0, 400, 1000, 0, true);
    EXPECT_EQ(view.ValueToPixel(1e6), 1 << 30);
    EXPECT_EQ(view.ValueToPixel(-1e6), -(1 << 30));
    EXPECT_EQ(view.ValueToPixel(kInf), 1 << 30);
}

// Three decades over 300 pixels give 100 pixels each. A value outside the axis returns 0, which is
// also the pixel of the value 1, so callers must look at the flag and not at the number.
TEST(AxisMapping, CheckedMappingOnLogAxis) {
    CRSGraphAxisData axis = MakeAxis(GRAPH_AXIS_BOTTOM, false, 1, 1000);
    CRSGraphAxisView view(&axis);
    view.ChooseSteps(6);
    view.SetPlotRect(0, 300, 300, 0, true);
    bool inRange = false;
    EXPECT_EQ(view.ValueToPixelChecked(10, inRange), 100);
    EXPECT_TRUE(inRange);
    for (double outside : {0.0, -5.0, 0.5, 2000.0, kNaN, kInf}) {
        EXPECT_EQ(view.ValueToPixelChecked(outside, inRange), 0) << outside;
        EXPECT_FALSE(inRange) << outside;
    }
    EXPECT_NEAR(view.PixelToValue(200), 100, 1e-6);
}

// The vertical offset is negative because pixel rows grow downwards and depth is drawn upwards.
// Half the range gives half of the 100 pixels, the full range gives all 80.
TEST(AxisMapping, DepthOffsets) {
    CRSGraphAxisData axis = MakeAxis(GRAPH_AXIS_DEPTH, true, 0, 10);
    CRSGraphAxisView view(&axis);
    view.ApplySteps(2, 0.5);
    view.SetDepthProjection(100, 80);
    EXPECT_EQ(view.DepthOffsetX(0), 0);
    EXPECT_EQ(view.DepthOffsetX(5), 50);
    EXPECT_EQ(view.DepthOffsetY(10), -80);
}

TEST(AxisLayout, PlotRectChoosesStepsFromRoom) {
    CRSGraphAxisData axis = MakeAxis(GRAPH_AXIS_BOTTOM, true, 0, 7);
    CRSGraphAxisView view(&axis);
    view.SetOverhangs(10, 10);
    // 240 / (4 x 10) gives room for 6 labels.
    view.SetPlotRect(0, 100, 240, 0, false);
    EXPECT_DOUBLE_EQ(view.GetMajorStep(), 2);
    // Keeping the steps leaves them alone however the room changes.
    view.SetPlotRect(0, 100, 400, 0, true);
    EXPECT_DOUBLE_EQ(view.GetMajorStep(), 2);
    // Now 400 / 40 leaves room for 10 labels, and the 8 labels of step 1 fit.
    view.SetPlotRect(0, 100, 400, 0, false);
    EXPECT_DOUBLE_EQ(view.GetMajorStep(), 1);
}

} // namespace
