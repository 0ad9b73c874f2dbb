// The folder probe over a share that answers slowly, one question after another, as a share served
// by one thread does: every folder answers, though together they take longer than the bound, since
// the share keeps answering; a folder the share holds past the bound after its last answer is one
// that does not answer. The names of a folder are read on the probe's thread, and an answer can be
// had without waiting for it.
#include "platform/runtime/FolderProbe.h"

#include "support/HangLimit.h"
#include "support/StalledShare.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace NFolderProbeSlowShareTest {

namespace fs = std::filesystem;
using NPlatform::EFolderAnswer;
using NStalledShare::CStalledShare;

constexpr std::chrono::milliseconds kBound{1000};
// Well below the bound, so that a busy machine does not make one answer of the share late; five of
// them one after another well above it.
constexpr std::chrono::milliseconds kEachLook{400};
constexpr int kSlowFolders = 5;

// The questions about paths under the slow share are answered one at a time, each after kEachLook;
// those under the stalled share wait until the test lets that share answer.
class FolderProbeSlowShareTest : public ::testing::Test {
protected:
    FolderProbeSlowShareTest() {
        stalled->HoldBelow(Local("stalled"));
        stalled->Stall();
        m_previous = NPlatform::InstallFolderProbeHook(
            [held = stalled, slow = Local("slow"), one = m_oneAtATime](const std::string& path) {
                held->Look(path);
                if (!path.starts_with(slow))
                    return;
                const std::lock_guard lock(*one);
                std::this_thread::sleep_for(kEachLook);
            });
    }
    ~FolderProbeSlowShareTest() override {
        stalled->Answer();
        NHangLimit::CDeadline deadline;
        while (NPlatform::RunningFolderProbes() > 0 && !deadline.Passed())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(NPlatform::RunningFolderProbes(), 0);
        NPlatform::InstallFolderProbeHook(std::move(m_previous));
    }

    std::string Local(const std::string& name) const { return home.Path() + "/" + name; }

    CTempHome home;
    // Shared with the threads it holds, which may outlive a failed case.
    std::shared_ptr<CStalledShare> stalled = std::make_shared<CStalledShare>(NStalledShare::kUntilAnswered);

private:
    std::shared_ptr<std::mutex> m_oneAtATime = std::make_shared<std::mutex>();
    NPlatform::FolderProbeHook m_previous;
};

TEST_F(FolderProbeSlowShareTest, EveryFolderOfAShareThatKeepsAnsweringIsAFolder) {
    NPlatform::CFolderProbe probe(kBound);
    for (int i = 0; i < kSlowFolders; ++i) {
        fs::create_directories(Local("slow/" + std::to_string(i)));
        probe.Ask(Local("slow/" + std::to_string(i)));
    }
    for (int i = 0; i < kSlowFolders; ++i)
        EXPECT_EQ(probe.Answer(Local("slow/" + std::to_string(i))), EFolderAnswer::kFolder) << i;
}

// Asked beside the slow share, a share that stays silent is said not to answer, and a local folder is
// a folder at once.
TEST_F(FolderProbeSlowShareTest, AShareThatStaysSilentIsNotAnsweringBesideOneThatIsSlow) {
    fs::create_directories(Local("slow/data"));
    fs::create_directories(Local("stalled/data"));
    fs::create_directories(Local("here"));
    NPlatform::CFolderProbe probe(kBound);
    for (const char* name : {"slow/data", "stalled/data", "here"})
        probe.Ask(Local(name));
    EXPECT_EQ(probe.AnswerNow(Local("stalled/data")), EFolderAnswer::kNoAnswer);
    EXPECT_EQ(probe.Answer(Local("stalled/data")), EFolderAnswer::kNoAnswer);
    EXPECT_EQ(probe.Answer(Local("slow/data")), EFolderAnswer::kFolder);
    EXPECT_EQ(probe.AnswerNow(Local("here")), EFolderAnswer::kFolder);
    EXPECT_EQ(stalled->Held(), 1);
}

TEST_F(FolderProbeSlowShareTest, TheNamesOfAFolderAreReadOnTheProbesThread) {
    fs::create_directories(Local("names/inner"));
    for (const char* name : {"A.SMP", "b.smp", "S 1.SMP"})
        std::ofstream(Local(std::string("names/") + name)) << "x";
    fs::create_directories(Local("stalled/data"));
    std::ofstream(Local("file")) << "x";
    const struct {
        std::string folder;
        EFolderAnswer answer;
        bool read;
        std::vector<std::string> names;
    } cases[] = {
        {Local("names"), EFolderAnswer::kFolder, true, {"A.SMP", "S 1.SMP", "b.smp", "inner"}},
        {Local("none"), EFolderAnswer::kNoFolder, false, {}},
        {Local("file"), EFolderAnswer::kNoFolder, false, {}},
        {Local("stalled/data"), EFolderAnswer::kNoAnswer, false, {}},
    };
    NPlatform::CFolderProbe probe(kBound);
    for (const auto& question : cases)
        probe.AskNames(question.folder);
    for (const auto& question : cases) {
        std::vector<std::string> names{"left over"};
        bool read = true;
        EXPECT_EQ(probe.AnswerNames(question.folder, names, read), question.answer) << question.folder;
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, question.names) << question.folder;
        EXPECT_EQ(read, question.read) << question.folder;
    }
}

} // namespace NFolderProbeSlowShareTest
