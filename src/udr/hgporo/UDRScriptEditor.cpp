/*
 * Edits a script's name and text in a form and allows OK only while the name is not empty. The
 * fields write into the dialog's own copies, which the caller reads back through GetName and
 * GetText.
 */
#include "udr/hgporo/UDRScriptEditor.h"

#include "forms/fields/MMField.h"
#include "forms/fields/MMTextEditField.h"
#include "platform/window/Wnd.h"
#include "udr/hgporo/ScriptFiles.h"
#include "udr/hgporo/UDRTypeIds.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr BYTE kScriptFontFixedPitch = 1;

} // namespace

CUDRScriptEditor::CUDRScriptEditor(CWnd* parent, const CStr& name, const CStr& text)
    : CMessageFormDlg(parent, IDD_UDR_SCRIPT_EDITOR), m_name(name), m_text(text) {
    m_nameField = new CMMTextEditField(kName, &m_name);
    if (AddField(m_nameField))
        m_nameField->Subscribe(this, &CUDRScriptEditor::OnNameChanged, FIELD_EVENT_VALID_CHANGE, kName,
                               kName);
    else
        m_nameField = nullptr;
    AddField(new CMMTextEditField(kText, &m_text, 0, 0, 0, 0));
}

BOOL CUDRScriptEditor::OnInitDialog() {
    const BOOL result = CMessageFormDlg::OnInitDialog();
    CWnd* text = GetDlgItem(kText);
    if (text) {
        LOGFONT face;
        if (CFont* current = text->GetFont())
            current->GetLogFont(&face);
        // Clearing the two low bits removes the old pitch and keeps the family in the upper bits:
        // 0x22 becomes 0x20, then 0x21.
        face.lfPitchAndFamily = static_cast<BYTE>((face.lfPitchAndFamily & ~3) | kScriptFontFixedPitch);
        const std::u16string courier = u"Courier New";
        // Zeroing the whole array first leaves the copied name terminated.
        std::fill(std::begin(face.lfFaceName), std::end(face.lfFaceName), 0);
        std::copy(courier.begin(), courier.end(), face.lfFaceName);
        // The control does not own its font, so the font is a member; a local one would be
        // destroyed on return.
        if (m_font.CreateFontIndirect(&face))
            text->SetFont(&m_font);
    }
    UpdateOk();
    return result;
}

INT CUDRScriptEditor::OnNameChanged(zEvent* /*event*/) {
    // UpdateOk tests m_name, not the control, so the typed text has to be committed first.
    if (m_nameField)
        m_nameField->CommitChange();
    UpdateOk();
    return 0;
}

void CUDRScriptEditor::UpdateOk() {
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(m_name.IsEmpty() ? FALSE : TRUE);
}

CStr CUDRScriptEditor::GetText() const {
    return WithScriptLineEnds(m_text);
}
