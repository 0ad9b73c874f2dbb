// The two servo symbols of the schematic: the fill colour each state gives, the text box each draws
// beside itself (below the pump, above the servo valve) and the area a redraw must cover, which
// holds the symbol and its text box whatever the symbol's size.
#include "../ManualTestSupport.h"

#include "instrument/manual/MCCtrlServoPump.h"
#include "instrument/manual/MCCtrlServoValve.h"
#include "instrument/manual/MCDrawing.h"
#include "link/DT2Pressure.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace NManualTest;

namespace {

using ServoFactory = std::function<std::unique_ptr<CMCCtrlServo>()>;

// Both factories return the base class, so one table or loop can put either symbol through the
// same calls. The state the tests need comes from the setters, as both pointer arguments are null.
std::unique_ptr<CMCCtrlServo> MakeValve() {
    return std::make_unique<CMCCtrlServoValve>(nullptr, nullptr, 'S');
}

std::unique_ptr<CMCCtrlServo> MakePump() {
    return std::make_unique<CMCCtrlServoPump>(nullptr, nullptr, 'U');
}

// The box and bounds are in the same coordinates as the position, not relative to the symbol, so
// moving a case means shifting both rectangles too.
struct SServoBoundsCase {
    const char* name;
    ServoFactory make;
    CPoint at;
    CSize size;
    CRect box;
    CRect bounds;
};

TEST(SchematicServo, TheRedrawAreaHoldsTheSymbolAndItsTextBox) {
    const SServoBoundsCase cases[] = {
        {"valve, its own size", MakeValve, CPoint(100, 50), CSize(32, 24), CRect(86, 34, 164, 50),
         CRect(86, 34, 164, 74)},
        {"valve wider than its box", MakeValve, CPoint(100, 50), CSize(80, 10), CRect(86, 34, 164, 50),
         CRect(86, 34, 180, 60)},
        {"valve not drawn yet", MakeValve, CPoint(0, 0), CSize(0, 0), CRect(-14, -16, 64, 0),
         CRect(-14, -16, 64, 0)},
        {"pump, its own size", MakePump, CPoint(200, 100), CSize(80, 40), CRect(120, 148, 280, 164),
         CRect(120, 100, 280, 164)},
        {"pump taller and wider than its box", MakePump, CPoint(200, 100), CSize(200, 100),
         CRect(120, 148, 280, 164), CRect(120, 100, 400, 200)},
        {"pump not drawn yet", MakePump, CPoint(10, 10), CSize(0, 0), CRect(-70, 58, 90, 74),
         CRect(-70, 10, 90, 74)},
    };
    // The box hangs at a fixed offset from the position and ignores the size: a valve at (100, 50)
    // has its box from 100 - 14 = 86 to 164 across and from 50 - 16 = 34 to 50 down. Joined with a
    // 32 x 24 symbol, which ends at (132, 74), that gives (86, 34, 164, 74). The undrawn pump at
    // (10, 10) still reaches up to y = 10, although its box starts at 58. A plain CRect union
    // would skip the empty symbol and lose that strip.
    for (const SServoBoundsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<CMCCtrlServo> servo = c.make();
        servo->SetPosition(c.at);
        servo->SetSize(c.size);
        EXPECT_EQ(servo->GetTextBox(), c.box);
        EXPECT_EQ(servo->GetDrawBounds(), c.bounds);
    }
}

TEST(SchematicServo, RunningIsGreenElseOperableIsLightYellowElseWhite) {
    struct SFillCase {
        WORD frame;
        bool operable;
        COLORREF fill;
    };
    const SFillCase cases[] = {
        {0, false, CMCCtrlBitmap::kWhite}, {0, true, CMCCtrlBitmap::kLightYellow},
        {1, false, CMCCtrlBitmap::kGreen}, {1, true, CMCCtrlBitmap::kGreen},
        {2, false, CMCCtrlBitmap::kGreen}, {2, true, CMCCtrlBitmap::kGreen},
    };
    // One servo goes through all six rows. Each row sets both the frame and the operable flag, so
    // nothing carries over from the row before.
    for (const ServoFactory& make : {ServoFactory(MakeValve), ServoFactory(MakePump)}) {
        const std::unique_ptr<CMCCtrlServo> servo = make();
        for (const SFillCase& c : cases) {
            servo->SetFrame(c.frame);
            servo->SetOperable(c.operable);
            EXPECT_EQ(servo->GetFillColour(), c.fill)
                << servo->GetLayoutLetter() << " frame " << c.frame << " operable " << c.operable;
        }
    }
}

TEST(SchematicServo, TheServoValveShowsItsTargetOnlyWhileOn) {
    CMCCtrlServoValve servo(nullptr, nullptr, 'S');
    // The target is set while the frame is still 0. It must be kept without being shown, because
    // the loop below changes only the frame and then expects the text.
    servo.SetTarget(20.0);
    EXPECT_TRUE(servo.GetStateText().IsEmpty());
    DT2Pressure shown;
    for (const WORD frame : {1, 2}) {
        servo.SetFrame(frame);
        shown.SetValue(20.0);
        EXPECT_EQ(servo.GetStateText(), NMCDrawing::WithUnit(shown)) << frame;
    }
    // A negative target shows as 0.
    servo.SetTarget(-3.0);
    // The servo is still at frame 2 from the loop, so this is the text of a running valve.
    shown.SetValue(0.0);
    EXPECT_EQ(servo.GetStateText(), NMCDrawing::WithUnit(shown));
    // The comparison above would also hold if both texts were empty; this check rules that out.
    EXPECT_FALSE(servo.GetStateText().IsEmpty());
}

} // namespace
