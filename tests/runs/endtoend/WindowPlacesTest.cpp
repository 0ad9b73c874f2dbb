// Where the running program puts the windows in its main window: a unit's window whose saved place
// lies beyond the frame (saved on a larger screen, or laid out there by an earlier tile) opens
// inside it.
#include "RunningProgram.h"

#include "platform/window/MdiFrameWnd.h"

#include <string>
#include <vector>

namespace NEndToEnd {
namespace {

class WindowPlacesTest : public CRunningProgram {
protected:
    CMDIFrameWnd& Main() const { return dynamic_cast<CMDIFrameWnd&>(*frame); }

    // The shown windows of the main window, each with its place in the frame's client area.
    std::vector<CWnd*> ShownWindows() const {
        std::vector<CWnd*> shown;
        CWnd* client = Main().GetMDIClient();
        for (CWnd* child = client->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
            if (child->IsWindowVisible() && !child->IsIconic())
                shown.push_back(child);
        }
        return shown;
    }

    void ExpectAllInsideTheFrame() const {
        CRect client;
        Main().GetMDIClient()->GetClientRect(&client);
        Main().GetMDIClient()->ClientToScreen(&client);
        const std::vector<CWnd*> shown = ShownWindows();
        EXPECT_FALSE(shown.empty());
        for (CWnd* window : shown) {
            CRect place;
            window->GetWindowRect(&place);
            EXPECT_TRUE(place.left >= client.left && place.top >= client.top && place.right <= client.right &&
                        place.bottom <= client.bottom)
                << NarrowTitle(*window) << " at " << place.left - client.left << "," << place.top - client.top
                << " " << place.Width() << "x" << place.Height() << " in a frame of " << client.Width() << "x"
                << client.Height();
        }
    }

    static std::string NarrowTitle(const CWnd& window) { return CStr(window.GetWindowText()).GetNarrow(); }
};

TEST_F(WindowPlacesTest, AUnitWindowSavedBeyondTheFrameOpensInsideIt) {
    ASSERT_TRUE(Start("T430", "InstrumentWindow=1 0 1 -1 -1 -1 -1 2595 2109 3456 2808\n"
                              "StatusWindow=1 0 1 -1 -1 -1 -1 -900 -700 -300 -200\n"));
    EXPECT_EQ(ShownWindows().size(), 2U) << "the instrument and status windows";
    ExpectAllInsideTheFrame();
}

} // namespace
} // namespace NEndToEnd
