// The signals that ask the program to close reach the user-interface thread as a call of the close
// callback from its event loop, once per signal; the handlers in place before come back when the
// object goes.
#include "platform/runtime/CloseSignals.h"
#include "platform/runtime/DeleteLater.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/Wnd.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

namespace {

using NPlatform::CCloseSignals;

// Runs the loop's waiting events until the callback has been called `count` times, or 200 turns.
void ProcessUntil(const std::vector<int>& heard, std::size_t count) {
    for (int turn = 0; turn < 200 && heard.size() < count; ++turn)
        NPlatform::ProcessUiEvents();
}

TEST(CloseSignals, EachSignalReachesTheCallbackFromTheLoop) {
    std::vector<int> heard;
    CCloseSignals signals([&heard](int signal) { heard.push_back(signal); });
    ASSERT_TRUE(signals.IsInstalled());
    for (const int sig : {SIGTERM, SIGINT, SIGHUP})
        std::raise(sig);
    EXPECT_TRUE(heard.empty()) << "not from inside the signal handler";
    ProcessUntil(heard, 3);
    EXPECT_EQ(heard, (std::vector<int>{SIGTERM, SIGINT, SIGHUP}));
}

TEST(CloseSignals, TheActionsBeforeComeBack) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGHUP, &ignore, &previous), 0);
    {
        CCloseSignals signals([](int) {});
        struct sigaction now {};
        ::sigaction(SIGHUP, nullptr, &now);
        EXPECT_NE(now.sa_handler, SIG_IGN);
    }
    struct sigaction after {};
    ::sigaction(SIGHUP, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
    ::sigaction(SIGHUP, &previous, nullptr);
}

// A message box shown before the program's loop runs (a start-up message) holds the only event
// loop: the close still waits until the box has gone, since the box lives on the stack under it
// and would be destroyed with its parent window.
TEST(CloseSignals, TheCloseWaitsForABoxThatHoldsTheOnlyLoop) {
    bool boxOpen = false;
    bool ran = false;
    bool ranWhileTheBoxWasOpen = false;
    NPlatform::RunLater([&] {
        NPlatform::RunInOuterLoop([&] {
            ran = true;
            ranWhileTheBoxWasOpen = boxOpen;
        });
    });
    boxOpen = true;
    const int answer = MessageBox(nullptr, u"The script folder does not exist.", u"hgporo", MB_OK);
    boxOpen = false;
    // The close is tried again on a short timer once the box is asked to end.
    for (int turn = 0; turn < 400 && !ran; ++turn) {
        NPlatform::ProcessUiEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(answer, IDCANCEL) << "the box is ended as Cancel would end it";
    EXPECT_TRUE(ran);
    EXPECT_FALSE(ranWhileTheBoxWasOpen);
}

TEST(CloseSignals, TheNamesOfTheSignals) {
    EXPECT_STREQ(CCloseSignals::SignalName(SIGTERM), "SIGTERM");
    EXPECT_STREQ(CCloseSignals::SignalName(SIGINT), "SIGINT");
    EXPECT_STREQ(CCloseSignals::SignalName(SIGHUP), "SIGHUP");
    EXPECT_STREQ(CCloseSignals::SignalName(SIGSEGV), "signal");
}

} // namespace
