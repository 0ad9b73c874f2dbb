// New Sample on a sample folder that lies on a share answering every call late. Once the folder's
// names are in (read on a thread), the program makes the document in memory and builds its window
// on its own thread: its file comes with its first save, yet the making still asks the share about
// the file and its folder, each call answered late. The user sees the busy cursor for that time,
// not the arrow of a program that seems to have nothing to do; nothing of it opens, lists or reads
// a file of the share.
#include "tests/app/startup/ShareSilence.h"

#include "app/FileCommandIds.h"
#include "core/catalogue/FileManager.h"
#include "core/catalogue/FileSelectorInfo.h"
#include "core/catalogue/FileSubsystem.h"
#include "forms/fields/MMButtonField.h"
#include "forms/files/MMFileFilter.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/FileDialog.h"
#include "platform/window/FolderNamesLook.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/WaitCursor.h"
#include "support/FuseShare.h"
#include "support/HangLimit.h"
#include "tests/app/MenuBarSupport.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <unistd.h>

namespace NNewSampleShareWaitTest {

using namespace NShareSilence;

constexpr int kSampleRecord = 1;

// The remembered sample folder lies on a FUSE share of a backing folder of the program's home.
class NewSampleShareWaitTest : public CRunningProgram {
protected:
    NewSampleShareWaitTest() : m_share(Backing(home.Path() + "/share")) {}
    // The program's threads the share held answer before it is unmounted.
    ~NewSampleShareWaitTest() override {
        m_share.Slow({});
        m_share.Answer();
        Stop();
        NHangLimit::CDeadline deadline;
        while (NPlatform::RunningFolderNamesLooks() > 0 && !deadline.Passed())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(NPlatform::RunningFolderNamesLooks(), 0) << "a look at a folder never ended";
    }

    void SetUp() override {
        if (!m_share.Mounted())
            GTEST_SKIP() << "no FUSE share: " << m_share.WhyNot();
        m_shareRoot = m_share.MountPoint() + "/data";
        fs::create_directories(m_shareRoot);
        privateLines += "[SampleDirectoryInfo]\nDirectory=" + m_shareRoot + "/\n";
        ASSERT_TRUE(Start("T430"));
        ASSERT_EQ(GetFileSubsystem()->FindSelectorInfo(kSampleRecord).GetLocation().GetLocalFolder(),
                  m_shareRoot + "/");
    }

    NFuseShare::CFuseShare m_share;
    std::string m_shareRoot;
    const pid_t m_mainThread = gettid();
    // The program's thread has looked at the proposed sample's file (a look of another thread may
    // still be on its way when a test ends: it lives as long as the fixture).
    std::atomic<bool> m_sampleFileLooked{false};

private:
    static std::string Backing(const std::string& folder) {
        fs::create_directories(folder);
        return folder;
    }
};

// The share holds every look at a file's status from the moment the program's thread first asks
// about the proposed sample's file (after the folder's names are in): the making is held there.
// Whether the busy cursor is up is seen while the program's thread is held (it does nothing else
// meanwhile); the share then answers again.
TEST_F(NewSampleShareWaitTest, TheBusyCursorIsUpWhileTheMakingWaitsForTheShare) {
    NPlatform::PathLookHook previous = NPlatform::InstallPathLookHook([this](const std::string& path) {
        const bool sampleFile = path.starts_with(m_shareRoot + "/") && path.ends_with(".SMP");
        if (gettid() == m_mainThread && sampleFile && !m_sampleFileLooked.exchange(true))
            m_share.Stall(NFuseShare::kStatusCalls, kShareSilence);
    });
    std::atomic<bool> mainHeld{false};
    std::atomic<bool> busyWhileHeld{false};
    std::jthread watch([this, &mainHeld, &busyWhileHeld](const std::stop_token& stop) {
        NHangLimit::CDeadline deadline;
        while (!stop.stop_requested() && !deadline.Passed()) {
            if (m_share.HeldCallers().contains(m_mainThread)) {
                mainHeld = true;
                busyWhileHeld = NPlatform::IsWaitCursorShown();
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        m_share.Answer();
    });

    EXPECT_TRUE(NMenuBarTest::ChooseMenuCommand(frame, kNewSampleCommand));
    Settle();
    watch.request_stop();
    watch.join();
    NPlatform::InstallPathLookHook(std::move(previous));

    ASSERT_TRUE(mainHeld) << "the making never waited for the share: nothing left for this test to see";
    EXPECT_TRUE(busyWhileHeld) << "the arrow while the program waited for the share";
    EXPECT_FALSE(NPlatform::IsWaitCursorShown()) << "the busy cursor stayed once the window was made";
    auto* window = dynamic_cast<CContainer*>(dynamic_cast<CMDIFrameWnd&>(*frame).MDIGetActive());
    ASSERT_NE(window, nullptr) << "no sample was made";
    ASSERT_NE(window->GetDataObject(), nullptr);
    EXPECT_EQ(window->GetDataObject()->GetFileSpec().GetLocalFolder(), m_shareRoot + "/");
    EXPECT_TRUE(window->IsUntitled());
}

// Once the folder's names are in, the sample is made in memory (no file of it exists until its
// first save) and its window shows its file: nothing of that opens, lists or reads a file of the
// share. The share holds every opening and reading from the start (the look at the names needs
// neither) and, once the names are in, every listing too: the window opens with the program's
// thread never among those the share held. Once the share answers, the first save writes the sample
// into the folder and the catalogue names it.
TEST_F(NewSampleShareWaitTest, TheWindowOpensWhileTheShareHoldsItsFilesAndTheFirstSaveWritesTheSample) {
    NPlatform::CScriptedFileDialogRunner files;
    const NPlatform::CScopedFileDialogRunner filesScope{files};
    m_share.Stall(NFuseShare::kOpenCalls | NFuseShare::kReadCalls, kShareSilence);
    std::jthread watch([this](const std::stop_token& stop) {
        bool looked = false;
        while (!stop.stop_requested()) {
            if (NPlatform::RunningFolderNamesLooks() > 0) {
                looked = true;
            } else if (looked) {
                m_share.Stall(NFuseShare::kOpenCalls | NFuseShare::kReadCalls | NFuseShare::kListCalls,
                              kShareSilence);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });

    EXPECT_TRUE(NMenuBarTest::ChooseMenuCommand(frame, kNewSampleCommand));
    Settle();
    watch.request_stop();
    watch.join();

    EXPECT_TRUE(m_share.Stalled()) << "the window came only once the share answered on its own";
    EXPECT_FALSE(m_share.HeldCallers().contains(m_mainThread)) << "the program's thread waited for the share";
    CContainer* window = NMenuBarTest::ActiveContainerOf(frame);
    ASSERT_NE(window, nullptr) << "no sample was made";
    ASSERT_NE(window->GetDataObject(), nullptr);
    const CFileSpec made = window->GetDataObject()->GetFileSpec();
    EXPECT_EQ(made.GetLocalFolder(), m_shareRoot + "/");
    EXPECT_TRUE(window->IsUntitled());
    const std::string backed =
        home.Path() + "/share/data/" + NPlatform::Utf16ToUtf8(made.GetFileName().Value());
    EXPECT_FALSE(fs::exists(backed)) << "the sample's file was written before its save";

    m_share.Answer();
    files.Choose({made.GetPath().Value()});
    NPlatform::SimulateClick(window->GetSaveButton());
    Settle();

    CContainer* saved = NMenuBarTest::ActiveContainerOf(frame);
    ASSERT_NE(saved, nullptr);
    ASSERT_NE(saved->GetDataObject(), nullptr);
    EXPECT_EQ(saved->GetDataObject()->GetFileSpec(), made);
    EXPECT_FALSE(saved->IsUntitled());
    EXPECT_TRUE(BeginsAsDocument(CFileSpec(CStr(NPlatform::Utf8ToUtf16(backed)))))
        << "the save wrote no document into the folder";
    CFileManager* catalogue = GetFileCatalogue();
    ASSERT_NE(catalogue, nullptr);
    const WORD type = saved->GetDataObject()->GetSubsetType();
    EXPECT_EQ(catalogue->GetFileAttribute(made, FATTR_TYPE_APPNAME), catalogue->GetAppName(type))
        << "the catalogue does not know the saved sample";
}

} // namespace NNewSampleShareWaitTest
