// The script status panel: percent and progress text, the step time on the 500 ms tick with the
// fake clock, the hold, and the bar as drawn.
#include "support/ViewFrameRig.h"

#include "platform/runtime/Clock.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/GdiObjects.h"
#include "scripts/compiler/ScrAnlScript.h"
#include "scripts/status/ScrStatusView.h"
#include "scripts/status/ScrWndStatus.h"
#include "scripts/steps/ScrAnlWaitStep.h"
#include "support/TempHome.h"

#include <boost/format.hpp>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A step that answers time values (no step kind of the instrument does).
class CTimedStep : public CScrAnlWaitStep {
public:
    // Both queries below succeed, so a test passes 0 for the unit it doesn't want: (30, 0) lasts
    // 30 seconds and (0, 2) lasts 2 minutes.
    CTimedStep(double seconds, double minutes) : m_seconds(seconds), m_minutes(minutes) {}
    // The copy keeps the two times, which a clone made by the base class would lose.
    std::unique_ptr<CScrAnlStep> Clone() const override { return std::make_unique<CTimedStep>(*this); }
    bool QueryValueA(double& value) const override {
        value = m_seconds;
        return true;
    }
    bool QueryValueB(double& value) const override {
        value = m_minutes;
        return true;
    }

private:
    double m_seconds;
    double m_minutes;
};

class ScrWndStatusTest : public ::testing::Test {
protected:
    void Steps(int count) {
        // Each step goes in at the current end, which holds only if the script is empty at the
        // start.
        for (int i = 0; i < count; ++i)
            script.InsertAt(std::make_unique<CScrAnlWaitStep>(), i);
    }
    // One status message as the channel delivers it.
    void Status(std::int8_t runState, WORD step) {
        // The run state and the step are passed on before the message is closed, and the tests
        // read the panel only after that.
        status.OnRunState(runState);
        status.OnStep(step, step);
        status.OnStatusDone();
    }
    void Tick(DWORD ms) {
        // The clock moves in steps of 100 ms with the timers run after each, so a 500 ms tick
        // falls due at its own time and not once after a long jump.
        for (DWORD t = 0; t < ms; t += 100) {
            clock.Advance(100);
            NPlatform::RunDueTimers();
        }
    }
    static CStr Number(int value) {
        CStr text;
        text = std::to_string(value);
        return text;
    }
    // The step is the number as shown, counted from 1, so a test that sends step 2 expects 3 here.
    static CStr Time(UINT id, int step, int elapsed, int total) {
        return CStr(FormatFromResource(id) % Number(step) % Number(elapsed) % Number(total));
    }

    CTempHome home;
    NPlatform::CFakeClock clock{50'000};
    // The fake clock is installed before the panel is built. Members are destroyed in reverse
    // order, so the panel also goes before the clock and the script it uses.
    NPlatform::CScopedClock scopedClock{clock};
    CScrAnlScript script;
    CScrWndStatus status{nullptr};
};

TEST_F(ScrWndStatusTest, PercentAndProgressTextOfTheSteps) {
    Steps(8);
    status.SetSteps(&script);
    Status(1, 3);
    // 3 of 8 steps is 37.5 percent, and the fraction is dropped.
    EXPECT_EQ(status.GetPercent(), 37);
    EXPECT_EQ(status.GetProgressText(), CStr(u"37% of Steps Complete"));
    EXPECT_EQ(status.GetStepText(), script.GetStepLine(3));
    Status(1, 0);
    EXPECT_EQ(status.GetPercent(), 0);
    // Past the last step: all done, and the run taken for ended.
    Status(1, 8);
    EXPECT_EQ(status.GetPercent(), 100);
    EXPECT_EQ(status.GetProgressText(), CStr(u"100% of Steps Complete"));
    EXPECT_EQ(status.GetCurrentStep(), 0);
    EXPECT_EQ(status.GetRunState(), 2);
    // Not running: nothing to show.
    Status(0, 2);
    EXPECT_EQ(status.GetPercent(), 0);
    EXPECT_TRUE(status.GetProgressText().IsEmpty());
}

TEST_F(ScrWndStatusTest, AnEmptyStepListShowsAllDone) {
    status.SetSteps(&script);
    EXPECT_EQ(status.GetStepCount(), 0);
    Status(1, 0);
    // With no steps, step 0 is already past the end, so the result is 100 and no division by zero
    // takes place.
    EXPECT_EQ(status.GetPercent(), 100);
    EXPECT_EQ(status.GetProgressText(), CStr(u"100% of Steps Complete"));
}

TEST_F(ScrWndStatusTest, WithoutAStepListOnlyTheStatusTextShows) {
    status.OnStatusText(CStr(u"Evacuating"), 0);
    Status(1, 3);
    EXPECT_EQ(status.GetValue(0), CStr(u"Evacuating"));
    // Step 3 was reported, but without a list there is no total to measure it against.
    EXPECT_EQ(status.GetPercent(), 0);
    EXPECT_EQ(status.GetLabel(0), CStr(CScrWndStatus::kIdsStatusLabel));
    EXPECT_EQ(status.GetLabel(1), CStr(CScrWndStatus::kIdsTimeLabel));
    EXPECT_TRUE(status.IsRowShown(0));
    CScrWndStatus oneRow(nullptr, false);
    EXPECT_FALSE(oneRow.IsRowShown(1));
}

TEST_F(ScrWndStatusTest, TheTickAdvancesTheStepTimeAndStopsWhileHeld) {
    Steps(2);
    // The timed steps follow the two plain ones, at indexes 2 and 3.
    script.InsertAt(std::make_unique<CTimedStep>(30, 0), 2);
    script.InsertAt(std::make_unique<CTimedStep>(0, 2), 3);
    status.SetSteps(&script);
    Status(1, 2);
    // The 30 seconds are held in milliseconds.
    EXPECT_EQ(status.GetStepDuration(), 30'000u);
    EXPECT_TRUE(status.IsTimerArmed());
    EXPECT_EQ(status.GetValue(1), Time(CScrWndStatus::kIdsSecondsText, 3, 0, 30));
    Tick(10'000);
    EXPECT_EQ(status.GetValue(1), Time(CScrWndStatus::kIdsSecondsText, 3, 10, 30));
    // Held: the clock stands and the tick changes nothing.
    status.OnHeld(true);
    Tick(5'000);
    EXPECT_EQ(status.GetValue(1), Time(CScrWndStatus::kIdsSecondsText, 3, 10, 30));
    status.OnHeld(false);
    // The next status message starts the tick again.
    status.OnStatusDone();
    // 10 seconds had passed before the hold, so 40 more would make 50 without the limit.
    Tick(40'000);
    // The elapsed time never passes the total.
    EXPECT_EQ(status.GetValue(1), Time(CScrWndStatus::kIdsSecondsText, 3, 30, 30));

    // A step of minutes.
    Status(1, 3);
    EXPECT_EQ(status.GetStepDuration(), 120'000u);
    // The text of this step counts in minutes, so 60 seconds read as 1 of 2.
    Tick(60'000);
    EXPECT_EQ(status.GetValue(1), Time(CScrWndStatus::kIdsMinutesText, 4, 1, 2));
}

TEST_F(ScrWndStatusTest, TheBarIsDrawnBlueAndRedWhileHeld) {
    Steps(8);
    status.SetSteps(&script);
    NViewFrameTest::CFrameRig rig;
    CScrStatusView* view = nullptr;
    // The view is made inside the callback because it needs the frame as its parent, and it is
    // handed out through the captured pointer.
    rig.Open([&](NViewFrameTest::CTestFrame& frame) {
        view = status.CreateView(&frame, CRect());
        frame.AddView(view);
    });
    ASSERT_NE(view, nullptr);
    status.OnStatusText(CStr(u"Running the analysis"), 0);
    // Step 4 of 8 fills half of the bar, which the pixel taken in render depends on.
    Status(1, 4);
    CRect client;
    view->GetClientRect(&client);
    EXPECT_EQ(client.Width(), CScrStatusView::GetPreferredWidth());
    const auto render = [&](const char* name) {
        CDC screen;
        screen.CreateCompatibleDC(nullptr);
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&screen, client.Width(), client.Height());
        CBitmap* old = dc.SelectObject(&bitmap);
        view->Draw(&dc);
        // The old bitmap goes back before the new one is saved and read, and before it is
        // destroyed, because a bitmap must not be deleted while a device context has it selected.
        dc.SelectObject(old);
        bitmap.SavePng(home.Path() + "/" + name);
        const CRect bar = view->GetBarRect();
        // A quarter of the way in, inside the filled half.
        return bitmap.GetPixel(bar.left + bar.Width() / 4, bar.top + 2);
    };
    EXPECT_EQ(render("status.png"), CScrStatusView::kBarColour);
    status.OnHeld(true);
    // The same step is sent again, so the filled part keeps its length and only the colour may
    // differ.
    Status(1, 4);
    EXPECT_EQ(render("held.png"), CScrStatusView::kHeldBarColour);
    // The extra picture is written only when the environment names a folder, and no check depends
    // on it.
    if (const char* out = std::getenv("HGPORO_SCREENSHOT_DIR"))
        view->SaveImage(std::string(out) + "/script-status.png");
}

} // namespace
