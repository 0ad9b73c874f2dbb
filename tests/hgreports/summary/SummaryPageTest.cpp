// The summary page as tables: which tables and rows the settings give, the values shown as
// "not computed", the pass/fail evaluation, and the settings report.
#include "SummarySamples.h"

#include "hgreports/summary/SummaryIds.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/ReportModel.h"

#include <boost/format.hpp>
#include <gtest/gtest.h>

using namespace NSummaryTest;

namespace {

// Sample A in memory, reduced, with a summary calculated on it (physical properties).
class SummaryPageTest : public testing::Test {
protected:
    // gtest builds a new fixture for every test, so a switch changed in one test does not reach
    // the next. The order matters: the parts are filled before the data is made from them, and the
    // data is prepared before the summary is calculated on it.
    SummaryPageTest() {
        SetUpParts(parts);
        FillParts(parts, SampleA(parts.K()));
        data = parts.Make();
        data->Prepare();
        summary.Calculate(nullptr, *data, false, ESummaryScope::PhysicalPropertiesOnly);
    }

    // Generates the page from the fixture's data into a report type of its own and returns the
    // items of that type alone. The row switches are read during this call, not during the
    // calculation, so a test sets them first. Tests that need other data call Generate themselves,
    // because this helper is tied to the data member.
    std::vector<STable> Page() {
        CReportTypeData* type = model.AddReportType(CStr(u"Summary"));
        summary.Generate(0, *data, type, &model, nullptr);
        return PageItems(*type);
    }

    // Clears the seven switches of the physical properties table only. The pore structure rows,
    // the material rows and the pass/fail tests keep their state, so a test can turn on one of
    // those and look at its table alone.
    void AllRowsOff() {
        summary.showTotalVolume = summary.showPoreArea = summary.showMedians = summary.showAverage = 0;
        summary.showBulkDensity = summary.showApparentDensity = summary.showPorosity = 0;
    }

    // Members are destroyed in reverse order, so the data made from the parts goes before the
    // parts do. Keep this order.
    CSampleParts parts;
    std::unique_ptr<CT2PreparedData> data;
    CPorosimetrySummary summary;
    CReportModel model;
};

TEST_F(SummaryPageTest, WithEveryRowOffThePageHoldsTheTitleAlone) {
    AllRowsOff();
    const std::vector<STable> items = Page();
    ASSERT_EQ(items.size(), 1u);
    // A text item comes back from PageItems as an entry whose title is the text with TEXT: in
    // front, which tells it apart from a table.
    EXPECT_EQ(items[0].title, std::string("TEXT:") + CStr(IDS_SUMMARY_TITLE).GetNarrow());
    CReportTypeData* type = model.GetReportTypes().front().get();
    // The font is not part of what PageItems returns, so it is read from the report item itself.
    // The cast gives null if the first item is not a text, and the assertion stops the test before
    // the pointer is used.
    const auto* title = dynamic_cast<const CReportTextData*>(type->GetItems().front().GetItem());
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->GetFont().style.effects & 0x01);
    EXPECT_EQ(title->GetFont().useDefault, 0);
}

TEST_F(SummaryPageTest, ThePhysicalPropertiesTableShowsTheRowsAsked) {
    // The summary was already calculated in the constructor; clearing a switch now affects only
    // what is shown. Two of the seven switches go off, and the five left account for the five rows
    // counted at the end.
    summary.showPoreArea = 0;
    summary.showMedians = 0;
    const std::vector<STable> items = Page();
    const STable* physical = FindTable(items, IDS_SUMMARY_PHYSICAL);
    ASSERT_NE(physical, nullptr);
    EXPECT_TRUE(HasRow(*physical, IDS_SUMMARY_TOTAL_VOLUME));
    EXPECT_FALSE(HasRow(*physical, IDS_SUMMARY_PORE_AREA));
    EXPECT_EQ(ValueOf(*physical, IDS_SUMMARY_TOTAL_VOLUME), "0.5000 mL/g");
    EXPECT_EQ(ValueOf(*physical, IDS_SUMMARY_POROSITY), "25.0000 %");
    // The full pressure range of the formatter: no range rows, no notes.
    EXPECT_EQ(physical->rows.size(), 5u);
}

TEST_F(SummaryPageTest, ANarrowerRangeAddsTheRangeRows) {
    SGraphRange range;
    range.pressure[0] = 1;
    range.pressure[1] = 30000;
    // A second reduction of the same source, limited to the range 1 to 30000. The summary is
    // calculated again on it, and Generate gets the same object, so that the values and the range
    // rows describe one set of data.
    CT2PreparedData narrow(parts.Source(), &range);
    narrow.Prepare();
    summary.Calculate(nullptr, narrow, false, ESummaryScope::PhysicalPropertiesOnly);
    CReportTypeData* type = model.AddReportType(CStr(u"Summary"));
    summary.Generate(0, narrow, type, &model, nullptr);
    const std::vector<STable> items = PageItems(*type);
    const STable* physical = FindTable(items, IDS_SUMMARY_PHYSICAL);
    ASSERT_NE(physical, nullptr);
    EXPECT_TRUE(HasRow(*physical, IDS_SUMMARY_PRESSURE_RANGE));
    // The pore range row has one of two labels with consecutive string ids. Either is accepted, so
    // the test does not depend on which one is in use.
    const bool diameter = HasRow(*physical, IDS_SUMMARY_PORE_RANGE);
    EXPECT_TRUE(diameter || HasRow(*physical, IDS_SUMMARY_PORE_RANGE + 1));
}

TEST_F(SummaryPageTest, PoreStructureRowsAndTheOtherRangeRow) {
    AllRowsOff();
    summary.poreStructRows.flags.fill(1);
    // These values are set after the calculation and go to the page as stored. The fractal
    // dimensions show both outcomes: 2.6 prints as 2.600, while 0 prints as not computed.
    summary.permeability.SetValue(287.9);
    summary.thresholdEntered = 1;
    summary.fractalDimension1 = 2.6;
    summary.fractalDimension2 = 0;
    // The pore-structure values of another pressure range.
    summary.poreStructPressureMin.SetValue(1);
    summary.poreStructPressureMax.SetValue(30000);
    const std::vector<STable> items = Page();
    const STable* pore = FindTable(items, IDS_SUMMARY_PORE_STRUCTURE);
    ASSERT_NE(pore, nullptr);
    // One of the nine rows is the other-range row, checked at the end of this test.
    EXPECT_EQ(pore->rows.size(), 9u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // whatever follows 287.9 in the cell is ignored.
    EXPECT_EQ(ValueOf(*pore, IDS_SUMMARY_PERMEABILITY).rfind("287.9", 0), 0u);
    // The threshold row carries the word for an entered value because thresholdEntered is set. The
    // formation factor, for which nothing is marked here, carries the word for a calculated one.
    EXPECT_NE(ValueOf(*pore, IDS_SUMMARY_THRESHOLD_PRESSURE).find(CStr(IDS_SUMMARY_ENTERED).GetNarrow()),
              std::string::npos);
    EXPECT_NE(ValueOf(*pore, IDS_SUMMARY_FORMATION_FACTOR).find(CStr(IDS_SUMMARY_CALCULATED).GetNarrow()),
              std::string::npos);
    EXPECT_EQ(ValueOf(*pore, IDS_SUMMARY_FRACTAL_1), "2.600");
    EXPECT_EQ(ValueOf(*pore, IDS_SUMMARY_FRACTAL_2), CStr(IDS_VALUE_NOT_COMPUTED).GetNarrow());
    EXPECT_EQ(ValueOf(*pore, IDS_SUMMARY_OTHER_RANGE), "1.00 to 30,000.00 psia");
}

TEST_F(SummaryPageTest, TheSameRangeGivesNoOtherRangeRow) {
    AllRowsOff();
    summary.poreStructRows.flags[CPoreStructSummary::TORTUOSITY] = 1;
    // The limits are taken from the data itself, so they equal the summary's own range exactly.
    // One flag is on, and the single row counted below shows that no range row was added.
    const auto [low, high] = data->GetSummaryPressure();
    summary.poreStructPressureMin.SetValue(low.GetValue());
    summary.poreStructPressureMax.SetValue(high.GetValue());
    const std::vector<STable> items = Page();
    const STable* pore = FindTable(items, IDS_SUMMARY_PORE_STRUCTURE);
    ASSERT_NE(pore, nullptr);
    EXPECT_EQ(pore->rows.size(), 1u);
}

TEST_F(SummaryPageTest, CompressibilityValuesShowingAsZeroGiveTwoRowsNotComputed) {
    AllRowsOff();
    // This one flag gives two rows, the linear and the quadratic value, each replaced by the not
    // computed text on its own.
    summary.phyPropRows.flags[CPhyPropSummary::COMPRESSIBILITY] = 1;
    summary.phyPropRows.flags[CPhyPropSummary::DENSITY_POROSITY] = 1;
    const std::vector<STable> items = Page();
    const STable* table = FindTable(items, IDS_SUMMARY_MS_COMPRESSIBILITY);
    ASSERT_NE(table, nullptr);
    const std::string na = CStr(IDS_VALUE_NOT_COMPUTED).GetNarrow();
    EXPECT_EQ(ValueOf(*table, IDS_SUMMARY_LINEAR_COMPRESSIBILITY), na);
    EXPECT_EQ(ValueOf(*table, IDS_SUMMARY_QUADRATIC_COMPRESSIBILITY), na);
    // No material densities were entered, but the reduction's own give a porosity.
    EXPECT_EQ(ValueOf(*table, IDS_SUMMARY_DENSITY_POROSITY), "25.0000 %");
}

TEST_F(SummaryPageTest, AnAssemblyTooLightAddsTheNote) {
    // The mass must change before Make, since the data is built from the parts at that point. The
    // fixture's own data was made earlier and is not used here.
    parts.assemblyMass = 20;
    std::unique_ptr<CT2PreparedData> light = parts.Make();
    light->Prepare();
    summary.Calculate(nullptr, *light, false, ESummaryScope::PhysicalPropertiesOnly);
    CReportTypeData* type = model.AddReportType(CStr(u"Summary"));
    summary.Generate(0, *light, type, &model, nullptr);
    const std::vector<STable> items = PageItems(*type);
    const STable* physical = FindTable(items, IDS_SUMMARY_PHYSICAL);
    ASSERT_NE(physical, nullptr);
    ASSERT_GE(physical->rows.size(), 2u);
    // The note is the last row of the table, with its label in the first column and its text in
    // the second.
    EXPECT_EQ(physical->rows.back()[1], CStr(IDS_SUMMARY_NOTE_MASS).GetNarrow());
    EXPECT_EQ(physical->rows.back()[0], CStr(IDS_SUMMARY_NOTE).GetNarrow());
}

TEST_F(SummaryPageTest, TheSettingsReportListsItsTablesInOrder) {
    summary.tests[0].enabled = 1;
    summary.tests[0].variable = PASSFAIL_POROSITY;
    summary.tests[0].checkMaximum = 1;
    // The formatter is assigned first and the number set after it. The assignment replaces the
    // whole value, so the other order would lose the 30; the format is what makes it print as
    // 30.0000 %.
    summary.tests[0].maximum = CHGSummaryPassFail::GetVariableFormatter(PASSFAIL_POROSITY);
    summary.tests[0].maximum.SetValue(30);
    summary.tests[0].aboveMaximumText = CStr(u"too porous");
    CReportTypeData* type = model.AddReportType(CStr(u"Settings"));
    summary.AppendSettingsReport(type, &model, 1, nullptr);
    const std::vector<STable> items = PageItems(*type);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].title, CStr(IDS_SUMMARY_TITLE).GetNarrow());
    EXPECT_EQ(items[0].rows.size(), 12u);
    EXPECT_EQ(items[1].title, CStr(IDS_PASSFAIL_TITLE).GetNarrow());
    // Rows 0 to 2 belong to the first test: its variable, its maximum and the text for a value
    // above it. The unchecked minimum adds no row. The other three rows start with one that reads
    // as switched off.
    ASSERT_EQ(items[1].rows.size(), 6u);
    EXPECT_EQ(items[1].rows[0][1],
              CStr(static_cast<UINT>(IDS_PASSFAIL_VARIABLE + PASSFAIL_POROSITY)).GetNarrow());
    EXPECT_EQ(items[1].rows[1][1], "30.0000 %");
    EXPECT_EQ(items[1].rows[2][1], "too porous");
    EXPECT_EQ(items[1].rows[3][1], CStr(IDS_SUMMARY_TEST_OFF).GetNarrow());
    EXPECT_EQ(items[2].title, CStr(IDS_SUMMARY_SET_PORE_STRUCTURE).GetNarrow());
    EXPECT_EQ(items[2].rows.size(), 8u);
    EXPECT_EQ(items[3].title, CStr(IDS_SUMMARY_SET_PHYSICAL).GetNarrow());
    EXPECT_EQ(items[3].rows.size(), 4u);
}

// ---- Pass/fail evaluation ----

struct SPassFailCase {
    const char* name;
    // May lie outside 0 to kPassFailVariableCount - 1; the label of the row is then not checked.
    int variable;
    WORD checkMinimum;
    WORD checkMaximum;
    double minimum;
    double maximum;
    double x;
    UINT expected;
    // True when a second row with the lab's own text is expected, which happens only when a limit
    // is failed.
    bool userRow;
};

class PassFailEvaluationTest : public testing::TestWithParam<SPassFailCase> {};

TEST_P(PassFailEvaluationTest, TheRowsOfOneTest) {
    const SPassFailCase& c = GetParam();
    CHGSummaryPassFail test;
    test.enabled = 1;
    test.variable = c.variable;
    // The limits take the variable's format before their numbers are set, because assigning the
    // formatter afterwards would overwrite the numbers.
    test.minimum = CHGSummaryPassFail::GetVariableFormatter(c.variable);
    test.maximum = CHGSummaryPassFail::GetVariableFormatter(c.variable);
    test.checkMinimum = c.checkMinimum;
    test.checkMaximum = c.checkMaximum;
    test.minimum.SetValue(c.minimum);
    test.maximum.SetValue(c.maximum);
    test.belowMinimumText = CStr(u"below text");
    test.aboveMaximumText = CStr(u"above text");
    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"Tests"));
    {
        // The builder lives in an inner scope, so it is destroyed before the page items are read.
        CSummaryTableBuilder table(type, nullptr, CStr(u"Tests"), 75, 775, &model);
        test.AddEvaluationRows(table, c.x);
    }
    const STable table = PageItems(*type).front();
    ASSERT_EQ(table.rows.size(), c.userRow ? 2u : 1u) << c.name;
    // The variable names have consecutive string ids, in the order of the variables.
    const UINT label = c.variable >= 0 && c.variable < kPassFailVariableCount
                           ? IDS_PASSFAIL_VARIABLE + c.variable
                           : IDS_PASSFAIL_VARIABLE;
    if (c.variable >= 0 && c.variable < kPassFailVariableCount) {
        EXPECT_EQ(table.rows[0][0], CStr(label).GetNarrow()) << c.name;
    }
    // The result string may hold placeholders for the limit, the difference and the unit. Only the
    // part before the first percent sign is compared, as a prefix of the cell; a string without
    // one is compared whole, because substr then takes everything.
    std::string expected = CStr(c.expected).GetNarrow();
    expected = expected.substr(0, expected.find('%'));
    EXPECT_EQ(table.rows[0][1].rfind(expected, 0), 0u) << c.name << ": " << table.rows[0][1];
    if (c.userRow) {
        EXPECT_EQ(table.rows[1][0], " ");
        EXPECT_EQ(table.rows[1][1], c.expected == IDS_PASSFAIL_BELOW ? "below text" : "above text");
    }
}

// The limits are inclusive: with 10 to 20, both 10 and 20 pass, 5 is below and 25 is above. An
// unchecked limit has no effect, so 5 passes against a stored minimum of 10 when only the maximum
// is checked, and with neither checked the result is not tested. The last argument names each case
// after its name field, which must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, PassFailEvaluationTest,
    testing::Values(
        SPassFailCase{"NoChecks", PASSFAIL_POROSITY, 0, 0, 10, 20, 5, IDS_PASSFAIL_NOT_TESTED, false},
        SPassFailCase{"Below", PASSFAIL_POROSITY, 1, 1, 10, 20, 5, IDS_PASSFAIL_BELOW, true},
        SPassFailCase{"Above", PASSFAIL_POROSITY, 1, 1, 10, 20, 25, IDS_PASSFAIL_ABOVE, true},
        SPassFailCase{"AtMinimum", PASSFAIL_POROSITY, 1, 1, 10, 20, 10, IDS_PASSFAIL_PASS, false},
        SPassFailCase{"AtMaximum", PASSFAIL_POROSITY, 1, 1, 10, 20, 20, IDS_PASSFAIL_PASS, false},
        // A stored maximum of 0 that is not checked does not fail the value.
        SPassFailCase{"OnlyMinimum", PASSFAIL_POROSITY, 1, 0, 2, 0, 5, IDS_PASSFAIL_PASS, false},
        SPassFailCase{"OnlyMaximum", PASSFAIL_POROSITY, 0, 1, 10, 20, 5, IDS_PASSFAIL_PASS, false},
        SPassFailCase{"Generic", PASSFAIL_FORMATION_FACTOR, 1, 1, 0.5, 1, 0.25, IDS_PASSFAIL_BELOW, true},
        SPassFailCase{"OtherVariable", 18, 1, 1, -1, 1, 0, IDS_PASSFAIL_PASS, false}),
    [](const testing::TestParamInfo<SPassFailCase>& info) { return std::string(info.param.name); });

TEST(PassFailTest, FailRowsNameTheLimitTheDifferenceAndTheUnit) {
    CHGSummaryPassFail test;
    test.enabled = 1;
    // Called before the minimum is set, so that the 30 replaces the limit this gives and prints in
    // the porosity format.
    test.SetVariableWithFullRange(PASSFAIL_POROSITY);
    test.checkMinimum = 1;
    test.minimum.SetValue(30);
    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"Tests"));
    {
        CSummaryTableBuilder table(type, nullptr, CStr(u"Tests"), 75, 775, &model);
        test.AddEvaluationRows(table, 25);
    }
    const STable table = PageItems(*type).front();
    ASSERT_EQ(table.rows.size(), 1u); // no text of the lab's: one row
    // The value 25 lies under the minimum of 30, so the row gives the limit, the difference 30 -
    // 25 = 5 and the unit as separate arguments, both numbers with four decimals.
    EXPECT_EQ(table.rows[0][1],
              CStr(FormatFromResource(IDS_PASSFAIL_BELOW) % L"30.0000" % L"5.0000" % L"%").GetNarrow());
}

TEST(PassFailTest, TheFormattersOfTheVariables) {
    // Addresses are compared, not contents: the formatters are shared objects, and the variable
    // must refer to that very one.
    EXPECT_EQ(&CHGSummaryPassFail::GetVariableFormatter(PASSFAIL_PERCENT_STEM).GetFormatter(),
              &DPercentStem::Formatter());
    EXPECT_EQ(&CHGSummaryPassFail::GetVariableFormatter(PASSFAIL_FORMATION_FACTOR).GetFormatter(),
              &DGeneric::Formatter());
    // A number that belongs to no variable falls back to the generic formatter instead of failing.
    EXPECT_EQ(&CHGSummaryPassFail::GetVariableFormatter(40).GetFormatter(), &DGeneric::Formatter());
    const TFormattedNumeric<double> ratio =
        CHGSummaryPassFail::GetVariableFormatter(PASSFAIL_BREAKTHROUGH_RATIO);
    // The formatter also brings a starting value, so a limit assigned from it holds 200 until
    // SetValue is called.
    EXPECT_EQ(ratio.GetValue(), 200);
    EXPECT_EQ(ratio.GetFormatter().GetMaximum(), 1500);
    EXPECT_TRUE(ratio.GetUnitsLabel().IsEmpty());
}

TEST_F(SummaryPageTest, ThePassFailTableTestsThePercentOfStemUsed) {
    AllRowsOff();
    // The third test is used on purpose without the first two: disabled tests give no row on the
    // page, so just one row is expected. In the settings report a disabled test does get a row.
    summary.tests[2].enabled = 1;
    summary.tests[2].SetVariableWithFullRange(PASSFAIL_PERCENT_STEM);
    summary.tests[2].checkMinimum = summary.tests[2].checkMaximum = 1;
    summary.tests[2].minimum.SetValue(49.5);
    summary.tests[2].maximum.SetValue(50.5);
    // The limits 49.5 and 50.5 enclose the expected 50 closely, so a pass on the page means that
    // this value was the one tested.
    EXPECT_NEAR(summary.GetTestValue(PASSFAIL_PERCENT_STEM, *data), 50.0, 1e-6);
    const std::vector<STable> items = Page();
    const STable* tests = FindTable(items, IDS_PASSFAIL_TITLE);
    ASSERT_NE(tests, nullptr);
    ASSERT_EQ(tests->rows.size(), 1u);
    EXPECT_EQ(tests->rows[0][1], CStr(IDS_PASSFAIL_PASS).GetNarrow());
}

TEST(SummaryPresetTest, TheStandardRowsOfANewMethod) {
    CPorosimetrySummary summary;
    // Cleared first, so that the checks below show the preset turning the rows on and not merely
    // leaving them on.
    summary.showTotalVolume = summary.showMedians = 0;
    summary.ApplyPreset(1);
    EXPECT_EQ(summary.showTotalVolume, 1);
    EXPECT_EQ(summary.showMedians, 1);
    EXPECT_EQ(summary.showBulkDensity, 1);
    EXPECT_EQ(summary.bulkDensityPressure.GetValue(), 0.5);
    EXPECT_EQ(summary.apparentDensityPressure.GetValue(), 61000);
    // A pressure other than the 0.5 seen after preset 1. It is still 2 after preset 0, which shows
    // that this preset clears the density and porosity switches but leaves the pressure alone.
    summary.bulkDensityPressure.SetValue(2);
    summary.ApplyPreset(0);
    EXPECT_EQ(summary.showBulkDensity, 0);
    EXPECT_EQ(summary.showApparentDensity, 0);
    EXPECT_EQ(summary.showPorosity, 0);
    EXPECT_EQ(summary.bulkDensityPressure.GetValue(), 2);
}

} // namespace
