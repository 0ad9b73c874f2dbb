// F1 in the modeless Units dialog opens the help beside the dialog, not over it: the user reads
// about the units while the choices stay in sight.
#include "tests/app/MenuBarSupport.h"
#include "tests/runs/endtoend/RunningProgram.h"

#include "forms/views/UnitSelDlg.h"
#include "platform/window/HelpWindow.h"
#include "platform/window/WinConst.h"

#include <QApplication>
#include <QWidget>

namespace {

using NEndToEnd::CRunningProgram;

// The shown help window (null when none is shown).
QWidget* HelpWidget() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QStringLiteral("helpWindow") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

class UnitsDialogHelpTest : public CRunningProgram {};

TEST_F(UnitsDialogHelpTest, F1InTheUnitsDialogOpensTheHelpBesideIt) {
    ASSERT_TRUE(Start("T430"));
    ASSERT_TRUE(NMenuBarTest::ChooseMenuCommand(frame, CUnitsCommand::kCommandId));
    auto* units = dynamic_cast<CUnitSelDlg*>(CWnd::GetActiveWindow());
    ASSERT_NE(units, nullptr) << "Options > Units opened its dialog";
    // At the screen's left edge, over the main window, so that the screen has room beside it.
    units->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Settle();
    QWidget* dialog = QApplication::activeWindow();
    ASSERT_NE(dialog, nullptr);

    NPlatform::SimulateKey(VK_F1);
    Settle();
    ASSERT_TRUE(frame->GetHelpWindow() && frame->GetHelpWindow()->IsShown()) << "F1 opened the help";
    QWidget* help = HelpWidget();
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->frameGeometry().intersects(dialog->frameGeometry()))
        << "the help does not cover the Units dialog";
    EXPECT_TRUE(units->IsWindowVisible()) << "the dialog stays open";
}

} // namespace
