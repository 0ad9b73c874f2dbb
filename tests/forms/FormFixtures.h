#pragma once
// Fixtures of the form framework's window tests.
#include "FormTestSupport.h"

#include "platform/runtime/MessageLoop.h"
#include "platform/window/MdiFrameWnd.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

// Tests that open their frames inside the program's main window: the main window stands from
// SetUp on, and the frame a test opened (of type TFrame, not owned) goes before it.
template <class TFrame> class TMainWindowTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(main.Create(u"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
        SetMainWnd(&main);
    }

    // The frame's window goes unless it went already.
    void DestroyFrame() {
        if (frame && frame->GetSafeHwnd())
            frame->DestroyWindow();
    }
    void DestroyMainWindow() {
        SetMainWnd(nullptr);
        main.DestroyWindow();
    }

    CMDIFrameWnd main;
    TFrame* frame = nullptr;
};

// Form tests that make their windows themselves: windows deleted on the loop's next turn go at
// the end of the test, before the leak check; messages are recorded, never shown.
class CFormWindowsTest : public testing::Test {
protected:
    void TearDown() override {
        NPlatform::ProcessUiEvents();
        NPlatform::PumpMessages();
    }

    CTempHome home;
    CRecordingMessages messages;
};
