// The edges of a run's data that the full disk refused, in the running program on a small data
// folder of its own. Save As under the sample's own name (the name the dialog proposes) or under
// another name in the same folder keeps every point of the run with the run's status. A run whose
// copy of the file before it cannot be made beside the file (no room, or a folder the operator may
// not write into) keeps the copy in the program folder: No, and a kill followed by a start, each
// leave the file exactly as it was before the run, and the next start says so in its box and in the
// unit's event log.
#include "KeptCopyRunSupport.h"
#include "tests/app/startup/ChildWait.h"
#include "tests/runs/samples/UnfinishedRunsNoCopyBeside.h"
#include "tests/support/SelfChild.h"

#include "platform/runtime/Environment.h"
#include "platform/runtime/ProgramFolder.h"
#include "runs/RunStrings.h"
#include "runs/samples/UnfinishedRuns.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>

#include <csignal>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

using namespace NEndToEnd;
using NUnfinishedRunsTests::CNoCopyBeside;

constexpr const char* kKeptChildVariable = "HGPORO_RUN_COPY_KEPT_CHILD";
constexpr const char* kKeptChildTest = "RunCopyKeptChild.DISABLED_ChildRunsWithoutRoomForTheCopy";

class CUnfinishedEdgesRig : public CKeptCopyRunRig {
protected:
    // Start; once the sample holds a few points the disk fills, and the run goes on until a save
    // of it failed.
    void StartAndFillTheDisk() {
        ASSERT_NO_FATAL_FAILURE(RunUntilSomePoints());
        FillDisk();
        ASSERT_NO_FATAL_FAILURE(RunUntilASaveFails());
    }
    int Logged(const CStr& text) const {
        int count = 0;
        for (const auto& [kind, shown] : messages->shown)
            count += shown == text ? 1 : 0;
        return count;
    }
};

struct SSaveAsCase {
    const char* name;
    const char* target;
};

class RunSaveAsTest : public CUnfinishedEdgesRig, public ::testing::WithParamInterface<SSaveAsCase> {};

// The data folder back after the run ended unsaved: Yes to the question, and the Save As dialog's
// name chosen. The run's data are in that file, every point with the run's status; another name
// leaves the sample's own file as it was before the run; the sample's own name keeps the run there
// (nothing is put back over it). Nothing of the run's copy or note is left, and the next start says
// nothing of it.
TEST_P(RunSaveAsTest, TheRunsDataAreKeptUnderTheNameChosen) {
    ASSERT_NO_FATAL_FAILURE(MountSmallDataFolder());
    ASSERT_TRUE(Start("T430"));
    ASSERT_NO_FATAL_FAILURE(MakeTheSample());
    ASSERT_NO_FATAL_FAILURE(ChooseTheSample());
    ASSERT_NO_FATAL_FAILURE(StartAndFillTheDisk());
    ASSERT_NO_FATAL_FAILURE(RunToTheReview());
    ASSERT_TRUE(Samples()->IsUnsaved(0));
    const TPoints measured = HeldPoints();
    FreeDisk();

    const CFileSpec own = SampleSpec(kName);
    const CFileSpec target = SampleSpec(GetParam().target);
    files.Choose({Local(target)});
    Answer(kYes, kYes);
    ClickWizardButton(kNextButton);

    EXPECT_EQ(Wizard(m_kind).GetCurrentStateId(), CAnalysisWizard::kSelectState);
    WORD status = 0;
    EXPECT_EQ(PointsInFile(target, &status), measured) << "every point of the run";
    EXPECT_EQ(status, SAMPLE_HIGH_PRESSURE_DATA);
    if (target != own)
        EXPECT_EQ(Content(own), m_before) << "the sample's file as it was before the run";
    EXPECT_EQ(LeftOver(), std::vector<std::string>());

    Stop();
    ASSERT_TRUE(Start("T430"));
    EXPECT_EQ(messages->Count(UMK_OK), 0) << "nothing to tell at the next start";
    EXPECT_EQ(PointsInFile(target, &status), measured);
}

INSTANTIATE_TEST_SUITE_P(Names, RunSaveAsTest,
                         ::testing::Values(SSaveAsCase{"OwnName", "HPT.SMP"},
                                           SSaveAsCase{"AnotherInTheSameFolder", "KEPT.SMP"}),
                         [](const ::testing::TestParamInfo<SSaveAsCase>& info) {
                             return std::string(info.param.name);
                         });

enum class EKeptEnding { No, Kill };

class RunCopyKeptElsewhereTest : public CUnfinishedEdgesRig,
                                 public ::testing::WithParamInterface<EKeptEnding> {
protected:
    // The program in a child process, killed once its run holds data the full disk refused.
    void RunAndKillInAChild() {
        const std::filesystem::path result = std::filesystem::path(home.Path()) / "child";
        std::filesystem::create_directories(result);
        const pid_t child =
            StartSelfOnTest(kKeptChildTest, kKeptChildVariable, "run:" + result.string(), true, true);
        ASSERT_GT(child, 0) << "the child did not start";
        ASSERT_TRUE(NChildWait::WaitUntilReady(result / "ready", child))
            << "the child's run did not get there";
        ::kill(child, SIGKILL);
        NChildWait::WaitForChild(child);
        std::filesystem::remove_all(result);
    }
};

// The copy kept in the program folder puts the file back: after No to the question, and at the
// start after a kill, which also says so in the unit's event log.
TEST_P(RunCopyKeptElsewhereTest, TheFileHoldsWhatItHeldBeforeTheRun) {
    ASSERT_NO_FATAL_FAILURE(MountSmallDataFolder());
    ASSERT_TRUE(Start("T430"));
    ASSERT_NO_FATAL_FAILURE(MakeTheSample());
    const CFileSpec own = SampleSpec(kName);
    if (GetParam() == EKeptEnding::Kill) {
        Stop();
        ASSERT_NO_FATAL_FAILURE(RunAndKillInAChild());
        ASSERT_NE(Content(own), m_before) << "the run's first points reached the file";
        FreeDisk();
        ASSERT_TRUE(Start("T430"));
        const CStr told(FormatFromResource(NRunStrings::kUnfinishedRuns) % Text(own.GetLocalPath()));
        EXPECT_EQ(Boxes(told), 1) << "the start tells once which sample a run left unfinished";
        EXPECT_EQ(Logged(told), 1) << "one line in the application log, the box's";
        EXPECT_TRUE(EventLogHas(
            CStr(FormatFromResource(NRunStrings::kEventPutBackAtStart) % CStr(u"HPT.SMP") % CStr(u"1"))))
            << "the unit's event log says the file was put back";
    } else {
        {
            const CNoCopyBeside noCopy(m_dataFolder);
            ASSERT_NO_FATAL_FAILURE(ChooseTheSample());
            ASSERT_NO_FATAL_FAILURE(StartAndFillTheDisk());
        }
        ASSERT_NO_FATAL_FAILURE(RunToTheReview());
        ASSERT_NE(Content(own), m_before) << "the run's first points reached the file";
        Answer(kNo, kNo);
        ClickWizardButton(kNextButton);
        EXPECT_EQ(Wizard(m_kind).GetCurrentStateId(), CAnalysisWizard::kSelectState);
    }
    EXPECT_EQ(Content(own), m_before) << "the file as it was before the run";
    EXPECT_EQ(LeftOver(), std::vector<std::string>());

    Stop();
    ASSERT_TRUE(Start("T430"));
    EXPECT_EQ(messages->Count(UMK_OK), 0) << "told once, not at every start";
}

INSTANTIATE_TEST_SUITE_P(Endings, RunCopyKeptElsewhereTest,
                         ::testing::Values(EKeptEnding::No, EKeptEnding::Kill),
                         [](const ::testing::TestParamInfo<EKeptEnding>& info) {
                             return std::string(info.param == EKeptEnding::No ? "No" : "Kill");
                         });

// Started by the kill above in a child process, on the program folder and the small data folder the
// test prepared: the run without room for its copy beside the sample until a save has failed on the
// full disk, then the program's own loop until the kill.
class RunCopyKeptChild : public CUnfinishedEdgesRig {};

TEST_F(RunCopyKeptChild, DISABLED_ChildRunsWithoutRoomForTheCopy) {
    const std::optional<std::string> order = NPlatform::GetEnvironment(kKeptChildVariable);
    if (!order)
        GTEST_SKIP() << "started by the kill in a child";
    const auto parts = NChildWait::SplitOrder(*order);
    ASSERT_TRUE(parts);
    m_dataFolder = home.Path() + "/data";
    ASSERT_TRUE(Start("T430"));
    const CNoCopyBeside noCopy(m_dataFolder);
    ASSERT_NO_FATAL_FAILURE(ChooseTheSample());
    ASSERT_NO_FATAL_FAILURE(StartAndFillTheDisk());
    messages.reset();
    std::ofstream(std::filesystem::path(parts->second) / "ready") << ::getpid();
    app->Run();
    frame = nullptr;
}

} // namespace
