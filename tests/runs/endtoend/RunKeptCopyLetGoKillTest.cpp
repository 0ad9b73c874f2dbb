// A high-pressure run whose copy of its sample cannot be made beside the file keeps it in the program
// folder; the disk fills, and at the review the operator answers No. The program is killed at each
// file-system step of that let-go in turn (the copy written back over the file, the copy and the note
// removed), in a child process of the running program on the small data folder; then the program
// starts again. Whatever step the kill cut, the file holds what it held before the run, nothing of
// the run is left, and the start's box and the unit's event log, where they say anything, say that
// the file holds what it held before the run: never that it was not put back.
#include "KeptCopyRunSupport.h"
#include "tests/runs/samples/UnfinishedRunsNoCopyBeside.h"
#include "tests/support/SelfChild.h"

#include "platform/runtime/Environment.h"
#include "platform/runtime/ProgramFolder.h"
#include "runs/RunStrings.h"
#include "runs/samples/UnfinishedRuns.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace NEndToEnd;
using NUnfinishedRunsTests::NoCopyBeside;

constexpr const char* kLetGoKillVariable = "HGPORO_KEPT_COPY_LET_GO_KILL_CHILD";
constexpr const char* kLetGoKillTest = "RunKeptCopyLetGoKillChild.DISABLED_KilledAtAStepOfTheLetGo";
// The exit code of a child killed at its step.
constexpr int kLetGoKilled = 77;

class CKeptCopyLetGoRig : public CKeptCopyRunRig {
protected:
    // Event-log entries that start with the words.
    static int EventLogLines(const std::u16string& words) {
        const std::vector<std::u16string> texts = EventLogTexts();
        return static_cast<int>(
            std::count_if(texts.begin(), texts.end(),
                          [&words](const std::u16string& text) { return text.rfind(words, 0) == 0; }));
    }
};

class RunKeptCopyLetGoKillTest : public CKeptCopyLetGoRig {};

TEST_F(RunKeptCopyLetGoKillTest, EveryBoxAndEventLogLineAfterAKillIsTrue) {
    ASSERT_NO_FATAL_FAILURE(MountSmallDataFolder());
    ASSERT_TRUE(Start("T430"));
    ASSERT_NO_FATAL_FAILURE(MakeTheSample());
    const CFileSpec own = SampleSpec(kName);
    const std::pair<WORD, TPoints> before = m_before;
    const CStr putBackBox(FormatFromResource(NRunStrings::kUnfinishedRuns) % Text(own.GetLocalPath()));
    const std::u16string putBackLine =
        CStr(FormatFromResource(NRunStrings::kEventPutBackAtStart) % CStr(u"HPT.SMP") % CStr(u"1")).Value();
    const std::u16string notPutBack = CStr(FormatFromResource(NRunStrings::kEventNotPutBackAtStart) %
                                           CStr(u"HPT.SMP") % CStr(u"1") % CStr(u"|"))
                                          .Value();
    const std::u16string notPutBackWords = notPutBack.substr(0, notPutBack.rfind(u'|'));
    Stop();

    int step = 1;
    for (; step < 30; ++step) {
        SCOPED_TRACE("killed at step " + std::to_string(step) + " of the let-go");
        const int code = RunSelfOnTest(kLetGoKillTest, kLetGoKillVariable, std::to_string(step),
                                       std::chrono::minutes(5), true);
        ASSERT_TRUE(code == 0 || code == kLetGoKilled) << "the child ended with " << code;
        FreeDisk();

        ASSERT_TRUE(Start("T430"));
        const int putBackLines = EventLogLines(putBackLine);
        const int told = Boxes(putBackBox);
        EXPECT_EQ(messages->Count(UMK_OK), told) << "no box but the one that says the file is as it was";
        EXPECT_LE(told, 1);
        EXPECT_EQ(EventLogLines(notPutBackWords), 0) << "the event log says the file was not put back";
        EXPECT_EQ(Content(own), before) << "the file as it was before the run";
        EXPECT_EQ(LeftOver(), std::vector<std::string>());
        Stop();
        ASSERT_TRUE(Start("T430"));
        EXPECT_EQ(messages->Count(UMK_OK), 0) << "told once";
        EXPECT_EQ(EventLogLines(putBackLine), putBackLines) << "the event log tells it once";
        Stop();
        if (code == 0)
            break;
    }
    EXPECT_LT(step, 30) << "the let-go never ran to its end";
}

// Started by the kills above on the program folder and the small data folder the test prepared:
// the run without room for its copy beside the sample, on to its review on the full disk, No, and a
// kill at the step of the let-go the order names.
class RunKeptCopyLetGoKillChild : public CKeptCopyLetGoRig {};

TEST_F(RunKeptCopyLetGoKillChild, DISABLED_KilledAtAStepOfTheLetGo) {
    const std::optional<std::string> order = NPlatform::GetEnvironment(kLetGoKillVariable);
    if (!order)
        GTEST_SKIP() << "started by the kills in a child";
    const int killAt = std::stoi(*order);
    m_dataFolder = home.Path() + "/data";
    ASSERT_TRUE(Start("T430"));
    bool armed = false;
    int steps = 0;
    CUnfinishedRuns::SetStepHookForTest(NoCopyBeside(m_dataFolder, [&armed, &steps, killAt] {
        if (armed && ++steps == killAt)
            ::_exit(kLetGoKilled);
    }));
    ASSERT_NO_FATAL_FAILURE(ChooseTheSample());
    ASSERT_NO_FATAL_FAILURE(RunUntilSomePoints());
    FillDisk();
    ASSERT_NO_FATAL_FAILURE(RunUntilASaveFails());
    ASSERT_NO_FATAL_FAILURE(RunToTheReview());
    bool kept = false;
    for (const auto& entry : std::filesystem::directory_iterator(NPlatform::ProgramFolder() + "/unfinished"))
        kept = kept || entry.path().extension() == ".before-run";
    ASSERT_TRUE(kept) << "the copy is kept in the program folder";
    Answer(kNo, kNo);
    armed = true;
    ClickWizardButton(kNextButton);
    CUnfinishedRuns::SetStepHookForTest({});
    Stop();
    EndSelfChild();
}

} // namespace
