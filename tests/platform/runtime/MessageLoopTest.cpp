/*
 * Checks the message queue and the direct sending of messages. PostMessage puts a message in the
 * queue, and PumpMessages later hands it to its target; SendMessage calls the target before it
 * returns. The recorders write what reaches them into the fixture's log, with their own number
 * first, so one list shows the order across targets. The queue is shared by the cases, which is
 * why the fixture empties it after each.
 */
#include "MessageRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

class MessageLoop : public testing::Test {
protected:
    // Runs when the case's local recorders are already gone, so what is left in the queue for them
    // is dropped here and does not fill the queue of the next case.
    void TearDown() override { NPlatform::PumpMessages(); }

    std::vector<SNoted> m_log;
};

TEST_F(MessageLoop, PostedMessagesArriveInPostingOrderAcrossTargets) {
    CMessageRecorder a(1, m_log), b(2, m_log);
    EXPECT_TRUE(PostMessage(&a, WM_USER, 1, 10));
    EXPECT_TRUE(PostMessage(&b, WM_USER + 1, 2, 20));
    EXPECT_TRUE(PostMessage(&a, WM_APP, 3, -30));
    EXPECT_TRUE(m_log.empty()); // nothing before the pump
    EXPECT_TRUE(NPlatform::PumpMessages());
    EXPECT_EQ(m_log,
              (std::vector<SNoted>{{1, WM_USER, 1, 10}, {2, WM_USER + 1, 2, 20}, {1, WM_APP, 3, -30}}));
}

TEST_F(MessageLoop, PostWithoutTargetFails) {
    EXPECT_FALSE(PostMessage(nullptr, WM_USER, 0, 0));
}

TEST_F(MessageLoop, SendCallsAtOnceAndAnswers) {
    CMessageRecorder a(1, m_log);
    // The handler's result comes back through SendMessage: 40 + 2 gives 42. Without a target the
    // answer is 0.
    a.onMessage = [](UINT, WPARAM w, LPARAM l) { return static_cast<LRESULT>(w) + l; };
    EXPECT_EQ(SendMessage(&a, WM_USER, 40, 2), 42);
    EXPECT_EQ(m_log, (std::vector<SNoted>{{1, WM_USER, 40, 2}}));
    EXPECT_EQ(SendMessage(nullptr, WM_USER, 40, 2), 0);
}

TEST_F(MessageLoop, SendComesBeforeEarlierPosts) {
    CMessageRecorder a(1, m_log);
    PostMessage(&a, WM_USER, 1, 0);
    SendMessage(&a, WM_USER, 2, 0);
    NPlatform::PumpMessages();
    ASSERT_EQ(m_log.size(), 2u);
    // The log tells the two apart by wParam: 2 was sent, 1 was posted before it.
    EXPECT_EQ(m_log[0].wParam, 2u);
    EXPECT_EQ(m_log[1].wParam, 1u);
}

TEST_F(MessageLoop, DestroyedTargetGetsNothingMore) {
    auto doomed = std::make_unique<CMessageRecorder>(1, m_log);
    CMessageRecorder survivor(2, m_log);
    PostMessage(doomed.get(), WM_USER, 1, 0);
    PostMessage(&survivor, WM_USER, 2, 0);
    PostMessage(doomed.get(), WM_USER, 3, 0);
    // Kept to check that a target is known to be gone by its address alone; the object behind it
    // must not be touched any more.
    HWND stale = doomed.get();
    doomed.reset();
    EXPECT_FALSE(PostMessage(stale, WM_USER, 4, 0));
    EXPECT_EQ(SendMessage(stale, WM_USER, 5, 0), 0);
    NPlatform::PumpMessages();
    EXPECT_EQ(m_log, (std::vector<SNoted>{{2, WM_USER, 2, 0}}));
}

// Both messages are in the queue when the first handler deletes the second target, so whether a
// target still lives has to be decided at delivery, not when posting or at the start of the pump.
TEST_F(MessageLoop, TargetDestroyedByAnEarlierHandlerIsSkipped) {
    auto victim = std::make_unique<CMessageRecorder>(2, m_log);
    CMessageRecorder killer(1, m_log);
    killer.onMessage = [&](UINT, WPARAM, LPARAM) {
        victim.reset();
        return 0;
    };
    PostMessage(&killer, WM_USER, 0, 0);
    PostMessage(victim.get(), WM_USER, 0, 0);
    EXPECT_TRUE(NPlatform::PumpMessages());
    EXPECT_EQ(m_log, (std::vector<SNoted>{{1, WM_USER, 0, 0}}));
}

TEST_F(MessageLoop, HandlerMayDeleteItsOwnTarget) {
    auto self = std::make_unique<CMessageRecorder>(1, m_log);
    CMessageRecorder other(2, m_log);
    // The handler belongs to the object it deletes, so it uses nothing captured after the reset.
    // The pump must not touch the target after the call either, and has to drop the second message
    // to it.
    self->onMessage = [&](UINT, WPARAM, LPARAM) {
        self.reset();
        return 0;
    };
    PostMessage(self.get(), WM_USER, 0, 0);
    PostMessage(self.get(), WM_USER, 1, 0);
    PostMessage(&other, WM_USER, 2, 0);
    EXPECT_TRUE(NPlatform::PumpMessages());
    EXPECT_EQ(m_log, (std::vector<SNoted>{{1, WM_USER, 0, 0}, {2, WM_USER, 2, 0}}));
}

TEST_F(MessageLoop, MessagesPostedWhilePumpingArriveInTheSamePump) {
    CMessageRecorder a(1, m_log);
    // Message 0 posts 1, 1 posts 2 and 2 posts 3, which posts nothing: four deliveries from one
    // pump.
    a.onMessage = [&](UINT, WPARAM w, LPARAM) {
        if (w < 3)
            PostMessage(&a, WM_USER, w + 1, 0);
        return 0;
    };
    PostMessage(&a, WM_USER, 0, 0);
    EXPECT_TRUE(NPlatform::PumpMessages());
    ASSERT_EQ(m_log.size(), 4u);
    EXPECT_EQ(m_log.back().wParam, 3u);
}

TEST_F(MessageLoop, EndlessRepostingCannotHangThePump) {
    CMessageRecorder a(1, m_log);
    bool keepGoing = true;
    a.onMessage = [&](UINT, WPARAM, LPARAM) {
        if (keepGoing)
            PostMessage(&a, WM_USER, 0, 0);
        return 0;
    };
    PostMessage(&a, WM_USER, 0, 0);
    // FALSE says that the pump gave up with work left. Each of the 100000 deliveries posted one
    // more message, so one is still waiting; once the reposting stops, the next pump delivers it
    // and returns TRUE.
    EXPECT_FALSE(NPlatform::PumpMessages());
    EXPECT_EQ(m_log.size(), 100000u);
    keepGoing = false;
    EXPECT_TRUE(NPlatform::PumpMessages());
}

// The queue takes 10000 messages, here 0 to 9999, and refuses the next without losing any it
// holds. Pumping makes room again.
TEST_F(MessageLoop, FullQueueRefusesPosts) {
    CMessageRecorder a(1, m_log);
    for (int i = 0; i < 10000; ++i)
        ASSERT_TRUE(PostMessage(&a, WM_USER, i, 0)) << i;
    EXPECT_FALSE(PostMessage(&a, WM_USER, 10000, 0));
    EXPECT_TRUE(NPlatform::PumpMessages());
    ASSERT_EQ(m_log.size(), 10000u);
    EXPECT_EQ(m_log.back().wParam, 9999u);
    EXPECT_TRUE(PostMessage(&a, WM_USER, 0, 0));
}

TEST_F(MessageLoop, WorkerThreadsPostToTheInterfaceThread) {
    CMessageRecorder a(1, m_log);
    // Two threads post 4000 messages together, well below the 10000 the queue holds, so none is
    // refused.
    constexpr int kEach = 2000;
    auto worker = [&](WPARAM thread) {
        for (int i = 0; i < kEach; ++i)
            PostMessage(&a, WM_APP, thread, i);
    };
    std::thread first(worker, 1), second(worker, 2);
    // Both threads must be done before the pump, or it could return before their last messages are
    // posted.
    first.join();
    second.join();
    EXPECT_TRUE(NPlatform::PumpMessages());
    ASSERT_EQ(m_log.size(), 2u * kEach);
    // Each thread's messages keep their order, whatever the interleaving.
    LPARAM next[3] = {0, 0, 0};
    // The wParam is the thread's number, 1 or 2, and picks the number expected next from that
    // thread; slot 0 is not used.
    for (const SNoted& noted : m_log) {
        ASSERT_EQ(noted.lParam, next[noted.wParam]);
        ++next[noted.wParam];
    }
}

} // namespace
