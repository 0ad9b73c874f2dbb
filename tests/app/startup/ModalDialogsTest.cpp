// The running program's dialogs and boxes are modal from their first show, however they were made:
// while one runs, the main window's menus, keys and mouse reach nothing, so nothing beneath it
// closes the sample, ends the program or opens the same dialog again. Driven as the operator
// does: menu commands, clicks and typing, with the dialogs on the screen in their own loops or
// answered by the scripted runner as they show.
#include "tests/app/MenuBarSupport.h"
#include "tests/runs/endtoend/RunningProgram.h"

#include "app/FileCommandIds.h"
#include "app/MainFrameBase.h"
#include "app/shell/AboutDlg.h"
#include "app/shell/AtmosphereDlg.h"
#include "app/shell/T2FileSubsystem.h"
#include "forms/lists/MMGridField.h"
#include "platform/window/Dialog.h"
#include "platform/window/DialogRunner.h"
#include "platform/window/Menu.h"
#include "platform/window/SimulatedInput.h"
#include "sample/conditions/editors/AnlCondEditor.h"
#include "sample/conditions/editors/PTableGrid.h"
#include "spc/control/SPCControlEdit.h"
#include "spc/manager/SPCManager.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using NMenuBarTest::ActiveContainerOf;
using NMenuBarTest::ChooseMenuCommand;

constexpr UINT kCloseCommand = 1003;
constexpr int kGenerateButton = 114;
constexpr int kGeneratePoints = 107;
constexpr int kSetCellsValue = 2601;
constexpr int kPressureColumn = 4;
constexpr int kVolumeColumn = 5;

// Types into a control of a live dialog, as a person clicking into it and typing does.
void TypeInDialog(CDialog& dialog, int id, std::u16string_view text) {
    if (CWnd* control = dialog.GetDlgItem(id)) {
        control->SetFocus();
        control->SetWindowText(u"");
    }
    NPlatform::ProcessUiEvents();
    NPlatform::SimulateTyping(text);
    NPlatform::ProcessUiEvents();
}

void ClickOk(CDialog& dialog) {
    NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
    NPlatform::ProcessUiEvents();
}

class ModalDialogsTest : public NEndToEnd::CRunningProgram {
protected:
    void SetUp() override { ASSERT_TRUE(Start("T430")); }

    bool Menu(UINT id) { return ChooseMenuCommand(frame, id); }

    // File > New Sample, then its Analysis Conditions page; the page's editor.
    CAnlCondEditor* OpenConditions() {
        if (!Menu(kNewSampleCommand))
            return nullptr;
        container = ActiveContainerOf(frame);
        if (!container)
            return nullptr;
        container->SelectSubPage(1);
        NPlatform::ProcessUiEvents();
        return dynamic_cast<CAnlCondEditor*>(container->FindPageByTemplate(CAnlCondEditor::kTemplate));
    }

    static CMMGridField& Table(CAnlCondEditor& editor) { return *editor.GetGrid()->GetGrid(); }
    static POINT CellMiddle(CAnlCondEditor& editor, int row, int column) {
        RECT rect{};
        Table(editor).EnsureVisible(row + 1, column + 1);
        Table(editor).GetCellRect(row + 1, column + 1, &rect);
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    static void ClickCell(CAnlCondEditor& editor, int row, int column) {
        NPlatform::SimulateClickAt(&Table(editor), CellMiddle(editor, row, column));
        NPlatform::ProcessUiEvents();
    }

    // The sample window stays, with its conditions page, while the program runs.
    bool SampleStillOpen(CAnlCondEditor* editor) const {
        if (!frame || !frame->GetSafeHwnd())
            return false;
        for (CDocumentWindow* window : frame->GetDocumentWindows()) {
            if (frame->GetContainerOf(window) == container)
                return container->FindPageByTemplate(CAnlCondEditor::kTemplate) == editor;
        }
        return false;
    }

    CContainer* container = nullptr;
};

// Generate… on the conditions grid, then File > Close (or File > Exit) beneath it, then OK: the
// commands reach nothing, and OK generates into the sample that is still open.
TEST_F(ModalDialogsTest, FileCloseOrExitBeneathGenerateReachesNothingAndOkStillGenerates) {
    CAnlCondEditor* editor = OpenConditions();
    ASSERT_NE(editor, nullptr);
    struct SCase {
        const char* name;
        UINT beneath;
    };
    for (const SCase& c :
         {SCase{"File > Close", kCloseCommand}, SCase{"File > Exit", CMainFrameBase::kExitCommand}}) {
        SCOPED_TRACE(c.name);
        ClickCell(*editor, 0, kPressureColumn);
        const int rowsBefore = Table(*editor).GetRowCount();
        bool reached = true;
        runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
            reached = Menu(c.beneath);
            Settle();
            TypeInDialog(dialog, kGeneratePoints, u"3");
            ClickOk(dialog);
            return IDOK;
        });
        NPlatform::SimulateClick(editor->GetDlgItem(kGenerateButton));
        Settle();
        ASSERT_FALSE(runner.Dialogs().empty());
        ASSERT_EQ(runner.Dialogs().back(), CPTableGrid::kGenerateDialog);
        EXPECT_FALSE(reached) << "the menu beneath the dialog took the command";
        ASSERT_TRUE(SampleStillOpen(editor));
        EXPECT_GT(Table(*editor).GetRowCount(), rowsBefore) << "OK generated the points";
    }
}

// Set selected cells… from a cell's context menu, then File > Close beneath it, then OK: the sample
// stays and the value goes into the selected cell.
TEST_F(ModalDialogsTest, FileCloseBeneathSetSelectedCellsReachesNothingAndOkSetsTheCell) {
    CAnlCondEditor* editor = OpenConditions();
    ASSERT_NE(editor, nullptr);
    const auto previous = NPlatform::SetPopupMenuChooser(
        [](CMenu&, int, int) { return static_cast<UINT>(CPTableGrid::CMD_SET_SELECTED); });
    ClickCell(*editor, 0, kVolumeColumn);
    bool reached = true;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        reached = Menu(kCloseCommand);
        Settle();
        TypeInDialog(dialog, kSetCellsValue, u"0.2");
        ClickOk(dialog);
        return IDOK;
    });
    NPlatform::SimulateRightClickAt(&Table(*editor), CellMiddle(*editor, 0, kVolumeColumn));
    Settle();
    NPlatform::SetPopupMenuChooser(previous);
    EXPECT_FALSE(reached);
    ASSERT_TRUE(SampleStillOpen(editor));
    EXPECT_NE(Table(*editor).GetItemText(1, kVolumeColumn + 1).find(u"0.2"), std::u16string::npos);
}

// Options > Atmospheric Pressure cannot open a second time over itself; the value the operator
// confirms is the one kept.
TEST_F(ModalDialogsTest, AtmosphericPressureOpensOnceAndKeepsTheValueConfirmed) {
    auto* files = dynamic_cast<CT2FileSubsystem*>(GetFileSubsystem());
    ASSERT_NE(files, nullptr);
    ASSERT_DOUBLE_EQ(files->GetAtmosphericPress().GetValue(), 14.7);
    CDialog* first = nullptr;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        first = &dialog;
        Menu(CT2FileSubsystem::kAtmosphereCommand);
        if (!dialog.HasEnded()) {
            TypeInDialog(dialog, CAtmosphereDlg::kPressureControl, u"13.000");
            ClickOk(dialog);
        }
        return IDOK;
    });
    // A second one, were it opened: 13.000 typed there, the first confirmed with its 14.700, then
    // the second confirmed.
    runner.OnNextDialog([&](CDialog& second) -> INT_PTR {
        TypeInDialog(second, CAtmosphereDlg::kPressureControl, u"13.000");
        if (first)
            ClickOk(*first);
        ClickOk(second);
        return IDOK;
    });
    ASSERT_TRUE(Menu(CT2FileSubsystem::kAtmosphereCommand));
    Settle();
    EXPECT_EQ(runner.Dialogs(), (std::vector<UINT>{CAtmosphereDlg::kTemplateId}));
    EXPECT_DOUBLE_EQ(files->GetAtmosphericPress().GetValue(), 13.0);
}

TEST_F(ModalDialogsTest, TheControlChartDialogDoesNotOpenOverItself) {
    bool reached = true;
    runner.OnNextDialog([&](CDialog&) -> INT_PTR {
        reached = Menu(CT3SPCManager::kControlChartCommand);
        Settle();
        return IDCANCEL;
    });
    ASSERT_TRUE(Menu(CT3SPCManager::kControlChartCommand));
    Settle();
    EXPECT_FALSE(reached);
    EXPECT_EQ(runner.Dialogs(), (std::vector<UINT>{CSPCControlEdit::kTemplateId}));
}

// What the operator tries beneath a dialog on the screen, and whether any of it reached the main
// window: File > New Sample from the menu bar, the File menu opened with its key, a click into the
// main window.
struct SBeneath {
    bool tried = false;
    bool menuCommand = false;
    bool menuKey = false;
    bool newWindow = false;
};

// Polls from whichever loop runs: once the case's windows are up, tries the input beneath them,
// then ends them from the top, each as its close box does.
class CBeneathProbe {
public:
    CBeneathProbe(CMainFrameBase* frame, std::vector<std::function<void()>> opens, SBeneath& seen)
        : m_frame(frame), m_opens(std::move(opens)), m_seen(seen) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Check(); });
        m_timer.start(10);
    }

private:
    // The window in front: the running modal one, else any window of the program's other than the
    // main one that has the keyboard.
    QWidget* Front() const {
        if (QWidget* modal = QApplication::activeModalWidget())
            return modal;
        CWnd* active = CWnd::GetActiveWindow();
        return active && active != m_frame ? QApplication::activeWindow() : nullptr;
    }

    void Check() {
        QWidget* front = Front();
        if (!front)
            return;
        if (front != m_lastShown) {
            m_lastShown = front;
            if (m_next < m_opens.size()) {
                QTimer::singleShot(0, m_opens[m_next++]);
                return;
            }
        }
        if (!m_seen.tried)
            Try();
        front->close();
    }

    void Try() {
        m_seen.tried = true;
        CContainer* before = ActiveContainerOf(m_frame);
        m_seen.menuCommand = NPlatform::SimulateMenuCommand(m_frame, kNewSampleCommand) != FALSE;
        NPlatform::SimulateClick(m_frame);
        NPlatform::SimulateKey('F', false, false, true);
        if (QWidget* popup = QApplication::activePopupWidget()) {
            m_seen.menuKey = true;
            popup->close();
        }
        NPlatform::ProcessUiEvents();
        NPlatform::PumpMessages();
        m_seen.newWindow = ActiveContainerOf(m_frame) != before;
    }

    CMainFrameBase* m_frame;
    std::vector<std::function<void()>> m_opens;
    SBeneath& m_seen;
    std::size_t m_next = 0;
    QWidget* m_lastShown = nullptr;
    QTimer m_timer;
};

TEST_F(ModalDialogsTest, NothingBeneathAnyKindOfDialogOnTheScreenTakesInput) {
    const auto clickOkInFront = [] {
        CWnd* front = CWnd::GetActiveWindow();
        if (CWnd* ok = front ? front->GetDlgItem(IDOK) : nullptr)
            NPlatform::SimulateClick(ok);
    };
    struct SCase {
        const char* name;
        UINT command;
        // What opens a further window over the first, once it is up.
        std::vector<std::function<void()>> opens;
    };
    const std::vector<SCase> cases = {
        {"Options > Atmospheric Pressure (a form dialog)", CT2FileSubsystem::kAtmosphereCommand, {}},
        {"Options > Temperature Warning (a form dialog)", CT2FileSubsystem::kTempMonitorCommand, {}},
        {"SPC > New Control Chart (a form dialog)", CT3SPCManager::kControlChartCommand, {}},
        {"a message box over it", CT3SPCManager::kControlChartCommand, {clickOkInFront}},
        {"Help > About (a plain dialog)", CMainFrameBase::kAboutCommand, {}},
    };
    // The on-screen runner while the cases run.
    struct SScreenRunner {
        NPlatform::IDialogRunner* previous = NPlatform::InstallDialogRunner(nullptr);
        ~SScreenRunner() { NPlatform::InstallDialogRunner(previous); }
    } screen;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SBeneath seen;
        {
            CBeneathProbe probe(frame, c.opens, seen);
            Menu(c.command);
            Settle();
        }
        EXPECT_TRUE(seen.tried) << "the dialog came up";
        EXPECT_FALSE(seen.menuCommand);
        EXPECT_FALSE(seen.menuKey);
        EXPECT_FALSE(seen.newWindow);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        if (CContainer* opened = ActiveContainerOf(frame))
            opened->CloseForRelease();
        Settle();
    }
}

} // namespace
