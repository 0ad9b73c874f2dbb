// The statistics items on the live result page of a service-test run: the demonstration example's
// "Readings" section cut to a graph and its two statistics items, so that the page opens with the
// graph above and the one-variable statistics below. The tables hold the values of the recorded
// records, refill as the unit sends more, follow the page's size and go cleanly with the page.
#include "ServiceTestSupport.h"
#include "StatTestSupport.h"
#include "app/Defaults.h"
#include "core/catalogue/SubsetFactory.h"
#include "platform/controls/ComboBox.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "reportsys/model/ReportTableData.h"
#include "scripts/steps/ScrStepFamily.h"
#include "service/ServiceTests.h"
#include "service/demo/ServiceDemo.h"
#include "service/document/ScrReportOpt.h"
#include "service/document/ScrSample.h"
#include "service/document/ScrTestFiles.h"
#include "service/report/ScrRptGraphView.h"
#include "service/run/ServiceTestAnalysisStateView.h"
#include "service/run/ServiceTestResultHost.h"
#include "service/sections/ScrRptData.h"
#include "service/sections/ScrRptDataView.h"
#include "service/sections/ScrRptList.h"
#include "service/stats/ScrRpt1DStat.h"
#include "service/stats/ScrRpt2DStat.h"
#include "service/stats/ScrRptStatView.h"
#include "support/ViewFrameRig.h"
#include "tests/core/CatalogueTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Page = CServiceTestAnalysisStateView;

// The example's recording: 600 records, one a second, of LP pressure, vacuum and temperature
// 20 + 0.001 i.
constexpr UINT kExampleRecords = 600;
constexpr WORD kReadingsValues = 3;
constexpr std::size_t kTemperatureColumn = 2;

class CStatPageHost : public IServiceTestResultHost {
public:
    CScrSample* GetResultTest() const override { return test; }
    void SetResultView(CServiceTestAnalysisStateView* /*view*/) override {}

    CScrSample* test = nullptr;
};

double NumberAt(const NStatTest::Rows& rows, std::size_t row) {
    return row < rows.size() ? std::strtod(rows[row].second.c_str(), nullptr) : -1.0;
}

class StatLiveViewPageTest : public NCatalogueTest::CCatalogueTest {
protected:
    StatLiveViewPageTest() {
        RegisterStepPrototypesT300();
        InstallServiceTests();
        RegisterScrSampleFileTypes(0);
    }
    ~StatLiveViewPageTest() override {
        delete page;
        rig.reset();
        made.reset();
        SetProgramDefaults(nullptr);
        defaults.reset();
    }

    void SetUp() override {
        std::ofstream(home.Path() + "/hgporo.INI", std::ios::trunc) << "[private]\nBodyPos=0.5\n";
        defaults = std::make_unique<CDefaults>();
        ASSERT_TRUE(defaults->IsValid());
        SetProgramDefaults(defaults.get());
        ASSERT_TRUE(WriteDemonstrationTests(catalogue, NCatalogueTest::Text(home.Path())));
        made = CreateCoordSubsetFromFile(NCatalogueTest::SpecOf(home.Path() + "/service/Example.SVT"),
                                         HUB_READ, true);
        host.test = dynamic_cast<CScrSample*>(made.get());
        ASSERT_NE(host.test, nullptr);
        CScrRptList& list = host.test->GetReportOptions()->GetList();
        readings = dynamic_cast<CScrRptData*>(list.GetAt(1));
        ASSERT_NE(readings, nullptr);
        // Graph, histogram, table, statistics, trend: the histogram and the table go.
        readings->RemoveItem(2);
        readings->RemoveItem(1);
        ASSERT_EQ(readings->GetItemCount(), 3u);
        one = dynamic_cast<CScrRpt1DStat*>(readings->GetItem(1));
        two = dynamic_cast<CScrRpt2DStat*>(readings->GetItem(2));
        ASSERT_NE(one, nullptr);
        ASSERT_NE(two, nullptr);
        for (int i : {CScrRpt1DStat::STD_DEV, CScrRpt1DStat::MINIMUM, CScrRpt1DStat::MAXIMUM})
            one->GetEntry(i).decimals = CStr(u"4");
        two->GetEntry(0).decimals = CStr(u"6");
        readingsTable = static_cast<WORD>(list.GetRecordings()->IndexOf(CStr(u"Readings")));
        ASSERT_EQ(Table().RecordCount, kExampleRecords);
    }

    CScrCollTableData& Table() const { return *host.test->GetRecordedData()->GetTable(readingsTable); }

    // The page over the example, its "Readings" section chosen.
    void OpenOnReadings() {
        rig = std::make_unique<NViewFrameTest::CFrameRig>();
        rig->Open([](NViewFrameTest::CTestFrame&) {}, CRect(0, 0, 900, 660));
        page = new Page(&host, rig->frame, CRect(0, 0, 880, 620), CReportDest(2));
        rig->Pump();
        ChooseNextRow(Page::kSectionCombo);
        ASSERT_EQ(Combo(Page::kSectionCombo)->GetCurSel(), 1);
    }
    CComboBox* Combo(int id) const { return static_cast<CComboBox*>(page->GetDlgItem(id)); }
    void ChooseNextRow(int id) {
        Combo(id)->SetFocus();
        NPlatform::SimulateKey(VK_DOWN);
        rig->Pump();
    }
    CScrRptEntryView* Upper() const { return EntryOf(page->GetBody().GetUpperView()); }
    CScrRptEntryView* Lower() const { return EntryOf(page->GetBody().GetLowerView()); }
    static CScrRptEntryView* EntryOf(CScrRptView* sectionView) {
        auto* dataView = dynamic_cast<CScrRptDataView*>(sectionView);
        return dataView ? dataView->GetEntryView() : nullptr;
    }
    CRect PlaceOf(CWnd* window) const {
        CRect place;
        window->GetWindowRect(&place);
        page->ScreenToClient(&place);
        return place;
    }
    // The unit sends records first .. first + count - 1 of the test recording (temperature i + 1).
    void SendRecords(UINT first, UINT count) {
        NServiceTest::SendTestRecords(*host.test->GetRecordedData(), readingsTable, kReadingsValues, count,
                                      first);
        rig->Pump();
    }
    // The stats view's report window fills the view, and the view its frame.
    void ExpectFills(CScrRptStatView& view, int frameId) const {
        ASSERT_NE(view.GetReportWindow(), nullptr);
        EXPECT_EQ(PlaceOf(&view), PlaceOf(page->GetDlgItem(frameId)));
        CRect client;
        view.GetClientRect(&client);
        CRect window;
        view.GetReportWindow()->GetClientRect(&window);
        EXPECT_EQ(window.Width(), client.Width());
        EXPECT_EQ(window.Height(), client.Height());
    }
    void Picture(const std::string& name) {
        rig->Pump();
        const std::filesystem::path picture = std::filesystem::current_path() / name;
        std::filesystem::remove(picture);
        EXPECT_TRUE(rig->frame->SaveImage(picture.string()));
    }

    // The temperature's least-squares slope per minute over the table's records, worked out here.
    double TemperatureSlopePerMinute() const {
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        const DWORD n = Table().RecordCount;
        const DWORD first = NServiceTest::RecordTimeAt(Table().GetRecord(0));
        for (DWORD i = 0; i < n; ++i) {
            const BYTE* record = Table().GetRecord(i);
            const double x = (NServiceTest::RecordTimeAt(record) - first) / 60000.0;
            const double y = NServiceTest::RecordValueAt(record, kTemperatureColumn);
            sx += x;
            sy += y;
            sxx += x * x;
            sxy += x * y;
        }
        return (n * sxy - sx * sy) / (n * sxx - sx * sx);
    }

    std::unique_ptr<CDefaults> defaults;
    std::unique_ptr<CCoordSubset> made;
    CStatPageHost host;
    CScrRptData* readings = nullptr;
    CScrRpt1DStat* one = nullptr;
    CScrRpt2DStat* two = nullptr;
    WORD readingsTable = 0;
    std::unique_ptr<NViewFrameTest::CFrameRig> rig;
    Page* page = nullptr;
};

TEST_F(StatLiveViewPageTest, TheGraphAboveAndTheOneVariableStatisticsBelowFollowTheRecords) {
    OpenOnReadings();
    EXPECT_EQ(page->GetBody().GetEntryCount(), 3);
    ASSERT_NE(dynamic_cast<CScrRptGraphView*>(Upper()), nullptr);
    auto* stats = dynamic_cast<CScrRpt1DStatView*>(Lower());
    ASSERT_NE(stats, nullptr) << "the statistics item has a live view on the page";
    ExpectFills(*stats, Page::kLowerFrame);

    // 20 + 0.001 i for i = 0 .. 599: mean 20.2995, extremes 20 and 20.599.
    NStatTest::Rows rows = NStatTest::RowsOf(stats->GetTable());
    ASSERT_EQ(rows.size(), 5u) << "variable, mean, deviation, minimum, maximum";
    EXPECT_NEAR(NumberAt(rows, 1), 20.2995, 1e-4);
    // The deviation of the 600 values as the item computes it: 0.001 x sqrt((600^2 - 1) / 12).
    EXPECT_NEAR(NumberAt(rows, 2), 0.001 * std::sqrt((600.0 * 600.0 - 1.0) / 12.0), 1e-4);
    EXPECT_NEAR(NumberAt(rows, 3), 20.0, 1e-4);
    EXPECT_NEAR(NumberAt(rows, 4), 20.599, 1e-4);
    Picture("service_result_view_graph_stat1d.png");

    // Sixty more records, temperature i + 1 for i = 600 .. 659.
    SendRecords(kExampleRecords, 60);
    ASSERT_EQ(Table().RecordCount, kExampleRecords + 60);
    rows = NStatTest::RowsOf(stats->GetTable());
    EXPECT_NEAR(NumberAt(rows, 1), (12179.7 + 37830.0) / 660.0, 1e-3) << "a new block refills the table";
    EXPECT_NEAR(NumberAt(rows, 3), 20.0, 1e-4);
    EXPECT_NEAR(NumberAt(rows, 4), 660.0, 1e-4);
    EXPECT_EQ(Lower(), stats) << "refilled in place";

    // The page shrinks: the table keeps to its frame.
    page->MoveWindow(0, 0, 700, 480, TRUE);
    rig->Pump();
    ExpectFills(*stats, Page::kLowerFrame);

    page->CloseEntryViews();
    EXPECT_EQ(Lower(), nullptr);
    SendRecords(kExampleRecords + 60, 28);
    EXPECT_EQ(Table().RecordCount, kExampleRecords + 88) << "no closed view is told (ASan watches)";
}

TEST_F(StatLiveViewPageTest, TheTwoVariableStatisticsBelowTheGraphFollowTheRecords) {
    OpenOnReadings();
    ChooseNextRow(Page::kLowerCombo);
    auto* trend = dynamic_cast<CScrRpt2DStatView*>(Lower());
    ASSERT_NE(trend, nullptr);
    ASSERT_NE(dynamic_cast<CScrRptGraphView*>(Upper()), nullptr);
    ExpectFills(*trend, Page::kLowerFrame);
    NStatTest::Rows rows = NStatTest::RowsOf(trend->GetTable());
    ASSERT_GE(rows.size(), 2u);
    // 0.001 a second is 0.06 a minute.
    EXPECT_NEAR(NumberAt(rows, 1), 0.06, 1e-6);
    EXPECT_NEAR(NumberAt(rows, 1), TemperatureSlopePerMinute(), 1e-6);
    Picture("service_result_view_graph_stat2d.png");

    SendRecords(kExampleRecords, 90);
    rows = NStatTest::RowsOf(trend->GetTable());
    EXPECT_GT(NumberAt(rows, 1), 1.0) << "the steep new records raise the slope";
    EXPECT_NEAR(NumberAt(rows, 1), TemperatureSlopePerMinute(), 1e-6);

    // The statistics above: the upper entry shows the trend too, each with its own table.
    ChooseNextRow(Page::kUpperCombo);
    ChooseNextRow(Page::kUpperCombo);
    auto* upper = dynamic_cast<CScrRpt2DStatView*>(Upper());
    ASSERT_NE(upper, nullptr);
    EXPECT_NE(upper, trend);
    ExpectFills(*upper, Page::kUpperFrame);
    EXPECT_EQ(NStatTest::RowsOf(upper->GetTable()), NStatTest::RowsOf(trend->GetTable()));
    page->MoveWindow(0, 0, 860, 520, TRUE);
    rig->Pump();
    ExpectFills(*upper, Page::kUpperFrame);
    ExpectFills(*trend, Page::kLowerFrame);
}

TEST_F(StatLiveViewPageTest, StatisticsViewsGoWithTheirPageAndAreToldNoMore) {
    struct SCase {
        const char* name;
        bool frameFirst; // the frame's window goes (taking the page), else the page is deleted
    };
    for (const SCase c : {SCase{"page deleted", false}, SCase{"frame destroyed", true}}) {
        SCOPED_TRACE(c.name);
        OpenOnReadings();
        ASSERT_NE(dynamic_cast<CScrRpt1DStatView*>(Lower()), nullptr);
        if (c.frameFirst) {
            rig->frame->DestroyWindow();
            rig->frame = nullptr;
            rig->Pump();
            page = nullptr; // deleted itself with its window
        } else {
            delete page;
            page = nullptr;
        }
        const DWORD before = Table().RecordCount;
        NServiceTest::SendTestRecords(*host.test->GetRecordedData(), readingsTable, kReadingsValues, 28,
                                      before);
        EXPECT_EQ(Table().RecordCount, before + 28);
        rig.reset();
    }
}

} // namespace
