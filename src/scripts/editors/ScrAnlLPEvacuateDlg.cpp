/*
 * Edits the evacuation settings of a step on local copies. The constructor reads them from the
 * step's CLPEvacuation, the fields change the copies, UpdateEnables follows the choice and the
 * gauge, and Accept passes the copies to the setters. Edit runs the dialog and returns its result.
 */
#include "scripts/editors/ScrAnlLPEvacuateDlg.h"

#include "forms/fields/MMNumericEditField.h"
#include "scripts/steps/ScrAnlLPEvacuate.h"

// m_evacuation must stay declared ahead of the value members: members are initialised in the order
// of declaration, and the later ones are read through this reference.
CScrAnlLPEvacuateDlg::CScrAnlLPEvacuateDlg(CWnd* parent, CScrAnlLPEvacuate& step, bool editable)
    : CScrStepEditor(parent, kTemplateId, step, !editable), m_evacuation(step.GetEvacuation()),
      m_choice(m_evacuation.GetChoice()), m_gauge(m_evacuation.GetCrossoverGauge()),
      m_rate(m_evacuation.GetEvacRate().GetValue()),
      m_mediumPressure(m_evacuation.GetStoredMediumPressure().GetValue()),
      m_mediumVacuum(m_evacuation.GetStoredMediumVacuum().GetValue()),
      m_fast(m_evacuation.GetFastCrossover().GetValue()), m_target(m_evacuation.GetEvacPressure().GetValue()),
      m_time(m_evacuation.GetEvacTime()) {
    AddRadio(kChoiceFirst, kChoiceLast, m_choice);
    AddNumber<DHGEvacRate>(kRate, m_rate, kRate + 1, kRate + 2);
    AddRadio(kGaugeFirst, kGaugeLast, m_gauge);
    AddNumber<DMediumCrossoverPressure>(kMediumPressure, m_mediumPressure, kMediumPressure + 1,
                                        kMediumPressure + 2);
    AddNumber<DMediumCrossoverVacuum>(kMediumVacuum, m_mediumVacuum, kMediumVacuum + 1, kMediumVacuum + 2);
    AddNumber<DEvacFastCrossover>(kFastCrossover, m_fast, kFastCrossover + 1, kFastCrossover + 2);
    AddNumber<DHGEvacPressure>(kTargetPressure, m_target, kTargetPressure + 1, kTargetPressure + 2);
    AddField(new CMMNumericEditField<unsigned short>(kTime, &m_time, kTime + 1, kTime + 2));
}

void CScrAnlLPEvacuateDlg::UpdateEnables() {
    const bool custom = m_choice == EVAC_CUSTOM;
    // The gauge group is reached through the ID of its first button.
    for (int id : {int(kRate), int(kGaugeFirst), int(kFastCrossover), int(kTargetPressure), int(kTime)})
        EnableField(FindField(id), custom);
    // Each medium crossover value needs both the custom choice and its own gauge. With the third
    // gauge choice, none, both boxes are off.
    EnableField(FindField(kMediumPressure), custom && m_gauge == CROSSOVER_PRESSURE);
    EnableField(FindField(kMediumVacuum), custom && m_gauge == CROSSOVER_VACUUM);
}

bool CScrAnlLPEvacuateDlg::Accept() {
    m_evacuation.SetChoice(m_choice);
    // For a preset only the choice is stored. The copies are dropped with the dialog, so edits
    // made under custom before switching to a preset are lost.
    if (m_choice != EVAC_CUSTOM)
        return true;
    m_evacuation.SetGauge(m_gauge);
    m_evacuation.SetEvacRate(m_rate);
    m_evacuation.SetMediumCrossoverPressure(m_mediumPressure);
    m_evacuation.SetMediumCrossoverVacuum(m_mediumVacuum);
    m_evacuation.SetFastCrossover(m_fast);
    m_evacuation.SetEvacPressure(m_target);
    m_evacuation.SetEvacTime(m_time.GetValue());
    return true;
}

bool CScrAnlLPEvacuate::Edit(CWnd* parent, bool editable, CScrRecordCollector& /*collector*/,
                             bool /*isNew*/) {
    CScrAnlLPEvacuateDlg editor(parent, *this, editable);
    return editor.Run();
}
