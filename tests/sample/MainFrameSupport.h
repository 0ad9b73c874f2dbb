#pragma once
// The running program for the sample documents' window tests, and driving its main frame as the
// operator does: a command of its menu bar and the container of its active document window.
#include "tests/app/MenuBarSupport.h"
#include "tests/app/ShellTestSupport.h"
#include "tests/sample/SampleProgram.h"

#include "app/MainFrameBase.h"
#include "app/T410App.h"
#include "forms/editors/Container.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/FileDialog.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"

namespace NSampleTest {

using NMenuBarTest::ActiveContainerOf;
using NMenuBarTest::ChooseMenuCommand;

// The program started over the test's fresh home without a splash window; the system's file
// dialog answers as the test scripts it.
class CSampleProgramTest : public CShellTest {
protected:
    void StartProgram() {
        WriteIni("[private]\nShowSplash=0\n");
        ASSERT_TRUE(program.Start(logger));
        app = program.app.get();
        frame = program.frame;
    }

    bool Menu(UINT id) { return ChooseMenuCommand(frame, id); }
    CContainer* ActiveContainer() const { return ActiveContainerOf(frame); }

    CSampleProgram program;
    CT410App* app = nullptr;
    CMainFrameBase* frame = nullptr;
    NPlatform::CScriptedFileDialogRunner files;
    NPlatform::CScopedFileDialogRunner filesScope{files};
};

} // namespace NSampleTest
