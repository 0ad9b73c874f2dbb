// The analysis wizard over the wizard types and run states with a stand-in run monitor: its
// transitions, its buttons per state, the record it keeps in the unit's state file, and the
// resumption of a run after a restart of the program.
#include "../RunStateSupport.h"
#include "../RunsTestSupport.h"
#include "support/LogRecorder.h"

#include "app/RunOnceEntry.h"
#include "core/data/ByteStream.h"
#include "core/storage/SubsetFile.h"
#include "core/storage/SubsetFileLinks.h"
#include "forms/wizard/WizardFrameBase.h"
#include "forms/wizard/WizardHeader.h"
#include "instrument/InstConfigT410.h"
#include "instrument/windows/StatusView.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/SimulatedInput.h"
#include "runs/samples/HgPoroSamplesData.h"
#include "runs/states/AnalysisState.h"
#include "runs/types/HPAnalysisWizardType.h"
#include "runs/types/LPAnalysisWizardType.h"
#include "runs/wizard/AnalysisWizard.h"
#include "sample/conditions/T2AnalysisCond.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

using NRunsTest::CFakeRunMonitor;
using NRunsTest::MakeBlock;
using NRunsTest::Text;

// The wizard's record as the state file holds it, read without a wizard.
class CRecordProbe : public NRunsTest::CWizardRecordProbe {
public:
    // The base gets the subset number and the wizard's own record version, so the probe asks for
    // the record under the same version constant as the wizard.
    explicit CRecordProbe(WORD subset) : CWizardRecordProbe(subset, CAnalysisWizard::kRecordVersion) {}
    // The offsets are in bytes: the model word fills bytes 0 and 1, the state word bytes 2 and 3,
    // and what the current state saves starts at byte 4.
    WORD Model() const { return Word(0); }
    WORD StateId() const { return Word(2); }
};

// Each test drives a real wizard by its buttons and plays the unit through the fake monitors the
// factory hands out. The config, unit and state file outlive the wizard, so dropping it and
// calling Make again acts as a restart of the program.
class AnalysisWizardTest : public NRunsTest::CRunsTest {
protected:
    AnalysisWizardTest() {
        // The busy level belongs to the process, not to the fixture, so one left by an earlier
        // test would falsify the IsRunOnceActive checks here.
        DestroyRunOnceHolder();
        // The unit's serial names its state file.
        std::ofstream(home.Path() + "/hgporo.INI") << "[Unit 1]\nSerial=DEM1\n";
        // The temporary stream above has closed by now, so the config finds a complete INI with
        // the serial in it.
        config = std::make_shared<CInstConfigT410>(1);
        config->SetModelCode(5); // four LP ports, two HP ports
        unit.config = config;
        unit.eventLog = &eventLog;
        unit.name = Text("Unit 1");
        // The unit's start-up makes its folder before any wizard exists.
        std::filesystem::create_directories(config->GetHardwareFolder().GetLocalPath());
        MakeSample("a.smp");
        MakeSample("b.smp");
    }
    ~AnalysisWizardTest() override {
        // The wizard goes first, while the config, the event log and the monitor factory it works
        // with still exist. Messages it leaves behind are delivered next, and only then is the
        // busy holder dropped.
        wizard.reset();
        NPlatform::PumpMessages();
        DestroyRunOnceHolder();
    }

    // Every LP port reported ready by the unit's manual status.
    std::shared_ptr<CLPAnalysisWizardType> MakeLPType() {
        auto type = std::make_shared<CLPAnalysisWizardType>(0, unit);
        BYTE part[104] = {};
        // Ports 0 to 3 set bytes 88, 92, 96 and 100, the first byte of each of the last four
        // groups of four in the 104-byte block.
        for (int port = 0; port < 4; ++port)
            part[4 * (22 + port)] = 1;
        type->GetPortMonitor().OnManualStatusPart1(part);
        return type;
    }
    std::shared_ptr<CAnalysisWizardType> MakeType(bool highPressure) {
        std::shared_ptr<CAnalysisWizardType> type;
        if (highPressure)
            type = std::make_shared<CHPAnalysisWizardType>(0, unit);
        else
            type = MakeLPType();
        type->GetReportDest1().SetReportSwitch(0);
        type->GetReportDest2().SetExportSwitch(0);
        // Tests reach the monitor of the current run through this factory: it appends each one it
        // makes to its list, so back() is the newest.
        type->SetRunMonitorFactory(factory.Make());
        return type;
    }
    // Builds a wizard on the same unit. The reference it returned before dies with the next call,
    // so copy anything needed from the old wizard first.
    CAnalysisWizard& Make(bool highPressure = false) {
        // An assignment alone would construct the new wizard before destroying the old one, and
        // two wizards would then share the unit and its state file for a moment.
        wizard.reset();
        NPlatform::PumpMessages();
        wizard = std::make_unique<CAnalysisWizard>(MakeType(highPressure));
        return *wizard;
    }
    // Enters the wizard and chooses the two samples.
    void Select(CAnalysisWizard& w) {
        w.Enter();
        auto samples = w.GetType().GetSamplesData();
        ASSERT_TRUE(samples->SetSlotFile(0, Spec("a.smp")));
        ASSERT_TRUE(samples->SetSlotFile(1, Spec("b.smp")));
        // The files were put straight into the sample data, so the buttons are refreshed by hand.
        // Without this, button 1 keeps the disabled state it has for an empty selection.
        w.UpdateButtons(CAnalysisWizard::kSelectState);
    }
    // A failed ASSERT in a helper leaves only the helper, and the test itself runs on.
    void StartRun(CAnalysisWizard& w) {
        Select(w);
        w.OnButton(1);
        CStr findings;
        // Validation is repeated only after a refused start, to put its findings into the failure
        // message.
        if (w.GetCurrentStateId() != CAnalysisWizard::kRunState)
            w.GetType().Validate(findings);
        ASSERT_EQ(w.GetCurrentStateId(), CAnalysisWizard::kRunState) << findings.GetNarrow();
    }
    // Call this only while the run state is current, since the cast gives null for a state of
    // another type. Ask again after each change of state instead of keeping the reference.
    CAnalysisState& Run(CAnalysisWizard& w) { return *dynamic_cast<CAnalysisState*>(w.GetCurrentState()); }

    // Opens the state file separately from the wizard, so the tests see what a restarted program
    // would find on disk and not what the wizard holds in memory.
    CRecordProbe Saved(WORD subset) {
        CRecordProbe probe(subset);
        const CFileSpec spec = config->GetStateFileSpec();
        CSubsetFile file(nullptr, spec, CHubKey{0, spec.GetPath()}, 3);
        EXPECT_TRUE(file.IsValid());
        EXPECT_NE(file.ReadSubset(probe, false), 0);
        return probe;
    }
    // Subset 1065 is where the low-pressure wizard keeps its record; the tests that call this all
    // use that wizard.
    WORD SavedState() { return Saved(1065).StateId(); }

    std::shared_ptr<CInstConfigT410> config;
    NRunsTest::CRecordingEventLog eventLog;
    SAnalysisUnit unit;
    // The list of monitors grows through the whole test, so tests compare its size before and
    // after a step to see whether a run state was made.
    NRunsTest::SMonitorFactory factory;
    std::unique_ptr<CAnalysisWizard> wizard;
};

TEST_F(AnalysisWizardTest, RegistersTheTransitionTable) {
    CAnalysisWizard& w = Make();
    // Each entry is from, event, to. For example, {1, 1, 2} leads from the selection to the run on
    // event 1. The comparison below is of whole vectors, so the order and number of entries count
    // too.
    const std::vector<std::array<int, 3>> expected{{0, 0, 1}, {1, 3, 0}, {1, 1, 2}, {2, 1, 4},
                                                   {2, 2, 4}, {4, 1, 1}, {4, 3, 0}};
    std::vector<std::array<int, 3>> registered;
    for (const SWizzardTransition& t : w.GetTransitions())
        registered.push_back({t.from, t.event, t.to});
    EXPECT_EQ(registered, expected);
    EXPECT_EQ(w.GetCurrentStateId(), 0);
    EXPECT_FALSE(w.IsActive());
}

TEST_F(AnalysisWizardTest, WalksSelectionRunReviewAndBackWithTheButtonsOfEachState) {
    CAnalysisWizard& w = Make();
    // Indexed by button number. The enabled value is checked for hidden buttons as well: in the
    // empty selection, button 0 is hidden yet enabled.
    struct SButtons {
        int visible[4];
        int enabled[4];
    };
    auto expectButtons = [&w](const SButtons& b, const char* where) {
        SCOPED_TRACE(where);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(w.GetButtonVisible(i), b.visible[i]) << "button " << i;
            EXPECT_EQ(w.GetButtonEnabled(i), b.enabled[i]) << "button " << i;
        }
    };

    w.Enter();
    EXPECT_EQ(w.GetCurrentStateId(), CAnalysisWizard::kSelectState);
    EXPECT_TRUE(w.IsSideBusy());
    EXPECT_TRUE(IsRunOnceActive());
    // Nothing chosen yet: the run cannot start.
    expectButtons({{0, 1, 0, 1}, {1, 0, 1, 1}}, "select, empty");
    EXPECT_EQ(w.GetButtonText(1), CStr(CAnalysisWizard::kIdsStartRun));
    EXPECT_EQ(w.GetButtonText(3), CStr(CAnalysisWizard::kIdsCancel));

    auto samples = w.GetType().GetSamplesData();
    ASSERT_TRUE(samples->SetSlotFile(0, Spec("a.smp")));
    ASSERT_TRUE(samples->SetSlotFile(1, Spec("b.smp")));
    w.UpdateButtons(CAnalysisWizard::kSelectState);
    expectButtons({{0, 1, 0, 1}, {1, 1, 1, 1}}, "select, two samples");

    w.OnButton(1);
    ASSERT_EQ(w.GetCurrentStateId(), CAnalysisWizard::kRunState);
    EXPECT_TRUE(w.IsRunning());
    EXPECT_EQ(factory.made.size(), 1u);
    expectButtons({{0, 0, 1, 1}, {0, 0, 1, 0}}, "run");
    EXPECT_EQ(w.GetButtonText(2), CStr(CAnalysisWizard::kIdsRunAction));
    // Button 3 is shown disabled while the run goes; a direct call changes nothing either.
    w.OnButton3();
    EXPECT_EQ(w.GetCurrentStateId(), CAnalysisWizard::kRunState);
    EXPECT_EQ(samples->CountLoadedSamples(), 2u);

    factory.made.back()->EndRun(4);
    // The end of the run is judged only after posted messages have been handled; the tests do the
    // same wherever a run ends.
    NPlatform::PumpMessages();
    ASSERT_EQ(w.GetCurrentStateId(), CAnalysisWizard::kReviewState);
    // The review state enables the hidden button 2 itself.
    expectButtons({{0, 1, 0, 1}, {0, 1, 1, 1}}, "review");
    EXPECT_EQ(w.GetButtonText(1), CStr(CAnalysisWizard::kIdsReviewNext));

    // Going on from the review unloads the samples, so button 1 is disabled again. Button 0 keeps
    // the 0 it had in the review, although it was 1 in the first selection.
    w.OnButton(1);
    ASSERT_EQ(w.GetCurrentStateId(), CAnalysisWizard::kSelectState);
    EXPECT_EQ(samples->CountLoadedSamples(), 0u);
    // The selection sets only the visibility of buttons 0 and 2.
    expectButtons({{0, 1, 0, 1}, {0, 0, 1, 1}}, "select again");

    w.OnButton(3);
    NPlatform::PumpMessages();
    // A wizard that has ended reports -1, while one not yet entered reports 0.
    EXPECT_EQ(w.GetCurrentStateId(), -1);
    EXPECT_FALSE(w.IsActive());
    EXPECT_FALSE(w.IsSideBusy());
    EXPECT_FALSE(IsRunOnceActive());
}

TEST_F(AnalysisWizardTest, CancelInTheSelectionEndsTheWizardAndFreesTheSide) {
    CAnalysisWizard& w = Make();
    Select(w);
    w.OnButton(3);
    NPlatform::PumpMessages();
    EXPECT_EQ(w.GetCurrentStateId(), -1);
    EXPECT_FALSE(w.IsSideBusy());
    EXPECT_FALSE(IsRunOnceActive());
    EXPECT_EQ(SavedState(), CWizzardStateMgr::kNoState);
}

TEST_F(AnalysisWizardTest, AStateThatCannotBeWrittenIsLoggedAndTheWizardGoesOn) {
    // A folder where the state file belongs: no write succeeds, for root as for anyone.
    const std::string stateFile = config->GetStateFileSpec().GetLocalPath();
    // A regular file at this path would stop the folder from being created. Both steps come before
    // Make, because the wizard already writes its record at construction.
    std::filesystem::remove(stateFile);
    std::filesystem::create_directories(stateFile);
    NTestLog::CLogRecorder log;
    CAnalysisWizard& w = Make();
    Select(w);
    EXPECT_EQ(w.GetCurrentStateId(), CAnalysisWizard::kSelectState);
    const std::string shown = NPlatform::Utf16ToUtf8(config->GetStateFileSpec().GetPath().Value());
    const std::string expected =
        "The wizard's state could not be written to " + shown +
        ": if the program ends during this run, it will not follow the run at its next start.";
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), expected), log.lines.end());
}

TEST_F(AnalysisWizardTest, RewritesItsRecordOnEveryStateChange) {
    CAnalysisWizard& w = Make();
    // Written at construction already, for the current model.
    EXPECT_EQ(Saved(1065).Model(), 5);
    EXPECT_EQ(SavedState(), 0);
    Select(w);
    EXPECT_EQ(SavedState(), CAnalysisWizard::kSelectState);
    w.OnButton(1);
    CRecordProbe running = Saved(1065);
    EXPECT_EQ(running.StateId(), CAnalysisWizard::kRunState);
    EXPECT_EQ(running.GetSize(), w.GetRecordSize());
    factory.made.back()->EndRun(4);
    NPlatform::PumpMessages();
    EXPECT_EQ(SavedState(), CAnalysisWizard::kReviewState);
    EXPECT_EQ(Saved(1065).GetSize(), w.GetRecordSize());
}

TEST_F(AnalysisWizardTest, RewritesTheRunRecordAfterEveryDataBlock) {
    CAnalysisWizard& w = Make();
    StartRun(w);
    CFakeRunMonitor& monitor = *factory.made.back();
    // Two rounds with different positions: a record written after the first block and then left
    // alone would not match in the second.
    for (unsigned char position : {7, 8}) {
        SCOPED_TRACE(position);
        // The monitor moves its position before it hands over the block's points.
        monitor.marker = position;
        // MakeBlock is called twice, once for the bytes and once for their count. The temporary
        // behind data() lives until the call has returned.
        ASSERT_TRUE(Run(w).OnDataBlock(
            MakeBlock(0, 8, {{1, 0.5f, 1, 0.5f, 0, 0, 0, 0}, {2, 0.6f, 2, 0.6f, 0, 0, 0, 0}}).data(),
            static_cast<UINT>(
                MakeBlock(0, 8, {{1, 0.5f, 1, 0.5f, 0, 0, 0, 0}, {2, 0.6f, 2, 0.6f, 0, 0, 0, 0}}).size()),
            0));
        std::ostringstream state(std::ios::binary);
        Run(w).Save(state);
        const std::string body = Saved(1065).body;
        // Guards the substr below, which throws if the body is shorter than 4 bytes. The body may
        // go on after the state's part, so only that part is compared.
        ASSERT_GE(body.size(), 4 + state.str().size());
        EXPECT_EQ(body.substr(4, state.str().size()), state.str());
    }
}

TEST_F(AnalysisWizardTest, ARunTheUnitNoLongerRunsIsNotRestored) {
    {
        CAnalysisWizard& w = Make();
        StartRun(w);
        ASSERT_TRUE(Run(w).OnDataBlock(
            MakeBlock(0, 8, {{1, 0.5f, 1, 0.5f, 0, 0, 0, 0}}).data(),
            static_cast<UINT>(MakeBlock(0, 8, {{1, 0.5f, 1, 0.5f, 0, 0, 0, 0}}).size()), 0));
        // The program ends here; the unit (without a script channel here) runs nothing.
        wizard.reset();
        NPlatform::PumpMessages();
        DestroyRunOnceHolder();
    }
    // Destroying the wizard did not change the record: it still names the run, which is what makes
    // the next wizard try to resume it.
    EXPECT_EQ(SavedState(), CAnalysisWizard::kRunState);
    const std::size_t monitors = factory.made.size();
    CAnalysisWizard& w = Make();
    // The run state was made from the record, asked, and dropped.
    EXPECT_EQ(factory.made.size(), monitors + 1);
    EXPECT_EQ(factory.made.back()->entered, 0);
    EXPECT_EQ(w.GetCurrentStateId(), 0);
    EXPECT_FALSE(w.IsSideBusy());
    EXPECT_FALSE(IsRunOnceActive());
    EXPECT_EQ(SavedState(), 0);
}

TEST_F(AnalysisWizardTest, SavedSelectionOrReviewRestoresNothing) {
    CAnalysisWizard& w = Make();
    StartRun(w);
    factory.made.back()->EndRun(4);
    NPlatform::PumpMessages();
    ASSERT_EQ(SavedState(), CAnalysisWizard::kReviewState);
    wizard.reset();
    NPlatform::PumpMessages();
    DestroyRunOnceHolder();
    CAnalysisWizard& again = Make();
    EXPECT_EQ(again.GetCurrentStateId(), 0);
    EXPECT_FALSE(IsRunOnceActive());
    again.Enter();
    EXPECT_EQ(again.GetType().GetSamplesData()->CountLoadedSamples(), 0u);
}

TEST_F(AnalysisWizardTest, ARecordOfAnotherModelIsIgnoredAndRewritten) {
    {
        CAnalysisWizard& w = Make();
        StartRun(w);
        wizard.reset();
        NPlatform::PumpMessages();
        DestroyRunOnceHolder();
    }
    // The unit shares this config object, so the next wizard sees model 4 while the record on disk
    // still says 5.
    config->SetModelCode(4);
    const std::size_t monitors = factory.made.size();
    CAnalysisWizard& w = Make();
    EXPECT_EQ(w.GetCurrentStateId(), 0);
    // Unlike a run the unit has dropped, a record of another model is rejected before a run state
    // is made, so no monitor appears.
    EXPECT_EQ(factory.made.size(), monitors);
    EXPECT_EQ(Saved(1065).Model(), 4);
    EXPECT_EQ(SavedState(), 0);
}

TEST_F(AnalysisWizardTest, HighPressureSecondPassRunsAtMostOnce) {
    // Both samples hold low-pressure data and generate their high-pressure table from the first
    // pass.
    for (const char* name : {"a.smp", "b.smp"}) {
        MakeSample(name, SAMPLE_LOW_PRESSURE_DATA);
        auto sample = CreateT2Sample(Spec(name), HUB_EXCLUSIVE);
        ASSERT_TRUE(sample);
        sample->GetAnalysisCond()->m_reverberiMode = 1;
        ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
    }
    // The high-range model takes the whole generated table.
    config->SetModelCode(7);
    CAnalysisWizard& w = Make(true);
    StartRun(w);
    EXPECT_FALSE(Run(w).IsSecondPass());
    factory.made.back()->EndRun(4);
    NPlatform::PumpMessages();
    ASSERT_EQ(w.GetCurrentStateId(), CAnalysisWizard::kRunState);
    // The state id is the same in both passes; the pass flag and the second monitor are what tell
    // them apart.
    EXPECT_TRUE(Run(w).IsSecondPass());
    ASSERT_EQ(factory.made.size(), 2u);
    // Whatever the conditions still ask, the end of the second pass goes to the review.
    factory.made.back()->EndRun(4);
    NPlatform::PumpMessages();
    EXPECT_EQ(w.GetCurrentStateId(), CAnalysisWizard::kReviewState);
    EXPECT_EQ(factory.made.size(), 2u);
}

TEST_F(AnalysisWizardTest, LowPressureRunEndGoesStraightToReview) {
    for (const char* name : {"a.smp", "b.smp"}) {
        auto sample = CreateT2Sample(Spec(name), HUB_EXCLUSIVE);
        ASSERT_TRUE(sample);
        // The same setting leads to a second pass in the high-pressure test; a low-pressure run
        // must end after one monitor in spite of it.
        sample->GetAnalysisCond()->m_reverberiMode = 1;
        ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
    }
    CAnalysisWizard& w = Make(false);
    StartRun(w);
    factory.made.back()->EndRun(4);
    NPlatform::PumpMessages();
    EXPECT_EQ(w.GetCurrentStateId(), CAnalysisWizard::kReviewState);
    EXPECT_EQ(factory.made.size(), 1u);
}

TEST_F(AnalysisWizardTest, FailedPreRunChecksKeepTheSelection) {
    // A high-pressure run with a blank needs two samples; only one is chosen.
    MakeSample("a.smp", SAMPLE_LOW_PRESSURE_DATA);
    CAnalysisWizard& w = Make(true);
    w.Enter();
    w.GetWizardData()->GetRunMode() = 1;
    ASSERT_TRUE(w.GetType().GetSamplesData()->SetSlotFile(0, Spec("a.smp")));
    // Called directly rather than through OnButton(1), so that the pre-run checks themselves have
    // to refuse the start, whatever the button's enabled state.
    w.OnButton1();
    EXPECT_EQ(w.GetCurrentStateId(), CAnalysisWizard::kSelectState);
    EXPECT_TRUE(factory.made.empty());
    NPlatform::PumpMessages();
}

TEST_F(AnalysisWizardTest, ReportsContentSizeFromTheDialogFont) {
    CAnalysisWizard& lp = Make(false);
    EXPECT_GT(lp.GetContentWidth(), 0);
    // Copied now, because the next Make destroys the wizard behind lp.
    const int lpHeight = lp.GetContentHeight();
    const int lpWidth = lp.GetContentWidth();
    CAnalysisWizard& hp = Make(true);
    // The widths stand as 120 to 144. Multiplying crosswise avoids integer division: a
    // low-pressure width of 720 would need 600 here, as 600 x 144 and 720 x 120 are both 86400.
    EXPECT_EQ(hp.GetContentWidth() * 144, lpWidth * 120);
    // Rows: 2 + 10 x 4 ports against 15 + 10 x 2 ports.
    EXPECT_EQ(hp.GetContentHeight() * 42, lpHeight * 35);
}

// The least frame that can carry a step header: it overrides the two hooks without adding any
// content.
class CHeaderFrame : public CWizardFrameBase {
public:
    CHeaderFrame() : CWizardFrameBase(nullptr) {}
    void WizardFrameHook() override {}
    bool OnCreateChild() override { return true; }
};

TEST_F(AnalysisWizardTest, AWindowsHeaderReachesTheRunAndLeavesItWhenTheWindowGoes) {
    CMDIFrameWnd main;
    ASSERT_TRUE(main.Create(u"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 700)));
    SetMainWnd(&main);
    auto* frame = new CHeaderFrame();
    ASSERT_TRUE(frame->CreateChild(CRect(0, 0, 800, 600)));
    auto* header = new CWizardHeader(frame, nullptr, nullptr);
    frame->SetStepHeader(header);

    CAnalysisWizard& w = Make();
    w.Enter();
    StartRun(w);
    // The header arrives after the run has started, so the wizard has to pass it on to the state
    // that is already current.
    w.SetHeader(header);
    EXPECT_EQ(Run(w).GetHeader(), header);
    // The run made its panel in the window's frame.
    auto* panel = dynamic_cast<CStatusView*>(Run(w).GetStatusPanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetKind(), CAnalysisState::kLPPanelKind);

    // The window closes: the run goes on without its header and panel.
    w.SetHeader(nullptr);
    EXPECT_EQ(Run(w).GetHeader(), nullptr);
    frame->DestroyWindow();
    NPlatform::ProcessUiEvents();
    NPlatform::PumpMessages();
    EXPECT_EQ(Run(w).GetStatusPanel(), nullptr);
    // Must work with neither header nor panel, as the run goes on after its window is gone.
    Run(w).UpdateButtons();
    EXPECT_TRUE(w.IsRunning());
    // The main window is a local of this test, while the wizard lives until the fixture's
    // destructor, so the global pointer is cleared before the window goes.
    SetMainWnd(nullptr);
    main.DestroyWindow();
    NPlatform::ProcessUiEvents();
}

} // namespace
