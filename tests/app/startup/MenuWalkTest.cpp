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

CRect ScreenRectOf(CWnd* window) {
    CRect rect;
    window->GetWindowRect(&rect);
    return rect;
}

// Window > Cascade: each window keeps the size it had, cut only where the area ends, and never to
// less than half the area (or its own size, when that is smaller): a window the user can work in,
// not a title bar. Every window lies inside the area.
void ExpectCascadeKeepsSizes(CWnd& area, const std::vector<CWnd*>& windows,
                             const std::vector<CRect>& before) {
    CRect client;
    area.GetClientRect(&client);
    area.ClientToScreen(&client);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const CRect after = ScreenRectOf(windows[i]);
        SCOPED_TRACE("window " + std::to_string(i) + ": " + std::to_string(before[i].Width()) + " x " +
                     std::to_string(before[i].Height()) + " before, " + std::to_string(after.Width()) +
                     " x " + std::to_string(after.Height()) + " after");
        EXPECT_LE(after.Width(), before[i].Width());
        EXPECT_LE(after.Height(), before[i].Height());
        EXPECT_GE(after.Width(), std::min<LONG>(before[i].Width(), client.Width() / 2));
        EXPECT_GE(after.Height(), std::min<LONG>(before[i].Height(), client.Height() / 2));
        EXPECT_GE(after.left, client.left);
        EXPECT_GE(after.top, client.top);
        EXPECT_LE(after.right, client.right);
        EXPECT_LE(after.bottom, client.bottom);
        // Cut only where the area ends.
        if (after.Width() < before[i].Width())
            EXPECT_GE(after.right, client.right - 4);
        if (after.Height() < before[i].Height())
            EXPECT_GE(after.bottom, client.bottom - 4);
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
    const auto rectOf = ScreenRectOf;
    const auto rectsOf = [&windows] {
        std::vector<CRect> rects;
        for (CWnd* window : windows)
            rects.push_back(ScreenRectOf(window));
        return rects;
    };
    CWnd* area = frame->GetMDIClient();
    ASSERT_NE(area, nullptr);
    // From the places the windows opened at.
    std::vector<CRect> before = rectsOf();
    ASSERT_TRUE(NPlatform::SimulateMenuCommand(frame, ID_WINDOW_CASCADE));
    Settle();
    ExpectCascadeKeepsSizes(*area, windows, before);
    Snapshot(*frame, "window_cascade.png");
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
    // From the tiled places.
    before = rectsOf();
    ASSERT_TRUE(NPlatform::SimulateMenuCommand(frame, ID_WINDOW_CASCADE));
    Settle();
    ExpectCascadeKeepsSizes(*area, windows, before);
    // Cascaded: each one lower and further right than the one before, in some order.
    std::set<LONG> tops;
    std::set<LONG> lefts;
    for (CWnd* window : windows) {
        tops.insert(rectOf(window).top);
        lefts.insert(rectOf(window).left);
    }
    EXPECT_EQ(tops.size(), windows.size()) << "no two windows at the same height";
    EXPECT_EQ(lefts.size(), windows.size()) << "no two windows at the same left edge";
    EXPECT_TRUE(NPlatform::SimulateMenuCommand(frame, ID_WINDOW_ARRANGE));
    Settle();
}

} // namespace
