// The penetrometer-calibration run view over a stand-in of the calibration state.
#include "runs/views/PenCalStateView.h"
#include "reportsys/model/ReportGraphData.h"
#include "support/TempHome.h"

#include "forms/views/MMViewFrame.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/SimulatedInput.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the calibration graph and its view against a state that reports a chosen model code and
// records which view it was given. The first test builds graphs without a window and compares
// curve counts over the model codes. The second puts the view into a real frame, where the view
// registers with the state on creation and withdraws on destruction, so the state object has to
// outlive the view.
class CPenCalStateDouble : public IPenCalViewState {
public:
    explicit CPenCalStateDouble(int modelCode) : m_modelCode(modelCode) {}
    int GetModelCode() const override { return m_modelCode; }
    void SetView(CPenCalStateView* view) override {
        this->view = view;
        ++viewChanges;
    }
    CPenCalStateView* view = nullptr;
    int viewChanges = 0;

private:
    int m_modelCode;
};

// Reports success without creating any content, so the frame holds only what a test puts into it.
class CTestFrame : public CMMViewFrame {
public:
    bool OnCreateChild() override { return true; }
};

void Settle() {
    NPlatform::ProcessUiEvents();
    NPlatform::PumpMessages();
}

TEST(PenCalStateViewTest, FourCurvesForTheFourPortModels) {
    CTempHome home;
    for (int code = 0; code <= 7; ++code) {
        SCOPED_TRACE(code);
        CPenCalStateDouble state(code);
        CPenCalStateGraphView graph(nullptr, &state, CRect());
        // Odd codes have four curves and even ones two: code 5 gives 4, code 4 gives 2.
        const int curves = code % 2 == 1 ? 4 : 2;
        EXPECT_EQ(graph.GetCurveCount(), curves);
        EXPECT_NE(graph.GetCurve(0)->GetLinkedCurve(), nullptr);
        EXPECT_EQ(graph.GetGraph().FindAxis(1)->caption, CStr(u" "));
        EXPECT_EQ(graph.GetGraph().FindAxis(2)->caption, CStr(u" "));
        EXPECT_EQ(graph.GetGraph().optionByte & CLiveGraphBase::kOptionBit3, 0);
    }
}

TEST(PenCalStateViewTest, TheGraphFillsTheViewAndTheStateKnowsTheViewWhileItLives) {
    CTempHome home;
    CMDIFrameWnd main;
    ASSERT_TRUE(main.Create(u"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 700)));
    SetMainWnd(&main);
    auto* frame = new CTestFrame();
    ASSERT_TRUE(frame->CreateChild(CRect(0, 0, 700, 500)));
    frame->ActivateFrame();
    NPlatform::ActivateForTest(frame);
    CPenCalStateDouble state(5);
    auto* view = new CPenCalStateView(frame, &state, CRect(0, 30, 600, 430));
    Settle();
    EXPECT_EQ(state.view, view);
    ASSERT_NE(view->GetGraph(), nullptr);
    CRect graph;
    // The window rectangle comes in screen coordinates and is converted, so that it can be
    // compared with the view's place in the frame. From top 30 to bottom 430 the height is 400.
    view->GetGraph()->GetWindowRect(&graph);
    frame->ScreenToClient(&graph);
    EXPECT_EQ(graph.top, 30);
    EXPECT_EQ(graph.Width(), 600);
    EXPECT_EQ(graph.Height(), 400);
    EXPECT_EQ(view->GetGraph()->GetCurveCount(), 4);
    view->DestroyWindow();
    Settle();
    EXPECT_EQ(state.view, nullptr);
    // Two calls in total: the view on creation and null on destruction.
    EXPECT_EQ(state.viewChanges, 2);
    frame->DestroyWindow();
    Settle();
    // The main window is unset before it is destroyed, so no pointer to a destroyed window
    // remains.
    SetMainWnd(nullptr);
    main.DestroyWindow();
    Settle();
}

} // namespace
