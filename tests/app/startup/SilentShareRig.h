#pragma once
// What the tests of a document's window on a share (one that fails reads or stops answering) have in
// common: the share mounted over a folder of the test's home, the operator's answers, the edit typed
// into a sample's and a service test's window, a sample saved as a method, the closes handed off the
// program's thread waited for, and File > Exit in a child program timed to the end of its main
// thread for the parent to read.
#include "tests/runs/endtoend/AnalysisRunRig.h"
#include "tests/service/ServiceTestControllerProgram.h"
#include "tests/support/SaveStepsWindows.h"

#include "app/MainFrameBase.h"
#include "platform/window/FileDialog.h"
#include "platform/window/SimulatedInput.h"
#include "support/FuseShare.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace NSilentShareRig {

constexpr UINT kSaveAsCommand = 1000;
constexpr int kSampleIdField = 1012;
constexpr int kSampleMassField = 1110;
constexpr int kTestNameField = 1012;
constexpr int kTestNextField = 1043;

// The file's bytes; empty when it cannot be read.
std::string Bytes(const std::string& path);
std::u16string Wide(const std::string& text);
CFileSpec SpecAt(const std::string& path);

// Waits, with a limit only a hang reaches, until every close handed off the program's thread is
// done.
bool ClosesDone();

// The operator's answers, installed in place of the rig's recorder.
NSaveStepsWindows::COperator& AnswerAsOperator(std::unique_ptr<NCatalogueTest::CMessageRecorder>& messages);

// The share over the folder (made if missing), each read reaching it, and its end: every call it
// held answers, and every close handed off ends, before it is unmounted.
struct CShareForTest {
    explicit CShareForTest(const std::string& backing);
    ~CShareForTest();
    CShareForTest(const CShareForTest&) = delete;
    CShareForTest& operator=(const CShareForTest&) = delete;

    std::unique_ptr<NFuseShare::CFuseShare> share;
};

// The program with a running unit, the run's sample ORIGINAL.SMP in its data folder, and the
// operator answering.
class CSampleOnShareRig : public NEndToEnd::CAnalysisRunRig {
protected:
    void StartWithSample();
    // ORIGINAL.SMP saved as the method ORIGINAL.MTH by Save As, its window closed.
    void SaveAsMethod();
    // A new identifier typed into a sample's or method's window; whether the window took the edit.
    static bool EditSampleId(CContainer& window);

    NSaveStepsWindows::COperator* m_operator = nullptr;
};

// The service test program with the system's file dialog scripted.
class CServiceTestWithFiles : public NServiceTestProgram::CServiceTestProgram {
protected:
    // A new name typed into a service test's window; whether the window took the edit.
    static bool EditTestName(CContainer& window);

    NPlatform::CScriptedFileDialogRunner files;
    NPlatform::CScopedFileDialogRunner filesScope{files};
};

// A child program's File > Exit, and the milliseconds from the command to the end of the program's
// main thread written to a file for the parent.
template <class TRig> class CTimedExit : public TRig {
protected:
    void ExitAndWriteEnd(const std::filesystem::path& endedFile) {
        const auto exitAt = std::chrono::steady_clock::now();
        ASSERT_TRUE(NPlatform::SimulateMenuCommand(this->frame, CMainFrameBase::kExitCommand));
        TRig::Settle();
        this->frame = nullptr;
        this->Stop();
        const auto ended = std::chrono::steady_clock::now() - exitAt;
        std::ofstream(endedFile) << std::chrono::duration_cast<std::chrono::milliseconds>(ended).count();
    }
};

// What the child wrote with ExitAndWriteEnd; -1 when it wrote nothing.
long long EndedMs(const std::filesystem::path& endedFile);

} // namespace NSilentShareRig
