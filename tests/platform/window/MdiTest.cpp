/*
 * Runs MDI child frames inside a live main frame and checks activation order, closing, tiling,
 * size limits and where the focus returns after a dialog. The fixture creates the frame, registers
 * it as the main window and activates it, so child frames created with a null parent end up in it.
 * The noting child appends a line to the fixture's log before the base class handles a message,
 * which lets tests compare the order of arrival. Creation logs messages too, so tests clear the
 * log just before the step they measure. Several results are read after ProcessUiEvents has run
 * the pending work.
 */
#include "WindowTestSupport.h"

#include "platform/window/MdiChildWnd.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/View.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A child frame that notes its activation, closing and size limits.
class CNotingChild : public CMDIChildWnd {
public:
    CNotingChild(std::string name, TLog& log) : m_name(std::move(name)), m_log(log) {}

    // Notes the message first and hands it to the base class last. The base class sends further
    // messages from inside its handling, so this order puts "WM_CLOSE" in the log ahead of the
    // "WM_DESTROY" it causes.
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
        case WM_MDIACTIVATE:
            // lParam carries the window being activated, and both the old and the new child get
            // this message. Comparing it with this object tells the two roles apart.
            m_log.push_back(m_name +
                            (reinterpret_cast<HWND>(lParam) == this ? " activated" : " deactivated"));
            break;
        case WM_NCACTIVATE:
            m_log.push_back(m_name + (wParam ? " nc on" : " nc off"));
            break;
        case WM_CLOSE:
            m_log.push_back(m_name + " WM_CLOSE");
            break;
        case WM_DESTROY:
            m_log.push_back(m_name + " WM_DESTROY");
            break;
        case WM_GETMINMAXINFO:
            // A zero width means no limit, so the height counts only when a width is set as well.
            if (minimum.cx > 0) {
                auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
                info->ptMinTrackSize = POINT{minimum.cx, minimum.cy};
            }
            break;
        default:
            break;
        }
        return CMDIChildWnd::WindowProc(msg, wParam, lParam);
    }

    // Smallest outer size this child reports. Tests set it before Create, so that it already holds
    // for the first sizing.
    SIZE minimum{};

private:
    std::string m_name;
    // Held by reference: the log must outlive the child. The tests use the fixture's member, which
    // outlives their local children.
    TLog& m_log;
};

constexpr DWORD kHiddenFrameStyle = 0x46CF0000; // overlapped child frame, not visible
// 0x46CF0000 with the visible bit 0x10000000 gives 0x56CF0000. A child created with this style
// becomes the active one at once, while the hidden style leaves the active child as it was.
constexpr DWORD kChildFrameStyle = kHiddenFrameStyle | WS_VISIBLE;

class MdiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(frame.Create(u"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 700)));
        // A child frame created with a null parent finds its MDI frame through the main window, so
        // this has to come before any such Create.
        SetMainWnd(&frame);
        NPlatform::ActivateForTest(&frame);
    }
    void TearDown() override {
        // Clears the main window before the frame is destroyed, so it does not go on naming a dead
        // window, then drains pending events while the frame object still exists.
        SetMainWnd(nullptr);
        frame.DestroyWindow();
        NPlatform::ProcessUiEvents();
    }

    TLog log;
    CMDIFrameWnd frame;
};

TEST_F(MdiTest, TheFrameHoldsAnMdiClient) {
    CWnd* client = frame.GetMDIClient();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->GetParent(), &frame);
    EXPECT_EQ(frame.MDIGetActive(), nullptr);
}

TEST_F(MdiTest, ActivationMovesBetweenChildFrames) {
    CNotingChild first("first", log);
    CNotingChild second("second", log);
    ASSERT_TRUE(first.Create(nullptr, u"First", kChildFrameStyle, CRect(), nullptr));
    EXPECT_EQ(frame.MDIGetActive(), &first);
    EXPECT_EQ(first.GetMDIFrame(), &frame);
    log.clear();

    ASSERT_TRUE(second.Create(nullptr, u"Second", kChildFrameStyle, CRect(), &frame));
    NPlatform::ProcessUiEvents();
    EXPECT_EQ(frame.MDIGetActive(), &second);
    // The old child hears of its loss in full before the new one hears of its gain, and for each
    // the title bar message comes before the activation message.
    const TLog expected{"first nc off", "first deactivated", "second nc on", "second activated"};
    EXPECT_EQ(log, expected);

    log.clear();
    // No events are processed before the checks below: the switch and its four messages are
    // complete when the call returns.
    first.MDIActivate();
    EXPECT_EQ(frame.MDIGetActive(), &first);
    EXPECT_EQ(log, (TLog{"second nc off", "second deactivated", "first nc on", "first activated"}));
    EXPECT_EQ(first.GetWindowText(), u"First");
}

TEST_F(MdiTest, AHiddenChildFrameShowsWhenActivated) {
    CNotingChild child("child", log);
    ASSERT_TRUE(child.Create(nullptr, u"", kHiddenFrameStyle, CRect(), nullptr));
    EXPECT_FALSE(child.IsWindowVisible());
    EXPECT_EQ(frame.MDIGetActive(), nullptr);
    // Activation alone must make the window visible; nothing here calls ShowWindow.
    frame.MDIActivate(&child);
    EXPECT_TRUE(child.IsWindowVisible());
    EXPECT_EQ(frame.MDIGetActive(), &child);
}

TEST_F(MdiTest, ViewsFillTheChildFramesClientArea) {
    CNotingChild child("child", log);
    // The outer size is 400 x 300. Borders and caption take their part, so the client checks below
    // ask only for more than 300 x 200.
    ASSERT_TRUE(child.Create(nullptr, u"", kChildFrameStyle, CRect(10, 10, 410, 310), nullptr));
    CRect client;
    child.GetClientRect(&client);
    EXPECT_GT(client.Width(), 300);
    EXPECT_GT(client.Height(), 200);
    CView view;
    ASSERT_TRUE(view.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, client, &child, 0));
    EXPECT_EQ(view.GetParent(), &child);
    CRect viewRect;
    view.GetClientRect(&viewRect);
    EXPECT_EQ(viewRect.Size(), client.Size());
}

TEST_F(MdiTest, ClosingAChildFrameDestroysItAndActivatesAnother) {
    CNotingChild first("first", log);
    auto second = std::make_unique<CNotingChild>("second", log);
    ASSERT_TRUE(first.Create(nullptr, u"", kChildFrameStyle, CRect(), nullptr));
    ASSERT_TRUE(second->Create(nullptr, u"", kChildFrameStyle, CRect(), nullptr));
    log.clear();
    second->SendMessage(WM_CLOSE);
    NPlatform::ProcessUiEvents();
    // Closing destroys the window but not the object, which the unique_ptr still owns, so its
    // handle can be read here and must be null.
    EXPECT_EQ(second->GetSafeHwnd(), nullptr);
    // Other messages may follow, so only the first two entries are pinned down.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "second WM_CLOSE");
    EXPECT_EQ(log[1], "second WM_DESTROY");
    EXPECT_EQ(frame.MDIGetActive(), &first);
}

// The frame that goes hands the front to the one that lay under it (the window that opened it),
// not to the first one made.
TEST_F(MdiTest, ClosingTheActiveChildFrameBringsBackTheOneUnderIt) {
    CNotingChild unit("unit", log);
    CNotingChild document("document", log);
    auto nested = std::make_unique<CNotingChild>("nested", log);
    ASSERT_TRUE(unit.Create(nullptr, u"Unit", kChildFrameStyle, CRect(), nullptr));
    ASSERT_TRUE(document.Create(nullptr, u"Document", kChildFrameStyle, CRect(), nullptr));
    // Activating both in turn fixes the order from the bottom as unit, document, and nested then
    // opens on top. Closing nested must give document; a choice by creation order would give unit.
    unit.MDIActivate();
    document.MDIActivate();
    ASSERT_TRUE(nested->Create(nullptr, u"Nested", kChildFrameStyle, CRect(), nullptr));
    NPlatform::ProcessUiEvents();
    ASSERT_EQ(frame.MDIGetActive(), nested.get());
    nested->SendMessage(WM_CLOSE);
    NPlatform::ProcessUiEvents();
    EXPECT_EQ(frame.MDIGetActive(), &document);
}

// A dialog opened over a document window, modal or modeless, gives the front and the focus back to
// that window and the control it came from when it goes.
TEST_F(MdiTest, ADialogThatGoesGivesTheFocusBackToTheWindowThatOpenedIt) {
    constexpr UINT kAllControls = 60001;
    CNotingChild unit("unit", log);
    CNotingChild document("document", log);
    ASSERT_TRUE(document.Create(nullptr, u"Document", kChildFrameStyle, CRect(), nullptr));
    // Created after document, so unit is in front until the helper below activates document.
    ASSERT_TRUE(unit.Create(nullptr, u"Unit", kChildFrameStyle, CRect(), nullptr));
    CFormView form(kAllControls);
    ASSERT_TRUE(form.CreateEx(0, nullptr, nullptr, WS_VISIBLE, CRect(0, 0, 300, 200), &document, 0));
    // A failed ASSERT in this lambda leaves the lambda only; the test itself runs on.
    const auto focusInDocument = [&] {
        document.MDIActivate();
        form.GetDlgItem(103)->SetFocus();
        NPlatform::ProcessUiEvents();
        ASSERT_EQ(CWnd::GetFocus(), form.GetDlgItem(103));
    };
    const auto expectBack = [&](const char* how) {
        EXPECT_EQ(CWnd::GetActiveWindow(), &frame) << how;
        EXPECT_EQ(frame.MDIGetActive(), &document) << how;
        EXPECT_EQ(CWnd::GetFocus(), form.GetDlgItem(103)) << how;
    };

    focusInDocument();
    {
        // The scope ends the dialog object too, so the check after it sees the state with the
        // dialog wholly gone.
        CDialog modeless;
        ASSERT_TRUE(modeless.Create(kAllControls, &document));
        NPlatform::ActivateForTest(&modeless);
        ASSERT_EQ(CWnd::GetActiveWindow(), &modeless);
        modeless.DestroyWindow();
        NPlatform::ProcessUiEvents();
    }
    expectBack("modeless dialog closed");

    focusInDocument();
    NPlatform::CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scoped(runner);
    // Runs inside DoModal in place of a user. Escape ends the dialog first, so DoModal answers
    // IDCANCEL and the IDOK returned here does not count.
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        EXPECT_EQ(CWnd::GetActiveWindow(), &dialog);
        NPlatform::SimulateKey(VK_ESCAPE);
        return IDOK;
    });
    CDialog modal(kAllControls, &document);
    EXPECT_EQ(modal.DoModal(), IDCANCEL) << "ended by Escape";
    NPlatform::ProcessUiEvents();
    expectBack("modal dialog ended");
    form.DestroyWindow();
}

TEST_F(MdiTest, MinimiseAndRestore) {
    CNotingChild child("child", log);
    ASSERT_TRUE(child.Create(nullptr, u"", kChildFrameStyle, CRect(), nullptr));
    child.ShowWindow(SW_MINIMIZE);
    NPlatform::ProcessUiEvents();
    EXPECT_TRUE(child.IsIconic());
    child.MDIRestore();
    NPlatform::ProcessUiEvents();
    EXPECT_FALSE(child.IsIconic());
    child.MDIMaximize();
    NPlatform::ProcessUiEvents();
    EXPECT_TRUE(child.IsZoomed());
}

TEST_F(MdiTest, MinimumTrackSizeHolds) {
    CNotingChild child("child", log);
    child.minimum = SIZE{300, 200};
    ASSERT_TRUE(child.Create(nullptr, u"", kChildFrameStyle, CRect(0, 0, 400, 300), nullptr));
    // Asks for 100 x 100, below the limit; the window must stop at 300 x 200 or more.
    child.MoveWindow(0, 0, 100, 100);
    CRect window;
    child.GetWindowRect(&window);
    EXPECT_GE(window.Width(), 300);
    EXPECT_GE(window.Height(), 200);
}

// Window > Tile with few or many windows, small or with a minimum size larger than their share of
// the frame: every window lies inside the frame's client area, and windows that fit their share do
// not overlap.
TEST_F(MdiTest, TileKeepsEveryWindowInsideTheFrame) {
    struct SCase {
        int count;
        SIZE minimum;
    };
    // Fourteen windows of at least 400 x 300 need 1,680,000 square pixels and the whole frame has
    // 630,000, so they must overlap. The 850 x 650 case leaves almost no room to shift a window.
    for (const SCase& c : {SCase{3, SIZE{}}, SCase{5, SIZE{}}, SCase{14, SIZE{}}, SCase{14, SIZE{400, 300}},
                           SCase{4, SIZE{850, 650}}}) {
        SCOPED_TRACE(std::to_string(c.count) + " windows, minimum " + std::to_string(c.minimum.cx));
        std::vector<std::unique_ptr<CNotingChild>> children;
        for (int i = 0; i < c.count; ++i) {
            children.push_back(std::make_unique<CNotingChild>("child", log));
            children.back()->minimum = c.minimum;
            // Starts as a cascade that runs out of the frame: window 13 spans 650 to 950 across
            // and 520 to 720 down, so tiling has to move it back inside.
            ASSERT_TRUE(children.back()->Create(nullptr, u"", kChildFrameStyle,
                                                CRect(50 * i, 40 * i, 50 * i + 300, 40 * i + 200), nullptr));
        }
        frame.MDITile();
        NPlatform::ProcessUiEvents();
        CRect client;
        frame.GetMDIClient()->GetClientRect(&client);
        // GetClientRect starts at 0,0 while GetWindowRect below answers in screen coordinates, so
        // the two can be compared only after this conversion.
        frame.GetMDIClient()->ClientToScreen(&client);
        std::vector<CRect> places;
        for (const auto& child : children) {
            CRect place;
            child->GetWindowRect(&place);
            EXPECT_TRUE(place.left >= client.left && place.top >= client.top && place.right <= client.right &&
                        place.bottom <= client.bottom)
                << "window at " << place.left << "," << place.top << " " << place.Width() << "x"
                << place.Height();
            places.push_back(place);
        }
        // The condition on the minimum skips the overlap check for cases with a size limit.
        // Starting j at i + 1 compares each pair once.
        for (std::size_t i = 0; c.minimum.cx == 0 && i < places.size(); ++i) {
            for (std::size_t j = i + 1; j < places.size(); ++j) {
                const CRect& a = places[i];
                const CRect& b = places[j];
                // Right and bottom edges are exclusive, so windows that merely touch count as
                // apart.
                const bool apart =
                    a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
                EXPECT_TRUE(apart) << "windows " << i << " and " << j;
            }
        }
        // The next case tiles whatever the frame still holds, so this one's windows must go first.
        for (const auto& child : children)
            child->DestroyWindow();
        NPlatform::ProcessUiEvents();
    }
}

TEST_F(MdiTest, AChildFrameNeedsAnMdiFrame) {
    // With neither a parent nor a main window there is no MDI frame to be found, and Create must
    // fail instead of making a stray window.
    SetMainWnd(nullptr);
    CNotingChild child("child", log);
    EXPECT_FALSE(child.Create(nullptr, u"", kChildFrameStyle, CRect(), nullptr));
}

} // namespace
