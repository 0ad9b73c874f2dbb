#include "RunStateSupport.h"
#include "RunsTestSupport.h"

#include "core/data/ReportDest.h"
#include "core/storage/SubsetFile.h"
#include "instrument/InstConfigT410.h"
#include "reduction/prepared/SamplePreparedData.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/output/BatchOutputs.h"
#include "runs/RunStrings.h"
#include "runs/samples/HgPoroSamplesData.h"
#include "runs/states/AnalysisState.h"
#include "runs/types/HPAnalysisWizardType.h"
#include "runs/types/LPAnalysisWizardType.h"
#include "sample/base/SampleBase.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/log/SampleLog.h"
#include "sample/measured/T2CollectedData.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <sstream>

namespace {

using NRunsTest::CFakeRunMonitor;
using NRunsTest::MakeBlock;
using NRunsTest::Text;

class AnalysisStateTest : public NRunsTest::CRunsTest {
protected:
    AnalysisStateTest() {
        config = std::make_shared<CInstConfigT410>(1);
        config->SetModelCode(5); // four LP ports, two HP ports
        unit.config = config;
        unit.eventLog = &eventLog;
        unit.name = Text("Unit 1");
    }

    // The type's run state over samples chosen for the first ports; entered.
    CAnalysisState& Start(CAnalysisWizardType& type, const std::vector<std::string>& names) {
        type.SetRunMonitorFactory(factory.Make());
        for (UINT i = 0; i < names.size(); ++i)
            EXPECT_TRUE(type.GetSamplesData()->SetSlotFile(i, Spec(names[i])));
        state = type.CreateRunState(&wizard, nullptr, false);
        auto* run = dynamic_cast<CAnalysisState*>(state.get());
        run->Enter();
        return *run;
    }
    CFakeRunMonitor& Monitor() { return *factory.made.back(); }
    // No report at the run's end but the summary, exported as text into out/.
    void ExportTheSummaryToAFile(CAnalysisWizardType& type) {
        type.GetReportDest1().SetReportSwitch(0);
        CReportDest& summary = type.GetReportDest2();
        summary.SetExportSwitch(1);
        summary.SetDestination(kDestFile);
        summary.SetFileType(kExportTxt);
        summary.SetFileSpec(Spec("out/*.TXT"));
    }

    bool Deliver(CAnalysisState& run, const std::vector<BYTE>& block, UINT first = 0) {
        return run.OnDataBlock(block.data(), static_cast<UINT>(block.size()), first);
    }

    // Sample log texts of a file on disk.
    bool EventLogged(UINT id, const std::string& file, int port) const {
        return eventLog.HasPortEntry(id, file, port);
    }

    std::shared_ptr<CInstConfigT410> config;
    NRunsTest::CRecordingEventLog eventLog;
    SAnalysisUnit unit;
    NRunsTest::SMonitorFactory factory;
    NRunsTest::CRecordingWizard wizard;
    std::unique_ptr<CWizzardState> state;
};

// Pressure and reading of port 0 and 1 (ports 2 and 3 empty).
std::vector<float> LPRecord(float p0, float r0, float p1 = 0, float r1 = 0) {
    return {p0, r0, p1, r1, 0, 0, 0, 0};
}

TEST_F(AnalysisStateTest, EnterMarksTheSamplesAndTheRunStartsThem) {
    MakeSample("a.smp");
    MakeSample("b.smp");
    CLPAnalysisWizardType type(0, unit);
    CAnalysisState& run = Start(type, {"a.smp", "b.smp"});
    EXPECT_EQ(Monitor().entered, 1);
    EXPECT_GT(Monitor().scriptBytes, 0u);
    auto samples = type.GetSamplesData();
    EXPECT_EQ(samples->GetSample(0)->GetStatus(), SAMPLE_ANALYSING);
    EXPECT_EQ(samples->GetSampleState(0), CAnalysisSamplesData::SLOT_RUNNING);
    EXPECT_EQ(samples->GetSampleState(1), CAnalysisSamplesData::SLOT_RUNNING);
    EXPECT_EQ(samples->GetSampleState(2), CAnalysisSamplesData::SLOT_RESET);
    EXPECT_EQ(run.GetFirstMarker(0), 1);
    EXPECT_EQ(run.GetStartCount(1), 0);
    EXPECT_EQ(Reopen("a.smp")->GetStoredStatus(), SAMPLE_ANALYSING);
    EXPECT_TRUE(Has(LogOf("b.smp"), NRunStrings::kLogLPStarted));
    EXPECT_TRUE(EventLogged(NRunStrings::kEventLPStarted, "a.smp", 1));
    EXPECT_TRUE(EventLogged(NRunStrings::kEventLPStarted, "b.smp", 2));
    EXPECT_EQ(Reopen("b.smp")->GetT2CollectedData()->GetLowPressurePort(), 2);

    // Hold and resume move only the running slots.
    run.SetHeld(true);
    EXPECT_EQ(samples->GetSampleState(0), CAnalysisSamplesData::SLOT_HELD);
    EXPECT_EQ(samples->GetSampleState(2), CAnalysisSamplesData::SLOT_RESET);
    EXPECT_TRUE(run.IsPortInState(2, 0));
    EXPECT_TRUE(run.IsPortInState(0, 1));
    EXPECT_FALSE(run.IsPortInState(1, 1));
    run.SetHeld(false);
    EXPECT_EQ(samples->GetSampleState(1), CAnalysisSamplesData::SLOT_RUNNING);
    EXPECT_EQ(run.GetDefaultTick(1, 0), 1);
    EXPECT_EQ(run.GetDefaultTick(2, 0), 0);
}

TEST_F(AnalysisStateTest, PointsOfABlockGoIntoEachSampleAndAreSavedAtOnce) {
    MakeSample("a.smp");
    MakeSample("b.smp");
    CLPAnalysisWizardType type(0, unit);
    CAnalysisState& run = Start(type, {"a.smp", "b.smp"});

    // Ten points; the batch begins at point 3 of the block: seven are new.
    std::vector<std::vector<float>> records;
    for (int i = 0; i < 10; ++i)
        records.push_back(LPRecord(1.0f + i, 0.5f * i, i == 5 ? -12.5f : 2.0f + i, 0.25f * i));
    ASSERT_TRUE(Deliver(run, MakeBlock(0, 8, records), 3));

    auto a = Reopen("a.smp");
    const CIntrusionData& pointsA = a->GetT2CollectedData()->GetIntrusionData();
    ASSERT_EQ(pointsA.GetPointCount(), 7);
    double raw[2] = {};
    ASSERT_TRUE(pointsA.GetRawPoint(0, raw));
    EXPECT_DOUBLE_EQ(raw[0], 4.0);
    EXPECT_DOUBLE_EQ(raw[1], 1.5);
    EXPECT_EQ(a->GetT2CollectedData()->GetLowPressurePointCount(), 7);

    // -12.5 on port 1 is an excluded point at 12.5.
    auto b = Reopen("b.smp");
    const CIntrusionData& pointsB = b->GetT2CollectedData()->GetIntrusionData();
    ASSERT_EQ(pointsB.GetPointCount(), 7);
    ASSERT_TRUE(pointsB.GetRawPoint(2, raw));
    EXPECT_DOUBLE_EQ(raw[0], 12.5);
    EXPECT_TRUE(pointsB.IsExcluded(2));
    EXPECT_FALSE(pointsB.IsExcluded(1));

    // The next batch of the same block appends after them.
    ASSERT_TRUE(Deliver(run, MakeBlock(0, 8, records), 8));
    EXPECT_EQ(Reopen("a.smp")->GetT2CollectedData()->GetIntrusionData().GetPointCount(), 9);
}

// The disk refuses the saves of port 1's sample for a while: the failure is told once, in the
// event log and as a message, the points stay in the sample, and the next save that works writes
// them all.
TEST_F(AnalysisStateTest, AFailedSaveIsToldOnceAndItsPointsGoOutWithTheNextSave) {
    MakeSample("a.smp");
    MakeSample("b.smp");
    CLPAnalysisWizardType type(0, unit);
    CAnalysisState& run = Start(type, {"a.smp", "b.smp"});
    CSubsetFile* file = type.GetSamplesData()->GetSample(0)->GetSubsetFile();
    ASSERT_NE(file, nullptr);
    file->SetIoHook([](const SSubsetFileIo&) { return false; });
    messages.shown.clear();
    eventLog.entries.clear();

    std::vector<std::vector<float>> records;
    for (int i = 0; i < 10; ++i)
        records.push_back(LPRecord(1.0f + i, 0.5f * i, 2.0f + i, 0.25f * i));
    ASSERT_TRUE(Deliver(run, MakeBlock(0, 8, {records.begin(), records.begin() + 5}), 0));
    ASSERT_TRUE(Deliver(run, MakeBlock(0, 8, records), 5));

    const auto told = [&](const CStr& text) {
        return CStr(FormatFromResource(NRunStrings::kEventSaveFailed) % Text("a.smp") % Text("1") % text);
    };
    const CStr expected = told(FileErrorText(EIO));
    int inLog = 0;
    for (const auto& [category, text] : eventLog.entries)
        inLog += category == 0 && text == expected ? 1 : 0;
    EXPECT_EQ(inLog, 1);
    int shown = 0;
    for (const auto& [kind, text] : messages.shown)
        shown += text == expected ? 1 : 0;
    EXPECT_EQ(shown, 1);
    // Port 2's sample was saved as usual; port 1's file still has none of the points.
    EXPECT_EQ(Reopen("b.smp")->GetT2CollectedData()->GetIntrusionData().GetPointCount(), 10);
    EXPECT_EQ(Reopen("a.smp")->GetT2CollectedData()->GetIntrusionData().GetPointCount(), 0);
    EXPECT_EQ(type.GetSamplesData()->GetT2Sample(0)->GetT2CollectedData()->GetIntrusionData().GetPointCount(),
              10);

    file->SetIoHook({});
    records.push_back(LPRecord(11, 5.5f, 12, 2.75f));
    ASSERT_TRUE(Deliver(run, MakeBlock(0, 8, records), 10));
    auto a = Reopen("a.smp");
    const CIntrusionData& points = a->GetT2CollectedData()->GetIntrusionData();
    ASSERT_EQ(points.GetPointCount(), 11);
    double raw[2] = {};
    ASSERT_TRUE(points.GetRawPoint(10, raw));
    EXPECT_DOUBLE_EQ(raw[0], 11.0);
    EXPECT_EQ(eventLog.entries.size(), 1u);
}

TEST_F(AnalysisStateTest, MalformedBlocksAreDroppedAndLogged) {
    MakeSample("a.smp");
    CLPAnalysisWizardType type(0, unit);
    CAnalysisState& run = Start(type, {"a.smp"});
    const std::vector<std::vector<float>> good = {LPRecord(1, 0), LPRecord(2, 0.1f)};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    std::vector<BYTE> cut = MakeBlock(0, 8, good);
    cut.resize(cut.size() - 4);
    std::vector<BYTE> overCount = MakeBlock(0, 8, good);
    overCount[8] = 200; // declares 200 records
    struct SCase {
        const char* what;
        std::vector<BYTE> bytes;
        UINT first;
    };
    const SCase cases[] = {
        {"wrong values per point", MakeBlock(0, 6, {{1, 0, 0, 0, 0, 0}}), 0},
        {"shorter than its records", cut, 0},
        {"more records than bytes", overCount, 0},
        {"first beyond the count", MakeBlock(0, 8, good), 3},
        {"not a number", MakeBlock(0, 8, {LPRecord(nan, 0)}), 0},
        {"infinite reading", MakeBlock(0, 8, {LPRecord(1, inf)}), 0},
        {"negative set start", MakeBlock(1, 1, {{-1.0f}}), 0},
        {"set start beyond the table", MakeBlock(1, 1, {{3000.0f}}), 0},
        {"unknown array", MakeBlock(7, 1, {{1.0f}}), 0},
        {"header only", std::vector<BYTE>(6, 0), 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        messages.shown.clear();
        EXPECT_FALSE(Deliver(run, c.bytes, c.first));
        EXPECT_FALSE(messages.shown.empty());
    }
    EXPECT_FALSE(run.OnDataBlock(nullptr, 0, 0));
    auto a = Reopen("a.smp");
    EXPECT_EQ(a->GetT2CollectedData()->GetIntrusionData().GetPointCount(), 0);
    EXPECT_EQ(a->GetT2CollectedData()->GetIntrusionData().GetMarkerCount(), 0);
    EXPECT_TRUE(Has(LogOf("a.smp"), NRunStrings::kLogLPStarted));
    // A sound block after the bad ones still goes in.
    EXPECT_TRUE(Deliver(run, MakeBlock(0, 8, good)));
    EXPECT_EQ(Reopen("a.smp")->GetT2CollectedData()->GetIntrusionData().GetPointCount(), 2);
}

TEST_F(AnalysisStateTest, SetStartsFollowTheRunAndAContinuedSetSkipsItsFirstStart) {
    MakeSample("a.smp");
    MakeSample("b.smp");
    {
        // b already holds an LP run: points and one set start (an odd number).
        auto b = CreateT2Sample(Spec("b.smp"), HUB_EXCLUSIVE);
        CIntrusionData& points = b->GetT2CollectedData()->GetIntrusionData();
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(points.AddPoint(static_cast<WORD>(i), 1.0 + i, 0.1 * i, 0, false));
        ASSERT_TRUE(points.AddMarker(0));
        b->SetStatus(SAMPLE_LOW_PRESSURE_DATA);
        ASSERT_TRUE(b->WriteToFile(CFileSpec::NullSpec()));
    }
    CHPAnalysisWizardType type(1, unit); // the reference kind takes any status
    CAnalysisState& run = Start(type, {"a.smp", "b.smp"});
    EXPECT_EQ(run.GetStartCount(1), 3);
    const std::vector<std::vector<float>> points = {{10, 0, 10, 0}, {20, 1, 20, 1}, {10, 2, 10, 2}};
    ASSERT_TRUE(Deliver(run, MakeBlock(0, 4, points)));
    // Set starts at points 0 and 2 of the run.
    ASSERT_TRUE(Deliver(run, MakeBlock(1, 1, {{0.0f}, {2.0f}})));

    auto a = Reopen("a.smp");
    const CIntrusionData& setsA = a->GetT2CollectedData()->GetIntrusionData();
    ASSERT_EQ(setsA.GetMarkerCount(), 2);
    EXPECT_EQ(setsA.GetSetStart(0), 0);
    EXPECT_EQ(setsA.GetSetStart(1), 2);

    auto b = Reopen("b.smp");
    const CIntrusionData& setsB = b->GetT2CollectedData()->GetIntrusionData();
    EXPECT_EQ(setsB.GetPointCount(), 6);
    // The run's first start is dropped (the intrusion set goes on); its second lands after the
    // three earlier points.
    ASSERT_EQ(setsB.GetMarkerCount(), 2);
    EXPECT_EQ(setsB.GetSetStart(0), 0);
    EXPECT_EQ(setsB.GetSetStart(1), 5);
    // HP points are head-corrected.
    EXPECT_TRUE(setsB.GetPoint(3)->headCorrected);
}

TEST_F(AnalysisStateTest, TheEndGivesStatusLogsAndTheEndEvent) {
    MakeSample("a.smp");
    MakeSample("b.smp");
    CLPAnalysisWizardType type(0, unit);
    type.GetReportDest1().SetReportSwitch(0);
    type.GetReportDest2().SetExportSwitch(0);
    CAnalysisState& run = Start(type, {"a.smp", "b.smp"});
    std::vector<std::vector<float>> records;
    for (int i = 0; i < 12; ++i)
        records.push_back({1.0f + 2 * i, -0.02f * i, 1.0f + 2 * i, -0.03f * i, 0, 0, 0, 0});
    ASSERT_TRUE(Deliver(run, MakeBlock(0, 8, records)));
    ASSERT_TRUE(Deliver(run, MakeBlock(1, 1, {{0.0f}})));
    // While the monitor still has end tasks open the wizard hears nothing.
    Monitor().pending = 1;
    run.OnRunFinished();
    EXPECT_TRUE(wizard.events.empty());
    Monitor().EndRun(3);
    EXPECT_EQ(wizard.events, std::vector<int>{1});

    auto samples = type.GetSamplesData();
    EXPECT_EQ(samples->GetSampleState(0), CAnalysisSamplesData::SLOT_DONE);
    EXPECT_EQ(Reopen("a.smp")->GetStoredStatus(), SAMPLE_LOW_PRESSURE_DATA);
    EXPECT_EQ(Reopen("b.smp")->GetStoredStatus(), SAMPLE_LOW_PRESSURE_DATA);
    for (const char* name : {"a.smp", "b.smp"}) {
        SCOPED_TRACE(name);
        const auto log = LogOf(name);
        EXPECT_TRUE(Has(log, NRunStrings::kLogLPStarted));
        EXPECT_TRUE(Has(log, NRunStrings::kLogLPEnded));
    }
    EXPECT_TRUE(EventLogged(NRunStrings::kEventLPDone, "a.smp", 1));
    EXPECT_TRUE(EventLogged(NRunStrings::kEventLPDone, "b.smp", 2));

    // The files reopen and their prepared data compute.
    auto a = Reopen("a.smp");
    CT2PreparedData prepared(MakePreparedSource(*a), nullptr);
    EXPECT_TRUE(prepared.Prepare());
}

// The reports a finished run sends go where the operator chose: the copies, the file type and the
// folder of each destination, not only its kind.
TEST_F(AnalysisStateTest, TheEndReportsGoToTheDestinationsAsChosen) {
    std::vector<CReportDest> sent;
    SampleReportSender previous = SetSampleReportSender(
        [&sent](std::unique_ptr<CReportModel>, const CReportDest& destination, const CFileSpec&) {
            sent.push_back(destination);
            return true;
        });
    MakeSample("a.smp");
    CLPAnalysisWizardType type(0, unit);
    ExportTheSummaryToAFile(type);
    Start(type, {"a.smp"});
    Monitor().EndRun(3);
    SetSampleReportSender(std::move(previous));

    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetDestination(), kDestFile);
    EXPECT_EQ(sent[0].GetFileType(), kExportTxt);
    EXPECT_EQ(sent[0].GetFileSpec().GetFolder(), Spec("out/*.TXT").GetFolder());
}

// A report at the run's end may show a box, whose loop goes on turning the program; the unit may be
// lost meanwhile and its windows, this state among them, go. The end's work stops there instead of
// going on in the state that went (and posts no end event from it).
TEST_F(AnalysisStateTest, TheEndStopsWhenTheStateWentWhileAReportWasMade) {
    MakeSample("a.smp");
    MakeSample("b.smp");
    CLPAnalysisWizardType type(0, unit);
    ExportTheSummaryToAFile(type);
    int reports = 0;
    SampleReportSender previous = SetSampleReportSender(
        [this, &reports](std::unique_ptr<CReportModel>, const CReportDest&, const CFileSpec&) {
            ++reports;
            state.reset();
            return true;
        });
    Start(type, {"a.smp", "b.smp"});
    eventLog.entries.clear();
    Monitor().EndRun(3);
    SetSampleReportSender(std::move(previous));

    EXPECT_EQ(state, nullptr);
    EXPECT_EQ(reports, 1) << "nothing more of the gone state's work";
    // Both samples were saved and logged before the first report; nothing came after it.
    EXPECT_EQ(eventLog.entries.size(), 2u);
    EXPECT_TRUE(EventLogged(NRunStrings::kEventLPDone, "a.smp", 1));
    EXPECT_TRUE(EventLogged(NRunStrings::kEventLPDone, "b.smp", 2));
    EXPECT_TRUE(wizard.events.empty());
}

TEST_F(AnalysisStateTest, ASampleWithoutPointsEndsWithoutData) {
    MakeSample("a.smp");
    CLPAnalysisWizardType type(0, unit);
    type.GetReportDest1().SetReportSwitch(0);
    type.GetReportDest2().SetExportSwitch(0);
    Start(type, {"a.smp"});
    Monitor().EndRun(4);
    EXPECT_EQ(Reopen("a.smp")->GetStoredStatus(), SAMPLE_NO_DATA);
    EXPECT_TRUE(Has(LogOf("a.smp"), NRunStrings::kLogLPStopped));
}

TEST_F(AnalysisStateTest, HighPressureFirstPassOfAGeneratedTableWaitsForTheSecond) {
    MakeSample("a.smp", SAMPLE_LOW_PRESSURE_DATA);
    {
        auto a = CreateT2Sample(Spec("a.smp"), HUB_EXCLUSIVE);
        a->GetAnalysisCond()->m_reverberiMode = 1;
        ASSERT_TRUE(a->WriteToFile(CFileSpec::NullSpec()));
    }
    CHPAnalysisWizardType type(0, unit);
    type.GetReportDest1().SetReportSwitch(0);
    type.GetReportDest2().SetExportSwitch(0);
    Start(type, {"a.smp"});
    Monitor().lastRunState = 3;
    type.GetSamplesData()->SetSampleState(0, CAnalysisSamplesData::SLOT_ENDED);
    Monitor().EndRun(3);
    EXPECT_EQ(Reopen("a.smp")->GetStoredStatus(), SAMPLE_HIGH_PRESSURE_DATA);
    EXPECT_EQ(type.GetSamplesData()->GetSampleState(0), CAnalysisSamplesData::SLOT_ENDED);
    EXPECT_FALSE(EventLogged(NRunStrings::kEventHPDone, "a.smp", 1));
    EXPECT_TRUE(Has(LogOf("a.smp"), NRunStrings::kLogHPEnded));
}

TEST_F(AnalysisStateTest, SavedRecordRoundTrips) {
    MakeSample("a.smp");
    MakeSample("b.smp", SAMPLE_LOW_PRESSURE_DATA);
    CLPAnalysisWizardType type(0, unit);
    CAnalysisState& run = Start(type, {"a.smp"});
    run.SetHeld(true);
    Monitor().marker = 42;
    std::ostringstream os(std::ios::binary);
    run.Save(os);
    const std::string bytes = os.str();
    EXPECT_EQ(static_cast<int>(bytes.size()), run.GetSaveSize());
    EXPECT_EQ(run.GetSaveSize(), 1290 + 14 + 4);

    auto restoredState = type.CreateRunState(nullptr, nullptr, false);
    auto* restored = dynamic_cast<CAnalysisState*>(restoredState.get());
    type.GetSamplesData()->SetSampleState(0, 0);
    std::istringstream is(bytes, std::ios::binary);
    restored->Load(is);
    EXPECT_TRUE(is);
    EXPECT_EQ(factory.made.back()->marker, 42);
    EXPECT_EQ(restored->GetFirstMarker(0), 1);
    EXPECT_EQ(type.GetSamplesData()->GetSampleState(0), CAnalysisSamplesData::SLOT_HELD);

    // Another version fails the stream.
    std::string bad = bytes;
    bad[1290] = 2;
    std::istringstream badStream(bad, std::ios::binary);
    restored->Load(badStream);
    EXPECT_FALSE(badStream);
}

// Each question answered as given; what the operator's box loop may run meanwhile runs first.
class CQuestionAnswers : public IUserMessageService {
public:
    CQuestionAnswers(int answer, std::function<void()> whileAsked)
        : m_answer(answer), m_whileAsked(std::move(whileAsked)), m_previous(InstallUserMessageService(this)) {
    }
    ~CQuestionAnswers() override { InstallUserMessageService(m_previous); }
    CQuestionAnswers(const CQuestionAnswers&) = delete;
    CQuestionAnswers& operator=(const CQuestionAnswers&) = delete;

    int Show(int kind, const CStr& text, HWND, DWORD) override {
        if (kind != UMK_YES_NO)
            return 0;
        questions.push_back(text);
        if (m_whileAsked)
            m_whileAsked();
        return m_answer;
    }

    std::vector<CStr> questions;

private:
    int m_answer;
    std::function<void()> m_whileAsked;
    IUserMessageService* m_previous;
};

struct SEarlierCase {
    const char* name;
    int answer;
    // The unit is lost, and this state with it, while the question is open.
    bool stateGoes;
    // Where each sample's summary goes; none when nothing is sent.
    std::vector<std::string> sentTo;
};

class AnalysisStateEarlierReportTest : public AnalysisStateTest,
                                       public ::testing::WithParamInterface<SEarlierCase> {};

// Two samples run together export their summaries to one file of a fixed name that an earlier
// report already holds: each asks before going over it; Yes replaces it, No keeps it and takes the
// next numbered name. The earlier file is never written here. A state that goes while the question
// is open sends nothing more.
TEST_P(AnalysisStateEarlierReportTest, TheSummaryGoesOverAnEarlierFileOfItsFixedNameOnlyOnYes) {
    MakeSample("a.smp");
    MakeSample("b.smp");
    CLPAnalysisWizardType type(0, unit);
    ExportTheSummaryToAFile(type);
    type.GetReportDest2().SetFileSpec(Spec("out/RESULT.TXT"));
    std::filesystem::create_directories(PathOf("out"));
    std::ofstream(PathOf("out/RESULT.TXT"), std::ios::binary) << "an earlier report";
    std::vector<CStr> sent;
    SampleReportSender previous = SetSampleReportSender(
        [&sent](std::unique_ptr<CReportModel>, const CReportDest& destination, const CFileSpec& source) {
            sent.push_back(GetBatchOutputFile(destination, source).GetPath());
            return true;
        });
    std::function<void()> whileAsked;
    if (GetParam().stateGoes)
        whileAsked = [this] { state.reset(); };
    CQuestionAnswers answers(GetParam().answer, whileAsked);
    Start(type, {"a.smp", "b.smp"});
    Monitor().EndRun(3);
    SetSampleReportSender(std::move(previous));

    std::vector<CStr> expected;
    for (const std::string& name : GetParam().sentTo)
        expected.push_back(Spec(name).GetPath());
    EXPECT_EQ(sent, expected);
    const CStr question(FormatFromResource(kIdsReplaceReportFile) % Spec("out/RESULT.TXT").GetDisplayPath());
    EXPECT_EQ(answers.questions, std::vector<CStr>(GetParam().stateGoes ? 1 : 2, question));
    std::ifstream earlier(PathOf("out/RESULT.TXT"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), std::istreambuf_iterator<char>()),
              "an earlier report");
    EXPECT_EQ(wizard.events.empty(), GetParam().stateGoes) << "the end event comes from a state that stayed";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AnalysisStateEarlierReportTest,
    ::testing::Values(SEarlierCase{"Yes", 0, false, {"out/RESULT.TXT", "out/RESULT.TXT"}},
                      SEarlierCase{"No", 1, false, {"out/RESULT_2.TXT", "out/RESULT_2.TXT"}},
                      SEarlierCase{"StateGoneWhileAsked", 1, true, {}}),
    [](const ::testing::TestParamInfo<SEarlierCase>& info) { return std::string(info.param.name); });

// While the question about the earlier file of a fixed name waits for the operator (who may not be
// there), every sample of the run is already saved with its end status, its log says the run
// ended and the unit's event log that its analysis is done: the other sample's file waits for
// nobody's answer.
TEST_F(AnalysisStateTest, EverySampleIsSavedAndLoggedBeforeTheFirstQuestion) {
    MakeSample("a.smp");
    MakeSample("b.smp");
    CLPAnalysisWizardType type(0, unit);
    ExportTheSummaryToAFile(type);
    type.GetReportDest2().SetFileSpec(Spec("out/RESULT.TXT"));
    std::filesystem::create_directories(PathOf("out"));
    std::ofstream(PathOf("out/RESULT.TXT"), std::ios::binary) << "an earlier report";
    SampleReportSender previous = SetSampleReportSender(
        [](std::unique_ptr<CReportModel>, const CReportDest&, const CFileSpec&) { return true; });
    struct SWhileAsked {
        WORD status = 0;
        bool ended = false;
        bool done = false;
    };
    std::vector<SWhileAsked> seen;
    CQuestionAnswers answers(1, [this, &seen] {
        for (const std::string name : {"a.smp", "b.smp"}) {
            SWhileAsked now;
            now.status = Reopen(name)->GetStoredStatus();
            now.ended = Has(LogOf(name), NRunStrings::kLogLPEnded);
            now.done = EventLogged(NRunStrings::kEventLPDone, name, name == "a.smp" ? 1 : 2);
            seen.push_back(now);
        }
    });
    CAnalysisState& run = Start(type, {"a.smp", "b.smp"});
    std::vector<std::vector<float>> records;
    for (int i = 0; i < 6; ++i)
        records.push_back(LPRecord(1.0f + i, 0.1f * i, 1.0f + i, 0.2f * i));
    ASSERT_TRUE(Deliver(run, MakeBlock(0, 8, records)));
    Monitor().EndRun(3);
    SetSampleReportSender(std::move(previous));

    ASSERT_EQ(answers.questions.size(), 2u) << "each summary asked about the earlier file";
    ASSERT_EQ(seen.size(), 4u);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(std::string(i % 2 == 0 ? "a.smp" : "b.smp") + (i < 2 ? " at the first question" : ""));
        EXPECT_EQ(seen[i].status, SAMPLE_LOW_PRESSURE_DATA) << "saved with its end status";
        EXPECT_TRUE(seen[i].ended) << "its log says the run ended";
        EXPECT_TRUE(seen[i].done) << "the unit's event log says its analysis is done";
    }
    EXPECT_EQ(wizard.events, std::vector<int>{1});
}

} // namespace
