// The low-pressure servo calibration: the evaluation of the two recorded pressures, its script
// against the golden records, a whole run on the simulated unit from the unit's menu, the replies
// that end without a calibration, and the start that a refused download leaves undone.
#include "CalibrationTestSupport.h"
#include "LPServoScriptFixture.h"
#include "RunStateSupport.h"

#include "instrument/Instrument.h"
#include "instrument/windows/InstrumentSimpleController.h"
#include "instrument/windows/StatusView.h"
#include "instrument/windows/UnitWindowDesc.h"
#include "link/CommOperation.h"
#include "link/sim/DemoPhysicalT300.h"
#include "runs/service/CalLPServo.h"
#include "runs/service/CalLPServoView.h"
#include "runs/service/CalLPServoWizzard.h"

#include <cmath>

using namespace NCalTest;
using namespace NServiceTest;

namespace {

// The one offset leads to the calibration three ways: it is the menu command that opens the
// window, and the key for both its controller and its wizard.
constexpr UINT kServoOffset = 36;
// Byte offset in the simulated unit's calibration block at which SimCounts and SimValue start. Two
// 4-byte counts lie at 328 and 332 and two 8-byte values at 336 and 344, so the reads end at byte
// 351.
constexpr std::size_t kSlot10 = 320;

// A pressure on a bound is refused: the first must lie strictly between 1 and 10, the second
// strictly between 30 and 48. The cases just inside, 1.001 and 47.999, hold that edge from the
// other side.
TEST(CalLPServoEvaluation, TheWindowsSlopeAndOffsetGiveTheCounts) {
    struct SCase {
        const char* name;
        double p0, p1;
        SServoTransducerCal cal;
        bool stored;
        double countsA, countsB;
    };
    // The order is value, value, count, count. Slope is (40 - 10) / (40000 - 10000) = 0.001 and
    // offset is 40 - 0.001 * 40000 = 0, so a pressure of 5 stands for 5 / 0.001 = 5000 counts.
    const SServoTransducerCal linear{10.0, 40.0, 10000.0, 40000.0};
    // With equal raw counts the slope falls back to 1 and the offset turns into counts: 1000 - 50
    // = 950, hence 5 + 950 = 955 and 40 + 950 = 990. The 3e9 case has slope 50 / 5000 = 0.01, so 5
    // adds 500 counts; a signed 32-bit count could not hold such a number.
    const SCase cases[] = {
        {"first pressure at the lower bound", 1.0, 40.0, linear, false, 0, 0},
        {"first pressure at the upper bound", 10.0, 40.0, linear, false, 0, 0},
        {"second pressure at the lower bound", 5.0, 30.0, linear, false, 0, 0},
        {"second pressure at the upper bound", 5.0, 48.0, linear, false, 0, 0},
        {"both inside, slope 0.001 and offset 0", 5.0, 45.0, linear, true, 5000.0, 45000.0},
        {"just inside the bounds", 1.001, 47.999, linear, true, 1001.0, 47999.0},
        {"equal raw counts: slope 1, offset R1 - V1",
         5.0,
         40.0,
         {0.0, 50.0, 1000.0, 1000.0},
         true,
         955.0,
         990.0},
        {"equal values, different counts: no slope", 5.0, 40.0, {20.0, 20.0, 1000.0, 2000.0}, false, 0, 0},
        {"counts above 2^31 as unsigned",
         5.0,
         40.0,
         {0.0, 50.0, 3e9, 3e9 + 5000.0},
         true,
         3e9 + 500.0,
         3e9 + 4000.0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto points = CCalLPServoWizzard::Evaluate(c.p0, c.p1, c.cal);
        // Checked with ASSERT because the lines below dereference the result. Past this point an
        // empty result can only be a case that expects none.
        ASSERT_EQ(points.has_value(), c.stored);
        if (!points)
            continue;
        // The two target counts are the same in every stored case; the recorded pressures and the
        // transducer's calibration move only the values paired with them.
        EXPECT_EQ(points->countsA, 16384);
        EXPECT_EQ(points->countsB, 54613);
        // The tolerance is relative, one part in a million: 0.005 at 5000 counts but 3000 at 3e9.
        EXPECT_NEAR(points->valueA, c.countsA, 1e-6 * std::abs(c.countsA));
        EXPECT_NEAR(points->valueB, c.countsB, 1e-6 * std::abs(c.countsB));
    }
}

class CalLPServoTest : public CCalibrationTest {
protected:
    static CServiceController* Servo() { return Service(kServoOffset); }
    static CCalLPServoWizzard& ServoWizard() {
        // The cast is to a reference, so a wizard of another type under this offset throws
        // std::bad_cast instead of yielding null.
        return dynamic_cast<CCalLPServoWizzard&>(Wizard(kServoOffset));
    }
    static CCalLPServoView* RunningView() { return ServoWizard().GetRunningView(); }

    // Item 5 as the example: (10 psia, 10,000 counts) and (40 psia, 40,000 counts).
    static void SetLinearTransducer() {
        // These are the same two points as the evaluation test's linear case, so item 5 has slope
        // 0.001 and offset 0, and psia times 1000 gives the expected counts.
        Cal().GetData()->SetPoint(5, 0, 10000, 10.0);
        Cal().GetData()->SetPoint(5, 1, 40000, 40.0);
    }
    // The wizard in its run as Start leaves it, without waiting for the unit.
    void StartServo() {
        // Opening the window must leave the wizard in set-up before button 0 can start it. A
        // failed ASSERT returns from this helper, not from the test that called it.
        Command(kServoOffset);
        ASSERT_EQ(ServoWizard().GetState(), CServiceWizzard::kSetUp);
        Click(ServoWizard(), 0);
        ASSERT_EQ(ServoWizard().GetState(), CServiceWizzard::kRunning);
    }
    void StopAndWait() {
        Click(ServoWizard(), 3);
        ASSERT_TRUE(RunUntil([] { return ServoWizard().GetState() == CServiceWizzard::kIdle; }, 20'000));
    }
    std::int32_t SimCounts(int point) {
        // Read from the simulated unit's own bytes, not from the program's table, so a match shows
        // that the calibration really went over the link.
        return NRecordBytes::Load<std::int32_t>(Demo()->GetCalibration().data() + kSlot10 + 8 + 4 * point);
    }
    double SimValue(int point) {
        return NRecordBytes::Load<double>(Demo()->GetCalibration().data() + kSlot10 + 16 + 8 * point);
    }
};

} // namespace

TEST_F(CalLPServoTest, TheScriptMatchesTheGoldenRecords) {
    StartDemoUnit();
    RecordLog();
    StartServo();
    // Taken before StopAndWait, while the calibration's script is still the last one the unit was
    // given.
    const std::vector<BYTE>& sent = End(false).GetLastScript();
    // The range built below runs to begin() + sizeof(kLPServoScript), so a shorter script has to
    // end the test here. What was sent may be longer than the golden bytes; the record count
    // covers the whole of it.
    ASSERT_GE(sent.size(), sizeof(kLPServoScript));
    EXPECT_EQ(std::vector<BYTE>(sent.begin(), sent.begin() + sizeof(kLPServoScript)),
              std::vector<BYTE>(std::begin(kLPServoScript), std::end(kLPServoScript)));
    EXPECT_EQ(RecordsOf(sent).size(), 46u);
    EXPECT_EQ(End(false).GetMessageCount(kDownload), 1u);
    StopAndWait();
}

TEST_F(CalLPServoTest, AWholeRunOnTheSimulatedUnitStoresItemSix) {
    StartDemoUnit();
    RecordLog();
    SetLinearTransducer();
    // A baseline taken before the start, because aborts received earlier would otherwise be
    // counted as the run's own.
    const UINT aborts = Received(false, kAbort);
    StartServo();
    EXPECT_TRUE(Unit()->GetConfig()->IsLPBusy());
    EXPECT_EQ(RunOnceLevels(), 1);
    EXPECT_EQ(CountLog(CStr(CCalLPServoWizzard::kIdsLogStarted)), 1);
    ASSERT_NE(RunningView(), nullptr);
    std::vector<std::u16string> steps;
    // Called on every poll, it keeps a text only when it differs from the last one kept. A text
    // seen in fifty polls gives one entry, while a return to an earlier step would add another and
    // fail the comparison. The view is gone once the run ends, hence the null check.
    const auto follow = [&] {
        if (!RunningView())
            return;
        const std::u16string text = RunningView()->GetControlText(CCalLPServoView::kStepText).Value();
        if (!text.empty() && (steps.empty() || steps.back() != text))
            steps.push_back(text);
    };
    // Sampled once before any waiting, so that the first step's text is not lost if the unit moves
    // on before the first poll.
    follow();
    ASSERT_TRUE(RunUntil(
        [&] {
            follow();
            return ServoWizard().GetState() == CServiceWizzard::kIdle;
        },
        200'000));
    const std::vector<std::u16string> expected = {CStr(30172u).Value(), CStr(30173u).Value(),
                                                  CStr(30174u).Value(), CStr(30175u).Value()};
    EXPECT_EQ(steps, expected);
    // Item 6: the two targets and the counts the recorded 5 and 40 psia stand for.
    CCalData& data = *Cal().GetData();
    EXPECT_EQ(data.GetCounts(6, 0), 16384);
    EXPECT_EQ(data.GetCounts(6, 1), 54613);
    // The simulated pressures are not exactly 5 and 40. At 0.001 psia per count the margins of 1
    // and 4 counts allow 0.001 and 0.004 psia.
    EXPECT_NEAR(data.GetValue(6, 0), 5000.0, 1.0);
    EXPECT_NEAR(data.GetValue(6, 1), 40000.0, 4.0);
    EXPECT_EQ(SimCounts(0), 16384);
    EXPECT_EQ(SimCounts(1), 54613);
    EXPECT_DOUBLE_EQ(SimValue(0), data.GetValue(6, 0));
    EXPECT_DOUBLE_EQ(SimValue(1), data.GetValue(6, 1));
    EXPECT_TRUE(Shown(
        CStr(FormatFromResource(CCalLPServoWizzard::kIdsStored) % Unit()->GetConfig()->GetDisplayName())));
    EXPECT_EQ(CountLog(CStr(CCalLPServoWizzard::kIdsLogStored)), 1);
    EXPECT_EQ(CountLog(CStr(CCalLPServoWizzard::kIdsLogFailed)), 0);
    // A successful run ends with an abort too: it clears the finished script, which is why the run
    // state is back at 0 below.
    EXPECT_EQ(Received(false, kAbort), aborts + 1);
    EXPECT_EQ(End(false).GetRunState(), 0);
    EXPECT_FALSE(Unit()->GetConfig()->IsLPBusy());
    EXPECT_EQ(RunOnceLevels(), 0);
    Settle();
    EXPECT_EQ(Servo()->GetFrame(), nullptr);
}

// The unit's status window says "Servo calibration" while the calibration runs and no longer once
// it has ended: the abort that clears the calibration's script ends the low-pressure state the
// script set.
TEST_F(CalLPServoTest, TheStatusPanelLeavesServoCalibrationWhenTheRunEnds) {
    StartDemoUnit();
    RecordLog();
    SetLinearTransducer();
    Command(NUnitWindows::kStatusWindow.commandOffset);
    CStatusView* panel = nullptr;
    // The panel is found through the controller with the status window's command offset, as the
    // first pane of its frame. If the frame or either type is not as expected, the pointer stays
    // null and the ASSERT after the loop reports it.
    for (const auto& controller : Unit()->GetControllers()) {
        if (controller->GetDesc().commandOffset != NUnitWindows::kStatusWindow.commandOffset)
            continue;
        if (auto* frame = dynamic_cast<CInstrumentSimpleFrame*>(controller->GetFrame()))
            panel = dynamic_cast<CStatusView*>(frame->GetPaneWindow(0));
    }
    ASSERT_NE(panel, nullptr) << "the unit's status window";
    // The low-pressure state code of the calibration's script.
    const CStr servo = CStatusView::GetStateText(4);
    // An empty text would match a panel that shows nothing, and the wait below would then prove
    // nothing.
    ASSERT_FALSE(servo.IsEmpty());
    StartServo();
    ASSERT_TRUE(RunUntil([&] { return panel->GetColumn(0).state == servo; }, 20'000))
        << "the panel shows the calibration while it runs";
    ASSERT_TRUE(RunUntil([] { return ServoWizard().GetState() == CServiceWizzard::kIdle; }, 200'000));
    // Idle is also reached by a run that was stopped or refused. The log entry shows that this one
    // went through to a stored calibration.
    ASSERT_EQ(CountLog(CStr(CCalLPServoWizzard::kIdsLogStored)), 1);
    // A few of the poller's status requests.
    RunUntil([] { return false; }, 3000);
    // The wait above has a condition that is never true, so it simply lets the poller run for its
    // full limit. Both the polled code and the text made from it have to be back at state 0.
    EXPECT_EQ(Unit()->GetPoller()->GetOperation()->GetLPStateCode(), 0u);
    EXPECT_EQ(panel->GetColumn(0).state, CStatusView::GetStateText(0));
    EXPECT_NE(panel->GetColumn(0).state, servo);
}

namespace {

// A reply of the unit as the channel hands it on: header and records of one value each.
struct SReply {
    std::vector<BYTE> bytes;
    SScrBlockView view;
};

// A cut shortens only the length in the view; the bytes and the point count written in them stay.
// Two points with a cut of 4 therefore claim two floats but have room for one.
SReply Reply(const std::vector<std::vector<float>>& points, int cut = 0) {
    SReply reply;
    reply.bytes = NRunsTest::MakeBlock(0, 1, points);
    // The view points into the vector beside it. Returning the struct keeps the buffer's address,
    // but a copy of an SReply would still point into the original's bytes and must not outlive it.
    reply.view.block = reply.bytes.data();
    reply.view.length = static_cast<WORD>(reply.bytes.size() - static_cast<std::size_t>(cut));
    return reply;
}

} // namespace

// Replies are handed straight to the wizard without a run. A reply that is missing, short or not
// exactly two points ends silently; two points that cannot be evaluated give a message and a
// failure entry; only two good ones change the calibration.
TEST_F(CalLPServoTest, RepliesWithoutTwoGoodPointsEndWithTheAbortAndNoCalibration) {
    StartDemoUnit();
    RecordLog();
    SetLinearTransducer();
    struct SCase {
        const char* name;
        std::vector<std::vector<float>> points;
        int cut;
        bool noView;
        bool equalValues;
        EServoOutcome outcome;
    };
    const SCase cases[] = {
        {"no block: it will not come", {}, 0, true, false, EServoOutcome::kNoData},
        {"one point", {{5.0f}}, 0, false, false, EServoOutcome::kNoData},
        {"three points", {{5.0f}, {40.0f}, {41.0f}}, 0, false, false, EServoOutcome::kNoData},
        {"shorter than its count claims", {{5.0f}, {40.0f}}, 4, false, false, EServoOutcome::kNoData},
        {"first pressure outside", {{1.0f}, {40.0f}}, 0, false, false, EServoOutcome::kRefused},
        {"second pressure outside", {{5.0f}, {48.0f}}, 0, false, false, EServoOutcome::kRefused},
        {"no slope in item 5", {{5.0f}, {40.0f}}, 0, false, true, EServoOutcome::kRefused},
        {"two good points", {{5.0f}, {45.0f}}, 0, false, false, EServoOutcome::kStored},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Item 5 is set afresh for each case, since the equal values of one case would otherwise
        // leave the next without a slope. Here 20 psia at both 10,000 and 40,000 counts makes the
        // slope 0.
        if (c.equalValues) {
            Cal().GetData()->SetPoint(5, 0, 10000, 20.0);
            Cal().GetData()->SetPoint(5, 1, 40000, 20.0);
        } else {
            SetLinearTransducer();
        }
        messages.shown.clear();
        const std::size_t entries = LogTexts().size();
        const int failed = CountLog(CStr(CCalLPServoWizzard::kIdsLogFailed));
        const int stored = CountLog(CStr(CCalLPServoWizzard::kIdsLogStored));
        const UINT aborts = Received(false, kAbort);
        const auto sim = Demo()->GetCalibration();
        // A stored run writes the same fixed counts each time, so once one has succeeded this
        // value could no longer reveal an unwanted store. That is a reason to keep the good case
        // last.
        const std::int32_t counts = Cal().GetData()->GetCounts(6, 1);
        const SReply reply = Reply(c.points, c.cut);
        ServoWizard().OnRecordedBlock(c.noView ? nullptr : &reply.view);
        Settle();
        EXPECT_EQ(ServoWizard().GetLastOutcome(), c.outcome);
        EXPECT_EQ(Received(false, kAbort), aborts + 1) << "the abort in every case";
        const std::vector<std::u16string>& log = LogTexts();
        switch (c.outcome) {
        case EServoOutcome::kNoData:
            EXPECT_TRUE(messages.shown.empty());
            EXPECT_EQ(log.size(), entries);
            EXPECT_EQ(Demo()->GetCalibration(), sim);
            break;
        case EServoOutcome::kRefused:
            ASSERT_EQ(messages.shown.size(), 1u);
            // Find gives a position, so 0 or more means the reason occurs somewhere in the
            // message.
            EXPECT_GE(messages.shown[0].second.Find(CStr(CCalLPServoWizzard::kIdsFailedReason)), 0);
            ASSERT_EQ(log.size(), entries + 1);
            EXPECT_EQ(CountLog(CStr(CCalLPServoWizzard::kIdsLogFailed)), failed + 1);
            EXPECT_EQ(Demo()->GetCalibration(), sim) << "nothing sent";
            EXPECT_EQ(Cal().GetData()->GetCounts(6, 1), counts);
            break;
        case EServoOutcome::kStored:
            ASSERT_EQ(messages.shown.size(), 1u);
            ASSERT_EQ(log.size(), entries + 1);
            EXPECT_EQ(CountLog(CStr(CCalLPServoWizzard::kIdsLogStored)), stored + 1);
            // With item 5 at slope 0.001 and offset 0, the recorded 5 and 45 psia become 5000 and
            // 45000 counts.
            EXPECT_DOUBLE_EQ(Cal().GetData()->GetValue(6, 0), 5000.0);
            EXPECT_DOUBLE_EQ(Cal().GetData()->GetValue(6, 1), 45000.0);
            EXPECT_DOUBLE_EQ(SimValue(1), 45000.0);
            break;
        }
    }
}

TEST_F(CalLPServoTest, AStoppedRunWithoutArraysIsAbortedWithoutARequest) {
    StartDemoUnit();
    RecordLog();
    // A channel without a link keeps what is sent in its queue; its status holds no arrays.
    CScrCommTransport quiet(nullptr, kLPChannel);
    // The copy keeps the real unit's configuration but sends through the quiet channel, so the
    // busy flag checked at the end is the real unit's. The channel is declared before the wizard
    // and so is destroyed after it.
    SServiceUnit unit = MakeServiceUnit(*Unit());
    unit.lpScript = &quiet;
    CCalLPServoWizzard wizard(unit, &Cal());
    wizard.Initialise();
    wizard.Enter();
    wizard.OnButton0();
    ASSERT_EQ(wizard.GetState(), CServiceWizzard::kRunning);
    // Counted after the start, because the start itself has already put its download in the queue.
    const UINT queued = quiet.GetQueuedCount();
    const std::size_t bodies = quiet.GetHeldBodyCount();
    wizard.OnRunState(NScrStatus::kStopped);
    EXPECT_EQ(quiet.GetQueuedCount(), queued + 1) << "the abort";
    EXPECT_EQ(quiet.GetHeldBodyCount(), bodies) << "no request for recorded data";
    // The contrast to the stop above: a finished script adds one held body, the request for the
    // recorded data, where the stopped one added only an abort.
    wizard.OnRunState(NScrStatus::kFinished);
    EXPECT_EQ(quiet.GetHeldBodyCount(), bodies + 1) << "an ended script is asked for its data";
    wizard.OnRunState(NScrStatus::kIdle);
    EXPECT_EQ(wizard.GetState(), CServiceWizzard::kIdle);
    EXPECT_FALSE(Unit()->GetConfig()->IsLPBusy());
}

TEST_F(CalLPServoTest, ARefusedDownloadLeavesTheWizardInSetUpWithoutALogEntry) {
    StartDemoUnit();
    RecordLog();
    CScrCommTransport refusing(nullptr, kLPChannel);
    // Stops are queued until the channel takes no more, which leaves no room for the wizard's
    // download. The limit of 1000 keeps the loop from running forever if it never refuses.
    for (int i = 0; i < 1000 && refusing.SendStop(); ++i) {
    }
    SServiceUnit unit = MakeServiceUnit(*Unit());
    unit.lpScript = &refusing;
    CCalLPServoWizzard wizard(unit, &Cal());
    ExpectStartRefused(wizard);
    // The start is logged only once the download has been accepted; here the user gets the message
    // and the log stays as it was.
    EXPECT_EQ(CountLog(CStr(CCalLPServoWizzard::kIdsLogStarted)), 0);
    EXPECT_EQ(CountShownId(NServiceWindows::kIdsScriptNotSent), 1);
    wizard.OnButton3();
    EXPECT_FALSE(Unit()->GetConfig()->IsLPBusy());
}

TEST_F(CalLPServoTest, TheRunningViewOpenedMidRunShowsTheLastStepAtOnce) {
    StartDemoUnit();
    RecordLog();
    StartServo();
    // Step 2 goes with text 30173, the second of the four texts in the whole run. Waiting for it
    // ensures there is a step to restore that is not the first.
    ASSERT_TRUE(RunUntil([] { return ServoWizard().GetLastStep() == 2; }, 60'000));
    CCalLPServoView* before = RunningView();
    ASSERT_NE(before, nullptr);
    // The window closed and opened again shows a new running view.
    ServoWizard().RefreshView();
    Settle();
    // Fetched again after the refresh; the earlier pointer belongs to the replaced view and must
    // not be used from here on.
    CCalLPServoView* after = RunningView();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->GetControlText(CCalLPServoView::kStepText), CStr(30173u));
    EXPECT_FALSE(after->GetControlText(CCalLPServoView::kReading).IsEmpty()) << "the live reading";
    StopAndWait();
}

TEST_F(CalLPServoTest, TheRecordIsTheStateInThreeBytesAndTheFrameIsAThirdWider) {
    for (const char* model : {"T410", "T415"}) {
        SCOPED_TRACE(model);
        StartDemoUnit(model);
        const bool fourPort = std::string(model) == "T415";
        Command(kServoOffset);
        const std::vector<BYTE> stored = *StoredRecord(CCalLPServoWizzard::kSubsetId);
        EXPECT_EQ(stored, (std::vector<BYTE>{1, 1, 0})) << "version 1, state 1";
        EXPECT_TRUE(ServoWizard().IsButtonActive(0)) << "Start always offered in set-up";
        // Multiplied before it is divided: a width of 100 gives 133, whereas 4 / 3 on its own
        // would be 1 in integers and add nothing.
        const int width = CStatusView::GetPanelWidth(3) * 4 / 3;
        // One panel in the model's own port layout plus five of the two-argument form with false,
        // so only the first term differs between the two models.
        const int height =
            CStatusView::GetPanelHeight(3, fourPort) + 5 * CStatusView::GetPanelHeight(3, false);
        EXPECT_EQ(Servo()->GetPreferredWidth(), width);
        EXPECT_EQ(Servo()->GetPreferredHeight(), height);
        MINMAXINFO info{};
        Servo()->GetServiceFrame()->GetMinMaxInfo(&info);
        EXPECT_EQ(info.ptMinTrackSize.x, width);
        EXPECT_EQ(info.ptMinTrackSize.y, height);
        EXPECT_EQ(Servo()->GetDesc().iconId, 2004u);
        Click(ServoWizard(), 3);
        // Leaving by button 3 clears the state byte and keeps the version, so the record goes from
        // 1, 1, 0 to 1, 0, 0.
        EXPECT_EQ(*StoredRecord(CCalLPServoWizzard::kSubsetId), (std::vector<BYTE>{1, 0, 0}));
        // The unit is shut down and the recorded lists are emptied so that the second model starts
        // without the first one's windows and entries.
        CInitStartupType::ShutdownAllUnits();
        Settle();
        ResetLists();
    }
}
