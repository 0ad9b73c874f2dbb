// A document's window (a sample's, a method's, a service test's) whose file lies on a share that went silent
// (every call held, the flush of each close too), closed as the operator closes it: the program's thread
// never waits for the share, the window goes at once, and once the share answers the file is as the last save
// left it, byte for byte; a save that failed and left its undo pending is undone then. File > Exit with such
// a close held, and a look of New Sample at the silent sample folder held too, ends the program: a child
// process runs it, and ends while the share is still silent.
#include "tests/app/startup/SilentShareRig.h"
#include "tests/support/SelfChild.h"

#include "app/FileCommandIds.h"
#include "app/MainFrameBase.h"
#include "core/runtime/UserMessage.h"
#include "forms/editors/Container.h"
#include "platform/runtime/Environment.h"
#include "support/HangLimit.h"
#include "tests/app/MenuBarSupport.h"
#include "tests/app/startup/ChildWait.h"
#include "tests/support/SaveStepsWindows.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace NCloseOnSilentShareTest {

namespace fs = std::filesystem;
using namespace NSaveStepsWindows;
using namespace NSilentShareRig;
using NFuseShare::CFuseShare;

constexpr UINT kCloseCommand = 1003;
// A program that waits for the share waits this long, then the share answers on its own and the
// test fails instead of hanging.
constexpr auto kShareSilence = std::chrono::seconds(60);
// The child's share stays silent longer than the parent waits for the child, so that a child that
// ended did not wait for the share.
constexpr auto kChildShareSilence = NHangLimit::kLimit * 2;
constexpr const char* kChildVariable = "HGPORO_CLOSE_ON_SILENT_SHARE_CHILD";
constexpr const char* kChildTest = "ExitWithHeldCloseTest.DISABLED_ChildProgram";

// The window's close control (its system menu's Close), or File > Close with the window in front.
enum class EClose { Control, FileClose };

struct SCloseCase {
    const char* name;
    EClose close;
    // A save that failed and left its undo pending before the close.
    bool failedSave;
};

void PrintTo(const SCloseCase& closeCase, std::ostream* os) {
    *os << closeCase.name;
}

const auto kCloseCases = ::testing::Values(SCloseCase{"Control", EClose::Control, false},
                                           SCloseCase{"FileClose", EClose::FileClose, false},
                                           SCloseCase{"ControlAfterFailedSave", EClose::Control, true},
                                           SCloseCase{"FileCloseAfterFailedSave", EClose::FileClose, true});

std::string CaseName(const ::testing::TestParamInfo<SCloseCase>& info) {
    return info.param.name;
}

// The walk every kind of document shares: a copy of the document on the share opened in its
// window (and, for a failed save, edited and saved while the share fails reads), every call of the
// share stalled, the window closed as the case says without saving, and the share answering.
class CCloseWalk {
public:
    CCloseWalk(CMainFrameBase* frame, NPlatform::CScriptedFileDialogRunner& files, COperator& answers,
               CFuseShare& share, std::string backing, std::function<bool(CContainer&)> edit)
        : m_frame(frame), m_files(files), m_operator(answers), m_share(share), m_backing(std::move(backing)),
          m_edit(std::move(edit)) {}

    void Walk(const std::string& original, const SCloseCase& closeCase) {
        const std::string name = "S" + fs::path(original).extension().string();
        CContainer* window = nullptr;
        if (closeCase.failedSave) {
            window = WindowWithPendingUndo(original, name);
            ASSERT_NE(window, nullptr) << "no save left its undo pending";
        } else {
            fs::copy_file(original, m_backing + "/" + name);
            window = OpenWindowOf(m_frame, m_files, OnShare(name));
            ASSERT_NE(window, nullptr);
        }
        const HWND handle = window->GetSafeHwnd();
        m_operator.toSaving = kAnswerNo;
        m_share.Stall(NFuseShare::kEveryCall, kShareSilence);
        const auto closedAt = std::chrono::steady_clock::now();
        Close(*window, closeCase.close);
        const auto closing = std::chrono::steady_clock::now() - closedAt;
        std::cout << "[ figure   ] the close took "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(closing).count() << " ms\n";
        EXPECT_FALSE(IsWindow(handle)) << "the window is still there";
        EXPECT_FALSE(MainThreadHeld()) << "the program's thread waited for the share";
        EXPECT_TRUE(m_share.Stalled()) << "the close ended only once the share answered on its own";

        m_share.Answer();
        ASSERT_TRUE(ClosesDone());
        EXPECT_TRUE(Bytes(m_backing + "/" + name) == Bytes(original))
            << "the file is not as it was last saved";
    }

private:
    CFileSpec OnShare(const std::string& name) const { return SpecAt(m_share.MountPoint() + "/" + name); }
    bool MainThreadHeld() const { return m_share.HeldCallers().contains(m_mainThread); }

    // A save of an edit that fails once it has written some of the file and cannot be undone
    // then (every read from some read on fails, those of the undo's look at the file too), for
    // each read in turn until one leaves the file's bytes changed: the window then, its undo
    // pending; the share's reads still fail.
    CContainer* WindowWithPendingUndo(const std::string& original, const std::string& name) {
        for (int failing = 0; failing < 2000; ++failing) {
            m_share.Answer();
            fs::copy_file(original, m_backing + "/" + name, fs::copy_options::overwrite_existing);
            CContainer* window = OpenWindowOf(m_frame, m_files, OnShare(name));
            if (!window || !m_edit(*window))
                return nullptr;
            m_share.FailReads(CFuseShare::kEveryRead, failing);
            ClickSave(*window);
            if (window->IsModified() && Bytes(m_backing + "/" + name) != Bytes(original))
                return window;
            m_share.Answer();
            m_operator.toSaving = kAnswerNo;
            CloseWindow(*window);
            if (!ClosesDone())
                return nullptr;
        }
        return nullptr;
    }

    void Close(CContainer& window, EClose how) {
        switch (how) {
        case EClose::Control:
            CloseWindow(window);
            return;
        case EClose::FileClose:
            EXPECT_TRUE(NMenuBarTest::ChooseMenuCommand(m_frame, kCloseCommand));
            NUiSteps::Settle();
            return;
        }
    }

    CMainFrameBase* m_frame;
    NPlatform::CScriptedFileDialogRunner& m_files;
    COperator& m_operator;
    CFuseShare& m_share;
    std::string m_backing;
    std::function<bool(CContainer&)> m_edit;
    const pid_t m_mainThread = gettid();
};

// ---------------------------------------------------------------------------------------------
// Samples and methods

enum class EDocument { Sample, Method };

class CloseOnSilentShareTest : public CSampleOnShareRig,
                               public ::testing::WithParamInterface<std::tuple<EDocument, SCloseCase>> {
protected:
    // The program's windows go before the share.
    ~CloseOnSilentShareTest() override { Stop(); }

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartWithSample());
        m_share.emplace(home.Path() + "/share");
        if (!m_share->share->Mounted())
            GTEST_SKIP() << m_share->share->WhyNot();
    }

    // The sample saved as a method by Save As.
    void MakeMethod() {
        ASSERT_NO_FATAL_FAILURE(SaveAsMethod());
        ASSERT_TRUE(ClosesDone());
    }

    std::optional<CShareForTest> m_share;
};

TEST_P(CloseOnSilentShareTest, TheCloseNeverWaitsAndTheFileIsAsLastSavedOnceTheShareAnswers) {
    const auto [document, closeCase] = GetParam();
    if (document == EDocument::Method)
        ASSERT_NO_FATAL_FAILURE(MakeMethod());
    const CFileSpec original = SampleSpec(document == EDocument::Method ? "ORIGINAL.MTH" : "ORIGINAL.SMP");
    CCloseWalk walk(frame, files, *m_operator, *m_share->share, home.Path() + "/share", EditSampleId);
    walk.Walk(original.GetLocalPath(), closeCase);
}

INSTANTIATE_TEST_SUITE_P(Closes, CloseOnSilentShareTest,
                         ::testing::Combine(::testing::Values(EDocument::Sample, EDocument::Method),
                                            kCloseCases),
                         [](const ::testing::TestParamInfo<std::tuple<EDocument, SCloseCase>>& info) {
                             const char* document =
                                 std::get<0>(info.param) == EDocument::Method ? "Method" : "Sample";
                             return std::string(document) + std::get<1>(info.param).name;
                         });

// ---------------------------------------------------------------------------------------------
// Service tests

class ServiceTestCloseOnSilentShareTest : public CServiceTestWithFiles,
                                          public ::testing::WithParamInterface<SCloseCase> {};

TEST_P(ServiceTestCloseOnSilentShareTest, TheCloseNeverWaitsAndTheFileIsAsLastSavedOnceTheShareAnswers) {
    ASSERT_TRUE(StartProgram()) << "the program or its unit did not start";
    COperator& answers = AnswerAsOperator(messages);
    CShareForTest share(home.Path() + "/share");
    if (!share.share->Mounted())
        GTEST_SKIP() << share.share->WhyNot();
    CCloseWalk walk(frame, files, answers, *share.share, home.Path() + "/share", EditTestName);
    walk.Walk(Path("service/Example.SVT"), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Closes, ServiceTestCloseOnSilentShareTest, kCloseCases, CaseName);

// --- File > Exit ----------------------------------------------------------------------------------

// The program in a child process, its sample folder and a sample's window on the parent's share;
// the parent stalls every call of the share, and the child then asks for a new sample (whose look
// at the sample folder the share holds) and chooses File > Exit (whose close of the window the share
// holds). The child ends as the program's process ends: from the end of its main function.
class ExitWithHeldCloseTest : public CTimedExit<NEndToEnd::CAnalysisRunRig> {
protected:
    void RunChild(const fs::path& result, const std::string& mountPoint) {
        const std::string folder = mountPoint + "/data";
        privateLines += "[SampleDirectoryInfo]\nDirectory=" + folder + "/\n";
        ASSERT_TRUE(Start("T430"));
        ASSERT_NO_FATAL_FAILURE(MakeRunSample("ORIGINAL.SMP"));
        fs::copy_file(SampleSpec("ORIGINAL.SMP").GetLocalPath(), folder + "/S.SMP");
        ASSERT_NE(OpenWindowOf(frame, files, SpecAt(folder + "/S.SMP")), nullptr);
        std::ofstream(result / "ready") << "ready";
        ASSERT_TRUE(NChildWait::WaitForFile(result / "stalled", getppid())) << "the share was never stalled";
        EXPECT_TRUE(NMenuBarTest::ChooseMenuCommand(frame, kNewSampleCommand));
        Settle();
        ExitAndWriteEnd(result / "ended");
    }
};

TEST_F(ExitWithHeldCloseTest, DISABLED_ChildProgram) {
    const std::optional<std::string> order = NPlatform::GetEnvironment(kChildVariable);
    const auto parts = order ? NChildWait::SplitOrder(*order) : std::nullopt;
    if (!parts)
        GTEST_SKIP() << "started by the test of File > Exit with a held close";
    RunChild(parts->first, parts->second);
}

TEST_F(ExitWithHeldCloseTest, FileExitEndsTheProgramWhileTheShareHoldsTheCloseAndTheLook) {
    const fs::path result = fs::path(home.Path()) / "result";
    fs::create_directories(result);
    fs::create_directories(home.Path() + "/share/data");
    CFuseShare share(home.Path() + "/share");
    if (!share.Mounted())
        GTEST_SKIP() << share.WhyNot();
    const pid_t child =
        StartSelfOnTest(kChildTest, kChildVariable, result.string() + ":" + share.MountPoint(), true, true);
    ASSERT_TRUE(NChildWait::WaitUntilReady(result / "ready", child)) << "the child program did not get ready";
    const std::string before = Bytes(home.Path() + "/share/data/S.SMP");
    share.Stall(NFuseShare::kEveryCall, kChildShareSilence);
    std::ofstream(result / "stalled") << "stalled";
    const auto stalledAt = std::chrono::steady_clock::now();
    const std::optional<int> status =
        WaitForSelfChild(child, std::chrono::duration_cast<std::chrono::seconds>(NHangLimit::kLimit));
    const auto ending = std::chrono::steady_clock::now() - stalledAt;
    const bool stalled = share.Stalled();
    share.Answer();
    ASSERT_TRUE(status) << "the child program did not end";
    std::cout << "[ figure   ] the child ended "
              << std::chrono::duration_cast<std::chrono::milliseconds>(ending).count()
              << " ms after the stall, its main thread ";
    const long long ended = EndedMs(result / "ended");
    std::cout << ended << " ms after File > Exit\n";
    EXPECT_TRUE(stalled) << "the child ended only once the share answered on its own";
    ASSERT_TRUE(WIFEXITED(*status)) << "the child program ended by a signal";
    EXPECT_EQ(WEXITSTATUS(*status), 0) << "the child program failed or leaked";
    EXPECT_GE(ended, 0) << "the child did not get to the end of its test";
    EXPECT_TRUE(Bytes(home.Path() + "/share/data/S.SMP") == before) << "the sample's file changed";
}

} // namespace NCloseOnSilentShareTest
