// The real event loop: the application object made by the test main runs it.
#include "MessageRecorder.h"

#include "support/TestHost.h"

#include "platform/runtime/AppHost.h"

#include <gtest/gtest.h>

#include <thread>

using NPlatform::CAppHost;

namespace {

class EventLoop : public testing::Test {
protected:
    // The idle handlers capture a test's local variables by reference, so none may stay installed
    // when the loop runs for a later test.
    ~EventLoop() override { NPlatform::SetIdleHandler(nullptr); }
    // The recorders of a test write into this log, so it also shows how many messages arrived.
    std::vector<SNoted> m_log;
};

TEST_F(EventLoop, RunsPostedMessagesUntilQuit) {
    CMessageRecorder window(1, m_log);
    window.onMessage = [](UINT, WPARAM w, LPARAM) {
        // The first message is merely noted; the second quits, and its 7 becomes the answer of
        // Run.
        if (w == 2)
            CAppHost::Quit(7);
        return 0;
    };
    PostMessage(&window, WM_USER, 1, 0);
    PostMessage(&window, WM_USER, 2, 0);
    EXPECT_EQ(TestAppHost().Run(), 7);
    EXPECT_EQ(m_log.size(), 2u);
}

TEST_F(EventLoop, QuitBeforeRunStillEndsIt) {
    // A quit asked for before the loop starts must be kept, or Run would wait without end.
    CAppHost::Quit(3);
    EXPECT_EQ(TestAppHost().Run(), 3);
}

TEST_F(EventLoop, PostFromAWorkerWakesTheLoop) {
    CMessageRecorder window(1, m_log);
    window.onMessage = [](UINT, WPARAM w, LPARAM) {
        CAppHost::Quit(static_cast<int>(w));
        return 0;
    };
    std::thread worker([&] { PostMessage(&window, WM_APP, 11, 0); });
    EXPECT_EQ(TestAppHost().Run(), 11);
    // The worker uses the window by reference, so it must have finished before the window goes.
    worker.join();
    EXPECT_EQ(m_log, (std::vector<SNoted>{{1, WM_APP, 11, 0}}));
}

void QuitFromTimer(HWND, UINT, UINT_PTR id, DWORD) {
    // A timer repeats until it is killed, and a later test's loop would be ended by it.
    KillTimer(nullptr, id);
    CAppHost::Quit(5);
}

TEST_F(EventLoop, ThreadTimerFiresOnTheSystemClock) {
    ASSERT_NE(SetTimer(nullptr, 0, 10, QuitFromTimer), 0u);
    EXPECT_EQ(TestAppHost().Run(), 5);
}

TEST_F(EventLoop, IdleCountRisesWhileTheHandlerWantsMore) {
    std::vector<LONG> counts;
    NPlatform::SetIdleHandler([&](LONG count) {
        counts.push_back(count);
        if (count == 3)
            CAppHost::Quit(0);
        return TRUE;
    });
    CMessageRecorder window(1, m_log);
    PostMessage(&window, WM_USER, 0, 0); // opens an idle period
    EXPECT_EQ(TestAppHost().Run(), 0);
    // The loop may call the handler again before it acts on the quit, so only the first four
    // counts are fixed.
    ASSERT_GE(counts.size(), 4u);
    EXPECT_EQ(std::vector<LONG>(counts.begin(), counts.begin() + 4), (std::vector<LONG>{0, 1, 2, 3}));
}

TEST_F(EventLoop, MessagesStartANewIdlePeriod) {
    std::vector<LONG> counts;
    CMessageRecorder window(1, m_log);
    int periods = 0;
    NPlatform::SetIdleHandler([&](LONG count) {
        counts.push_back(count);
        // Count 0 asks for more and count 1 ends the period, so three periods give 0, 1 three
        // times over.
        if (count < 1)
            return TRUE;
        // The period ends here; a message opens the next one.
        if (++periods == 3)
            CAppHost::Quit(0);
        else
            PostMessage(&window, WM_USER, 0, 0);
        return FALSE;
    });
    PostMessage(&window, WM_USER, 0, 0);
    EXPECT_EQ(TestAppHost().Run(), 0);
    EXPECT_EQ(counts, (std::vector<LONG>{0, 1, 0, 1, 0, 1}));
    // One message came from the test and two from the handler; the third period quits instead of
    // posting.
    EXPECT_EQ(m_log.size(), 3u);
}

} // namespace
