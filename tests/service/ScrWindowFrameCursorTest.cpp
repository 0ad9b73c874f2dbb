// The size cursor of a running test's page in the service-test window: shown over the splitter
// between the upper and lower entries (on the page and on the body under the gap), the arrow back
// everywhere else.
#include "ServiceTestControllerProgram.h"

#include "platform/controls/ComboBox.h"
#include "platform/window/ResourceCursor.h"
#include "platform/window/SimulatedInput.h"
#include "service/run/ScrResultBody.h"
#include "service/run/ServiceTestAnalysisState.h"
#include "service/run/ServiceTestAnalysisStateView.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using NServiceTestProgram::kLowPressureOffset;

// Ten minutes, 600,000 ms: the limit given to RunUntil for the result view to appear.
constexpr DWORD kCursorRunLimitMs = 10 * 60'000;

class ScrWindowFrameCursorTest : public NServiceTestProgram::CServiceTestProgram {
protected:
    CServiceTestWizard& Wizard() { return ServiceController(kLowPressureOffset)->GetWizard(); }
    // Null while the wizard stands in another state than the analysis state, which lets the test
    // use it as its wait condition.
    CServiceTestAnalysisStateView* ResultView() {
        auto* state = dynamic_cast<CServiceTestAnalysisState*>(Wizard().GetCurrentState());
        return state ? state->GetResultView() : nullptr;
    }
};

TEST_F(ScrWindowFrameCursorTest, TheSizeCursorShowsOverTheSplitterAndTheArrowElsewhere) {
    ASSERT_TRUE(StartProgram());
    Command(kLowPressureOffset);
    CScrWindowFrame* frame = ServiceFrame(kLowPressureOffset);
    ASSERT_NE(frame, nullptr);
    // The file has to be taken into the samples data before button 1 is pressed, as the press
    // starts the run with it.
    ASSERT_TRUE(Wizard().GetSamplesData()->TakeFile(0, FileIn(3, "ServiceCheck.SVT")));
    Wizard().OnButton(1);
    ASSERT_TRUE(RunUntil([this] { return ResultView() != nullptr; }, kCursorRunLimitMs));
    Advance(10'000);
    CServiceTestAnalysisStateView* view = ResultView();
    ASSERT_NE(view, nullptr);
    // The first section with two entries: the splitter stands between them.
    auto* sections = static_cast<CComboBox*>(view->GetDlgItem(CServiceTestAnalysisStateView::kSectionCombo));
    ASSERT_NE(sections, nullptr);
    // Steps down the section list until the body shows a lower entry. The item count bounds the
    // loop, so a test without such a section ends at the assertion below instead of looping on.
    for (int i = 0; i < sections->GetCount() && !view->GetBody().GetLowerView(); ++i) {
        // SimulateKey names no window, so the combo box gets the focus before each key.
        sections->SetFocus();
        NPlatform::SimulateKey(VK_DOWN);
        Settle();
    }
    ASSERT_NE(view->GetBody().GetLowerView(), nullptr);

    CRect client;
    view->GetClientRect(&client);
    const POINT elsewhere{client.Width() / 2, 10};
    // The splitter's height follows the view's split: a split height of 470 and a split of 0.5
    // give 35 + 200 + 4 = 239. The point elsewhere, at 10, stays above the fixed 35.
    const POINT splitter{client.Width() / 2,
                         35 + static_cast<int>((view->GetSplitHeight() - 70) * view->GetBodySplit()) + 4};
    // The arrow reads as cursor id 0. Checking it first shows that the size cursor comes from the
    // move onto the splitter.
    NPlatform::SimulateMouseMoveAt(view, elsewhere);
    EXPECT_EQ(NPlatform::GetWindowCursorId(view), 0u);
    NPlatform::SimulateMouseMoveAt(view, splitter);
    ASSERT_TRUE(view->IsOverSplitter());
    EXPECT_EQ(NPlatform::GetWindowCursorId(view), CServiceTestAnalysisStateView::kSplitterCursorId);
    EXPECT_EQ(NPlatform::GetWindowCursorId(&view->GetBody()),
              CServiceTestAnalysisStateView::kSplitterCursorId);
    const std::filesystem::path shot =
        std::filesystem::canonical("/proc/self/exe").parent_path() / "ScrWindowFrame-running-split.png";
    NPlatform::ProcessUiEvents();
    EXPECT_TRUE(frame->SaveImage(shot.string()));

    // Moving off again catches a size cursor that would stay on the view or on the body.
    NPlatform::SimulateMouseMoveAt(view, elsewhere);
    EXPECT_FALSE(view->IsOverSplitter());
    EXPECT_EQ(NPlatform::GetWindowCursorId(view), 0u) << "the arrow again";
    EXPECT_EQ(NPlatform::GetWindowCursorId(&view->GetBody()), 0u);
}

} // namespace
