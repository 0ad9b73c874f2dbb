// Help asked for from a modeless dialog (the units dialog, say) opens beside it, as it does beside
// a modal one, so that it does not cover what the user asked about; from the main window it keeps
// its own place.
#include "platform/runtime/MessageLoop.h"
#include "platform/window/Dialog.h"
#include "platform/window/HelpWindow.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/Wnd.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// A dialog template of the tests' resources with every kind of control.
constexpr UINT kAllControls = 60001;

QWidget* HelpWidget() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QStringLiteral("helpWindow") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

class HelpBesideDialogTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            owner.CreateEx(0, nullptr, u"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), nullptr, 0));
        owner.ShowWindow(SW_SHOW);
        std::ofstream(page, std::ios::binary)
            << "<html><head><title>Units</title></head><body><p>Choose the units.</p></body></html>";
    }
    void TearDown() override {
        if (dialog.GetSafeHwnd())
            dialog.DestroyWindow();
        if (owner.GetSafeHwnd())
            owner.DestroyWindow();
        NPlatform::PumpMessages();
    }

    CTempHome home;
    std::string page = home.Path() + "/units.html";
    CWnd owner;
    CDialog dialog;
};

TEST_F(HelpBesideDialogTest, HelpFromAModelessDialogThatHasTheKeyboardOpensBesideIt) {
    ASSERT_TRUE(dialog.Create(kAllControls, &owner));
    // At the screen's left edge, so that the screen has room beside it.
    dialog.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    dialog.ShowWindow(SW_SHOW);
    NPlatform::ActivateForTest(&dialog);
    NPlatform::ProcessUiEvents();
    ASSERT_EQ(CWnd::GetActiveWindow(), &dialog);
    QWidget* dialogWindow = QApplication::activeWindow();
    ASSERT_NE(dialogWindow, nullptr);

    NPlatform::CHelpWindow help(&owner);
    ASSERT_TRUE(help.ShowPage(page));
    NPlatform::ProcessUiEvents();
    QWidget* window = HelpWidget();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->frameGeometry().intersects(dialogWindow->frameGeometry()))
        << "the help does not cover the dialog it was asked for from";
}

} // namespace
