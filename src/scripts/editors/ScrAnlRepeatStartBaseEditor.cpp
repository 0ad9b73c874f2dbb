/*
 * Edits a repeat start through fields bound directly to the step's members, with no copies to
 * store on OK. The mode decides between the plain count and the slope condition, and the kind
 * decides which slope limit applies; UpdateEnables reads both from the step.
 */
#include "scripts/editors/ScrAnlRepeatStartBaseEditor.h"

#include "forms/fields/MMNumericEditField.h"
#include "scripts/steps/ScrAnlRepeatStart.h"
#include "scripts/steps/ScrDescriptors.h"

CScrAnlRepeatStartBaseEditor::CScrAnlRepeatStartBaseEditor(CWnd* parent, CScrAnlRepeatStartBase& step,
                                                           bool editable)
    : CScrStepEditor(parent, kTemplateId, step, !editable), m_repeat(step) {
    AddRadio(kModeCount, kModeUntil, step.m_mode);
    AddRadio(kKindFirst, kKindLast, step.m_kind);
    AddNumber<DRepeatCount>(kCount, step.m_count, kCount + 1);
    AddNumber<DRepeatCount>(kMaxPasses, step.m_maxPasses, kMaxPasses + 1);
    AddNumber<DPressureSlope>(kPressureSlope, step.m_pressureSlope, kPressureSlope + 1, kPressureSlope + 2);
    AddNumber<DVacuumSlope>(kVacuumSlope, step.m_vacuumSlope, kVacuumSlope + 1, kVacuumSlope + 2);
}

void CScrAnlRepeatStartBaseEditor::UpdateEnables() {
    // In the until mode with kind 2, the maximum passes, the kind group and the vacuum limit are
    // usable. With kind 0 or 1 the pressure limit takes the place of the vacuum limit. In the
    // count mode only the count is usable.
    const bool until = m_repeat.m_mode == CScrAnlRepeatStartBase::kUntil;
    const WORD kind = m_repeat.m_kind;
    EnableField(FindField(kCount), !until);
    EnableField(FindField(kMaxPasses), until);
    EnableField(FindField(kKindFirst), until);
    // The pressure limit serves the two pressure slopes, the vacuum limit the vacuum slope.
    EnableField(FindField(kPressureSlope), until && kind != 2);
    EnableField(FindField(kVacuumSlope), until && kind == 2);
}

bool CScrAnlRepeatStartBase::Edit(CWnd* parent, bool editable, CScrRecordCollector& /*collector*/,
                                  bool /*isNew*/) {
    CScrAnlRepeatStartBaseEditor editor(parent, *this, editable);
    return editor.Run();
}
