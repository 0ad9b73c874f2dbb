#include "platform/window/Menu.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/Wnd.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Picks a fixed id and notes what it was shown, in place of the user while it lives.
class CPickingChooser {
public:
    CPickingChooser()
        : m_previous(NPlatform::SetPopupMenuChooser([this](CMenu& popup, int x, int y) {
              count = popup.GetMenuItemCount();
              at = POINT{x, y};
              return pick;
          })) {}
    ~CPickingChooser() { NPlatform::SetPopupMenuChooser(std::move(m_previous)); }
    UINT pick = 0;
    int count = 0;
    POINT at{};

private:
    NPlatform::TPopupMenuChooser m_previous;
};

// Notes the commands that reach it.
class CCommandWnd : public CWnd {
public:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_COMMAND)
            commands.push_back(LOWORD(wParam));
        return CWnd::WindowProc(msg, wParam, lParam);
    }
    std::vector<UINT> commands;
};

TEST(PopupMenuTest, TheChosenItemIsPostedToTheOwner) {
    CCommandWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, u"Owner", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100), nullptr, 0));
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 10, u"Ten");
    menu.AppendMenu(MF_STRING | MF_GRAYED, 11, u"Eleven");
    CPickingChooser runner;

    runner.pick = 10;
    EXPECT_TRUE(menu.TrackPopupMenu(TPM_LEFTALIGN, 30, 40, &owner));
    EXPECT_EQ(runner.count, 2);
    EXPECT_EQ(runner.at.x, 30);
    EXPECT_TRUE(owner.commands.empty()) << "posted, not sent";
    NPlatform::ProcessUiEvents();
    EXPECT_EQ(owner.commands, std::vector<UINT>{10});

    struct SCase {
        UINT pick;
        UINT flags;
        BOOL answer;
    };
    // A greyed item, a dismissed menu and an id the menu lacks choose nothing; RETURNCMD answers.
    for (const SCase& c :
         {SCase{11, 0, FALSE}, SCase{0, 0, FALSE}, SCase{99, 0, FALSE}, SCase{10, TPM_RETURNCMD, 10}}) {
        runner.pick = c.pick;
        EXPECT_EQ(menu.TrackPopupMenu(c.flags, 0, 0, &owner), c.answer) << c.pick;
    }
    NPlatform::ProcessUiEvents();
    EXPECT_EQ(owner.commands, std::vector<UINT>{10});
    owner.DestroyWindow();
}

} // namespace
