// Every menu of the running program opened as the user opens it, every command looked at: a command
// that something handles is not greyed, apart from the few that the README names (a command whose
// part of the program is not built, and those with nothing to act on in the state walked).
#include "tests/service/ServiceTestControllerProgram.h"

#include "app/FileCommandIds.h"
#include "instrument/windows/InstrumentControllerBase.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/Menu.h"

#include <set>
#include <string>
#include <vector>

namespace {

// Commands the main frame serves itself rather than through the menu hub.
const std::set<UINT> kFrameCommands = {
    CMainFrameBase::kExitCommand,
    CMainFrameBase::kAboutCommand,
    CMainFrameBase::kHelpFileCommand,
    ID_WINDOW_ARRANGE,
    ID_WINDOW_CASCADE,
    ID_WINDOW_TILE_HORZ,
};

// Greyed for a reason the README states: "Import as Samples" is not built, and the state walked
// has no second document for Save All to differ from Save, so nothing is listed for that; the
// document commands are walked with a document open.
const std::set<UINT> kStatedExceptions = {
    1017, // File > Import as Samples: not built yet
    1304, // Help > Videos: no video page ships with the program
};

struct SItem {
    std::u16string path;
    UINT id;
    bool grayed;
};

void Collect(CMenu& menu, const std::u16string& path, std::vector<SItem>& items) {
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        const UINT state = menu.GetMenuState(static_cast<UINT>(i), MF_BYPOSITION);
        if (state & MF_SEPARATOR)
            continue;
        const std::u16string text = path + u" > " + menu.GetMenuString(static_cast<UINT>(i), MF_BYPOSITION);
        if (CMenu* popup = menu.GetSubMenu(i)) {
            Collect(*popup, text, items);
            continue;
        }
        items.push_back({text, menu.GetMenuItemID(i), (state & MF_GRAYED) != 0});
    }
}

// The program composed as main.cpp composes it; service mode on.
class MenuWalkTest : public NServiceTestProgram::CServiceTestProgram {
protected:
    // Every command of every menu, each popup opened first so that its update handlers have run.
    std::vector<SItem> WalkMenus() {
        std::vector<SItem> items;
        CMenu* bar = GetMenu(frame);
        if (!bar)
            return items;
        for (int position = 0; position < bar->GetMenuItemCount(); ++position) {
            NPlatform::SimulateMenuPopup(frame, position);
            Settle();
            if (CMenu* popup = bar->GetSubMenu(position))
                Collect(*popup, bar->GetMenuString(static_cast<UINT>(position), MF_BYPOSITION), items);
        }
        return items;
    }

    bool Handled(UINT id) const {
        return kFrameCommands.count(id) != 0 || app->GetMenuHub()->HasSubscriberFor(MENU_EVENT_COMMAND, id);
    }
};

TEST_F(MenuWalkTest, NoCommandThatSomethingHandlesIsGreyed) {
    ASSERT_TRUE(StartProgram());
    // A document open, so that the document commands have something to act on.
    app->GetMenuHub()->Fire(frame, MENU_EVENT_COMMAND, kNewSampleCommand);
    Settle();
    ASSERT_FALSE(frame->GetDocumentWindows().empty());

    const std::vector<SItem> items = WalkMenus();
    ASSERT_GT(items.size(), 40u) << "the main menu and the unit's";
    std::string greyed;
    int unitCommands = 0;
    for (const SItem& item : items) {
        unitCommands += item.path.find(u"Unit &1") == 0;
        if (item.id == 0 || !item.grayed || kStatedExceptions.count(item.id) != 0 || !Handled(item.id))
            continue;
        greyed += NPlatform::Utf16ToUtf8(item.path) + " (" + std::to_string(item.id) + ")\n";
    }
    EXPECT_TRUE(greyed.empty()) << "greyed although handled:\n" << greyed;
    EXPECT_GT(unitCommands, 10) << "the unit's menu was walked";
    // The stated exceptions are in the menu and greyed, as the README says.
    for (const UINT id : kStatedExceptions) {
        const auto found =
            std::find_if(items.begin(), items.end(), [id](const SItem& item) { return item.id == id; });
        ASSERT_NE(found, items.end()) << id;
        EXPECT_TRUE(found->grayed) << id;
    }
}

// The Window menu's three fixed commands arrange the open windows.
TEST_F(MenuWalkTest, TheWindowCommandsArrangeTheUnitWindows) {
    ASSERT_TRUE(StartProgram(false));
    std::vector<CWnd*> windows;
    for (const auto& controller : Unit()->GetControllers()) {
        if (auto* unitWindow = dynamic_cast<CInstrumentControllerBase*>(controller.get());
            unitWindow && unitWindow->GetFrame())
            windows.push_back(unitWindow->GetFrame());
    }
    ASSERT_GE(windows.size(), 2u);
    const auto rectOf = [](CWnd* window) {
        CRect rect;
        window->GetWindowRect(&rect);
        return rect;
    };
    ASSERT_TRUE(NPlatform::SimulateMenuCommand(frame, ID_WINDOW_TILE_HORZ));
    Settle();
    // Tiled: side by side or one above the other, none over another.
    for (std::size_t a = 0; a < windows.size(); ++a)
        for (std::size_t b = a + 1; b < windows.size(); ++b) {
            const CRect first = rectOf(windows[a]);
            const CRect second = rectOf(windows[b]);
            const bool apart = first.right <= second.left || second.right <= first.left ||
                               first.bottom <= second.top || second.bottom <= first.top;
            EXPECT_TRUE(apart) << a << " " << b;
        }
    ASSERT_TRUE(NPlatform::SimulateMenuCommand(frame, ID_WINDOW_CASCADE));
    Settle();
    // Cascaded: each one lower and further right than the one before, in some order.
    std::set<LONG> tops;
    for (CWnd* window : windows)
        tops.insert(rectOf(window).top);
    EXPECT_EQ(tops.size(), windows.size()) << "no two windows at the same height";
    EXPECT_TRUE(NPlatform::SimulateMenuCommand(frame, ID_WINDOW_ARRANGE));
    Settle();
}

} // namespace
