#pragma once
// A main window with one frame the test opens over it: the frame still open at the end is destroyed
// before the main window, and the main window is no longer the program's when the test ends.
#include "support/UiSteps.h"

#include "platform/window/MdiFrameWnd.h"

#include <gtest/gtest.h>

template <class Base, class Frame> class CFrameOverMainTest : public Base {
protected:
    void CreateMain(const CRect& rect) {
        ASSERT_TRUE(main.Create(u"Main", WS_OVERLAPPEDWINDOW, rect));
        SetMainWnd(&main);
    }
    void TearDown() override {
        if (wizard && wizard->GetSafeHwnd())
            wizard->DestroyWindow();
        Settle();
        SetMainWnd(nullptr);
        main.DestroyWindow();
        Settle();
    }
    static void Settle() { NUiSteps::Settle(); }

    CMDIFrameWnd main;
    Frame* wizard = nullptr;
};
