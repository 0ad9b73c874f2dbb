// The program's end during a run on the simulated unit, and a restart between the runs of one
// sample, in the running program composed as main.cpp composes it. The simulated unit lives in
// the program, so its run ends with it: File > Exit (answered Yes) ends the run as interrupted
// while the program closes, and after a crash the next start does so through the wizard's state
// file. Either way the sample keeps its points, gets the status its data supports, says so in its
// log and the unit's event log, and can be chosen and run again. A sample measured at low
// pressure before a restart goes on with the same simulated pores at high pressure after it.
#include "RunningProgram.h"
#include "ShortPressureTable.h"
#include "support/UiSteps.h"
#include "tests/runs/WizardControlSteps.h"

#include "app/MainFrameBase.h"
#include "forms/fields/MMButtonField.h"
#include "forms/wizard/WizzardButtonView.h"
#include "forms/wizard/WizzardView.h"
#include "instrument/InitStartupType.h"
#include "instrument/Instrument.h"
#include "link/ScrCommTransport.h"
#include "link/sim/SimSampleModel.h"
#include "platform/window/FileDialog.h"
#include "platform/window/SimulatedInput.h"
#include "reduction/prepared/SamplePreparedData.h"
#include "reduction/prepared/T2PreparedData.h"
#include "runs/RunStrings.h"
#include "runs/samples/HgPoroSamplesData.h"
#include "runs/select/AnalysisSamplesSubEditor.h"
#include "runs/select/SelectStateView.h"
#include "runs/types/AnalysisWizardType.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/log/SampleLog.h"
#include "sample/measured/T2CollectedData.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "tests/runs/RunsTestSupport.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace NProgramEndTest {

using NEndToEnd::CRunningProgram;

constexpr DWORD kRunLimitMs = 4 * 60 * 60 * 1000;
constexpr int kLowPressureKind = 0;
constexpr int kHighPressureKind = 2;
constexpr int kLowPressureCommand = 30;
constexpr int kHighPressureCommand = 31;
constexpr int kDataFolder = 1;
constexpr WORD kLowPressureRecord = 1065;
constexpr UINT kThirdPort = 2;
constexpr UINT kFirstPort = 0;
// The unit's ports simulate samples of clearly different pores: the third's are twice the first's.
const std::string kSimulatedSamples = "SimMedian1=0.8\nSimMedian3=1.6\nSimSpread=0.6\n";
constexpr double kThirdMedian = 1.6;
constexpr double kSpread = 0.6;
const std::string kSampleName = "ended.SMP";

CStr Text(const std::string& text) {
    return CStr(std::u16string(text.begin(), text.end()));
}

std::u16string Local(const CFileSpec& spec) {
    const std::string path = spec.GetLocalPath();
    return std::u16string(path.begin(), path.end());
}

// The sample file's status and the state id of the low-pressure wizard's record, read from the
// files as they are on disk, without the program.
WORD StoredStatus(const CFileSpec& spec) {
    CSubsetFile file(nullptr, spec, CHubKey{0, spec.GetPath()}, 3);
    return file.IsValid() ? static_cast<WORD>(
                                std::strtoul(file.GetAttribute(SAMPLE_ATTR_STATUS).GetNarrow(), nullptr, 10))
                          : WORD{0xEEEE};
}
WORD RecordedWizardState(const CFileSpec& stateFile) {
    CSubsetFile file(nullptr, stateFile, CHubKey{0, stateFile.GetPath()}, 3);
    NRunsTest::CWizardRecordProbe probe(kLowPressureRecord, CAnalysisWizard::kRecordVersion);
    if (!file.IsValid() || file.ReadSubset(probe, false) == 0)
        return 0xEEEE;
    return probe.Word(2);
}

class ProgramEndTest : public CRunningProgram {
protected:
    static CFileSpec SampleSpec(const std::string& name) { return FileIn(kDataFolder, name); }

    // The program folder as ./run.sh prepares it (the default sample with the demonstration
    // penetrometer and masses), then the program up to a running unit.
    bool StartProgram() {
        if (!m_prepared) {
            const std::string prepare = std::string(HGPORO_DEFAULTSAMPLE) + " '" + home.Path() + "'";
            if (std::system(prepare.c_str()) != 0)
                return false;
            m_prepared = true;
        }
        return Start("T430", kSimulatedSamples);
    }
    // A new sample as File > New Sample makes it from the default sample; a short low-pressure
    // table on request.
    static void MakeSampleFromDefault(const std::string& name, bool shortTable) {
        auto sample = CreateT2Sample(SampleSpec(name), HUB_EXCLUSIVE);
        ASSERT_TRUE(sample);
        sample->SetText(Text("Sample of a run the program's end interrupts"));
        if (shortTable)
            ShortenLowPressureTable(sample->GetAnalysisCond()->m_pressureTable);
        ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
    }

    // File > Exit, answered Yes, and what the program's loop does once the main window has gone.
    void ExitThroughFileExit() {
        ASSERT_TRUE(NPlatform::SimulateMenuCommand(frame, CMainFrameBase::kExitCommand));
        Settle();
        ASSERT_EQ(frame->GetSafeHwnd(), nullptr) << "the main window closed";
        frame = nullptr;
        app->ExitInstance();
        Settle();
    }

    CSelectStateView* SelectView(int kind) const {
        CAnalysisFrame* window = Frame(kind);
        CWizzardView* page = window ? window->GetCurrentPageView() : nullptr;
        return page ? dynamic_cast<CSelectStateView*>(page->GetStateView()) : nullptr;
    }
    // The analysis window of the kind opened from the unit's menu, the sample chosen on the port
    // with the row's Browse in the system file dialog.
    void OpenAndChoose(int kind, UINT port) {
        Command(kind == kLowPressureKind ? kLowPressureCommand : kHighPressureCommand);
        ASSERT_NE(SelectView(kind), nullptr);
        ASSERT_EQ(Wizard(kind).GetCurrentStateId(), CAnalysisWizard::kSelectState);
        files.Choose({Local(SampleSpec(kSampleName))});
        CWnd* browse =
            SelectView(kind)->GetDlgItem(CAnalysisSamplesSubEditor::kBrowseButton + static_cast<int>(port));
        ASSERT_NE(browse, nullptr);
        NPlatform::SimulateClick(browse);
        Settle();
        ASSERT_TRUE(Samples(kind)->GetSlotFile(port) == SampleSpec(kSampleName)) << "the sample is chosen";
    }
    void ClickWizardButton(int kind, int button) {
        NWizardControlSteps::ClickWizardButton(Wizard(kind), button);
    }
    void StartRun(int kind, UINT port) {
        ASSERT_NO_FATAL_FAILURE(OpenAndChoose(kind, port));
        ClickWizardButton(kind, 1);
        ASSERT_EQ(Wizard(kind).GetCurrentStateId(), CAnalysisWizard::kRunState);
    }
    bool RunToReview(int kind) {
        return RunUntil([kind] { return Wizard(kind).GetCurrentStateId() == CAnalysisWizard::kReviewState; },
                        kRunLimitMs);
    }
    static std::shared_ptr<CHgPoroSamplesData> Samples(int kind) {
        return Wizard(kind).GetType().GetSamplesData();
    }
    // The low-pressure run on the port until the sample holds a few points, the unit still in the
    // middle of its script.
    void RunLowPressureForAWhile(UINT port) {
        ASSERT_NO_FATAL_FAILURE(StartRun(kLowPressureKind, port));
        const std::shared_ptr<CT2Sample> sample = Samples(kLowPressureKind)->GetT2Sample(port);
        ASSERT_TRUE(sample);
        ASSERT_TRUE(
            RunUntil([&] { return sample->GetT2CollectedData()->GetIntrusionData().GetPointCount() >= 3; },
                     kRunLimitMs));
        ASSERT_EQ(Wizard(kLowPressureKind).GetCurrentStateId(), CAnalysisWizard::kRunState);
        ASSERT_EQ(Unit()->GetPoller()->GetScriptA()->GetRunState(), NScrStatus::kRunning)
            << "the unit is in the middle of the run";
        m_pointsCollected = sample->GetT2CollectedData()->GetIntrusionData().GetPointCount();
        m_stateFile = Unit()->GetConfig()->GetStateFileSpec();
        m_sampleFile = SampleSpec(kSampleName);
    }

    // The sample as its file holds it.
    static std::shared_ptr<CT2Sample> Stored() {
        auto file = CreateT2Sample(SampleSpec(kSampleName), HUB_READ);
        EXPECT_TRUE(file && file->IsBound());
        return file;
    }
    static std::vector<std::u16string> SampleLogTexts(const CT2Sample& sample) {
        std::vector<std::u16string> texts;
        for (const CSampleLogItem& item : sample.GetSampleLog()->GetItems())
            texts.push_back(item.GetText().Value());
        return texts;
    }
    static std::u16string PortEntry(UINT id, UINT port) {
        return CStr(FormatFromResource(id) % CStr(Text(kSampleName)) % CStr(Text(std::to_string(port + 1))))
            .Value();
    }
    static std::ptrdiff_t IndexOf(const std::vector<std::u16string>& texts, const std::u16string& text) {
        const auto found = std::find(texts.begin(), texts.end(), text);
        return found == texts.end() ? -1 : found - texts.begin();
    }

    // After the interrupted low-pressure run, as the restarted program finds the sample: every
    // point it collected, the status of a run stopped with points, its log saying why the run
    // ended, and the low-pressure wizard idle with nothing to follow.
    void ExpectInterruptedLowPressureRun() {
        const std::shared_ptr<CT2Sample> file = Stored();
        ASSERT_TRUE(file);
        EXPECT_EQ(file->GetStoredStatus(), SAMPLE_LOW_PRESSURE_DATA);
        EXPECT_EQ(file->GetT2CollectedData()->GetIntrusionData().GetPointCount(), m_pointsCollected);
        EXPECT_EQ(file->GetT2CollectedData()->GetLowPressurePointCount(), m_pointsCollected);
        EXPECT_EQ(file->GetT2CollectedData()->GetLowPressurePort(), kThirdPort + 1);
        // The run's entries: it started, and the program's end interrupted it (the default sample
        // the file was made from brings entries of its own before them).
        const std::vector<std::u16string> log = SampleLogTexts(*file);
        const auto started = std::find(log.rbegin(), log.rend(), CStr(NRunStrings::kLogLPStarted).Value());
        ASSERT_NE(started, log.rend());
        EXPECT_EQ(std::vector<std::u16string>(log.end() - (started - log.rbegin()), log.end()),
                  std::vector<std::u16string>{CStr(NRunStrings::kLogLPInterrupted).Value()})
            << "the sample's log says why the run ended";

        const std::vector<std::u16string> events = EventLogTexts();
        const std::ptrdiff_t eventStarted =
            IndexOf(events, PortEntry(NRunStrings::kEventLPStarted, kThirdPort));
        const std::ptrdiff_t eventInterrupted =
            IndexOf(events, PortEntry(NRunStrings::kEventLPInterrupted, kThirdPort));
        ASSERT_GE(eventStarted, 0);
        EXPECT_GT(eventInterrupted, eventStarted) << "the unit's event log says why the run ended";

        EXPECT_FALSE(Wizard(kLowPressureKind).IsRunning());
        EXPECT_FALSE(Wizard(kLowPressureKind).IsSideBusy());
        EXPECT_EQ(RecordedWizardState(m_stateFile), 0) << "nothing is left to follow";
    }
    NPlatform::CScriptedFileDialogRunner files;
    NPlatform::CScopedFileDialogRunner filesScope{files};
    WORD m_pointsCollected = 0;
    CFileSpec m_stateFile;
    CFileSpec m_sampleFile;

private:
    bool m_prepared = false;
};

// File > Exit, Yes, in the middle of a low-pressure run on the simulated unit: the close ends the
// run as interrupted before the unit closes. After a restart the sample is offered for its
// high-pressure run, which runs to the end and adds to the points the interrupted run kept.
TEST_F(ProgramEndTest, FileExitDuringARunEndsItAsInterruptedAndTheSampleRunsAgain) {
    ASSERT_TRUE(StartProgram()) << "the program or its unit did not start";
    ASSERT_NO_FATAL_FAILURE(MakeSampleFromDefault(kSampleName, false));
    ASSERT_NO_FATAL_FAILURE(RunLowPressureForAWhile(kThirdPort));
    const std::u16string closed =
        CStr(FormatFromResource(CInitStartupType::kIdsShutdownEntry) % Unit()->GetUnitName()).Value();

    ASSERT_NO_FATAL_FAILURE(ExitThroughFileExit());
    // Before any restart, the files say the run is over.
    EXPECT_EQ(StoredStatus(m_sampleFile), SAMPLE_LOW_PRESSURE_DATA);
    EXPECT_EQ(RecordedWizardState(m_stateFile), 0);
    Stop();

    ASSERT_TRUE(StartProgram()) << "the program did not start again";
    ASSERT_NO_FATAL_FAILURE(ExpectInterruptedLowPressureRun());
    // The close wrote the entry while the unit was still open.
    const std::vector<std::u16string> events = EventLogTexts();
    const std::ptrdiff_t interrupted =
        IndexOf(events, PortEntry(NRunStrings::kEventLPInterrupted, kThirdPort));
    const auto closedAt =
        std::find(events.begin() + std::max<std::ptrdiff_t>(interrupted, 0), events.end(), closed);
    EXPECT_NE(closedAt, events.end()) << "the unit closed after the run was ended";
    ASSERT_NO_FATAL_FAILURE(StartRun(kHighPressureKind, kFirstPort));
    ASSERT_TRUE(RunToReview(kHighPressureKind)) << "the high-pressure run did not end";
    const std::shared_ptr<CT2Sample> file = Stored();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->GetStoredStatus(), SAMPLE_HIGH_PRESSURE_DATA);
    EXPECT_GT(file->GetT2CollectedData()->GetIntrusionData().GetPointCount(), m_pointsCollected);
    const std::vector<std::u16string> log = SampleLogTexts(*file);
    EXPECT_GT(IndexOf(log, CStr(NRunStrings::kLogHPEnded).Value()),
              IndexOf(log, CStr(NRunStrings::kLogLPInterrupted).Value()));
}

// The program crashes in the middle of the run: nothing ends the run then, and the wizard's state
// file still names it. The simulated unit that starts with the program runs nothing, so the start
// ends the run as interrupted instead of following it, and the sample is offered again.
TEST_F(ProgramEndTest, AfterACrashTheNextStartEndsTheRunAsInterrupted) {
    ASSERT_TRUE(StartProgram()) << "the program or its unit did not start";
    ASSERT_NO_FATAL_FAILURE(MakeSampleFromDefault(kSampleName, false));
    ASSERT_NO_FATAL_FAILURE(RunLowPressureForAWhile(kThirdPort));
    // The units go without the close that ends the run, as in a crash.
    Stop();
    EXPECT_EQ(RecordedWizardState(m_stateFile), CAnalysisWizard::kRunState)
        << "the record still names the run";
    EXPECT_EQ(StoredStatus(m_sampleFile), SAMPLE_ANALYSING);

    ASSERT_TRUE(StartProgram()) << "the program did not start again";
    ASSERT_NO_FATAL_FAILURE(ExpectInterruptedLowPressureRun());
    EXPECT_FALSE(IsRunOnceActive()) << "no run holds the program";
    ASSERT_NO_FATAL_FAILURE(OpenAndChoose(kHighPressureKind, kFirstPort));
}

// A sample measured at low pressure on the third port, the program closed and started again, then
// measured at high pressure on the first: the simulated unit goes on with the third port's pores,
// which the sample file names, so the whole curve is one sample's, without a kink where the
// high-pressure run begins, and the median pore diameter is the third port's.
TEST_F(ProgramEndTest, AfterARestartTheHighPressureRunGoesOnWithTheLowPressurePortsPores) {
    ASSERT_TRUE(StartProgram()) << "the program or its unit did not start";
    ASSERT_NO_FATAL_FAILURE(MakeSampleFromDefault(kSampleName, true));
    ASSERT_NO_FATAL_FAILURE(StartRun(kLowPressureKind, kThirdPort));
    ASSERT_TRUE(RunToReview(kLowPressureKind)) << "the low-pressure run did not end";
    ClickWizardButton(kLowPressureKind, 3);
    WORD lowPressurePoints = 0;
    {
        const std::shared_ptr<CT2Sample> file = Stored();
        ASSERT_TRUE(file);
        lowPressurePoints = file->GetT2CollectedData()->GetIntrusionData().GetPointCount();
        ASSERT_GT(lowPressurePoints, 1);
    }
    ASSERT_NO_FATAL_FAILURE(ExitThroughFileExit());
    Stop();

    ASSERT_TRUE(StartProgram()) << "the program did not start again";
    ASSERT_NO_FATAL_FAILURE(StartRun(kHighPressureKind, kFirstPort));
    ASSERT_TRUE(RunToReview(kHighPressureKind)) << "the high-pressure run did not end";

    const std::shared_ptr<CT2Sample> file = Stored();
    ASSERT_TRUE(file);
    ASSERT_EQ(file->GetStoredStatus(), SAMPLE_HIGH_PRESSURE_DATA);
    const std::shared_ptr<CT2PenetrometerProp> pen = file->GetT2CollectedData()->GetPenetrometerProp();
    ASSERT_TRUE(pen);
    const CIntrusionData& points = file->GetT2CollectedData()->GetIntrusionData();
    SSimSample third = CSimSampleModel::DefaultForPort(kThirdPort);
    third.medianDiameter = kThirdMedian;
    third.spread = kSpread;
    const CSimSampleModel model(third, static_cast<float>(pen->m_stemVolume.GetValue()));

    // Every high-pressure point of the way up lies on the third port's curve, continued from the
    // volume the low-pressure run reached.
    const WORD last = static_cast<WORD>(lowPressurePoints - 1);
    const double lowEnd = std::fabs(points.GetPressure(last, *pen));
    const double reached = points.GetVolume(last, *pen);
    const double stem = pen->m_stemVolume.GetValue();
    double highest = 0;
    int compared = 0;
    for (WORD i = lowPressurePoints; i < points.GetPointCount(); ++i) {
        const double p = points.GetPressure(i, *pen);
        if (p < highest)
            break;
        highest = p;
        const double expected = reached + model.IntrusionVolume(p) - model.IntrusionVolume(lowEnd);
        EXPECT_NEAR(points.GetVolume(i, *pen), expected, stem * 0.01)
            << "point " << i << " at " << p << " psia";
        ++compared;
    }
    EXPECT_GT(compared, 8);

    CT2PreparedData prepared(MakePreparedSource(*file), nullptr);
    ASSERT_TRUE(prepared.Prepare());
    const double first = points.GetPressure(0, *pen);
    const double median = model.MedianDiameter(first, highest) * 1e4; // Å, as the data hold it
    EXPECT_NEAR(prepared.GetMedianDiameterByVolume(), median, median * 0.02);
}

} // namespace NProgramEndTest
