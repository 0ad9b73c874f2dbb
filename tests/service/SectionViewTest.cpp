// The live views of the report sections: the entries a section lists, the entry view it shows over
// the recorded table or the sample log, and what happens when either goes first.
#include "ServiceTestSupport.h"
#include "forms/lists/MMComboBoxField.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/RSGraphCurveData.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportTableData.h"
#include "scripts/steps/ScrStepFamily.h"
#include "service/report/ScrRptGraphView.h"
#include "service/report/ScrRptHistogramView.h"
#include "service/report/ScrRptTableView.h"
#include "service/sections/ScrRptData.h"
#include "service/sections/ScrRptDataView.h"
#include "service/sections/ScrRptLog.h"
#include "service/sections/ScrRptLogView.h"
#include "support/ViewFrameRig.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace NServiceTest;

// Equals the number of entries the fixture lists for the Readings recording, {1, 3, 7}, and goes
// with each block that Send stores, so the two should change together.
constexpr WORD kValues = 3;

// Takes the length of the first column as the row count. The -1 for a missing table or column
// keeps "no table" apart from a table with no rows, which gives 0.
int TableRows(const CReportTableData* table) {
    const STableColumnInfo* first = table ? table->GetColumn(0) : nullptr;
    return first && first->column ? first->column->GetValueCount() : -1;
}

// The text of the log table's last row.
std::string LastText(const CScrRptLogView& view) {
    const CReportTableData* table = view.GetTable();
    // GetCellText is called on a non-const column info, while a const table hands out const ones,
    // hence the cast; the text is only read.
    auto* info = table ? const_cast<STableColumnInfo*>(table->GetColumn(2)) : nullptr;
    const int count = info && info->column ? info->column->GetValueCount() : 0;
    // With no rows, count - 1 would be -1, so the marker text is returned instead and shows up in
    // the failed comparison.
    return count > 0 ? std::string(info->GetCellText(count - 1).GetNarrow()) : std::string("<none>");
}

std::vector<std::string> PendingTexts(const CMMComboBoxField& list) {
    std::vector<std::string> texts;
    // No test here gives the list a window, so its rows are read from the items it holds back for
    // one.
    for (const PendingListItem& item : list.GetPendingItems())
        texts.push_back(item.text.GetNarrow());
    return texts;
}

// Sets up one data section with three entries over the recording "Readings", and an open document
// whose table and log the views follow. A test calls OpenFrame before ViewOf, because the view is
// created in the rig's frame. Send may run before or after the view is made, which is how both the
// first fill and the live growth are tested.
class SectionViewTest : public CRecordingFileTest {
protected:
    SectionViewTest() {
        RegisterStepPrototypesT300();
        // The name must match the section's SetDataSetName below; one test swaps that name for
        // "Gone" to make the lookup fail.
        recordings.Add(CStr(u"Readings"))->GetValues() = {1, 3, 7};
        NewTestFile("s.SVT");
        doc = Open("s.SVT", kRunWriteStatus);
        section.SetTitle(CStr(u"Readings"));
        section.SetDataSetName(CStr(u"Readings"));
        auto graph = std::make_unique<CScrRptGraph>(0);
        graph->SetTitle(CStr(u"Pressures"));
        // Only slot 2 has its on flag set here, yet the tests expect two curves, so they rely on
        // slot 1 being on from the start.
        graph->GetSlot(1).variable = 1;
        graph->GetSlot(2).on = 1;
        graph->GetSlot(2).variable = 3;
        section.InsertItem(std::move(graph), 0);
        auto table = std::make_unique<CScrRptTable>(0);
        table->SetTitle(CStr(u"Last records"));
        section.InsertItem(std::move(table), 1);
        auto histogram = std::make_unique<CScrRptHistogram>(0);
        histogram->SetTitle(CStr(u"Temperatures"));
        histogram->SetSlot(0, true, 1);
        histogram->SetRange(true, 0.0, 1000.0, 50);
        section.InsertItem(std::move(histogram), 2);
    }
    // The frame closes before the document, whose table and log the views in it read.
    ~SectionViewTest() override {
        rig.reset();
        doc.reset();
    }

    void Send(UINT count) {
        // The running total is passed before it grows, so blocks join up: after Send(40), Send(60)
        // passes 40 and leaves sent at 100.
        SendTestRecords(*doc->collected, 0, kValues, count, sent);
        sent += count;
    }
    void OpenFrame() {
        rig = std::make_unique<NViewFrameTest::CFrameRig>();
        rig->Open([](NViewFrameTest::CTestFrame&) {}, CRect(0, 0, 800, 520));
    }
    // Hands the view the current document's table and log. A test that wants no log calls
    // CreateView itself with a null one.
    std::unique_ptr<CScrRptView> ViewOf(CScrRpt& shown) {
        return shown.CreateView(rig->frame, SScrRect{}, &recordings, doc->collected.get(), doc->log);
    }
    static void Picture(CWnd& window, const std::string& name) {
        NViewFrameTest::CFrameRig::Pump();
        const std::filesystem::path picture = std::filesystem::current_path() / name;
        // An older picture is removed first, so one found after the run comes from this run.
        std::filesystem::remove(picture);
        EXPECT_TRUE(window.SaveImage(picture.string()));
    }
    // Counts the Y values of one curve; curves are numbered from 0.
    static std::size_t Points(const CScrRptChartView& view, int curve) {
        return view.GetGraph()->GetCurve(curve)->GetColumn(CURVE_SLOT_Y)->GetNumbers().size();
    }

    CScrNamedValues recordings{0};
    CScrRptData section{0};
    std::unique_ptr<CRecordingDoc> doc;
    std::unique_ptr<NViewFrameTest::CFrameRig> rig;
    CMMComboBoxField entries{2253};
    UINT sent = 0;
};

TEST_F(SectionViewTest, TheDataSectionListsItsItemsAndShowsTheChosenOneLive) {
    // These records exist before the view does, so the first count of 40 checks the initial fill
    // and the later 100 the live growth.
    Send(40);
    OpenFrame();
    std::unique_ptr<CScrRptView> view = ViewOf(section);
    auto* dataView = dynamic_cast<CScrRptDataView*>(view.get());
    ASSERT_NE(dataView, nullptr);
    EXPECT_EQ(view->FillEntryList(&entries, 1), 3);
    EXPECT_EQ(PendingTexts(entries), (std::vector<std::string>{"Pressures", "Last records", "Temperatures"}));
    EXPECT_EQ(entries.GetCurSel(), 1);

    entries.SelectIndex(0, true);
    view->ShowSelectedEntry(&entries, nullptr);
    auto* graph = dynamic_cast<CScrRptGraphView*>(dataView->GetEntryView());
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetModel().GetTitle(), CStr(u"SVT Graph Report Model"));
    ASSERT_EQ(graph->GetGraph()->GetCurveCount(), 2);
    EXPECT_EQ(Points(*graph, 0), 40u);
    // 40 + 60 = 100 points. The second curve is read this time, so both curves have been checked.
    Send(60);
    rig->Pump();
    EXPECT_EQ(Points(*graph, 1), 100u) << "appended blocks grow the curves";
    CRect client;
    rig->frame->GetClientRect(&client);
    CRect shown;
    graph->GetClientRect(&shown);
    EXPECT_EQ(shown.Width(), client.Width()) << "without a host the entry fills the parent";
    Picture(*rig->frame, "service_section_view_graph.png");

    // Another entry replaces the first, which follows the table no more (ASan: no call into it).
    entries.SelectIndex(1, true);
    view->ShowSelectedEntry(&entries, nullptr);
    auto* table = dynamic_cast<CScrRptTableView*>(dataView->GetEntryView());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(TableRows(table->GetTable()), 100);
    // The table entry was made after 100 records and already showed them; 25 more arriving live
    // give 125.
    Send(25);
    rig->Pump();
    EXPECT_EQ(TableRows(table->GetTable()), 125);
    Picture(*rig->frame, "service_section_view_table.png");

    entries.SelectIndex(2, true);
    view->ShowSelectedEntry(&entries, nullptr);
    ASSERT_NE(dynamic_cast<CScrRptHistogramView*>(dataView->GetEntryView()), nullptr);
    view->CloseEntryView();
    EXPECT_EQ(dataView->GetEntryView(), nullptr);
    // Records sent after the close must not reach the histogram view that is gone.
    Send(10);
    rig->Pump();
}

TEST_F(SectionViewTest, AnEntryIsShownOnItsHostsPlaceAndFollowsItsSize) {
    OpenFrame();
    CWnd host;
    ASSERT_TRUE(
        host.CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(20, 30, 420, 330), rig->frame, 2257));
    std::unique_ptr<CScrRptView> view = ViewOf(section);
    view->FillEntryList(&entries, 0);
    view->ShowSelectedEntry(&entries, &host);
    auto* dataView = dynamic_cast<CScrRptDataView*>(view.get());
    CScrRptEntryView* entry = dataView->GetEntryView();
    ASSERT_NE(entry, nullptr);
    // Gives a window's place in the frame's client coordinates, the ones the host was created in,
    // so the rectangles compare directly.
    const auto placeOf = [&](CWnd& window) {
        CRect place;
        window.GetWindowRect(&place);
        rig->frame->ScreenToClient(&place);
        return place;
    };
    EXPECT_EQ(placeOf(*entry), CRect(20, 30, 420, 330));
    const CRect larger(10, 10, 610, 410);
    host.MoveWindow(&larger);
    // The width and height passed differ from the host's 600 by 400: the entry has to take its
    // place from the host, not from these numbers.
    view->ResizeEntryView(0, 800, 500);
    EXPECT_EQ(placeOf(*entry), CRect(10, 10, 610, 410));
    // The entry view lies over the host, so the views go before the host's window is destroyed.
    view.reset();
    host.DestroyWindow();
}

TEST_F(SectionViewTest, AnUnknownRecordingShowsNothingAndTheSectionsWindowGoingFirstIsSafe) {
    section.SetDataSetName(CStr(u"Gone"));
    OpenFrame();
    std::unique_ptr<CScrRptView> view = ViewOf(section);
    // The list comes from the section's items, so it has all three even though the recording
    // cannot be found.
    EXPECT_EQ(view->FillEntryList(&entries, 0), 3);
    view->ShowSelectedEntry(&entries, nullptr);
    auto* dataView = dynamic_cast<CScrRptDataView*>(view.get());
    EXPECT_EQ(dataView->GetEntryView(), nullptr);

    // The same view is used again: the recording's name is looked up at each ShowSelectedEntry,
    // not kept from the view's creation.
    section.SetDataSetName(CStr(u"Readings"));
    view->ShowSelectedEntry(&entries, nullptr);
    ASSERT_NE(dataView->GetEntryView(), nullptr);
    // The frame goes with both windows while the views still exist: the entry stops following
    // the table, and the owner deletes both later (ASan: nothing deleted twice).
    rig->frame->DestroyWindow();
    // The window is destroyed, so the rig must not reach it through this pointer when the fixture
    // closes.
    rig->frame = nullptr;
    rig->Pump();
    Send(30);
    view.reset();
    Send(10);
    // 30 + 10 records were stored, although the views lost their window before the first block and
    // were deleted before the second.
    EXPECT_EQ(doc->collected->GetTable(0)->RecordCount, 40u);
}

TEST_F(SectionViewTest, TheLogSectionShowsTheNewestEntriesAndRefillsOnEachNewOne) {
    CScrRptLog logSection;
    // Added before the view is made: each entry refills a live view.
    for (int i = 0; i < 2100; ++i)
        doc->log->AddEntry(CDateTime(), CStr(u"Pressure noted"));
    OpenFrame();
    {
        std::unique_ptr<CScrRptView> view = ViewOf(logSection);
        view->FillEntryList(&entries, 0);
        view->ShowSelectedEntry(&entries, nullptr);
        auto* logView =
            dynamic_cast<CScrRptLogView*>(dynamic_cast<CScrRptDataView*>(view.get())->GetEntryView());
        ASSERT_NE(logView, nullptr);
        EXPECT_EQ(TableRows(logView->GetTable()), 2000) << "at most the newest 2,000 entries";
        doc->log->AddEntry(CDateTime(), CStr(u"The newest"));
        // The count stays at the limit of 2,000, so the text of the last row is what proves that
        // the new entry came in at the bottom.
        EXPECT_EQ(TableRows(logView->GetTable()), 2000);
        EXPECT_EQ(LastText(*logView), "The newest");
    }
}

TEST_F(SectionViewTest, AnEmptyLogShowsOneEmptyRowUntilItsFirstEntry) {
    CScrRptLog logSection;
    OpenFrame();
    std::unique_ptr<CScrRptView> view = ViewOf(logSection);
    EXPECT_EQ(view->FillEntryList(&entries, 0), 1);
    EXPECT_EQ(PendingTexts(entries), (std::vector<std::string>{"Sample log"}));
    view->ShowSelectedEntry(&entries, nullptr);
    auto* logView = dynamic_cast<CScrRptLogView*>(dynamic_cast<CScrRptDataView*>(view.get())->GetEntryView());
    ASSERT_NE(logView, nullptr);
    EXPECT_EQ(logView->GetModel().GetTitle(), CStr(u"SVT Log Report Model"));
    // Read before the entry is added, because the refill changes the table; the table is fetched
    // anew for each check.
    const int before = TableRows(logView->GetTable());
    doc->log->AddEntry(CDateTime(), CStr(u"Recording started"));
    EXPECT_EQ(before, 1) << "an empty log shows one empty row";
    EXPECT_EQ(LastText(*logView), "Recording started") << "refilled with the one entry";
    // The entry takes the place of the empty row, so the count is 1 before and after and only the
    // text tells the two states apart.
    EXPECT_EQ(TableRows(logView->GetTable()), 1);
    Picture(*rig->frame, "service_section_view_log.png");
    EXPECT_EQ(logView->GetTable()->GetFlags() & CReportDataItemBase::kFlagMouse, 0);

    // The log goes before the view: the view follows nothing and closes without it.
    doc.reset();
    view->CloseEntryView();
    view.reset();
}

TEST_F(SectionViewTest, ALogViewWithoutALogShowsAnEmptyPage) {
    CScrRptLog logSection;
    OpenFrame();
    // Created directly rather than through ViewOf, to pass a null log while the document still has
    // one.
    std::unique_ptr<CScrRptView> view =
        logSection.CreateView(rig->frame, SScrRect{}, &recordings, doc->collected.get(), nullptr);
    view->FillEntryList(&entries, 0);
    view->ShowSelectedEntry(&entries, nullptr);
    auto* logView = dynamic_cast<CScrRptLogView*>(dynamic_cast<CScrRptDataView*>(view.get())->GetEntryView());
    ASSERT_NE(logView, nullptr);
    EXPECT_EQ(logView->GetTable(), nullptr);
    EXPECT_EQ(logView->GetModel().GetReportTypes().size(), 1u);
    // The document's log still takes entries; the view was never given it, so nothing may be
    // refilled.
    doc->log->AddEntry(CDateTime(), CStr(u"not followed"));
}

} // namespace
