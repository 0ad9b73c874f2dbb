#pragma once
// A main frame of the program's kind, loaded as the program's main window and shown, over the
// catalogue of a fresh program folder: for the tests of what the frame keeps of the documents.
#include "forms/EditorTestSupport.h"

#include "app/MainFrameBase.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/SimulatedInput.h"

#include <memory>

class CCatalogueFrameTest : public NCatalogueTest::CCatalogueTest {
protected:
    void SetUp() override {
        frame = std::make_unique<CMainFrameBase>(128, nullptr);
        ASSERT_TRUE(frame->LoadFrame(WS_OVERLAPPEDWINDOW, CStr(u"Main")));
        SetMainWnd(frame.get());
        frame->ShowWindow(SW_SHOW);
    }
    // The program has no main window once the frame is gone.
    void TearDown() override {
        SetMainWnd(nullptr);
        frame.reset();
        NPlatform::ProcessUiEvents();
        NPlatform::PumpMessages();
    }

    std::unique_ptr<CMainFrameBase> frame;
};
