/*
 * Checks the editors of single script steps: which fields a choice enables, which input OK
 * refuses, and what reaches the step. Each test creates a step, queues the operator's actions in
 * `runner` and calls Edit, which runs them while the dialog is open. States of controls are copied
 * to locals inside the callback and compared after Edit has returned, as the dialog is closed by
 * then. Edit returns true when OK accepted the input; otherwise the step must hold what it held
 * before. The last tests need no dialog and compare the texts of steps with the unit labels in
 * use.
 */
#include "EditorTestSupport.h"
#include "scripts/compiler/ScrAnlScript.h"
#include "scripts/editors/ScrAnlDoIfStartEditor.h"
#include "scripts/editors/ScrAnlGenerateEditor.h"
#include "scripts/editors/ScrAnlHPPumpStepEditor.h"
#include "scripts/editors/ScrAnlLPEvacuateDlg.h"
#include "scripts/editors/ScrAnlLPServoStepEditor.h"
#include "scripts/editors/ScrAnlRepeatStartBaseEditor.h"
#include "scripts/editors/ScrAnlWaitStepEditor.h"
#include "scripts/steps/ScrAnlDoIfStart.h"
#include "scripts/steps/ScrAnlGenerate.h"
#include "scripts/steps/ScrAnlHPPumpStep.h"
#include "scripts/steps/ScrAnlLPEvacuate.h"
#include "scripts/steps/ScrAnlLPServoStep.h"
#include "scripts/steps/ScrAnlRepeatStart.h"
#include "scripts/steps/ScrAnlWaitStep.h"
#include "scripts/steps/ScrDescriptors.h"

#include <filesystem>

namespace {

using W = CScrAnlWaitStepEditor;

class ScrStepEditorTest : public ScrEditorTest {
protected:
    // Edit asks for a collector with every kind of step. The tests here pass it along and do not
    // look at what it holds.
    CScrRecordCollector collector{0};
};

TEST_F(ScrStepEditorTest, WaitEditorStoresTheChosenModeAndItsValueAndEnablesOnlyThatModesFields) {
    CScrAnlWaitStep step;
    std::vector<bool> enabled;
    std::string shot;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        // The mode buttons have consecutive ids in the order of the mode values, so an id is the
        // first one plus the mode. A new step waits by minutes, hence the click before the seconds
        // field can be used.
        Click(dialog, W::kModeFirst + int(CScrAnlWaitStep::kSeconds));
        Type(dialog, W::kSeconds, u"2.5");
        enabled = {Enabled(dialog, W::kSeconds), Enabled(dialog, W::kMinutes), Enabled(dialog, W::kPrompt),
                   Enabled(dialog, W::kThresholdA), Enabled(dialog, W::kChannel)};
        shot = (std::filesystem::path(home.Path()) / "wait-editor.png").string();
        dialog.SaveImage(shot);
        // When this variable names a directory, a copy of the picture is kept there. The file name
        // is fixed, so the next run overwrites it.
        const char* keep = std::getenv("HGPORO_SCREENSHOT_DIR");
        if (keep)
            dialog.SaveImage(std::string(keep) + "/wait-editor.png");
        Click(dialog, IDOK);
        return IDCANCEL;
    });
    EXPECT_TRUE(step.Edit(nullptr, true, collector, false));
    EXPECT_EQ(runner.Dialogs(), (std::vector<UINT>{W::kTemplateId}));
    EXPECT_EQ(enabled, (std::vector<bool>{true, false, false, false, false}));
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_EQ(step.m_mode, CScrAnlWaitStep::kSeconds);
    EXPECT_DOUBLE_EQ(step.m_seconds, 2.5);
    // The state saved for undoing the edit must be dropped after OK, just as it is after a
    // cancelled edit.
    EXPECT_FALSE(step.HasSnapshot());
}

TEST_F(ScrStepEditorTest, WaitEditorPressureModesEnableTheChannelAndTheirOwnThreshold) {
    CScrAnlWaitStep step;
    std::vector<bool> mode5;
    std::vector<bool> mode9;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        Click(dialog, W::kModeFirst + int(CScrAnlWaitStep::kPressureThresholdTimeout));
        // The fields tagged B of the channel mode and those of the gauge mode are separate sets.
        // Each list ends with a threshold that belongs to another mode and must be disabled, and
        // the gauge mode has no use for the channel.
        mode5 = {Enabled(dialog, W::kChannel), Enabled(dialog, W::kThresholdB), Enabled(dialog, W::kTimeoutB),
                 Enabled(dialog, W::kThresholdA), Enabled(dialog, W::kGaugeThresholdB)};
        Click(dialog, W::kModeFirst + int(CScrAnlWaitStep::kGaugeThresholdTimeout));
        mode9 = {Enabled(dialog, W::kChannel), Enabled(dialog, W::kGaugeThresholdB),
                 Enabled(dialog, W::kTimeoutGaugeB), Enabled(dialog, W::kGaugeDirB),
                 Enabled(dialog, W::kThresholdB)};
        Click(dialog, W::kThresholdDirB + 1);
        return IDCANCEL;
    });
    // OK is not pressed, so the IDCANCEL returned by the callback ends the edit and Edit gives
    // false.
    EXPECT_FALSE(step.Edit(nullptr, true, collector, false));
    EXPECT_EQ(mode5, (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(mode9, (std::vector<bool>{false, true, true, true, false}));
}

TEST_F(ScrStepEditorTest, CancellingTheWaitEditorRestoresTheStep) {
    CScrAnlWaitStep step;
    step.m_prompt = u"Close the door";
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        // Mode, prompt and condition are changed before cancelling, so a restore that covered just
        // the visible field would be caught by the mode, which must return to minutes.
        Click(dialog, W::kModeFirst + int(CScrAnlWaitStep::kPrompt));
        Type(dialog, W::kPrompt, u"Open it");
        Click(dialog, W::kConditionFirst + 2);
        Click(dialog, IDCANCEL);
        return IDCANCEL;
    });
    EXPECT_FALSE(step.Edit(nullptr, true, collector, false));
    EXPECT_EQ(step.m_mode, CScrAnlWaitStep::kMinutes);
    EXPECT_EQ(step.m_prompt, CStr(u"Close the door"));
    EXPECT_FALSE(step.HasSnapshot());
}

TEST_F(ScrStepEditorTest, AnEditorOpenedForViewingKeepsOkDisabled) {
    CScrAnlWaitStep step;
    bool okEnabled = true;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        okEnabled = Enabled(dialog, IDOK);
        return IDCANCEL;
    });
    EXPECT_FALSE(step.Edit(nullptr, false, collector, false));
    EXPECT_FALSE(okEnabled);
}

TEST_F(ScrStepEditorTest, WaitEditorRefusesAMinuteCountOutsideTheLimits) {
    CScrAnlWaitStep step;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        // A count of 0 is below the lower limit, so OK must refuse it and the default of 1 minute
        // stays in the step.
        Type(dialog, W::kMinutes, u"0");
        Click(dialog, W::kSeconds);
        Click(dialog, IDOK);
        return IDCANCEL;
    });
    EXPECT_FALSE(step.Edit(nullptr, true, collector, false));
    EXPECT_DOUBLE_EQ(step.m_minutes, 1.0);
}

// --- repeat -----------------------------------------------------------------------------------

using R = CScrAnlRepeatStartBaseEditor;

// Every case visits the until mode first, because the buttons for the kind are disabled while a
// count is chosen. The mode under test is clicked last, so the first case also shows that going
// back to a count disables the fields again.
TEST_F(ScrStepEditorTest, RepeatEditorEnablesTheValuesOfTheChosenModeAndSlope) {
    struct SCase {
        int mode;
        int kind;
        std::vector<bool> enabled; // count, max passes, kinds, pressure slope, vacuum slope
    };
    // The first two kinds share the pressure slope and the last one has the vacuum slope. The
    // fields for the mode not chosen are disabled, so count and maximum passes are never usable
    // together.
    const SCase cases[] = {
        {R::kModeCount, R::kKindFirst, {true, false, false, false, false}},
        {R::kModeUntil, R::kKindFirst, {false, true, true, true, false}},
        {R::kModeUntil, R::kKindFirst + 1, {false, true, true, true, false}},
        {R::kModeUntil, R::kKindLast, {false, true, true, false, true}},
    };
    for (const SCase& c : cases) {
        CScrAnlRepeatStart step;
        std::vector<bool> enabled;
        runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
            Click(dialog, R::kModeUntil);
            Click(dialog, c.kind);
            Click(dialog, c.mode);
            enabled = {Enabled(dialog, R::kCount), Enabled(dialog, R::kMaxPasses),
                       Enabled(dialog, R::kKindFirst), Enabled(dialog, R::kPressureSlope),
                       Enabled(dialog, R::kVacuumSlope)};
            return IDCANCEL;
        });
        step.Edit(nullptr, true, collector, false);
        EXPECT_EQ(enabled, c.enabled) << c.mode << " " << c.kind;
    }
}

TEST_F(ScrStepEditorTest, RepeatEditorStoresAnUntilBlockOnTheVacuumSlope) {
    CScrAnlRepeatStart step;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        Click(dialog, R::kModeUntil);
        Click(dialog, R::kKindLast);
        Type(dialog, R::kMaxPasses, u"12");
        Type(dialog, R::kVacuumSlope, u"3.5");
        Click(dialog, IDOK);
        return IDCANCEL;
    });
    ASSERT_TRUE(step.Edit(nullptr, true, collector, true));
    EXPECT_EQ(step.m_mode, CScrAnlRepeatStartBase::kUntil);
    // The kind is stored as the offset from the first button, which makes the last of the three
    // kinds 2.
    EXPECT_EQ(step.m_kind, 2);
    EXPECT_DOUBLE_EQ(step.m_maxPasses, 12.0);
    EXPECT_DOUBLE_EQ(step.m_vacuumSlope, 3.5);
    // The description shows the slope with two decimals, so the typed 3.5 reads 3.50.
    EXPECT_EQ(step.GetDescription(), CStr(u"Repeat until the vacuum slope is below 3.50"));
}

TEST_F(ScrStepEditorTest, RepeatEditorRefusesACountAbove999) {
    CScrAnlRepeatStart step;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        // 1000 is the first whole number above the limit. The refused edit leaves the default
        // count of 1.
        Type(dialog, R::kCount, u"1000");
        Click(dialog, IDOK);
        return IDCANCEL;
    });
    EXPECT_FALSE(step.Edit(nullptr, true, collector, false));
    EXPECT_DOUBLE_EQ(step.m_count, 1.0);
}

// --- conditional ------------------------------------------------------------------------------

using D = CScrAnlDoIfStartEditor;

// The cast to a reference throws when the prototype is of another type, so a wrong registration
// fails at once. The prototype is const and shared, and the tests clone it before editing.
const CScrAnlDoIfStart& DoIfPrototype() {
    return dynamic_cast<const CScrAnlDoIfStart&>(*GetStepPrototype(CScrAnlStep::kDoIfStart));
}

TEST_F(ScrStepEditorTest, ConditionalEditorStoresTheChoicesOnlyWhenAlwaysIsOff) {
    auto step = DoIfPrototype().Clone();
    auto& doIf = dynamic_cast<CScrAnlDoIfStart&>(*step);
    bool radiosWhileAlways = true;
    bool radiosWithoutAlways = false;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        radiosWhileAlways = Enabled(dialog, D::kFirstRadio);
        // The box starts ticked, and this click clears it. Without it the radio buttons stay
        // disabled and a choice could not be made.
        Click(dialog, D::kModeControl);
        radiosWithoutAlways = Enabled(dialog, D::kFirstRadio + 4);
        // This button belongs to the second condition: it sets flag 1 to not met, while flag 0
        // keeps its value of regardless. Mode 0 in the rule means that the box is off.
        Click(dialog, D::kFirstRadio + 4 + 1);
        Click(dialog, IDOK);
        return IDCANCEL;
    });
    ASSERT_TRUE(doIf.Edit(nullptr, true, collector, true));
    EXPECT_EQ(runner.Dialogs(), (std::vector<UINT>{30050}));
    EXPECT_FALSE(radiosWhileAlways);
    EXPECT_TRUE(radiosWithoutAlways);
    EXPECT_EQ(doIf.GetRule().GetMode(), 0);
    EXPECT_EQ(doIf.GetRule().GetFlags(), (std::vector<CScrShowIfData::ECondition>{CScrShowIfData::kRegardless,
                                                                                  CScrShowIfData::kNotMet}));
}

TEST_F(ScrStepEditorTest, ConditionalEditorForViewingDisablesTheAlwaysBox) {
    auto step = DoIfPrototype().Clone();
    bool boxEnabled = true;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        boxEnabled = Enabled(dialog, D::kModeControl);
        return IDCANCEL;
    });
    step->Edit(nullptr, false, collector, false);
    EXPECT_FALSE(boxEnabled);
}

// --- pump, servo, generate, comment, evacuate ---------------------------------------------------

TEST_F(ScrStepEditorTest, LPServoEditorDisablesTheTargetWhileTheServoIsOff) {
    // The target is typed before the servo is switched off, as its field is disabled afterwards.
    // OK must still store the 20, so a disabled field keeps its value and is not skipped.
    CScrAnlLPServoStep step;
    bool targetWhileOff = true;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        Type(dialog, CScrAnlLPServoStepEditor::kTarget, u"20");
        Click(dialog, CScrAnlLPServoStepEditor::kServoOff);
        // Joined with "or", so the single false expected below proves that both the target and the
        // mode buttons are disabled.
        targetWhileOff = Enabled(dialog, CScrAnlLPServoStepEditor::kTarget) ||
                         Enabled(dialog, CScrAnlLPServoStepEditor::kModeFirst);
        Click(dialog, IDOK);
        return IDCANCEL;
    });
    ASSERT_TRUE(step.Edit(nullptr, true, collector, false));
    EXPECT_FALSE(targetWhileOff);
    EXPECT_EQ(step.m_servoOff, 1);
    EXPECT_DOUBLE_EQ(step.m_target, 20.0);
}

TEST_F(ScrStepEditorTest, HPPumpEditorOffersTheTargetOrTheRateAsTheModeSays) {
    using P = CScrAnlHPPumpStepEditor;
    CScrAnlHPPumpStep step;
    std::vector<bool> toTarget;
    std::vector<bool> atRate;
    std::vector<bool> stopped;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        // Reads the same four controls after each step, in the order target mode, target, rate,
        // direction, which lets the three results be compared position by position.
        auto state = [&] {
            return std::vector<bool>{Enabled(dialog, P::kToTarget), Enabled(dialog, P::kTarget),
                                     Enabled(dialog, P::kRate), Enabled(dialog, P::kDownFirst)};
        };
        toTarget = state();
        Click(dialog, P::kAtRate);
        Type(dialog, P::kRate, u"10");
        Click(dialog, P::kDownFirst + 1);
        atRate = state();
        // Stopping disables everything, and running again must bring back the rate mode with the
        // rate and direction entered before. The values checked after OK have therefore survived a
        // stop.
        Click(dialog, P::kStop);
        stopped = state();
        Click(dialog, P::kRun);
        Click(dialog, IDOK);
        return IDCANCEL;
    });
    ASSERT_TRUE(step.Edit(nullptr, true, collector, false));
    EXPECT_EQ(toTarget, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(atRate, (std::vector<bool>{true, false, true, true}));
    EXPECT_EQ(stopped, (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(step.m_rateMode, 1);
    // The second button of the direction pair stands for downward, so an offset of 1 is stored as
    // 1.
    EXPECT_EQ(step.m_downward, 1);
    EXPECT_DOUBLE_EQ(step.m_rate, 10.0);
}

TEST_F(ScrStepEditorTest, LowPressureGenerateEditorRefuses50Point5AndAccepts50) {
    // The limit of 50 is itself allowed: 50.5 is refused and 50 is accepted.
    for (const auto& [text, accepted] : {std::pair{u"50.5", false}, std::pair{u"50", true}}) {
        // A new step for each pass, so that the refused one is compared with the untouched default
        // of 14.7. The argument 0 selects low pressure, and 1 selects high pressure.
        CScrAnlGenerate step(0);
        std::u16string caption;
        runner.OnNextDialog([&, text = text](CDialog& dialog) -> INT_PTR {
            caption = dialog.GetWindowText();
            Type(dialog, CScrAnlGenerateEditor::kTarget, text);
            Click(dialog, IDOK);
            return IDCANCEL;
        });
        EXPECT_EQ(step.Edit(nullptr, true, collector, false), accepted);
        EXPECT_DOUBLE_EQ(step.m_target, accepted ? 50.0 : 14.7);
        EXPECT_EQ(caption, u"Generate low pressure");
    }
}

TEST_F(ScrStepEditorTest, HighPressureGenerateEditorAcceptsPressuresAbove50) {
    // The same editor serves both pressures, so its limit must follow the step. 30000 would be far
    // beyond the limit of the low pressure step.
    CScrAnlGenerate step(1);
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        Type(dialog, CScrAnlGenerateEditor::kTarget, u"30000");
        Click(dialog, IDOK);
        return IDCANCEL;
    });
    ASSERT_TRUE(step.Edit(nullptr, true, collector, false));
    EXPECT_DOUBLE_EQ(step.m_target, 30000.0);
    EXPECT_EQ(step.GetTypeId(), CScrAnlStep::kGenerateHP);
}

TEST_F(ScrStepEditorTest, CommentEditorStoresTheText) {
    CScrAnlCommentStep step;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        Type(dialog, CScrAnlCommentStepEditor::kText, u"REM fill slowly");
        Click(dialog, IDOK);
        return IDCANCEL;
    });
    ASSERT_TRUE(step.Edit(nullptr, true, collector, false));
    EXPECT_EQ(step.m_text, CStr(u"REM fill slowly"));
}

TEST_F(ScrStepEditorTest, EvacuateEditorStoresCustomValuesAndKeepsThemWhenAPresetIsChosen) {
    using E = CScrAnlLPEvacuateDlg;
    CScrAnlLPEvacuate step;
    bool timeWithPreset = true;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        // A new step starts with a preset, whose time field is disabled. The custom choice is the
        // last button and has to be clicked before the time can be typed.
        timeWithPreset = Enabled(dialog, E::kTime);
        Click(dialog, E::kChoiceLast);
        Type(dialog, E::kTime, u"7");
        Click(dialog, IDOK);
        return IDCANCEL;
    });
    ASSERT_TRUE(step.Edit(nullptr, true, collector, false));
    EXPECT_FALSE(timeWithPreset);
    EXPECT_EQ(step.GetEvacuation().GetChoice(), EVAC_CUSTOM);
    EXPECT_EQ(step.GetEvacuation().GetEvacTime().GetValue(), 7);

    // The callback serves one dialog, so the second edit needs its own.
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        Click(dialog, E::kChoiceFirst);
        Click(dialog, IDOK);
        return IDCANCEL;
    });
    ASSERT_TRUE(step.Edit(nullptr, true, collector, false));
    EXPECT_EQ(step.GetEvacuation().GetChoice(), EVAC_PRESET_0);
    // The step is switched back to custom before the time is read. Finding 7 again shows that
    // choosing a preset put the custom values aside without overwriting them.
    step.GetEvacuation().SetChoice(EVAC_CUSTOM);
    EXPECT_EQ(step.GetEvacuation().GetEvacTime().GetValue(), 7);
}

// --- texts with units ---------------------------------------------------------------------------

TEST_F(ScrStepEditorTest, PumpServoAndGenerateTextsCarryTheUnitOfTheirPressure) {
    CScrAnlLPServoStep servo;
    CScrAnlHPPumpStep pump;
    pump.m_target = 900;
    CScrAnlGenerate low(0);
    CScrAnlGenerate high(1, 500);
    // The label is looked up and not written out, so the test follows whichever pressure unit is
    // in use. It must not be empty, or the comparisons would pass for texts that name no unit.
    const std::u16string units = DT2Pressure().GetUnitsLabel().Value();
    ASSERT_FALSE(units.empty());
    // Low pressures are shown with two decimals and high pressures with one: 14.7 reads 14.70 and
    // 900 reads 900.0.
    EXPECT_EQ(servo.GetParamText(), CStr(u"LP servo to 14.70 " + units));
    EXPECT_EQ(pump.GetParamText(), CStr(u"HP pump to 900.0 " + units));
    EXPECT_EQ(low.GetParamText(), CStr(u"Generate low pressure of 14.70 " + units));
    EXPECT_EQ(high.GetParamText(), CStr(u"Generate high pressure of 500.0 " + units));
}

TEST_F(ScrStepEditorTest, EvacuateTextNamesTheVacuumAndTheTimeWithTheirUnitsOnce) {
    CScrAnlLPEvacuate step;
    // The custom choice comes first so that the pressure and time set next are the ones the text
    // describes.
    step.GetEvacuation().SetChoice(EVAC_CUSTOM);
    step.GetEvacuation().SetEvacPressure(20.0);
    step.GetEvacuation().SetEvacTime(5);
    const std::u16string vacuum = DVacuumGauge().GetUnitsLabel().Value();
    const std::u16string minutes = UEvacTime().GetUnitsLabel().Value();
    ASSERT_FALSE(minutes.empty());
    // The comparison is exact, so a label added by both the value and the sentence would appear
    // twice and fail. Here 20.0 is shown without decimals.
    EXPECT_EQ(step.GetParamText(), CStr(u"Evacuate to 20 " + vacuum + u" for 5 " + minutes));
}

} // namespace
