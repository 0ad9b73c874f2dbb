/*
 * Edits one number in a dialog field bound to the member that the grid column selects. The
 * constructor parses the cell's text into that member and keeps the label text, OnInitDialog shows
 * the label once the controls exist, and an accepted OK copies the field's text out. Columns other
 * than 2, 3, 5 and 6 get no field and an empty label.
 */
#include "sample/conditions/editors/PTableGridColumnEditor.h"

#include "forms/fields/MMNumericEditField.h"

namespace {

constexpr int kValueField = 2601;
constexpr int kLabel = 2599;
constexpr int kUnitsLabel = 2600;

// Blank text, such as two spaces, is not parsed, so the value keeps its constructed state.
template <class T> void ParseInto(TFormattedNumeric<T>& value, const CStr& text) {
    CStr trimmed = text;
    if (!trimmed.Trim().IsEmpty())
        value.SetFromText(trimmed);
}

} // namespace

CPTableGridColumnEditor::CPTableGridColumnEditor(CWnd* parent, const CStr& initialText, int column,
                                                 WORD scanMode, UINT caption)
    : CMessageFormDlg(parent, kTemplate) {
    SetTitle(CStr(caption));
    switch (column) {
    case 2:
        ParseInto(m_increment, initialText);
        AddField(new CMMNumericEditField<double>(kValueField, &m_increment, 0, kUnitsLabel));
        m_label = CStr(static_cast<UINT>(19994));
        break;
    case 3:
        ParseInto(m_pointsPerDecade, initialText);
        AddField(new CMMNumericEditField<unsigned short>(kValueField, &m_pointsPerDecade, 0, kUnitsLabel));
        m_label = CStr(static_cast<UINT>(19995));
        break;
    case 5:
        ParseInto(m_volume, initialText);
        AddField(new CMMNumericEditField<double>(kValueField, &m_volume, 0, kUnitsLabel));
        m_label = CStr(static_cast<UINT>(19996));
        break;
    case 6: {
        // The cast gives both branches a common base type; mode 1 edits m_intrScanRate, other
        // modes m_pressScanRate.
        TFormattedNumeric<double>& rate =
            scanMode == 1 ? static_cast<TFormattedNumeric<double>&>(m_intrScanRate) : m_pressScanRate;
        ParseInto(rate, initialText);
        AddField(new CMMNumericEditField<double>(kValueField, &rate, 0, kUnitsLabel));
        m_label = CStr(static_cast<UINT>(19997));
        break;
    }
    default:
        break;
    }
}

BOOL CPTableGridColumnEditor::OnInitDialog() {
    const BOOL result = CMessageFormDlg::OnInitDialog();
    if (CWnd* label = GetDlgItem(kLabel))
        label->SetWindowText(m_label.Value());
    return result;
}

bool CPTableGridColumnEditor::CanCloseWithOK() {
    if (!CMessageFormDlg::CanCloseWithOK())
        return false;
    // The text is read while the control still exists; a refused OK leaves m_result as it was.
    if (CWnd* value = GetDlgItem(kValueField))
        m_result = CStr(value->GetWindowText());
    return true;
}
