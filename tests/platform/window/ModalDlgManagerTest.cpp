// The one open dialog of a window: destroying the window under it ends the dialog with 3, and
// the window object goes only after the dialog's modal run has returned (ASan checks that nothing
// touches freed memory).
#include "platform/window/ModalDlgManager.h"
#include "platform/window/ColorDialog.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "tests/support/SelfDeletingModalOwner.h"

#include <gtest/gtest.h>

namespace {

using NPlatform::CScriptedDialogRunner;

// A self-owned window whose command opens the colour dialog.
class COwnerWnd : public CSelfDeletingModalOwner {
public:
    using CSelfDeletingModalOwner::CSelfDeletingModalOwner;

    // A command that opens the colour dialog and, unless the window went meanwhile, keeps the
    // chosen colour.
    INT_PTR EditColour() {
        CColorDialog dialog(colour, CC_RGBINIT, this);
        const INT_PTR result = manager.RunModal(dialog);
        if (result == CModalDlgManager::kEndedByDestroy)
            return result; // the window is gone: touch nothing
        if (result == IDOK)
            colour = dialog.GetColor();
        return result;
    }

    COLORREF colour = RGB(1, 2, 3);
};

class ModalDlgManagerTest : public ::testing::Test {
protected:
    COwnerWnd* MakeOwner() {
        auto* owner = new COwnerWnd(&deleted);
        EXPECT_TRUE(
            owner->CreateEx(0, nullptr, u"Graph", WS_OVERLAPPEDWINDOW, CRect(10, 10, 310, 210), nullptr, 0));
        return owner;
    }

    bool deleted = false;
    CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scoped{runner};
};

TEST_F(ModalDlgManagerTest, DestroyingTheWindowEndsItsDialogWithThreeAndDeletesItAfterwards) {
    COwnerWnd* owner = MakeOwner();
    bool deletedWhileOpen = true;
    bool endedWithThree = false;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        EXPECT_EQ(owner->manager.GetOpenDialog(), &dialog);
        owner->DestroyWindow();
        deletedWhileOpen = deleted;
        endedWithThree = dialog.HasEnded() && dialog.EndResult() == 3;
        return IDOK;
    });
    EXPECT_EQ(owner->EditColour(), CModalDlgManager::kEndedByDestroy);
    EXPECT_FALSE(deletedWhileOpen) << "the command's stack still used the window";
    EXPECT_TRUE(endedWithThree);
    EXPECT_TRUE(deleted) << "and it went once the dialog had returned";
}

TEST_F(ModalDlgManagerTest, AnOrdinaryRunLeavesTheWindowAndLetsGoOfTheDialog) {
    COwnerWnd* owner = MakeOwner();
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        dialog.SetDlgItemText(CColorDialog::kRedEdit, u"200");
        dialog.SendMessage(WM_COMMAND, IDOK);
        return IDCANCEL;
    });
    EXPECT_EQ(owner->EditColour(), IDOK);
    EXPECT_EQ(owner->colour, RGB(200, 2, 3));
    EXPECT_FALSE(owner->manager.IsDialogOpen());
    EXPECT_FALSE(owner->manager.EndForDestroy()) << "nothing open to end";
    owner->DestroyWindow();
    EXPECT_TRUE(deleted) << "no dialog: the window goes at once";
}

TEST_F(ModalDlgManagerTest, HoldsOneDialogAtATime) {
    CModalDlgManager manager;
    CDialog first(CColorDialog::kTemplate);
    CDialog second(CColorDialog::kTemplate);
    EXPECT_FALSE(manager.Register(nullptr));
    EXPECT_TRUE(manager.Register(&first));
    EXPECT_TRUE(manager.Register(&first));
    EXPECT_FALSE(manager.Register(&second));
    EXPECT_EQ(manager.RunModal(second), -1) << "another dialog is open";
    EXPECT_TRUE(runner.Dialogs().empty());
    manager.Unregister(&second);
    EXPECT_EQ(manager.GetOpenDialog(), &first);
    manager.Unregister(&first);
    EXPECT_FALSE(manager.IsDialogOpen());
}

} // namespace
