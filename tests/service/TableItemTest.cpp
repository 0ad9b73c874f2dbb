/*
 * Checks the table item from the choice of records to its stored form. Recorded tests send
 * numbered records into a file, and the item turns limits, columns and the recording's variables
 * into a report table, or into a text when no column is left. The expected cells are worked out
 * again from the record number and the value's position in the record. The storage tests build
 * records of versions 1 to 5 by hand and read them into fresh items.
 */
#include "ReportItemTestSupport.h"
#include "ServiceTestSupport.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTextData.h"
#include "scripts/steps/ScrStepFamily.h"
#include "service/ServiceTests.h"
#include "service/report/ScrRecordWindow.h"
#include "service/report/ScrRptTable.h"
#include "tests/sample/ReportTextSupport.h"
#include "tests/sample/SampleTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace NServiceTest;

constexpr WORD kTableIndex = 2;
// Must match the number of variables the fixture gives the recording, because a variable's place
// in that list is the place of its value in each record.
constexpr WORD kValues = 3;
// The recording's records start 1,000 s into the test, one a second.
constexpr UINT kFirst = 1000;

// Gives an empty list when the column or its data is missing, so callers check the size before
// they use front or back.
std::vector<std::string> ColumnTexts(const CReportTableData* table, int column) {
    std::vector<std::string> texts;
    auto* info = const_cast<STableColumnInfo*>(table->GetColumn(column));
    const int count = info && info->column ? info->column->GetValueCount() : 0;
    for (int i = 0; i < count; ++i)
        texts.push_back(info->GetCellText(i).GetNarrow());
    return texts;
}

class TableItemTest : public CRecordingFileTest {
protected:
    TableItemTest() {
        RegisterStepPrototypesT300();
        recording = recordings.Add(CStr(u"Readings"));
        // The order matters: variable 1 is value 0 of a record, variable 3 is value 1 and variable
        // 7 is value 2.
        recording->GetValues() = {1, 3, 7};
    }
    ~TableItemTest() override { doc.reset(); }

    // Makes a new file with the given number of records. The reference points into doc and is good
    // only as long as that document is open.
    CScrCollTableData& Table(UINT records) {
        NewTestFile("t.SVT");
        doc = Open("t.SVT", kRunWriteStatus);
        SendTestRecords(*doc->collected, kTableIndex, kValues, records, kFirst);
        return *doc->collected->GetTable(kTableIndex);
    }

    CScrNamedValues recordings{0};
    CScrNamedEntry* recording = nullptr;
    std::unique_ptr<CRecordingDoc> doc;
};

TEST(RecordTimeTest, HoursAreNotWrappedAtADay) {
    // Hundredths are cut, not rounded: 3,723,456 ms ends in 3.456 s and shows 03.45, and 59,999 ms
    // stays below the full minute. 90,000,000 ms is 25 hours and keeps its 25.
    const std::pair<DWORD, const char*> cases[] = {
        {0, "0:00:00.00"}, {3723456, "1:02:03.45"}, {90000000, "25:00:00.00"}, {59999, "0:00:59.99"}};
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(FormatRecordTime(ms).GetNarrow(), std::string(text)) << ms;
}

TEST_F(TableItemTest, TheLimitsChooseTheRecords) {
    CScrCollTableData& table = Table(5000);
    ASSERT_EQ(table.RecordCount, 5000u);
    struct SCase {
        const char* what;
        SScrRecordLimits limits;
        DWORD start, end, step, points;
    };
    // Starts from default limits and lets the case change just the fields it is about.
    auto limits = [](auto change) {
        SScrRecordLimits l;
        change(l);
        return l;
    };
    // The end is one past the last record of the window. The defaults take the last 2,000 of
    // 5,000, so 3000 to 5000. With a step of 3, 2,000 points would need 6,000 records; the window
    // then starts at 0 and has 5000 / 3 = 1,666 points, rounded down.
    const SCase cases[] = {
        {"the last 2,000", SScrRecordLimits{}, 3000, 5000, 1, 2000},
        {"every third of the end window", limits([](auto& l) { l.pointStep = 3; }), 0, 5000, 3, 1666},
        {"the first 100 every other", limits([](auto& l) {
             // The count is in points, not records: 100 points with a step of 2 cover records 0 to
             // 200.
             l.countMode = 0;
             l.firstCount = 100;
             l.pointStep = 2;
         }),
         0, 200, 2, 100},
        {"from 1.5 min after the first record", limits([](auto& l) {
             // 1.5 minutes are 90 records at one a second, and the default count of 2,000 then
             // ends the window at 2090.
             l.countMode = 0;
             l.startLimited = 1;
             l.startMinutes = 1.5;
         }),
         90, 2090, 1, 2000},
        {"from 1.5 min of the test's clock", limits([](auto& l) {
             // On the test's clock the first record is already at 1,000 s, so a start at 90 s cuts
             // nothing and the window begins at record 0.
             l.countMode = 0;
             l.startLimited = 1;
             l.startMinutes = 1.5;
             l.timeFromFirst = 0;
         }),
         0, 2000, 1, 2000},
        {"an end before the start", limits([](auto& l) {
             // The start is record 120 and the end would be record 60. The end is raised to the
             // start, which gives an empty window and keeps the unsigned difference from wrapping.
             l.startLimited = 1;
             l.startMinutes = 2;
             l.endLimited = 1;
             l.endMinutes = 1;
         }),
         120, 120, 1, 0},
        {"an end past the last record", limits([](auto& l) {
             // 1e9 minutes are 6e13 ms, far more than 32 bits hold, yet the end must stop at the
             // record count. Count mode 2 applies neither the first nor the last count, so all
             // 5,000 records stay.
             l.countMode = 2;
             l.endLimited = 1;
             l.endMinutes = 1e9;
         }),
         0, 5000, 1, 5000},
    };
    for (const SCase& c : cases) {
        const SScrRecordWindow window = ChooseRecords(table, c.limits);
        EXPECT_EQ(window.start, c.start) << c.what;
        EXPECT_EQ(window.end, c.end) << c.what;
        EXPECT_EQ(window.step, c.step) << c.what;
        EXPECT_EQ(window.GetPointCount(), c.points) << c.what;
    }
    // A table without records must give no points under the default limits too.
    CScrCollTableData empty(nullptr);
    EXPECT_EQ(ChooseRecords(empty, SScrRecordLimits{}).GetPointCount(), 0u);
}

TEST_F(TableItemTest, TheDefaultsListTheElapsedTimeAndTheRecordedVariablesOfTheLast2000) {
    CScrCollTableData& table = Table(3000);
    CScrRptTable item(0);
    // Columns 1-7 hold variables 0-6; the recording has 1 and 3 of them (and 7, in no column).
    const auto columns = item.GetActiveColumns(recording);
    // The elapsed time needs no recorded variable, so it stays beside the two variables found. The
    // position is the index into the recording's list, not the variable's id.
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0].kind, CScrRptTable::COLUMN_ELAPSED);
    EXPECT_EQ(columns[1].variable, 1);
    EXPECT_EQ(columns[1].position, 0u);
    EXPECT_EQ(columns[2].variable, 3);
    EXPECT_EQ(columns[2].position, 1u);

    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"Readings"));
    // The result may be a table or a text, and the cast gives null if it is not a table.
    auto* result = dynamic_cast<CReportTableData*>(
        item.AddResultItems(type, &model, nullptr, recording, &table, nullptr, nullptr));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetTitle(), CStr(u"Table"));
    ASSERT_EQ(result->GetColumnCount(), 3);
    const auto elapsed = ColumnTexts(result, 0);
    ASSERT_EQ(elapsed.size(), 2000u);
    // Record 1,000 is 1,000 s after the first.
    EXPECT_EQ(elapsed.front(), "0:16:40.00");
    // The last of 3,000 records is number 2999, and 2,999 s are 49 min 59 s.
    EXPECT_EQ(elapsed.back(), "0:49:59.00");
    const auto lp = ColumnTexts(result, 1);
    const auto vacuum = ColumnTexts(result, 2);
    ASSERT_EQ(lp.size(), 2000u);
    // Row 0 is record 1000 of the table. The test values are numbered from kFirst, hence kFirst +
    // 1000.
    EXPECT_EQ(lp.front(),
              CScrVariableRef(1).FormatValue(0, static_cast<double>(ValueOf(kFirst + 1000, 0))).GetNarrow());
    EXPECT_EQ(vacuum.back(),
              CScrVariableRef(3).FormatValue(0, static_cast<double>(ValueOf(kFirst + 2999, 1))).GetNarrow());
    const std::string header = std::string(result->GetColumn(1)->caption.GetNarrow());
    EXPECT_NE(header.find('\b'), std::string::npos) << header;
}

TEST_F(TableItemTest, RecordTimesAndAColumnWithoutItsVariableMoveTheOthersLeft) {
    CScrCollTableData& table = Table(10);
    CScrRptTable item(0);
    // Clears the default columns first, so that just the three set below can show.
    for (int c = 0; c < CScrRptTable::kColumns; ++c)
        item.SetColumn(c, CScrRptTable::COLUMN_NONE, kNoScrVariable);
    // Variable 20 is not in the recording, so this column drops out and the record time becomes
    // column 0 of the result.
    item.SetColumn(0, CScrRptTable::COLUMN_VARIABLE, 20);
    item.SetColumn(1, CScrRptTable::COLUMN_TIME, kNoScrVariable);
    item.SetColumn(2, CScrRptTable::COLUMN_VARIABLE, 7);
    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"Readings"));
    auto* result = dynamic_cast<CReportTableData*>(
        item.AddResultItems(type, &model, nullptr, recording, &table, nullptr, nullptr));
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->GetColumnCount(), 2);
    const auto times = ColumnTexts(result, 0);
    ASSERT_EQ(times.size(), 10u);
    // The record time runs on the test's clock: the first record is at 1,000 s, or 16:40, where
    // the elapsed time would be zero.
    EXPECT_EQ(times[0], "0:16:40.00");
    EXPECT_EQ(ColumnTexts(result, 1)[9],
              CScrVariableRef(7).FormatValue(0, static_cast<double>(ValueOf(kFirst + 9, 2))).GetNarrow());
}

TEST_F(TableItemTest, WithoutAColumnToShowTheReportSaysSo) {
    CScrCollTableData& table = Table(10);
    CScrRptTable item(0);
    // With the elapsed time gone, the remaining default columns want variables 0 to 6, and the
    // recording holds only 20.
    item.SetColumn(0, CScrRptTable::COLUMN_NONE, kNoScrVariable);
    recording->GetValues() = {20};
    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"Readings"));
    auto* text = dynamic_cast<CReportTextData*>(
        item.AddResultItems(type, &model, nullptr, recording, &table, nullptr, nullptr));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText().GetNarrow(), std::string("Table not made : no recorded variable"));
}

// The listing describes the item's settings without a recording, so a column set to None keeps its
// row and the numbers count from 0. Column 3 is untouched and holds variable 2 by default.
TEST_F(TableItemTest, TheListingNamesEveryColumn) {
    CScrRptTable item(0);
    item.SetColumn(1, CScrRptTable::COLUMN_TIME, kNoScrVariable);
    item.SetColumn(2, CScrRptTable::COLUMN_NONE, kNoScrVariable);
    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"Contents"));
    auto* listing = dynamic_cast<CReportTableData*>(item.AddReportItems(type, &model, nullptr));
    ASSERT_NE(listing, nullptr);
    const auto rows = NReportText::Rows(listing);
    EXPECT_EQ(NReportText::ValueOf(rows, "Title"), "Table");
    EXPECT_EQ(NReportText::ValueOf(rows, "Column 0"), "Time since first record");
    EXPECT_EQ(NReportText::ValueOf(rows, "Column 1"), "Record time");
    EXPECT_EQ(NReportText::ValueOf(rows, "Column 2"), "None");
    EXPECT_EQ(NReportText::ValueOf(rows, "Column 3"),
              CStr(static_cast<UINT>(GetScriptVariableTable(0).GetVariable(2)->nameId)).GetNarrow());
}

// ---------------------------------------------------------------------------------------------
// Stored versions

// The fields after the condition, as every version stores them up to the columns.
CRecordBytes& Limits(CRecordBytes& bytes) {
    // In stored order: point step, start flag and minutes, end flag and minutes, count mode, first
    // count, last count. The values differ from the defaults where the reading test could
    // otherwise not tell them apart.
    bytes.U16(4).U16(1).F64(1.5).U16(1).F64(20.0).U16(0).U16(300).U16(400);
    // All column kinds come first and all variables after them, not in pairs. Column 7 gets 7 + 10
    // = 17, which the reading test looks for.
    for (int c = 0; c < CScrRptTable::kColumns; ++c)
        bytes.U16(c == 0 ? 1 : 2);
    for (int c = 0; c < CScrRptTable::kColumns; ++c)
        bytes.U16(c == 0 ? 0xFFFF : c + 10);
    return bytes;
}

// Builds a stored item of the given version. Version 4 puts a block number before the limits and
// version 5 a whole condition record; the title is narrow up to version 2, and the flag for
// counting from the first record follows it from version 2 on.
std::string TableRecord(int version, std::int32_t block = 0) {
    CRecordBytes bytes;
    bytes.U8(version);
    // The 32-bit number goes out as its low half and then its high half; -1 becomes 0xFFFF twice.
    if (version == 4)
        bytes.U16(block & 0xFFFF).U16((block >> 16) & 0xFFFF);
    if (version >= 5) {
        CScrShowIfData rule(0);
        rule.SetMode(0);
        bytes.Raw(WriteRecord(rule));
    }
    Limits(bytes);
    if (version <= 2)
        bytes.Narrow("Old table", 64);
    else
        bytes.Text(CStr(u"Pressures"));
    if (version >= 2)
        bytes.U16(1);
    return bytes.Str();
}

TEST_F(TableItemTest, EveryStoredVersionReads) {
    for (int version = 1; version <= 5; ++version) {
        // A fresh item for each version, so that no field can keep its value from the version read
        // before.
        CScrRptTable item(0);
        ASSERT_NE(ReadRecord(item, TableRecord(version)), 0) << version;
        const SScrRecordLimits& l = item.GetLimits();
        EXPECT_EQ(l.pointStep, 4) << version;
        EXPECT_EQ(l.startLimited, 1);
        EXPECT_DOUBLE_EQ(l.startMinutes, 1.5);
        EXPECT_DOUBLE_EQ(l.endMinutes, 20.0);
        EXPECT_EQ(l.countMode, 0);
        EXPECT_EQ(l.firstCount, 300);
        EXPECT_EQ(l.lastCount, 400);
        // Version 1 has no such flag and must read as 0, although a new item starts with 1.
        EXPECT_EQ(l.timeFromFirst, version >= 2 ? 1 : 0) << version;
        EXPECT_EQ(item.GetColumnKind(0), CScrRptTable::COLUMN_TIME);
        EXPECT_EQ(item.GetColumnVariable(7), 17);
        CStr title;
        EXPECT_EQ(item.GetTitle(title), CStr(version <= 2 ? u"Old table" : u"Pressures")) << version;
        // Only version 5 stores the mode, here 0; the earlier versions must end up with 1.
        EXPECT_EQ(item.GetShowIf().GetMode(), version == 5 ? 0 : 1) << version;
    }
}

TEST_F(TableItemTest, AVersion4ConditionBlockSetsItsFlagOnlyWhenTheFamilyHasIt) {
    const std::size_t conditions = CScrShowIfData(0).GetFlags().size();
    ASSERT_GE(conditions, 2u);
    const CScrShowIfData::Outcomes none;
    // Reports the condition at index 1, the second one, as met.
    const CScrShowIfData::Outcomes secondMet{{1, 1}};
    struct SCase {
        std::int32_t block;
        bool shownWithout;
        bool shownWithSecond;
    };
    // The stored number counts from 1, so 2 sets the flag at index 1: the item is hidden without
    // that outcome and shown with it. 0 means no condition, and 9 and -1 match none, so those
    // items show either way.
    const SCase cases[] = {{0, true, true}, {2, false, true}, {9, true, true}, {-1, true, true}};
    for (const SCase& c : cases) {
        CScrRptTable item(0);
        ASSERT_NE(ReadRecord(item, TableRecord(4, c.block)), 0) << c.block;
        EXPECT_EQ(item.IsShown(&none), c.shownWithout) << c.block;
        EXPECT_EQ(item.IsShown(&secondMet), c.shownWithSecond) << c.block;
        // A number out of range must not make the list of flags grow.
        EXPECT_EQ(item.GetShowIf().GetFlags().size(), conditions);
    }
}

TEST_F(TableItemTest, TheCurrentVersionRoundTripsAndEveryCutFails) {
    CScrRptTable item(0);
    item.SetTitle(CStr(u"Last records"));
    // The title, step, column and mode are all moved off their defaults, so a field lost on the
    // way shows up.
    item.GetLimits().pointStep = 7;
    item.SetColumn(3, CScrRptTable::COLUMN_TIME, kNoScrVariable);
    item.GetShowIf().SetMode(0);
    // An ASSERT inside the helper leaves only the helper; this wrapper ends the test as well.
    ASSERT_NO_FATAL_FAILURE(ExpectRoundTripAndEveryCutFails(item, CStr(u"Table")));
}

TEST_F(TableItemTest, TheProgramMakesTablesByTheirTypeCode) {
    // Has to come before the item is remade, which relies on the program knowing the type code.
    InstallServiceTests();
    CScrRptTable item(0);
    item.SetTitle(CStr(u"Made"));
    std::unique_ptr<CScrRptItem> made;
    ASSERT_NO_FATAL_FAILURE(RemakeReportItem(item, made));
    auto* table = dynamic_cast<CScrRptTable*>(made.get());
    ASSERT_NE(table, nullptr);
    CStr title;
    EXPECT_EQ(table->GetTitle(title), CStr(u"Made"));
    auto clone = table->Clone();
    // The original changes after the copy was taken, so a title shared between the two would show
    // here.
    table->SetTitle(CStr(u"Changed"));
    EXPECT_EQ(clone->GetTitle(title), CStr(u"Made")) << "a clone is independent";
}

} // namespace
