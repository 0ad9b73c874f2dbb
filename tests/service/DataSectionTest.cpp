/*
 * Exercises CScrRptData, the report section that names one recording and holds a list of items
 * such as tables, together with a few checks on CScrRptLog. Each test starts from a fresh fixture:
 * a section titled Pressures that points at the recording Readings, and an open test document
 * whose collected data supply the records and step results. The tests fill the section, ask it for
 * result items, verdicts or a listing, and read the outcome back from a report model. The last
 * tests feed hand-built byte records to the reader, to pin down both stored versions and the
 * failure of incomplete input.
 */
#include "ServiceTestSupport.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTextData.h"
#include "scripts/steps/ScrStepFamily.h"
#include "service/ServiceTests.h"
#include "service/report/ScrRptTable.h"
#include "service/sections/ScrRptData.h"
#include "service/sections/ScrRptLog.h"
#include "tests/sample/ReportTextSupport.h"
#include "tests/sample/SampleTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace NServiceTest;

// Matches the three entries the fixture gives the recording Readings.
constexpr WORD kValues = 3;

// A table item shown only when condition 0 of the test was met.
std::unique_ptr<CScrRptTable> TableShownWhenMet(const CStr& title) {
    // The table is handed over by unique_ptr because InsertItem takes ownership of it.
    auto item = std::make_unique<CScrRptTable>(0);
    item->SetTitle(title);
    item->GetShowIf().SetMode(0);
    item->GetShowIf().GetFlags()[0] = CScrShowIfData::kMet;
    return item;
}

// The pointers are borrowed from the report type, so they may be used only while its model lives.
std::vector<const CReportDataItemBase*> Items(const CReportTypeData& type) {
    std::vector<const CReportDataItemBase*> items;
    for (const CReportItemEntry& entry : type.GetItems())
        items.push_back(entry.GetItem());
    return items;
}

// Holds what a section needs to produce results: the script's recordings, the section itself and
// an open document. The document starts without records or step results, so a test that needs them
// has to add them first.
class DataSectionTest : public CRecordingFileTest {
protected:
    DataSectionTest() {
        RegisterStepPrototypesT300();
        InstallServiceTests();
        recordings.Add(CStr(u"Readings"))->GetValues() = {1, 3, 7};
        section.SetTitle(CStr(u"Pressures"));
        section.SetDataSetName(CStr(u"Readings"));
        NewTestFile("t.SVT");
        doc = Open("t.SVT", kRunWriteStatus);
    }
    // Closes the document before the recordings, the section and the base fixture are torn down.
    ~DataSectionTest() override { doc.reset(); }

    // Renders the section onto a page of its own and returns the text of the item it hands back.
    // It suits error cases only: exactly one item is expected, so an error has to stand alone
    // without heading or table. The text is copied into a std::string because the model ends with
    // this function.
    std::string ResultText(CScrRptData& data) {
        CReportModel model;
        CReportTypeData* type = model.AddReportType(CStr(u"page"));
        // A result of another kind, such as a table, makes the cast null and shows up as "<no
        // text>" in the comparison.
        auto* text = dynamic_cast<CReportTextData*>(
            data.AddResultItems(type, &model, nullptr, &recordings, doc->collected.get(), nullptr));
        EXPECT_EQ(type->GetItems().size(), 1u);
        return text ? std::string(text->GetText().GetNarrow()) : "<no text>";
    }

    CScrNamedValues recordings{0};
    CScrRptData section{0};
    std::unique_ptr<CRecordingDoc> doc;
};

TEST_F(DataSectionTest, AMissingOrEmptyRecordingGivesItsErrorAndANotEvaluatedVerdict) {
    // With an item in place, the error cannot come from the section being empty.
    section.InsertItem(std::make_unique<CScrRptTable>(0), 0);
    // The recording exists but holds nothing yet.
    EXPECT_EQ(ResultText(section), "Error:the recording holds no records :  Readings");
    // The name is now absent from the recordings, which is told apart from a known recording
    // without records.
    section.SetDataSetName(CStr(u"Elsewhere"));
    EXPECT_EQ(ResultText(section), "Error:the test's script defines no such recording :  Elsewhere");
    const SScrSectionVerdict verdicts = section.GetVerdicts(&recordings, doc->collected.get());
    EXPECT_EQ(verdicts.GetTitle(), CStr(u"Pressures"));
    ASSERT_EQ(verdicts.GetItems().size(), 1u);
    const SScrItemVerdict& verdict = verdicts.GetItems().front();
    EXPECT_EQ(verdict.GetText(), CStr(u"Elsewhere"));
    // The flags stand for passed, failed, warned and not evaluated, in that order, so only the
    // last one is set.
    EXPECT_EQ(
        std::vector<int>({verdict.GetFlag(0), verdict.GetFlag(1), verdict.GetFlag(2), verdict.GetFlag(3)}),
        std::vector<int>({0, 0, 0, 1}));
}

TEST_F(DataSectionTest, TheResultsAreTheHeadingThenEachShownItemBelowThePrevious) {
    SendTestRecords(*doc->collected, 0, kValues, 50, 0);
    auto first = std::make_unique<CScrRptTable>(0);
    first->SetTitle(CStr(u"First"));
    section.InsertItem(std::move(first), 0);
    // Condition 0 has no result yet, so this middle table is skipped and Last has to follow First
    // directly.
    section.InsertItem(TableShownWhenMet(CStr(u"Hidden")), 1);
    auto last = std::make_unique<CScrRptTable>(0);
    last->SetTitle(CStr(u"Last"));
    section.InsertItem(std::move(last), 2);
    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"page"));
    CReportDataItemBase* result =
        section.AddResultItems(type, &model, nullptr, &recordings, doc->collected.get(), nullptr);
    const auto items = Items(*type);
    ASSERT_EQ(items.size(), 3u) << "the heading and the two shown tables";
    const auto* heading = dynamic_cast<const CReportTextData*>(items[0]);
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->GetText(), CStr(u"Pressures"));
    EXPECT_EQ(heading->GetFont().style.size, 18);
    const auto* firstTable = dynamic_cast<const CReportTableData*>(items[1]);
    const auto* lastTable = dynamic_cast<const CReportTableData*>(items[2]);
    ASSERT_NE(firstTable, nullptr);
    ASSERT_NE(lastTable, nullptr);
    EXPECT_EQ(firstTable->GetTitle(), CStr(u"First"));
    EXPECT_EQ(lastTable->GetTitle(), CStr(u"Last"));
    // The section returns the last item it added, which lets a caller go on below it.
    EXPECT_EQ(result, items[2]);
    // Both tables are placed relative to an item above them: First below the heading, Last below
    // First and not below the hidden one.
    EXPECT_FALSE(firstTable->IsUnanchored());
    EXPECT_FALSE(lastTable->IsUnanchored());
    // The items judge nothing: no verdict.
    EXPECT_EQ(section.GetVerdicts(&recordings, doc->collected.get()).GetItems().size(), 0u);
}

TEST_F(DataSectionTest, ASectionWhoseItemsAreAllHiddenIsLeftOutButALogNeverIs) {
    // The only item depends on condition 0, which has not been met, so the section has nothing to
    // show.
    section.InsertItem(TableShownWhenMet(CStr(u"Only when met")), 0);
    EXPECT_FALSE(section.HasShownItems(doc->collected.get()));
    // Setting the result of step 0 to 1 meets the condition and brings the same section back.
    doc->collected->SetStepResult(0, 1);
    EXPECT_TRUE(section.HasShownItems(doc->collected.get()));
    EXPECT_TRUE(section.HasShownItems(nullptr)) << "without data every condition passes";
    // A section without items counts as having nothing shown, while the log needs no items to be
    // shown.
    CScrRptData empty(0);
    EXPECT_FALSE(empty.HasShownItems(doc->collected.get()));
    CScrRptLog log;
    EXPECT_TRUE(log.HasShownItems(doc->collected.get()));
}

TEST_F(DataSectionTest, ItemsAreInsertedAndRemovedInPlaceAndTheArrayGrowsByTen) {
    // Each insertion uses the current count as its index, which appends. The eleventh one no
    // longer fits into ten places, so the capacity goes from 10 to 20.
    for (std::size_t i = 0; i < 11; ++i)
        ASSERT_TRUE(section.InsertItem(std::make_unique<CScrRptTable>(0), i));
    EXPECT_EQ(section.GetItemCapacity(), 20u);
    auto named = std::make_unique<CScrRptTable>(0);
    named->SetTitle(CStr(u"Second"));
    // The count is 11, so index 11 would still append but 12 would leave a gap and is refused.
    EXPECT_FALSE(section.InsertItem(std::make_unique<CScrRptTable>(0), 12)) << "beyond the count";
    ASSERT_TRUE(section.InsertItem(std::move(named), 1));
    CStr title;
    EXPECT_EQ(section.GetItem(1)->GetTitle(title), CStr(u"Second"));
    // Removing the first item moves the rest down by one, so the table inserted at 1 is now at 0.
    section.RemoveItem(0);
    EXPECT_EQ(section.GetItem(0)->GetTitle(title), CStr(u"Second"));
    // An index beyond the end is ignored: 11 inserted, one more at 1 and one removed leave 11.
    section.RemoveItem(40);
    EXPECT_EQ(section.GetItemCount(), 11u);
}

TEST_F(DataSectionTest, ACloneIsIndependent) {
    section.InsertItem(std::make_unique<CScrRptTable>(0), 0);
    std::unique_ptr<CScrRpt> clone = section.Clone();
    auto* copy = dynamic_cast<CScrRptData*>(clone.get());
    ASSERT_NE(copy, nullptr);
    // The original is changed at three levels, its title, its item's title and its item count, so
    // that anything shared between the two would show up in the copy.
    section.SetTitle(CStr(u"Changed"));
    dynamic_cast<CScrRptTable*>(section.GetItem(0))->SetTitle(CStr(u"Changed"));
    section.InsertItem(std::make_unique<CScrRptTable>(0), 1);
    CStr text;
    EXPECT_EQ(copy->GetName(text), CStr(u"Pressures"));
    ASSERT_EQ(copy->GetItemCount(), 1u);
    // "Table" is the title a new table has before anyone sets one.
    EXPECT_EQ(copy->GetItem(0)->GetTitle(text), CStr(u"Table"));
    EXPECT_EQ(copy->GetDataSetName(), CStr(u"Readings"));
}

TEST_F(DataSectionTest, TheListingHoldsTheSectionRowsThenEachItem) {
    section.InsertItem(std::make_unique<CScrRptTable>(0), 0);
    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"contents"));
    section.AddReportItems(type, &model, nullptr);
    const auto tables = NReportText::Tables(*type);
    ASSERT_EQ(tables.size(), 2u);
    const auto rows = NReportText::Rows(tables[0]);
    EXPECT_EQ(NReportText::ValueOf(rows, "Title"), "Pressures");
    EXPECT_EQ(NReportText::ValueOf(rows, "Data set"), "Readings");
    EXPECT_EQ(NReportText::ValueOf(rows, "Enabled"), "Yes");
    EXPECT_EQ(tables[1]->GetTitle(), CStr(u"Table"));
}

// ---------------------------------------------------------------------------------------------
// Stored versions

TEST_F(DataSectionTest, Version1ReadsItsFixedTextsAndItsItems) {
    // Version 1 keeps both names in fixed fields of 64 characters, then the enabled flag, the item
    // count, and for each item its type followed by its record. The flag is 0 here, so the section
    // has to come back disabled.
    CScrRptTable item(0);
    item.SetTitle(CStr(u"Inner"));
    const std::string bytes = CRecordBytes()
                                  .U8(1)
                                  .Narrow("Old title", 64)
                                  .Narrow("Continuous", 64)
                                  .U16(0)
                                  .U16(1)
                                  .U16(CScrRptItem::kTable)
                                  .Raw(WriteRecord(item))
                                  .Str();
    CScrRptData read(0);
    ASSERT_NE(ReadRecord(read, bytes), 0);
    CStr text;
    EXPECT_EQ(read.GetName(text), CStr(u"Old title"));
    EXPECT_EQ(read.GetDataSetName(), CStr(u"Continuous"));
    EXPECT_FALSE(read.IsEnabled());
    ASSERT_EQ(read.GetItemCount(), 1u);
    EXPECT_EQ(read.GetItem(0)->GetTitle(text), CStr(u"Inner"));
}

TEST_F(DataSectionTest, Version2RoundTripsAndEveryCutOrUnknownItemFails) {
    section.InsertItem(std::make_unique<CScrRptTable>(0), 0);
    section.InsertItem(TableShownWhenMet(CStr(u"Second")), 1);
    const std::string bytes = WriteRecord(section);
    // GetSize has to agree with the number of bytes really written.
    EXPECT_EQ(bytes.size(), section.GetSize());
    CScrRptData back(0);
    ASSERT_NE(ReadRecord(back, bytes), 0);
    EXPECT_EQ(WriteRecord(back), bytes);
    // Tries each proper prefix of the record, from no bytes up to one byte short.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        CScrRptData partial(0);
        // The section starts with an item, so a count of 0 afterwards proves that a failed read
        // empties the list and keeps neither old nor half-read items.
        partial.InsertItem(std::make_unique<CScrRptTable>(0), 0);
        EXPECT_EQ(ReadRecord(partial, bytes.substr(0, cut)), 0) << cut;
        EXPECT_EQ(partial.GetItemCount(), 0u) << cut;
    }
    // A count far beyond what the bytes can hold, and an item type nobody makes.
    const std::string huge = CRecordBytes().U8(2).Text(CStr(u"a")).Text(CStr(u"b")).U16(1).U16(60000).Str();
    CScrRptData big(0);
    EXPECT_EQ(ReadRecord(big, huge), 0);
    // The count of 1 is plausible here, but item type 9 has no maker, so the read fails at the
    // item itself.
    const std::string unknown =
        CRecordBytes().U8(2).Text(CStr(u"a")).Text(CStr(u"b")).U16(1).U16(1).U16(9).U8(1).U8(0).U8(0).Str();
    CScrRptData other(0);
    EXPECT_EQ(ReadRecord(other, unknown), 0);
}

} // namespace
