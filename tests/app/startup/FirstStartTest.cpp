// The program's first start as a new user sees it on a 1280 x 1024 display: the main frame takes
// the screen, the unit's windows open one below the other with every title bar in sight, the
// analysis window's buttons can be reached, and the analysis scripts' steps are known to the
// running program (a value prompt names its variable).
#include "tests/runs/endtoend/RunningProgram.h"

#include "app/RunOnceEntry.h"
#include "core/catalogue/ScriptFamily.h"
#include "forms/fields/MMButtonField.h"
#include "forms/wizard/WizzardButtonView.h"
#include "forms/wizard/WizzardView.h"
#include "instrument/CommInstInitDialog.h"
#include "instrument/InstInitStartup.h"
#include "instrument/InstInitT300.h"
#include "instrument/windows/InstrumentControllerBase.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/Menu.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/WinConst.h"
#include "runs/prompts/ScrWaitPromptDataDefault.h"
#include "runs/select/SelectStateView.h"
#include "runs/window/AnalysisFrame.h"
#include "scripts/steps/ScrStepFamily.h"
#include "tests/forms/FormTestSupport.h"

#include <vector>

namespace {

using NEndToEnd::CRunningProgram;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;
constexpr int kLowPressureKind = 0;
constexpr int kLowPressureCommand = 30;
constexpr int kDiagnosticsCommand = 45;
constexpr int kHighPressureKind = 2;
constexpr int kHighPressureCommand = 31;

class FirstStartTest : public CRunningProgram {
protected:
    CRect MdiArea() const {
        CRect area;
        frame->GetMDIClient()->GetWindowRect(&area);
        return area;
    }

    static CRect ScreenRect(CWnd& window) {
        CRect rect;
        window.GetWindowRect(&rect);
        return rect;
    }
    // The strip above the client area: the title bar and the frame's top edge.
    static CRect TitleBar(CWnd& window) {
        CRect client;
        window.GetClientRect(&client);
        window.ClientToScreen(&client);
        CRect bar = ScreenRect(window);
        bar.bottom = client.top;
        return bar;
    }
};

TEST_F(FirstStartTest, MainFrameFillsTheScreenAndTheUnitWindowsCascade) {
    ASSERT_TRUE(Start("T430"));
    const CRect main = ScreenRect(*frame);
    EXPECT_TRUE(frame->IsZoomed());
    EXPECT_LE(main.left, 0);
    EXPECT_LE(main.top, 0);
    EXPECT_GE(main.right, kScreenWidth);
    EXPECT_GE(main.bottom, kScreenHeight);

    Command(kDiagnosticsCommand);
    // In the order they opened: each later window lies over the earlier ones.
    std::vector<CWnd*> windows;
    for (const auto& controller : Unit()->GetControllers()) {
        if (auto* unitWindow = dynamic_cast<CInstrumentControllerBase*>(controller.get());
            unitWindow && unitWindow->GetFrame())
            windows.push_back(unitWindow->GetFrame());
    }
    ASSERT_GE(windows.size(), 3u) << "instrument, status and diagnostics windows";
    for (std::size_t lower = 0; lower < windows.size(); ++lower) {
        const CRect bar = TitleBar(*windows[lower]);
        EXPECT_GT(bar.Height(), 0);
        for (std::size_t upper = lower + 1; upper < windows.size(); ++upper) {
            const CRect over = ScreenRect(*windows[upper]);
            EXPECT_GE(over.top, bar.bottom) << "window " << upper << " covers the title of window " << lower;
        }
    }
    Snapshot(*frame, "startup_main_frame.png");
}

TEST_F(FirstStartTest, AnalysisWindowButtonsLieInsideTheVisibleArea) {
    ASSERT_TRUE(Start("T430"));
    Command(kLowPressureCommand);
    ASSERT_NE(Frame(kLowPressureKind), nullptr);
    CWizzardButtonView* buttons = Wizard(kLowPressureKind).GetButtonView();
    ASSERT_NE(buttons, nullptr);
    const CRect area = MdiArea();
    int shown = 0;
    for (int index = 0; index < 4; ++index) {
        CMMButtonField* button = buttons->GetButton(index);
        CWnd* control = button ? buttons->GetDlgItem(CWizzardButtonView::kFirstButtonId + index) : nullptr;
        if (!control || !control->IsWindowVisible())
            continue;
        ++shown;
        const CRect rect = ScreenRect(*control);
        EXPECT_GE(rect.left, area.left) << index;
        EXPECT_GE(rect.top, area.top) << index;
        EXPECT_LE(rect.right, area.right) << index;
        EXPECT_LE(rect.bottom, area.bottom) << index;
    }
    EXPECT_GE(shown, 2) << "at least Start and Cancel";
    Snapshot(*frame, "startup_analysis_window.png");
}

// The high-pressure selection form fits its window as the low-pressure one does: each row's Clear
// button and the mass's unit are in sight.
TEST_F(FirstStartTest, HighPressureSelectionFormFitsItsWindow) {
    ASSERT_TRUE(Start("T430"));
    Command(kHighPressureCommand);
    CAnalysisFrame* window = Frame(kHighPressureKind);
    ASSERT_NE(window, nullptr);
    CWizzardView* page = window->GetCurrentPageView();
    ASSERT_NE(page, nullptr);
    auto* select = dynamic_cast<CSelectStateView*>(page->GetStateView());
    ASSERT_NE(select, nullptr);
    ASSERT_NE(page->GetViewWindow(), nullptr);
    CRect visible;
    page->GetViewWindow()->GetClientRect(&visible);
    page->GetViewWindow()->ClientToScreen(&visible);
    // Clear of both rows, then the "g" after each assembly mass.
    for (const int id : {700, 701, 1048, 1049}) {
        CWnd* control = select->GetDlgItem(id);
        ASSERT_NE(control, nullptr) << id;
        const CRect rect = ScreenRect(*control);
        EXPECT_LE(rect.right, visible.right) << id;
    }
    Snapshot(*frame, "startup_hp_analysis_window.png");
}

TEST_F(FirstStartTest, TheUnitsStartRegistersTheScriptSteps) {
    ClearScriptFamilies();
    ASSERT_TRUE(Start("T430"));
    const CScrFamilyTable& table = GetScriptVariableTable(kScrFamilyVariant);
    EXPECT_EQ(table.GetFamilyName(), GetStepFamilyTag());
    EXPECT_GT(table.GetPrototypeCount(), 0);
    ASSERT_NE(table.GetVariable(0), nullptr);

    // A value prompt of a wait step names the variable it asks for.
    // A modeless prompt deletes itself once its window has gone.
    auto* prompt =
        new CScrWaitPromptDataDefault(frame, kScrFamilyVariant, 0, CStr(u"Run"), CStr(u"Prompt"), nullptr);
    ASSERT_TRUE(prompt->CreateModeless(frame));
    EXPECT_EQ(ControlText(*prompt, CScrWaitPromptDataDefault::kNameId),
              CStr(static_cast<UINT>(table.GetVariable(0)->nameId)).Value());
    EXPECT_FALSE(ControlText(*prompt, CScrWaitPromptDataDefault::kNameId).empty());
    prompt->DestroyWindow();
    Settle();
}

// The start-up shows its progress window while the unit starts and while its firmware goes down;
// its Cancel gives the unit up: no unit, no unit menu, and no error box.
TEST_F(FirstStartTest, TheProgressWindowShowsTheStartAndItsCancelEndsIt) {
    ASSERT_TRUE(Start("T430", "SimForceDownload=1\n", false));
    CInstInitT300* starting = nullptr;
    ASSERT_TRUE(RunUntil(
        [&starting] {
            starting = GetUnitStarting();
            return starting && starting->GetProgressDialog() &&
                   starting->GetProgressDialog()->IsWindowVisible();
        },
        NEndToEnd::kStartLimitMs))
        << "the progress window shows while the unit starts";
    ASSERT_TRUE(RunUntil(
        [] {
            CInstInitT300* unit = GetUnitStarting();
            return unit && unit->GetProgressTextId() == CInstInitStartup::kIdsDownloading;
        },
        NEndToEnd::kStartLimitMs));
    CCommInstInitDialog* dialog = GetUnitStarting()->GetProgressDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsWindowVisible()) << "the download shows its progress";
    NPlatform::SimulateClick(dialog->GetDlgItem(IDCANCEL));

    ASSERT_TRUE(RunUntil([] { return !IsRunOnceActive(); }, NEndToEnd::kStartLimitMs));
    Settle();
    EXPECT_EQ(Unit(), nullptr);
    EXPECT_EQ(CInitStartupType::Get(0).GetUnitCount(), 0);
    CMenu* menu = GetMenu(frame);
    ASSERT_NE(menu, nullptr);
    for (int i = 0; i < menu->GetMenuItemCount(); ++i)
        EXPECT_EQ(CStr(menu->GetMenuString(static_cast<UINT>(i), MF_BYPOSITION)).Find(CStr(u"DEM1")), -1)
            << "no menu of the cancelled unit";
    // The one message is the firmware question that started the download.
    for (const auto& [kind, text] : messages->shown)
        EXPECT_GE(text.Find(CStr(u"different firmware")), 0) << kind;
}

} // namespace
