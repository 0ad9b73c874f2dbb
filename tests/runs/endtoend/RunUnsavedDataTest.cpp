// A run's data that the disk would not take stay in the program until they are saved: the run
// tells it while it goes, the review names each unsaved sample and why, its Save Again button saves
// them once the disk takes writes again, and leaving the window asks first and offers to save
// them under another name. A sample file replaced on the disk during the run is not written
// through the program's handle of the file that went: the run says so and keeps the data.
#include "FullDiskRunRig.h"
#include "tests/app/startup/ChildWait.h"
#include "tests/support/SelfChild.h"

#include "app/instlog/InstLog.h"
#include "platform/runtime/Environment.h"
#include "reduction/prepared/SamplePreparedData.h"
#include "reduction/prepared/T2PreparedData.h"
#include "runs/RunStrings.h"
#include "runs/views/AnalysisStateView.h"
#include "sample/measured/T2CollectedData.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>

#include <csignal>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace {

using namespace NEndToEnd;

// The measured points of a sample, raw as the run stored them.
std::vector<std::array<double, 3>> RawPoints(const CT2Sample& sample) {
    std::vector<std::array<double, 3>> points;
    const CIntrusionData& data = const_cast<CT2Sample&>(sample).GetT2CollectedData()->GetIntrusionData();
    for (WORD i = 0; i < data.GetPointCount(); ++i) {
        std::array<double, 3> point{};
        const SIntrusionPoint* raw = data.GetPoint(i);
        point = {raw->pressure, raw->reading, raw->minutes};
        points.push_back(point);
    }
    return points;
}

class RunUnsavedDataTest : public CFullDiskRunRig {
protected:
    // A sample for the kind of run: for a low-pressure run one without data, for a high-pressure run
    // one that holds a low-pressure run's points, measured in a penetrometer it names.
    static void MakeSampleFor(int kind, const std::string& name) {
        ASSERT_NO_FATAL_FAILURE(MakeRunSample(name));
        if (kind == kLowPressureKind)
            return;
        auto sample = CreateT2Sample(SampleSpec(name), HUB_EXCLUSIVE);
        ASSERT_TRUE(sample);
        CT2CollectedData* collected = sample->GetT2CollectedData();
        const std::shared_ptr<CT2PenetrometerProp> pen = collected->GetPenetrometerProp();
        ASSERT_TRUE(pen);
        pen->m_name = Text("Pen 5cc");
        pen->m_constant.SetValue(12.5);
        pen->m_stemVolume.SetValue(0.392);
        pen->m_penVolume.SetValue(5.9);
        pen->m_assemblyMass.SetValue(66.5);
        ASSERT_TRUE(collected->GetIntrusionData().AddMarker(0));
        for (int i = 0; i < 40; ++i)
            ASSERT_TRUE(collected->AddRunPoint(0.5 * std::pow(1.1, i), 0.004 * i, 1000u * i, false));
        collected->UpdateLowPressurePointCount();
        collected->SetLowPressurePort(1);
        sample->SetStatus(SAMPLE_LOW_PRESSURE_DATA);
        ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
    }
    // The kind's window, the sample chosen for its first port.
    void ChooseFor(int kind, const std::string& name) {
        ASSERT_NO_FATAL_FAILURE(OpenWindow(kind));
        if (kind == kLowPressureKind)
            ASSERT_NO_FATAL_FAILURE(ChooseLowPressureRow(0, name, "145.25", "1.25"));
        else
            ASSERT_NO_FATAL_FAILURE(ChooseHighPressureRow(0, name, "145.25"));
    }
    // Start; once the sample holds a few of the run's points, whatever is to happen to its file.
    void StartAndThen(const std::function<void()>& onFile) {
        ASSERT_TRUE(Samples()->GetT2Sample(0));
        const WORD held = Samples()->GetT2Sample(0)->GetT2CollectedData()->GetIntrusionData().GetPointCount();
        ClickWizardButton(kStartButton);
        ASSERT_EQ(Wizard(m_kind).GetCurrentStateId(), CAnalysisWizard::kRunState);
        const auto somePoints = [this, held] {
            const std::shared_ptr<CT2Sample> sample = Samples()->GetT2Sample(0);
            return sample && sample->GetT2CollectedData()->GetIntrusionData().GetPointCount() >= held + 2;
        };
        ASSERT_TRUE(RunUntil(somePoints, kRunLimitMs)) << "the run took no points";
        onFile();
    }
    // From now on the question about unsaved data is answered with the button given.
    void AnswerTheQuestionWith(int button) { Answer(0, button); }
    int ShownWith(const CStr& text) const {
        int count = 0;
        for (const auto& entry : messages->shown)
            count += entry.second == text ? 1 : 0;
        return count;
    }
    // The messages of the text in a box (not the log's lines).
    int BoxesWith(const CStr& text) const {
        int count = 0;
        for (const auto& [kind, shown] : messages->shown)
            count += kind == UMK_OK && shown == text ? 1 : 0;
        return count;
    }
};

// What a sample file holds that a run adds to: its status, every point, the starts of its sets and
// how many points are the low-pressure run's.
struct SHeld {
    WORD status = 0;
    std::vector<std::array<double, 3>> points;
    std::vector<WORD> sets;
    WORD lowPressurePoints = 0;

    bool operator==(const SHeld& other) const = default;
};

std::ostream& operator<<(std::ostream& os, const SHeld& held) {
    return os << "status " << held.status << ", " << held.points.size() << " points, " << held.sets.size()
              << " sets, " << held.lowPressurePoints << " low-pressure points";
}

SHeld HeldIn(const CFileSpec& spec) {
    SHeld held;
    const auto file = CreateT2Sample(spec, HUB_READ);
    if (!file || !file->IsBound()) {
        held.status = 0xEEEE;
        return held;
    }
    held.status = file->GetStoredStatus();
    held.points = RawPoints(*file);
    const CT2CollectedData* collected = file->GetT2CollectedData();
    const CIntrusionData& data = collected->GetIntrusionData();
    for (WORD k = 0; k < data.GetMarkerCount(); ++k)
        held.sets.push_back(data.GetSetStart(k));
    held.lowPressurePoints = collected->GetLowPressurePointCount();
    return held;
}

// The ways a run's data that the disk refused come to their end, the disk still full.
enum class EEnding { No, YesSaveAs, CancelThenYes, CloseWindow, Sigterm, Kill };

struct SEndingCase {
    const char* name;
    int kind;
    EEnding ending;
};

constexpr const char* kChildVariable = "HGPORO_RUN_ENDING_CHILD";
constexpr const char* kChildTest = "RunUnsavedDataTest.DISABLED_ChildRunsOnAFullDisk";
constexpr const char* kCleanName = "CLEAN.SMP";

class RunEndingTest : public RunUnsavedDataTest, public ::testing::WithParamInterface<SEndingCase> {
protected:
    static bool InAChild(EEnding ending) { return ending == EEnding::Sigterm || ending == EEnding::Kill; }
    CFileSpec Elsewhere() const { return CFileSpec(CStr(Text(home.Path() + "/elsewhere/KEPT.SMP"))); }

    // The program, its unit and a sample of the kind of run, made and ended in a child process that
    // the signal of the case ends in the middle of the run, its disk full and its data unsaved.
    void EndInAChild(const SEndingCase& c) {
        const std::filesystem::path result = std::filesystem::path(home.Path()) / "child";
        std::filesystem::create_directories(result);
        const pid_t child = StartSelfOnTest(kChildTest, kChildVariable,
                                            std::to_string(c.kind) + ":" + result.string(), true, true);
        ASSERT_GT(child, 0) << "the child did not start";
        ASSERT_TRUE(NChildWait::WaitUntilReady(result / "ready", child))
            << "the child's run did not get there";
        ::kill(child, c.ending == EEnding::Kill ? SIGKILL : SIGTERM);
        const int code = NChildWait::WaitForChild(child);
        if (c.ending == EEnding::Sigterm)
            EXPECT_EQ(code, 0) << "the child's program closed in order";
        std::filesystem::remove_all(result);
    }
    // The question about the unsaved data answered as the case says; the disk is still full.
    void EndAsAsked(EEnding ending) {
        if (ending == EEnding::YesSaveAs || ending == EEnding::CancelThenYes) {
            std::filesystem::create_directories(home.Path() + "/elsewhere");
            files.Choose({Local(Elsewhere())});
        }
        if (ending == EEnding::CancelThenYes) {
            AnswerTheQuestionWith(kCancel);
            ClickWizardButton(kNextButton);
            ASSERT_EQ(Wizard(m_kind).GetCurrentStateId(), CAnalysisWizard::kReviewState);
        }
        AnswerTheQuestionWith(ending == EEnding::No || ending == EEnding::CloseWindow ? kNo : kYes);
        if (ending == EEnding::CloseWindow) {
            Frame(m_kind)->SendMessage(WM_CLOSE);
            Settle();
            EXPECT_EQ(Frame(m_kind), nullptr) << "the window closed";
        } else {
            ClickWizardButton(kNextButton);
            EXPECT_EQ(Wizard(m_kind).GetCurrentStateId(), CAnalysisWizard::kSelectState);
        }
        EXPECT_EQ(messages->Count(UMK_YES_NO_CANCEL), 1) << "one question, answered";
    }
    // The kind's run of the sample from its window's selection page to the end, the review left.
    void RunToTheEndAndLeave(int kind, const std::string& name) {
        ASSERT_NO_FATAL_FAILURE(ChooseFor(kind, name));
        ASSERT_NO_FATAL_FAILURE(RunToReview());
        ASSERT_FALSE(Samples()->AnyUnsaved());
        ClickWizardButton(kNextButton);
        ASSERT_EQ(Wizard(m_kind).GetCurrentStateId(), CAnalysisWizard::kSelectState);
    }
    // The event log's entry that names the sample's data let go, from its beginning up to the count.
    static std::u16string LetGoEntryStart() {
        const std::u16string entry =
            CStr(FormatFromResource(NRunStrings::kRunDataLetGo) % CStr(u"HPT.SMP") % CStr(u"1") % CStr(u"#"))
                .Value();
        return entry.substr(0, entry.find(u'#'));
    }
    static bool EventLogHas(const std::u16string& start) {
        NInstLog::SFilter filter;
        filter.categories = {0, 1, 2, 3, 4, NInstLog::SFilter::kOtherMessages};
        for (auto it = Unit()->GetLog()->CreateIterator(0, filter); !it.AtEnd(); it.Next()) {
            if (it.Current().text.Value().rfind(start, 0) == 0)
                return true;
        }
        return false;
    }
    // The sample run again holds what a sample made the same way holds after one clean run: the
    // points it held before, then only the new run's, each where the clean run has it; and its
    // report is the clean run's.
    static void ExpectTheCleanRun(const CFileSpec& again, const CFileSpec& clean, std::size_t kept) {
        const SHeld a = HeldIn(again);
        const SHeld b = HeldIn(clean);
        EXPECT_EQ(a.status, b.status);
        EXPECT_EQ(a.sets, b.sets);
        EXPECT_EQ(a.lowPressurePoints, b.lowPressurePoints);
        ASSERT_EQ(a.points.size(), b.points.size()) << "the run again added to nothing of the run that ended";
        for (std::size_t i = 0; i < a.points.size(); ++i) {
            if (i < kept) {
                EXPECT_EQ(a.points[i], b.points[i]) << "point " << i;
                continue;
            }
            EXPECT_NEAR(a.points[i][0], b.points[i][0], 0.01 * b.points[i][0] + 0.5)
                << "pressure of point " << i;
            EXPECT_NEAR(a.points[i][1], b.points[i][1], 0.02 * std::fabs(b.points[i][1]) + 0.01)
                << "reading of point " << i;
        }
        const auto reportOf = [](const CFileSpec& spec) {
            const auto file = CreateT2Sample(spec, HUB_READ);
            CT2PreparedData prepared(MakePreparedSource(*file), nullptr);
            EXPECT_TRUE(prepared.Prepare());
            return std::array<double, 2>{prepared.GetMedianDiameterByVolume(),
                                         prepared.GetTotalIntrusionVolume()};
        };
        const std::array<double, 2> reportAgain = reportOf(again);
        const std::array<double, 2> reportClean = reportOf(clean);
        EXPECT_NEAR(reportAgain[0], reportClean[0], 0.02 * reportClean[0]) << "median pore diameter";
        EXPECT_NEAR(reportAgain[1], reportClean[1], 0.02 * reportClean[1]) << "total intrusion";
    }
};

// The disk fills during a high-pressure run: the run tells it once and goes on; at its end the
// review names the sample and why, and its Save Again, clicked once the disk takes writes again,
// puts every point the run stored into the file, which no longer says it is being analysed.
TEST_F(RunUnsavedDataTest, DataTheFullDiskRefusedAreSavedByTheReviewsSaveAgain) {
    ASSERT_NO_FATAL_FAILURE(RunOnAFullDiskToTheReview());

    const CFileSpec spec = SampleSpec(kName);
    const CStr noSpace = FileErrorText(ENOSPC);
    EXPECT_EQ(ShownWith(CStr(FormatFromResource(NRunStrings::kEventSaveFailed) % CStr(u"HPT.SMP") %
                             CStr(u"1") % noSpace)),
              1)
        << "the run told it once";
    const std::shared_ptr<CT2Sample> held = Samples()->GetT2Sample(0);
    ASSERT_TRUE(held) << "the review holds the unsaved sample";
    const std::vector<std::array<double, 3>> stored = RawPoints(*held);
    ASSERT_GT(stored.size(), 2u);
    EXPECT_NE(UnsavedNotice().find(UnsavedLine(noSpace)), std::string::npos) << UnsavedNotice();
    EXPECT_LT(PointsInFile(spec).size(), stored.size()) << "the full disk took not all of them";

    FreeDisk();
    messages->shown.clear();
    ClickWizardButton(kSaveAgainButton);

    WORD status = 0;
    EXPECT_EQ(PointsInFile(spec, &status), stored);
    EXPECT_EQ(status, SAMPLE_HIGH_PRESSURE_DATA);
    EXPECT_EQ(UnsavedNotice(), "") << "nothing is unsaved any more";
    EXPECT_EQ(Wizard(m_kind).GetButtonView()->GetActiveButton(kSaveAgainButton), nullptr);
    EXPECT_EQ(messages->Count(UMK_OK), 0) << "no box for a save that worked";

    // Leaving asks nothing now.
    ClickWizardButton(1);
    EXPECT_EQ(messages->Count(UMK_YES_NO_CANCEL), 0);
    EXPECT_EQ(Wizard(m_kind).GetCurrentStateId(), CAnalysisWizard::kSelectState);
}

// Save Again on a disk still full keeps the data and says they are still not saved.
TEST_F(RunUnsavedDataTest, SaveAgainOnAStillFullDiskKeepsTheDataAndSaysSo) {
    ASSERT_NO_FATAL_FAILURE(RunOnAFullDiskToTheReview());
    const std::string before = FileBytes(SampleSpec(kName).GetLocalPath());

    messages->shown.clear();
    ClickWizardButton(kSaveAgainButton);

    EXPECT_TRUE(messages->Saw(UMK_OK, CStr(FormatFromResource(NRunStrings::kStillUnsaved) % CStr(u""))));
    EXPECT_NE(UnsavedNotice().find(UnsavedLine(FileErrorText(ENOSPC))), std::string::npos);
    EXPECT_NE(Samples()->GetT2Sample(0), nullptr);
    EXPECT_NE(Wizard(m_kind).GetButtonView()->GetActiveButton(kSaveAgainButton), nullptr);
}

// Closing the window over unsaved data asks first; Yes saves them under the name chosen, in a folder
// that has room, and the window goes; the sample's own file no longer says it is being analysed.
TEST_F(RunUnsavedDataTest, ClosingTheWindowAsksAndSavesTheDataElsewhere) {
    ASSERT_NO_FATAL_FAILURE(RunOnAFullDiskToTheReview());
    const std::vector<std::array<double, 3>> stored = RawPoints(*Samples()->GetT2Sample(0));
    // The Save As dialog moves the data folder's selector on to where it saved.
    const CFileSpec own = SampleSpec(kName);
    FreeDisk();

    std::filesystem::create_directories(home.Path() + "/elsewhere");
    const CFileSpec elsewhere(CStr(Text(home.Path() + "/elsewhere/KEPT.SMP")));
    files.Choose({Local(elsewhere)});
    messages->shown.clear();
    Frame(m_kind)->SendMessage(WM_CLOSE);
    Settle();

    ASSERT_EQ(messages->Count(UMK_YES_NO_CANCEL), 1) << "leaving asked first";
    EXPECT_TRUE(messages->Saw(UMK_YES_NO_CANCEL, Text(UnsavedLine(FileErrorText(ENOSPC)))));
    WORD status = 0;
    EXPECT_EQ(PointsInFile(elsewhere, &status), stored);
    EXPECT_EQ(status, SAMPLE_HIGH_PRESSURE_DATA);
    WORD ownStatus = 0;
    PointsInFile(own, &ownStatus);

    std::string seen;
    for (const auto& [kind, text] : messages->shown)
        seen += std::to_string(kind) + ": " + NPlatform::Utf16ToUtf8(text.Value()) + "\n";
    EXPECT_EQ(ownStatus, SAMPLE_LOW_PRESSURE_DATA) << "the status it had before the run\n" << seen;
    EXPECT_NE(Wizard(m_kind).GetCurrentStateId(), CAnalysisWizard::kReviewState);
}

// No to the question lets the data go: the review is left, and the sample's file holds what it held
// before the run, the run's points saved before the disk filled gone with the rest, and says what it
// said before the run instead of "being analysed".
TEST_F(RunUnsavedDataTest, NoToTheQuestionLetsTheDataGoAndTheFileHoldsWhatItHeldBeforeTheRun) {
    ASSERT_NO_FATAL_FAILURE(RunOnAFullDiskToTheReview());
    const CFileSpec own = SampleSpec(kName);
    const std::vector<std::array<double, 3>> before;
    ASSERT_GT(PointsInFile(own).size(), 0u) << "the run saved some points before the disk filled";
    ASSERT_LT(PointsInFile(own).size(), RawPoints(*Samples()->GetT2Sample(0)).size());
    FreeDisk();

    AnswerTheQuestionWith(kNo);
    ClickWizardButton(1);

    EXPECT_EQ(messages->Count(UMK_YES_NO_CANCEL), 1);
    EXPECT_EQ(Wizard(m_kind).GetCurrentStateId(), CAnalysisWizard::kSelectState);
    WORD status = 0;
    EXPECT_EQ(PointsInFile(own, &status), before) << "the file holds no point of the run";
    EXPECT_EQ(status, SAMPLE_LOW_PRESSURE_DATA);
}

// The units shut down with the program closing unasked (a signal): the data held unsaved are saved
// once more on the way, now that the disk has room, instead of going with the window.
TEST_F(RunUnsavedDataTest, AnUnaskedEndSavesTheHeldDataOnceMore) {
    ASSERT_NO_FATAL_FAILURE(RunOnAFullDiskToTheReview());
    const CFileSpec own = SampleSpec(kName);
    const std::vector<std::array<double, 3>> stored = RawPoints(*Samples()->GetT2Sample(0));
    ASSERT_LT(PointsInFile(own).size(), stored.size());
    FreeDisk();

    CInitStartupType::ShutdownAllUnits();
    Settle();

    WORD status = 0;
    EXPECT_EQ(PointsInFile(own, &status), stored);
    EXPECT_EQ(status, SAMPLE_HIGH_PRESSURE_DATA);
}

// Cancel to the question keeps the review, its data and its window.
TEST_F(RunUnsavedDataTest, CancelToTheQuestionKeepsTheReviewAndItsData) {
    ASSERT_NO_FATAL_FAILURE(RunOnAFullDiskToTheReview());

    AnswerTheQuestionWith(kCancel);
    ClickWizardButton(1);

    EXPECT_EQ(messages->Count(UMK_YES_NO_CANCEL), 1);
    EXPECT_EQ(Wizard(m_kind).GetCurrentStateId(), CAnalysisWizard::kReviewState);
    EXPECT_NE(Samples()->GetT2Sample(0), nullptr);
    EXPECT_NE(UnsavedNotice().find(UnsavedLine(FileErrorText(ENOSPC))), std::string::npos);
}

// Closing the program over unsaved data asks first, before the question about the units; Cancel
// keeps the program, the review and the data.
TEST_F(RunUnsavedDataTest, ClosingTheProgramAsksFirstAndCancelKeepsTheData) {
    ASSERT_NO_FATAL_FAILURE(RunOnAFullDiskToTheReview());

    AnswerTheQuestionWith(kCancel);
    frame->SendMessage(WM_CLOSE);
    Settle();

    ASSERT_EQ(messages->Count(UMK_YES_NO_CANCEL), 1);
    EXPECT_TRUE(messages->Saw(UMK_YES_NO_CANCEL, Text(UnsavedLine(FileErrorText(ENOSPC)))));
    EXPECT_EQ(messages->Count(UMK_YES_NO), 0) << "the units' question comes after";
    ASSERT_NE(Controller(m_kind), nullptr);
    EXPECT_EQ(Wizard(m_kind).GetCurrentStateId(), CAnalysisWizard::kReviewState);
    EXPECT_NE(Samples()->GetT2Sample(0), nullptr);
}

// Another file moved over the sample's during the run: the run says so, keeps writing nothing into
// the file that went, leaves the new file as it is, and the review offers the data for a Save As.
TEST_F(RunUnsavedDataTest, ASampleFileReplacedDuringTheRunIsNotedAndItsDataKept) {
    ASSERT_TRUE(Start("T430"));
    ASSERT_NO_FATAL_FAILURE(ChooseSampleWithLowPressureData());
    const std::string path = SampleSpec(kName).GetLocalPath();
    std::string replacement;
    ASSERT_NO_FATAL_FAILURE(StartAndThen([&] {
        const std::string other = home.Path() + "/other.SMP";
        std::filesystem::copy_file(path, other);
        replacement = FileBytes(other);
        std::filesystem::rename(other, path);
    }));
    ASSERT_NO_FATAL_FAILURE(RunToTheReview());

    EXPECT_EQ(
        ShownWith(CStr(FormatFromResource(NRunStrings::kEventFileReplaced) % CStr(u"HPT.SMP") % CStr(u"1"))),
        1);
    EXPECT_EQ(FileBytes(path), replacement) << "the file put in its place is left alone";
    const std::shared_ptr<CT2Sample> held = Samples()->GetT2Sample(0);
    ASSERT_TRUE(held);
    const std::vector<std::array<double, 3>> stored = RawPoints(*held);
    EXPECT_NE(UnsavedNotice().find(UnsavedLine(CStr(NRunStrings::kFileReplacedReason))), std::string::npos)
        << UnsavedNotice();

    // Save Again would write into the file that went: it is refused, the data stay.
    ClickWizardButton(kSaveAgainButton);
    EXPECT_EQ(FileBytes(path), replacement);
    EXPECT_NE(Samples()->GetT2Sample(0), nullptr);

    const CFileSpec elsewhere(CStr(Text(home.Path() + "/data/KEPT.SMP")));
    files.Choose({Local(elsewhere)});
    ClickWizardButton(1);
    WORD status = 0;
    EXPECT_EQ(PointsInFile(elsewhere, &status), stored);
    EXPECT_EQ(status, SAMPLE_HIGH_PRESSURE_DATA);
    EXPECT_EQ(FileBytes(path), replacement);
    EXPECT_EQ(Wizard(m_kind).GetCurrentStateId(), CAnalysisWizard::kSelectState);
}

// A run's data the full disk refused end each way they can, the disk still full: the sample's own
// file holds exactly what it held before the run (every point, every set, its status), also after
// an end nobody could answer; the next start tells once of a run that a signal or a kill left
// unfinished; and the same sample run again ends as a sample made the same way after one clean run.
TEST_P(RunEndingTest, TheSampleHoldsWhatItHeldBeforeTheRunAndRunsAgainAsAFreshOne) {
    const SEndingCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(MountSmallDataFolder());
    ASSERT_TRUE(Start("T430"));
    ASSERT_NO_FATAL_FAILURE(MakeSampleFor(c.kind, kName));
    ASSERT_NO_FATAL_FAILURE(MakePenetrometer());
    const CFileSpec own = SampleSpec(kName);
    const SHeld before = HeldIn(own);
    ASSERT_EQ(before.points.size(), c.kind == kLowPressureKind ? 0u : 40u);

    if (InAChild(c.ending)) {
        Stop();
        ASSERT_NO_FATAL_FAILURE(EndInAChild(c));
        ASSERT_TRUE(Start("T430"));
        const CStr told(FormatFromResource(NRunStrings::kUnfinishedRuns) % CStr(Text(own.GetLocalPath())));
        EXPECT_EQ(BoxesWith(told), 1) << "the start tells once which sample a run left unfinished";
        EXPECT_EQ(ShownWith(told), 1) << "the application log keeps the box's text once, no line of its own";
        EXPECT_TRUE(EventLogHas(
            c.ending == EEnding::Kill
                ? CStr(FormatFromResource(NRunStrings::kEventRunPutBack) % CStr(u"HPT.SMP") % CStr(u"1"))
                      .Value()
                : LetGoEntryStart()))
            << "the unit's event log names the sample whose data went";
    } else {
        ASSERT_NO_FATAL_FAILURE(ChooseFor(c.kind, kName));
        ASSERT_NO_FATAL_FAILURE(StartAndThen([this] { FillDisk(); }));
        ASSERT_NO_FATAL_FAILURE(RunToTheReview());
        ASSERT_TRUE(Samples()->IsUnsaved(0));
        const std::vector<std::array<double, 3>> measured = RawPoints(*Samples()->GetT2Sample(0));
        ASSERT_GT(measured.size(), before.points.size() + 2);
        ASSERT_NO_FATAL_FAILURE(EndAsAsked(c.ending));
        const bool savedElsewhere = c.ending == EEnding::YesSaveAs || c.ending == EEnding::CancelThenYes;
        if (savedElsewhere)
            EXPECT_EQ(HeldIn(Elsewhere()).points, measured) << "the run's data went to the name chosen";
        EXPECT_EQ(EventLogHas(LetGoEntryStart()), !savedElsewhere) << "the unit's event log names what went";
    }
    EXPECT_EQ(HeldIn(own), before) << "the sample's file holds what it held before the run";

    FreeDisk();
    messages = std::make_unique<NCatalogueTest::CMessageRecorder>();
    // A Save As moved the data folder's selector on to where it saved; the operator browses back.
    GetFileSubsystem()->FindSelectorInfo(kDataFolder).SetFolder(own.GetFolder());
    ASSERT_NO_FATAL_FAILURE(RunToTheEndAndLeave(c.kind, kName));
    ASSERT_NO_FATAL_FAILURE(MakeSampleFor(c.kind, kCleanName));
    ASSERT_NO_FATAL_FAILURE(RunToTheEndAndLeave(c.kind, kCleanName));
    ExpectTheCleanRun(own, SampleSpec(kCleanName), before.points.size());

    if (c.ending == EEnding::Kill) {
        Stop();
        ASSERT_TRUE(Start("T430"));
        EXPECT_EQ(ShownWith(CStr(FormatFromResource(NRunStrings::kUnfinishedRuns) %
                                 CStr(Text(own.GetLocalPath())))),
                  0)
            << "told once, not at every start";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Endings, RunEndingTest,
    ::testing::Values(SEndingCase{"LowPressureNo", 0, EEnding::No},
                      SEndingCase{"LowPressureYesSaveAs", 0, EEnding::YesSaveAs},
                      SEndingCase{"LowPressureCancelThenYes", 0, EEnding::CancelThenYes},
                      SEndingCase{"LowPressureWindowClosed", 0, EEnding::CloseWindow},
                      SEndingCase{"LowPressureSigterm", 0, EEnding::Sigterm},
                      SEndingCase{"LowPressureKill", 0, EEnding::Kill},
                      SEndingCase{"HighPressureNo", 2, EEnding::No},
                      SEndingCase{"HighPressureYesSaveAs", 2, EEnding::YesSaveAs},
                      SEndingCase{"HighPressureCancelThenYes", 2, EEnding::CancelThenYes},
                      SEndingCase{"HighPressureWindowClosed", 2, EEnding::CloseWindow},
                      SEndingCase{"HighPressureSigterm", 2, EEnding::Sigterm},
                      SEndingCase{"HighPressureKill", 2, EEnding::Kill}),
    [](const ::testing::TestParamInfo<SEndingCase>& info) { return std::string(info.param.name); });

// Started by the endings above in a child process, on the program folder and the small data folder
// the test prepared: the run of the kind until a save has failed on the full disk, then the
// program's own loop until the test's signal ends it.
TEST_F(RunUnsavedDataTest, DISABLED_ChildRunsOnAFullDisk) {
    const std::optional<std::string> order = NPlatform::GetEnvironment(kChildVariable);
    if (!order)
        GTEST_SKIP() << "started by the run endings in a child";
    const auto parts = NChildWait::SplitOrder(*order);
    ASSERT_TRUE(parts);
    const std::filesystem::path result = parts->second;
    m_dataFolder = home.Path() + "/data";
    ASSERT_TRUE(Start("T430"));
    ASSERT_NO_FATAL_FAILURE(ChooseFor(std::stoi(parts->first), kName));
    ASSERT_NO_FATAL_FAILURE(StartAndThen([this] { FillDisk(); }));
    ASSERT_NO_FATAL_FAILURE(RunUntilASaveFails());
    // The program's own message service (its application log) from here on, as in the program.
    messages.reset();
    std::ofstream(result / "ready") << ::getpid();
    app->Run();
    frame = nullptr;
}

// The data folder out of reach for a few seconds during a run (an empty folder mounted over it, as
// a share that does not answer for a while): the saves of that time fail and are tried again with
// the next data, nothing is taken for a replaced file, and once the folder is back the file holds
// every point of the run.
TEST_F(RunUnsavedDataTest, ADataFolderOutOfReachForAWhileKeepsEveryPoint) {
    ASSERT_TRUE(Start("T430"));
    ASSERT_NO_FATAL_FAILURE(MakeSampleFor(kLowPressureKind, kName));
    ASSERT_NO_FATAL_FAILURE(MakePenetrometer());
    ASSERT_NO_FATAL_FAILURE(ChooseFor(kLowPressureKind, kName));
    const std::string data = home.Path() + "/data";
    const std::string empty = home.Path() + "/empty";
    std::filesystem::create_directories(empty);
    ASSERT_NO_FATAL_FAILURE(StartAndThen([&] {
        ASSERT_EQ(::mount(empty.c_str(), data.c_str(), nullptr, MS_BIND, nullptr), 0)
            << "no folder can be mounted over the data folder: " << std::strerror(errno);
        m_dataFolder = data;
        m_mounted = true;
        EXPECT_TRUE(RunUntil([this] { return Samples()->IsUnsaved(0); }, kRunLimitMs))
            << "the saves of that time failed";
        EXPECT_EQ(Wizard(m_kind).GetCurrentStateId(), CAnalysisWizard::kRunState) << "the run goes on";
        ::umount2(data.c_str(), MNT_DETACH);
        m_mounted = false;
    }));
    ASSERT_NO_FATAL_FAILURE(RunToTheReview());

    EXPECT_EQ(
        ShownWith(CStr(FormatFromResource(NRunStrings::kEventFileReplaced) % CStr(u"HPT.SMP") % CStr(u"1"))),
        0)
        << "nothing was taken for a replaced file";
    EXPECT_FALSE(Samples()->AnyUnsaved());
    EXPECT_EQ(UnsavedNotice(), "");
    const std::vector<std::array<double, 3>> measured = RawPoints(*Samples()->GetT2Sample(0));
    WORD status = 0;
    EXPECT_EQ(PointsInFile(SampleSpec(kName), &status), measured);
    EXPECT_EQ(status, SAMPLE_LOW_PRESSURE_DATA);
}

} // namespace
