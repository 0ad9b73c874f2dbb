/*
 * Binds the controls of the wait step's dialog to the members of the step and keeps usable just
 * those that the chosen mode needs. Radio groups and the prompt work on the step's members
 * directly, while numbers reach the step when OK is accepted. The base class calls UpdateEnables
 * when the dialog opens and after each radio click, and puts the step back when the dialog is
 * cancelled.
 */
#include "scripts/editors/ScrAnlWaitStepEditor.h"

#include "core/text/CharFilter.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/fields/MMRadioField.h"
#include "scripts/steps/ScrAnlWaitStep.h"
#include "scripts/steps/ScrDescriptors.h"

#include <initializer_list>

CScrAnlWaitStepEditor::CScrAnlWaitStepEditor(CWnd* parent, CScrAnlWaitStep& step, bool editable)
    : CScrStepEditor(parent, kTemplateId, step, !editable), m_wait(step) {
    AddRadio(kModeFirst, kModeLast, step.m_mode);
    // Control ids run in pairs: box 1030 has its companion text at 1031, box 1032 at 1033. A new
    // number needs both ids free.
    AddNumber<DScrTime>(kMinutes, step.m_minutes, kMinutes + 1);
    AddNumber<DScrTime>(kSeconds, step.m_seconds, kSeconds + 1);
    AddText(kPrompt, step.m_prompt, CHARS_MULTILINE);
    AddRadio(kConditionFirst, kConditionLast, step.m_condition);
    AddRadio(kThresholdDirA, kThresholdDirA + 1, step.m_thresholdDirA);
    AddRadio(kThresholdDirB, kThresholdDirB + 1, step.m_thresholdDirB);
    AddRadio(kChannel, kChannel + 1, step.m_channel);
    AddRadio(kGaugeDirA, kGaugeDirA + 1, step.m_gaugeDirA);
    AddRadio(kGaugeDirB, kGaugeDirB + 1, step.m_gaugeDirB);
    // Pressures and vacuum readings show their unit beside the box; the others have no unit.
    AddNumber<DT2Pressure>(kThresholdA, step.m_thresholdA, 0, kThresholdA + 1);
    AddNumber<DT2Pressure>(kThresholdB, step.m_thresholdB, 0, kThresholdB + 1);
    AddNumber<DScrTime>(kTimeoutB, step.m_timeoutB, kTimeoutB + 1);
    AddNumber<DScrTime>(kTimeoutSlope, step.m_timeoutSlope, kTimeoutSlope + 1);
    AddNumber<DPressureSlope>(kPressureSlope, step.m_pressureSlope, kPressureSlope + 1);
    AddNumber<DVacuumGauge>(kGaugeThresholdA, step.m_gaugeThresholdA, 0, kGaugeThresholdA + 1);
    AddNumber<DVacuumGauge>(kGaugeThresholdB, step.m_gaugeThresholdB, 0, kGaugeThresholdB + 1);
    AddNumber<DScrTime>(kTimeoutGaugeB, step.m_timeoutGaugeB, kTimeoutGaugeB + 1);
    AddNumber<DScrTime>(kTimeoutVacuumSlope, step.m_timeoutVacuumSlope, kTimeoutVacuumSlope + 1);
    AddNumber<DVacuumSlope>(kVacuumSlope, step.m_vacuumSlope, kVacuumSlope + 1);
}

void CScrAnlWaitStepEditor::UpdateEnables() {
    // The mode radio group is bound to this member, so it holds the current choice without asking
    // the controls.
    const int mode = m_wait.m_mode;
    // Tells whether the current mode is in the list. In mode 5 this leaves the B threshold, its
    // direction, its timeout and the channel enabled, and disables the other fields below.
    auto in = [mode](std::initializer_list<int> modes) {
        for (int m : modes)
            if (m == mode)
                return true;
        return false;
    };
    // Each field is set on every call, whatever the mode, because switching modes must also
    // disable what the previous one used.
    EnableField(FindField(kMinutes), in({0}));
    EnableField(FindField(kSeconds), in({1}));
    EnableField(FindField(kPrompt), in({2}));
    EnableField(FindField(kConditionFirst), in({3}));
    EnableField(FindField(kThresholdDirA), in({4}));
    EnableField(FindField(kThresholdA), in({4}));
    EnableField(FindField(kThresholdDirB), in({5}));
    EnableField(FindField(kThresholdB), in({5}));
    EnableField(FindField(kTimeoutB), in({5}));
    EnableField(FindField(kChannel), in({4, 5, 6, 7}));
    EnableField(FindField(kPressureSlope), in({6, 7}));
    EnableField(FindField(kTimeoutSlope), in({7}));
    EnableField(FindField(kGaugeDirA), in({8}));
    EnableField(FindField(kGaugeThresholdA), in({8}));
    EnableField(FindField(kGaugeDirB), in({9}));
    EnableField(FindField(kGaugeThresholdB), in({9}));
    EnableField(FindField(kTimeoutGaugeB), in({9}));
    EnableField(FindField(kVacuumSlope), in({10, 11}));
    EnableField(FindField(kTimeoutVacuumSlope), in({11}));
}

// Returns true only after OK; on cancel the base editor has already restored the step by the time
// this returns.
bool CScrAnlWaitStep::Edit(CWnd* parent, bool editable, CScrRecordCollector& /*collector*/, bool /*isNew*/) {
    CScrAnlWaitStepEditor editor(parent, *this, editable);
    return editor.Run();
}
