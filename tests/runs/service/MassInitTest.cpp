// The mass-initialisation monitors of a unit: a unit found in a mass initialisation of one side
// shows it in that side's window at the end of its start-up, holds the side and the run-once
// entry, and ends once the operator's stop has been answered; the other side's monitor stays
// inactive and never sends anything by itself.
#include "ServiceTestSupport.h"

#include "forms/views/TextView.h"

using namespace NServiceTest;

namespace {

// Starts a simulated unit that is already in a mass initialisation of one side and checks the
// monitors of both sides against it. The starting side is chosen in the ini file, which has to be
// written before the units start. From there a test presses wizard buttons or reports run states,
// lets the queued messages go out and counts what the unit's script end of that side received. The
// busy flags of the unit's configuration and the run-once level show whether a monitor still holds
// its side.
class MassInitTest : public CServiceTest {
protected:
    // The in-process simulated unit started in a mass initialisation of the side.
    void StartInMassInit(bool highPressure) {
        // Just one side is set: StartInMassInit(false) writes SimLPMassInit=1 and leaves the
        // high-pressure side idle.
        WriteIni(std::string("[private]\nUnits=1\n[Unit 1]\nSerial=DEM1\nModel=T410\n") +
                 (highPressure ? "SimHPMassInit=1\n" : "SimLPMassInit=1\n"));
        StartUnits();
    }
    CMassInitWizzard& Monitor(bool highPressure) { return MassInit(highPressure)->GetMonitor(); }
};

} // namespace

TEST_F(MassInitTest, AUnitFoundInAnLPMassInitialisationShowsItAndEndsItOnStop) {
    StartInMassInit(false);
    CMassInitController* lp = MassInit(false);
    ASSERT_NE(lp, nullptr);
    EXPECT_TRUE(lp->GetMonitor().IsActive());
    CMassInitFrame* frame = lp->GetMassInitFrame();
    ASSERT_NE(frame, nullptr) << "the window opens by itself";
    auto* text = dynamic_cast<CTextView*>(lp->GetMonitor().GetCurrentView());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), CStr(CMassInitWizzard::kIdsLPText));
    EXPECT_NE(frame->GetStatusPanel(), nullptr);
    EXPECT_FALSE(lp->GetMonitor().IsButtonActive(0));
    EXPECT_TRUE(lp->GetMonitor().IsButtonActive(3));
    // The "or" inside the negation demands that both buttons are hidden; one visible button is
    // enough to fail.
    EXPECT_FALSE(lp->GetMonitor().GetButtonVisible(1) || lp->GetMonitor().GetButtonVisible(2));
    EXPECT_TRUE(Unit()->GetConfig()->IsLPBusy());
    EXPECT_FALSE(Unit()->GetConfig()->IsHPBusy());
    EXPECT_EQ(RunOnceLevels(), 1);
    EXPECT_EQ(Received(false, kStop), 0u) << "the start-up stopped nothing";
    EXPECT_EQ(End(false).GetRunState(), 1);
    EXPECT_FALSE(MassInit(true)->GetMonitor().IsActive());
    EXPECT_EQ(MassInit(true)->GetFrame(), nullptr);
    Snapshot(*frame, "service_lp_mass_init.png");

    OpenMenu();
    for (UINT offset : {30u, 40u, kEvacuateOffset, kGenerateLPOffset})
        EXPECT_TRUE(Greyed(offset)) << offset;
    // The low-pressure monitor's own item stays enabled although its side is busy, because this
    // monitor is the one that is active. In the last test the flag is set without an active
    // monitor, and there the item is greyed.
    for (UINT offset : {31u, 41u, kGenerateHPOffset, kLPMassInitOffset, kHPMassInitOffset})
        EXPECT_FALSE(Greyed(offset)) << offset;

    Click(lp->GetMonitor(), 3);
    // The click does not end the monitor at once: the stop goes out, the unit reports its script
    // ended, the abort follows, and the unit's run state 0 then ends the monitor.
    ASSERT_TRUE(RunUntil([&] { return !lp->GetMonitor().IsActive(); }, 10'000));
    EXPECT_EQ(Received(false, kStop), 1u);
    EXPECT_EQ(Received(false, kAbort), 1u);
    EXPECT_EQ(End(false).GetRunState(), 0);
    EXPECT_FALSE(Unit()->GetConfig()->IsLPBusy());
    EXPECT_EQ(RunOnceLevels(), 0) << "released exactly once";
    Settle();
    EXPECT_EQ(lp->GetFrame(), nullptr) << "the window closes";
    // More time passes to show that no second abort comes after the end.
    Advance(3000);
    EXPECT_EQ(Received(false, kAbort), 1u);
}

TEST_F(MassInitTest, AnInactiveMonitorsWindowHasNoViewAndClosesWithoutSending) {
    StartInMassInit(false);
    CMassInitController* hp = MassInit(true);
    Command(kHPMassInitOffset);
    CMassInitFrame* frame = hp->GetMassInitFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(hp->GetMonitor().GetCurrentView(), nullptr);
    EXPECT_NE(frame->GetStatusPanel(), nullptr);
    Snapshot(*frame, "service_hp_mass_init_inactive.png");
    Click(hp->GetMonitor(), 0);
    // The sum is zero only if none of the three message kinds was received, as counts cannot be
    // negative.
    EXPECT_EQ(Received(true, kStop) + Received(true, kAbort) + Received(true, kDownload), 0u)
        << "button 0 does nothing";
    EXPECT_FALSE(Unit()->GetConfig()->IsHPBusy());
    frame->SendMessage(WM_CLOSE);
    Settle();
    EXPECT_EQ(hp->GetFrame(), nullptr) << "the window closes";
    EXPECT_EQ(Received(true, kStop), 0u) << "and nothing is sent";
    EXPECT_TRUE(Unit()->GetConfig()->IsLPBusy()) << "the other monitor's flag stays";

    // Button 3 still sends the stop, whatever runs on the side.
    Command(kHPMassInitOffset);
    Click(hp->GetMonitor(), 3);
    EXPECT_EQ(Received(true, kStop), 1u);
    EXPECT_FALSE(hp->GetMonitor().IsActive());
}

TEST_F(MassInitTest, RunStatesAreFollowedOnlyWhileActive) {
    StartInMassInit(true);
    CMassInitWizzard& hp = Monitor(true);
    CMassInitWizzard& lp = Monitor(false);
    ASSERT_TRUE(hp.IsActive());
    EXPECT_TRUE(Unit()->GetConfig()->IsHPBusy());
    // Inactive: nothing.
    for (std::int8_t state : {NScrStatus::kFinished, NScrStatus::kStopped, NScrStatus::kIdle})
        lp.OnRunState(state);
    Settle();
    EXPECT_EQ(Received(false, kAbort), 0u);
    EXPECT_FALSE(lp.IsActive());
    EXPECT_EQ(RunOnceLevels(), 1);
    // Active: one abort per report of 3 or 4; other values are ignored.
    hp.OnRunState(NScrStatus::kRunning);
    // Finished and stopped each queue an abort while running queues none, so three reports give
    // two aborts. They are sent when the messages are pumped, which is why the count is still 0
    // before Settle.
    hp.OnRunState(NScrStatus::kFinished);
    hp.OnRunState(NScrStatus::kStopped);
    EXPECT_EQ(Received(true, kAbort), 0u) << "not before the messages went";
    Settle();
    EXPECT_EQ(Received(true, kAbort), 2u);
    ASSERT_TRUE(RunUntil([&] { return !hp.IsActive(); }, 5000)) << "the unit's 0 ends it";
    EXPECT_FALSE(Unit()->GetConfig()->IsHPBusy());
    EXPECT_EQ(RunOnceLevels(), 0);
}

TEST_F(MassInitTest, EachMonitorGreysOnItsOwnSidesFlag) {
    StartDemoUnit();
    auto& config = *Unit()->GetConfig();
    config.SetHPBusy();
    OpenMenu();
    // The flags are set by hand, with no operation behind them, so the greying can depend on
    // nothing but the flag.
    EXPECT_TRUE(Greyed(kHPMassInitOffset));
    EXPECT_FALSE(Greyed(kLPMassInitOffset));
    config.ClearHPBusy();
    config.SetLPBusy();
    // The menu is opened again after the flags change, so that the item states are worked out
    // afresh.
    OpenMenu();
    EXPECT_FALSE(Greyed(kHPMassInitOffset)) << "a low-pressure operation leaves the HP monitor offered";
    EXPECT_TRUE(Greyed(kLPMassInitOffset));
    config.ClearLPBusy();
}
