// The wizard state machine: transitions, the saved state id, buttons reaching the current state,
// and states that end or move the wizard from inside their own call-backs.
#include "WizardTestSupport.h"

#include "forms/wizard/WizzardStateMgr.h"

#include <sstream>

namespace {

using WizardStateTest = WizardFixture;

// Saves into a memory stream, so that tests can compare the exact bytes; it takes the base type
// and so serves handlers, nested managers and plain states alike.
std::string SavedBytes(CWizzardState& state) {
    std::ostringstream os;
    state.Save(os);
    return os.str();
}

// Both records match state 5 and event 1, so the order of the AddTransition calls decides: the
// record added first wins and state 7 is never entered.
TEST_F(WizardStateTest, FirstMatchingTransitionIsTaken) {
    CTestHandler handler(journal);
    handler.AddTransition(5, 1, 6);
    handler.AddTransition(5, 1, 7);
    handler.Go(5);
    handler.OnEvent(1);
    EXPECT_EQ(handler.GetCurrentStateId(), 6);
    ASSERT_NE(handler.Current(), nullptr);
    EXPECT_EQ(handler.Current()->GetId(), 6);
    EXPECT_TRUE(Noted("leave 5"));
    EXPECT_TRUE(Noted("enter 6"));
    EXPECT_FALSE(Noted("enter 7"));
}

TEST_F(WizardStateTest, EventsWithoutARecordAreIgnored) {
    struct SCase {
        const char* name;
        int start; // -1: no state
        SWizzardTransition record;
        int event;
        int expected;
    };
    // The last three rows pin integer widths. Id -1 cut to 16 bits is 0xFFFF, yet a record from
    // 0xFFFF must not match it. Event 0x10001 has 1 in its low 16 bits, so a comparison cut to 16
    // bits would wrongly move to 6. Id 40000 is read back as a signed short, 40000 - 65536 =
    // -25536, and its own record does not match it.
    const SCase cases[] = {
        {"no record for the event", 5, {5, 2, 6}, 1, 5},
        {"no record for the state", 5, {4, 1, 6}, 1, 5},
        {"no current state, even for a record from 0xFFFF", -1, {0xFFFF, 1, 6}, 1, -1},
        {"event compared with its full value", 5, {5, 1, 6}, 0x10001, 5},
        {"ids above 32767 never match", 40000, {40000, 1, 6}, 1, static_cast<short>(40000)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTestHandler handler(journal);
        handler.AddTransition(c.record.from, c.record.event, c.record.to);
        // For -1 no Go call is made, which leaves the handler as constructed, with no current
        // state.
        if (c.start != -1)
            handler.Go(c.start, false);
        handler.OnEvent(c.event);
        EXPECT_EQ(handler.GetCurrentStateId(), c.expected);
    }
}

// Target id 0 stands for the end: no state 0 is made, and the id is back at -1 with a null state
// by the time OnEvent returns. Only the closing of the frame waits for the event loop.
TEST_F(WizardStateTest, TransitionToZeroEndsTheWizardAndClosesTheFrame) {
    OpenFrame();
    Handler().AddTransition(5, 1, 0);
    Handler().Go(5);
    Handler().OnEvent(1);
    EXPECT_EQ(Handler().GetCurrentStateId(), -1);
    EXPECT_EQ(Handler().GetCurrentState(), nullptr);
    EXPECT_EQ(Handler().GetStatus(), WIZZARD_INACTIVE);
    EXPECT_TRUE(Noted("leave 5"));
    // The panel left the frame at once; the frame closes on the loop's next turn.
    EXPECT_EQ(frame->GetButtonPane(), nullptr);
    EXPECT_EQ(closes, 0);
    Settle();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(Noted("delete 5"));
    frame = nullptr; // gone with its window
}

// The id still moves to 6 although no state could be made for it, so an id other than -1 does not
// prove that GetCurrentState is non-null.
TEST_F(WizardStateTest, CreateStateGivingNoneLeavesNoCurrentState) {
    CTestHandler handler(journal);
    handler.missing = {6};
    handler.AddTransition(5, 1, 6);
    handler.Go(5);
    handler.OnEvent(1);
    EXPECT_EQ(handler.GetCurrentStateId(), 6);
    EXPECT_EQ(handler.GetCurrentState(), nullptr);
}

TEST_F(WizardStateTest, SaveWritesTheIdAndLoadReadsItWithoutMakingAState) {
    struct SCase {
        const char* name;
        int state; // -1: none
        std::string bytes;
    };
    // The id is saved as two bytes, low byte first: 0x1234 gives 34 12, and -1 gives FF FF. The
    // explicit length 2 is needed because a string built from the bare literal would stop at the
    // zero byte.
    const SCase cases[] = {
        {"state 2", 2, std::string("\x02\x00", 2)},
        {"no state", -1, std::string("\xFF\xFF", 2)},
        {"state 0x1234", 0x1234, std::string("\x34\x12", 2)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTestHandler handler(journal);
        if (c.state != -1)
            handler.Go(c.state);
        EXPECT_EQ(SavedBytes(handler), c.bytes);
        EXPECT_EQ(handler.GetSaveSize(), 2);
    }

    CTestHandler handler(journal);
    handler.Go(2);
    std::istringstream is(std::string("\x03\x00", 2));
    handler.Load(is);
    // Loading leaves the old state and takes over the id alone: 3 is current, but its state is
    // neither made nor entered.
    EXPECT_EQ(handler.GetCurrentStateId(), 3);
    EXPECT_EQ(handler.GetCurrentState(), nullptr);
    EXPECT_TRUE(Noted("leave 2"));
    EXPECT_FALSE(Noted("enter 3"));
}

// One byte of the two is not enough: the id falls back to -1, not to the half-read 3 or the
// earlier 2, and the old state is dropped as well.
TEST_F(WizardStateTest, LoadOfATruncatedStreamLeavesNoState) {
    CTestHandler handler(journal);
    handler.Go(2);
    std::istringstream is(std::string("\x03", 1));
    handler.Load(is);
    EXPECT_EQ(handler.GetCurrentStateId(), -1);
    EXPECT_EQ(handler.GetCurrentState(), nullptr);
}

TEST_F(WizardStateTest, PlainStateSavesNothing) {
    CTestState state(nullptr, 1, journal);
    EXPECT_EQ(SavedBytes(state), "");
    EXPECT_EQ(state.GetSaveSize(), 0);
}

// With false as second argument the state is set and the handler refreshed, but the state is not
// entered and stays inactive. With true both counters go up, hence 1 change against 2 refreshes at
// the end.
TEST_F(WizardStateTest, SetStateWithoutEnterOnlyRefreshes) {
    CTestHandler handler(journal);
    handler.Go(4, false);
    EXPECT_FALSE(Noted("enter 4"));
    EXPECT_EQ(handler.stateChanges, 0);
    EXPECT_EQ(handler.refreshes, 1);
    EXPECT_EQ(handler.Current()->GetStatus(), WIZZARD_INACTIVE);

    handler.Go(5, true);
    EXPECT_TRUE(Noted("enter 5"));
    EXPECT_EQ(handler.stateChanges, 1);
    EXPECT_EQ(handler.refreshes, 2);
    EXPECT_EQ(handler.Current()->GetStatus(), WIZZARD_ACTIVE);
}

TEST_F(WizardStateTest, SettingTheCurrentStateAgainKeepsIt) {
    CTestHandler handler(journal);
    handler.Go(3);
    CWizzardState* state = handler.GetCurrentState();
    // The same pointer comes back under another id, so only the id changes, from 3 to 9. Leaving
    // or deleting the old state here would destroy the one just set.
    handler.SetState(state, 9, 0);
    EXPECT_EQ(handler.GetCurrentState(), state);
    EXPECT_EQ(handler.GetCurrentStateId(), 9);
    EXPECT_FALSE(Noted("leave 3"));
    // Deletion waits for the loop's turn, so without this the check below would pass even if the
    // state had been queued for deletion.
    Settle();
    EXPECT_FALSE(Noted("delete 3"));
}

TEST_F(WizardStateTest, ButtonsReachTheMatchingHandlerOfTheCurrentState) {
    const std::pair<int, const char*> cases[] = {
        {0, "button0 3"}, {1, "button1 3"}, {2, "button2 3"}, {3, "button3 3"}, {4, nullptr}, {-1, nullptr},
    };
    for (const auto& [button, expected] : cases) {
        SCOPED_TRACE(button);
        journal.clear();
        CTestHandler handler(journal);
        handler.Go(3);
        // Drops the "enter 3" noted by Go, so that the journal holds nothing but what the button
        // causes.
        journal.clear();
        handler.OnButton(button);
        if (expected) {
            ASSERT_EQ(journal.size(), 1u);
            EXPECT_EQ(journal.front(), expected);
        } else {
            EXPECT_TRUE(journal.empty());
        }
    }
}

TEST_F(WizardStateTest, ButtonFlagsAndCaptions) {
    CTestHandler handler(journal);
    for (int button = 0; button < 4; ++button) {
        EXPECT_TRUE(handler.IsButtonActive(button));
        // The default captions rely on four consecutive string ids, button 2 using
        // IDS_WIZARD_BUTTON_0 + 2. The check below is needed because two missing strings would
        // also compare equal.
        EXPECT_EQ(handler.GetButtonText(button), CStr(static_cast<UINT>(IDS_WIZARD_BUTTON_0 + button)));
        EXPECT_FALSE(handler.GetButtonText(button).IsEmpty());
    }
    handler.SetButtonEnabled(1, 0);
    handler.SetButtonVisible(2, 0);
    handler.SetButtonText(3, CStr(u"Done"));
    // A button counts as active only when it is both enabled and visible: 1 was just disabled, 2
    // just hidden, and either is enough.
    EXPECT_FALSE(handler.IsButtonActive(1));
    EXPECT_FALSE(handler.IsButtonActive(2));
    EXPECT_EQ(handler.GetButtonText(3), CStr(u"Done"));

    // Other indices are ignored.
    handler.SetButtonEnabled(4, 0);
    handler.SetButtonVisible(-1, 0);
    handler.SetButtonText(7, CStr(u"x"));
    EXPECT_TRUE(handler.IsButtonActive(0));
    EXPECT_TRUE(handler.IsButtonActive(3));
    EXPECT_FALSE(handler.IsButtonActive(4));
}

TEST_F(WizardStateTest, StatesPassButtonRequestsToTheHandler) {
    CTestHandler handler(journal);
    handler.Go(3);
    CTestState* state = handler.Current();
    state->SetButtonEnabled(0, 0);
    state->SetButtonText(1, CStr(u"Go on"));
    EXPECT_FALSE(state->IsButtonActive(0));
    EXPECT_EQ(handler.GetButtonText(1), CStr(u"Go on"));

    // A state without a handler has nobody to ask, so it answers false and null.
    CTestState orphan(nullptr, 9, journal);
    EXPECT_FALSE(orphan.IsButtonActive(0));
    EXPECT_EQ(orphan.GetCurrentView(), nullptr);
    EXPECT_EQ(orphan.GetButtonView(), nullptr);
}

TEST_F(WizardStateTest, StateEndingTheWizardFromInsideEnterIsSafe) {
    OpenFrame();
    Handler().AddTransition(5, 9, 0);
    // The event is raised while Go(5) is still running, so the state is dropped during its own
    // call-back. Its deletion has to wait until that call has returned.
    Handler().scripts[5].onEnter = [](CTestState& s) { s.Raise(9); };
    Handler().Go(5);
    EXPECT_EQ(Handler().GetCurrentStateId(), -1);
    EXPECT_EQ(Handler().GetCurrentState(), nullptr);
    // Still there until the loop's next turn.
    EXPECT_FALSE(Noted("delete 5"));
    Settle();
    EXPECT_TRUE(Noted("delete 5"));
    EXPECT_EQ(closes, 1);
    frame = nullptr;
}

TEST_F(WizardStateTest, StateMovingOnFromInsideEnterOrItsButtonIsSafe) {
    CTestHandler handler(journal);
    handler.AddTransition(5, 9, 6);
    handler.AddTransition(6, 2, 7);
    handler.scripts[5].onEnter = [](CTestState& s) { s.Raise(9); };
    handler.scripts[6].onButton0 = [](CTestState& s) { s.Raise(2); };
    // The hook of state 5 moves on to 6 before this call returns; the outer Go must not then put 5
    // back as current or touch the status of 6.
    handler.Go(5);
    EXPECT_EQ(handler.GetCurrentStateId(), 6);
    EXPECT_EQ(handler.Current()->GetStatus(), WIZZARD_ACTIVE);
    handler.OnButton(0);
    EXPECT_EQ(handler.GetCurrentStateId(), 7);
    // The exact order matters: each state is left before the next is entered, and the nested moves
    // cause no second enter or leave.
    const SJournal expected{"enter 5", "leave 5", "enter 6", "button0 6", "leave 6", "enter 7"};
    EXPECT_EQ(journal, expected);
    Settle();
    EXPECT_TRUE(Noted("delete 5"));
    EXPECT_TRUE(Noted("delete 6"));
}

TEST_F(WizardStateTest, ManagerEnterAndLeaveDropTheCurrentState) {
    CTestHandler handler(journal);
    handler.Go(3);
    // The qualified name calls the manager's own Enter directly, without virtual dispatch. It
    // activates the manager but starts it with no state, so state 3 is left first.
    handler.CWizzardStateMgr::Enter();
    EXPECT_EQ(handler.GetStatus(), WIZZARD_ACTIVE);
    EXPECT_EQ(handler.GetCurrentStateId(), -1);
    EXPECT_TRUE(Noted("leave 3"));

    handler.Go(4);
    handler.Leave();
    EXPECT_EQ(handler.GetStatus(), WIZZARD_INACTIVE);
    EXPECT_EQ(handler.GetCurrentStateId(), -1);
    EXPECT_TRUE(Noted("leave 4"));
}

TEST_F(WizardStateTest, NestedManagerForwardsButtonsAndTheEndQuestion) {
    CTestHandler handler(journal);
    auto* nested = new CWizzardStateMgr(&handler);
    handler.SetState(nested, 8, 1);
    EXPECT_TRUE(nested->QueryEnd());
    EXPECT_EQ(nested->GetSaveSize(), 2);
    // The nested manager has no sub-state yet, so it saves -1, the same two bytes as a root
    // handler without a state.
    EXPECT_EQ(SavedBytes(*nested), std::string("\xFF\xFF", 2));
    // Without a sub-state a manager dispatches like a plain state: nothing happens.
    handler.OnButton(0);
    EXPECT_TRUE(journal.empty());
    // Buttons of the nested manager's parent chain reach the root handler.
    nested->SetButtonEnabled(2, 0);
    EXPECT_FALSE(handler.IsButtonActive(2));
}

TEST_F(WizardStateTest, QueryEndAsksTheCurrentState) {
    CTestHandler handler(journal);
    EXPECT_TRUE(handler.QueryEnd());
    handler.Go(3);
    // Without a state the answer was yes; now the state's own answer is passed on, and a refusal
    // leaves the wizard active.
    handler.Current()->queryEndAnswer = false;
    EXPECT_FALSE(handler.QueryEnd());
    EXPECT_EQ(handler.GetStatus(), WIZZARD_ACTIVE);
}

} // namespace
