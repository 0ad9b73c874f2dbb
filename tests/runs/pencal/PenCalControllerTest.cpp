// The penetrometer-calibration window of a started unit: its command at offset 42 opens it on the
// selection page, brings an open one forward, is greyed while a low-pressure analysis holds the
// side and stays enabled for its own open calibration, which greys the low-pressure analyses.
#include "../window/AnalysisWindowSupport.h"

#include "runs/pencal/PenCalWizard.h"
#include "runs/select/SelectPenCalState.h"
#include "runs/window/AnalysisWindowDesc.h"

#include <boost/format.hpp>

namespace {

using NAnalysisWindowTest::CAnalysisWindowTest;

constexpr int kPenCal = 4;
constexpr UINT kPenCalCommand = 42;

class PenCalControllerTest : public CAnalysisWindowTest {
protected:
    static CPenCalWizard& PenCal() { return dynamic_cast<CPenCalWizard&>(Controller(kPenCal)->GetWizard()); }
};

TEST_F(PenCalControllerTest, TheCommandOpensTheCalibrationOnItsSelectionPage) {
    StartDemoUnit();
    ASSERT_NE(Controller(kPenCal), nullptr);
    EXPECT_EQ(Controller(kPenCal)->GetCommandId(), 4042u);
    Command(kPenCalCommand);
    CAnalysisFrame* frame = Frame(kPenCal);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(PenCal().GetCurrentStateId(), CPenCalWizard::kSelectState);
    EXPECT_NE(dynamic_cast<CSelectPenCalState*>(PenCal().GetCurrentState()), nullptr);
    EXPECT_EQ(frame->GetPanelKind(), 1);
    EXPECT_EQ(CStr(frame->GetWindowText()),
              CStr(FormatFromResource(30046) % Unit()->GetConfig()->GetDisplayName()));

    // A second command brings the same window forward.
    frame->ShowWindow(SW_MINIMIZE);
    Settle();
    Command(kPenCalCommand);
    EXPECT_EQ(Frame(kPenCal), frame);
    EXPECT_FALSE(frame->IsIconic());
}

TEST_F(PenCalControllerTest, TheLowPressureSideIsSharedWithTheAnalyses) {
    StartDemoUnit();
    Command(30);
    ASSERT_TRUE(Wizard(0).IsSideBusy());
    OpenMenu();
    EXPECT_TRUE(Greyed(kPenCalCommand)) << "an LP analysis holds the side";
    Command(kPenCalCommand);
    EXPECT_EQ(Frame(kPenCal), nullptr);
    EXPECT_FALSE(PenCal().IsActive());
    EXPECT_EQ(CountShown(CInstrumentControllerBase::kIdsUnavailable), 1);
    // The analysis ends: the calibration is offered again, and while it is open the LP analysis
    // commands are greyed and its own is not.
    Wizard(0).OnButton(3);
    Settle();
    ASSERT_FALSE(Wizard(0).IsSideBusy());
    Command(kPenCalCommand);
    ASSERT_NE(Frame(kPenCal), nullptr);
    OpenMenu();
    EXPECT_FALSE(Greyed(kPenCalCommand));
    EXPECT_TRUE(Greyed(30));
    EXPECT_TRUE(Greyed(40));
    EXPECT_FALSE(Greyed(31));
}

} // namespace
