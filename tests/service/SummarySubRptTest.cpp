/*
 * Checks a summary sub-report, which turns a formula over named variables into one value and
 * judges that value by up to four limits. The fixture's given values stand in for the statistics,
 * so each expected number follows from the formula alone. The tests take the value through the
 * limit check, the value row, the verdict and the finished table, then cover the formula check,
 * the settings listing, copying and the stored record. Many cases reuse one sub-report, so limits
 * and formula have to be set anew before each.
 */
#include "SummaryTestSupport.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportStrings.h"
#include "reportsys/model/ReportTypeData.h"
#include "scripts/showif/ScrShowIfBase.h"
#include "service/sections/ScrRptData.h"
#include "service/summary/ScrSummaryStrings.h"
#include "service/summary/SymExpressionContextScrFormula.h"
#include "tests/sample/SampleTestSupport.h"

#include <boost/format.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace NSummaryTest;
using SubRpt = CScrSummarySubRpt;

// The first argument selects the upper side, the second the level counted from 0. Breaking a limit
// of level 0 fails the item, breaking one of level 1 only warns.
constexpr int kSubRptLower1 = SubRpt::LimitIndex(false, 0);
constexpr int kSubRptLower2 = SubRpt::LimitIndex(false, 1);
constexpr int kSubRptUpper1 = SubRpt::LimitIndex(true, 0);
constexpr int kSubRptUpper2 = SubRpt::LimitIndex(true, 1);

// Builds an expected text from the same resource the code under test uses, so the tests don't
// depend on its wording. The format is a wide one, hence each argument goes through a CStr first;
// arguments fill the placeholders in the order given.
std::string SummaryFormat(UINT id, const std::vector<std::string>& args) {
    boost::wformat format = FormatFromResource(id);
    for (const std::string& arg : args) {
        CStr text;
        text = arg;
        format % text;
    }
    return CStr(format).GetNarrow();
}

// An empty message stands for the standard text, which differs between a broken limit and a broken
// warning.
struct SSubRptLimit {
    int index;
    double value;
    const char16_t* message;
};

// All four limits are switched off first, as one left over from the case before would change the
// next result. Limits not listed therefore stay off.
void SetSubRptLimits(CScrSummarySubRpt& subReport, const std::vector<SSubRptLimit>& limits) {
    for (int i = 0; i < 4; ++i)
        subReport.SetLimit(i, false, 0.0);
    for (const SSubRptLimit& limit : limits)
        subReport.SetLimit(limit.index, true, limit.value, CStr(limit.message));
}

class SummarySubRptTest : public CSummaryFileTest {
protected:
    // Each call adds a report type of its own to the model, so the rows of one case never mix with
    // those of another. The table must carry the sub-report's title, which is set apart from its
    // label.
    Rows Results(CScrSummarySubRpt& subReport, CReportDataItemBase* after = nullptr) {
        CReportTypeData* type = model.AddReportType(CStr(u"page"));
        auto* table = dynamic_cast<CReportTableData*>(
            subReport.AddSummaryResults(type, &model, after, &recordings, Data()));
        // An ASSERT can't be used in a function that returns a value, so a missing table is
        // recorded as a failure here and then yields no rows.
        EXPECT_NE(table, nullptr);
        if (table) {
            EXPECT_EQ(table->GetTitle(), subReport.GetTitleText());
        }
        return TableRows(table);
    }
    // The counterpart of Results for the settings: it needs neither recordings nor data, since it
    // describes the sub-report and doesn't evaluate it for a report.
    Rows Listing(CScrSummarySubRpt& subReport) {
        CReportTypeData* type = model.AddReportType(CStr(u"settings"));
        return TableRows(dynamic_cast<CReportTableData*>(subReport.AddReportItems(type, &model, nullptr)));
    }
    // Variable 7 is the one AddVariable of the fixture assigns. Its units come from the script's
    // variable table, so they are looked up rather than written out.
    std::string Units7() {
        return CStr(static_cast<UINT>(GetScriptVariableTable(0).GetVariable(7)->secondId)).GetNarrow();
    }
    std::string Name7() {
        return CStr(static_cast<UINT>(GetScriptVariableTable(0).GetVariable(7)->nameId)).GetNarrow();
    }

    // Holds the report types, and through them the tables, that Results and Listing add during a
    // test.
    CReportModel model;
};

// The two levels overlap in the last two cases. 15 is above the warning limit 10 and also below
// the lower limit 19, and comes out as failed with "cold"; 25 breaks only the warning limit, and
// comes out as warned with "drifting".
TEST_F(SummarySubRptTest, CheckLimitsVisitsTheSecondLevelFirstSoAFirstLevelBreachDecides) {
    CScrSummarySubRpt* subReport = AddFormula(u"T", u"1");
    const std::string within = Text(kIdsSummaryWithinLimits);
    struct SCase {
        std::vector<SSubRptLimit> limits;
        double value;
        int code;
        std::string text;
    };
    const SCase cases[] = {
        {{}, 20.0, SubRpt::kNoLimit, ""},
        {{{kSubRptLower1, 19, u""}, {kSubRptUpper1, 21, u""}}, 20.0, SubRpt::kWithin, within},
        // The comparisons are strict.
        {{{kSubRptLower1, 19, u""}, {kSubRptUpper1, 21, u""}}, 21.0, SubRpt::kWithin, within},
        {{{kSubRptLower1, 19, u""}, {kSubRptUpper1, 21, u""}},
         18.0,
         SubRpt::kFailed,
         Text(kIdsSummaryLimitBroken)},
        {{{kSubRptUpper1, 21, u"too hot"}}, 22.0, SubRpt::kFailed, "too hot"},
        {{{kSubRptUpper2, 1.0, u"drifting"}}, 3.6, SubRpt::kWarned, "drifting"},
        {{{kSubRptUpper2, 1.0, u""}}, 3.6, SubRpt::kWarned, Text(kIdsSummaryWarningBroken)},
        {{{kSubRptLower2, 1.0, u"low"}}, 3.6, SubRpt::kWithin, within},
        // Below the first-level lower and above the second-level upper: the first level decides.
        {{{kSubRptLower1, 19, u"cold"}, {kSubRptUpper2, 10, u"drifting"}}, 15.0, SubRpt::kFailed, "cold"},
        {{{kSubRptLower1, 19, u"cold"}, {kSubRptUpper2, 10, u"drifting"}}, 25.0, SubRpt::kWarned, "drifting"},
    };
    for (const SCase& c : cases) {
        SetSubRptLimits(*subReport, c.limits);
        // The text starts out filled to prove that the check replaces it: with no limit on, it has
        // to come back empty.
        CStr text(u"left over");
        EXPECT_EQ(subReport->CheckLimits(c.value, text), c.code) << c.value;
        EXPECT_EQ(std::string(text.GetNarrow()), c.text) << c.value;
    }
}

// The row is put together as limit text, then a comma and line break, then the value with its
// units, then the limits that are on. The comma stays even when there is no limit text before it.
TEST_F(SummarySubRptTest, TheValueRowCarriesTheLimitTextTheValueWithUnitsAndTheActiveLimits) {
    CScrSummarySubRpt* subReport = AddFormula(u"T", u"1");
    const std::string value = "Value";
    const std::string head = ",\n" + Text(kIdsSummaryValue) + " = ";
    const std::string within = Text(kIdsSummaryWithinLimits);
    const std::string notFormed = Text(kIdsSummaryNotFormed);
    // The limits are written in the value's precision; one with more decimals of its own keeps
    // them (0.5 beside a whole value); without a usable precision, in the general notation.
    const auto firstBoth = [](const std::string& low, const std::string& high) {
        // The units are the last argument of each format, after the one or two limits.
        return SummaryFormat(kIdsSummaryValueBoth, {low, high, " C "});
    };
    const auto secondUpper = [](const std::string& high) {
        return SummaryFormat(kIdsSummaryWarningUpper, {high, " C "});
    };
    const std::string firstLower = SummaryFormat(kIdsSummaryValueLower, {"19.0", " C "});
    const std::string secondLower = SummaryFormat(kIdsSummaryWarningLower, {"0.5", " C "});
    struct SCase {
        std::vector<SSubRptLimit> limits;
        short decimals;
        double value;
        int code;
        std::string text;
    };
    // Rounding follows the decimals: 20.2995 becomes "20.30" at two and stays "20.2995" at four.
    // At none, 3.6 becomes "4", while its limit 0.5 is not rounded to a whole number. The warning
    // case has 20.0 above the second-level upper 1 but not below 19, so the warning text leads and
    // both active limits follow.
    const SCase cases[] = {
        {{}, 2, 20.2995, SubRpt::kNoLimit, head + "20.30 C"},
        {{{kSubRptLower1, 19, u""}, {kSubRptUpper1, 21, u""}},
         4,
         20.2995,
         SubRpt::kWithin,
         within + head + "20.2995 C" + firstBoth("19.0000", "21.0000")},
        {{{kSubRptLower1, 19, u""}, {kSubRptUpper2, 1, u""}},
         1,
         20.0,
         SubRpt::kWarned,
         Text(kIdsSummaryWarningBroken) + head + "20.0 C" + firstLower + secondUpper("1.0")},
        {{{kSubRptLower2, 0.5, u""}}, 0, 3.6, SubRpt::kWithin, within + head + "4 C" + secondLower},
        // Decimals above 9 write no value; the units and the limits stay.
        {{{kSubRptLower1, 19, u""}, {kSubRptUpper1, 21, u""}},
         12,
         20.0,
         SubRpt::kWithin,
         within + head + " C" + firstBoth("19", "21")},
        // A value that cannot be judged shows as such, without units or limit verdict.
        {{{kSubRptLower1, 19, u""}, {kSubRptUpper1, 21, u""}},
         2,
         kScrSummaryNotFormed,
         SubRpt::kNotFormed,
         head + notFormed + firstBoth("19.00", "21.00")},
        {{}, 2, std::numeric_limits<double>::quiet_NaN(), SubRpt::kNotFormed, head + notFormed},
        {{{kSubRptUpper2, 1, u""}},
         2,
         std::numeric_limits<double>::infinity(),
         SubRpt::kNotFormed,
         head + notFormed + secondUpper("1.00")},
    };
    for (const SCase& c : cases) {
        SetSubRptLimits(*subReport, c.limits);
        subReport->SetDecimals(c.decimals);
        // The blanks around the unit are deliberate: the value text keeps the leading one as
        // separator and loses the trailing one, while the limit formats receive the unit with
        // both.
        subReport->SetUnits(CStr(u" C "));
        ScrSummaryRows rows;
        EXPECT_EQ(subReport->AddValueRow(rows, c.value, CStr(u"Row:")), c.code) << c.value;
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(std::string(rows[0].first.GetNarrow()), "Row:");
        EXPECT_EQ(std::string(rows[0].second.GetNarrow()), c.text) << c.value;
    }
}

// The flags are passed, failed, warned and not evaluated, and at most one is set. A value with no
// limit on sets none, which differs from passing.
TEST_F(SummarySubRptTest, TheVerdictFollowsTheLimitCodeAndEveryFailedEvaluationIsNotEvaluated) {
    AddVariable(u"MeanT");
    AddVariable(u"Flow");
    AddVariable(u"Gone", u"Nowhere");
    given.Set("MeanT", 20.2995);
    given.Set("Flow", -1.0);
    AddVariable(u"Unformed");
    given.Set("Unformed", kScrSummaryNotFormed);
    CScrSummarySubRpt* subReport = AddFormula(u"Temperature", u"MeanT");
    struct SCase {
        const char16_t* formula;
        std::vector<SSubRptLimit> limits;
        std::vector<int> flags;
    };
    // 20.2995 lies between 19 and 21, lies above 20, and times 60 is 1217.97, above the warning
    // limit 1.0. The rest fail to evaluate for different reasons: an infinite result, a name in
    // the wrong case, an unformed statistic, the logarithm of -1 and an unknown recording.
    const SCase cases[] = {
        {u"MeanT", {}, {0, 0, 0, 0}},
        {u"MeanT", {{kSubRptLower1, 19, u""}, {kSubRptUpper1, 21, u""}}, {1, 0, 0, 0}},
        {u"MeanT", {{kSubRptUpper1, 20, u""}}, {0, 1, 0, 0}},
        {u"MeanT * 60", {{kSubRptUpper2, 1.0, u"drifting"}}, {0, 0, 1, 0}},
        {u"MeanT / 0 + 1e308 * 10", {{kSubRptUpper1, 20, u""}}, {0, 0, 0, 1}},
        {u"meanT", {}, {0, 0, 0, 1}},
        // A statistic that cannot be formed stays so through the arithmetic.
        {u"Unformed", {{kSubRptUpper1, 20, u""}}, {0, 0, 0, 1}},
        {u"Unformed * 60 + MeanT", {{kSubRptUpper1, 20, u""}}, {0, 0, 0, 1}},
        {u"log(Flow)", {}, {0, 0, 0, 1}},
        {u"Gone + MeanT", {{kSubRptUpper1, 20, u""}}, {0, 0, 0, 1}},
    };
    for (const SCase& c : cases) {
        subReport->SetFormula(CStr(c.formula));
        SetSubRptLimits(*subReport, c.limits);
        const SScrItemVerdict verdict = subReport->GetSummaryVerdict(&recordings, Data());
        EXPECT_EQ(VerdictFlags(verdict), c.flags) << CStr(c.formula).GetNarrow();
        // The verdict names the sub-report by its title only when a flag is set; without limits
        // there is nothing to report and the text is empty.
        EXPECT_EQ(verdict.GetText(), verdict.HasAnyFlag() ? CStr(u"Temperature") : CStr())
            << CStr(c.formula).GetNarrow();
    }
    // Over one recording alone the sub-report cannot reach its variables' recordings.
    EXPECT_EQ(VerdictFlags(subReport->GetVerdict(recordings.Find(CStr(u"Readings")), Data()->GetTable(0))),
              (std::vector<int>{0, 0, 0, 1}));
}

// One sub-report is run through all cases with the same limits and units, so only the formula and
// the label change what the table holds.
TEST_F(SummarySubRptTest, TheResultTableHoldsTheFormulaTheValueAndEachUseOfAShownVariable) {
    CScrRptSummaryVar* mean = AddVariable(u"MeanT");
    mean->SetLabel(CStr(u"Mean T"));
    mean->SetDecimals(2);
    // Only a variable marked as shown gets a row of its own; Hidden and Flow stay unmarked to
    // prove the difference.
    mean->SetShown(true);
    AddVariable(u"Hidden");
    AddVariable(u"Flow");
    AddVariable(u"Gone", u"Nowhere");
    given.Set("MeanT", 20.2995);
    given.Set("Hidden", 1.0);
    // The logarithm of 0 is no finite number, which the fourth case relies on.
    given.Set("Flow", 0.0);
    CScrSummarySubRpt* subReport = AddFormula(u"Temperature", u"MeanT");
    subReport->SetDecimals(4);
    subReport->SetUnits(CStr(u" C"));
    SetSubRptLimits(*subReport, {{kSubRptLower1, 19, u""}, {kSubRptUpper1, 21, u""}});
    const std::string formula = Text(kIdsSummaryFormulaRow);
    const std::string shown = Text(kIdsSummaryShownRow);
    const std::string value = Text(kIdsSummaryWithinLimits) + ",\n" + Text(kIdsSummaryValue) +
                              " = 20.2995 C" +
                              SummaryFormat(kIdsSummaryValueBoth, {"19.0000", "21.0000", " C"});
    // The variable's row uses the variable's own two decimals, not the sub-report's four. Trimming
    // covers units that are empty, which would leave a blank at the end.
    CStr meanText;
    meanText = "Mean T = 20.30 " + Units7();
    const std::string meanRow = meanText.Trim().GetNarrow();
    struct SCase {
        const char16_t* formula;
        const char16_t* label;
        Rows rows;
    };
    // A label without a colon gets one, and one that has it gets no second. An unknown name or a
    // missing recording leaves a single row with the message, without formula or closing blank
    // row, whereas a value that merely can't be formed keeps the full table.
    const SCase cases[] = {
        {u"MeanT",
         u"Temperature",
         {{formula, "MeanT"}, {"Temperature:", value}, {shown, meanRow}, {kBlank, kBlank}}},
        // A variable used twice is listed twice; one not shown is not listed.
        {u"MeanT + Hidden * 0 + MeanT * 0",
         u"Temperature:",
         {{formula, "MeanT + Hidden * 0 + MeanT * 0"},
          {"Temperature:", value},
          {shown, meanRow},
          {shown, meanRow},
          {kBlank, kBlank}}},
        {u"meanT", u"T", {{"T:", "Unknown constant: 'meanT'\n"}}},
        // Only the expression's own error flag: the value cannot be formed, and says so with its
        // limits.
        {u"log(Flow)",
         u"Flow log",
         {{formula, "log(Flow)"},
          {"Flow log:", ",\n" + Text(kIdsSummaryValue) + " = " + Text(kIdsSummaryNotFormed) +
                            SummaryFormat(kIdsSummaryValueBoth, {"19.0000", "21.0000", " C"})},
          {kBlank, kBlank}}},
        {u"Gone", u"G", {{"G:", "Error: " + Text(kIdsSummaryRecordingMissing) + " : Nowhere\n"}}},
    };
    for (const SCase& c : cases) {
        subReport->SetFormula(CStr(c.formula));
        subReport->SetLabel(CStr(c.label));
        EXPECT_EQ(Results(*subReport), c.rows) << CStr(c.formula).GetNarrow();
    }
    // A rebuilt table holds only the new rows.
    CReportTypeData* type = model.AddReportType(CStr(u"live"));
    // The same builder is written twice below, as happens when a live view is refreshed. The
    // second pass must replace the rows of the first.
    CSummaryTableBuilder builder(type, nullptr, CStr(u"Temperature"), 75, 775, &model);
    subReport->SetFormula(CStr(u"MeanT"));
    subReport->WriteResultTable(builder, Data(), &recordings);
    subReport->WriteResultTable(builder, Data(), &recordings);
    // Formula, value, the one shown variable and the closing blank row; appending would give
    // eight.
    EXPECT_EQ(TableRows(builder.GetTable()).size(), 4u);
}

// Flow has no value given and would count as 0, yet dividing by it or taking its logarithm is
// accepted, as only a wrong name or wrong syntax makes a formula faulty.
TEST_F(SummarySubRptTest, TheFormulaCheckJudgesNamesAndSyntaxNotTheValue) {
    AddVariable(u"Flow");
    CScrSummarySubRpt* subReport = AddFormula(u"T", u"");
    subReport->SetLabel(CStr(u"Rate"));
    const std::string failed = Text(kIdsSummaryFormulaFailed) + "\n";
    struct SCase {
        const char16_t* formula;
        std::string text;
    };
    // An empty text means the formula is accepted. Otherwise the label heads the message and a
    // general failure line closes it. Names are compared with case, so "flow" is not Flow.
    const SCase cases[] = {
        {u"10 / Flow", ""},
        {u"log(Flow)", ""},
        {u"Flow ^ -1 + exp(Flow)", ""},
        {u"flow", "Rate:\nUnknown constant: 'flow'\n\n" + failed},
        {u"sqrt(Flow)", "Rate:\nUnknown function: 'sqrt'\n\n" + failed},
    };
    for (const SCase& c : cases) {
        subReport->SetFormula(CStr(c.formula));
        // A new context for each formula keeps an error of one from reaching the next. It gets the
        // variables but null for the last two arguments, as the check needs no measured values.
        CSymExpressionContextScrFormula context(0, &summary.GetVariables(), nullptr, nullptr);
        CStr text;
        subReport->CheckFormula(context, text);
        EXPECT_EQ(std::string(text.GetNarrow()), c.text) << CStr(c.formula).GetNarrow();
    }
    subReport->SetFormula(CStr(u"1 +"));
    CSymExpressionContextScrFormula context(0, &summary.GetVariables(), nullptr, nullptr);
    CStr text;
    subReport->CheckFormula(context, text);
    // The parser's own wording is left open here; only the label at the very start and the closing
    // failure line are required.
    EXPECT_EQ(text.Find(CStr(u"Rate:\n")), 0);
    EXPECT_NE(text.Find(CStr(kIdsSummaryFormulaFailed)), -1);
}

// Slope is a statistic over two variables and MeanT over one, so both forms of a variable's rows
// appear. The formula uses Slope once and MeanT twice, and the listing follows the formula's
// order, not the order in which the variables were added.
TEST_F(SummarySubRptTest, TheListingHoldsTheSettingsThenEveryUseOfAVariable) {
    CScrRptSummaryVar* mean = AddVariable(u"MeanT");
    mean->SetLabel(CStr(u"Mean T"));
    mean->SetDecimals(2);
    mean->SetShown(true);
    // This statistic is the one whose name includes the window, so the 15 minutes must turn up in
    // the listing's statistic row.
    mean->SetStat1D(6);
    mean->Get1D().windowMinutes = 15;
    CScrRptSummaryVar* slope = AddVariable(u"Slope");
    slope->SetKind(CScrRptSummaryVar::kStat2D);
    slope->SetStat2D(0);
    slope->SetDecimals(1);
    slope->Get2D().yVariable = 7;
    // The range is written with the variable's single decimal, hence "0.0" and "30.0" below.
    slope->Get2D().rangeRestricted = 1;
    slope->Get2D().rangeMin = 0.0;
    slope->Get2D().rangeMax = 30.0;
    CScrSummarySubRpt* subReport = AddFormula(u"Drift", u"Slope * 60 + MeanT * 0 + log(MeanT)");
    subReport->SetLabel(CStr(u"Drift per hour"));
    subReport->SetUnits(CStr(u"C/h"));
    subReport->SetDecimals(3);
    SetSubRptLimits(*subReport,
                    {{kSubRptLower1, 0.5, u""}, {kSubRptUpper1, 2.25, u""}, {kSubRptUpper2, 1234567.0, u""}});
    const std::string yes = Text(kIdsReportYes);
    const std::string no = Text(kIdsReportNo);
    // The limits are listed in general notation with six significant digits, whatever the
    // decimals: 0.5 and 2.25 stay as they are although three are set, and 1234567 becomes
    // 1.23457e+06. Each level has a row of its own, and the second level names only its upper
    // limit because the lower one is off.
    const Rows settings = {
        {Text(kIdsSummarySubReportRow), "Drift"},
        {Text(CScrShowIfBase::kAlwaysLabel), ""},
        {Text(kIdsSummaryLabelListRow), "Drift per hour"},
        {Text(kIdsSummaryFormulaRow), "Slope * 60 + MeanT * 0 + log(MeanT)"},
        {"", SummaryFormat(kIdsSummaryLimits, {SummaryFormat(kIdsSummaryListBoth, {"0.5", "2.25", "C/h"})})},
        {"", SummaryFormat(kIdsSummaryWarningLimits,
                           {SummaryFormat(kIdsSummaryListUpper, {"1.23457e+06", "C/h"})})},
        {Text(kIdsSummaryUnitsRow), "C/h"},
        {Text(kIdsSummaryDecimalsRow), "3"},
    };
    // The x side was never set and comes out as elapsed time in minutes, while y is variable 7.
    // Each side is followed by its own units row.
    const Rows slopeRows = {
        {Text(kIdsSummaryRecordingRow), "Readings"},
        {Text(kIdsSummaryNameRow), "Slope"},
        {Text(kIdsSummaryShownRow), no},
        {Text(kIdsSummaryLabelRow), "Slope"},
        {Text(kIdsSummaryDecimalsRow), "1"},
        {Text(kIdsSummaryStat2DRow), yes},
        {Text(kIdsSummaryXRow), Text(kIdsSummaryElapsedTime)},
        {Text(kIdsSummaryUnitsRow), Text(kIdsSummaryMinutes)},
        {Text(kIdsSummaryYRow), Name7()},
        {Text(kIdsSummaryUnitsRow), Units7()},
        {Text(kIdsSummaryXRangeRow), SummaryFormat(kIdsSummaryRangeFormat, {"0.0", "30.0"})},
        {Text(kIdsSummaryStatisticRow), Text(kIdsSummaryStat2DFirst)},
        {kBlank, kBlank},
    };
    // A statistic over one variable has a single variable and units pair and no range row.
    const Rows meanRows = {
        {Text(kIdsSummaryRecordingRow), "Readings"},
        {Text(kIdsSummaryNameRow), "MeanT"},
        {Text(kIdsSummaryShownRow), yes},
        {Text(kIdsSummaryLabelRow), "Mean T"},
        {Text(kIdsSummaryDecimalsRow), "2"},
        {Text(kIdsSummaryVariableRow), Name7()},
        {Text(kIdsSummaryUnitsRow), Units7()},
        {Text(kIdsSummaryStat1DRow), yes},
        {Text(kIdsSummaryStatisticRow), SummaryFormat(kIdsSummaryLargestChange, {"15"})},
        {kBlank, kBlank},
    };
    Rows expected = settings;
    // A blank row separates the settings from the variables, and each variable's block ends with
    // another.
    expected.emplace_back(kBlank, kBlank);
    // log(MeanT) counts 0 in check mode, yet the listing goes on: MeanT is listed twice.
    for (const Rows* part : {&slopeRows, &meanRows, &meanRows})
        expected.insert(expected.end(), part->begin(), part->end());
    EXPECT_EQ(Listing(*subReport), expected);

    // A formula that does not parse: the settings, then the parser's message and nothing more.
    subReport->SetFormula(CStr(u"Slope +"));
    // The limits are cleared as well, so this also shows what the listing does when there are
    // none.
    SetSubRptLimits(*subReport, {});
    const Rows broken = Listing(*subReport);
    // Nine rows against the eight settings above. Index 4, where the first-level limits stood, is
    // now blank, and the error row comes last.
    ASSERT_EQ(broken.size(), settings.size() + 1);
    EXPECT_EQ(broken[4], (std::pair<std::string, std::string>{kBlank, kBlank}));
    EXPECT_EQ(broken.back().first, Text(kIdsSummaryFormulaErrorRow));
    EXPECT_FALSE(broken.back().second.empty());
}

// A copy's number comes from its source, which counts the copies made of it. Title and label get
// the same suffix.
TEST_F(SummarySubRptTest, CopiesNumberTitleAndLabelAndStartTheirOwnCount) {
    CScrSummarySubRpt* source = AddFormula(u"Temp", u"1");
    source->SetLabel(CStr(u"Temperature"));
    SetSubRptLimits(*source, {{kSubRptUpper2, 1.0, u"drifting"}});
    // Mode 0 makes showing depend on conditions, while mode 1 means always shown, so a copy that
    // reads 0 has taken over the setting.
    source->GetShowIf().SetMode(0);
    auto first = source->Clone();
    auto second = source->Clone();
    auto* one = dynamic_cast<CScrSummarySubRpt*>(first.get());
    auto* two = dynamic_cast<CScrSummarySubRpt*>(second.get());
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(source->GetCopyCount(), 2);
    EXPECT_EQ(one->GetTitleText(), CStr(u"Temp-Copy1"));
    EXPECT_EQ(one->GetLabel(), CStr(u"Temperature-Copy1"));
    EXPECT_EQ(two->GetTitleText(), CStr(u"Temp-Copy2"));
    // The count is not copied. That is why copying the first copy below starts again at 1 and
    // gives "Temp-Copy1-Copy1".
    EXPECT_EQ(one->GetCopyCount(), 0);
    EXPECT_TRUE(one->IsLimitOn(kSubRptUpper2));
    EXPECT_EQ(one->GetLimitMessage(kSubRptUpper2), CStr(u"drifting"));
    EXPECT_EQ(one->GetShowIf().GetMode(), 0);
    // The copy belongs to the same summary as its source, whose variables its formula needs.
    EXPECT_EQ(one->GetOwner(), &summary);
    auto third = one->Clone();
    EXPECT_EQ(dynamic_cast<CScrSummarySubRpt&>(*third).GetTitleText(), CStr(u"Temp-Copy1-Copy1"));
}

// Builds stored records byte by byte, so that reading is tested against a fixed layout and not
// against the class's own writer.
class SummarySubRptStreamTest : public SummarySubRptTest {
protected:
    // The body of both versions up to the copy count.
    static CRecordBytes Body(int version) {
        CRecordBytes bytes;
        // After the version byte come title, label, formula and units; the empty text is the
        // units.
        bytes.U8(version)
            .Text(CStr(u"Drift"))
            .Text(CStr(u"Drift per hour"))
            .Text(CStr(u"Slope * 60"))
            .Text(CStr());
        bytes.U16(3);
        // The four switches, the four values and the four messages are stored as separate runs,
        // each in index order. Only the last slot is filled, and it reads back as the second-level
        // upper limit.
        for (int on : {0, 0, 0, 1})
            bytes.U16(on);
        for (double value : {0.0, 0.0, 0.0, 1.0})
            bytes.F64(value);
        bytes.Text(CStr()).Text(CStr()).Text(CStr()).Text(CStr(u"drifting"));
        // The copy count takes four bytes. Version 1 and version 2 differ only in what follows it.
        bytes.Raw(SummaryLe32(4));
        return bytes;
    }
};

TEST_F(SummarySubRptStreamTest, Version2RoundTripsAndEveryCutFailsAndClears) {
    // The version 2 tail is the show-if setting, which reads back as mode 0 with one flag for each
    // of the family's two conditions.
    const std::string bytes = Body(2).U8(1).U16(0).U16(1).U16(0).Str();
    CScrSummarySubRpt subReport(0, &summary);
    ASSERT_NE(ReadRecord(subReport, bytes), 0);
    EXPECT_EQ(subReport.GetTitleText(), CStr(u"Drift"));
    EXPECT_EQ(subReport.GetLabel(), CStr(u"Drift per hour"));
    EXPECT_EQ(subReport.GetFormula(), CStr(u"Slope * 60"));
    EXPECT_TRUE(subReport.GetUnits().IsEmpty());
    EXPECT_EQ(subReport.GetDecimals(), 3);
    EXPECT_TRUE(subReport.IsLimitOn(kSubRptUpper2));
    EXPECT_FALSE(subReport.IsLimitOn(kSubRptUpper1));
    EXPECT_EQ(subReport.GetLimit(kSubRptUpper2), 1.0);
    EXPECT_EQ(subReport.GetLimitMessage(kSubRptUpper2), CStr(u"drifting"));
    EXPECT_EQ(subReport.GetCopyCount(), 4);
    EXPECT_EQ(subReport.GetShowIf().GetMode(), 0);
    EXPECT_EQ(subReport.GetShowIf().GetFlags(),
              (std::vector<CScrShowIfData::ECondition>{CScrShowIfData::kNotMet, CScrShowIfData::kMet}));
    // Writing must reproduce the record byte for byte, and the size the object reports must agree
    // with what it writes.
    EXPECT_EQ(WriteRecord(subReport), bytes);
    EXPECT_EQ(subReport.GetSize(), bytes.size());
    // Every shorter record is tried, from no bytes at all to all but the last. The read must
    // return 0 each time.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        CScrSummarySubRpt partial(0, &summary);
        // The title set here must be gone after the failed read: the object returns to its
        // defaults, with "Title" and no copies counted, and keeps neither old nor half-read
        // content.
        partial.SetTitle(CStr(u"before"));
        EXPECT_EQ(ReadRecord(partial, bytes.substr(0, cut)), 0) << cut;
        EXPECT_EQ(partial.GetTitleText(), CStr(u"Title")) << cut;
        EXPECT_EQ(partial.GetCopyCount(), 0) << cut;
    }
    // The rest of the record is complete, so only the unknown version number 3 can make this read
    // fail.
    CScrSummarySubRpt newer(0, &summary);
    EXPECT_EQ(ReadRecord(newer, std::string(1, '\3') + bytes.substr(1)), 0);
}

TEST_F(SummarySubRptStreamTest, Version1TakesItsStepNumberAsTheConditionThatMustHaveHeld) {
    using F = std::vector<CScrShowIfData::ECondition>;
    constexpr auto R = CScrShowIfData::kRegardless;
    constexpr auto M = CScrShowIfData::kMet;
    struct SCase {
        std::int32_t step;
        WORD mode;
        F flags;
    };
    // The old number counts conditions from 1, with 0 for none: step 2 sets the flag at index 1 to
    // met and leaves the other regardless. The family here has two conditions, so 3 and negative
    // numbers match none and fall back to mode 1.
    const SCase cases[] = {
        {0, 1, {R, R}},
        {1, 0, {M, R}},
        {2, 0, {R, M}},
        // Beyond the family's conditions: no flag, always shown.
        {3, 1, {R, R}},
        {-4, 1, {R, R}},
    };
    for (const SCase& c : cases) {
        CScrSummarySubRpt subReport(0, &summary);
        // The number is signed but stored as four plain bytes, so -4 goes in as its two's
        // complement and must come back negative.
        const std::string bytes = Body(1).Raw(SummaryLe32(static_cast<std::uint32_t>(c.step))).Str();
        ASSERT_NE(ReadRecord(subReport, bytes), 0) << c.step;
        EXPECT_EQ(subReport.GetShowIf().GetMode(), c.mode) << c.step;
        EXPECT_EQ(subReport.GetShowIf().GetFlags(), c.flags) << c.step;
        EXPECT_EQ(subReport.GetCopyCount(), 4);
        // Written back it is the current version.
        EXPECT_EQ(WriteRecord(subReport)[0], '\2');
    }
    // Step 2: shown only when condition 1 held.
    CScrSummarySubRpt subReport(0, &summary);
    ASSERT_NE(ReadRecord(subReport, Body(1).Raw(SummaryLe32(2)).Str()), 0);
    // No result has been set for the step yet, so the condition has not held and the sub-report
    // stays hidden.
    const auto before = OutcomesOf(Data());
    EXPECT_FALSE(subReport.IsShown(&*before));
    Data()->SetStepResult(1, 1);
    // The outcomes are taken again, after the step's result is in.
    const auto after = OutcomesOf(Data());
    EXPECT_TRUE(subReport.IsShown(&*after));
    // A family with more conditions: step 3 is its condition 2.
    RegisterConditionCounts(1, {0, 4});
    // The family is the first constructor argument, and with four conditions the object holds four
    // flags. The same step 3 that was out of range above now sets index 2.
    CScrSummarySubRpt wider(1, &summary);
    ASSERT_NE(ReadRecord(wider, Body(1).Raw(SummaryLe32(3)).Str()), 0);
    EXPECT_EQ(wider.GetShowIf().GetMode(), 0);
    EXPECT_EQ(wider.GetShowIf().GetFlags(), (F{R, R, M, R}));
    // The loop stops before the full length, so each record lacks at least one byte. Even a cut
    // inside the four bytes of the step number must make the read return 0.
    const std::string cut = Body(1).Raw(SummaryLe32(3)).Str();
    for (std::size_t n = 0; n < cut.size(); ++n) {
        CScrSummarySubRpt partial(0, &summary);
        EXPECT_EQ(ReadRecord(partial, cut.substr(0, n)), 0) << n;
    }
}

} // namespace
