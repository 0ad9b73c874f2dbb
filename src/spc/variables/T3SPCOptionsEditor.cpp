/*
 * Turns a variable list into check boxes and back. The constructor looks up each id of the editor
 * order in the list and gives the boxes a working copy of the flags; AttachFields sets the caption
 * and names the user-parameter boxes. An accepted OK empties the list and fills it again from the
 * flags.
 */
#include "spc/variables/T3SPCOptionsEditor.h"

#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMNumericEditField.h"
#include "spc/variables/SPCVarList.h"
#include "spc/variables/T3SPCVariable.h"

CT3SPCOptionsEditor::CT3SPCOptionsEditor(CWnd* parent, CT3SPCVarList* list)
    : CMessageFormDlg(parent, kTemplateId), m_list(list) {
    const auto& order = SPCEditorOrder();
    for (std::size_t p = 0; p < order.size(); ++p) {
        const int index = m_list->IndexOfId(order[p]);
        m_flags[p] = index >= 0 ? 1 : 0;
        // Without the density variable in the list the pressure keeps its default value.
        if (p == kPressurePosition && index >= 0)
            m_pressure.SetValue(m_list->GetVariable(static_cast<WORD>(index))->GetFirst());
    }
    m_working = m_flags;
    for (std::size_t p = 0; p < order.size(); ++p) {
        // Control ids follow the positions: position 16 is box 117, position 32 is box 133.
        m_boxes[p] = new CMMCheckField(kFirstBox + static_cast<int>(p), &m_working[p]);
        AddField(m_boxes[p]);
    }
    auto* pressure =
        new CMMNumericEditField<double>(kPressureEdit, &m_pressure, kPressureLabel, kPressureUnits);
    AddField(pressure);
    // The box pointer must exist by now, so the pressure field is made after the loop.
    m_boxes[kPressurePosition]->EnableWhenChecked(pressure, true);
}

bool CT3SPCOptionsEditor::AttachFields() {
    // The base answers false when it has set the focus itself, which is no failure.
    const bool result = CMessageFormDlg::AttachFields();
    CStr caption = m_list->GetTitleText();
    caption += CStr(GetWindowText());
    SetTitle(caption);
    for (int i = 0; i < 3; ++i) {
        CStr name;
        WORD hidden = 0;
        // Without a default sample the boxes keep the text they already have.
        if (!CT3SPCVariable::GetDefaultUserParameter(i, name, hidden))
            break;
        CMMCheckField* box = m_boxes[kFirstUserParameterPosition + static_cast<std::size_t>(i)];
        box->SetText(name);
        if (hidden != 0)
            box->Disable();
    }
    return result;
}

bool CT3SPCOptionsEditor::CanCloseWithOK() {
    if (!CMessageFormDlg::CanCloseWithOK())
        return false;
    // Copied only after the base class has accepted the fields, so a refused OK changes neither
    // flags nor list.
    m_flags = m_working;
    m_list->ResetToNone();
    const auto& order = SPCEditorOrder();
    for (std::size_t p = 0; p < order.size(); ++p) {
        if (m_flags[p] == 0)
            continue;
        const double first = p == kPressurePosition ? m_pressure.GetValue() : 0.0;
        m_list->AddVariable(CT3SPCVariable(order[p], first, 0.0));
    }
    return true;
}
