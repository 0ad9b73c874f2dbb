// The Reverberi interactive page in the running program: sample R opened through the File menu,
// the page chosen in the window's page chooser, its four panes, the range dragged with the mouse,
// the item switched into the report from a graph's context menu, and the range and the switch kept
// through saving and opening again.
#include "SampleRFile.h"
#include "tests/core/CatalogueTestSupport.h"
#include "tests/hgreports/SampleReportHooks.h"
#include "tests/hgreports/models/SampleWindow.h"
#include "tests/sample/document/SampleAppFixture.h"

#include "hgreports/lists/ReportItemFactory.h"
#include "hgreports/reverberi/ReverberiIds.h"
#include "hgreports/reverberi/ReverberiInteractiveEditor.h"
#include "hgreports/sample/HgSampleReports.h"
#include "link/DT2Pressure.h"
#include "platform/window/RedrawSuspender.h"
#include "reduction/prepared/PreparedDataOperations.h"
#include "reduction/prepared/SamplePreparedData.h"
#include "reportsys/gui/graph/ReportGraphRangeWin.h"
#include "reportsys/model/RSGraphCurveData.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTypeData.h"
#include "sample/cache/T2FileCache.h"
#include "tests/reportsys/PopupMenuRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace NSampleAppTest;
using namespace NSampleR;

// The sample's report and its editor pages as the program has them, except that the window offers
// only the Reverberi page: the main graph announces an interactive page that nothing opens yet,
// and a window whose first page cannot be made does not open.
class CReverberiPageOnly : public IT2SampleReports {
public:
    void BuildReport(CT2Sample& sample, CReportModel& model) override { reports.BuildReport(sample, model); }
    int GetEditorPageCount(const CT2Sample& sample) const override { return Find(sample) >= 0 ? 1 : 0; }
    CStr GetEditorPageTitle(const CT2Sample& sample, int index) const override {
        return index == 0 && Find(sample) >= 0 ? reports.GetEditorPageTitle(sample, Find(sample)) : CStr();
    }
    bool CreateEditorPage(CT2Sample& sample, HWND parent, int index) override {
        return index == 0 && Find(sample) >= 0 && reports.CreateEditorPage(sample, parent, Find(sample));
    }

    CHgSampleReports reports;

private:
    int Find(const CT2Sample& sample) const {
        for (int i = 0; i < reports.GetEditorPageCount(sample); ++i) {
            if (reports.GetEditorPageTitle(sample, i) == CStr(IDS_REVERBERI_TITLE))
                return i;
        }
        return -1;
    }
};

class ReverberiInteractiveTest : public CSampleAppFixture {
protected:
    void SetUp() override {
        CSampleAppFixture::SetUp();
        m_hooks.Install(&m_reports);
        m_previousMaker = SetReportItemMaker(EHgReportItem::Reverberi, {});
        RegisterReverberiReport();
    }
    // The hooks go back in the reverse order of their installation: the program's own before the
    // program itself, which puts back what it replaced.
    void TearDown() override {
        SetReportItemMaker(EHgReportItem::Reverberi, m_previousMaker);
        m_hooks.Restore();
        CSampleAppFixture::TearDown();
        CT2FileCache::Instance().DeleteAll();
    }

    std::u16string PathOf(const std::string& name) const {
        return NCatalogueTest::Text(DataFolder() + "/" + name).Value();
    }
    // Sample R made in a new sample's window and saved through the File menu.
    void WriteSample(const std::string& name, const SSampleR& cycles = {},
                     const std::function<void(CReverberiReport&)>& configure = {}) {
        CContainer* window = NewSampleWindow();
        ASSERT_NE(window, nullptr);
        CT2Sample* sample = SampleOf(window);
        ASSERT_NE(sample, nullptr);
        ASSERT_TRUE(FillSampleR(*sample, configure, cycles));
        window->SetModified(true);
        files.Choose({PathOf(name)});
        ASSERT_TRUE(Menu(kSave));
        ASSERT_TRUE(CFileSpec(CStr(PathOf(name))).FileExists());
        // The first save moved the document into a window on its file; the untitled one went.
        CloseWindow(ActiveContainer());
    }
    CContainer* Open(const std::string& name) {
        files.Choose({PathOf(name)});
        if (!Menu(kOpen))
            return nullptr;
        for (const auto& shown : messages->shown)
            ADD_FAILURE() << "message: " << shown.second.GetNarrow();
        return ActiveContainer();
    }
    // The Reverberi page chosen as the page chooser chooses it.
    CReverberiReportInteractiveEditor* ChooseInteractivePage(CContainer* window) {
        CT2Sample* sample = SampleOf(window);
        if (!sample)
            return nullptr;
        // A sample with data opens on its first editor page.
        if (auto* open = dynamic_cast<CReverberiReportInteractiveEditor*>(window->GetCurrentPage()))
            return open;
        for (int i = 0; i < sample->GetEditorPageCount(); ++i) {
            if (sample->GetEditorPageTitle(i) != CStr(IDS_REVERBERI_TITLE))
                continue;
            window->SelectSubPage(i + 2);
            NPlatform::ProcessUiEvents();
            NPlatform::PumpMessages();
            return dynamic_cast<CReverberiReportInteractiveEditor*>(window->GetCurrentPage());
        }
        return nullptr;
    }

    // R.SMP written, opened in its own window and showing the item's interactive page; null, with
    // the failure said, when any step fails.
    CReverberiReportInteractiveEditor* OpenSampleRPage(CContainer*& window) {
        WriteSample("R.SMP");
        if (HasFatalFailure())
            return nullptr;
        window = Open("R.SMP");
        if (!window) {
            ADD_FAILURE() << "R.SMP did not open";
            return nullptr;
        }
        CReverberiReportInteractiveEditor* page = ChooseInteractivePage(window);
        if (!page)
            ADD_FAILURE() << "no interactive page of the item";
        return page;
    }

    CReverberiPageOnly m_reports;

private:
    CSampleReportHooks m_hooks;
    ReportItemMaker m_previousMaker;
};

TEST_F(ReverberiInteractiveTest, ThePanesShowTheResultsAndFollowTheDraggedRange) {
    CContainer* window = nullptr;
    CReverberiReportInteractiveEditor* page = OpenSampleRPage(window);
    ASSERT_NE(page, nullptr);
    CReverberiReport* item = page->GetReverberi();
    EXPECT_TRUE(item->IsInInteractiveEditor());
    ASSERT_EQ(item->GetResults().size(), 1u);
    EXPECT_EQ(item->GetResults()[0].GetStepCount(), 82u);
    for (int kind : {0, 1}) {
        CReportGraphData* graph = page->GetGraphItem(kind);
        ASSERT_NE(graph, nullptr) << kind;
        ASSERT_EQ(graph->GetCurveCount(), 1) << kind;
        EXPECT_EQ(graph->GetCurve(0)->GetColumn(CURVE_SLOT_X)->GetValueCount(), 82) << kind;
        EXPECT_EQ(graph->GetTitleItem() != nullptr, true);
    }
    CReportGraphData* surface = page->GetGraphItem(2);
    ASSERT_NE(surface, nullptr);
    ASSERT_NE(surface->GetSurface(), nullptr);
    EXPECT_EQ(surface->GetSurface()->GetColumnCount(), 1);
    EXPECT_FALSE(page->IsMessageShown(2));
    // The data graph: every intrusion cycle filled, no extrusion.
    CReportGraphData* data = page->GetGraphItem(3);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->GetCurveCount(), 11);
    for (int set = 0; set < 5; ++set) {
        const int filled = data->GetCurve(1 + 2 * set)->GetColumn(CURVE_SLOT_X)->GetValueCount();
        if (set % 2 == 0)
            EXPECT_GT(filled, 0) << set;
        else
            EXPECT_EQ(filled, 0) << set;
    }
    CReportGraphRangeWin* range = page->GetRangeWindow(3);
    ASSERT_NE(range, nullptr);
    // The window was made again by the save under a frame that held its painting; the page and
    // its panes paint (and show in the picture) once that is over.
    EXPECT_TRUE(NPlatform::CRedrawSuspender::IsRedrawing(window));
    EXPECT_TRUE(NPlatform::CRedrawSuspender::IsRedrawing(page));
    for (int position = 0; position < CInteractive::kPositionCount; ++position)
        EXPECT_TRUE(NPlatform::CRedrawSuspender::IsRedrawing(page->GetGraphWindow(position))) << position;
    Snapshot(*page, "reverberi_interactive_editor.png");

    // 1,808 psia is the pressure of 1,000 A.
    const double limit = DT2Pressure::Formatter().ToDisplay(1808.0);
    ASSERT_TRUE(DragRangeUpperEndBelow(*range, limit));
    ASSERT_EQ(item->GetResults().size(), 1u);
    const CReverberiRow& result = item->GetResults()[0];
    ASSERT_TRUE(result.HasSteps());
    EXPECT_GT(result.poreSizes.back(), 1000.0);
    EXPECT_LT(result.GetStepCount(), 62u);
    EXPECT_EQ(page->GetGraphItem(0)->GetCurve(0)->GetColumn(CURVE_SLOT_X)->GetValueCount(),
              static_cast<int>(result.GetStepCount()));
    EXPECT_EQ(page->GetGraphItem(1)->GetCurve(0)->GetColumn(CURVE_SLOT_X)->GetValueCount(),
              static_cast<int>(result.GetStepCount()));
    const std::vector<double>& grid = page->GetGraphItem(2)->GetSurface()->xColumn->GetNumbers();
    ASSERT_EQ(grid.size(), 200u);
    EXPECT_DOUBLE_EQ(grid.back(), DHGPoreSize::Formatter().ToDisplay(result.poreSizes.back()));
    EXPECT_NEAR(
        item->GetPressureRange().second.GetFormatter().ToDisplay(item->GetPressureRange().second.GetValue()),
        range->GetRangeEnd(), 1e-6 * range->GetRangeEnd());
    EXPECT_TRUE(window->IsModified());
    Snapshot(*page, "reverberi_interactive_dragged.png");
}

TEST_F(ReverberiInteractiveTest, TwoResultsDrawTheSurfaceInItsPane) {
    // Seven data sets: a fourth intrusion equal to the third gives a second result.
    SSampleR seven;
    seven.laterCycles = 3;
    ASSERT_NO_FATAL_FAILURE(WriteSample("seven.SMP", seven));
    CContainer* window = Open("seven.SMP");
    ASSERT_NE(window, nullptr);
    CReverberiReportInteractiveEditor* page = ChooseInteractivePage(window);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetReverberi()->GetResults().size(), 2u);
    EXPECT_FALSE(page->IsMessageShown(2));
    CReportGraphData* surface = page->GetGraphItem(2);
    ASSERT_NE(surface, nullptr);
    ASSERT_NE(surface->GetSurface(), nullptr);
    EXPECT_EQ(surface->GetSurface()->GetColumnCount(), 2);
    CReportGraphWin* pane = page->GetGraphWindow(2);
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->IsWindowVisible());
    EXPECT_NE(pane->GetSurfaceView(), nullptr);
    EXPECT_EQ(page->GetGraphItem(0)->GetCurveCount(), 2);
    Snapshot(*page, "reverberi_interactive_two_results.png");
}

TEST_F(ReverberiInteractiveTest, TooFewCyclesShowTheMessageInPlaceOfTheSurface) {
    SSampleR two;
    two.laterCycles = 1;
    two.finalExtrusion = true;
    ASSERT_NO_FATAL_FAILURE(WriteSample("four.SMP", two));
    CContainer* window = Open("four.SMP");
    ASSERT_NE(window, nullptr);
    CReverberiReportInteractiveEditor* page = ChooseInteractivePage(window);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->GetReverberi()->GetResults().empty());
    EXPECT_TRUE(page->IsMessageShown(2));
    EXPECT_EQ(page->GetGraphItem(0)->GetCurveCount(), 0);
    EXPECT_EQ(page->GetGraphItem(1)->GetCurveCount(), 0);
}

TEST_F(ReverberiInteractiveTest, TheRangeAndTheSwitchSurviveSavingAndTheReportUsesThem) {
    ASSERT_NO_FATAL_FAILURE(
        WriteSample("R.SMP", {}, [](CReverberiReport& item) { item.EnableAllOutputs(); }));
    CContainer* window = Open("R.SMP");
    ASSERT_NE(window, nullptr);
    CReverberiReportInteractiveEditor* page = ChooseInteractivePage(window);
    ASSERT_NE(page, nullptr);
    CReverberiReport* item = page->GetReverberi();
    EXPECT_FALSE(item->IsEnabled());
    ASSERT_TRUE(DragRangeUpperEndBelow(*page->GetRangeWindow(3), DT2Pressure::Formatter().ToDisplay(1808.0)));
    const double stored = item->GetPressureRange().second.GetValue();
    // The item into the report from the graph's context menu.
    CPopupMenuRecorder menu;
    menu.nextPick = CT2InteractiveReport::kCommandInReport;
    CReportGraphWin* graph = page->GetGraphWindow(0);
    ASSERT_NE(graph, nullptr);
    CRect client;
    graph->GetClientRect(&client);
    NPlatform::SimulateRightClickAt(graph, client.CenterPoint());
    NPlatform::ProcessUiEvents();
    EXPECT_TRUE(item->IsEnabled());
    // Saved, closed, opened again.
    ASSERT_TRUE(Menu(kSave));
    CloseWindow(ActiveContainer());
    CContainer* again = Open("R.SMP");
    ASSERT_NE(again, nullptr);
    CT2Sample* sample = SampleOf(again);
    ASSERT_NE(sample, nullptr);
    CReverberiReport* read = ReverberiOf(*sample);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->IsEnabled());
    EXPECT_DOUBLE_EQ(read->GetPressureRange().second.GetValue(), stored);
    CReportModel model;
    sample->BuildReport(model);
    int reverberiPages = 0;
    for (const auto& type : model.GetReportTypes()) {
        if (type->GetName().Find(CStr(IDS_REVERBERI_PAGE_TITLE)) == 0)
            ++reverberiPages;
    }
    EXPECT_EQ(reverberiPages, 4);
    ASSERT_FALSE(read->GetResults().empty());
    EXPECT_GT(read->GetResults()[0].poreSizes.back(), 1000.0);
    const std::string path = DataFolder() + "/R.rpt";
    ASSERT_TRUE(model.SaveFile(path));
    CReportModel loaded;
    ASSERT_TRUE(loaded.LoadFile(path));
    const std::string xml = DataFolder() + "/R.xml";
    ASSERT_TRUE(loaded.SaveXmlFile(xml));
    const std::string command = "xmllint --noout '" + xml + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST_F(ReverberiInteractiveTest, ClosingThePageClearsTheItemsFlag) {
    CContainer* window = nullptr;
    CReverberiReportInteractiveEditor* page = OpenSampleRPage(window);
    ASSERT_NE(page, nullptr);
    CReverberiReport* item = page->GetReverberi();
    ASSERT_TRUE(item->IsInInteractiveEditor());
    window->SelectSubPage(0);
    NPlatform::ProcessUiEvents();
    NPlatform::PumpMessages();
    EXPECT_FALSE(item->IsInInteractiveEditor());
}

} // namespace
