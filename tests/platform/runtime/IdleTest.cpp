/*
 * Checks the idle loop: RunIdle calls the installed handler with a rising count until it returns
 * FALSE, and gives back the number of calls made. The handler outlasts a case unless it is taken
 * out, so the fixture does that.
 */
#include "platform/runtime/MessageLoop.h"

#include <gtest/gtest.h>

#include <vector>

using namespace NPlatform;

namespace {

class Idle : public testing::Test {
protected:
    // The handlers refer to m_counts, so they must go before the members do.
    ~Idle() override { SetIdleHandler(nullptr); }
    std::vector<LONG> m_counts;
};

TEST_F(Idle, CountRisesWhileTheHandlerWantsMore) {
    SetIdleHandler([&](LONG count) {
        m_counts.push_back(count);
        return count < 3 ? TRUE : FALSE;
    });
    // Counts 0, 1 and 2 ask for more, 3 does not; that last call is counted too.
    EXPECT_EQ(RunIdle(), 4);
    EXPECT_EQ(m_counts, (std::vector<LONG>{0, 1, 2, 3}));
}

TEST_F(Idle, EveryIdlePeriodStartsAtZero) {
    SetIdleHandler([&](LONG count) {
        m_counts.push_back(count);
        return count < 1 ? TRUE : FALSE;
    });
    RunIdle();
    RunIdle();
    EXPECT_EQ(m_counts, (std::vector<LONG>{0, 1, 0, 1}));
}

TEST_F(Idle, NoHandlerNoCalls) {
    SetIdleHandler(nullptr);
    EXPECT_EQ(RunIdle(), 0);
}

TEST_F(Idle, AHandlerThatAlwaysWantsMoreIsCutOff) {
    LONG calls = 0;
    SetIdleHandler([&](LONG) {
        ++calls;
        return TRUE;
    });
    EXPECT_EQ(RunIdle(), 100000);
    EXPECT_EQ(calls, 100000);
}

// The second call already goes to the new handler, but the count runs on: 100 + 1 gives 101.
TEST_F(Idle, HandlerMayReplaceItself) {
    SetIdleHandler([&](LONG count) {
        m_counts.push_back(count);
        SetIdleHandler([&](LONG next) {
            m_counts.push_back(100 + next);
            return FALSE;
        });
        return TRUE;
    });
    EXPECT_EQ(RunIdle(), 2);
    EXPECT_EQ(m_counts, (std::vector<LONG>{0, 101}));
}

} // namespace
