/*
 * Runs the form for one chart on a working copy of its settings. CControlGraph::Edit makes the
 * copy, runs the form and assigns the copy back when it was confirmed. The axis and number fields
 * are bound to the copy directly, while the variable and the two modes pass through members of the
 * form. Those members are filled before the fields are created and written to the copy in
 * CanCloseWithOK.
 */
#include "spc/control/ControlGraphEdit.h"

#include "forms/fields/MMNumericEditField.h"
#include "forms/fields/MMRadioField.h"
#include "sample/report/editors/GraphAxisSubEditor.h"
#include "spc/variables/SPCValueFieldRange.h"
#include "spc/variables/SPCVarComboBox.h"
#include "spc/variables/SPCVarList.h"

#include <boost/format.hpp>

namespace {

// A mode outside the buttons (only a damaged file holds one) shows the first button.
WORD ButtonOf(short mode) {
    // A stored mode 7 gives button 0, and confirming the form then stores 0 in its place.
    return mode >= 0 && mode <= 2 ? static_cast<WORD>(mode) : WORD{0};
}

} // namespace

CControlGraphEdit::CControlGraphEdit(CWnd* parent, CControlGraph* working, CBaseSPCVarList* list,
                                     std::size_t slot)
    : CMessageFormDlg(parent, kTemplateId), m_copy(*working), m_list(list), m_slot(slot) {
    // The selection and both button numbers are set first, because the fields below receive their
    // addresses.
    m_selection = MatchingEntry(*m_list, m_copy.GetVariable());
    m_center = ButtonOf(m_copy.centerMode);
    m_limit = ButtonOf(m_copy.limitMode);
    m_combo = m_list->CreateComboBox(kVariableCombo, &m_selection);
    AddField(m_combo);
    m_copy.axis.CreateEditor(this, kAxisBase, false);
    auto* center = new CMMRadioField(kFirstCenterButton, kCenterValueButton, &m_center);
    auto* limits = new CMMRadioField(kFirstLimitButton, kLimitValuesButton, &m_limit);
    auto* centerValue = new CMMNumericEditField<double>(kCenterValue, &m_copy.centerValue, 0, 0);
    auto* sigma = new CMMNumericEditField<double>(kSigma, &m_copy.sigma, 0, 0);
    auto* limit1 = new CMMNumericEditField<double>(kLimit1, &m_copy.limit1, 0, 0);
    auto* limit2 = new CMMNumericEditField<double>(kLimit2, &m_copy.limit2, 0, 0);
    for (CMMField* field :
         {static_cast<CMMField*>(center), static_cast<CMMField*>(limits), static_cast<CMMField*>(centerValue),
          static_cast<CMMField*>(sigma), static_cast<CMMField*>(limit1), static_cast<CMMField*>(limit2)})
        AddField(field);
    // The centre value goes with its own button; likewise sigma and the two limits below go with
    // theirs, so a number can be typed only where the chosen mode uses it.
    center->EnableWhenSelected(centerValue, kCenterValueButton);
    limits->EnableWhenSelected(sigma, kSigmaButton);
    limits->EnableWhenSelected(limit1, kLimitValuesButton);
    limits->EnableWhenSelected(limit2, kLimitValuesButton);
    // Sigma is left out of the widened fields: it is a factor on the deviation, not a value on the
    // variable's scale.
    WidenToSPCListRange(*this, *m_list, {kCenterValue, kLimit1, kLimit2, kAxisBase + 2, kAxisBase + 3});
}

bool CControlGraph::Edit(CWnd* parent, CBaseSPCVarList* list, std::size_t slot) {
    if (!list)
        return false;
    CControlGraph copy(*this);
    bool confirmed = false;
    {
        CControlGraphEdit editor(parent, &copy, list, slot);
        confirmed = editor.RunModal();
    }
    // The inner block has destroyed the form by now, so nothing is bound to the copy any more when
    // it is assigned back.
    if (confirmed)
        Assign(copy);
    return confirmed;
}

// Starts at 1 because entry 0 stands for no variable. The loop does not stop at a hit: with
// matches at 2 and 5 it returns 5.
int CControlGraphEdit::MatchingEntry(const CBaseSPCVarList& list, const CBaseSPCVariable& variable) {
    int found = 0;
    for (WORD i = 1; i < list.GetCount(); ++i) {
        const CBaseSPCVariable* entry = list.GetVariable(i);
        if (entry && entry->IsSameVariable(variable))
            found = i;
    }
    return found;
}

bool CControlGraphEdit::AttachFields() {
    // The base answers false when it has set the focus itself, which is no failure.
    const bool result = CMessageFormDlg::AttachFields();
    SetTitle(CStr(FormatFromResource(kIdsCaption) % static_cast<int>(m_slot + 1)));
    // Entry 0 is "None"; a newcomer who finds nothing else learns here where variables come from
    // rather than at the end of the report's settings.
    if (CWnd* hint = GetDlgItem(kNoVariablesHint); hint && m_list->GetCount() > 1)
        hint->ShowWindow(SW_HIDE);
    return result;
}

// If the base refuses, the copy's variable and modes stay as they were.
bool CControlGraphEdit::CanCloseWithOK() {
    if (!CMessageFormDlg::CanCloseWithOK())
        return false;
    // The combo box's choice has to be in m_selection before the index is tested below.
    m_combo->StoreSelection();
    // The range is tested before the cast, since -1 as a WORD would become 65535. Without a valid
    // entry the copy keeps its present variable.
    const CBaseSPCVariable* variable = m_selection >= 0 && m_selection < m_list->GetCount()
                                           ? m_list->GetVariable(static_cast<WORD>(m_selection))
                                           : nullptr;
    if (variable)
        m_copy.SetVariable(*variable);
    // Button numbers 0 to 2 equal the values of ECenter and ELimit, so the order of the buttons
    // and of the enumerators must stay the same.
    m_copy.centerMode = static_cast<short>(m_center);
    m_copy.limitMode = static_cast<short>(m_limit);
    return true;
}
