/*
 * Checks that an init item hands its own pointer to its listener at the moment NotifyReady is
 * called, and that a notice given while no listener is set is lost rather than queued.
 */
#include "core/data/InitItem.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

class CChannel : public CInitItem {};

class CStartup : public CInitItemNotify {
public:
    void OnInitItemReady(CInitItem* item) override { m_ready.push_back(item); }
    std::vector<CInitItem*> m_ready;
};

TEST(InitItem, NotifyWithoutListenerReachesNobodyAndIsNotKeptForLater) {
    CStartup startup;
    CChannel channel;
    CChannel other;
    // The same listener is attached to another item, which shows that listening is per item: a
    // notice from channel does not reach it this way.
    other.SetListener(&startup);
    channel.NotifyReady();
    EXPECT_TRUE(startup.m_ready.empty());
    // A listener that comes afterwards hears only what happens from then on.
    channel.SetListener(&startup);
    EXPECT_TRUE(startup.m_ready.empty());
    channel.NotifyReady();
    EXPECT_EQ(startup.m_ready, (std::vector<CInitItem*>{&channel}));
}

// Notices arrive in the order of the calls; the items register as first, second and report the
// other way round.
TEST(InitItem, ListenerHearsTheItemThatBecameReady) {
    CStartup startup;
    CChannel first;
    CChannel second;
    first.SetListener(&startup);
    second.SetListener(&startup);
    second.NotifyReady();
    first.NotifyReady();
    EXPECT_EQ(startup.m_ready, (std::vector<CInitItem*>{&second, &first}));
}

TEST(InitItem, NothingAfterClearListenerUntilSetAgain) {
    CStartup startup;
    CChannel channel;
    channel.SetListener(&startup);
    channel.ClearListener(&startup);
    channel.NotifyReady();
    EXPECT_TRUE(startup.m_ready.empty());

    channel.SetListener(&startup);
    channel.NotifyReady();
    EXPECT_EQ(startup.m_ready.size(), 1u);
}

} // namespace
