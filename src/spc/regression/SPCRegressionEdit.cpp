/*
 * Edits a regression report in place: the fields write into the report's own members, while the
 * variable combo boxes write list indexes into m_selections. TakeSelections turns these indexes
 * into variables of the slots, after every change of a combo box and once more on OK. The
 * destination is saved at the start, because the constructor itself changes it, and is put back on
 * Cancel.
 */
#include "spc/regression/SPCRegressionEdit.h"

#include "core/runtime/UserMessage.h"
#include "forms/fields/MMCheckField.h"
#include "platform/window/Wnd.h"
#include "spc/control/ControlGraphEdit.h"
#include "spc/regression/SPCRegression.h"
#include "spc/report/SPCReportSubEdit.h"
#include "spc/variables/SPCValueFieldRange.h"
#include "spc/variables/SPCVarComboBox.h"
#include "spc/variables/SPCVarList.h"

#include <functional>

namespace {

// A variable combo box that tells the editor of every change.
class CRegressionVarCombo : public CSPCVarComboBox {
public:
    CRegressionVarCombo(CBaseSPCVarList* list, int controlId, int* selection, std::function<void()> onChange)
        : CSPCVarComboBox(list, controlId, selection), m_onChange(std::move(onChange)) {}
    // The callback runs after the base has committed, and only when the base reports a nonzero
    // result.
    int CommitChange() override {
        const int result = CSPCVarComboBox::CommitChange();
        if (result)
            m_onChange();
        return result;
    }

private:
    std::function<void()> m_onChange;
};

} // namespace

CSPCRegressionEdit::CSPCRegressionEdit(CWnd* parent, CSPCRegression* report)
    : CMessageFormDlg(parent, kTemplateId), m_report(report) {
    // Has to precede the folder change below, or Cancel would bring back the changed destination.
    report->keptDestination = report->destination;
    new CSPCReportSubEdit(this, report);
    // The file chooser of a file destination starts in the folder of the first sample.
    const CSPCSampleList& samples = report->GetSamples();
    if (samples.GetSampleCount() > 0) {
        CFileSpec file = report->destination.GetFileSpec();
        file.SetFolder(samples.GetSampleFile(0).GetFolder());
        file.SetFileName(CStr(u"*.*"));
        report->destination.SetFileSpec(file);
    }
    for (std::size_t slot = 0; slot < CSPCRegression::kSlots; ++slot)
        report->slots[slot].axis.CreateEditor(this, kAxisBases[slot], false);
    AddField(new CMMCheckField(kLabelPoints, &report->labelPoints));
    CBaseSPCVarList& list = report->GetVariableList();
    for (std::size_t slot = 0; slot < CSPCRegression::kSlots; ++slot) {
        // The index is set before the combo box receives its address. The box keeps working on
        // this member, so the array must live as long as the box.
        m_selections[slot] = CControlGraphEdit::MatchingEntry(list, *report->slots[slot].variable);
        m_combos[slot] = new CRegressionVarCombo(&list, kVariableCombos[slot], &m_selections[slot],
                                                 [this] { TakeSelections(); });
        AddField(m_combos[slot]);
    }
    // Runs once the axis editors exist, on two controls of each: for the first axis, 1324 and
    // 1325.
    for (int base : kAxisBases)
        WidenToSPCListRange(*this, list, {base + 2, base + 3});
}

bool CSPCRegressionEdit::AttachFields() {
    // The base answers false when it has set the focus itself, which is no failure.
    const bool result = CMessageFormDlg::AttachFields();
    CStr caption = m_report->GetVariableList().GetTitleText();
    caption += CStr(GetWindowText());
    SetTitle(caption);
    // Entry 0 is "None": with nothing else to choose, the hint says where variables come from.
    if (CWnd* hint = GetDlgItem(kNoVariablesHint); hint && m_report->GetVariableList().GetCount() > 1)
        hint->ShowWindow(SW_HIDE);
    return result;
}

// Takes all four slots, not just the changed one. An index outside the list, such as -1 or the
// list's count, clears the slot's variable and leaves its axis range alone.
void CSPCRegressionEdit::TakeSelections() {
    const CBaseSPCVarList& list = m_report->GetVariableList();
    for (std::size_t slot = 0; slot < CSPCRegression::kSlots; ++slot) {
        m_combos[slot]->StoreSelection();
        const int index = m_selections[slot];
        const CBaseSPCVariable* variable =
            index >= 0 && index < list.GetCount() ? list.GetVariable(static_cast<WORD>(index)) : nullptr;
        if (variable)
            m_report->slots[slot].SetVariable(*variable);
        else
            m_report->slots[slot].variable->Clear();
    }
}

bool CSPCRegressionEdit::CanCloseWithOK() {
    if (!CMessageFormDlg::CanCloseWithOK())
        return false;
    // Brings the indexes up to date before they are tested. The slots keep these variables even if
    // OK is then refused.
    TakeSelections();
    bool anyY = false;
    for (std::size_t slot = 1; slot < CSPCRegression::kSlots; ++slot)
        anyY = anyY || m_selections[slot] > 0;
    // Index 0 is "None", so x and at least one y need an index above 0.
    if (m_selections[0] <= 0 || !anyY) {
        PostUserMessageId(kIdsNoVariable, GetSafeHwnd());
        return false;
    }
    if (m_report->GetSamples().HasNoSource()) {
        PostUserMessageId(kIdsNoSample, GetSafeHwnd());
        return false;
    }
    return true;
}

bool CSPCRegressionEdit::CanCancel() {
    if (!CMessageFormDlg::CanCancel())
        return false;
    // Only the destination is put back; the slots keep what TakeSelections gave them.
    m_report->destination = m_report->keptDestination;
    return true;
}
