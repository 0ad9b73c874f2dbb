// Pictures beside the program that the program must not read as they are: a background or centre
// picture of 2 GB (a sparse file) is refused without being read, so the main window shows, the log
// says why the picture is not drawn and the program's memory stays as it was; a help page whose
// picture is a named pipe shows at F1 all the same, the picture left out, and the program goes on
// answering keys. The program runs in a child process (this test program started again on its child
// test): a program that reads the whole file is killed once its memory passes a bound no start
// reaches, and one that waits on the pipe at a time limit only a hang reaches.
#include "tests/app/startup/ChildWait.h"
#include "tests/runs/endtoend/RunningProgram.h"
#include "tests/support/SelfChild.h"

#include "platform/runtime/Environment.h"
#include "platform/window/HelpWindow.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using NEndToEnd::CRunningProgram;

constexpr const char* kChildVariable = "HGPORO_PICTURE_BESIDE_PROGRAM_CHILD";
constexpr const char* kChildTest = "PictureFilesBesideProgramTest.DISABLED_ChildProgram";
constexpr const char* kHelpOrder = "help";
constexpr const char* kHelpPage = "hgporo-help.html";
// The picture the help page shows first.
constexpr const char* kHelpPicture = "first-start.png";
constexpr std::uintmax_t kLargePictureBytes = 2ull << 30;
// What the start may add to the memory the process had before it: far below the picture's size.
constexpr long kStartGrowthKiB = 512L << 10;
// A child above this much memory is reading the picture: it is stopped there.
constexpr long kChildMemoryBoundKiB = 1536L << 10;

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A figure in KiB from /proc/<pid>/status ("VmRSS", "VmHWM"); -1 when the process has none.
long StatusKiB(const std::string& pid, const std::string& key) {
    std::ifstream status("/proc/" + pid + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key + ":", 0) == 0)
            return std::stol(line.substr(key.size() + 1));
    }
    return -1;
}

// The child's exit code; -1 when a signal ended it, or when it passed the memory bound or the time
// limit (it is then killed).
int WaitWatchingMemory(pid_t child, bool& overBound) {
    overBound = false;
    const auto end = std::chrono::steady_clock::now() + NChildWait::kChildLimit;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        overBound = StatusKiB(std::to_string(child), "VmRSS") > kChildMemoryBoundKiB;
        if (overBound || std::chrono::steady_clock::now() > end) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class PictureFilesBesideProgramTest : public CRunningProgram {
protected:
    std::string PathOf(const std::string& name) const { return home.Path() + "/" + name; }

    // The program with a sparse picture of 2 GB under name, up to its main window shown; marks each
    // step in result.
    void RunWithLargePicture(const std::string& name, const fs::path& result) {
        std::ofstream(PathOf(name)).close();
        fs::resize_file(PathOf(name), kLargePictureBytes);
        const long before = StatusKiB("self", "VmRSS");
        ASSERT_TRUE(Start("T430", "", false));
        std::ofstream(result / "started") << 1;
        Settle();
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->IsWindowVisible()) << "the main window shows";
        const std::string log = ReadText(LogPath());
        EXPECT_NE(log.find(name + " is not shown: it is larger than"), std::string::npos)
            << "the log names the picture and says why it is not drawn:\n"
            << log;
        const long peak = StatusKiB("self", "VmHWM");
        EXPECT_LT(peak - before, kStartGrowthKiB)
            << "KiB at the start: " << before << ", at the peak: " << peak;
        EXPECT_EQ(fs::file_size(PathOf(name)), kLargePictureBytes) << "the file is left as it is";
        std::ofstream(result / "shown") << 1;
    }

    // The program whose help page has a pipe for its picture: F1 shows the page and the program
    // then answers the next key.
    void RunWithHelpPicturePipe(const fs::path& result) {
        const fs::path installed = fs::read_symlink("/proc/self/exe").parent_path() / kHelpPage;
        ASSERT_TRUE(fs::exists(installed)) << "the build puts the help page beside the tests";
        fs::copy_file(installed, PathOf(kHelpPage));
        ASSERT_NE(ReadText(PathOf(kHelpPage)).find(kHelpPicture), std::string::npos)
            << "the help page shows the picture";
        ASSERT_EQ(::mkfifo(PathOf(kHelpPicture).c_str(), 0666), 0);
        ASSERT_TRUE(Start("T430", "", false));
        std::ofstream(result / "started") << 1;
        Settle();
        NPlatform::ActivateForTest(frame);
        NPlatform::SimulateKey(VK_F1);
        Settle();
        const NPlatform::CHelpWindow* help = frame->GetHelpWindow();
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->IsShown()) << "F1 shows the help";
        EXPECT_EQ(fs::path(help->GetPagePath()), fs::path(PathOf(kHelpPage)))
            << "the page beside the picture";
        EXPECT_NE(help->GetText().find(u"first start"), std::u16string::npos) << "the page's text shows";
        std::ofstream(result / "help") << 1;
        NPlatform::SimulateKey(VK_ESCAPE);
        Settle();
        EXPECT_FALSE(help->IsShown()) << "Escape closes the help: the program answers";
        std::ofstream(result / "answered") << 1;
    }

    int RunInChild(const std::string& order, const fs::path& result, bool& overBound) {
        fs::create_directories(result);
        const pid_t child = StartSelfOnTest(kChildTest, kChildVariable, order + ":" + result.string());
        if (child < 0) {
            ADD_FAILURE() << "the child did not start";
            return -1;
        }
        return WaitWatchingMemory(child, overBound);
    }
};

// Started by the tests below in a child process; skipped where nobody asked for it.
TEST_F(PictureFilesBesideProgramTest, DISABLED_ChildProgram) {
    const std::optional<std::string> order = NPlatform::GetEnvironment(kChildVariable);
    if (!order)
        GTEST_SKIP() << "started by the picture tests";
    const auto parts = NChildWait::SplitOrder(*order);
    ASSERT_TRUE(parts);
    if (parts->first == kHelpOrder)
        RunWithHelpPicturePipe(parts->second);
    else
        RunWithLargePicture(parts->first, parts->second);
}

TEST_F(PictureFilesBesideProgramTest, APictureOfTwoGigabytesIsRefusedUnreadAndTheStartGoesOn) {
    for (const std::string name : {"Bkgnd.png", "QvnCenterIcon.png"}) {
        const fs::path result = fs::path(home.Path()) / ("large-" + name);
        bool overBound = false;
        EXPECT_EQ(RunInChild(name, result, overBound), 0) << name << ": the child's checks passed";
        EXPECT_FALSE(overBound) << name << ": the program's memory passed " << kChildMemoryBoundKiB
                                << " KiB: it read the picture";
        EXPECT_TRUE(fs::exists(result / "started")) << name << ": the program started";
        EXPECT_TRUE(fs::exists(result / "shown")) << name << ": the main window showed";
    }
}

TEST_F(PictureFilesBesideProgramTest, AHelpPictureThatIsAPipeHoldsNeitherF1NorTheProgram) {
    const fs::path result = fs::path(home.Path()) / "help-pipe";
    bool overBound = false;
    EXPECT_EQ(RunInChild(kHelpOrder, result, overBound), 0) << "the child's checks passed";
    EXPECT_TRUE(fs::exists(result / "started")) << "the program started";
    EXPECT_TRUE(fs::exists(result / "help")) << "F1 showed the help";
    EXPECT_TRUE(fs::exists(result / "answered")) << "the program answered the next key";
}

} // namespace
