#pragma once
// A main frame of the program's own kind over a fresh program folder: the settings, the frame
// with the main menu as its hub, shown. StartFrame runs the frame's set-up, so that a test
// can first put files next to the program.
#include "ShellTestSupport.h"

#include "app/Defaults.h"
#include "app/MainFrameBase.h"
#include "app/zMenu.h"
#include "platform/window/SimulatedInput.h"

#include <memory>

// The frame loaded as the program's main window with the main menu as its hub, set up and shown.
inline void ShowMainFrame(CMainFrameBase& frame, zMenu& menu) {
    ASSERT_TRUE(frame.LoadFrame(WS_OVERLAPPEDWINDOW, CStr(u"Main")));
    SetMainWnd(&frame);
    ASSERT_TRUE(menu.LoadMenu(128));
    frame.SetHubMenu(&menu);
    ASSERT_TRUE(frame.InitFrame());
    frame.ShowWindow(SW_SHOW);
}

class CMainFrameFixture : public CShellTest {
protected:
    void SetUp() override { WriteIni("[private]\n"); }
    void TearDown() override {
        frame.reset();
        SetProgramDefaults(nullptr);
        defaults.reset();
        NPlatform::PumpMessages();
    }

    void StartFrame() {
        defaults = std::make_unique<CDefaults>();
        ASSERT_TRUE(defaults->IsValid());
        SetProgramDefaults(defaults.get());
        frame = std::make_unique<CMainFrameBase>(128, nullptr);
        ASSERT_NO_FATAL_FAILURE(ShowMainFrame(*frame, menu));
        NPlatform::ProcessUiEvents();
    }

    void Command(UINT id) { frame->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0); }
    std::string HomeFile(const std::string& name) const { return home.Path() + "/" + name; }

    std::unique_ptr<CDefaults> defaults;
    zMenu menu;
    std::unique_ptr<CMainFrameBase> frame;
};
