#pragma once
// A document's window saved over a disk that fails at one step of the save is driven the same way
// whether it holds a sample, a method or a service test: opened by File > Open through the system's
// file dialog, saved by its Save button, closed from its system menu, and the question about its
// changes answered as the case says. The tests that walk every failing step share these steps so
// that they drive the windows alike.
#include "support/UiSteps.h"
#include "tests/app/MenuBarSupport.h"
#include "tests/core/CatalogueTestSupport.h"

#include "app/FileCommandIds.h"
#include "core/storage/SubsetFile.h"
#include "forms/fields/MMButtonField.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/FileDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace NSaveStepsWindows {

// File > Open of the file, chosen in the system's file dialog: its window, in front.
inline CContainer* OpenWindowOf(CMainFrameBase* frame, NPlatform::CScriptedFileDialogRunner& files,
                                const CFileSpec& spec) {
    const std::string path = spec.GetLocalPath();
    files.Choose({NPlatform::Utf8ToUtf16(path)});
    EXPECT_TRUE(NMenuBarTest::ChooseMenuCommand(frame, kOpenCommand));
    NUiSteps::Settle();
    CContainer* window = NMenuBarTest::ActiveContainerOf(frame);
    if (!window || !window->GetDataObject() || !(window->GetDataObject()->GetFileSpec() == spec))
        return nullptr;
    return window;
}

inline void ClickSave(CContainer& window) {
    NPlatform::SimulateClick(window.GetSaveButton());
    NUiSteps::Settle();
}

inline void CloseWindow(CContainer& window) {
    window.SendMessage(WM_SYSCOMMAND, SC_CLOSE);
    NUiSteps::Settle();
}

constexpr int kAnswerYes = 0;
constexpr int kAnswerNo = 1;

// Yes to every question but "save the changes?", which gets the test's answer.
class COperator : public NCatalogueTest::CMessageRecorder {
public:
    int toSaving = kAnswerYes;

protected:
    int Answer(int kind) override { return kind == UMK_YES_NO_CANCEL ? toSaving : 0; }
};

// A disk that fails `failures` steps of the file's I/O in a row from step `failing` on, and then
// answers again; `answering` makes it answer from then on. The count and the answer outlive the
// hook whatever becomes of the file.
struct SFailingRun {
    std::shared_ptr<int> steps = std::make_shared<int>(0);
    std::shared_ptr<bool> answering = std::make_shared<bool>(false);
};

inline SFailingRun FailStepsInARow(CSubsetFile& file, int failing, int failures) {
    SFailingRun run;
    file.SetIoHook(
        [steps = run.steps, answering = run.answering, failing, failures](const SSubsetFileIo&) {
            const int step = (*steps)++;
            return *answering || step < failing || step >= failing + failures;
        },
        true);
    return run;
}

} // namespace NSaveStepsWindows
