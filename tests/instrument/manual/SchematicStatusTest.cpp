// The schematic follows the unit's manual status record: valve, servo, pump, chamber and
// indicator symbols take their frames and fills from it, the readings their values, the warning
// shows on newer models only, and operating a widget changes nothing until the unit reports it.
#include "../ManualTestSupport.h"

#include "app/OptionKeyNotify.h"
#include "instrument/manual/MCCtrl3WayValve.h"
#include "instrument/manual/MCCtrlLPChamber.h"
#include "instrument/manual/MCCtrlLPPressure.h"
#include "instrument/manual/MCCtrlServoPump.h"
#include "instrument/manual/MCCtrlServoValve.h"
#include "instrument/manual/MCCtrlTemperature.h"
#include "instrument/manual/MCCtrlValveT3.h"
#include "instrument/manual/MCRedWarningCtrl.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace NManualTest;
using namespace NManualStatus;

namespace {

// Each test makes its views as locals, so they are gone before the link member whose channel they
// were given. Records go in through the link, and the tests then read the widgets' state.
class SchematicStatus : public testing::Test {
protected:
    // The view gets no parent window; these tests check state and never paint.
    std::unique_ptr<CManualControlViewT300> Make(int model) {
        return std::make_unique<CManualControlViewT300>(nullptr, &link.channel, Config(model),
                                                        CRect(0, 0, 700, 300));
    }
    // The cast is unchecked, so the caller must name the class that the letter really has in the
    // layout. A missing widget fails the test but does not stop it, and the null pointer is still
    // returned.
    template <class T = CMCCtrlBitmap> T* Widget(CManualControlViewT300& view, char letter, WORD key) {
        auto* widget = static_cast<T*>(view.FindWidget(letter, key));
        EXPECT_NE(widget, nullptr) << letter << key;
        return widget;
    }

    SManualLink link;
};

TEST_F(SchematicStatus, ValvesOpenOnAnyNonZeroWord) {
    auto view = Make(5);
    SRecord record;
    // 0x100 has a zero low byte and -7 is negative, so the whole word must be tested against zero,
    // not one byte or its sign.
    record.Valve(1, 1).Valve(2, -7).Valve(4, 0x100).Valve(7, 2).Valve(9, 1);
    link.Deliver(record.bytes);
    // Valve 7 is left out because its symbol has the letter I; it is checked after the loop.
    // Valves 3, 5, 6 and 8 are not set in the record and must stay closed.
    for (WORD n : {1, 2, 3, 4, 5, 6, 8, 9}) {
        const bool open = n == 1 || n == 2 || n == 4 || n == 9;
        auto* valve = Widget<CMCCtrlValveT3>(*view, 'V', n);
        EXPECT_EQ(valve->GetFrame(), open ? 1 : 0) << n;
        EXPECT_EQ(valve->GetFillColour(), open ? CMCCtrlBitmap::kGreen : CMCCtrlBitmap::kWhite) << n;
    }
    // The word for valve 7 is 2, yet the frame is 1: the frame is an open flag and not a copy of
    // the word.
    EXPECT_EQ(Widget(*view, 'I', 7)->GetFrame(), 1);
    EXPECT_EQ(Widget(*view, 'I', 7)->GetFillColour(), CMCCtrlBitmap::kGreen);
}

// The first five values are the words put in the record, the rest what the G, P and R symbols must
// show. R works the other way round from P: a zero word gives R frame 1 and a non-zero word gives
// frame 0.
struct SIndicatorCase {
    INT ga, gb, gc, p, r;
    WORD gFrame;
    COLORREF gFill;
    WORD pFrame;
    WORD rFrame;
};

class SchematicIndicators : public SchematicStatus, public testing::WithParamInterface<SIndicatorCase> {};

TEST_P(SchematicIndicators, FramesAndFillsFollowTheWords) {
    const SIndicatorCase c = GetParam();
    auto view = Make(4);
    SRecord record;
    record.Int(kIndicatorGa, c.ga).Int(kIndicatorGb, c.gb).Int(kIndicatorGc, c.gc).Int(kIndicatorP, c.p);
    record.Int(kIndicatorR, c.r);
    link.Deliver(record.bytes);
    EXPECT_EQ(Widget(*view, 'G', 1)->GetFrame(), c.gFrame);
    EXPECT_EQ(Widget(*view, 'G', 1)->GetFillColour(), c.gFill);
    EXPECT_EQ(Widget(*view, 'P', 1)->GetFrame(), c.pFrame);
    EXPECT_EQ(Widget(*view, 'P', 1)->GetFillColour(), c.pFrame ? CMCCtrlBitmap::kRed : CMCCtrlBitmap::kWhite);
    EXPECT_EQ(Widget(*view, 'R', 1)->GetFrame(), c.rFrame);
}

// With all three G words at zero, G shows frame 1. G-a alone gives 0, G-b on top of G-a gives 2,
// and G-c on top of G-b gives 3, the one G frame here that is filled red.
INSTANTIATE_TEST_SUITE_P(Words, SchematicIndicators,
                         testing::Values(SIndicatorCase{0, 0, 0, 0, 0, 1, CMCCtrlBitmap::kWhite, 0, 1},
                                         SIndicatorCase{1, 0, 0, 1, 1, 0, CMCCtrlBitmap::kWhite, 1, 0},
                                         SIndicatorCase{1, 1, 0, 0, 0, 2, CMCCtrlBitmap::kWhite, 0, 1},
                                         // The later test wins: G-c over G-b.
                                         SIndicatorCase{0, 1, 5, 0, 0, 3, CMCCtrlBitmap::kRed, 0, 1}));

TEST_F(SchematicStatus, ChambersShowTheirPortAndTheAlarm) {
    auto view = Make(5);
    link.Deliver(SRecord().Port(1, 0).Port(2, 1).Port(3, 7).Port(4, -1).bytes);
    // Port word 0 gives frame 0 and 1 gives frame 1. Other values, here 7 and -1, both give frame
    // 2, so an unexpected word never becomes a frame number of its own.
    const WORD frames[] = {0, 1, 2, 2};
    for (WORD n = 1; n <= 4; ++n) {
        auto* chamber = Widget<CMCCtrlLPChamber>(*view, 'C', n);
        EXPECT_EQ(chamber->GetFrame(), frames[n - 1]) << n;
        EXPECT_EQ(chamber->GetFillColour(), n == 1 ? CMCCtrlBitmap::kWhite : CMCCtrlBitmap::kGrey) << n;
    }
    // The G-b word alone turns the chambers red, whatever their port: chamber 1 would otherwise be
    // white and chamber 2 grey.
    link.Deliver(SRecord().Port(2, 1).Int(kIndicatorGb, 1).bytes);
    EXPECT_EQ(Widget(*view, 'C', 1)->GetFillColour(), CMCCtrlBitmap::kRed);
    EXPECT_EQ(Widget(*view, 'C', 2)->GetFillColour(), CMCCtrlBitmap::kRed);
}

TEST_F(SchematicStatus, ServoPumpAndReadingsTakeTheirFields) {
    auto view = Make(5);
    SRecord record;
    // Apart from the rate, these floats have exact binary values, so they are unchanged when
    // widened to double and can be compared with EXPECT_DOUBLE_EQ.
    record.Float(kLPPressure, 12.5f).Float(kVacuumGauge, 640.0f).Float(kLPServoTarget, 20.0f);
    record.Int(kLPServoOn, 1).Int(kLPServoRaising, 0);
    record.Float(kHPPressure, 3000.0f).Float(kHPPumpTarget, 25000.0f).Float(kHPPumpRate, 0.01f);
    record.Int(kHPPumpRunning, 1).Int(kHPPumpDirection, 1).Int(kHPPumpTargetMode, 1).Int(kHPPumpPower, 40);
    record.Int(kHPAtUpperLimit, 0).Int(kHPAtLowerLimit, 1).Float(kMercuryTemperature, 23.5f);
    link.Deliver(record.bytes);

    auto* servo = Widget<CMCCtrlServoValve>(*view, 'S', 1);
    // The servo is on but not raising, which is frame 2; on and raising is frame 1, as the second
    // record shows.
    EXPECT_EQ(servo->GetFrame(), 2);
    EXPECT_DOUBLE_EQ(servo->GetTarget(), 20.0);
    auto* pump = Widget<CMCCtrlServoPump>(*view, 'U', 1);
    EXPECT_EQ(pump->GetFrame(), 1);
    EXPECT_DOUBLE_EQ(pump->GetTarget(), 25000.0);
    // The rate is a change in the natural logarithm of the pressure per second. A decade is ln 10
    // = 2.3026, so at 0.01 it takes about 230.26 s, or 3.84 minutes. The tolerance is there
    // because 0.01f is not exactly 0.01.
    EXPECT_NEAR(pump->GetMinutesPerDecade(), std::log(10.0) / 0.01 / 60.0, 1e-3);
    EXPECT_EQ(pump->GetPowerPercent(), 40);
    EXPECT_NE(pump->GetStateText().Value().find(u"25,000.0"), std::u16string::npos)
        << pump->GetStateText().GetNarrow();
    // Only the lower limit is set, giving N frame 0. The upper limit gives frame 2, and neither
    // gives frame 1, as the later records show.
    EXPECT_EQ(Widget(*view, 'N', 1)->GetFrame(), 0);
    auto* t1 = Widget<CMCCtrlLPPressure>(*view, 'T', 1);
    auto* t2 = Widget<CMCCtrlLPPressure>(*view, 'T', 2);
    auto* t3 = Widget<CMCCtrlLPPressure>(*view, 'T', 3);
    EXPECT_DOUBLE_EQ(t1->GetReading(), 12.5);
    EXPECT_EQ(t1->GetKind(), CMCCtrlLPPressure::KIND_TRANSDUCER);
    EXPECT_DOUBLE_EQ(t2->GetReading(), 640.0);
    EXPECT_EQ(t2->GetKind(), CMCCtrlLPPressure::KIND_VACUUM_GAUGE);
    EXPECT_DOUBLE_EQ(t3->GetReading(), 3000.0);
    EXPECT_EQ(t3->GetKind(), CMCCtrlLPPressure::KIND_HIGH_PRESSURE);
    EXPECT_DOUBLE_EQ(Widget<CMCCtrlTemperature>(*view, 'M', 1)->GetReading(), 23.5);

    // Stopped, raising, at the upper limit; a rate of 0 shows 0 minutes per decade.
    link.Deliver(SRecord().Int(kLPServoOn, 1).Int(kLPServoRaising, 1).Int(kHPAtUpperLimit, 1).bytes);
    EXPECT_EQ(servo->GetFrame(), 1);
    EXPECT_EQ(pump->GetFrame(), 0);
    // Zero needs a result of its own, because dividing by the rate would give infinity.
    EXPECT_EQ(pump->GetMinutesPerDecade(), 0.0);
    EXPECT_TRUE(pump->GetStateText().Value().empty());
    EXPECT_EQ(Widget(*view, 'N', 1)->GetFrame(), 2);
    // Direction 0 while running gives pump frame 2, where direction 1 gave frame 1. In fixed power
    // mode the text must hold the power, 35, where target mode showed the target pressure.
    link.Deliver(SRecord()
                     .Int(kHPPumpRunning, 1)
                     .Int(kHPPumpDirection, 0)
                     .Int(kHPPumpFixedPowerMode, 1)
                     .Int(kHPPumpPower, 35)
                     .bytes);
    EXPECT_EQ(pump->GetFrame(), 2);
    EXPECT_NE(pump->GetStateText().Value().find(u"35"), std::u16string::npos);
    EXPECT_EQ(Widget(*view, 'N', 1)->GetFrame(), 1);
}

TEST_F(SchematicStatus, LayoutAIgnoresTheFieldsOfWidgetsItLacks) {
    auto view = Make(0);
    // The test means something only if the layout really lacks this chamber, so it stops here
    // otherwise.
    ASSERT_EQ(view->FindWidget('C', 3), nullptr);
    // Port 1 is set in the same record as the fields without a widget, so chamber 1 at frame 1
    // shows that those fields did not keep the rest from being applied.
    link.Deliver(
        SRecord().Port(3, 1).Port(4, 1).Valve(9, 1).Float(kMercuryTemperature, 30.0f).Port(1, 1).bytes);
    EXPECT_EQ(Widget(*view, 'C', 1)->GetFrame(), 1);
    EXPECT_EQ(view->FindWidget('M', 1), nullptr);
    EXPECT_EQ(view->FindWidget('V', 9), nullptr);
}

TEST_F(SchematicStatus, EveryNamedWidgetIsRedrawnForEachRecordAndNothingStaysPending) {
    auto view = Make(5);
    // A sink attached after the view sees the record after the view has flushed it.
    struct CAfter : CManualSnk {
        void OnManualStatusPart1(const BYTE*) override { pendingAtPart1 = view->GetPendingCount(); }
        void OnManualStatusDone() override { pendingAtDone = view->GetPendingCount(); }
        CManualControlViewT300* view = nullptr;
        // 99 is a count neither check expects, so a callback that never comes fails the test
        // instead of passing as 0.
        std::size_t pendingAtPart1 = 99, pendingAtDone = 99;
    } after;
    // The view pointer must be set before attaching, since both callbacks use it as soon as a
    // record arrives.
    after.view = view.get();
    after.Attach(&link.channel);
    link.Deliver(SRecord().bytes);
    // Part 1 names V1-V6, V8, V9, I7, R1, G1, P1, S1, T1, T2 and C1-C4: 19 widgets.
    EXPECT_EQ(after.pendingAtPart1, 19u);
    EXPECT_EQ(after.pendingAtDone, 0u);
    // The same record again must name all 19 widgets again: redrawing does not depend on a value
    // having changed.
    link.Deliver(SRecord().bytes);
    EXPECT_EQ(after.pendingAtPart1, 19u);
}

TEST_F(SchematicStatus, WarningShowsOnNewerModelsOnly) {
    for (int model = 0; model <= 7; ++model) {
        auto view = Make(model);
        CMCCtrlBitmap* warning = Widget(*view, 'D', 1);
        ASSERT_NE(warning, nullptr);
        // A new view replays the last record. The pass before ended with a record without the
        // warning, so the warning is hidden here for each model.
        EXPECT_FALSE(warning->IsVisible());
        EXPECT_EQ(static_cast<CMCRedWarningCtrl*>(warning)->GetText().Value(),
                  CStr(CManualControlViewT300::kIdsWarning).Value());
        // The widget exists for every model, but the non-zero word makes it visible only from
        // model 4 up. The empty record afterwards must hide it again.
        link.Deliver(SRecord().Int(kWarning, 3).bytes);
        EXPECT_EQ(warning->IsVisible(), model >= 4) << model;
        EXPECT_EQ(view->IsWarningShown(), model >= 4) << model;
        EXPECT_EQ(view->IsOlderModel(), model <= 3) << model;
        link.Deliver(SRecord().bytes);
        EXPECT_FALSE(warning->IsVisible()) << model;
    }
}

TEST_F(SchematicStatus, VacuumReadingAboveTheGaugeRangeIsBlankOutsideServiceMode) {
    CMCCtrlLPPressure gauge('T');
    // The limit itself is still shown: 90000.5 is blank, 90000.0 is not.
    gauge.SetReading(90000.5, CMCCtrlLPPressure::KIND_VACUUM_GAUGE);
    ClearOptionKeyFlag(kOptionKeyServiceMode);
    EXPECT_TRUE(gauge.GetText().Value().empty());
    gauge.SetReading(90000.0, CMCCtrlLPPressure::KIND_VACUUM_GAUGE);
    EXPECT_FALSE(gauge.GetText().Value().empty());
    gauge.SetReading(95000.0, CMCCtrlLPPressure::KIND_VACUUM_GAUGE);
    // The flag is set after the reading, and the text must appear all the same. The text depends
    // on the flag at the time it is asked for, not when the reading was stored.
    SetOptionKeyFlag(kOptionKeyServiceMode);
    EXPECT_NE(gauge.GetText().Value().find(u"95,000"), std::u16string::npos) << gauge.GetText().GetNarrow();
    // The flag lives outside the fixture, so it has to be cleared for the tests that follow. The
    // transducer check below also needs it off, or it would prove nothing.
    ClearOptionKeyFlag(kOptionKeyServiceMode);
    // The transducer's reading is never blanked.
    gauge.SetReading(95000.0, CMCCtrlLPPressure::KIND_TRANSDUCER);
    EXPECT_FALSE(gauge.GetText().Value().empty());
}

TEST_F(SchematicStatus, OperatingAValveChangesItsSymbolOnlyWhenTheUnitReportsIt) {
    auto view = Make(5);
    auto* valve = Widget<CMCCtrlValveT3>(*view, 'V', 3);
    // Activating sends the open command and leaves the symbol closed. The frame changes only with
    // the record delivered below.
    valve->Activate(view.get());
    EXPECT_EQ(link.Commands(), (std::vector<Bytes>{Script(NManualCommands::OpenValve(3))}));
    EXPECT_EQ(valve->GetFrame(), 0);
    link.Deliver(SRecord().Valve(3, 1).bytes);
    EXPECT_EQ(valve->GetFrame(), 1);
}

TEST_F(SchematicStatus, LastRecordIsReplayedWhenTheViewIsMade) {
    // The record is delivered before any view exists, so what the widgets show can only come from
    // the replay. The pump runs with direction 0, hence frame 2.
    link.Deliver(SRecord().Valve(5, 1).Int(kHPPumpRunning, 1).bytes);
    auto view = Make(4);
    EXPECT_EQ(Widget(*view, 'V', 5)->GetFrame(), 1);
    EXPECT_EQ(Widget(*view, 'U', 1)->GetFrame(), 2);
    // Nothing pending means the replay ran through to its final step, which flushes the redraws.
    EXPECT_EQ(view->GetPendingCount(), 0u);
}

TEST_F(SchematicStatus, ViewAsksForTheStatusWhenMadeAndWhenGone) {
    // Settles the link first, so that requests still on their way are counted. The received list
    // is never emptied, so the 2 after the view has gone means one further request, not two.
    auto count = [this] {
        NChannelTest::CLinkPair::Settle();
        int requests = 0;
        for (const auto& message : link.unit.received)
            requests += message.id == 0 ? 1 : 0;
        return requests;
    };
    auto view = Make(4);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(link.channel.GetSinkCount(), 1u);
    view.reset();
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(link.channel.GetSinkCount(), 0u);
}

} // namespace
