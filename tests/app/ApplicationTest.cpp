// The application object end to end: start-up in a fresh program folder, a second copy, failed
// starts, the loop ending on an escaped exception, idle work, closing, and a picture of the main
// window with its menu bar.
#include "ShellTestSupport.h"

#include "app/Defaults.h"
#include "app/MainFrameBase.h"
#include "app/T410App.h"
#include "app/WindowPlacementRecord.h"
#include "app/zMenu.h"
#include "core/runtime/DeferredCallQueue.h"
#include "core/storage/CoordSubset.h"
#include "core/storage/IniFile.h"
#include "forms/files/FileSelector.h"
#include "forms/files/FileTypeTable.h"
#include "link/CommDataLink.h"
#include "platform/runtime/AppHost.h"
#include "platform/runtime/AtomicOutputFile.h"
#include "platform/runtime/Environment.h"
#include "platform/runtime/InstanceGuard.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/FileDialog.h"
#include "platform/window/Menu.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/WindowPlacement.h"
#include "support/SelfChild.h"
#include "support/TestHost.h"

#include <boost/format.hpp>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Carries the order to the child process: the target path, a line break, then the folder for the
// signal files. Both the starting test and the child read this name, so they must share it.
constexpr const char* kOtherSaveVariable = "HGPORO_OTHER_PROGRAMS_SAVE_CHILD";

class ApplicationTest : public CShellTest {
protected:
    void SetUp() override { WriteIni("[private]\nShowSplash=0\n"); }

    // The host and the logger are handed over by address, so a logger passed in must outlive the
    // application. Tests with a logger of their own therefore declare it before the application.
    std::unique_ptr<CT410App> MakeApp(CLogger& appLogger) {
        SAppOptions options;
        options.host = &TestAppHost();
        options.logger = &appLogger;
        options.crashHandlers = false;
        return std::make_unique<CT410App>(options);
    }
    std::unique_ptr<CT410App> MakeApp() { return MakeApp(logger); }

    // Reads the file afresh on each call, so a test sees what has really been written and not a
    // value the application holds in memory.
    CStr IniValue(const WCHAR* section, const WCHAR* key) const {
        CStr text;
        CIniFile(SpecOf(IniPath())).GetString(CStr(section), CStr(key), text, 512, CStr());
        return text;
    }
};

// Compares the process-wide pointers with the application's own accessors while it runs, and
// checks that leaving clears them again.
TEST_F(ApplicationTest, StartsWithItsMainWindowMenuAndLog) {
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    CMainFrameBase* frame = app->GetMainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(AfxGetMainWnd(), frame);
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_EQ(frame->GetWindowText(), u"hgporo 0.1.0.0");
    EXPECT_EQ(app->GetAppName(), CStr(u"hgporo 0.1.0.0"));
    EXPECT_EQ(GetMenu(frame), app->GetMenuHub());
    EXPECT_TRUE(app->HoldsInstanceGuard());
    EXPECT_EQ(GetProgramDefaults(), app->GetDefaults());
    EXPECT_TRUE(logger.IsLogOpen());
    // Only the first two bytes matter here: a UTF-16LE log would begin with FF FE.
    EXPECT_NE(ReadBytes(LogPath()).substr(0, 2), kByteOrderMark) << "UTF-8, without a mark";
    // Read before ExitInstance, so the value can only come from the start and not from the saving
    // on close.
    EXPECT_FALSE(IniValue(u"private", u"MainWinPos").IsEmpty()) << "written at once";
    app->ExitInstance();
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    EXPECT_EQ(GetProgramDefaults(), nullptr);
    EXPECT_FALSE(app->HoldsInstanceGuard());
}

// Every browse button of the running program (folder fields, browse combos, picture files) asks
// through the system file dialog that start-up installs; without it a browse silently cancels.
TEST_F(ApplicationTest, ABrowseReachesTheFileDialogInstalledAtStartUp) {
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    // The scripted runner answers in place of a real dialog and records each call, so the browse
    // neither opens a window nor waits for a user.
    NPlatform::CScriptedFileDialogRunner dialog;
    NPlatform::CScopedFileDialogRunner scope(dialog);
    const std::string chosen = home.Path() + "/Data";
    std::filesystem::create_directories(chosen);
    dialog.Choose({NPlatform::Utf8ToUtf16(chosen)});
    const FileTypeRecord* folderKind = FindFileTypeRecord(13);
    ASSERT_NE(folderKind, nullptr);
    CFileSelector browse(*folderKind, CStr(NPlatform::Utf8ToUtf16(home.Path() + "/*.*")), nullptr, 0, CStr());
    EXPECT_TRUE(browse.Run());
    EXPECT_EQ(dialog.Runs().size(), 1u);
    EXPECT_FALSE(browse.IsCancelled());
    app->ExitInstance();
    // Taken down with the program: a browse after it reaches nothing.
    CFileSelector after(*folderKind, CStr(NPlatform::Utf8ToUtf16(home.Path() + "/*.*")), nullptr, 0, CStr());
    EXPECT_FALSE(after.Run());
    // The count is still 1, which shows that the second browse failed without asking; a dialog
    // that was opened and cancelled would have made it 2.
    EXPECT_EQ(dialog.Runs().size(), 1u);
}

// Documents recognise their related files (a sample's method, say) by the file-type table's masks,
// which only the running program knows.
TEST_F(ApplicationTest, StartUpInstallsTheFileTypePatternsOfRelatedFiles) {
    // The setter returns the source it replaces, so the current one is read by setting null and
    // then putting it back at once.
    const auto installed = [] {
        const auto source = CCoordSubset::SetFilePatternSource(nullptr);
        CCoordSubset::SetFilePatternSource(source);
        return source;
    };
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    const auto source = installed();
    ASSERT_NE(source, nullptr);
    CStr pattern;
    // The source reports through its result whether a type has a pattern: type 2 yields one, type
    // 0 yields none.
    EXPECT_TRUE(source(2, pattern));
    EXPECT_EQ(pattern, CStr(u"*.MTH"));
    EXPECT_FALSE(source(0, pattern));
    app->ExitInstance();
    // The source is set through a static function and would otherwise outlive the application that
    // installed it.
    EXPECT_EQ(installed(), nullptr);
}

// Takes the ini file, the log and the number of message boxes as they stand after the first start,
// then compares them once a second application has tried to start and has left again.
TEST_F(ApplicationTest, ASecondCopyShows1000AndWritesNothing) {
    auto first = MakeApp();
    ASSERT_TRUE(first->InitInstance());
    // Lets work that the first start left in the message queue finish, so that it cannot change
    // the files between the two readings and be blamed on the second copy.
    NPlatform::PumpMessages();
    const std::string ini = ReadBytes(IniPath());
    const std::string log = ReadBytes(LogPath());
    const std::size_t boxes = runner.MessageBoxes().size();

    CLogger secondLogger;
    auto second = MakeApp(secondLogger);
    EXPECT_FALSE(second->InitInstance());
    // Leaving after a refused start must not release what belongs to the first copy; its main
    // window and its guard are checked at the end.
    second->ExitInstance();
    ASSERT_EQ(runner.MessageBoxes().size(), boxes + 1);
    // Compared with the string resource and not with a literal, so a reworded message does not
    // break the test.
    EXPECT_EQ(runner.MessageBoxes().back().text, CStr(1000).Value());
    EXPECT_EQ(second->GetMainFrame(), nullptr);
    EXPECT_EQ(secondLogger.GetQueuedCount(), 0u);
    EXPECT_EQ(ReadBytes(IniPath()), ini);
    EXPECT_EQ(ReadBytes(LogPath()), log);
    EXPECT_EQ(AfxGetMainWnd(), first->GetMainFrame());
    EXPECT_TRUE(first->HoldsInstanceGuard());
}

// The start has to give up before it loads defaults or creates a window, and it must not create
// the folder it was pointed to.
TEST_F(ApplicationTest, AMissingProgramFolderGives1558) {
    NPlatform::SetEnvironment("HGPORO_HOME", home.Path() + "/missing");
    auto app = MakeApp();
    EXPECT_FALSE(app->InitInstance());
    EXPECT_TRUE(BoxShown(CStr(1558).Value()));
    EXPECT_EQ(app->GetDefaults(), nullptr);
    EXPECT_EQ(app->GetMainFrame(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(home.Path() + "/missing"));
}

// Here the folder exists and only the ini file is gone, yet the same message is due. ExitInstance
// is called after the failed start to check that the guard does not stay held.
TEST_F(ApplicationTest, AMissingIniFileGives1558) {
    std::filesystem::remove(IniPath());
    auto app = MakeApp();
    EXPECT_FALSE(app->InitInstance());
    EXPECT_TRUE(BoxShown(CStr(1558).Value()));
    app->ExitInstance();
    EXPECT_FALSE(app->HoldsInstanceGuard());
}

TEST_F(ApplicationTest, TheUnitStartRunsFromTheLoop) {
    WriteIni("[private]\nShowSplash=0\nCommTimeout=4\n");
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    // Overwrites the timeout after InitInstance, so the 4000 found below can only have been set by
    // the messages pumped in between. The ini value counts in seconds and the link in
    // milliseconds: 4 becomes 4000.
    CCommDataLink::SetFrameTimeout(1);
    NPlatform::PumpMessages();
    EXPECT_EQ(CCommDataLink::GetFrameTimeout(), 4000u);
    // The timeout is static, so the default is put back for the tests that follow in this process.
    CCommDataLink::SetFrameTimeout(CCommDataLink::kDefaultFrameTimeoutMs);
}

TEST_F(ApplicationTest, AReportLeftByACrashIsToldOnTheNextStart) {
    std::filesystem::create_directory(home.Path() + "/Log");
    // The note holds nothing but the path of the report. The report file itself is not created, so
    // the message must be built from the note alone.
    WriteBytes(home.Path() + "/Log/crash.note", home.Path() + "/Log/log_10.00_May-01-2026.dmp");
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    const CStr expected(FormatFromResource(3036) %
                        CStr(NPlatform::Utf8ToUtf16(home.Path() + "/Log/log_10.00_May-01-2026.dmp")));
    EXPECT_TRUE(BoxShown(expected.Value()));
    // The note has to go once it has been told, or every later start would repeat the message.
    EXPECT_FALSE(std::filesystem::exists(home.Path() + "/Log/crash.note"));
}

// Writes killed part-way in an earlier run left their temporary files beside their targets; the
// start clears them in the program folder and its data folders and keeps what is not one of them.
TEST_F(ApplicationTest, TemporaryFilesLeftByAnEarlierRunAreClearedAtTheStart) {
    // One leftover each lies in the program folder, in Data and in a folder below Data, so the
    // clean-up has to descend at least two levels.
    std::filesystem::create_directories(home.Path() + "/Data/Run1");
    const std::string stale[] = {home.Path() + "/.hgtmpK1ll3d", home.Path() + "/Data/.hgtmpAbC123",
                                 home.Path() + "/Data/Run1/.hgtmpXyZ789"};
    const std::string kept = home.Path() + "/Data/sample.smp";
    // Dates the files before this start, as those of an earlier run would be. The sample gets the
    // same age, so it is not its age that spares it.
    const auto earlier = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const std::string& path : stale) {
        WriteBytes(path, "partly written");
        std::filesystem::last_write_time(path, earlier);
    }
    WriteBytes(kept, "a sample");
    std::filesystem::last_write_time(kept, earlier);

    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    for (const std::string& path : stale)
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
    EXPECT_TRUE(std::filesystem::exists(kept));
    EXPECT_TRUE(std::filesystem::exists(IniPath()));
}

// Another program sharing the data folder is part-way through a save, paused since before this
// start; the start's clean-up leaves its temporary file, and the save completes. A temporary file
// nobody writes any more still goes.
TEST_F(ApplicationTest, TheStartLeavesTheTemporaryFileOfAnotherProgramsSave) {
    // The leftover file and the one still being written are both dated an hour back, so age cannot
    // tell them apart. The writer is a separate process, which holds its file open throughout the
    // start.
    std::filesystem::create_directories(home.Path() + "/Data");
    const std::string target = home.Path() + "/Data/sample.smp";
    const std::string stale = home.Path() + "/Data/.hgtmpAbC123";
    const auto earlier = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    WriteBytes(target, "old sample");
    WriteBytes(stale, "partly written");
    std::filesystem::last_write_time(stale, earlier);

    // The other program: a new process that writes half, then waits for the file "resume".
    const std::string paused = home.Path() + "/paused";
    const std::string resume = home.Path() + "/resume";
    const pid_t writer = StartSelfOnTest("OtherProgramsSave.DISABLED_WritesInTwoHalves", kOtherSaveVariable,
                                         target + "\n" + home.Path(), true);
    ASSERT_GT(writer, 0);
    // waitpid with WNOHANG returns 0 while the child runs, so a child that ends early stops the
    // wait instead of using up the five minutes.
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!std::filesystem::exists(paused) && std::chrono::steady_clock::now() < end &&
           ::waitpid(writer, nullptr, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The child writes "p" when its first half was written and dated, and "x" when either step
    // failed.
    EXPECT_EQ(ReadBytes(paused), "p");

    auto app = MakeApp();
    // The result is only stored here. A failed ASSERT would leave the test at once, with the child
    // neither released nor collected, so it comes after both.
    const bool started = app->InitInstance();
    WriteBytes(resume, "g");
    const std::optional<int> status = WaitForSelfChild(writer);
    ASSERT_TRUE(started);
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "the paused save completed";
    // The old text is replaced by both halves, which shows that the temporary file survived the
    // start and reached its target.
    EXPECT_EQ(ReadBytes(target), "new sample, first half; second half");
    EXPECT_FALSE(std::filesystem::exists(stale));
}

// Started by the test above in a new process: the save of another program, paused half-way
// with its temporary file dated an hour back until the test's start has run.
TEST(OtherProgramsSave, DISABLED_WritesInTwoHalves) {
    // The DISABLED_ prefix keeps this out of ordinary runs. If it is started without an order, it
    // skips itself instead of failing.
    const std::optional<std::string> order = SelfChildOrder(kOtherSaveVariable);
    if (!order)
        GTEST_SKIP() << "started by the application's start-up tests";
    // Splits at the first line break: the target path before it, the signal folder after it.
    const std::size_t split = order->find('\n');
    ASSERT_NE(split, std::string::npos);
    const std::string target = order->substr(0, split);
    const std::string folder = order->substr(split + 1);
    const auto earlier = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    NPlatform::CAtomicOutputFile file(target);
    std::error_code ec;
    const bool firstHalf = file.Write("new sample, first half;");
    // Dated after the write, because writing would set the time to now again.
    std::filesystem::last_write_time(file.TempPath(), earlier, ec);
    // Written under another name and then renamed, so that the waiting test cannot find the file
    // while it is still empty.
    WriteBytes(folder + "/paused.new", firstHalf && !ec ? "p" : "x");
    std::filesystem::rename(folder + "/paused.new", folder + "/paused");
    // The limit lets this process end by itself if the test that should release it has died.
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!std::filesystem::exists(folder + "/resume") && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Written through the same open file, so the second half follows the first, and only Commit
    // puts the text in the target's place.
    EXPECT_TRUE(file.Write(" second half"));
    EXPECT_TRUE(file.Commit()) << file.Error();
}

TEST_F(ApplicationTest, TheStoredPlacementIsRestored) {
    // The last four of the eleven numbers are the left, top, right and bottom edges of the normal
    // position: 40 50 740 550 is a window 700 wide and 500 high.
    WriteIni("[private]\nShowSplash=0\nMainWinPos=0 0 1 -1 -1 -1 -1 40 50 740 550\n");
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    WINDOWPLACEMENT placement;
    ASSERT_TRUE(GetWindowPlacement(app->GetMainFrame(), &placement));
    EXPECT_EQ(placement.rcNormalPosition.left, 40);
    EXPECT_EQ(placement.rcNormalPosition.top, 50);
    EXPECT_EQ(placement.rcNormalPosition.right, 740);
    EXPECT_EQ(placement.rcNormalPosition.bottom, 550);
}

TEST_F(ApplicationTest, ClosingSavesThePlacementAndTheSettings) {
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    // MoveWindow takes a width and a height, while the stored value holds edges: top 30 and height
    // 400 give the bottom 430 expected below.
    app->GetMainFrame()->MoveWindow(20, 30, 500, 400);
    app->GetMainFrame()->SendMessage(WM_CLOSE);
    // The frame object outlives its window here, so it can still be asked for its handle, which is
    // now null.
    EXPECT_EQ(app->GetMainFrame()->GetSafeHwnd(), nullptr);
    WORD open = 0;
    WINDOWPLACEMENT stored;
    // Eleven is the count of numbers in a complete value. The ini file is read before
    // ExitInstance, so the close alone must have saved it.
    ASSERT_EQ(CWindowPlacementRecord::ParseValue(IniValue(u"private", u"MainWinPos"), open, stored), 11);
    EXPECT_EQ(stored.rcNormalPosition.left, 20);
    EXPECT_EQ(stored.rcNormalPosition.bottom, 430);
    EXPECT_FALSE(IniValue(u"private", u"GridLineStyle").IsEmpty()) << "the settings were saved";
    EXPECT_EQ(app->ExitInstance(), 0);
}

TEST_F(ApplicationTest, FillHistogramsShowsItsCheckMarkWhileItIsOn) {
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    zMenu* hub = app->GetMenuHub();
    // Each pass sends the command once, so the setting has to go from off to on, off and on again.
    for (const bool expected : {true, false, true}) {
        ASSERT_TRUE(NPlatform::SimulateMenuCommand(app->GetMainFrame(), 1032));
        NPlatform::PumpMessages();
        ASSERT_EQ(app->GetDefaults()->GetFillHist(), expected);
        // The check mark is brought up to date when the menu opens, so the popup is simulated
        // before the state is read.
        ASSERT_TRUE(NPlatform::SimulateMenuPopup(app->GetMainFrame(), 1));
        EXPECT_EQ((hub->GetMenuState(1032, MF_BYCOMMAND) & MF_CHECKED) != 0, expected);
    }
    EXPECT_EQ(app->ExitInstance(), 0);
}

TEST_F(ApplicationTest, TheCommandsOfTheSettingsFilesAndUnitsAreServed) {
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    zMenu* hub = app->GetMenuHub();
    ASSERT_TRUE(NPlatform::SimulateMenuPopup(app->GetMainFrame(), 1));
    EXPECT_FALSE(hub->GetMenuState(1032, MF_BYCOMMAND) & MF_CHECKED);
    // Fill histograms, from the settings.
    ASSERT_TRUE(NPlatform::SimulateMenuCommand(app->GetMainFrame(), 1032));
    NPlatform::PumpMessages();
    EXPECT_TRUE(app->GetDefaults()->GetFillHist());
    // Show degas conditions, from the file subsystem: its check mark follows.
    const bool before = app->GetFileSubsystem()->ShowDegasConditions();
    ASSERT_TRUE(NPlatform::SimulateMenuCommand(app->GetMainFrame(), 1183));
    NPlatform::PumpMessages();
    EXPECT_NE(app->GetFileSubsystem()->ShowDegasConditions(), before);
    ASSERT_TRUE(NPlatform::SimulateMenuPopup(app->GetMainFrame(), 1));
    EXPECT_EQ((hub->GetMenuState(1183, MF_BYCOMMAND) & MF_CHECKED) != 0, !before);
    // The units dialog opens modeless over the main window.
    ASSERT_TRUE(NPlatform::SimulateMenuCommand(app->GetMainFrame(), 1100));
    NPlatform::PumpMessages();
    EXPECT_FALSE(hub->GetMenuState(1100, MF_BYCOMMAND) & MF_GRAYED);
}

// A deferred job that counts its steps and is done after one.
class CCountingJob : public CInteruptFunc {
public:
    explicit CCountingJob(int& steps) : m_steps(steps) {}
    // The count goes up first, because no member may be touched after the delete. Null tells the
    // queue that there is nothing left to call.
    CInteruptFunc* Step() override {
        ++m_steps;
        delete this;
        return nullptr;
    }

private:
    int& m_steps;
};

// Calls OnIdle by hand with rising counts: 0 and 1 leave the posted job alone, 2 runs it, and 3
// finds nothing more to do.
TEST_F(ApplicationTest, IdleCounts0And1NeverRunADeferredCall) {
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    int steps = 0;
    ASSERT_TRUE(app->GetFileSubsystem()->GetQueue(0).Post(new CCountingJob(steps)));
    // True asks for another idle call; without it the count would not reach 2 and the job would
    // stay in the queue.
    EXPECT_TRUE(app->OnIdle(0));
    EXPECT_TRUE(app->OnIdle(1));
    EXPECT_EQ(steps, 0);
    app->OnIdle(2);
    EXPECT_EQ(steps, 1);
    app->OnIdle(3);
    EXPECT_EQ(steps, 1) << "a finished job runs no more";
}

struct SThrower {
    INT On(zEvent*) { throw std::runtime_error("handler failed"); }
};

// Timer callback that ends a loop which failed to end by itself. Its code 99 differs from the 0 of
// a normal close, so the check of the exit code then fails.
void QuitStuckLoop(HWND, UINT, UINT_PTR, DWORD) {
    NPlatform::CAppHost::Quit(99);
}

TEST_F(ApplicationTest, AnExceptionInAHandlerEndsTheLoopAndFreesTheGuard) {
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    SThrower thrower;
    app->GetMenuHub()->Subscribe(&thrower, &SThrower::On, 1400, 0);
    // Posted and not sent: the handler then runs inside Run and throws there, while a sent message
    // would throw into the test itself.
    app->GetMainFrame()->PostMessage(WM_COMMAND, MAKEWPARAM(1400, 0), 0);
    // Only a safety net should the loop not end: the test does not wait for it.
    const UINT_PTR safety = SetTimer(nullptr, 0, 60000, &QuitStuckLoop);
    const int code = app->Run();
    // Stopped straight after the loop, so that it cannot fire in the message loop of a later test.
    KillTimer(nullptr, safety);
    EXPECT_EQ(code, CBaseApp::kFailureExitCode);
    EXPECT_TRUE(BoxShown(CStr(3034).Value()));
    EXPECT_FALSE(app->HoldsInstanceGuard());
    // Taking the guard anew at the same path proves that it is really free, beyond what the
    // application says of itself. ExitInstance is not called here, so Run must have done the
    // tidying up.
    NPlatform::CInstanceGuard next;
    EXPECT_EQ(next.Acquire(CBaseApp::InstanceGuardPath()), NPlatform::CInstanceGuard::GUARD_ACQUIRED);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

TEST_F(ApplicationTest, ClosingTheMainWindowEndsTheLoop) {
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    // Given before Run, so that the command is already under way when the loop starts and nobody
    // has to close the window.
    ASSERT_TRUE(NPlatform::SimulateMenuCommand(app->GetMainFrame(), CMainFrameBase::kExitCommand));
    const UINT_PTR safety = SetTimer(nullptr, 0, 60000, &QuitStuckLoop);
    const int code = app->Run();
    KillTimer(nullptr, safety);
    EXPECT_EQ(code, 0);
    // Again without a call of ExitInstance: the frame has to be gone when Run returns.
    EXPECT_EQ(app->GetMainFrame(), nullptr);
}

TEST_F(ApplicationTest, PictureOfTheMainWindowWithItsMenuBar) {
    auto app = MakeApp();
    ASSERT_TRUE(app->InitInstance());
    CMainFrameBase* frame = app->GetMainFrame();
    frame->MoveWindow(0, 0, 800, 600);
    // Lets the move and the new layout take effect before the rectangles are read.
    NPlatform::ProcessUiEvents();
    // The menu bar takes the top of the frame; the MDI client lies under it.
    RECT frameRect{};
    RECT clientRect{};
    frame->GetWindowRect(&frameRect);
    frame->GetMDIClient()->GetWindowRect(&clientRect);
    EXPECT_GT(clientRect.top, frameRect.top + 10);
    // The picture stays in the working directory for a person to look at; the test itself only
    // checks that it is not empty.
    const std::string path = (std::filesystem::current_path() / "main_frame.png").string();
    ASSERT_TRUE(frame->SaveImage(path));
    EXPECT_GT(std::filesystem::file_size(path), 0u);
}

} // namespace
