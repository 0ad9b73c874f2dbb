// Menus: the item model by command and by position, popups and who owns them, and a menu bar in a
// frame that posts the chosen command and sends the init messages before a popup opens.
#include "WindowTestSupport.h"

#include "platform/controls/Button.h"
#include "platform/window/MdiChildWnd.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/Menu.h"
#include "platform/window/View.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr UINT kOpen = 101;
constexpr UINT kSave = 102;
constexpr UINT kUnits = 201;
constexpr UINT kDeep = 301;

// File (Open, separator, Save), Options (Units, Deeper (Deep)).
void BuildTestMenu(CMenu& menu) {
    ASSERT_TRUE(menu.CreateMenu());
    CMenu file;
    ASSERT_TRUE(file.CreatePopupMenu());
    file.AppendMenu(MF_STRING, kOpen, u"&Open");
    file.AppendMenu(MF_SEPARATOR);
    file.AppendMenu(MF_STRING, kSave, u"&Save");
    // Detach hands the popup over to the menu. Without it the local CMenu would still own the
    // handle and destroy the popup when this function returns.
    ASSERT_TRUE(menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(file.Detach()), u"&File"));
    // Built from the inside out, since a popup's handle must exist before it can be appended to
    // its parent.
    CMenu deeper;
    deeper.CreatePopupMenu();
    deeper.AppendMenu(MF_STRING, kDeep, u"Deep");
    CMenu options;
    options.CreatePopupMenu();
    options.AppendMenu(MF_STRING, kUnits, u"&Units");
    options.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(deeper.Detach()), u"Deeper");
    ASSERT_TRUE(menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(options.Detach()), u"&Options"));
}

TEST(MenuModel, ItemsByPositionAndByCommand) {
    CMenu menu;
    BuildTestMenu(menu);
    EXPECT_EQ(menu.GetMenuItemCount(), 2);
    // A popup entry has no command of its own and answers MENU_ITEM_NONE, as does a position past
    // the end; a separator answers 0.
    EXPECT_EQ(menu.GetMenuItemID(0), MENU_ITEM_NONE);
    CMenu* file = menu.GetSubMenu(0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetMenuItemCount(), 3);
    EXPECT_EQ(file->GetMenuItemID(0), kOpen);
    EXPECT_EQ(file->GetMenuItemID(1), 0u);
    EXPECT_EQ(file->GetMenuItemID(7), MENU_ITEM_NONE);
    // Options is at 1 in the bar, Deeper at 1 inside Options, and Deep at 0 inside Deeper.
    EXPECT_EQ(menu.GetSubMenu(1)->GetSubMenu(1)->GetMenuItemID(0), kDeep);
    EXPECT_EQ(menu.GetMenuString(1, MF_BYPOSITION), u"&Options");
    // By command the search goes down through nested popups: Deep lies two levels below the menu
    // asked.
    EXPECT_EQ(menu.GetMenuString(kDeep, MF_BYCOMMAND), u"Deep");
    EXPECT_EQ(menu.GetSubMenu(0), file) << "the same object each time";
    EXPECT_EQ(menu.GetSubMenu(0)->GetSubMenu(0), nullptr) << "a command is no popup";
}

TEST(MenuModel, EnableAndCheckReachIntoPopupsAndAnswerThePreviousState) {
    CMenu menu;
    BuildTestMenu(menu);
    // The answer is the state before the call. Deep starts enabled, so graying it gives
    // MF_ENABLED, and enabling it again below gives MF_GRAYED.
    EXPECT_EQ(menu.EnableMenuItem(kDeep, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(menu.GetMenuState(kDeep, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(menu.EnableMenuItem(kDeep, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(menu.CheckMenuItem(kSave, MF_BYCOMMAND | MF_CHECKED), 0u);
    EXPECT_EQ(menu.CheckMenuItem(kSave, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
    // Position 2 in File is Save, after Open at 0 and the separator at 1. A position counts within
    // the menu asked and does not reach into popups.
    EXPECT_EQ(menu.GetSubMenu(0)->EnableMenuItem(2, MF_BYPOSITION | MF_DISABLED), MF_ENABLED);
    // Equality shows that the check mark set and cleared above has left no bit behind.
    EXPECT_EQ(menu.GetMenuState(kSave, MF_BYCOMMAND), MF_DISABLED);
    // An unknown command or position gives MENU_ITEM_NONE, which differs from MF_ENABLED, so a
    // caller can tell a missing item from an enabled one.
    EXPECT_EQ(menu.EnableMenuItem(999, MF_BYCOMMAND | MF_GRAYED), MENU_ITEM_NONE);
    EXPECT_EQ(menu.CheckMenuItem(9, MF_BYPOSITION | MF_CHECKED), MENU_ITEM_NONE);
    EXPECT_EQ(menu.GetMenuState(999, MF_BYCOMMAND), MENU_ITEM_NONE);
    EXPECT_EQ(menu.GetMenuState(0, MF_BYPOSITION), MF_POPUP);
}

TEST(MenuModel, InsertModifyDeleteAndRemove) {
    CMenu menu;
    BuildTestMenu(menu);
    CMenu* file = menu.GetSubMenu(0);
    // Before the item with the command, in the popup that holds it.
    ASSERT_TRUE(menu.InsertMenu(kSave, MF_BYCOMMAND | MF_STRING, 150, u"Save &As"));
    EXPECT_EQ(file->GetMenuItemID(2), 150u);
    EXPECT_EQ(file->GetMenuItemID(3), kSave);
    EXPECT_FALSE(menu.InsertMenu(999, MF_BYCOMMAND | MF_STRING, 151, u"Nowhere"));
    // A position past the end appends.
    ASSERT_TRUE(file->InsertMenu(99, MF_BYPOSITION | MF_STRING | MF_GRAYED, 152, u"Last"));
    EXPECT_EQ(file->GetMenuItemID(4), 152u);
    EXPECT_EQ(file->GetMenuState(152, MF_BYCOMMAND), MF_GRAYED);

    // Replaces command and text in place: the item keeps position 0 but answers to 160 from here
    // on.
    ASSERT_TRUE(menu.ModifyMenu(kOpen, MF_BYCOMMAND | MF_STRING, 160, u"&Open Again"));
    EXPECT_EQ(file->GetMenuItemID(0), 160u);
    EXPECT_EQ(file->GetMenuString(0, MF_BYPOSITION), u"&Open Again");

    // Removes the separator, so 150 moves up from index 2 to 1.
    ASSERT_TRUE(file->DeleteMenu(1, MF_BYPOSITION));
    EXPECT_EQ(file->GetMenuItemID(1), 150u) << "the separator is gone";
    // Open became 160 above, so its old command finds nothing to delete and the bar keeps its two
    // popups.
    EXPECT_FALSE(menu.DeleteMenu(kOpen, MF_BYCOMMAND));
    EXPECT_EQ(menu.GetMenuItemCount(), 2);
}

TEST(MenuModel, ADeletedPopupIsDestroyedAndAHolderOfItLosesIt) {
    CMenu menu;
    BuildTestMenu(menu);
    CMenu holder;
    // The popup is still placed in the menu, so the holder and the menu now refer to the same one.
    ASSERT_TRUE(holder.Attach(menu.GetSubMenu(1)->GetSafeHmenu()));
    ASSERT_TRUE(menu.DeleteMenu(1, MF_BYPOSITION));
    // Deleting the entry destroys the popup and clears the handle in the attached holder, which
    // then counts -1 items instead of reading a dead menu.
    EXPECT_EQ(holder.GetSafeHmenu(), nullptr);
    EXPECT_EQ(holder.GetMenuItemCount(), -1);
    EXPECT_EQ(menu.GetMenuState(kDeep, MF_BYCOMMAND), MENU_ITEM_NONE);
}

TEST(MenuModel, ARemovedPopupStaysForItsHolder) {
    CMenu menu;
    BuildTestMenu(menu);
    CMenu holder;
    ASSERT_TRUE(holder.Attach(menu.GetSubMenu(1)->GetSafeHmenu()));
    // Unlike DeleteMenu, this takes the entry out and leaves the popup alive, so whoever holds the
    // handle has to look after it.
    ASSERT_TRUE(menu.RemoveMenu(1, MF_BYPOSITION));
    EXPECT_EQ(menu.GetMenuItemCount(), 1);
    ASSERT_NE(holder.GetSafeHmenu(), nullptr);
    EXPECT_EQ(holder.GetMenuItemID(0), kUnits);
    // Put back, it belongs to the menu again.
    ASSERT_TRUE(menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(holder.Detach()), u"Again"));
    EXPECT_EQ(menu.GetSubMenu(1)->GetMenuItemID(0), kUnits);
}

TEST(MenuModel, APopupCannotBePlacedTwiceNorInsideItself) {
    CMenu menu;
    BuildTestMenu(menu);
    const HMENU options = menu.GetSubMenu(1)->GetSafeHmenu();
    // Options already sits in this menu; a second place would give it two parents.
    EXPECT_FALSE(menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(options), u"Twice"));
    CMenu loose;
    loose.CreatePopupMenu();
    // A popup inside itself would make the searches through nested popups go round without end.
    EXPECT_FALSE(loose.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(loose.GetSafeHmenu()), u"Self"));
    EXPECT_FALSE(menu.AppendMenu(MF_POPUP, 0, u"None"));
}

TEST(MenuModel, LoadsTheMainMenuResource) {
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(128));
    ASSERT_GE(menu.GetMenuItemCount(), 2);
    EXPECT_EQ(menu.GetMenuString(0, MF_BYPOSITION), u"&File");
    // Looks the command up through the popups of the loaded menu; only its presence matters, not
    // its state.
    EXPECT_NE(menu.GetMenuState(1004, MF_BYCOMMAND), MENU_ITEM_NONE);
    CMenu missing;
    EXPECT_FALSE(missing.LoadMenu(65000));
    EXPECT_EQ(missing.GetSafeHmenu(), nullptr);
}

// A frame that notes the menu messages it gets.
class CMenuFrame : public CMDIFrameWnd {
public:
    // Notes the message before the base class handles it. The high word of a WM_COMMAND is 0 when
    // it comes from a menu, hence the "from 0" in the expected logs.
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
        case WM_COMMAND:
            log.push_back("command " + std::to_string(LOWORD(wParam)) + " from " +
                          std::to_string(HIWORD(wParam)));
            break;
        case WM_INITMENU:
            log.push_back(reinterpret_cast<HMENU>(wParam) == bar ? "init bar" : "init other");
            break;
        case WM_INITMENUPOPUP: {
            auto* popup = reinterpret_cast<HMENU>(wParam);
            // The low word of lParam is the position of the popup in its parent, so File in the
            // bar logs 0 and Options logs 1.
            log.push_back("init popup " + std::to_string(LOWORD(static_cast<std::uintptr_t>(lParam))));
            // Changes made here show in the popup that opens.
            if (grayOnOpen)
                CMenu::FromHandle(popup)->EnableMenuItem(kSave, MF_BYCOMMAND | MF_GRAYED);
            break;
        }
        default:
            break;
        }
        return CMDIFrameWnd::WindowProc(msg, wParam, lParam);
    }

    TLog log;
    // Used for comparison only; the frame does not own this handle.
    HMENU bar = nullptr;
    bool grayOnOpen = false;
};

class MenuBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(frame.Create(u"Menus", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 400)));
        BuildTestMenu(menu);
        // Set before the menu is attached, so that WM_INITMENU can tell this bar from another
        // menu.
        frame.bar = menu.GetSafeHmenu();
        ASSERT_TRUE(SetMenu(&frame, &menu));
    }
    // Commands are posted, so any left over are delivered here while the frame still exists.
    void TearDown() override { NPlatform::PumpMessages(); }

    CMenuFrame frame;
    CMenu menu;
};

TEST_F(MenuBarTest, ChoosingAnItemPostsItsCommand) {
    EXPECT_EQ(GetMenu(&frame), &menu);
    ASSERT_TRUE(NPlatform::SimulateMenuCommand(&frame, kDeep));
    EXPECT_TRUE(frame.log.empty()) << "posted, not sent";
    NPlatform::PumpMessages();
    EXPECT_EQ(frame.log, (TLog{"command 301 from 0"}));
}

TEST_F(MenuBarTest, AGrayedItemCannotBeChosen) {
    menu.EnableMenuItem(kOpen, MF_BYCOMMAND | MF_GRAYED);
    // Neither a grayed nor an unknown command may post anything. The log check at the end would
    // show a stray one, as it allows a single entry.
    EXPECT_FALSE(NPlatform::SimulateMenuCommand(&frame, kOpen));
    EXPECT_FALSE(NPlatform::SimulateMenuCommand(&frame, 999));
    menu.EnableMenuItem(kOpen, MF_BYCOMMAND | MF_ENABLED);
    EXPECT_TRUE(NPlatform::SimulateMenuCommand(&frame, kOpen));
    NPlatform::PumpMessages();
    EXPECT_EQ(frame.log, (TLog{"command 101 from 0"}));
}

TEST_F(MenuBarTest, OpeningAPopupSendsTheInitMessagesFirst) {
    frame.grayOnOpen = true;
    ASSERT_TRUE(NPlatform::SimulateMenuPopup(&frame, 0));
    EXPECT_EQ(frame.log, (TLog{"init bar", "init popup 0"}));
    // Save was grayed by the handler while File opened, and that change stays in the menu after
    // the popup was shown.
    EXPECT_FALSE(NPlatform::SimulateMenuCommand(&frame, kSave)) << "grayed while it opened";
    frame.log.clear();
    ASSERT_TRUE(NPlatform::SimulateMenuPopup(&frame, 1));
    EXPECT_EQ(frame.log, (TLog{"init bar", "init popup 1"}));
    // The bar has popups at 0 and 1, so 2 is the first position that must fail.
    EXPECT_FALSE(NPlatform::SimulateMenuPopup(&frame, 2));
}

TEST_F(MenuBarTest, ItemsChangedWhileShownStayChoosable) {
    // Both changes come after SetMenu and are not followed by another call to it, so the bar has
    // to follow the model by itself.
    ASSERT_TRUE(menu.GetSubMenu(0)->AppendMenu(MF_STRING, 170, u"Added"));
    ASSERT_TRUE(menu.ModifyMenu(kUnits, MF_BYCOMMAND | MF_STRING, 171, u"Changed"));
    EXPECT_TRUE(NPlatform::SimulateMenuCommand(&frame, 170));
    EXPECT_TRUE(NPlatform::SimulateMenuCommand(&frame, 171));
    // The item now answers to 171, so its old command must no longer be found.
    EXPECT_FALSE(NPlatform::SimulateMenuCommand(&frame, kUnits));
    NPlatform::PumpMessages();
    EXPECT_EQ(frame.log, (TLog{"command 170 from 0", "command 171 from 0"}));
}

// Alt+letter in a document window: a mnemonic of one of its controls belongs to that control, as
// the dialog manager sees the key before the menu; a letter no control bears opens the menu.
TEST_F(MenuBarTest, AControlsMnemonicGoesBeforeTheMenuBars) {
    constexpr UINT kAllControls = 60001;
    CMenu check;
    ASSERT_TRUE(check.CreatePopupMenu());
    // The new popup's mnemonic is C, the same letter as a check box on the form, which sets up the
    // contest for Alt+C.
    check.AppendMenu(MF_STRING, 180, u"Spelling");
    ASSERT_TRUE(menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(check.Detach()), u"&Check"));
    ASSERT_TRUE(SetMenu(&frame, &menu));
    // The child frame below is created with a null parent and finds its MDI frame through the main
    // window.
    SetMainWnd(&frame);
    CMDIChildWnd child;
    ASSERT_TRUE(child.Create(nullptr, u"Document", 0x56CF0000, CRect(0, 0, 500, 300), nullptr));
    CFormView form(kAllControls);
    ASSERT_TRUE(form.CreateEx(0, nullptr, nullptr, WS_VISIBLE, CRect(0, 0, 400, 250), &child, 0));
    NPlatform::ActivateForTest(&frame);
    // With the edit in focus, an Alt+letter wrongly taken for typing would show up as text in it.
    form.GetDlgItem(101)->SetFocus();
    NPlatform::ProcessUiEvents();

    // The last argument holds Alt down.
    NPlatform::SimulateKey('C', false, false, true);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no menu opened";
    EXPECT_EQ(form.IsDlgButtonChecked(104), BST_CHECKED) << "the form's Check took its mnemonic";
    EXPECT_EQ(form.GetDlgItemText(101), u"") << "the edit in focus typed nothing";
    NPlatform::SimulateKey('Z', false, false, true);
    EXPECT_EQ(form.GetDlgItemText(101), u"") << "nor for a letter nobody bears";

    NPlatform::SimulateKey('O', false, false, true);
    QWidget* popup = QApplication::activePopupWidget();
    EXPECT_NE(popup, nullptr) << "no control bears O: the Options menu opens";
    // The check above is an EXPECT and the pointer is tested, so the cleanup below runs even when
    // no menu opened. An open popup would otherwise stay up into the next test.
    if (popup)
        popup->close();
    NPlatform::ProcessUiEvents();
    form.DestroyWindow();
    child.DestroyWindow();
    // The fixture does not reset the main window, so the test must do it before its frame goes.
    SetMainWnd(nullptr);
}

TEST_F(MenuBarTest, TheMenuOutlivesItsWindowAndTheWindowItsMenu) {
    {
        CMenu shortLived;
        BuildTestMenu(shortLived);
        ASSERT_TRUE(SetMenu(&frame, &shortLived));
        EXPECT_EQ(GetMenu(&frame), &shortLived);
    }
    // The menu left its scope while attached, and the frame must drop it instead of keeping a
    // dangling pointer.
    EXPECT_EQ(GetMenu(&frame), nullptr);
    ASSERT_TRUE(SetMenu(&frame, &menu));
    frame.DestroyWindow();
    EXPECT_EQ(GetMenu(&frame), nullptr);
    // The window is gone but the menu still works: Open was enabled before, so the answer is
    // MF_ENABLED.
    EXPECT_EQ(menu.EnableMenuItem(kOpen, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(menu.GetSubMenu(1)->GetMenuItemID(0), kUnits);
}

TEST_F(MenuBarTest, AChildWindowCannotHaveAMenuBar) {
    CWnd child;
    ASSERT_TRUE(child.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &frame, 5));
    CMenu other;
    BuildTestMenu(other);
    EXPECT_FALSE(SetMenu(&child, &other));
    // A popup that already belongs to a menu cannot serve as a bar as well.
    EXPECT_FALSE(SetMenu(&frame, menu.GetSubMenu(0))) << "a popup inside a menu";
}

} // namespace

namespace {

// A context menu posts the chosen enabled command to its owner, as the bar does; a grayed item,
// an unknown one or no choice posts nothing.
TEST_F(MenuBarTest, ContextMenuPostsTheChosenCommandToItsOwner) {
    CMenu* file = menu.GetSubMenu(0);
    ASSERT_NE(file, nullptr);
    file->EnableMenuItem(kSave, MF_BYCOMMAND | MF_GRAYED);
    struct SCase {
        UINT chosen;
        BOOL result;
        TLog log;
    };
    // Open is enabled and posts; Save is grayed, 999 is not in the popup, and 0 stands for leaving
    // the menu without a choice.
    const SCase cases[] = {
        {kOpen, TRUE, {"command 101 from 0"}}, {kSave, FALSE, {}}, {999, FALSE, {}}, {0, FALSE, {}}};
    for (const SCase& c : cases) {
        int seenX = 0;
        UINT seenSave = 0;
        // Takes the place of the user: it sees the menu and position passed to TrackPopupMenu and
        // returns the command picked. The values it sees are checked after the call, which proves
        // that the chooser ran.
        NPlatform::SetPopupMenuChooser([&](CMenu& shown, int x, int) {
            seenX = x;
            seenSave = shown.GetMenuState(kSave, MF_BYCOMMAND);
            return c.chosen;
        });
        frame.log.clear();
        EXPECT_EQ(file->TrackPopupMenu(TPM_RIGHTBUTTON, 40, 50, &frame), c.result) << c.chosen;
        // The command is posted, so the log is still empty until the messages are pumped.
        NPlatform::PumpMessages();
        EXPECT_EQ(frame.log, c.log) << c.chosen;
        EXPECT_EQ(seenX, 40);
        EXPECT_TRUE(seenSave & MF_GRAYED);
    }
    // The chooser refers to locals of the loop, so it must not stay installed after it.
    NPlatform::SetPopupMenuChooser({});
}

} // namespace
