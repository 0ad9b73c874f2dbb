// The editor of a summary variable.

#include "service/summary/ScrRptSummaryVarEdit.h"

#include "core/runtime/UserMessage.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/lists/MMComboBoxField.h"
#include "service/stats/NoviceRpt1DStatSubEditor.h"
#include "service/stats/NoviceRpt2DStatSubEditor.h"
#include "service/summary/ScrRptSummaryVar.h"
#include "service/summary/ScrSummaryStrings.h"

namespace {

// The same format serves both of the field's format arguments, with no decimals, since the value
// is itself a count of decimals.
constexpr SNumberFormat kSummaryVarDecimalsFormat{1, 0, NUMBER_FIXED};

// Looks for the space character alone; an empty name passes here and has to be caught separately,
// as CanCloseWithOK does first.
bool SummaryVarNameHasBlank(const CStr& name) {
    return name.Value().find(u' ') != std::u16string::npos;
}

} // namespace

// Name, label, shown flag, decimals and kind are edited in members of this form and reach the
// variable only through CanCloseWithOK. The recording name is different: OnRecordingChanged writes
// it to the variable while the form is still open.
CScrRptSummaryVarEdit::CScrRptSummaryVarEdit(CWnd* parent, CScrRptSummaryVar& variable,
                                             const CScrRecordCollector* recordings)
    : CScrStepEditor(parent, kTemplate, variable, false), m_variable(variable), m_recordings(recordings) {
    m_name = variable.GetName();
    m_label = variable.GetLabel();
    m_shown = variable.IsShown() ? 1 : 0;
    m_decimals = variable.GetDecimals();
    m_kind = variable.GetKind() == CScrRptSummaryVar::kStat2D ? 1 : 0;

    m_recordingCombo = new CMMComboBoxField(kRecording);
    const CStr& current = variable.GetRecordingName();
    // A first pass finds out whether the variable's recording still exists, because an unknown
    // name has to become the first item, before the others are added. With null recordings neither
    // loop runs and the current name is the only item.
    bool known = false;
    for (int i = 0; recordings && i < recordings->GetCount(); ++i)
        known = known || recordings->GetAt(i)->GetName() == current;
    if (!known)
        m_recordingCombo->AddItem(current, 0, true);
    // An unknown name was added as the selected item, so selection counts as done. With "A" stored
    // and recordings B and C, the items are A (0, selected), B (1) and C (2). If several
    // recordings carry the stored name, the first one is selected.
    bool chosen = !known;
    for (int i = 0; recordings && i < recordings->GetCount(); ++i) {
        const CStr& name = recordings->GetAt(i)->GetName();
        const bool select = !chosen && name == current;
        chosen = chosen || select;
        m_recordingCombo->AddItem(name, static_cast<DWORD>(m_recordingCombo->GetPendingItems().size()),
                                  select);
    }
    // When the field is not accepted the pointer is cleared, and OnRecordingChanged then treats
    // the form as having no selection.
    if (AddField(m_recordingCombo))
        m_recordingCombo->Subscribe(this, &CScrRptSummaryVarEdit::OnRecordingChosen, LIST_EVENT_SELECTION, 0,
                                    0);
    else
        m_recordingCombo = nullptr;

    AddText(kName, m_name, 0);
    AddText(kLabel, m_label, 0);
    AddCheck(kShown, m_shown);
    auto* decimals = new CMMNumericEditField<short>(kDecimals, &m_decimals, kSummaryVarDecimalsFormat,
                                                    kSummaryVarDecimalsFormat);
    decimals->SetLimits(0, 9);
    AddField(decimals);
    AddRadio(kStat1D, kStat2D, m_kind);

    // The form owns both sections; they write the variable's choices as the operator changes them.
    const CScrNamedEntry* recording = RecordingOf(current);
    const int variant = variable.GetVariant();
    m_stat1D = new CNoviceRpt1DStatSubEditor(variant, this, recording, variable.Get1D(),
                                             static_cast<unsigned short>(variable.GetStat1D()), true);
    m_stat2D = new CNoviceRpt2DStatSubEditor(variant, this, recording, variable.Get2D(),
                                             static_cast<unsigned short>(variable.GetStat2D()), true);
}

const CScrNamedEntry* CScrRptSummaryVarEdit::RecordingOf(const CStr& name) const {
    return m_recordings ? m_recordings->Find(name) : nullptr;
}

// The base attaches the controls first; only then can the two statistic parts be enabled or
// disabled to suit the stored kind.
bool CScrRptSummaryVarEdit::AttachFields() {
    const bool result = CScrStepEditor::AttachFields();
    OnKindChanged();
    return result;
}

void CScrRptSummaryVarEdit::OnRecordingChanged() {
    const int chosen = m_recordingCombo ? m_recordingCombo->GetCurSel() : -1;
    // Without a selection the variable keeps its recording name and both parts keep the variables
    // they offer.
    if (chosen < 0)
        return;
    m_variable.SetRecordingName(m_recordingCombo->GetItemText(chosen));
    const CScrNamedEntry* recording = RecordingOf(m_variable.GetRecordingName());
    m_stat1D->SetRecording(recording);
    m_stat2D->SetRecording(recording);
}

void CScrRptSummaryVarEdit::OnKindChanged() {
    const bool twoVariables = m_kind == CScrRptSummaryVar::kStat2D;
    if (twoVariables) {
        m_stat1D->DisableAll();
        m_stat2D->EnableAll();
    } else {
        m_stat2D->DisableAll();
        m_stat1D->EnableAll();
    }
}

INT CScrRptSummaryVarEdit::OnRecordingChosen(zEvent* /*event*/) {
    OnRecordingChanged();
    return 0;
}

bool CScrRptSummaryVarEdit::CanCloseWithOK() {
    // The form's own check only marks fields in error; the variable's rules decide.
    CMessageFormDlg::CanCloseWithOK();
    // Both name checks come before the first setter, so a refused OK leaves these settings of the
    // variable unchanged and the form open.
    if (m_name.IsEmpty()) {
        PostUserMessageId(kIdsSummaryNameEmpty, GetSafeHwnd());
        return false;
    }
    if (SummaryVarNameHasBlank(m_name)) {
        PostUserMessageId(kIdsSummaryNameBlank, GetSafeHwnd());
        return false;
    }
    m_variable.SetName(m_name);
    // An empty label falls back to the name, so a variable confirmed here has a label to print.
    m_variable.SetLabel(m_label.IsEmpty() ? m_name : m_label);
    m_variable.SetShown(m_shown != 0);
    m_variable.SetDecimals(m_decimals);
    m_variable.SetKind(m_kind);
    // Both parts are stored whichever kind is chosen, so the choice of the unused part is kept for
    // a later change of kind.
    m_stat1D->StoreChoice();
    m_stat2D->StoreChoice();
    m_variable.SetStat1D(static_cast<short>(m_stat1D->GetStatistic()));
    m_variable.SetStat2D(static_cast<short>(m_stat2D->GetStatistic()));
    return true;
}
