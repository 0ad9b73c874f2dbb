// The folder probe: folders, missing paths and files are told apart as the file system says; a
// folder whose question the file system holds (a share that does not answer) is answered "no
// answer" once the bound is over, while the question is still held, also when several such folders
// were asked together; once the system answers, the thread ends on its own and a later probe
// has the folder's real answer.
#include "platform/runtime/FolderProbe.h"

#include "support/HangLimit.h"
#include "support/StalledShare.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using NPlatform::EFolderAnswer;
using NStalledShare::CStalledShare;

// Short, so that the cases do not wait long for what does not answer, and long enough for a folder
// that answers to answer on a busy machine.
constexpr std::chrono::milliseconds kBound{1000};

class FolderProbeTest : public ::testing::Test {
protected:
    FolderProbeTest() {
        // Every question about a path under the share is held until the test lets the share answer.
        gate->HoldBelow(home.Path() + "/share");
        gate->Stall();
        m_previous =
            NPlatform::InstallFolderProbeHook([held = gate](const std::string& path) { held->Look(path); });
    }
    ~FolderProbeTest() override {
        gate->Answer();
        WaitForProbesToEnd();
        NPlatform::InstallFolderProbeHook(std::move(m_previous));
    }

    static void WaitForProbesToEnd() {
        NHangLimit::CDeadline deadline;
        while (NPlatform::RunningFolderProbes() > 0 && !deadline.Passed())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(NPlatform::RunningFolderProbes(), 0);
    }

    std::string Local(const std::string& name) const { return home.Path() + "/" + name; }

    CTempHome home;
    // Shared with the threads it holds, which may outlive a failed case.
    std::shared_ptr<CStalledShare> gate = std::make_shared<CStalledShare>(NStalledShare::kUntilAnswered);

private:
    NPlatform::FolderProbeHook m_previous;
};

} // namespace

TEST_F(FolderProbeTest, FoldersMissingPathsAndFilesAreToldApart) {
    fs::create_directories(Local("folder"));
    std::ofstream(Local("file")) << "x";
    fs::create_directory_symlink(Local("folder"), Local("link"));
    const struct {
        std::string path;
        EFolderAnswer answer;
    } cases[] = {
        {Local("folder"), EFolderAnswer::kFolder}, {Local("folder/"), EFolderAnswer::kFolder},
        {Local("link"), EFolderAnswer::kFolder},   {Local("file"), EFolderAnswer::kNoFolder},
        {Local("none"), EFolderAnswer::kNoFolder}, {Local("none/deeper"), EFolderAnswer::kNoFolder},
    };
    NPlatform::CFolderProbe asked(NHangLimit::kLimit);
    for (const auto& question : cases)
        asked.Ask(question.path);
    NPlatform::CFolderProbe unasked(NHangLimit::kLimit);
    for (const auto& question : cases) {
        EXPECT_EQ(asked.Answer(question.path), question.answer) << question.path;
        EXPECT_EQ(unasked.Answer(question.path), question.answer) << question.path;
    }
}

TEST_F(FolderProbeTest, AFolderThatDoesNotAnswerIsSaidSoWhileItsQuestionIsHeld) {
    fs::create_directories(Local("share/data"));
    fs::create_directories(Local("share/param"));
    fs::create_directories(Local("here"));
    NPlatform::CFolderProbe probe(kBound);
    for (const char* name : {"share/data", "share/param", "here"})
        probe.Ask(Local(name));
    EXPECT_EQ(probe.Answer(Local("share/data")), EFolderAnswer::kNoAnswer);
    EXPECT_EQ(probe.Answer(Local("share/param")), EFolderAnswer::kNoAnswer);
    EXPECT_EQ(probe.Answer(Local("here")), EFolderAnswer::kFolder);
    // Asked again: the question held is not asked twice, and the answer is the same.
    EXPECT_EQ(probe.Answer(Local("share/data")), EFolderAnswer::kNoAnswer);
    EXPECT_EQ(gate->Held(), 2);
    EXPECT_GE(NPlatform::RunningFolderProbes(), 2) << "the held questions were let go, not ended";

    // The share answers again: the threads end on their own, and a new probe finds the folders.
    gate->Answer();
    WaitForProbesToEnd();
    NPlatform::CFolderProbe later(kBound);
    EXPECT_EQ(later.Answer(Local("share/data")), EFolderAnswer::kFolder);
}

// A folder first asked once the probe's bound is over still gets a whole bound of its own: a
// folder that answers at once is not taken for one that does not.
TEST_F(FolderProbeTest, AFolderAskedAfterTheBoundGetsABoundOfItsOwn) {
    fs::create_directories(Local("share/data"));
    fs::create_directories(Local("here"));
    NPlatform::CFolderProbe probe(kBound);
    EXPECT_EQ(probe.Answer(Local("share/data")), EFolderAnswer::kNoAnswer);
    std::this_thread::sleep_for(2 * kBound);
    EXPECT_EQ(probe.Answer(Local("here")), EFolderAnswer::kFolder);
}
