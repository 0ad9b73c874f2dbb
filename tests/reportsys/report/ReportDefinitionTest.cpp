/*
 * Exercises a report's error collection, the tables built from reports, and the stream form of
 * single reports and lists of them. Error texts gathered by a report become rows of a table added
 * to a report type in the model. Lists are read from hand-built bytes, with new reports supplied
 * by a factory that is registered under the list's kind. Later reading tests depend on that
 * registration, which the fixture makes before each test and clears afterwards.
 */
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportStrings.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/report/BaseReport.h"
#include "reportsys/report/BaseReportList.h"

#include "core/data/ByteStream.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Converts to std::string so that results compare directly with plain char literals.
std::string Narrow(const CStr& text) {
    return text.GetNarrow();
}

TEST(Report, ErrorsAreCollectedOnlyWhileCollectionIsOn) {
    CBaseReport report;
    EXPECT_TRUE(report.AddError(CStr(u"first")));
    report.SetCollectErrors(false);
    EXPECT_FALSE(report.AddError(CStr(u"dropped")));
    report.SetCollectErrors(true);
    EXPECT_TRUE(report.AddErrorId(kIdsReportYes));
    // The dropped text leaves no gap: the error added by id lands at index 1, straight after
    // "first".
    ASSERT_EQ(report.GetErrors().size(), 2u);
    EXPECT_EQ(Narrow(report.GetErrors()[1]), "Yes");
}

TEST(Report, DoErrorMakesAOneColumnErrorTable) {
    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"Errors"));
    // Serves as the item above, against which the error table is anchored with an offset of 6.
    CReportTableData* previous = type->AddTable();
    CBaseReport report;
    report.SetTitle(CStr(u"Pore size"));
    report.AddError(CStr(u"1001- no data"));
    report.AddError(CStr(u"1002- no range"));
    CReportTableData* table = report.DoError(type, &model, previous);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetTitle(), CStr(u"Pore size"));
    EXPECT_EQ(table->GetRect().left, 75);
    EXPECT_EQ(table->GetRect().right, 775);
    EXPECT_EQ(table->GetAnchor(CReportDataItemBase::kSlotAbove).offset, 6);
    // The mask picks out three option bits and requires each to be clear. Other options are not
    // checked.
    EXPECT_EQ(table->GetOptions() & (TABLE_SHOW_HEADER | TABLE_OPTION_BIT1 | TABLE_OPTION_BIT2), 0);
    ASSERT_EQ(table->GetColumnCount(), 1);
    STableColumnInfo* info = table->GetColumn(0);
    EXPECT_EQ(info->displayWidth, 500u);
    EXPECT_EQ(info->flags & (TABLE_COLUMN_CENTRED | TABLE_COLUMN_RIGHT), 0u);
    // One row per collected error, in the order added, so row 1 holds the second text.
    EXPECT_EQ(info->column->GetValueCount(), 2);
    EXPECT_EQ(Narrow(info->GetCellText(1)), "1002- no range");
}

TEST(Report, DoErrorWithoutErrorsShowsTheInternalText) {
    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"Errors"));
    CBaseReport report;
    report.SetCollectErrors(false);
    // With collection off this text is discarded, so DoError finds an empty error list and
    // supplies its own single row.
    report.AddError(CStr(u"not kept"));
    CReportTableData* table = report.DoError(type, &model, nullptr);
    ASSERT_NE(table, nullptr);
    // A null previous item leaves nothing to anchor to.
    EXPECT_TRUE(table->IsUnanchored());
    ASSERT_EQ(table->GetColumn(0)->column->GetValueCount(), 1);
    EXPECT_EQ(Narrow(table->GetColumn(0)->GetCellText(0)),
              "9997- (INTERNAL) ::DoError called with no errors.");
}

TEST(BaseReport, EnabledWordIsItsRecord) {
    CBaseReport report;
    EXPECT_TRUE(report.IsEnabled());
    EXPECT_EQ(Narrow(report.GetClassName()), "CBaseReport");
    EXPECT_EQ(report.GetPageCount(), 1);
    report.SetEnabled(0);
    // One stream serves both directions. Taking str() for the size check does not move the read
    // position, so the copy still reads from the start.
    std::stringstream stream(std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_NE(report.Write(stream), 0);
    EXPECT_EQ(stream.str().size(), report.GetSize());
    CBaseReport copy;
    ASSERT_NE(copy.Read(stream), 0);
    EXPECT_FALSE(copy.IsEnabled());
    // Reset must turn the 0 that was just read back into the default of 1.
    copy.Reset();
    EXPECT_EQ(copy.GetEnabled(), 1);
}

// Gives the list a kind of its own, so a factory can be registered for it without affecting the
// plain base list. The text returned must match the key used in the fixture, or Read finds no
// factory for new reports.
class CTestReportList : public CBaseReportList {
public:
    using CBaseReportList::CBaseReportList;
    CStr GetListKind() const override { return CStr(u"TestReportList"); }
};

// Registers a factory for the test list kind for the life of one test.
class ReportList : public ::testing::Test {
protected:
    void SetUp() override {
        CBaseReportList::RegisterFactory(CStr(u"TestReportList"), [](const CBaseReportList&, WORD position) {
            auto report = std::make_unique<CBaseReport>();
            // The fixed title tells factory-made reports from those a test puts in itself. The
            // name records the position passed in, as one digit, so it suits positions 0 to 9
            // only.
            report->SetTitle(CStr(u"made"));
            report->SetName(CStr(std::u16string(1, static_cast<char16_t>(u'0' + position))));
            return report;
        });
    }
    // Registrations are reached through a static function and outlive any one list, so the entry
    // is cleared with a null factory to keep it out of later tests.
    void TearDown() override { CBaseReportList::RegisterFactory(CStr(u"TestReportList"), nullptr); }
};

// Builds the bytes of a list: a leading byte of 1, a word with the entry count, then the entries.
// A negative number stands for a null entry, and other numbers become the enabled word of a
// report. For example, {1, 0, -1, 1} gives 3 + 5 + 5 + 2 + 5 = 20 bytes.
std::string ListStream(std::initializer_list<int> entries) {
    std::ostringstream os(std::ios::binary);
    NStream::Write(os, BYTE(1));
    NStream::Write(os, static_cast<WORD>(entries.size()));
    for (int enabled : entries) {
        if (enabled < 0) {
            // A null entry is the marker word alone, with no report record after it.
            NStream::Write(os, WORD(1));
            continue;
        }
        NStream::Write(os, WORD(0));
        // From here on it is the report's own record, a byte of 1 and the enabled word, in the
        // form CBaseReport reads.
        NStream::Write(os, BYTE(1));
        NStream::Write(os, static_cast<WORD>(enabled));
    }
    return os.str();
}

TEST_F(ReportList, MarkerOneLeavesANullEntry) {
    CTestReportList list(1, true);
    std::istringstream is(ListStream({1, 0, -1, 1}), std::ios::binary);
    ASSERT_NE(list.Read(is), 0);
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list.GetAt(2), nullptr);
    ASSERT_NE(list.GetAt(1), nullptr);
    EXPECT_FALSE(list.GetAt(1)->IsEnabled());
    // The null entry still takes up a position, so the last report is made for position 3, not 2.
    EXPECT_EQ(Narrow(list.GetAt(3)->GetName()), "3");

    // Written back in the same form.
    std::ostringstream os(std::ios::binary);
    ASSERT_NE(list.Write(os), 0);
    EXPECT_EQ(os.str(), ListStream({1, 0, -1, 1}));
    EXPECT_EQ(list.GetSize(), os.str().size());
}

TEST_F(ReportList, ExistingReportsReadTheirOwnRecord) {
    CTestReportList list(2, true);
    // Allocated with new because the list is created as owner of its reports and takes this one
    // over in SetAt.
    auto* kept = new CBaseReport;
    kept->SetTitle(CStr(u"kept"));
    list.SetAt(0, kept);
    std::istringstream is(ListStream({0, 1}), std::ios::binary);
    ASSERT_NE(list.Read(is), 0);
    // The same pointer must remain: Read fills a report already in place and calls the factory
    // just for the empty position 1.
    EXPECT_EQ(list.GetAt(0), kept);
    EXPECT_FALSE(kept->IsEnabled());
    EXPECT_EQ(list.GetAt(1)->GetTitle(), CStr(u"made"));
}

TEST_F(ReportList, FailuresOfReading) {
    {
        // A list that does not own its reports reads nothing.
        CTestReportList list(1, false);
        std::istringstream is(ListStream({1}), std::ios::binary);
        EXPECT_EQ(list.Read(is), 0);
        // The position is still 0, so the refusal comes before a single byte is consumed.
        EXPECT_EQ(is.tellg(), 0);
    }
    {
        // A short record.
        CTestReportList list(0, true);
        std::string bytes = ListStream({1, 1});
        // Removes half of the second report's enabled word, so the first entry is complete and the
        // failure comes at the very end.
        bytes.pop_back();
        std::istringstream is(bytes, std::ios::binary);
        EXPECT_EQ(list.Read(is), 0);
    }
    {
        // A list kind without a factory cannot make reports.
        CBaseReportList list(0, true);
        std::istringstream is(ListStream({1}), std::ios::binary);
        EXPECT_EQ(list.Read(is), 0);
        // A null entry needs no report to be made, so the same kind of list reads this stream
        // without a factory.
        std::istringstream empty(ListStream({-1}), std::ios::binary);
        EXPECT_NE(list.Read(empty), 0);
    }
}

TEST_F(ReportList, SummaryOfEnabledReports) {
    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"Summary"));
    CTestReportList list(3, true);
    for (WORD i = 0; i < 3; ++i) {
        auto* report = new CBaseReport;
        report->SetTitle(CStr(std::u16string(u"Report ") + static_cast<char16_t>(u'A' + i)));
        // Only the middle report is disabled. It still gets a row, marked "No", which is why
        // "Report C" is found in row 2.
        report->SetEnabled(i == 1 ? 0 : 1);
        list.SetAt(i, report);
    }
    auto* table = static_cast<CReportTableData*>(list.AddSummaryReportItems(type, &model, 1, nullptr));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetTitle(), CStr(kIdsReportsSelected));
    EXPECT_EQ(Narrow(table->GetColumn(0)->GetCellText(2)), "Report C");
    EXPECT_EQ(Narrow(table->GetColumn(1)->GetCellText(0)), "Yes");
    EXPECT_EQ(Narrow(table->GetColumn(1)->GetCellText(1)), "No");
    EXPECT_EQ(table->GetRect().right, 775);
    // Without a report type there is nowhere to put the table.
    EXPECT_EQ(list.AddSummaryReportItems(nullptr, &model, 1, table), table);
}

} // namespace
