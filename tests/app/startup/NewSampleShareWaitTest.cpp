// New Sample on a sample folder that lies on a share answering every call late. Once the folder's
// names are in, the program makes the document and builds its window on its own thread, and both
// look at the folder through the catalogue (the folder's attribute database, its files): hundreds
// of calls, each of which the share answers late. The user sees the busy cursor for all of that
// time, not the arrow of a program that seems to have nothing to do.
#include "tests/app/startup/ShareSilence.h"

#include "app/FileCommandIds.h"
#include "core/catalogue/FileSelectorInfo.h"
#include "core/catalogue/FileSubsystem.h"
#include "platform/window/FolderNamesLook.h"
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

private:
    static std::string Backing(const std::string& folder) {
        fs::create_directories(folder);
        return folder;
    }
};

// The share holds every opening of a file on it: the look at the folder's names (which opens no
// file) answers, and the making is held at its first opening of a file there (the folder's attribute
// database). Whether the busy cursor is up is seen while the program's thread is held (it does
// nothing else meanwhile); the share then answers again.
TEST_F(NewSampleShareWaitTest, TheBusyCursorIsUpWhileTheMakingWaitsForTheShare) {
    m_share.Stall(NFuseShare::kOpenCalls, kShareSilence);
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

    ASSERT_TRUE(mainHeld) << "the making never waited for the share: nothing left for this test to see";
    EXPECT_TRUE(busyWhileHeld) << "the arrow while the program waited for the share";
    EXPECT_FALSE(NPlatform::IsWaitCursorShown()) << "the busy cursor stayed once the window was made";
    auto* window = dynamic_cast<CContainer*>(dynamic_cast<CMDIFrameWnd&>(*frame).MDIGetActive());
    ASSERT_NE(window, nullptr) << "no sample was made";
    ASSERT_NE(window->GetDataObject(), nullptr);
    EXPECT_EQ(window->GetDataObject()->GetFileSpec().GetLocalFolder(), m_shareRoot + "/");
    EXPECT_TRUE(window->IsUntitled());
}

} // namespace NNewSampleShareWaitTest
