/*
 * Edits the name and variable selection of a recording step and keeps the script's collector in
 * line with them. The constructor takes an existing step's recording out of the collector; from
 * then on the dialog must end in exactly one registration, made by Accept or by OnCancelled. A new
 * step is registered by Accept only. The two derived editors add the fields of their own step and
 * share this sequence.
 */
#include "scripts/editors/ScrAnlRecordingEdit.h"

#include "core/runtime/UserMessage.h"
#include "core/text/CharFilter.h"
#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/fields/MMTextEditField.h"
#include "scripts/steps/ScrAnlRecordData.h"
#include "scripts/steps/ScrAnlRecordStart.h"
#include "scripts/steps/ScrDescriptors.h"

CScrAnlRecordingEdit::CScrAnlRecordingEdit(CWnd* parent, UINT templateId, CScrAnlStep& step,
                                           CScrAnlRecordData& data, CScrRecordCollector& collector,
                                           bool isNew, bool editable)
    : CScrStepEditor(parent, templateId, step, !editable), m_recordingStep(step), m_data(data),
      m_collector(collector), m_isNew(isNew), m_name(data.GetName()),
      m_selection(static_cast<std::size_t>(data.GetVariableCount()), 0) {
    // This must come before the step's data changes, while the step still describes what was
    // registered. A new step has nothing in the collector to take out.
    if (!m_isNew)
        m_recordingStep.UnregisterRecording(m_collector);
    AddText(kName, m_name, CHARS_PRINTABLE);
    // m_selection has its full size from the initialiser list and must not grow later, because
    // each check box is bound to an element of it.
    for (int i = 0; i < data.GetVariableCount(); ++i) {
        Selected(i) = static_cast<short>(data.IsSelected(i) ? 1 : 0);
        AddCheck(kFirstCheck + i, Selected(i));
    }
}

bool CScrAnlRecordingEdit::Accept() {
    // The new values go into the step before the checks, since both checks read them from there.
    // If a check fails the dialog stays open with the step already changed; the next OK writes it
    // again, and a cancel restores it.
    m_data.SetName(m_name);
    for (int i = 0; i < m_data.GetVariableCount(); ++i)
        m_data.Select(i, Selected(i) != 0);
    if (m_data.SelectedPositions().empty()) {
        PostUserMessageId(kNoVariable, GetSafeHwnd());
        return false;
    }
    if (!m_recordingStep.IsRecordingCompatible(m_collector)) {
        PostUserMessageId(kConflict, GetSafeHwnd());
        return false;
    }
    // Reached only when both checks have passed, so a refused OK leaves the collector without this
    // step.
    m_recordingStep.RegisterRecording(m_collector);
    return true;
}

void CScrAnlRecordingEdit::OnCancelled() {
    // The step was restored as it was when the editor opened, and that is what the collector
    // counted then: it is counted again whatever its selection or its fit with the other steps,
    // so that the use counts stay what they were.
    if (!m_isNew)
        m_recordingStep.RegisterRecording(m_collector);
}

CScrAnlRecordStartEdit::CScrAnlRecordStartEdit(CWnd* parent, CScrAnlRecordStart& step,
                                               CScrRecordCollector& collector, bool isNew, bool editable)
    : CScrAnlRecordingEdit(parent, kTemplateId, step, step.GetData(), collector, isNew, editable) {
    AddNumber<DScrInterval>(kInterval, step.m_interval);
}

CScrAnlStoreRecordingEdit::CScrAnlStoreRecordingEdit(CWnd* parent, CScrAnlStoreRecording& step,
                                                     CScrRecordCollector& collector, bool isNew,
                                                     bool editable)
    : CScrAnlRecordingEdit(parent, kTemplateId, step, step.GetData(), collector, isNew, editable),
      m_store(step) {
    for (std::size_t i = 0; i < kTexts.size(); ++i) {
        m_texts[i] = step.GetItemText(kTexts[i].variable);
        // The framework's default character filter.
        AddField(new CMMTextEditField(kTexts[i].control, &m_texts[i], 0, kTexts[i].label, 0));
    }
}

void CScrAnlStoreRecordingEdit::UpdateEnables() {
    // Each text box follows the check box of its variable: box 1080 holds the text of variable 21
    // and is usable while check box 1071 (1050 + 21) is on.
    for (const STextControl& text : kTexts)
        EnableField(FindField(text.control), Selected(text.variable) != 0);
}

bool CScrAnlStoreRecordingEdit::Accept() {
    // The texts are stored ahead of the base's checks and registration, including those of
    // variables that are not selected.
    for (std::size_t i = 0; i < kTexts.size(); ++i)
        m_store.SetItemText(kTexts[i].variable, m_texts[i]);
    return CScrAnlRecordingEdit::Accept();
}

bool CScrAnlRecordStart::Edit(CWnd* parent, bool editable, CScrRecordCollector& collector, bool isNew) {
    CScrAnlRecordStartEdit editor(parent, *this, collector, isNew, editable);
    return editor.Run();
}

bool CScrAnlStoreRecording::Edit(CWnd* parent, bool editable, CScrRecordCollector& collector, bool isNew) {
    CScrAnlStoreRecordingEdit editor(parent, *this, collector, isNew, editable);
    return editor.Run();
}
