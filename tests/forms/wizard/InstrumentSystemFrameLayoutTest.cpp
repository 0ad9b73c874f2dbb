// The panes of a unit frame that has a status pane, placed anew on every resize in lines of the
// dialog font: header on top (L + 10), buttons at the bottom at their own height, the status pane
// (L) right above them, a one-pane status bar above that and the page between. A frame without a
// status pane keeps its own layout: only the buttons follow the bottom edge.
#include "../WizardTestSupport.h"

#include "forms/views/DialogFont.h"
#include "forms/views/InstrumentSystemFrame.h"
#include "forms/views/MMDrawView.h"
#include "forms/wizard/WizardHeaderViewBase.h"
#include "forms/wizard/WizzardButtonView.h"
#include "platform/window/DeviceContext.h"

#include <filesystem>

namespace {

constexpr COLORREF kStatusPaneColour = RGB(255, 255, 204);

// Stands in for a script run's status panel: a drawn pane with a text.
class CTestStatusPane : public CMMDrawView {
public:
    explicit CTestStatusPane(CMMViewFrame* frame)
        : CMMDrawView(frame, CRect(0, 0, 50, 20), kStatusPaneColour) {}
    void Draw(CDC* dc) override {
        CRect client;
        GetClientRect(&client);
        dc->FillSolidRect(&client, kStatusPaneColour);
        dc->SelectObject(GetDialogFont());
        dc->DrawText(u"Status pane", &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
};

// Where the panes stand, in the frame's client coordinates.
struct SPanes {
    CRect client;
    CRect header;
    CRect page;
    CRect pageView;
    CRect bar;
    CRect status;
    CRect buttons;
};

class InstrumentSystemFrameLayoutTest : public WizardFixture {
protected:
    // A frame with the step header, the wizard's buttons and a state with a view on the page;
    // with a status pane when asked.
    void OpenUnitFrame(bool withStatusPane) {
        OpenFrame();
        frame->SetWizard(frame->handler.get());
        frame->AddPage(CStr(u"Service test"), 0, 1);
        frame->AddPage(CStr(u"Event log"), 1, 0);
        header = new CWizardHeaderViewBase(frame);
        frame->SetHeaderPane(header);
        frame->ShowPage(0);
        if (withStatusPane) {
            status = new CTestStatusPane(frame);
            frame->SetStatusPane(status);
        }
        Handler().scripts[1].hasView = true;
        Handler().Go(1);
        Settle();
    }

    void Resize(int width, int height) {
        frame->MoveWindow(0, 0, width, height, TRUE);
        Settle();
    }

    CRect InClient(CWnd* window) const {
        CRect rect;
        if (!window || !window->GetSafeHwnd())
            return rect;
        window->GetWindowRect(&rect);
        frame->ScreenToClient(&rect);
        return rect;
    }

    SPanes Panes() {
        SPanes panes;
        frame->GetClientRect(&panes.client);
        panes.header = InClient(header);
        panes.page = frame->GetPageRect();
        panes.pageView = InClient(Handler().GetWizardView()->GetStateWindow());
        panes.bar = InClient(&frame->GetStatusBar());
        panes.status = InClient(status);
        panes.buttons = InClient(Handler().GetButtonView());
        return panes;
    }

    CWizardHeaderViewBase* header = nullptr;
    CTestStatusPane* status = nullptr;
};

} // namespace

TEST_F(InstrumentSystemFrameLayoutTest, TheLineIsTwoDialogFontLinesWithTheirLeading) {
    const TEXTMETRIC& metrics = GetDialogFontMetrics();
    const int line = 2 * static_cast<int>(metrics.tmHeight + metrics.tmExternalLeading);
    ASSERT_GT(line, 0);
    EXPECT_EQ(CInstrumentSystemFrame::LayoutLineHeight(), line);
    EXPECT_EQ(CInstrumentSystemFrame::HeaderPaneHeight(), line + 10);
}

TEST_F(InstrumentSystemFrameLayoutTest, PanesStackFromTheTopAndTheBottomAtEverySize) {
    OpenUnitFrame(true);
    EXPECT_EQ(frame->GetStatusPane(), status);
    EXPECT_EQ(frame->GetHeaderPane(), header);
    const int line = CInstrumentSystemFrame::LayoutLineHeight();
    const int buttonHeight = Panes().buttons.Height();
    ASSERT_GT(buttonHeight, 0);

    struct SSize {
        int width;
        int height;
    };
    for (const SSize size : {SSize{640, 480}, SSize{820, 600}}) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        Resize(size.width, size.height);
        const SPanes panes = Panes();
        const int width = panes.client.Width();
        ASSERT_GT(width, 500);

        EXPECT_EQ(panes.header, CRect(0, 0, width, line + 10)) << "the header along the top";
        EXPECT_EQ(panes.buttons, CRect(0, panes.client.bottom - buttonHeight, width, panes.client.bottom))
            << "the buttons along the bottom at their own height";
        EXPECT_EQ(panes.status, CRect(0, panes.buttons.top - line, width, panes.buttons.top))
            << "the status pane right above the buttons";
        const int barHeight = panes.bar.Height();
        EXPECT_GT(barHeight, 0);
        EXPECT_EQ(panes.bar, CRect(0, panes.status.top - barHeight, width, panes.status.top))
            << "the status bar right above the status pane";
        EXPECT_EQ(panes.page, CRect(0, line + 10, width, panes.bar.top)) << "the page between";
        EXPECT_EQ(panes.pageView, panes.page) << "the state's view fills the page";
    }
    EXPECT_TRUE(frame->GetStatusBar().IsSimple());

    // The frame's status text shows in the bar.
    frame->SetStatusText(CStr(u"Step 3 of 12"));
    EXPECT_EQ(frame->GetStatusBar().GetText(), u"Step 3 of 12");

    const std::filesystem::path path = std::filesystem::current_path() / "forms_unit_frame_layout.png";
    std::filesystem::remove(path);
    ASSERT_TRUE(frame->SaveImage(path.string()));
    const CRect statusPane = Panes().status;
    EXPECT_EQ(frame->GetWindowPixel(statusPane.left + 2, statusPane.top + 2), kStatusPaneColour)
        << "the status pane is drawn where it stands";
}

TEST_F(InstrumentSystemFrameLayoutTest, AFrameWithoutAStatusPaneKeepsItsOwnLayout) {
    OpenUnitFrame(false);
    const SPanes before = Panes();
    // The test frame's own page, and the header where it made itself.
    ASSERT_EQ(before.page, CRect(0, 40, 400, 200));
    const int buttonHeight = before.buttons.Height();

    Resize(700, 520);
    const SPanes after = Panes();
    EXPECT_EQ(after.page, before.page);
    EXPECT_EQ(after.header, before.header);
    EXPECT_EQ(after.pageView, before.pageView);
    EXPECT_EQ(after.buttons,
              CRect(0, after.client.bottom - buttonHeight, after.client.Width(), after.client.bottom));
    EXPECT_EQ(frame->GetStatusBar().GetSafeHwnd(), nullptr) << "no status bar is made";
}

TEST_F(InstrumentSystemFrameLayoutTest, APaneThatGoesIsForgottenAndTheFrameFallsBack) {
    OpenUnitFrame(true);
    Resize(640, 480);
    const CRect laidOut = frame->GetPageRect();

    // The status pane's window goes and the view deletes itself.
    status->DestroyWindow();
    status = nullptr;
    Settle();
    EXPECT_EQ(frame->GetStatusPane(), nullptr);
    Resize(700, 520);
    EXPECT_EQ(frame->GetPageRect(), laidOut) << "back to the frame's own layout";
    EXPECT_FALSE(frame->GetStatusBar().IsWindowVisible()) << "the bar goes with the status pane";
    const SPanes panes = Panes();
    EXPECT_EQ(panes.buttons.bottom, panes.client.bottom);

    // A new status pane lays the frame out at once; the header going leaves the page on top.
    status = new CTestStatusPane(frame);
    frame->SetStatusPane(status);
    EXPECT_EQ(frame->GetPageRect().top, CInstrumentSystemFrame::HeaderPaneHeight());
    EXPECT_EQ(frame->GetPageRect().bottom, Panes().bar.top);
    EXPECT_TRUE(frame->GetStatusBar().IsWindowVisible());
    frame->SetHeaderPane(nullptr);
    EXPECT_EQ(frame->GetPageRect().top, 0);
    frame->SetHeaderPane(header);
    delete header;
    header = nullptr;
    EXPECT_EQ(frame->GetHeaderPane(), nullptr);
    EXPECT_EQ(frame->GetStepHeader(), nullptr);
    Resize(640, 480);
    EXPECT_EQ(frame->GetPageRect().top, 0);

    // Null forgets the status pane too.
    frame->SetStatusPane(nullptr);
    EXPECT_EQ(frame->GetStatusPane(), nullptr);
}

TEST_F(InstrumentSystemFrameLayoutTest, AMinimisedFrameIsLaidOutAgainWhenRestored) {
    OpenUnitFrame(true);
    Resize(640, 480);
    const SPanes laidOut = Panes();

    frame->ShowWindow(SW_MINIMIZE);
    Settle();
    ASSERT_TRUE(frame->IsIconic());
    EXPECT_EQ(frame->GetPageRect(), laidOut.page) << "no layout into the icon";

    frame->ShowWindow(SW_RESTORE);
    Settle();
    ASSERT_FALSE(frame->IsIconic());
    Resize(700, 520);
    const SPanes restored = Panes();
    EXPECT_EQ(restored.status.bottom, restored.buttons.top);
    EXPECT_EQ(restored.page.bottom, restored.bar.top);
    EXPECT_EQ(restored.buttons.bottom, restored.client.bottom);
    EXPECT_EQ(restored.page.right, restored.client.right);
}
