/*
 * Checks which handlers CEventServer calls, in what order and with what values, by subscribing
 * recording handlers, firing events and comparing the log. The subscribers of a test write into
 * one shared call list, so the order of its entries is the order of the dispatch. The first tests
 * cover matching by kind and identifier, claims and removal. The later ones use a subscriber's
 * action to change the subscriptions, throw or destroy the server while a dispatch is still
 * running.
 */
#include "forms/views/EventServer.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The event's fields are copied, so the log does not depend on the event after the handler
// returns. Equality covers every field, the source pointer included.
struct SCall {
    std::string who;
    DWORD id;
    void* source;
    INT arg;
    INT value;
    bool operator==(const SCall&) const = default;
};

// gtest uses this to print calls when a comparison fails. The source takes part in the comparison
// but is not printed.
std::ostream& operator<<(std::ostream& os, const SCall& c) {
    return os << "{" << c.who << " id " << c.id << " arg " << c.arg << " value " << c.value << "}";
}

using Calls = std::vector<SCall>;

// A subscriber whose handler logs each call, optionally does something, and answers `claim`.
class CSubscriber {
public:
    // The call list is held by reference and must outlive the subscriber. A claim of 0 lets the
    // dispatch go on, 1 ends it.
    CSubscriber(Calls& calls, std::string name, INT claim = 0)
        : m_calls(calls), m_name(std::move(name)), m_claim(claim) {}

    INT OnEvent(zEvent* e) {
        // The call is logged before the action runs, so it is on record even when the action
        // throws or destroys the server.
        m_calls.push_back({m_name, e->id, e->source, e->arg, e->value});
        if (action)
            action();
        return m_claim;
    }

    // Empty by default; tests set it after construction, so that it can refer to the server and to
    // other subscribers.
    std::function<void()> action;

private:
    Calls& m_calls;
    std::string m_name;
    INT m_claim;
};

// Reduces the log to names for tests where only the order of the calls matters.
std::vector<std::string> Who(const Calls& calls) {
    std::vector<std::string> names;
    for (const SCall& c : calls)
        names.push_back(c.who);
    return names;
}

using Names = std::vector<std::string>;

} // namespace

TEST(EventServer, NothingIsCalledWithoutSubscriptionsOrWhileFiringIsOff) {
    CEventServer server;
    // Firing on a server with no subscriptions must simply do nothing.
    server.Fire(nullptr, 1, 100, 0, 0);

    Calls calls;
    CSubscriber s(calls, "s");
    server.Subscribe(&s, &CSubscriber::OnEvent, 1, 0, 0);
    server.firing = 0;
    server.Fire(nullptr, 1, 100, 0, 0);
    EXPECT_TRUE(calls.empty());
    server.firing = 1;
    server.Fire(nullptr, 1, 100, 0, 0);
    // One call, not two: the event fired while firing was 0 is dropped, not kept for later.
    EXPECT_EQ(calls.size(), 1u);
}

TEST(EventServer, NewestSubscriptionFirstAndAClaimEndsTheDispatch) {
    CEventServer server;
    Calls calls;
    // The older one claims but runs last, so its claim cuts nobody off. The claimer added below is
    // the newest, and its claim keeps both others from being called.
    CSubscriber older(calls, "older", 1);
    CSubscriber newer(calls, "newer", 0);
    server.Subscribe(&older, &CSubscriber::OnEvent, 4, 10, 0);
    server.Subscribe(&newer, &CSubscriber::OnEvent, 4, 10, 0);
    server.Fire(nullptr, 4, 10, 0, 0);
    EXPECT_EQ(Who(calls), (Names{"newer", "older"}));

    calls.clear();
    CSubscriber claimer(calls, "claimer", 1);
    server.Subscribe(&claimer, &CSubscriber::OnEvent, 4, 10, 0);
    server.Fire(nullptr, 4, 10, 0, 0);
    EXPECT_EQ(Who(calls), Names{"claimer"});
}

TEST(EventServer, OnlyTheFiredKindIsCalled) {
    CEventServer server;
    Calls calls;
    CSubscriber click(calls, "click");
    CSubscriber commit(calls, "commit");
    // Both subscriptions take any identifier, so the kind alone separates them.
    server.Subscribe(&click, &CSubscriber::OnEvent, 1, 0, 0);
    server.Subscribe(&commit, &CSubscriber::OnEvent, 4, 0, 0);
    server.Fire(nullptr, 1, 1001, 0, 0);
    EXPECT_EQ(Who(calls), Names{"click"});
}

TEST(EventServer, RangeMatching) {
    struct SCase {
        DWORD firstId;
        DWORD lastId;
        DWORD fired;
        bool called;
    };
    // A last identifier of 0 makes the first a single one: {100, 0} takes 100 but not 101. {0, 0}
    // takes any identifier. A fired 0 is a broadcast, which reaches {100, 0} although 0 is not
    // 100.
    const SCase cases[] = {
        {100, 199, 100, true},
        {100, 199, 150, true},
        {100, 199, 199, true},
        {100, 199, 99, false},
        {100, 199, 200, false},
        {100, 0, 100, true},
        {100, 0, 101, false},
        {100, 0, 0, true},
        {0, 0, 1, true},
        {0, 0, 0xFFFFFFFF, true},
        // Comparisons are unsigned: a range reaching the top holds the largest identifiers.
        {0x80000000, 0xFFFFFFFF, 0xFFFFFFFE, true},
        {0x80000000, 0xFFFFFFFF, 5, false},
    };
    for (const SCase& c : cases) {
        // A fresh server for each case keeps earlier subscriptions from adding calls to the count.
        CEventServer server;
        Calls calls;
        CSubscriber s(calls, "s");
        server.Subscribe(&s, &CSubscriber::OnEvent, 9, c.firstId, c.lastId);
        server.Fire(nullptr, 9, c.fired, 0, 0);
        EXPECT_EQ(calls.size(), c.called ? 1u : 0u)
            << "{" << c.firstId << ", " << c.lastId << "} fired " << c.fired;
    }
}

TEST(EventServer, AnyIdSubscriptionSeesTheFiredIdentifierAndArgument) {
    CEventServer server;
    Calls calls;
    CSubscriber form(calls, "form");
    // Only the address of this variable matters; it stands as the event's source.
    int field = 0;
    server.Subscribe(&form, &CSubscriber::OnEvent, 4, 0, 0);
    server.Fire(&field, 4, 1003, 42, -7);
    // The handler gets the fired 1003, not the 0 it subscribed with, and the argument and value
    // arrive unchanged.
    EXPECT_EQ(calls, (Calls{{"form", 1003, &field, 42, -7}}));
}

TEST(EventServer, ABroadcastReachesEverySubscriptionWithItsOwnRange) {
    CEventServer server;
    Calls calls;
    CSubscriber range(calls, "range");
    CSubscriber single(calls, "single");
    CSubscriber otherKind(calls, "otherKind");
    server.Subscribe(&range, &CSubscriber::OnEvent, 8, 100, 199);
    server.Subscribe(&single, &CSubscriber::OnEvent, 8, 5, 0);
    server.Subscribe(&otherKind, &CSubscriber::OnEvent, 9, 5, 0);
    // In a broadcast each handler sees its own first identifier as the id and its own last one as
    // the argument, so the fired 77 reaches nobody: range gets 100 and 199, single gets 5 and 0.
    // The value 3 passes through, and another kind stays silent.
    server.Fire(nullptr, 8, 0, 77, 3);
    EXPECT_EQ(calls, (Calls{{"single", 5, nullptr, 0, 3}, {"range", 100, nullptr, 199, 3}}));
}

TEST(EventServer, SubscribingTheSameOwnerTwiceCallsBoth) {
    CEventServer server;
    Calls calls;
    CSubscriber s(calls, "s");
    // Subscriptions are not merged: two identical entries of one owner mean two calls for each
    // event.
    server.Subscribe(&s, &CSubscriber::OnEvent, 1, 0, 0);
    server.Subscribe(&s, &CSubscriber::OnEvent, 1, 0, 0);
    server.Fire(nullptr, 1, 1, 0, 0);
    EXPECT_EQ(calls.size(), 2u);
}

TEST(EventServer, UnsubscribeOfKindElevenKeepsOtherIdentifiers) {
    CEventServer server;
    Calls calls;
    CSubscriber frame(calls, "frame");
    CSubscriber closing(calls, "closing");
    CSubscriber destroyed(calls, "destroyed");
    server.Subscribe(&frame, &CSubscriber::OnEvent, 11, 16, 0);
    server.Subscribe(&frame, &CSubscriber::OnEvent, 11, 2, 0);
    // For kind 11 the identifier selects the entry, so the owner's subscription to 2 survives and
    // the later event 16 finds nobody.
    server.Unsubscribe(&frame, 11, 16);
    EXPECT_EQ(server.GetSubscriptionCount(), 1u);
    server.Fire(nullptr, 11, 2, 0, 0);
    server.Fire(nullptr, 11, 16, 0, 0);
    EXPECT_EQ(calls, (Calls{{"frame", 2, nullptr, 0, 0}}));
}

TEST(EventServer, UnsubscribeOfOtherKindsRemovesEveryEntryOfTheOwner) {
    CEventServer server;
    Calls calls;
    CSubscriber controller(calls, "controller");
    CSubscriber other(calls, "other");
    server.Subscribe(&controller, &CSubscriber::OnEvent, 9, 32001, 0);
    server.Subscribe(&controller, &CSubscriber::OnEvent, 9, 32002, 0);
    server.Subscribe(&controller, &CSubscriber::OnEvent, 8, 32001, 0);
    server.Subscribe(&other, &CSubscriber::OnEvent, 9, 32001, 0);
    // No entry has the identifier 12345, yet both kind 9 entries of the controller go: for this
    // kind the owner and kind decide. Its kind 8 entry and the other owner's stay, so 4 entries
    // become 2.
    server.Unsubscribe(&controller, 9, 12345);
    EXPECT_EQ(server.GetSubscriptionCount(), 2u);
    server.Fire(nullptr, 9, 32001, 0, 0);
    server.Fire(nullptr, 9, 32002, 0, 0);
    // A broadcast of kind 8 shows that the controller's remaining entry still works.
    server.Fire(nullptr, 8, 0, 0, 0);
    EXPECT_EQ(Who(calls), (Names{"other", "controller"}));
}

TEST(EventServer, AnEntryRemovedDuringADispatchIsNotCalled) {
    CEventServer server;
    Calls calls;
    CSubscriber oldest(calls, "oldest");
    CSubscriber victim(calls, "victim");
    CSubscriber remover(calls, "remover");
    server.Subscribe(&oldest, &CSubscriber::OnEvent, 1, 0, 0);
    server.Subscribe(&victim, &CSubscriber::OnEvent, 1, 0, 0);
    server.Subscribe(&remover, &CSubscriber::OnEvent, 1, 0, 0);
    // The newest entry runs first, so the victim is removed before its turn and the walk must pass
    // over it to reach the oldest.
    remover.action = [&] { server.Unsubscribe(&victim, 1); };
    server.Fire(nullptr, 1, 1, 0, 0);
    EXPECT_EQ(Who(calls), (Names{"remover", "oldest"}));
    EXPECT_EQ(server.GetSubscriptionCount(), 2u);
}

TEST(EventServer, AHandlerRemovingItselfAndOthersCallsNobodyTwice) {
    CEventServer server;
    Calls calls;
    CSubscriber a(calls, "a");
    CSubscriber b(calls, "b");
    CSubscriber c(calls, "c");
    CSubscriber d(calls, "d");
    for (CSubscriber* s : {&a, &b, &c, &d})
        server.Subscribe(s, &CSubscriber::OnEvent, 1, 0, 0);
    // c removes itself and the newer d, which has already run: had the array shrunk under the
    // walk, b would be skipped or a handler called twice.
    c.action = [&] {
        server.Unsubscribe(&c, 1);
        server.Unsubscribe(&d, 1);
    };
    // The walk goes d, c, b, a, and the removals happen at c. The second event shows that they
    // last.
    server.Fire(nullptr, 1, 1, 0, 0);
    EXPECT_EQ(Who(calls), (Names{"d", "c", "b", "a"}));
    calls.clear();
    server.Fire(nullptr, 1, 1, 0, 0);
    EXPECT_EQ(Who(calls), (Names{"b", "a"}));
}

TEST(EventServer, AnEntryAddedDuringADispatchWaitsForTheNextFire) {
    CEventServer server;
    Calls calls;
    CSubscriber adder(calls, "adder");
    std::vector<std::unique_ptr<CSubscriber>> added;
    adder.action = [&] {
        // Enough new entries to make the array move its storage.
        for (int i = 0; i < 32; ++i) {
            // The server keeps the bare pointer, so each subscriber is allocated on its own: its
            // address stays the same when this vector grows.
            added.push_back(std::make_unique<CSubscriber>(calls, "new"));
            server.Subscribe(added.back().get(), &CSubscriber::OnEvent, 1, 0, 0);
        }
        adder.action = nullptr;
    };
    server.Subscribe(&adder, &CSubscriber::OnEvent, 1, 0, 0);
    server.Fire(nullptr, 1, 1, 0, 0);
    // Although 32 entries were added during the event, only the one present at its start was
    // called.
    EXPECT_EQ(Who(calls), Names{"adder"});
    calls.clear();
    server.Fire(nullptr, 1, 1, 0, 0);
    // The 32 new entries and the adder itself make 33 calls.
    EXPECT_EQ(calls.size(), 33u);
}

TEST(EventServer, RemovalInsideANestedDispatchHoldsForTheOuterOne) {
    CEventServer server;
    Calls calls;
    CSubscriber oldest(calls, "oldest");
    CSubscriber victim(calls, "victim");
    CSubscriber nested(calls, "nested");
    CSubscriber outer(calls, "outer");
    server.Subscribe(&oldest, &CSubscriber::OnEvent, 1, 0, 0);
    server.Subscribe(&victim, &CSubscriber::OnEvent, 1, 0, 0);
    // This one listens to kind 5, so it runs only through the inner event that the outer handler
    // fires.
    server.Subscribe(&nested, &CSubscriber::OnEvent, 5, 0, 0);
    server.Subscribe(&outer, &CSubscriber::OnEvent, 1, 0, 0);
    nested.action = [&] { server.Unsubscribe(&victim, 1); };
    outer.action = [&] { server.Fire(nullptr, 5, 1, 0, 0); };
    server.Fire(nullptr, 1, 1, 0, 0);
    // The victim was removed while the inner event ran, and the end of that inner dispatch must
    // neither bring it back nor upset the outer walk, which still has to reach the oldest.
    EXPECT_EQ(Who(calls), (Names{"outer", "nested", "oldest"}));
    EXPECT_EQ(server.GetSubscriptionCount(), 3u);
}

TEST(EventServer, AnExceptionFromAHandlerEndsTheDispatchAndPassesThrough) {
    CEventServer server;
    Calls calls;
    CSubscriber older(calls, "older");
    CSubscriber thrower(calls, "thrower");
    CSubscriber victim(calls, "victim");
    // The victim is the oldest entry and is removed before the throw, so the exception interrupts
    // a dispatch with a removal under way.
    server.Subscribe(&victim, &CSubscriber::OnEvent, 1, 0, 0);
    server.Subscribe(&older, &CSubscriber::OnEvent, 1, 0, 0);
    server.Subscribe(&thrower, &CSubscriber::OnEvent, 1, 0, 0);
    thrower.action = [&] {
        server.Unsubscribe(&victim, 1);
        throw std::runtime_error("handler failed");
    };
    EXPECT_THROW(server.Fire(nullptr, 1, 1, 0, 0), std::runtime_error);
    // The older handler comes after the thrower and is not called, since the exception leaves the
    // dispatch at once.
    EXPECT_EQ(Who(calls), Names{"thrower"});
    // The dispatch is over: removal is final and the server works as before.
    thrower.action = nullptr;
    calls.clear();
    // The server must have left its dispatching state in spite of the exception. This event
    // reaches the two remaining entries, and the victim stays gone.
    server.Fire(nullptr, 1, 1, 0, 0);
    EXPECT_EQ(Who(calls), (Names{"thrower", "older"}));
    EXPECT_EQ(server.GetSubscriptionCount(), 2u);
}

TEST(EventServer, AHandlerMayDestroyTheServer) {
    auto server = std::make_unique<CEventServer>();
    Calls calls;
    CSubscriber older(calls, "older");
    CSubscriber closer(calls, "closer");
    server->Subscribe(&older, &CSubscriber::OnEvent, 11, 16, 0);
    server->Subscribe(&closer, &CSubscriber::OnEvent, 11, 16, 0);
    // The pointer is captured by reference, so the reset destroys the server whose Fire is still
    // on the stack. After the handler returns, Fire may not touch its own members.
    closer.action = [&] { server.reset(); };
    server->Fire(nullptr, 11, 16, 0, 0);
    EXPECT_EQ(server, nullptr);
    // The closer returns 0 and claims nothing, so it is the end of the server, not a claim, that
    // keeps the older handler from being called.
    EXPECT_EQ(Who(calls), Names{"closer"});
}
