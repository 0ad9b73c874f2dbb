/*
 * Shows a report list as ticks and writes each change straight to the item's enabled flag. The
 * constructor records the flags before anything can change them, Fill builds the rows once the
 * dialog is initialized, and CanCancel writes the record back.
 */
#include "sample/report/editors/ReportListDlg.h"

#include "forms/lists/MMCheckListBoxField.h"
#include "sample/report/T2ReportOptions.h"

namespace {
constexpr int ID_LIST = 2233;
} // namespace

CReportListDlg::CReportListDlg(CWnd* parent, IReportListData* list)
    : CMMFormDialog(parent, kTemplate), m_list(list) {
    if (m_list)
        for (std::size_t i = 0; i < m_list->GetItemCount(); ++i) {
            const IReportListItem* item = m_list->GetItem(i);
            // Every position gets an entry, even one without an item, so that index i in the
            // record stays position i in the list.
            m_openedWith.push_back(item ? (item->IsEnabled() ? 1 : 0) : -1);
        }
    auto* field = new CMMCheckListBoxField(ID_LIST);
    if (!AddField(field))
        return;
    m_field = field;
    field->Subscribe(this, &CReportListDlg::OnCheckChanged, LIST_EVENT_CHECK_CHANGED, ID_LIST, ID_LIST);
}

BOOL CReportListDlg::OnInitDialog() {
    const BOOL result = CMMFormDialog::OnInitDialog();
    Fill();
    return result;
}

void CReportListDlg::Fill() {
    if (!m_field || !m_list || !m_field->GetControl())
        return;
    m_field->ResetContent();
    for (std::size_t i = 0; i < m_list->GetItemCount(); ++i) {
        IReportListItem* item = m_list->GetItem(i);
        if (!item)
            continue;
        const CStr text = item->GetListText();
        if (text.IsEmpty())
            continue;
        // Items without text are skipped, so row and position can differ: if item 1 has no text,
        // item 2 sits in row 1 but carries 2 as its data.
        const int index = m_field->AddItem(text, static_cast<DWORD>(i), false);
        if (index >= 0 && item->IsEnabled())
            m_field->SetSel(index, true);
    }
    // Highlighting the first row is not the operator's doing, so the list's events are held back
    // around it.
    const BYTE saved = m_field->firing;
    m_field->firing = 0;
    m_field->SelectIndex(0, true);
    m_field->firing = saved;
}

void CReportListDlg::RestoreFlags() {
    if (!m_list)
        return;
    // Both bounds are tested because the list may have changed length since the dialog opened;
    // only positions present in both are restored.
    for (std::size_t i = 0; i < m_openedWith.size() && i < m_list->GetItemCount(); ++i) {
        IReportListItem* item = m_openedWith[i] < 0 ? nullptr : m_list->GetItem(i);
        if (item && item->IsEnabled() != (m_openedWith[i] != 0))
            item->SetEnabled(m_openedWith[i] != 0);
    }
}

bool CReportListDlg::CanCancel() {
    RestoreFlags();
    return CMMFormDialog::CanCancel();
}

INT CReportListDlg::OnCheckChanged(zEvent* event) {
    const int index = event ? event->arg : -1;
    if (!m_list || !m_field || index < 0 || index >= m_field->GetCount())
        return 0;
    IReportListItem* item = m_list->GetItem(m_field->GetItemData(index));
    const bool checked = m_field->IsChecked(index);
    if (item && item->IsEnabled() != checked)
        item->SetEnabled(checked);
    return 0;
}
