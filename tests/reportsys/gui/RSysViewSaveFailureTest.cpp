// Outputs that fail or are cut short: the user is told, with the path; the earlier file stays as it
// was and no temporary file is left. Write failures part-way and kills at any moment run in a child
// process: this test program started again on the one test below that only children run.
#include "core/runtime/UserMessage.h"
#include "core/storage/FileSpec.h"
#include "reportsys/gui/RSysView.h"

#include "OutputFixture.h"
#include "tests/support/SelfChild.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace NOutputFixture;
namespace fs = std::filesystem;

constexpr char kChildVariable[] = "HGPORO_OUTPUT_CHILD";
// Every output SaveAs writes; the kill rounds of XLS and PDF are with their writers' tests.
const char* const kExtensions[] = {"rep", "xml", "txt", "ecd", "xls", "pdf"};

// The path as the program keeps it or as the file system names it.
bool NamesPath(const CStr& text, const std::string& path) {
    const CStr local(std::u16string(path.begin(), path.end()));
    return text.Find(CFileSpec(local).GetPath()) != -1 || text.Find(local) != -1;
}

bool HasXmllint() {
    return std::system("command -v xmllint >/dev/null 2>&1") == 0;
}

std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// This test program again on the child test, with the order in the environment.
pid_t StartQuietChild(const std::string& order) {
    return StartSelfOnTest("ReportOutputChild.DISABLED_Run", kChildVariable, order, true);
}

int WaitForChild(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool WaitForFile(const fs::path& path, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!fs::exists(path)) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class RSysViewSaveFailureTest : public ReportOutputTest {
protected:
    void SetUp() override {
        ReportOutputTest::SetUp();
        BuildTwoTypes(model);
        CreateView();
        BuildThreeTypes(other);
    }

    // What the view writes for a model, as reference bytes.
    std::string Reference(CReportModel& source, const std::string& extension) {
        CReportModel* previous = frame.model;
        frame.model = &source;
        const std::string path = PathOf("reference." + extension);
        EXPECT_TRUE(view->SaveAs(Spec(path)));
        frame.model = previous;
        std::string bytes = ReadWholeFile(path);
        fs::remove(path);
        return bytes;
    }

    CReportModel other;
};

TEST_F(RSysViewSaveFailureTest, ATargetThatCannotBeMadeIsReportedAndNothingIsLeft) {
    WriteWholeFile(PathOf("plain"), "plain file");
    for (const char* extension : kExtensions) {
        const std::string ext = extension;
        fs::create_directory(PathOf("folder." + ext));
        const std::string targets[] = {PathOf("missing/out." + ext), PathOf("folder." + ext),
                                       PathOf("plain/out." + ext)};
        for (const std::string& target : targets) {
            SCOPED_TRACE(target);
            messages.messages.clear();
            const std::vector<std::string> before = Entries(home.Path());
            EXPECT_FALSE(view->SaveAs(Spec(target)));
            // One message shown (and logged) with the path; none that tells of a success.
            std::size_t shown = 0;
            for (const auto& message : messages.messages) {
                if (message.kind == UMK_LOG)
                    continue;
                ++shown;
                EXPECT_TRUE(NamesPath(message.text, target)) << message.text.GetNarrow();
            }
            EXPECT_EQ(shown, 1u);
            EXPECT_EQ(Entries(home.Path()), before);
        }
        EXPECT_TRUE(fs::is_directory(PathOf("folder." + ext)));
        EXPECT_TRUE(fs::is_empty(PathOf("folder." + ext)));
        EXPECT_EQ(ReadWholeFile(PathOf("plain")), "plain file");
    }
}

// The child writes under a file-size limit below the size of the output.
TEST_F(RSysViewSaveFailureTest, AWriteThatFailsPartWayKeepsTheEarlierFile) {
    for (const char* extension : kExtensions) {
        const std::string ext = extension;
        SCOPED_TRACE(ext);
        const std::string written = Reference(model, ext);
        const std::string earlier = Reference(other, ext);
        const fs::path folder = PathOf("limit-" + ext);
        const fs::path side = PathOf("side-" + ext);
        fs::create_directories(folder);
        fs::create_directories(side);
        const fs::path target = folder / ("out." + ext);
        WriteWholeFile(target, earlier);
        const std::size_t limit = written.size() / 2;
        ASSERT_GT(limit, 0u);
        const pid_t child =
            StartQuietChild("once|" + target.string() + "|" + std::to_string(limit) + "|" + side.string());
        ASSERT_GT(child, 0);
        EXPECT_EQ(WaitForChild(child), 0);
        EXPECT_TRUE(fs::exists(side / "done")) << "the child ran its test";
        EXPECT_EQ(ReadWholeFile(target), earlier);
        EXPECT_EQ(Entries(folder), std::vector<std::string>{"out." + ext});
    }
}

// A writer killed at spread-out moments leaves the target absent (before its first rename) or
// complete, and nothing else but files under the writer's temporary name. One test per output type,
// so that the shards share the rounds.
class RSysViewKillTest : public RSysViewSaveFailureTest {
protected:
    void KillRounds(const std::string& ext, unsigned seed) {
        constexpr int kRounds = 6;
        const bool xmllint = HasXmllint();
        const std::string versions[] = {Reference(model, ext), Reference(other, ext)};
        const fs::path folder = PathOf("kill-" + ext);
        const fs::path side = PathOf("kside-" + ext);
        fs::create_directories(folder);
        fs::create_directories(side);
        const fs::path target = folder / ("out." + ext);
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> delay(0, 40000);
        int complete = 0;
        for (int round = 0; round < kRounds; ++round) {
            fs::remove(side / "started");
            fs::remove(side / "saved");
            const pid_t child = StartQuietChild("loop|" + target.string() + "|0|" + side.string());
            ASSERT_GT(child, 0);
            // Every other round the kill comes only after the child's first complete save, so that
            // it also meets saves over an existing file; the others may meet the very first one.
            EXPECT_TRUE(WaitForFile(side / (round % 2 == 0 ? "started" : "saved"), std::chrono::seconds(60)));
            std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
            kill(child, SIGKILL);
            WaitForChild(child);
            for (const std::string& name : Entries(folder)) {
                if (name != target.filename().string()) {
                    EXPECT_EQ(name.rfind(".hgtmp", 0), 0u) << name;
                }
            }
            if (!fs::exists(target))
                continue;
            ++complete;
            const std::string bytes = ReadWholeFile(target);
            if (ext == "rep") {
                // Item identities differ from process to process: the report reads back whole.
                CReportModel read;
                EXPECT_TRUE(read.LoadFile(target.string())) << "round " << round;
                EXPECT_TRUE(read.GetTitle() == CStr(u"Two types") || read.GetTitle() == CStr(u"Three types"));
                continue;
            }
            EXPECT_TRUE(bytes == versions[0] || bytes == versions[1]) << "round " << round;
            if (ext == "xml" && xmllint) {
                EXPECT_EQ(std::system(("xmllint --noout '" + target.string() + "'").c_str()), 0);
            }
        }
        EXPECT_GT(complete, 0);
    }
};

TEST_F(RSysViewKillTest, ReportFile) {
    KillRounds("rep", 1000);
}

TEST_F(RSysViewKillTest, Xml) {
    KillRounds("xml", 1001);
}

TEST_F(RSysViewKillTest, Text) {
    KillRounds("txt", 1002);
}

TEST_F(RSysViewKillTest, Ecd) {
    KillRounds("ecd", 1003);
}

} // namespace

// Run only as a child of the tests above, which name what to do in the environment:
// "once|target|limit|side": one save under a file-size limit, which must fail and say so;
// "loop|target|0|side": saves two versions of the report in turn until killed.
TEST(ReportOutputChild, DISABLED_Run) {
    const char* order = std::getenv(kChildVariable);
    if (!order)
        GTEST_SKIP() << "runs only as a child of the output failure tests";
    std::vector<std::string> parts;
    std::stringstream in(order);
    for (std::string part; std::getline(in, part, '|');)
        parts.push_back(part);
    ASSERT_EQ(parts.size(), 4u);
    const std::string& mode = parts[0];
    const fs::path target = parts[1];
    const fs::path side = parts[3];

    CReportHome home;
    CMessageRecorder messages;
    CReportModel first;
    CReportModel second;
    BuildTwoTypes(first);
    BuildThreeTypes(second);
    CFrameStandIn frame;
    frame.model = &first;
    CWnd top;
    ASSERT_TRUE(
        top.CreateEx(0, nullptr, u"Report", WS_OVERLAPPEDWINDOW, CRect(10, 10, 810, 610), nullptr, 0));
    CRSysView view(frame);
    ASSERT_TRUE(view.Create(CRect(0, 0, 800, 600), &top, 1));
    const std::string local = target.string();
    const CFileSpec spec(CStr(std::u16string(local.begin(), local.end())));

    if (mode == "loop") {
        WriteWholeFile(side / "started", "");
        for (unsigned i = 0;; ++i) {
            frame.model = (i % 2 == 0) ? &first : &second;
            view.SaveAs(spec);
            if (i == 0)
                WriteWholeFile(side / "saved", "");
        }
    }

    std::signal(SIGXFSZ, SIG_IGN);
    const rlim_t limit = std::stoul(parts[2]);
    rlimit size{limit, limit};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &size), 0);
    const bool saved = view.SaveAs(spec);
    rlimit none{RLIM_INFINITY, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &none);
    EXPECT_FALSE(saved);
    std::size_t shown = 0;
    for (const auto& message : messages.messages) {
        if (message.kind == UMK_LOG)
            continue;
        ++shown;
        EXPECT_TRUE(NamesPath(message.text, local)) << message.text.GetNarrow();
    }
    EXPECT_EQ(shown, 1u);
    WriteWholeFile(side / "done", "");
}
