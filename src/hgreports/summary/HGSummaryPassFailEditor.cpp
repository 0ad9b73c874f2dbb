/*
 * Edits one pass/fail test in place: the limits, flags and texts are bound to the test record
 * itself, while the radio buttons work on the page's own m_variable. OnVariableChanged compares
 * that copy with the record and carries a real change over, giving both limits the new variable's
 * full range. Applying the page has the owning summary page reword its test labels.
 */
#include "hgreports/summary/HGSummaryPassFailEditor.h"

#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/fields/MMRadioField.h"
#include "forms/fields/MMTextEditField.h"
#include "hgreports/summary/HGSummaryEditor.h"
#include "hgreports/summary/HGSummaryPassFail.h"
#include "hgreports/summary/SummaryEditorPages.h"
#include "hgreports/summary/SummaryIds.h"
#include "sample/conditions/editors/ReadOnlyPage.h"

#include <boost/format.hpp>

namespace {

enum EControl : int {
    ID_CHECK_MAXIMUM = 240,
    ID_CHECK_MINIMUM = 241,
    ID_MAXIMUM = 242,
    ID_MINIMUM = 243,
    ID_ABOVE_TEXT = 244,
    ID_BELOW_TEXT = 245,
    ID_MAXIMUM_UNITS = 247,
    ID_MINIMUM_UNITS = 249,
};

} // namespace

CHGSummaryPassFailEditor::CHGSummaryPassFailEditor(CHGSummaryPassFail* test, int index,
                                                   CHGSummaryEditor* owner, CContainer* container)
    : CMMIEditor(kTemplate, container, test, SummaryPageHub(container), SummaryPageFile(container)),
      m_test(test), m_index(index), m_owner(owner) {
    AttachDataObject();
    // Has to come before WidenUncheckedLimits, which picks the formatter by this number. A number
    // without a radio button falls back to variable 0.
    if (m_test->variable < 0 || m_test->variable > kLastVariable - kFirstVariable)
        m_test->variable = 0;
    m_variable = static_cast<unsigned short>(m_test->variable);
    // Limits that are not checked must not fail the test; the checked ones are the lab's own.
    m_test->WidenUncheckedLimits();
    auto* variable = new CMMRadioField(kFirstVariable, kLastVariable, &m_variable);
    if (AddField(variable))
        variable->Subscribe(this, &CHGSummaryPassFailEditor::OnVariableChanged, FIELD_EVENT_CLICK,
                            kFirstVariable, kLastVariable);
    auto* checkMinimum = new CMMCheckField(ID_CHECK_MINIMUM, reinterpret_cast<short*>(&m_test->checkMinimum));
    auto* minimum = new CMMNumericEditField<double>(ID_MINIMUM, &m_test->minimum, 0, ID_MINIMUM_UNITS);
    auto* belowText = new CMMTextEditField(ID_BELOW_TEXT, &m_test->belowMinimumText, kTextLimit);
    auto* checkMaximum = new CMMCheckField(ID_CHECK_MAXIMUM, reinterpret_cast<short*>(&m_test->checkMaximum));
    auto* maximum = new CMMNumericEditField<double>(ID_MAXIMUM, &m_test->maximum, 0, ID_MAXIMUM_UNITS);
    auto* aboveText = new CMMTextEditField(ID_ABOVE_TEXT, &m_test->aboveMaximumText, kTextLimit);
    for (CMMField* field :
         std::initializer_list<CMMField*>{checkMinimum, minimum, belowText, checkMaximum, maximum, aboveText})
        AddField(field);
    checkMinimum->EnableWhenChecked(minimum, false);
    checkMinimum->EnableWhenChecked(belowText, false);
    checkMaximum->EnableWhenChecked(maximum, false);
    checkMaximum->EnableWhenChecked(aboveText, false);
    AttachFields();
    if (GetSafeHwnd()) {
        CStr caption(GetWindowText().c_str());
        if (caption.IsEmpty())
            caption = CStr(IDS_PASSFAIL_TITLE);
        // Tests are counted from 1 on screen, so index 0 gives a title ending in 1.
        SetTitle(CStr(boost::wformat(L"%s %d") % caption.ToWide() % (m_index + 1)));
    }
    RefreshAll();
    // Filling the page does not count as an edit by the user.
    SetModified(false);
}

void CHGSummaryPassFailEditor::RefreshAll() {
    CMMIEditor::RefreshAll();
    KeepReadOnly(*this);
}

INT CHGSummaryPassFailEditor::OnVariableChanged(zEvent* /*event*/) {
    // Clicking the variable already in use must keep the limits typed for it, since the call below
    // would reset both.
    if (static_cast<int>(m_variable) == m_test->variable)
        return 0;
    m_test->SetVariableWithFullRange(m_variable);
    // The limits were replaced behind the two fields, so both are refreshed to show the new
    // values.
    for (int id : {int(ID_MINIMUM), int(ID_MAXIMUM)}) {
        if (CMMField* field = FindField(id))
            field->Refresh();
    }
    SetModified(true);
    return 0;
}

void CHGSummaryPassFailEditor::Apply() {
    // m_owner is tested because the summary page may close first and detach itself. The record
    // already holds a newly picked variable here, so the labels can be reworded before the base
    // class applies.
    if (m_owner)
        m_owner->UpdateTestTexts();
    CMMIEditor::Apply();
}
