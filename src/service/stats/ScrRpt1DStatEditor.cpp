// The editor of a one-variable statistics item.

#include "service/stats/ScrRpt1DStatEditor.h"

#include "forms/fields/MMActionButton.h"
#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/fields/MMTextEditField.h"
#include "scripts/showif/ScrShowIfButton.h"
#include "service/stats/NoviceRpt1DStatSubEditor.h"
#include "service/stats/ScrStatLimitsDlg.h"

#include <algorithm>

namespace {

// Width and decimals of the limit fields of statistic i.
std::pair<int, int> Stat1DLimitFormat(int i) {
    // The first number is the width, the second the decimals. ELAPSED takes no decimals because
    // its values are shown as whole minutes.
    if (i == CScrRpt1DStat::CV)
        return {8, 5};
    if (i == CScrRpt1DStat::ELAPSED)
        return {6, 0};
    return {17, 9};
}

} // namespace

CScrRpt1DStatEditor::CScrRpt1DStatEditor(CWnd* parent, CScrRpt1DStat& item, const CScrRecording* recording)
    : CScrStepEditor(parent, kTemplate, item, false), m_item(item), m_recording(recording) {
    // The title is edited in a copy and goes back to the item in Accept, while the entry fields
    // below are given the item's own members.
    item.GetTitle(m_title);
    AddText(kTitle, m_title, 0);
    AddField(new CScrShowIfButton(item, this));
    // Without its statistic list: here every statistic has a box of its own.
    m_variableEditor =
        new CNoviceRpt1DStatSubEditor(item.GetVariant(), this, recording, item.GetChoice(), 0, false);
    CMMField* window = m_variableEditor->GetWindowField();
    // The control ids of a statistic are the four first ids plus its index. For CV, index 2, these
    // are 1822 for the box, 1842 for the decimals, 1862 for the label and 1882 for the limits
    // button.
    for (int i = 0; i < CScrRpt1DStat::kStatCount; ++i) {
        SScrStatEntry& entry = item.GetEntry(i);
        CMMCheckField* box = AddCheck(kSelectedFirst + i, entry.selected);
        CMMTextEditField* decimals = AddText(kDecimalsFirst + i, entry.decimals, 0);
        CMMTextEditField* label = AddText(kLabelFirst + i, entry.label, 0);
        AddField(new CMMActionButton(kLimitsFirst + i, [this, i] { OnLimitsButton(kLimitsFirst + i); }));
        if (!box)
            continue;
        box->EnableWhenChecked(decimals, true);
        box->EnableWhenChecked(label, true);
        // The window serves only the largest change, so its field follows that one box. It belongs
        // to the sub-editor, which must therefore be created before this loop.
        if (i == CScrRpt1DStat::LARGEST_CHANGE && window)
            box->EnableWhenChecked(window, true);
    }
}

BOOL CScrRpt1DStatEditor::OnInitDialog() {
    // The base class runs first, so the dialog is set up before the recording's name is put in.
    // Without a recording the name is blanked.
    const BOOL result = CScrStepEditor::OnInitDialog();
    if (CWnd* name = GetDlgItem(kRecordingName))
        name->SetWindowText(m_recording ? m_recording->GetName().c_str() : u"");
    return result;
}

WORD CScrRpt1DStatEditor::GetChosenVariable() const {
    return m_variableEditor->GetChosenVariable();
}

void CScrRpt1DStatEditor::OnLimitsButton(int controlId) {
    const int i = controlId - kLimitsFirst;
    // The index comes from a control id, and one outside the button range would reach past the
    // entries. Button 1883 gives 3, MINIMUM, with limit fields of width 17 and 9 decimals.
    if (i < 0 || i >= CScrRpt1DStat::kStatCount)
        return;
    const auto [width, decimals] = Stat1DLimitFormat(i);
    CScrStatLimitsDlg limits(this, m_item.GetEntry(i), width, decimals);
    limits.Run();
}

bool CScrRpt1DStatEditor::Accept() {
    // A decimals text with blanks around it would fall back to the default format.
    for (int i = 0; i < CScrRpt1DStat::kStatCount; ++i)
        m_item.GetEntry(i).decimals.Trim();
    m_item.SetTitle(m_title);
    // The sub-editor holds the chosen variable as a position in its list, so the item's choice is
    // complete only after this call.
    m_variableEditor->StoreChoice();
    return true;
}
