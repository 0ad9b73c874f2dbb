// The program's folders on a share that stops answering or answers slowly, as a network share does
// (the file system holds every look at a path below the share for as long as the share is silent):
// File > Open and File > New Sample answer at once while the remembered sample folder's share is
// silent, and the program's own thread never waits for a look at it; the folders the units and the
// service tests keep their files in are looked at by the start's check, which tells the user once
// for a share; a share that answers each look slowly is used, not taken for one that is gone, and
// New Sample on it makes the sample, under the busy cursor, with the program's windows answering.
#include "tests/app/startup/ShareSilence.h"

#include "app/FileCommandIds.h"
#include "core/catalogue/FileSelectorInfo.h"
#include "core/catalogue/FileSubsystem.h"
#include "forms/fields/MMButtonField.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/FolderProbe.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/FileDialog.h"
#include "platform/window/FileDialogWindow.h"
#include "platform/window/FolderNamesLook.h"
#include "platform/window/FolderReader.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/WaitCursor.h"
#include "support/FuseShare.h"
#include "support/HangLimit.h"
#include "tests/app/MenuBarSupport.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace NShareCommandsTest {

using namespace NShareSilence;

constexpr int kSampleRecord = 1;
constexpr UINT kIdsNewSampleFolderNotAnswering = 1571;

std::u16string Wide(const std::string& text) {
    return NPlatform::Utf8ToUtf16(text);
}

// Closes the file dialog with Escape as soon as it shows, noting that it did.
class CDialogCloser : public QObject {
public:
    // onShown is called as the dialog shows.
    explicit CDialogCloser(std::function<void()> onShown = {}) : m_onShown(std::move(onShown)) {
        qApp->installEventFilter(this);
    }
    ~CDialogCloser() override { qApp->removeEventFilter(this); }
    CDialogCloser(const CDialogCloser&) = delete;
    CDialogCloser& operator=(const CDialogCloser&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog =
            event->type() == QEvent::Show ? dynamic_cast<NPlatform::CFileDialogWindow*>(watched) : nullptr;
        if (dialog && !shown) {
            shown = true;
            if (m_onShown)
                m_onShown();
            QTimer::singleShot(0, dialog, [] { NPlatform::SimulateKey(VK_ESCAPE); });
        }
        return false;
    }

    bool shown = false;

private:
    std::function<void()> m_onShown;
};

class ShareCommandsTest : public CRunningProgram {
protected:
    ShareCommandsTest() {
        m_previousProbeHook = NPlatform::InstallFolderProbeHook(
            [held = share](const std::string& folder) { held->Look(folder); });
        m_previousLookHook =
            NPlatform::InstallPathLookHook([held = share](const std::string& path) { held->Look(path); });
    }
    ~ShareCommandsTest() override {
        share->Answer();
        Stop();
        NHangLimit::CDeadline deadline;
        while ((NPlatform::RunningFolderProbes() > 0 || NPlatform::RunningFolderThreads() > 0 ||
                NPlatform::RunningFolderNamesLooks() > 0) &&
               !deadline.Passed())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(NPlatform::RunningFolderProbes(), 0) << "a question about a folder never ended";
        EXPECT_EQ(NPlatform::RunningFolderNamesLooks(), 0) << "a look at a folder never ended";
        NPlatform::InstallPathLookHook(std::move(m_previousLookHook));
        NPlatform::InstallFolderProbeHook(std::move(m_previousProbeHook));
    }

    // Every look at a path below the folder of the program folder is held while the share is silent.
    void PutShareAt(const std::string& name) {
        shareRoot = home.Path() + "/" + name;
        share->HoldBelow(shareRoot);
    }

    // The share at the folder is silent from the start: the program starts all the same, and its
    // window comes within the user's limit.
    void StartWithTheShareSilentAt(const std::string& name) {
        PutShareAt(name);
        share->Stall();
        const SClock::time_point start = SClock::now();
        ASSERT_TRUE(Start("T430", "", false));
        const SClock::duration took = SClock::now() - start;
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->IsWindowVisible());
        EXPECT_LT(took, kWindowLimit)
            << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms to the window";
    }

    // The boxes shown whose text names the folder: at the start, and once the program runs (where the
    // test's recorder takes them).
    std::vector<std::u16string> BoxesNaming(const std::string& folder) const {
        std::vector<std::u16string> texts;
        for (const auto& box : runner.MessageBoxes()) {
            if (box.text.find(Wide(folder)) != std::u16string::npos)
                texts.push_back(box.text);
        }
        for (const auto& [kind, text] : messages ? messages->shown : decltype(messages->shown)()) {
            if (text.Value().find(Wide(folder)) != std::u16string::npos)
                texts.push_back(text.Value());
        }
        return texts;
    }

    // Every box shown, at the start and since.
    int AllBoxes() const {
        int count = static_cast<int>(runner.MessageBoxes().size());
        for (const auto& [kind, text] : messages ? messages->shown : decltype(messages->shown)())
            count += kind != UMK_LOG ? 1 : 0;
        return count;
    }

    bool MainThreadLooked() const { return share->Lookers().contains(m_mainThread); }

    // Shared with the threads it holds, which may outlive a failed test.
    std::shared_ptr<CStalledShare> share =
        std::make_shared<CStalledShare>(kShareSilence, NStalledShare::ESilenceFrom::EachLook);
    std::string shareRoot;

private:
    const std::thread::id m_mainThread = std::this_thread::get_id();
    NPlatform::FolderProbeHook m_previousProbeHook;
    NPlatform::PathLookHook m_previousLookHook;
};

// --- the remembered sample folder stops answering once the program runs ---------------------------

TEST_F(ShareCommandsTest, FileOpenShowsItsDialogWhileTheSampleFolderDoesNotAnswer) {
    PutShareAt("data");
    ASSERT_TRUE(Start("T430"));
    share->Stall();

    CDialogCloser closer;
    app->GetMenuHub()->Fire(frame, MENU_EVENT_COMMAND, kOpenCommand);
    Settle();

    EXPECT_TRUE(closer.shown) << "no dialog";
    EXPECT_FALSE(MainThreadLooked()) << "the command waited for the share";
    EXPECT_TRUE(share->Silent()) << "the share answered before the dialog came";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "Escape did not close the dialog";
}

// The folder answers: the new sample takes the first name of the numbering that no file of the folder
// has, as the folder's names read on a thread say.
TEST_F(ShareCommandsTest, NewSampleTakesTheFirstNameNoFileOfTheFolderHas) {
    PutShareAt("data");
    ASSERT_TRUE(Start("T430"));
    ISampleServices* samples = GetSampleServices();
    ASSERT_NE(samples, nullptr);
    bool found = false;
    const WORD type =
        frame->FindDocumentTypeForPath(CFileSpec(CStr(u"*.SMP")).GetExtension(), &found, nullptr);
    const CStr folder = GetFileSubsystem()->FindSelectorInfo(kSampleRecord).GetFolder();
    // What the numbering proposes now, as it stands (a name nothing takes does not move it).
    const CStr first = samples->GetNextFreeSampleNameAmong(type, folder, [](const CStr&) { return false; });
    ASSERT_FALSE(first.IsEmpty());
    WriteBytes(shareRoot + "/" + NPlatform::Utf16ToUtf8(first.Value()), "taken");

    app->GetMenuHub()->Fire(frame, MENU_EVENT_COMMAND, kNewSampleCommand);
    Settle();

    auto* window = dynamic_cast<CContainer*>(dynamic_cast<CMDIFrameWnd&>(*frame).MDIGetActive());
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->GetDataObject(), nullptr);
    const CFileSpec made = window->GetDataObject()->GetFileSpec();
    EXPECT_EQ(made.GetLocalFolder(), shareRoot + "/");
    EXPECT_NE(made.GetFileName(), first);
    std::ifstream kept(shareRoot + "/" + NPlatform::Utf16ToUtf8(first.Value()));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()), "taken");
}

// --- the same on a real share: a FUSE file system that answers slowly or stops answering ----------

// The remembered sample folder lies on a share mounted through FUSE, a real file system that every
// call reaches, the toolkit's own file calls too, not only those that pass the program's hooks. It
// answers at the start; a test then makes it answer every call late, or stalls its file status.
class FuseShareCommandsTest : public ShareCommandsTest {
protected:
    FuseShareCommandsTest() : m_share(Backing(home.Path() + "/share")) {}
    // The program's threads the share held answer before it is unmounted.
    ~FuseShareCommandsTest() override {
        m_share.Slow({});
        m_share.Answer();
        Stop();
    }

    void SetUp() override {
        if (!m_share.Mounted())
            GTEST_SKIP() << "no FUSE share: " << m_share.WhyNot();
        shareRoot = m_share.MountPoint() + "/data";
        fs::create_directories(shareRoot);
        privateLines += "[SampleDirectoryInfo]\nDirectory=" + shareRoot + "/\n";
        ASSERT_TRUE(Start("T430"));
        ASSERT_EQ(GetFileSubsystem()->FindSelectorInfo(kSampleRecord).GetLocation().GetLocalFolder(),
                  shareRoot + "/");
    }

    bool Stalled() const { return m_share.Stalled(); }
    bool MainThreadHeld() const { return m_share.HeldCallers().contains(m_mainThread); }
    // The sample folder's entries as the share's backing folder holds them, without asking the share.
    std::size_t BackedEntries() const {
        const fs::path backed = fs::path(home.Path()) / "share" / "data";
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(backed), fs::directory_iterator()));
    }

    NFuseShare::CFuseShare m_share;

private:
    static std::string Backing(const std::string& folder) {
        fs::create_directories(folder);
        return folder;
    }

    const pid_t m_mainThread = gettid();
};

// The share's file status stalls once the program runs, and answers again on its own once it has
// been silent for kShareSilence.
class StalledFileStatusTest : public FuseShareCommandsTest {
protected:
    void SetUp() override {
        FuseShareCommandsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_share.Stall(NFuseShare::kStatusCalls, kShareSilence);
    }
};

// The dialog comes while the share is still silent (a program that waited for it would show it
// only once the share answered on its own), and Escape closes it.
TEST_F(StalledFileStatusTest, FileOpenShowsItsDialogAndEscapeClosesIt) {
    bool stalledWhenShown = false;
    CDialogCloser closer([&] { stalledWhenShown = Stalled(); });
    EXPECT_TRUE(NMenuBarTest::ChooseMenuCommand(frame, kOpenCommand));
    Settle();

    ASSERT_TRUE(closer.shown) << "no dialog";
    EXPECT_TRUE(stalledWhenShown) << "the dialog came only once the share answered";
    EXPECT_FALSE(MainThreadHeld()) << "the program's thread waited for the share";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "Escape did not close the dialog";
}

// New Sample, tried again and again while the share stays silent: each try says that the folder does
// not answer, and none of them leaves a look of its own behind: a try joins the look the share
// still holds. Nothing is made in the folder.
TEST_F(StalledFileStatusTest, NewSampleSaysTheSampleFolderDoesNotAnswerAndTouchesNothingThere) {
    constexpr std::size_t kTries = 3;
    const std::size_t filesBefore = BackedEntries();
    for (std::size_t i = 0; i < kTries; ++i)
        EXPECT_TRUE(NMenuBarTest::ChooseMenuCommand(frame, kNewSampleCommand));
    Settle();

    EXPECT_TRUE(Stalled()) << "the command ended only once the share answered";
    EXPECT_FALSE(MainThreadHeld()) << "the program's thread waited for the share";
    EXPECT_EQ(m_share.Held(), 1) << "looks at the folder held by the share, after " << kTries << " tries";
    const std::vector<std::u16string> boxes = BoxesNaming(shareRoot + "/");
    ASSERT_EQ(boxes.size(), kTries);
    for (const std::u16string& box : boxes)
        EXPECT_NE(box.find(u"does not answer"), std::u16string::npos) << NPlatform::Utf16ToUtf8(box);
    EXPECT_TRUE(frame->GetDocumentWindows().empty()) << "a window came for no file";
    EXPECT_EQ(BackedEntries(), filesBefore);
}

TEST_F(StalledFileStatusTest, NewSampleSaysTheSampleFolderDoesNotAnswerOrShowsItsWindow) {
    EXPECT_TRUE(NMenuBarTest::ChooseMenuCommand(frame, kNewSampleCommand));
    Settle();

    EXPECT_TRUE(Stalled()) << "the command ended only once the share answered";
    EXPECT_FALSE(MainThreadHeld()) << "the program's thread waited for the share";
    const std::vector<std::u16string> boxes = BoxesNaming(shareRoot + "/");
    const bool told = boxes.size() == 1 && boxes.front().find(u"does not answer") != std::u16string::npos;
    EXPECT_TRUE(told || !frame->GetDocumentWindows().empty()) << "neither the box nor the window";
}

// New Sample with the share answering every call a second late while the program reads the folder's
// names: they come, however long their look takes, and the sample is made there; meanwhile the busy
// cursor is up and the program's loop keeps turning (its timers run). The share answers at once
// again when the look has ended (a thread of the test's watches for that, since the program's own
// thread makes the sample without turning its loop), so that the making of the sample and its
// window does not take the test's time. The sample's file comes with its first save.
TEST_F(FuseShareCommandsTest, NewSampleOnAShareAnsweringEachCallInASecondMakesTheSample) {
    const std::size_t filesBefore = BackedEntries();
    int busyTurns = 0;
    QTimer turns;
    QObject::connect(&turns, &QTimer::timeout,
                     [&busyTurns] { busyTurns += NPlatform::IsWaitCursorShown() ? 1 : 0; });
    turns.start(50);
    std::atomic<bool> looked{false};
    m_share.Slow(std::chrono::seconds(1));
    std::jthread watch([this, &looked](const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            if (NPlatform::RunningFolderNamesLooks() > 0) {
                looked = true;
            } else if (looked) {
                m_share.Slow({});
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });

    EXPECT_TRUE(NMenuBarTest::ChooseMenuCommand(frame, kNewSampleCommand));
    Settle();
    watch.request_stop();
    watch.join();
    m_share.Slow({});
    turns.stop();

    const std::vector<std::u16string> boxes = BoxesNaming(shareRoot + "/");
    EXPECT_TRUE(boxes.empty()) << NPlatform::Utf16ToUtf8(boxes.front());
    auto* window = dynamic_cast<CContainer*>(dynamic_cast<CMDIFrameWnd&>(*frame).MDIGetActive());
    ASSERT_NE(window, nullptr) << "no sample was made";
    ASSERT_NE(window->GetDataObject(), nullptr);
    const CFileSpec made = window->GetDataObject()->GetFileSpec();
    EXPECT_EQ(made.GetLocalFolder(), shareRoot + "/");
    EXPECT_TRUE(window->IsUntitled());
    EXPECT_TRUE(looked) << "the folder was not looked at on a thread";
    EXPECT_GT(busyTurns, 0) << "the loop did not turn under the busy cursor while the share was looked at";

    // No file of the sample is made before its first save, which writes it into the folder.
    const fs::path backed =
        fs::path(home.Path()) / "share" / "data" / NPlatform::Utf16ToUtf8(made.GetFileName().Value());
    EXPECT_FALSE(fs::exists(backed));
    NPlatform::CScriptedFileDialogRunner files;
    const NPlatform::CScopedFileDialogRunner filesScope{files};
    files.Choose({made.GetPath().Value()});
    NPlatform::SimulateClick(window->GetSaveButton());
    Settle();
    EXPECT_TRUE(fs::is_regular_file(backed)) << "the save wrote no sample into the folder";
    EXPECT_GT(BackedEntries(), filesBefore);
}

// --- the units' and the service tests' folders on a share that does not answer at the start -------

TEST_F(ShareCommandsTest, UnitFilesOnAShareThatDoesNotAnswerAreToldOfOnceAndHoldNothing) {
    ASSERT_NO_FATAL_FAILURE(StartWithTheShareSilentAt("Hardware"));
    // The frame's start-up message has come and gone: the units' start ran.
    Advance(1000);
    Settle();

    EXPECT_FALSE(MainThreadLooked()) << "the program's thread waited for the share";
    EXPECT_TRUE(share->Silent()) << "the share answered meanwhile";
    EXPECT_EQ(Unit(), nullptr) << "a unit started without its files";
    EXPECT_EQ(AllBoxes(), 1) << "one box for the share, and none for the unit";
    const std::vector<std::u16string> boxes = BoxesNaming(shareRoot + "/");
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_NE(boxes.front().find(u"does not answer"), std::u16string::npos)
        << NPlatform::Utf16ToUtf8(boxes.front());
}

// The program folder's service folder lies on the share, and with it the user-diagnostics and the
// template folders inside it: one box for the share, and the window comes.
TEST_F(ShareCommandsTest, AServiceFolderThatDoesNotAnswerIsToldOfOnceWithTheFoldersInsideIt) {
    ASSERT_NO_FATAL_FAILURE(StartWithTheShareSilentAt("service"));
    ASSERT_TRUE(RunUntil([] { return Unit() != nullptr; }, NEndToEnd::kStartLimitMs));
    Settle();

    EXPECT_FALSE(MainThreadLooked()) << "the program's thread waited for the share";
    EXPECT_TRUE(share->Silent()) << "the share answered meanwhile";
    EXPECT_EQ(AllBoxes(), 1) << "one box for the share";
    const std::vector<std::u16string> told = BoxesNaming(shareRoot + "/");
    ASSERT_EQ(told.size(), 1U);
    EXPECT_NE(told.front().find(u"does not answer"), std::u16string::npos)
        << NPlatform::Utf16ToUtf8(told.front());
}

// --- a share that answers, one look at a time, slowly ----------------------------------------------

// The share answers each look after a second, one look after another, as a share served by one
// thread does: every folder on it answers, though all of them together take longer than the start's
// bound.
class SlowShareStartTest : public CRunningProgram {
protected:
    SlowShareStartTest() {
        m_previousProbeHook = NPlatform::InstallFolderProbeHook([this](const std::string& folder) {
            if (!folder.starts_with(m_root))
                return;
            const std::lock_guard one(m_oneAtATime);
            std::this_thread::sleep_for(kEachLook);
        });
    }
    ~SlowShareStartTest() override {
        Stop();
        NHangLimit::CDeadline deadline;
        while (NPlatform::RunningFolderProbes() > 0 && !deadline.Passed())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        NPlatform::InstallFolderProbeHook(std::move(m_previousProbeHook));
    }

    static constexpr auto kEachLook = std::chrono::seconds(1);
    const std::string m_root = home.Path() + "/share/";

private:
    std::mutex m_oneAtATime;
    NPlatform::FolderProbeHook m_previousProbeHook;
};

TEST_F(SlowShareStartTest, EveryFolderOnAShareThatAnswersEachLookInASecondIsUsedWithoutABox) {
    struct SRecord {
        int kind;
        const char* key;
        const char* subfolder;
    };
    constexpr SRecord kRecords[] = {
        {1, "SampleDirectoryInfo", "data"},
        {2, "MethodDirectoryInfo", "param"},
        {11, "ReferenceDirectoryInfo", "referenc"},
        {16, "UserPythonScriptDirectoryInfo", "scripts"},
    };
    for (const SRecord& record : kRecords) {
        fs::create_directories(m_root + record.subfolder);
        privateLines += std::string("[") + record.key + "]\nDirectory=" + m_root + record.subfolder + "/\n";
    }
    ASSERT_TRUE(Start("T430", "", false));
    Settle();

    const CFileSubsystem* files = GetFileSubsystem();
    ASSERT_NE(files, nullptr);
    for (const SRecord& record : kRecords)
        EXPECT_EQ(files->FindSelectorInfo(record.kind).GetLocation().GetLocalFolder(),
                  m_root + record.subfolder + "/")
            << record.key;
    for (const auto& box : runner.MessageBoxes())
        EXPECT_EQ(box.text.find(Wide(m_root)), std::u16string::npos) << NPlatform::Utf16ToUtf8(box.text);
}

// The same on a real share that answers every call a second late from the start, the lab's folders
// one level down in it: a look at a folder there is several calls of the file system (a step down its
// path each, and its status), so that it takes longer than the start's bound, though the share never
// stays silent that long.
TEST_F(SlowShareStartTest, EveryFolderOnAFuseShareAnsweringEachCallInASecondIsUsedWithoutABox) {
    fs::create_directories(m_root);
    NFuseShare::CFuseShare share(m_root);
    if (!share.Mounted())
        GTEST_SKIP() << "no FUSE share: " << share.WhyNot();
    struct SRecord {
        int kind;
        const char* key;
        const char* subfolder;
    };
    constexpr SRecord kRecords[] = {
        {1, "SampleDirectoryInfo", "data"},         {2, "MethodDirectoryInfo", "param"},
        {11, "ReferenceDirectoryInfo", "referenc"}, {16, "UserPythonScriptDirectoryInfo", "scripts"},
        {13, "ImportDirectoryInfo", "import"},      {14, "ExportDirectoryInfo", "export"},
    };
    const std::string mount = share.MountPoint() + "/lab/";
    for (const SRecord& record : kRecords) {
        fs::create_directories(m_root + "lab/" + record.subfolder);
        privateLines += std::string("[") + record.key + "]\nDirectory=" + mount + record.subfolder + "/\n";
    }
    share.Slow(std::chrono::seconds(1));
    const bool started = Start("T430", "", false);
    share.Slow({});
    ASSERT_TRUE(started);
    Settle();

    const CFileSubsystem* files = GetFileSubsystem();
    ASSERT_NE(files, nullptr);
    for (const SRecord& record : kRecords)
        EXPECT_EQ(files->FindSelectorInfo(record.kind).GetLocation().GetLocalFolder(),
                  mount + record.subfolder + "/")
            << record.key;
    for (const auto& box : runner.MessageBoxes())
        EXPECT_EQ(box.text.find(Wide(mount)), std::u16string::npos) << NPlatform::Utf16ToUtf8(box.text);
    Stop();
}

} // namespace NShareCommandsTest
