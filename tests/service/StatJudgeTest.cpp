/*
 * Checks how the statistics items turn numbers into judgements, texts and table rows.
 * EvaluateStatistic scales a value to the chosen unit, compares it with the limits and gives a
 * status: 0 within, 1 first level broken, 2 second level broken, 3 no limit, or NOT_EVALUATED.
 * FillResultTable shows the selected statistics of a recorded table as rows, and GetVerdict sums
 * them up in flags: 0 passed, 1 failed, 2 warned, 3 not evaluated. The fixtures set up an item
 * first and then fill the table that both calls read.
 */
#include "StatTestSupport.h"
#include "core/catalogue/ScriptFamily.h"
#include "service/stats/ScrRpt1DStat.h"
#include "service/stats/ScrRpt2DStat.h"
#include "service/stats/ScrStatStrings.h"

#include <boost/format.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace NStatTest;
using E = SScrStatEntry;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class StatJudgeTest : public CStatTableTest {
protected:
    StatJudgeTest() { item.GetChoice().variable = kVarC; }
    // Selects statistic i and sets its four limits in the order first lower, first upper, second
    // lower, second upper. A limit whose "on" is 0 is ignored whatever its number. The messages
    // are overwritten too, so a test that wants others must set them after this call.
    void SetLimits(int i, std::array<short, 4> on, std::array<double, 4> limits) {
        SScrStatEntry& e = item.GetEntry(i);
        e.selected = 1;
        e.on = on;
        e.limit = limits;
        e.message = {CStr(u"too low"), CStr(u"too high"), CStr(u"rather low"), CStr(u"rather high")};
    }
    CScrRpt1DStat item{0};
};

TEST_F(StatJudgeTest, TheFirstMatchingRuleDecides) {
    // First level 0 .. 10, second level 2 .. 20 (the second upper wider than the first).
    SetLimits(0, {1, 1, 1, 1}, {0, 10, 2, 20});
    // The message is a piece of text looked for in the comment. It counts only for broken limits:
    // a status of 0 is checked against the resource text instead, and null skips the check.
    struct SCase {
        double value;
        int status;
        const char* message;
    };
    const SCase cases[] = {
        {10, 0, "within"},   {0, 1, nullptr},    {2, 0, "within"},     {15, 1, "too high"},
        {25, 1, "too high"}, {-1, 1, "too low"}, {1, 2, "rather low"}, {5, 0, "within"},
    };
    // A value equal to a limit is within it: 0 is the first-level lower limit, so only 2 > v > 0 warns.
    for (const SCase& c : cases) {
        const SScrStatEvaluation e = item.EvaluateStatistic(0, c.value);
        // 0 equals the first-level lower limit and so passes that level, then falls below the
        // second-level 2, which gives 2. By contrast 15 is above 10 and gives 1 although the
        // second level would allow it up to 20.
        const int expected = c.value == 0 ? 2 : c.status;
        EXPECT_EQ(e.status, expected) << c.value;
        // With limits the judgement goes into the comment and the value text stays empty; without
        // limits the value text is filled.
        EXPECT_TRUE(e.value.IsEmpty());
        if (c.message && expected != 0) {
            EXPECT_NE(std::string(e.comment.GetNarrow()).find(c.message), std::string::npos) << c.value;
        }
        if (expected == 0) {
            EXPECT_NE(std::string(e.comment.GetNarrow()).find(Text(kIdsStatWithinLimits)), std::string::npos);
        }
    }
}

TEST_F(StatJudgeTest, ValuesOnEveryLimitAreWithin) {
    // Two statistics are needed because the levels hide each other. On statistic 0 the values 1
    // and 4 meet the first level but lie outside 2 .. 3, so they warn; on statistic 1 the second
    // level is off and the same values are within.
    SetLimits(0, {1, 1, 1, 1}, {1, 4, 2, 3});
    SetLimits(1, {1, 1, 0, 0}, {1, 4, 0, 0});
    for (double v : {2.0, 3.0})
        EXPECT_EQ(item.EvaluateStatistic(0, v).status, 0) << v;
    for (double v : {1.0, 4.0})
        EXPECT_EQ(item.EvaluateStatistic(1, v).status, 0) << v;
    EXPECT_EQ(item.EvaluateStatistic(0, 1.0).status, 2);
    EXPECT_EQ(item.EvaluateStatistic(0, 4.0).status, 2);
}

TEST_F(StatJudgeTest, EmptyMessagesFallBackAndNoLimitGivesStatus3) {
    // Only the upper limits are on: 11 breaks the first-level 10, while 6 passes it and breaks the
    // second-level 5.
    SetLimits(0, {0, 1, 0, 1}, {0, 10, 0, 5});
    // Has to follow SetLimits, which would fill the messages again.
    item.GetEntry(0).message = {};
    EXPECT_NE(
        std::string(item.EvaluateStatistic(0, 11).comment.GetNarrow()).find(Text(kIdsStatFirstLevelBroken)),
        std::string::npos);
    EXPECT_NE(
        std::string(item.EvaluateStatistic(0, 6).comment.GetNarrow()).find(Text(kIdsStatSecondLevelBroken)),
        std::string::npos);
    const SScrStatEvaluation none = item.EvaluateStatistic(3, 6);
    EXPECT_EQ(none.status, 3);
    EXPECT_FALSE(none.value.IsEmpty());
}

TEST_F(StatJudgeTest, ValuesThatAreNotNumbersAreNotEvaluated) {
    SetLimits(0, {1, 1, 0, 0}, {0, 10, 0, 0});
    // NaN needs a check ahead of the limits: comparisons such as NaN < 0 and NaN > 10 are both
    // false, so it would otherwise count as within. The infinities would be reported as broken
    // limits instead.
    for (double v : {kNaN, kInf, -kInf}) {
        const SScrStatEvaluation e = item.EvaluateStatistic(0, v);
        EXPECT_EQ(e.status, SScrStatEvaluation::NOT_EVALUATED) << v;
        EXPECT_EQ(std::string(e.value.GetNarrow()), Text(kIdsStatCannotEvaluate));
        EXPECT_EQ(std::string(StatResultText(e).GetNarrow()), Text(kIdsStatCannotEvaluate));
    }
    // Also without limits.
    EXPECT_EQ(item.EvaluateStatistic(3, kNaN).status, SScrStatEvaluation::NOT_EVALUATED);
}

TEST_F(StatJudgeTest, DecimalsMustBeAWholeNumberFrom0To9) {
    // A single digit is accepted, also with a plus sign. Text that is empty, padded with spaces,
    // negative, above 9 or not a number leaves the statistic's own format in force. For statistic
    // 5 that format gives "12", the same as a valid 0.
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"3", "12.346"}, {u"0", "12"},     {u"9", "12.345678900"}, {u"10", "12"},
        {u"-1", "12"},    {u" 3", "12"},    {u"x", "12"},           {u"", "12"},
        {u"3 ", "12"},    {u"+3", "12.346"}};
    for (const auto& [decimals, text] : cases) {
        item.GetEntry(5).decimals = CStr(decimals);
        // The elapsed time's own format is "%.0f".
        EXPECT_EQ(std::string(item.FormatStatValue(12.3456789, 5).GetNarrow()), text)
            << CStr(decimals).GetNarrow();
    }
    item.GetEntry(0).decimals = CStr(u"x");
    // The mean's own format pads to ten characters: four spaces and "12.346". With valid decimals
    // the padding goes, as "12.3" below shows.
    EXPECT_EQ(std::string(item.FormatStatValue(12.3456789, 0).GetNarrow()), "    12.346");
    item.GetEntry(0).decimals = CStr(u"1");
    EXPECT_EQ(std::string(item.FormatStatValue(12.3456789, 0).GetNarrow()), "12.3");
}

TEST_F(StatJudgeTest, TheCoefficientOfVariationShowsItsPercentage) {
    // The value is a ratio, so 0.0123 is followed by 0.0123 x 100 = 1.2300 in percent, and it has
    // no unit. Statistic 5 is a time and is given in minutes.
    EXPECT_EQ(std::string(item.FormatStatValue(0.0123, 2).GetNarrow()), "0.012300 (1.2300%)");
    EXPECT_TRUE(item.ResultUnitsText(2).IsEmpty());
    EXPECT_EQ(std::string(item.ResultUnitsText(5).GetNarrow()), Text(kIdsStatMinutesUnits));
}

TEST_F(StatJudgeTest, TheLimitsTextOfEachLevel) {
    // The limits are written with the statistic's decimals, so -1 becomes "-1.0".
    item.GetEntry(1).decimals = CStr(u"1");
    SetLimits(1, {1, 1, 0, 1}, {-1, 2, 0, 3});
    EXPECT_EQ(std::string(item.LimitsText(1, 0).GetNarrow()),
              CStr(FormatFromResource(kIdsStatLimitsBoth) % CStr(u"-1.0") % CStr(u"2.0") % CStr(u"\u00B0C"))
                  .GetNarrow());
    EXPECT_EQ(std::string(item.LimitsText(1, 1).GetNarrow()),
              CStr(FormatFromResource(kIdsStatLimitsUpper) % CStr(u"3.0") % CStr(u"\u00B0C")).GetNarrow());
    // A statistic without limits gives a single space, not an empty text.
    EXPECT_EQ(std::string(item.LimitsText(2, 0).GetNarrow()), " ");
}

// A variable with a unit choice for the variant that does not carry the program's family.
class UnitChoiceTest : public StatJudgeTest {
protected:
    // The variable table of variant 1 is shared by the whole program, so it is filled only when
    // nobody else has done so. If it is already in use, "registered" stays false, the test fails
    // at its first line and the destructor leaves the table alone.
    UnitChoiceTest() {
        if (GetScriptVariableTable(1).GetVariableCount() != 0)
            return;
        SetScriptVariables(1, 8, kDescs, kChoices);
        registered = true;
    }
    // Empties the table again, so that later tests find variant 1 as it was.
    ~UnitChoiceTest() override {
        if (registered)
            SetScriptVariables(1, 0, nullptr, nullptr);
    }
    static constexpr WORD kUnitIds[2] = {2111, 2112};
    static constexpr double kFactors[2] = {1.0, 0.00689476};
    static constexpr SScrVariableDesc kDescs[8] = {};
    // Only the last variable, index 7, has units to choose from: choice 0 has the factor 1 and the
    // text 2111, choice 1 the factor 0.00689476 and the text 2112.
    static constexpr SScrUnitChoices kChoices[8] = {{}, {}, {}, {}, {}, {}, {}, {2, kUnitIds, kFactors}};
    bool registered = false;
};

TEST_F(UnitChoiceTest, TheUnitChoiceScalesOnlyValuesInTheVariablesUnit) {
    ASSERT_TRUE(registered);
    CScrRpt1DStat scaled(1);
    scaled.GetChoice().variable = 7;
    scaled.GetChoice().unitChoice = 1;
    // Six decimals for the seven statistics, so that the own formats do not round the scaled
    // values away.
    for (int i = 0; i < 7; ++i)
        scaled.GetEntry(i).decimals = CStr(u"6");
    // 1000 x 0.00689476 = 6.89476. Without limits the value text holds the number and the comment
    // holds its unit.
    EXPECT_EQ(std::string(scaled.EvaluateStatistic(0, 1000).value.GetNarrow()), "6.894760");
    EXPECT_EQ(std::string(scaled.EvaluateStatistic(0, 1000).comment.GetNarrow()), Text(2112));
    // Statistic 2 is a ratio and statistic 5 a time in minutes, so neither takes the variable's
    // factor.
    EXPECT_EQ(std::string(scaled.EvaluateStatistic(2, 0.5).value.GetNarrow()), "0.500000");
    EXPECT_TRUE(scaled.EvaluateStatistic(2, 0.5).comment.IsEmpty());
    EXPECT_EQ(std::string(scaled.EvaluateStatistic(5, 12).value.GetNarrow()), "12.000000");
    EXPECT_EQ(std::string(scaled.EvaluateStatistic(5, 12).comment.GetNarrow()), Text(kIdsStatMinutesUnits));
    // Limits are in the shown unit.
    scaled.GetEntry(0).on[E::FIRST_UPPER] = 1;
    scaled.GetEntry(0).limit[E::FIRST_UPPER] = 7;
    // The value is scaled before it is compared: 1000 becomes 6.89476, below 7, and 1100 becomes
    // 7.584236, above it. Compared unscaled, both would break the limit.
    EXPECT_EQ(scaled.EvaluateStatistic(0, 1000).status, 0);
    EXPECT_EQ(scaled.EvaluateStatistic(0, 1100).status, 1);

    CScrRpt2DStat two(1);
    two.GetPair().yVariable = 7;
    two.GetPair().yUnitChoice = 1;
    // While X is a time, the slope (quantity 0) takes the factor of Y alone. Quantity 13 is
    // measured along X and stays as it is, and quantity 11 takes no factor from Y.
    EXPECT_NEAR(ScaleQuantity(1, 0, 1000, two.GetPair()), 6.89476, 1e-12);
    EXPECT_NEAR(ScaleQuantity(1, 13, 1000, two.GetPair()), 1000, 1e-12);
    EXPECT_NEAR(ScaleQuantity(1, 11, 1000, two.GetPair()), 1000, 1e-12);
    two.GetPair().xMode = CScr2DComboBoxData::X_VARIABLE;
    two.GetPair().xVariable = 7;
    two.GetPair().xUnitChoice = 1;
    // With X scaled as well, quantity 13 takes the factor of X. The slope is Y per X, so the two
    // equal factors cancel and 1000 remains.
    EXPECT_NEAR(ScaleQuantity(1, 13, 1000, two.GetPair()), 6.89476, 1e-12);
    EXPECT_NEAR(ScaleQuantity(1, 0, 1000, two.GetPair()), 1000, 1e-9);
}

// ---------------------------------------------------------------------------------------------
// Results and verdicts of the one-variable item

TEST_F(StatJudgeTest, ResultsListTheSelectedStatistics) {
    // Three records a minute apart, times in milliseconds: the mean is 20 and the maximum 21.
    CScrCollTableData& table = FillColumn(2, {0, 60000, 120000}, {19.f, 20.f, 21.f});
    SetLimits(0, {1, 1, 0, 0}, {19, 21, 0, 0});
    item.GetEntry(0).decimals = CStr(u"2");
    item.GetEntry(4).selected = 1;
    item.GetEntry(4).label = CStr(u"Highest");
    SResultTable result;
    const Rows rows = RowsOf(item.FillResultTable(result.builder, recording, table));
    // One row names the variable, then one follows for each selected statistic.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].first, " ");
    EXPECT_EQ(rows[0].second, Text(30209));
    EXPECT_EQ(rows[1].first, Text(2111) + ":");
    // rfind from position 0 tests how the text begins; the judgement follows the number in the
    // same cell.
    EXPECT_EQ(rows[1].second.rfind(" 20.00 ", 0), 0u) << rows[1].second;
    EXPECT_EQ(rows[2].first, "Highest:");
    EXPECT_EQ(rows[2].second, "    21.000 \u00B0C");
    // A refill replaces the rows.
    EXPECT_EQ(RowsOf(item.FillResultTable(result.builder, recording, table)).size(), 3u);
    // The maximum is selected but has no limit, so it adds nothing to the verdict and the mean
    // alone decides.
    const SScrItemVerdict verdict = item.GetVerdict(recording, &table);
    EXPECT_TRUE(verdict.GetFlag(0));
    EXPECT_FALSE(verdict.GetFlag(1) || verdict.GetFlag(2) || verdict.GetFlag(3));
}

TEST_F(StatJudgeTest, AVariableNotRecordedShowsOneRowAndIsNotEvaluated) {
    CScrCollTableData& table = FillColumn(2, {0, 60000}, {19.f, 20.f});
    SetLimits(0, {1, 1, 0, 0}, {19, 21, 0, 0});
    item.GetChoice().variable = kNotRecorded;
    SResultTable result;
    const Rows rows = RowsOf(item.FillResultTable(result.builder, recording, table));
    // Neither the selected mean nor its limits produce a row here. The verdict still reports "not
    // evaluated", so a missing variable cannot pass for a good result.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].second, Text(kIdsStatNotRecorded));
    const SScrItemVerdict verdict = item.GetVerdict(recording, &table);
    EXPECT_TRUE(verdict.GetFlag(3));
    EXPECT_FALSE(verdict.GetFlag(0));
}

TEST_F(StatJudgeTest, VerdictFlags) {
    CScrCollTableData& table = FillColumn(2, {0, 60000}, {19.f, 21.f});
    // No limit anywhere: nothing to judge.
    item.GetEntry(0).selected = 1;
    EXPECT_FALSE(item.GetVerdict(recording, &table).HasAnyFlag());
    // Mean 20 within 19..21; maximum 21 above a second-level 20.5: passed and warned.
    SetLimits(0, {1, 1, 0, 0}, {19, 21, 0, 0});
    // Flags add up over the statistics: the mean sets "passed" and the maximum "warned", and
    // neither takes the other away.
    SetLimits(4, {0, 0, 0, 1}, {0, 0, 0, 20.5});
    SScrItemVerdict verdict = item.GetVerdict(recording, &table);
    EXPECT_TRUE(verdict.GetFlag(0));
    EXPECT_TRUE(verdict.GetFlag(2));
    EXPECT_FALSE(verdict.GetFlag(1));
    // Narrowed to 19..19.5: failed.
    item.GetEntry(0).limit[E::FIRST_UPPER] = 19.5;
    verdict = item.GetVerdict(recording, &table);
    // The mean is still 20 and now lies above 19.5.
    EXPECT_TRUE(verdict.GetFlag(1));
    // No records: not evaluated.
    CScrCollTableData& empty = Fill({});
    // The limits from above still stand, but without records there is nothing to compare, so the
    // item neither passes nor fails.
    verdict = item.GetVerdict(recording, &empty);
    EXPECT_TRUE(verdict.GetFlag(3));
    EXPECT_FALSE(verdict.GetFlag(0) || verdict.GetFlag(1));
}

TEST_F(StatJudgeTest, ARecordedNaNIsNotEvaluated) {
    // One NaN among the records makes the mean NaN, and the row then shows the text for a value
    // that cannot be evaluated.
    CScrCollTableData& table = FillColumn(2, {0, 60000}, {20.f, std::numeric_limits<float>::quiet_NaN()});
    SetLimits(0, {1, 1, 0, 0}, {19, 21, 0, 0});
    const SScrItemVerdict verdict = item.GetVerdict(recording, &table);
    EXPECT_TRUE(verdict.GetFlag(3));
    EXPECT_FALSE(verdict.GetFlag(0));
    SResultTable result;
    const Rows rows = RowsOf(item.FillResultTable(result.builder, recording, table));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].second, Text(kIdsStatCannotEvaluate));
}

TEST_F(StatJudgeTest, TheSettingsListing) {
    SetLimits(0, {1, 1, 0, 1}, {19, 21, 0, 22});
    item.GetEntry(0).decimals = CStr(u"1");
    item.GetChoice().windowMinutes = 30;
    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"Settings"));
    const Rows rows = RowsOf(static_cast<CReportTableData*>(item.AddReportItems(type, &model, nullptr)));
    // Title, condition, variable, mean with its two limit rows, six statistics not selected.
    ASSERT_EQ(rows.size(), 3u + 3u + 6u);
    EXPECT_EQ(rows[2].second, Text(30209));
    EXPECT_EQ(rows[3].first, Text(2111));
    EXPECT_EQ(rows[3].second, Text(kIdsStatYes) + Text(kIdsStatDecimalsPart) + "1");
    EXPECT_NE(rows[4].second.find("19.0"), std::string::npos);
    EXPECT_NE(rows[4].second.find("21.0"), std::string::npos);
    EXPECT_NE(rows[5].second.find("22.0"), std::string::npos);
    // Row 11 is statistic 6; its label carries the 30 minutes of the window even though it is not
    // selected.
    EXPECT_EQ(rows[11].first, CStr(FormatFromResource(kIdsStat1DLargestChange) % 30).GetNarrow());
    EXPECT_EQ(rows[11].second, Text(kIdsStatNo));
}

// ---------------------------------------------------------------------------------------------
// Results and verdicts of the two-variable item

class TwoVariableResultTest : public CStatTableTest {
protected:
    // Fits kVarC against kVarA with the 15 quantities selected, so a test can look up any of them
    // by its label.
    TwoVariableResultTest() {
        item.GetPair().xMode = CScr2DComboBoxData::X_VARIABLE;
        item.GetPair().xVariable = kVarA;
        item.GetPair().yVariable = kVarC;
        for (int n = 0; n < 15; ++n)
            item.GetEntry(n).selected = 1;
    }
    // Keyed by label, so a test need not know the row order. A quantity without a row makes at()
    // throw, which fails the test.
    std::map<std::string, std::string> Values(CScrCollTableData& table) {
        SResultTable result;
        std::map<std::string, std::string> values;
        for (const auto& [label, value] : RowsOf(item.FillResultTable(result.builder, recording, table)))
            values[label] = value;
        return values;
    }
    // Relies on the label texts having consecutive resource ids, in the order of the quantities.
    static std::string LabelOf(int n) { return Text(kIdsStat2DFirstLabel + n) + ":"; }
    CScrRpt2DStat item{0};
};

TEST_F(TwoVariableResultTest, OneRecordHasNoFit) {
    CScrCollTableData& table = FillXY({1}, {5});
    item.GetEntry(0).on[E::FIRST_UPPER] = 1;
    item.GetEntry(0).limit[E::FIRST_UPPER] = 10;
    const auto values = Values(table);
    // One point fixes no line, so these quantities show the no-fit text. Quantities 7 and 9 need
    // no fit and still show the point's own X and Y.
    for (int n : {0, 1, 2, 3, 6, 11})
        EXPECT_EQ(values.at(LabelOf(n)), " " + Text(kIdsStatNoFit)) << n;
    EXPECT_EQ(values.at(LabelOf(7)), "     1.000 psia");
    EXPECT_EQ(values.at(LabelOf(9)), "     5.000 \u00B0C");
    const SScrItemVerdict verdict = item.GetVerdict(recording, &table);
    // The limit on the slope cannot be judged, which counts as not evaluated and not as a failure.
    EXPECT_TRUE(verdict.GetFlag(3));
    EXPECT_FALSE(verdict.GetFlag(0) || verdict.GetFlag(1));
}

TEST_F(TwoVariableResultTest, FewBandPointsShowTheBandEnds) {
    // Y runs from 0 to 10 and the band ends are 1 and 9, a tenth of that span in from each side.
    // Both points lie outside it, so quantities 12 and 13 show the band ends instead of a value.
    CScrCollTableData& table = FillXY({0, 1}, {0, 10});
    const auto values = Values(table);
    const std::string band =
        std::string(" ") + CStr(FormatFromResource(kIdsStat2DTooFewBandPoints) % 1.0 % 9.0).GetNarrow();
    EXPECT_EQ(values.at(LabelOf(12)), band);
    EXPECT_EQ(values.at(LabelOf(13)), band);
    item.GetEntry(12).on[E::FIRST_UPPER] = 1;
    item.GetEntry(12).limit[E::FIRST_UPPER] = 100;
    EXPECT_TRUE(item.GetVerdict(recording, &table).GetFlag(3));
}

TEST_F(TwoVariableResultTest, VariablesNotRecordedShowTheirRows) {
    CScrCollTableData& table = FillXY({0, 1, 2}, {1, 2, 3});
    item.GetEntry(0).on[E::FIRST_UPPER] = 1;
    // The first pass takes X out of the recording, the second Y. The result shrinks to two
    // variable rows and one no-fit row, although the 15 quantities are selected.
    for (int which = 0; which < 2; ++which) {
        item.GetPair().xVariable = which == 0 ? kNotRecorded : kVarA;
        item.GetPair().yVariable = which == 1 ? kNotRecorded : kVarC;
        SResultTable result;
        const Rows rows = RowsOf(item.FillResultTable(result.builder, recording, table));
        ASSERT_EQ(rows.size(), 3u) << which;
        EXPECT_EQ(rows[which == 0 ? 0 : 1].second, Text(kIdsStatNotRecorded));
        EXPECT_EQ(rows[2].second, Text(kIdsStatNoFit));
        EXPECT_TRUE(item.GetVerdict(recording, &table).GetFlag(3));
    }
}

TEST_F(TwoVariableResultTest, ALineAgainstElapsedTimeWithARange) {
    item.GetPair().xMode = CScr2DComboBoxData::X_ELAPSED;
    item.GetPair().rangeRestricted = 1;
    item.GetPair().rangeMin = 1;
    item.GetPair().rangeMax = 3;
    item.GetEntry(0).decimals = CStr(u"2");
    item.GetEntry(0).on = {1, 1, 0, 0};
    item.GetEntry(0).limit = {1.9, 2.1, 0, 0};
    // The X column is constant, so a slope can come only from the time. Within minutes 1 to 3 the
    // points 3, 5 and 7 give 2 a minute; the 100 at the end would raise the slope to 20.4 if the
    // range were ignored.
    CScrCollTableData& table = FillXY({0, 0, 0, 0, 0}, {0, 3, 5, 7, 100});
    // One point in the band: the band quantities would not be evaluated.
    item.GetEntry(12).selected = 0;
    // Y runs from 3 to 7 within the range, so the band is 3.4 to 6.6 and only the 5 lies inside.
    item.GetEntry(13).selected = 0;
    SResultTable result;
    const Rows rows = RowsOf(item.FillResultTable(result.builder, recording, table));
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0].first, Text(30209) + " " + Text(kIdsStat2DAgainst));
    EXPECT_EQ(rows[0].second, Text(kIdsStatElapsed));
    // The range takes a row of its own, which moves the first quantity to row 2.
    EXPECT_EQ(rows[1].second, CStr(FormatFromResource(kIdsStat2DElapsedRange) % 1.0 % 3.0).GetNarrow());
    EXPECT_EQ(rows[2].first, LabelOf(0));
    EXPECT_EQ(rows[2].second.rfind(" 2.00 ", 0), 0u) << rows[2].second;
    const SScrItemVerdict verdict = item.GetVerdict(recording, &table);
    EXPECT_TRUE(verdict.GetFlag(0));
    EXPECT_FALSE(verdict.GetFlag(3));
}

} // namespace
