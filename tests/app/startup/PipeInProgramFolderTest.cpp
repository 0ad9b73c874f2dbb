// A named pipe in the program folder where the program reads a file of its own: the background
// picture or the centre emblem never holds the start (the main window shows, the log says why the
// picture is not drawn), and a settings file that is a pipe is told to the operator instead of
// starting a program without units and without a word. The program runs in a child process (this
// test program started again on its child test), so that a program that waits on the pipe is
// killed after a bound instead of stalling the test.
#include "tests/app/startup/ChildWait.h"
#include "tests/runs/endtoend/RunningProgram.h"
#include "tests/support/SelfChild.h"

#include "platform/runtime/Environment.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using NEndToEnd::CRunningProgram;

constexpr const char* kPipeChildVariable = "HGPORO_PIPE_PROGRAM_FOLDER_CHILD";
constexpr const char* kPipeChildTest = "PipeInProgramFolderTest.DISABLED_ChildProgram";
// What the program says of a file that is no plain file.
constexpr char16_t kNotAPlainFile[] = u"not a plain file";

bool IsPipe(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class PipeInProgramFolderTest : public CRunningProgram {
protected:
    std::string PathOf(const std::string& name) const { return home.Path() + "/" + name; }

    // The program with a pipe for the picture, up to its main window shown; marks each step in
    // result.
    void RunWithPicturePipe(const std::string& name, const fs::path& result) {
        ASSERT_EQ(::mkfifo(PathOf(name).c_str(), 0666), 0);
        ASSERT_TRUE(Start("T430", "", false));
        std::ofstream(result / "started") << 1;
        Settle();
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->IsWindowVisible()) << "the main window shows";
        EXPECT_TRUE(IsPipe(PathOf(name))) << "the pipe is left as it is";
        const std::string log = ReadText(LogPath());
        EXPECT_NE(log.find(name), std::string::npos) << "the log names the picture:\n" << log;
        EXPECT_NE(log.find(NPlatform::Utf16ToUtf8(kNotAPlainFile)), std::string::npos)
            << "the log says why it is not drawn:\n"
            << log;
        std::ofstream(result / "shown") << 1;
    }

    // The program composed as main.cpp does over a settings file that is a pipe; the operator is
    // told which file cannot be read and why.
    void RunWithIniPipe(const fs::path& result) {
        ASSERT_EQ(::mkfifo(IniPath().c_str(), 0666), 0);
        NCatalogueTest::CMessageRecorder told;
        program = std::make_unique<CProgramComposition>();
        SAppOptions options = program->MakeAppOptions(&TestAppHost());
        options.logger = &logger;
        options.crashHandlers = false;
        app = std::make_unique<CT410App>(options);
        program->Attach(*app);
        app->InitInstance();
        Settle();
        std::ofstream(result / "started") << 1;
        // Told in a box, whether the message reached the recorder or the program's own service.
        std::vector<std::u16string> boxes;
        for (const auto& [kind, text] : told.shown) {
            if (kind != UMK_LOG)
                boxes.push_back(text.Value());
        }
        for (const auto& box : runner.MessageBoxes())
            boxes.push_back(box.text);
        std::u16string shown;
        bool named = false;
        for (const std::u16string& text : boxes) {
            shown += text + u"\n";
            named = named || (text.find(u"hgporo.INI") != std::u16string::npos &&
                              text.find(kNotAPlainFile) != std::u16string::npos);
        }
        EXPECT_TRUE(named) << "a box names the settings file and says why it is not read:\n"
                           << NPlatform::Utf16ToUtf8(shown);
        EXPECT_TRUE(IsPipe(IniPath())) << "the pipe is left as it is";
        app->ExitInstance();
        Settle();
        program->Detach();
        app.reset();
        program.reset();
        std::ofstream(result / "shown") << 1;
    }

    // The child's exit code, -1 when it hung and was killed; the steps it got through in result.
    int RunInChild(const std::string& name, const fs::path& result) {
        fs::create_directories(result);
        const pid_t child = StartSelfOnTest(kPipeChildTest, kPipeChildVariable, name + ":" + result.string());
        if (child < 0) {
            ADD_FAILURE() << "the child did not start";
            return -1;
        }
        return NChildWait::WaitForChild(child);
    }
};

// Started by the tests below in a child process; skipped where nobody asked for it.
TEST_F(PipeInProgramFolderTest, DISABLED_ChildProgram) {
    const std::optional<std::string> order = NPlatform::GetEnvironment(kPipeChildVariable);
    if (!order)
        GTEST_SKIP() << "started by the pipe tests";
    const auto parts = NChildWait::SplitOrder(*order);
    ASSERT_TRUE(parts);
    if (parts->first == "hgporo.INI")
        RunWithIniPipe(parts->second);
    else
        RunWithPicturePipe(parts->first, parts->second);
}

TEST_F(PipeInProgramFolderTest, APipeForAPictureHoldsNeitherTheStartNorTheMainWindow) {
    for (const std::string name : {"Bkgnd.png", "QvnCenterIcon.png"}) {
        const fs::path result = fs::path(home.Path()) / ("pipe-" + name);
        EXPECT_EQ(RunInChild(name, result), 0) << name << ": the child's checks passed";
        EXPECT_TRUE(fs::exists(result / "started")) << name << ": the program started";
        EXPECT_TRUE(fs::exists(result / "shown")) << name << ": the main window showed";
    }
}

TEST_F(PipeInProgramFolderTest, ASettingsFileThatIsAPipeIsToldToTheOperator) {
    const fs::path result = fs::path(home.Path()) / "pipe-ini";
    EXPECT_EQ(RunInChild("hgporo.INI", result), 0) << "the child's checks passed";
    EXPECT_TRUE(fs::exists(result / "started")) << "the program's start returned";
    EXPECT_TRUE(fs::exists(result / "shown")) << "the checks ran to their end";
}

} // namespace
