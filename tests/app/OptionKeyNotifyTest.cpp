/*
 * Checks the option key flags and the observers that are told about them. The flags are shared by
 * the whole program, and an observer takes part from its construction to its destruction without a
 * separate call. Setting or clearing a flag tells the living observers in turn, newest first, and
 * the recording observer writes each call into the test's list. The tests compare that list, also
 * when observers disappear in the middle of a round.
 */
#include "app/OptionKeyNotify.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Notes each call as "<name>:<flag>=<state>" in a shared list.
class CRecordingObserver : public COptionKeyNotify {
public:
    CRecordingObserver(std::string name, std::vector<std::string>& calls)
        : m_name(std::move(name)), m_calls(calls) {}
    // The note is taken before onCall runs, because onCall may destroy this very observer. No
    // member may be touched after it.
    void OnOptionKey(int flag, int state) override {
        m_calls.push_back(m_name + ":" + std::to_string(flag) + "=" + std::to_string(state));
        if (onCall)
            onCall();
    }
    std::function<void()> onCall;

private:
    std::string m_name;
    std::vector<std::string>& m_calls;
};

class OptionKeyTest : public testing::Test {
protected:
    // The flags outlive a test, so they are cleared here for the next one, which expects them to
    // be off.
    ~OptionKeyTest() override {
        for (int n = 0; n < kOptionKeyFlagCount; ++n)
            ClearOptionKeyFlag(n);
    }
    std::vector<std::string> m_calls;
};

} // namespace

TEST_F(OptionKeyTest, FlagsStartOffAndFollowSetAndClear) {
    for (int n = 0; n < kOptionKeyFlagCount; ++n)
        EXPECT_EQ(GetOptionKeyFlag(n), 0) << n;
    SetOptionKeyFlag(kOptionKeyServiceMode);
    EXPECT_EQ(GetOptionKeyFlag(kOptionKeyServiceMode), 1);
    EXPECT_EQ(GetOptionKeyFlag(5), 0);
    ClearOptionKeyFlag(kOptionKeyServiceMode);
    EXPECT_EQ(GetOptionKeyFlag(kOptionKeyServiceMode), 0);
}

TEST_F(OptionKeyTest, ObserversAreToldNewestFirstAndAgainForAnUnchangedFlag) {
    CRecordingObserver older("older", m_calls);
    CRecordingObserver newer("newer", m_calls);
    SetOptionKeyFlag(6);
    // Setting a flag that is already on is announced again, so two calls with two observers give
    // four notes.
    SetOptionKeyFlag(6);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"newer:6=1", "older:6=1", "newer:6=1", "older:6=1"}));
}

TEST_F(OptionKeyTest, ClearingTellsObserversMadeAfterTheFlagWasSet) {
    SetOptionKeyFlag(6);
    // A new observer is not told about flags that are already on; its first note is the clearing.
    CRecordingObserver late("late", m_calls);
    ClearOptionKeyFlag(6);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"late:6=0"}));
}

TEST_F(OptionKeyTest, ADestroyedObserverIsNoLongerTold) {
    CRecordingObserver first("first", m_calls);
    auto second = std::make_unique<CRecordingObserver>("second", m_calls);
    CRecordingObserver third("third", m_calls);
    // The one removed stands between the other two, so the round must still get from third to
    // first.
    second.reset();
    SetOptionKeyFlag(2);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"third:2=1", "first:2=1"}));
}

TEST_F(OptionKeyTest, AnObserverMayDestroyTheNextOneWhileBeingTold) {
    CRecordingObserver last("last", m_calls);
    auto victim = std::make_unique<CRecordingObserver>("victim", m_calls);
    CRecordingObserver killer("killer", m_calls);
    // The order is killer, victim, last. The victim goes while the killer is being told, so the
    // round must not hold on to a next observer chosen earlier.
    killer.onCall = [&victim] { victim.reset(); };
    SetOptionKeyFlag(6);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"killer:6=1", "last:6=1"}));
}

TEST_F(OptionKeyTest, AnObserverMayDestroyItselfWhileBeingTold) {
    CRecordingObserver last("last", m_calls);
    auto self = std::make_unique<CRecordingObserver>("self", m_calls);
    self->onCall = [&self] { self.reset(); };
    // The flag was never set, yet clearing it still tells the observers. The round goes on to last
    // although self is gone.
    ClearOptionKeyFlag(6);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"self:6=0", "last:6=0"}));
    EXPECT_EQ(self, nullptr);
}

TEST_F(OptionKeyTest, IndexesOutsideTheArrayAreIgnored) {
    CRecordingObserver observer("observer", m_calls);
    // Indexes below and above the array read as 0, and setting or clearing them tells nobody.
    for (const int n : {-1, 26, 1000}) {
        SetOptionKeyFlag(n);
        ClearOptionKeyFlag(n);
        EXPECT_EQ(GetOptionKeyFlag(n), 0) << n;
    }
    EXPECT_TRUE(m_calls.empty());
}
