// The mouse capture of the window layer: while a window holds it, the simulated mouse reaches it
// wherever the pointer is (another window, a point outside its own client area), in its own
// client coordinates; ReleaseCapture, another window's capture or the window's destruction end
// it, and the window losing it is told.
#include "WindowTestSupport.h"

#include "platform/window/SimulatedInput.h"
#include "platform/window/Wnd.h"

#include <gtest/gtest.h>

namespace {

// Notes its mouse messages ("A move 20,-5"); takes the capture on a press and, as a splitter
// does, lets go of it when the button goes up.
class CMouseWnd : public CWnd {
public:
    CMouseWnd(std::string name, TLog& log, bool captureOnPress = false)
        : m_name(std::move(name)), m_log(log), m_captureOnPress(captureOnPress) {}

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        const std::string at =
            std::to_string(GET_X_LPARAM(lParam)) + "," + std::to_string(GET_Y_LPARAM(lParam));
        switch (msg) {
        case WM_MOUSEMOVE:
            m_log.push_back(m_name + " move " + at);
            break;
        case WM_LBUTTONDOWN:
            m_log.push_back(m_name + " down " + at);
            if (m_captureOnPress)
                SetCapture();
            break;
        case WM_LBUTTONUP:
            m_log.push_back(m_name + " up " + at);
            if (m_captureOnPress && GetCapture() == this)
                ReleaseCapture();
            break;
        case WM_CAPTURECHANGED: {
            CWnd* taker = FromHandle(reinterpret_cast<HWND>(lParam));
            m_log.push_back(m_name + " capture lost to " + (taker ? "other" : "none"));
            break;
        }
        default:
            break;
        }
        return CWnd::WindowProc(msg, wParam, lParam);
    }

private:
    std::string m_name;
    TLog& m_log;
    bool m_captureOnPress;
};

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// Two sibling windows in one frame: A at (10, 10) and B at (200, 50), each 100 x 80.
class MouseCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                   CRect(20, 20, 420, 320), nullptr, 0));
        ASSERT_TRUE(a.Create(nullptr, u"A", kChild, CRect(10, 10, 110, 90), &frame, 1));
        ASSERT_TRUE(b.Create(nullptr, u"B", kChild, CRect(200, 50, 300, 130), &frame, 2));
        NPlatform::ActivateForTest(&frame);
    }
    void TearDown() override {
        ReleaseCapture();
        frame.DestroyWindow();
        NPlatform::ProcessUiEvents();
    }

    TLog log;
    CWnd frame;
    CMouseWnd a{"A", log, true};
    CMouseWnd b{"B", log};
};

} // namespace

TEST_F(MouseCaptureTest, TheCapturingWindowGetsTheMouseOverAnotherWindowInItsOwnCoordinates) {
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_EQ(a.SetCapture(), nullptr) << "nobody held it before";
    EXPECT_EQ(CWnd::GetCapture(), &a);

    // B's (5, 5) is the frame's (205, 55), which is A's (195, 45).
    NPlatform::SimulateMouseMoveAt(&b, POINT{5, 5});
    EXPECT_EQ(log, (TLog{"A move 195,45"}));

    log.clear();
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(log, (TLog{"A capture lost to none"}));
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_FALSE(ReleaseCapture()) << "nothing left to release";

    log.clear();
    NPlatform::SimulateMouseMoveAt(&b, POINT{5, 5});
    EXPECT_EQ(log, (TLog{"B move 5,5"})) << "the mouse goes where it points again";
}

TEST_F(MouseCaptureTest, ADragThatEndsOutsideTheWindowReleasesTheCaptureOnTheButtonUp) {
    // Pressed in A, which takes the capture; the button goes up over B.
    NPlatform::SimulateDragAt(&a, POINT{50, 40}, POINT{50, -30}, false, false, 2);
    EXPECT_EQ(log,
              (TLog{"A down 50,40", "A move 50,5", "A move 50,-30", "A up 50,-30", "A capture lost to none"}))
        << "the moves above the window come to it with their negative coordinates";
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    log.clear();
    NPlatform::SimulateClickAt(&b, POINT{5, 5});
    EXPECT_EQ(log, (TLog{"B down 5,5", "B up 5,5"})) << "B gets its own clicks afterwards";
}

TEST_F(MouseCaptureTest, AClickOnAnotherWindowDuringACaptureReachesTheCapturingWindow) {
    a.SetCapture();
    NPlatform::SimulateClickAt(&b, POINT{10, 20});
    EXPECT_EQ(log, (TLog{"A down 200,60", "A up 200,60", "A capture lost to none"}));
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(MouseCaptureTest, AnotherWindowTakingTheCaptureTellsTheOneThatHeldIt) {
    a.SetCapture();
    EXPECT_EQ(b.SetCapture(), &a);
    EXPECT_EQ(log, (TLog{"A capture lost to other"}));
    EXPECT_EQ(CWnd::GetCapture(), &b);
    log.clear();
    EXPECT_EQ(b.SetCapture(), &b) << "taken again by the holder: nobody is told";
    EXPECT_TRUE(log.empty());
}

TEST_F(MouseCaptureTest, AWindowWithoutAWindowTakesNothingAndADestroyedOneLetsGo) {
    CWnd none;
    EXPECT_EQ(none.SetCapture(), nullptr);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    b.SetCapture();
    b.DestroyWindow();
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    NPlatform::SimulateMouseMoveAt(&a, POINT{3, 4});
    EXPECT_EQ(log, (TLog{"A move 3,4"}));
}
