/*
 * Fills a combo box with the libraries whose files exist and turns the selected item back into its
 * file. Each item carries its table key, which GetSelectedLibrary looks up in the dialog's own
 * copy of the table.
 */
#include "app/shell/LibraryManagerDlg.h"

#include "forms/fields/MMButtonField.h"
#include "forms/lists/MMComboBoxField.h"

CLibraryManagerDlg::CLibraryManagerDlg(CWnd* parent, const TLibraryTable& table)
    : CMessageFormDlg(parent, kTemplateId), m_table(table) {
    auto* combo = new CMMComboBoxField(kLibraryCombo);
    // The pointer is kept only if the form accepts the field; otherwise it stays null, the list is
    // not filled and GetSelectedLibrary returns a null file.
    if (AddField(combo))
        m_combo = combo;
    auto* manage = new CMMButtonField(kManageButton);
    if (AddField(manage))
        manage->Subscribe(this, &CLibraryManagerDlg::OnManage, FIELD_EVENT_CLICK, 0, 0);
    if (!m_combo)
        return;
    bool first = true;
    // The map visits the keys in ascending order.
    for (const auto& [key, entry] : m_table) {
        if (key == kExcludedKey || !entry.isLibrary || entry.libraryFile.IsNull() ||
            !entry.libraryFile.FileExists())
            continue;
        m_combo->AddItem(entry.libraryFile.GetFileName(), static_cast<DWORD>(key), first);
        first = false;
    }
}

CFileSpec CLibraryManagerDlg::GetSelectedLibrary() {
    if (!m_combo)
        return CFileSpec();
    const int index = m_combo->GetCurSel();
    // A negative index means that nothing is selected.
    if (index < 0)
        return CFileSpec();
    const auto found = m_table.find(static_cast<int>(m_combo->GetItemData(index)));
    return found != m_table.end() ? found->second.libraryFile : CFileSpec();
}

INT CLibraryManagerDlg::OnManage(zEvent* /*event*/) {
    // The desktop offers no window that manages a library's folders; the dialog stays open.
    GetSelectedLibrary();
    return 1;
}
