/*
 * Edits a servo step through fields bound directly to its members, so that UpdateEnables reads the
 * live state from the step and nothing is copied back on OK.
 */
#include "scripts/editors/ScrAnlLPServoStepEditor.h"

#include "forms/fields/MMNumericEditField.h"
#include "scripts/steps/ScrAnlLPServoStep.h"
#include "scripts/steps/ScrDescriptors.h"

CScrAnlLPServoStepEditor::CScrAnlLPServoStepEditor(CWnd* parent, CScrAnlLPServoStep& step, bool editable)
    : CScrStepEditor(parent, kTemplateId, step, !editable), m_servo(step) {
    AddRadio(kServoOn, kServoOff, step.m_servoOff);
    AddRadio(kModeFirst, kModeFirst + 1, step.m_modeFlag);
    AddNumber<DLowPressure>(kTarget, step.m_target, kTarget + 1, kTarget + 2);
}

void CScrAnlLPServoStepEditor::UpdateEnables() {
    // m_servoOff is the position in the on/off group: 0 is on, 1 is off. The on/off group itself
    // is never disabled here.
    const bool on = m_servo.m_servoOff == 0;
    EnableField(FindField(kModeFirst), on);
    EnableField(FindField(kTarget), on);
}

bool CScrAnlLPServoStep::Edit(CWnd* parent, bool editable, CScrRecordCollector& /*collector*/,
                              bool /*isNew*/) {
    CScrAnlLPServoStepEditor editor(parent, *this, editable);
    return editor.Run();
}
