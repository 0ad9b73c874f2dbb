/*
 * Edits a pump step through fields bound directly to its members. UpdateEnables can therefore read
 * the current choices from the step itself, and no values are copied back at the end.
 */
#include "scripts/editors/ScrAnlHPPumpStepEditor.h"

#include "forms/fields/MMNumericEditField.h"
#include "scripts/steps/ScrAnlHPPumpStep.h"
#include "scripts/steps/ScrDescriptors.h"

CScrAnlHPPumpStepEditor::CScrAnlHPPumpStepEditor(CWnd* parent, CScrAnlHPPumpStep& step, bool editable)
    : CScrStepEditor(parent, kTemplateId, step, !editable), m_pump(step) {
    AddRadio(kRun, kStop, step.m_stop);
    AddRadio(kToTarget, kAtRate, step.m_rateMode);
    AddRadio(kDownFirst, kDownFirst + 1, step.m_downward);
    AddNumber<DServoPumpPress>(kTarget, step.m_target, 0, kTarget + 2);
    AddNumber<DPressScanRate>(kRate, step.m_rate, 0, kRate + 1);
}

void CScrAnlHPPumpStepEditor::UpdateEnables() {
    // With m_stop 0 and m_rateMode 1 the rate and its direction are usable and the target is not.
    // With m_stop 1 these fields are all off, and only the run and stop group is left alone.
    const bool running = m_pump.m_stop == 0;
    const bool atRate = m_pump.m_rateMode != 0;
    EnableField(FindField(kToTarget), running);
    EnableField(FindField(kTarget), running && !atRate);
    EnableField(FindField(kRate), running && atRate);
    EnableField(FindField(kDownFirst), running && atRate);
}

bool CScrAnlHPPumpStep::Edit(CWnd* parent, bool editable, CScrRecordCollector& /*collector*/,
                             bool /*isNew*/) {
    CScrAnlHPPumpStepEditor editor(parent, *this, editable);
    return editor.Run();
}
