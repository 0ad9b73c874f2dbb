#pragma once
// A main window with one view frame whose views the test makes, for the tests of drawn views
// (live graph, status panel, schematic).
#include "forms/views/MMViewFrame.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/Wnd.h"

#include <functional>

namespace NViewFrameTest {

// A frame whose views the test makes; a test may refuse its closing through canClose.
class CTestFrame : public CMMViewFrame {
public:
    explicit CTestFrame(std::function<void(CTestFrame&)> makeViews) : m_makeViews(std::move(makeViews)) {}
    bool OnCreateChild() override {
        if (m_makeViews)
            m_makeViews(*this);
        return true;
    }
    bool CanClose() override { return canClose; }

    bool canClose = true;

private:
    std::function<void(CTestFrame&)> m_makeViews;
};

class CFrameRig {
public:
    CFrameRig() {
        main.Create(u"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1000, 700));
        SetMainWnd(&main);
    }
    ~CFrameRig() {
        if (frame && frame->GetSafeHwnd())
            frame->DestroyWindow();
        Pump();
        SetMainWnd(nullptr);
        main.DestroyWindow();
    }
    CFrameRig(const CFrameRig&) = delete;
    CFrameRig& operator=(const CFrameRig&) = delete;

    static void Pump() {
        NPlatform::ProcessUiEvents();
        NPlatform::PumpMessages();
    }

    void Open(std::function<void(CTestFrame&)> makeViews, const CRect& rect = CRect(0, 0, 800, 500)) {
        frame = new CTestFrame(std::move(makeViews));
        frame->CreateChild(rect);
        frame->ActivateFrame();
        NPlatform::ActivateForTest(frame);
        Pump();
    }

    CMDIFrameWnd main;
    CTestFrame* frame = nullptr;
};

} // namespace NViewFrameTest
