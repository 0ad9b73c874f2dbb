// The porosimetry table item: its columns and rows from prepared data, the complement mode of the
// void column, interval rows with their notice, the error table, reset, record and settings.
#include "hgreports/table/PorosimetryTable.h"
#include "../../reduction/BundleOfTubes.h"
#include "core/units/BaseUnits.h"
#include "core/units/UnitFamilies.h"
#include "hgreports/table/TableIds.h"
#include "hgreports/table/TabularList.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/model/TableColumnInfo.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Restores the active cumulative unit however the test ends.
class CCumulativeUnit {
public:
    // The previous unit is saved in the initialiser, before the body activates the new one. The
    // active unit belongs to a shared instance, so without the restore later tests would run in
    // this unit.
    explicit CCumulativeUnit(short code)
        : m_previous(CBaseUnits::Instance().GetActiveUnit(Cumulative_T::Instance())) {
        CBaseUnits::Instance().SetActiveUnit(Cumulative_T::Instance(), code);
    }
    ~CCumulativeUnit() { CBaseUnits::Instance().SetActiveUnit(Cumulative_T::Instance(), m_previous); }
    // Copying is forbidden because each copy would put the previous unit back again at its own
    // end, possibly in the middle of another guard's life.
    CCumulativeUnit(const CCumulativeUnit&) = delete;
    CCumulativeUnit& operator=(const CCumulativeUnit&) = delete;

private:
    short m_previous;
};

class PorosimetryTableTest : public testing::Test {
protected:
    // An intrusion of `in` points and an extrusion of `out` points of the bundle.
    std::unique_ptr<CT2PreparedData> Prepared(int in, int out) {
        SBundle bundle;
        std::vector<SPoint> points = bundle.Points(parts.K());
        std::vector<SPoint> intrusion, extrusion;
        // Thins the bundle's points to evenly spaced ones. With 95 points and in = 10 the step is
        // 9 and the indices run from 0 to 81. A value of in above the point count gives step 0 and
        // repeats the first point.
        const std::size_t step = points.size() / static_cast<std::size_t>(in);
        for (int i = 0; i < in; ++i)
            intrusion.push_back(points[static_cast<std::size_t>(i) * step]);
        for (int i = 0; i < out; ++i) {
            // The remainder keeps the index valid when out exceeds in: for in = 10 and i = 11 it
            // is 10 - 1 - 1 = 8. Volume and pressure of the copied point are both replaced below.
            SPoint p = intrusion[static_cast<std::size_t>(in - 1 - i % in)];
            p.volume = intrusion.back().volume * 0.9;
            // The pressures fall as a half, a third, a quarter of the highest intrusion pressure
            // and so on, while the volume stays at 90 percent of the intruded one.
            p.pressure = intrusion.back().pressure / (2.0 + i);
            extrusion.push_back(p);
        }
        // Mass and sets must be in the parts before Make builds the data from them. Nothing is
        // cleared here, so a test should call this helper once.
        parts.sampleMass = bundle.sampleMass;
        parts.AddSet(intrusion);
        if (out > 0)
            parts.AddSet(extrusion);
        std::unique_ptr<CT2PreparedData> data = parts.Make();
        data->Prepare();
        return data;
    }

    // Gives null when the item returned is not a table, so callers assert the result before using
    // it. When a table comes with a notice or warning, this is whichever was added last.
    CReportTableData* Generate(CPorosimetryTable& table, CT2PreparedData& data) {
        auto* item = table.Generate(0, data, type, &model, nullptr);
        return dynamic_cast<CReportTableData*>(item);
    }

    // Counts cells down to the first empty one, relying on rows past the end giving an empty text.
    // A blank cell inside a column would end the count early, so the column chosen must be filled
    // throughout.
    static int Rows(CReportTableData& table, int column) {
        int rows = 0;
        while (!table.GetColumn(column)->GetCellText(rows).IsEmpty())
            ++rows;
        return rows;
    }

    CTempHome home;
    CSampleParts parts;
    CReportModel model;
    // Initialised from the model, so it has to stay declared after it.
    CReportTypeData* type = model.AddReportType(CStr(u"Table"));
};

TEST_F(PorosimetryTableTest, AllChoicesZeroGiveNoColumnAndNoRow) {
    std::unique_ptr<CT2PreparedData> data = Prepared(10, 0);
    CPorosimetryTable table;
    for (int c = 0; c < CPorosimetryTable::kColumns; ++c)
        table.SetColumnChoice(c, 0);
    CReportTableData* result = Generate(table, *data);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetColumnCount(), 0);
    // The item refers to the prepared data only while it generates. The test owns that data, and a
    // pointer kept any longer could outlive it.
    EXPECT_EQ(table.GetGenerationData(), nullptr);
}

TEST_F(PorosimetryTableTest, TwoDataSetsGiveTheirRowsOneAfterTheOther) {
    std::unique_ptr<CT2PreparedData> data = Prepared(10, 12);
    ASSERT_EQ(data->GetDataSetCount(), 2);
    // The row count runs over both sets: 10 intrusion rows and then 12 extrusion rows, numbered 0
    // to 21 without a break.
    ASSERT_EQ(data->GetTableRowCount(), 22);
    CPorosimetryTable table;
    CReportTableData* result = Generate(table, *data);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->GetColumnCount(), 6);
    EXPECT_EQ(Rows(*result, 0), 22);
    const TFormatter<double>& pressure = PreparedColumnFormatter(0);
    for (WORD r = 0; r < 22; ++r) {
        const double shown = std::stod(result->GetColumn(0)->GetCellText(r).GetNarrow());
        const double expected = pressure.ToDisplay(data->GetTableRow(r).Get(0));
        // The tolerance allows for the rounding of the printed text: a thousandth of the value,
        // but at least 0.001. A pressure of 50 may differ by 0.05, one of 0.5 by 0.001.
        EXPECT_NEAR(shown, expected, std::max(1e-3, std::abs(expected) * 1e-3)) << r;
    }
    // Header form A: the caption, the backspace marker and the unit.
    const std::string header = result->GetColumn(0)->caption.GetNarrow();
    // Searching backwards from position 0 can match nowhere but at the start, which makes this a
    // prefix test. The unit itself is left open, as it depends on the active one.
    EXPECT_EQ(header.rfind(std::string(CStr(19454u).GetNarrow()) + " \b(", 0), 0u) << header;
    EXPECT_TRUE(result->GetColumn(0)->flags & TABLE_COLUMN_RIGHT);
    EXPECT_FALSE(result->GetColumn(0)->flags & TABLE_COLUMN_CENTRED);
    EXPECT_EQ(table.GetGenerationData(), nullptr);
}

TEST_F(PorosimetryTableTest, ComplementModePrintsTheFilledPercentage) {
    std::unique_ptr<CT2PreparedData> data = Prepared(10, 0);
    CPorosimetryTable table;
    for (int c = 0; c < CPorosimetryTable::kColumns; ++c)
        table.SetColumnChoice(c, 0);
    // The choice goes into the third slot while the others stay at 0. Unused slots produce no
    // column, so it appears as column 0 of the result.
    table.SetColumnChoice(2, 12);
    EXPECT_EQ(GetColumnChoiceCaption(12), CStr(19402u));
    // The guard stands between the two caption checks because the caption follows the unit active
    // at the time of the call. It lives on through the generation below.
    CCumulativeUnit complement(6);
    EXPECT_EQ(GetColumnChoiceCaption(12), CStr(IDS_COLUMN_COMPLEMENT_CAPTION));
    CReportTableData* result = Generate(table, *data);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->GetColumnCount(), 1);
    EXPECT_EQ(result->GetColumn(0)->caption.GetNarrow(),
              std::string(CStr(19468u).GetNarrow()) + " \b(" +
                  TFormattedNumeric<double>(PreparedColumnFormatter(20)).GetUnitsLabel().GetNarrow() + ")");
    const TFormatter<double>& percent = PreparedColumnFormatter(20);
    for (WORD r = 0; r < data->GetTableRowCount(); ++r) {
        const double shown = std::stod(result->GetColumn(0)->GetCellText(r).GetNarrow());
        // A stored 30 percent should print as 70. The clamp covers values slightly outside the
        // scale, so 100.002 gives 0 and not a small negative number.
        const double expected =
            std::clamp(100.0 - percent.ToDisplay(data->GetTableRow(r).Get(20)), 0.0, 100.0);
        EXPECT_NEAR(shown, expected, 1e-2) << r;
    }
}

TEST_F(PorosimetryTableTest, DataWithoutPointsGiveTheErrorTable) {
    // No set is added to the parts, so preparing ends at or below the no-data state. Generate must
    // still return a table with the item's usual title, and the status message becomes the first
    // error.
    std::unique_ptr<CT2PreparedData> data = parts.Make();
    data->Prepare();
    ASSERT_LE(data->GetState(), static_cast<DWORD>(PREPARED_NO_DATA));
    CPorosimetryTable table;
    auto* result = dynamic_cast<CReportTableData*>(table.Generate(0, *data, type, &model, nullptr));
    ASSERT_NE(result, nullptr);
    ASSERT_FALSE(table.GetErrors().empty());
    EXPECT_EQ(table.GetErrors().front(), data->GetStatusMessage());
    EXPECT_EQ(result->GetTitle(), table.GetTitle());
}

// The error list starts afresh with every generation: the same item generated again shows the
// cause once, not once more per earlier report.
TEST_F(PorosimetryTableTest, GeneratingAgainKeepsOneErrorRow) {
    std::unique_ptr<CT2PreparedData> data = parts.Make();
    data->Prepare();
    CPorosimetryTable table;
    // The rounds share one item and one page. The page gains a table each time, so the checks look
    // at the returned table and at the item's own error list, not at the page's item count.
    for (int round = 0; round < 3; ++round) {
        auto* result = dynamic_cast<CReportTableData*>(table.Generate(0, *data, type, &model, nullptr));
        ASSERT_NE(result, nullptr);
        ASSERT_EQ(table.GetErrors().size(), 1u) << round;
        EXPECT_EQ(Rows(*result, 0), 1) << round;
        EXPECT_EQ(result->GetColumn(0)->GetCellText(0), data->GetStatusMessage()) << round;
    }
}

// Points whose head-corrected pressure is not positive give no row; the page lists one warning
// after the table, however often it is generated.
TEST_F(PorosimetryTableTest, LeftOutPointsGiveOneWarningAfterTheTable) {
    parts.AddSet({{1, 0.001}, {10, 0.01}, {20, 0.02}, {40, 0.04}});
    // Together with the set above this makes eight points. Two of them are counted as not
    // positive, which leaves the six rows expected below.
    parts.AddPoints({{2, 1.5}, {3, 1.4}, {50, 0.35}, {100, 0.4}}, true);
    std::unique_ptr<CT2PreparedData> data = parts.Make();
    // Preparing succeeds in spite of the points left out: they lead to a warning beside a normal
    // table, not to the error table that replaces it.
    ASSERT_TRUE(data->Prepare());
    ASSERT_EQ(data->GetNonPositivePointCount(), 2);
    CPorosimetryTable table;
    for (int round = 0; round < 3; ++round) {
        // A new page for each round keeps the item count at two, the table and its warning, while
        // the item itself is reused to show that its error list does not grow.
        CReportTypeData* page = model.AddReportType(CStr(u"Page"));
        CReportDataItemBase* last = table.Generate(0, *data, page, &model, nullptr);
        ASSERT_EQ(page->GetItemCount(), 2) << round;
        auto* rows = dynamic_cast<CReportTableData*>(page->GetItems().front().GetItem());
        ASSERT_NE(rows, nullptr);
        ASSERT_GE(rows->GetColumnCount(), 1);
        EXPECT_EQ(Rows(*rows, 0), 6) << round;
        for (int r = 0; r < 6; ++r)
            EXPECT_GT(std::stod(rows->GetColumn(0)->GetCellText(r).GetNarrow()), 0.0) << r;
        // The return value is the item added last, here the warning, so the table of rows has to
        // be fetched from the front of the page.
        auto* warning = dynamic_cast<CReportTableData*>(last);
        ASSERT_NE(warning, nullptr);
        ASSERT_NE(warning, rows);
        EXPECT_EQ(Rows(*warning, 0), 1) << round;
        EXPECT_EQ(warning->GetColumn(0)->GetCellText(0), data->GetNonPositivePointsWarning()) << round;
        EXPECT_EQ(table.GetErrors().size(), 1u) << round;
    }
}

TEST_F(PorosimetryTableTest, ReversedIntervalsGiveTheNoticeBeforeTheTable) {
    std::unique_ptr<CT2PreparedData> data = Prepared(40, 0);
    CPorosimetryTable table(TABULAR_PRESSURE);
    CTabularList& list = *table.GetIntervals().GetCurrentList();
    // The list is emptied first so that these three values are its whole content. They fall from
    // 1000 to 10 while the intrusion pressures rise, and that brings up the notice.
    list.RemoveAll();
    for (double p : {1000.0, 100.0, 10.0})
        list.Add(p);
    CReportDataItemBase* last = table.Generate(0, *data, type, &model, nullptr);
    ASSERT_NE(last, nullptr);
    ASSERT_EQ(type->GetItemCount(), 2);
    // The order is the reverse of the warning case: the notice is the first item and the table of
    // rows the last, so Generate returns the rows. The notice keeps its text in column 1.
    auto* notice = dynamic_cast<CReportTableData*>(type->GetItems().front().GetItem());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->GetColumn(1)->GetCellText(0), CStr(19657u));
    auto* rows = dynamic_cast<CReportTableData*>(last);
    ASSERT_NE(rows, nullptr);
    EXPECT_GT(Rows(*rows, 0), 0);
    EXPECT_EQ(table.GetGenerationData(), nullptr);
}

TEST(PorosimetryTableResetTest, SummaryPercentTableKeepsItsDefinition) {
    CHGSummaryPorosimetryTable summary(TABULAR_PERCENT);
    summary.SetDataDefinition(1);
    summary.Reset();
    EXPECT_EQ(summary.GetDataDefinition(), TABLE_LISTED_INTERVALS);
    // The percent table has defaults of its own: choice 10 in front, then the plain table's first
    // five. Reset must restore this list and not the plain one checked further down.
    const std::vector<WORD> percent{10, 1, 2, 4, 5, 8};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(summary.GetColumnChoice(c), percent[static_cast<std::size_t>(c)]) << c;
    EXPECT_EQ(summary.GetTitle(), CStr(IDS_TABULAR_PERCENT_TITLE));

    CPorosimetryTable plain;
    plain.SetDataDefinition(1);
    plain.SetColumnChoice(0, 17);
    plain.SetEnabled(1);
    plain.Reset();
    EXPECT_EQ(plain.GetDataDefinition(), TABLE_EVERY_POINT);
    EXPECT_FALSE(plain.IsEnabled());
    const std::vector<WORD> every{1, 2, 4, 5, 8, 9};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(plain.GetColumnChoice(c), every[static_cast<std::size_t>(c)]) << c;
    // Two slots are moved off their defaults, one of them to no column at all. SetLeadingColumns
    // has to bring back 1 and 5, the entries of the default list at positions 0 and 3.
    plain.SetColumnChoice(0, 12);
    plain.SetColumnChoice(3, 0);
    plain.SetLeadingColumns();
    EXPECT_EQ(plain.GetColumnChoice(0), 1);
    EXPECT_EQ(plain.GetColumnChoice(3), 5);
}

TEST(PorosimetryTableRecordTest, RoundTripsAndRefusesOtherVersions) {
    CPorosimetryTable table;
    table.SetEnabled(1);
    table.SetDataDefinition(1);
    table.SetColumnChoice(5, 17);
    table.GetIntervals().SetKind(TABULAR_PORE_SIZE);
    std::ostringstream os;
    ASSERT_NE(table.Write(os), 0);
    EXPECT_EQ(os.str().size(), table.GetSize());
    // The table's own fields take a fixed 17 bytes. The rest is the nested interval record, whose
    // size is asked for and not assumed.
    EXPECT_EQ(table.GetSize(), 17 + table.GetIntervals().GetSize());

    CPorosimetryTable copy;
    std::istringstream is(os.str());
    ASSERT_NE(copy.Read(is), 0);
    EXPECT_TRUE(copy.IsEnabled());
    EXPECT_EQ(copy.GetDataDefinition(), 1);
    EXPECT_EQ(copy.GetColumnChoice(5), 17);
    EXPECT_EQ(copy.GetIntervals().GetKind(), TABULAR_PORE_SIZE);

    std::string other = os.str();
    // Just the version byte changes, so the refusal cannot have another cause. The copy still
    // holds definition 1 from the good read, and the 0 afterwards shows that a refused read resets
    // the item.
    other[0] = 2;
    std::istringstream bad(other);
    EXPECT_EQ(copy.Read(bad), 0);
    EXPECT_EQ(copy.GetDataDefinition(), 0);
}

TEST(PorosimetryTableSettingsTest, SixColumnRowsThenTheDefinitionThenTheIntervals) {
    CTempHome home;
    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"Settings"));
    CPorosimetryTable table;
    // One slot is set to no column so that its row can be told from a used one: row 0 shows the
    // text of a choice and row 1 the text for none. Row 6 follows the six columns with the data
    // definition.
    table.SetColumnChoice(1, 0);
    auto* settings = dynamic_cast<CReportTableData*>(table.AppendSettingsReport(type, &model, 1, nullptr));
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(type->GetItemCount(), 1);
    EXPECT_EQ(settings->GetColumn(1)->GetCellText(0), CStr(19391u));
    EXPECT_EQ(settings->GetColumn(1)->GetCellText(1), CStr(19390u));
    EXPECT_EQ(settings->GetColumn(1)->GetCellText(6), CStr(19440u));

    table.SetDataDefinition(1);
    // A second page starts the count at zero. With listed intervals the same call adds three items
    // where the plain definition added one, the two extra coming from the intervals.
    CReportTypeData* listed = model.AddReportType(CStr(u"Listed"));
    table.AppendSettingsReport(listed, &model, 1, nullptr);
    EXPECT_EQ(listed->GetItemCount(), 3);
}

} // namespace
