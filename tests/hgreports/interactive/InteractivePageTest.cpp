// An interactive editor as a page of a document window: laid out from the window's size, asking
// the window to build its pages again, and freeing everything when the page goes.
#include "../editors/ReportOptionsWindow.h"
#include "tests/hgreports/interactive/EmptyImportedSets.h"

#include "core/catalogue/SubsetFactory.h"
#include "forms/editors/MMIEditor.h"
#include "hgreports/interactive/ImportedPoreDataAccess.h"
#include "hgreports/interactive/InteractivePage.h"
#include "hgreports/interactive/T2InteractiveReport.h"
#include "hgreports/items/T2Report.h"
#include "hgreports/lists/HgReportList.h"
#include "platform/controls/StatusBarCtrl.h"
#include "platform/window/SystemMetrics.h"
#include "sample/document/T2Sample.h"

#include <gtest/gtest.h>

namespace {

// Opens an interactive report editor as a page of a document window and checks how the window
// sizes, rebuilds and frees it. The fixture swaps in empty imported sets and then creates a
// sample; OpenPage fetches the main graph's report item, lets OpenInteractivePage build a
// CPageEditor through a callback and selects the new page. The static count s_alive tells whether
// a page still exists once its pointer can no longer be used. ProcessUiEvents runs pending
// messages, so page changes are checked after it.
constexpr UINT kHostTemplate = 60048;

// The order of the bases matters: the form has to be built before CT2InteractiveReport, which
// receives it as this.
class CPageEditor : public CMMIEditor, public CT2InteractiveReport {
public:
    CPageEditor(CContainer* container, CT2Sample* sample, CT2Report* item)
        : CMMIEditor(kHostTemplate, container, nullptr, nullptr, CFileSpec::NullSpec()),
          CT2InteractiveReport(this, sample, item) {
        // The windows are created in the body because both bases are complete here, so a virtual
        // call to SetUpGraph reaches the override below. From a base constructor it would not.
        CreateGraphWindow(0, true);
        CreateDefaultTopTable(1, 0.5);
        CreateBlankWindow(2);
        CreateRangeGraphWindow(kRangePosition, true);
        UpdateRangeWindow();
        CInteractive::Refresh();
        ++s_alive;
    }
    ~CPageEditor() override { --s_alive; }

    void OnSizeHook(UINT type, int cx, int cy) override {
        // Inside a document window, Layout works from the window's size and not from cx and cy, so
        // this call mainly sets the moment.
        CMMIEditor::OnSizeHook(type, cx, cy);
        Layout(cx, cy);
    }
    void SetUpGraph(int position, CReportModel& model, CReportGraphData* graph) override {
        if (position == kRangePosition)
            SetUpDataGraph(model, graph);
    }
    bool OffersImportedData() const override { return true; }

    // Shared by the tests of the process, so a page left alive would upset the count of 1 that
    // later tests expect.
    static int s_alive;
};

int CPageEditor::s_alive = 0;

class CImportedSets : public IImportedPoreDataAccess {
public:
    int GetDataSetCount(const CDataContainer&) const override { return sets; }
    bool PasteImportedPoreData(CDataContainer&, CWnd*) override { return false; }
    bool EditWithDialog(CDataContainer&, CWnd*) override { return false; }
    int sets = 0;
};

// The imported sets of a sample's report options (the access double counts them).
using CEmptySets = CEmptyImportedSets;

class InteractivePage : public CReportOptionsWindowFixture {
protected:
    InteractivePage()
        : m_previousSets(CT2ReportOptions::SetImportedSetsFactory(
              [] { return std::unique_ptr<CDataContainer>(std::make_unique<CEmptySets>()); })) {
        sampleObject = CreateCoordSubset(kSampleDocumentType, Spec("s.smp"), HUB_EXCLUSIVE, true);
        sample = dynamic_cast<CT2Sample*>(sampleObject.get());
    }
    ~InteractivePage() override { CT2ReportOptions::SetImportedSetsFactory(m_previousSets); }
    // The access double is a local of one test, so its pointer must not stay registered after that
    // test.
    void TearDown() override { SetImportedPoreDataAccess(nullptr); }

    CT2Report* MainGraph() const {
        CHgReportListBase* list = GetHgReportList(*options);
        return list ? list->GetReport(POSITION_MAIN_GRAPH) : nullptr;
    }
    // The window owns the page; callers get a plain pointer and must not delete it. It is null if
    // the callback never ran.
    CPageEditor* OpenPage() {
        container->AddObserver(&log);
        CT2Report* item = MainGraph();
        EXPECT_NE(item, nullptr);
        CPageEditor* made = nullptr;
        EXPECT_TRUE(OpenInteractivePage(container, kHostTemplate, [&](CContainer* window) {
            made = new CPageEditor(window, sample, item);
        }));
        container->SelectPage(container->GetPageIndex(made), true);
        NPlatform::ProcessUiEvents();
        return made;
    }

    std::unique_ptr<CCoordSubset> sampleObject;
    CT2Sample* sample = nullptr;

private:
    CT2ReportOptions::ImportedSetsFactory m_previousSets;
};

TEST_F(InteractivePage, ATemplateThatCannotBeMeasuredOpensNothing) {
    OpenWindow();
    bool made = false;
    // A failure must come before the callback, so that no page is made: here for a template that
    // cannot be measured, next for a null window.
    EXPECT_FALSE(OpenInteractivePage(container, 59999, [&](CContainer*) { made = true; }));
    EXPECT_FALSE(OpenInteractivePage(nullptr, kHostTemplate, [&](CContainer*) { made = true; }));
    EXPECT_FALSE(made);
}

TEST_F(InteractivePage, InsideTheWindowTheLayoutUsesTheWindowsClientLessItsBarsAndEdges) {
    OpenWindow();
    CPageEditor* page = OpenPage();
    ASSERT_NE(page, nullptr);
    container->MoveWindow(0, 0, 1300, 900);
    NPlatform::ProcessUiEvents();
    CRect client;
    page->GetParent()->GetClientRect(&client);
    CRect status;
    container->GetStatusBar().GetWindowRect(&status);
    // A vertical scroll bar costs width and a horizontal one costs height; without the bar, two
    // edges are taken off instead. The bars are read after the resize, as they depend on the new
    // size.
    const int width = client.Width() - (page->HasVertScrollBar() ? GetSystemMetrics(SM_CXVSCROLL)
                                                                 : 2 * GetSystemMetrics(SM_CXEDGE));
    const int height =
        client.Height() - 2 * status.Height() -
        (page->HasHorzScrollBar() ? GetSystemMetrics(SM_CYHSCROLL) : 2 * GetSystemMetrics(SM_CYEDGE));
    const RECT& minimum = page->GetMinLayoutRect();
    const int w = std::max(width, static_cast<int>(minimum.right));
    const int h = std::max(height, static_cast<int>(minimum.bottom));
    // The arguments are far from the real size, so the splits below can only come from the window.
    page->Layout(1, 1);
    EXPECT_EQ(page->GetSplitY(), 50 * h / 100);
    const int half = 50 * w / 100;
    // The right column keeps at least 450: a width of 1000 splits at 500, but 800 would leave 400
    // and so splits at 350.
    EXPECT_EQ(page->GetSplitX(), w - half < 450 ? w - 450 : half);
    CRect pane;
    page->GetGraphWindow(3)->GetWindowRect(&pane);
    page->ScreenToClient(&pane);
    const CPoint scroll = page->GetScrollPosition();
    EXPECT_EQ(pane,
              CRect(page->GetSplitX() - scroll.x, page->GetSplitY() - scroll.y, w - scroll.x, h - scroll.y));
}

TEST_F(InteractivePage, TheOverlaySwitchRebuildsThePagesOnlyWhenImportedSetsExist) {
    OpenWindow();
    CPageEditor* page = OpenPage();
    ASSERT_NE(page, nullptr);
    CT2Report* item = MainGraph();
    const WORD flag = item->GetFlag();
    EXPECT_TRUE(page->OnContextCommand(CT2InteractiveReport::kCommandOverlayImported, 0));
    NPlatform::ProcessUiEvents();
    EXPECT_NE(item->GetFlag(), flag);
    EXPECT_EQ(CPageEditor::s_alive, 1);
    EXPECT_GE(container->GetPageIndex(page), 0);

    CImportedSets imported;
    imported.sets = 1;
    SetImportedPoreDataAccess(&imported);
    EXPECT_TRUE(page->OnContextCommand(CT2InteractiveReport::kCommandOverlayImported, 0));
    // The flag changes at once, before events run, and the second switch brings it back to its
    // first value.
    EXPECT_EQ(item->GetFlag(), flag);
    NPlatform::ProcessUiEvents();
    // The window built its pages again: the interactive page went, and with it the item's flag.
    EXPECT_EQ(CPageEditor::s_alive, 0);
    // The page pointer must not be used from here on; the item belongs to the report list and
    // outlives the page.
    EXPECT_FALSE(item->IsInInteractiveEditor());
    EXPECT_NE(container->GetCurrentPage(), nullptr);
}

TEST_F(InteractivePage, ClosingThePageClearsTheFlagAndFreesEverything) {
    OpenWindow();
    CPageEditor* page = OpenPage();
    ASSERT_NE(page, nullptr);
    CT2Report* item = MainGraph();
    EXPECT_TRUE(item->IsInInteractiveEditor());
    EXPECT_EQ(CPageEditor::s_alive, 1);
    container->DestroyWindow();
    NPlatform::ProcessUiEvents();
    EXPECT_EQ(CPageEditor::s_alive, 0);
}

} // namespace
