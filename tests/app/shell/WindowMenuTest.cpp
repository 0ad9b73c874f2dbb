// The open windows at the end of the Window menu: numbered in the order they first appeared,
// the active one checked, nine at most and "More Windows" for the rest; the entries' commands
// and the windows dialog.
#include "MainFrameFixture.h"

#include "app/shell/WindowMenuDlg.h"
#include "platform/controls/ListConst.h"
#include "platform/window/MdiChildWnd.h"
#include "platform/window/SimulatedInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Opens child windows in a started main frame, pops up the Window menu and compares the entries
// after the fixed items as plain text. In that text "-" is a separator and a trailing "*" a check
// mark. An entry's command is a number counted from the first place in the list, so the tests open
// the menu before they send one, as a user would. Events are processed after a window is opened or
// activated, so that the frame can take note of it before the next step.
constexpr int kWindowPopup = 3;

class WindowMenuTest : public CMainFrameFixture {
protected:
    void SetUp() override {
        CMainFrameFixture::SetUp();
        StartFrame();
    }
    void TearDown() override {
        // The windows are children of the frame, so they must go before the base class takes the
        // fixture down.
        windows.clear();
        CMainFrameFixture::TearDown();
    }

    CMDIChildWnd* Open(const std::u16string& title) {
        auto child = std::make_unique<CMDIChildWnd>();
        EXPECT_TRUE(child->Create(nullptr, title.c_str(), 0x46CF0000 | WS_VISIBLE, RECT{}, frame.get()));
        NPlatform::ProcessUiEvents();
        windows.push_back(std::move(child));
        return windows.back().get();
    }
    void Activate(CMDIChildWnd* child) {
        frame->MDIActivate(child);
        NPlatform::ProcessUiEvents();
    }
    // Opens the Window menu as the user does; its items after the fixed ones, the checked one
    // marked with "*".
    std::vector<std::u16string> Entries() {
        EXPECT_TRUE(NPlatform::SimulateMenuPopup(frame.get(), kWindowPopup));
        CMenu* popup = menu.GetSubMenu(kWindowPopup);
        std::vector<std::u16string> entries;
        // Starting after the fixed items keeps them out of the result, so an empty list means that
        // not even a separator was added.
        for (int i = CMainFrameBase::kWindowMenuFixedItems; i < popup->GetMenuItemCount(); ++i) {
            const UINT state = popup->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION);
            std::u16string text =
                (state & MF_SEPARATOR) ? u"-" : popup->GetMenuString(static_cast<UINT>(i), MF_BYPOSITION);
            if (state & MF_CHECKED)
                text += u"*";
            entries.push_back(text);
        }
        return entries;
    }
    std::vector<CMDIChildWnd*> OpenMany(int count) {
        std::vector<CMDIChildWnd*> opened;
        // Numbers start at 0 while the menu counts from 1, so W5 is at first the entry "&6".
        for (int i = 0; i < count; ++i)
            opened.push_back(Open(u"W" + NPlatform::Utf8ToUtf16(std::to_string(i))));
        return opened;
    }

    // Owns the windows in the order of their opening. A window closed with DestroyWindow keeps its
    // object here until TearDown.
    std::vector<std::unique_ptr<CMDIChildWnd>> windows;
};

TEST_F(WindowMenuTest, WithoutWindowsOnlyTheFixedItemsStay) {
    EXPECT_TRUE(Entries().empty());
    EXPECT_EQ(menu.GetSubMenu(kWindowPopup)->GetMenuItemCount(), 3);
}

TEST_F(WindowMenuTest, WindowsAreListedInTheOrderTheyAppearedWithTheActiveOneChecked) {
    CMDIChildWnd* a = Open(u"A");
    Open(u"B");
    CMDIChildWnd* c = Open(u"C");
    // Another window on top of the stack first: the order stays.
    Activate(a);
    // With C active last and A before it, a list by stacking order would start with C and A; the
    // expected one still runs A, B, C.
    Activate(c);
    EXPECT_EQ(Entries(), (std::vector<std::u16string>{u"-", u"&1 A", u"&2 B", u"&3 C*"}));
    Activate(a);
    EXPECT_EQ(Entries(), (std::vector<std::u16string>{u"-", u"&1 A*", u"&2 B", u"&3 C"}));
}

TEST_F(WindowMenuTest, AClosedWindowLeavesTheListAndANewOneJoinsAtTheEnd) {
    Open(u"A");
    CMDIChildWnd* b = Open(u"B");
    Open(u"C");
    // Opens the menu once while B is still there, so that B has to be removed from a list already
    // shown. C then moves up from place 3 to place 2.
    Entries();
    b->DestroyWindow();
    NPlatform::ProcessUiEvents();
    Open(u"D");
    EXPECT_EQ(Entries(), (std::vector<std::u16string>{u"-", u"&1 A", u"&2 C", u"&3 D*"}));
}

TEST_F(WindowMenuTest, AHiddenWindowIsNotListed) {
    Open(u"A");
    CMDIChildWnd* b = Open(u"B");
    // A is made active first, so that the window to be hidden is not the active one.
    Activate(windows[0].get());
    b->ShowWindow(SW_HIDE);
    NPlatform::ProcessUiEvents();
    EXPECT_EQ(Entries(), (std::vector<std::u16string>{u"-", u"&1 A*"}));
}

TEST_F(WindowMenuTest, TwelveWindowsShowNineEntriesAndMoreWindows) {
    const auto opened = OpenMany(12);
    Activate(opened[5]);
    const auto entries = Entries();
    // Eleven items: the separator, nine windows and "More Windows".
    ASSERT_EQ(entries.size(), 11u);
    EXPECT_EQ(entries[1], u"&1 W0");
    EXPECT_EQ(entries[6], u"&6 W5*");
    EXPECT_EQ(entries[9], u"&9 W8");
    EXPECT_EQ(entries[10], u"&More Windows...");
}

TEST_F(WindowMenuTest, AnActiveWindowBeyondTheNinthMovesTheFirstToTheEndAndChecksMoreWindows) {
    const auto opened = OpenMany(12);
    // W10 is the eleventh window. W0 moves to the end, which puts W1 to W9 in the nine places and
    // leaves W10 tenth, still without an entry of its own; that is why "More Windows" carries the
    // check mark.
    Activate(opened[10]);
    const auto entries = Entries();
    ASSERT_EQ(entries.size(), 11u);
    EXPECT_EQ(entries[1], u"&1 W1");
    EXPECT_EQ(entries[9], u"&9 W9");
    EXPECT_EQ(entries[10], u"&More Windows...*");
    const auto& order = frame->GetWindowMenuOrder();
    EXPECT_EQ(order.back(), opened[0]);
}

TEST_F(WindowMenuTest, AnEntryActivatesItsWindow) {
    CMDIChildWnd* a = Open(u"A");
    Open(u"B");
    CMDIChildWnd* c = Open(u"C");
    Entries();
    Command(CMainFrameBase::kFirstWindowCommand);
    NPlatform::ProcessUiEvents();
    EXPECT_EQ(frame->MDIGetActive(), a);
    // Places count from 0 here, so + 2 is the third entry, C. With three windows + 5 names no
    // entry, and the active window must stay.
    Command(CMainFrameBase::kFirstWindowCommand + 2);
    NPlatform::ProcessUiEvents();
    EXPECT_EQ(frame->MDIGetActive(), c);
    Command(CMainFrameBase::kFirstWindowCommand + 5);
    EXPECT_EQ(frame->MDIGetActive(), c) << "no window at that place";
}

TEST_F(WindowMenuTest, MoreWindowsRunsTheWindowsDialogWithEveryWindow) {
    const auto opened = OpenMany(12);
    Activate(opened[0]);
    Entries();
    int listed = 0;
    bool saveShown = true;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        listed = static_cast<int>(dialog.GetDlgItem(CWindowMenuDlg::kListControl)->SendMessage(LB_GETCOUNT));
        saveShown = dialog.GetDlgItem(CWindowMenuDlg::kSaveControl)->IsWindowVisible() != FALSE;
        // Rows count from 0 in the order of opening, so row 3 is opened[3]. Selecting a row
        // activates nothing yet; that takes the button's command, sent next.
        dialog.GetDlgItem(CWindowMenuDlg::kListControl)->SendMessage(LB_SETCURSEL, 3);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CWindowMenuDlg::kActivateControl, BN_CLICKED), 0);
        return IDCANCEL;
    });
    Command(CMainFrameBase::kMoreWindowsCommand);
    NPlatform::ProcessUiEvents();
    EXPECT_EQ(runner.Dialogs(), (std::vector<UINT>{CWindowMenuDlg::kTemplateId}));
    EXPECT_EQ(listed, 12);
    EXPECT_FALSE(saveShown);
    EXPECT_EQ(frame->MDIGetActive(), opened[3]);
}

TEST_F(WindowMenuTest, ADoubleClickOnARowOfTheWindowsDialogActivatesThatWindow) {
    const auto opened = OpenMany(12);
    Activate(opened[0]);
    Entries();
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        CWnd* list = dialog.GetDlgItem(CWindowMenuDlg::kListControl);
        RECT row{};
        // Asks the list where row 5 is, so that the click lands in its middle whatever the row
        // height.
        list->SendMessage(LB_GETITEMRECT, 5, reinterpret_cast<LPARAM>(&row));
        NPlatform::SimulateDoubleClickAt(list, POINT{(row.left + row.right) / 2, (row.top + row.bottom) / 2});
        NPlatform::ProcessUiEvents();
        // Gives IDOK only if the double click has itself ended the dialog.
        return dialog.HasEnded() ? IDOK : IDCANCEL;
    });
    Command(CMainFrameBase::kMoreWindowsCommand);
    NPlatform::ProcessUiEvents();
    EXPECT_EQ(frame->MDIGetActive(), opened[5]);
}

} // namespace
