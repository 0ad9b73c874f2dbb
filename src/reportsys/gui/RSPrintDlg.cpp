/*
 * Lets the user choose which report types to print. OnInitDialog makes one row for each report
 * type and stores the type's address as the row's data; the selection methods compare those
 * addresses with what the frame or the pane shows, and OnOK turns the selected rows into names.
 * Since the rows hold plain addresses, the model must keep its report types while the dialog is
 * open.
 */
#include "reportsys/gui/RSPrintDlg.h"

#include "core/runtime/UserMessage.h"
#include "platform/controls/ListConst.h"
#include "platform/controls/ListCtrl.h"
#include "reportsys/gui/RSysView.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "reportsys/model/ReportModel.h"

CRSPrintDlg::CRSPrintDlg(CRSysView& view, DWORD flags, CWnd* parent)
    : CPrintDialog(FALSE, flags, parent), m_view(view) {
    m_pd.printTemplate = kTemplate;
}

// Null when the control is missing or is not a list control, so each caller tests the answer.
CListCtrl* CRSPrintDlg::List() const {
    return dynamic_cast<CListCtrl*>(GetDlgItem(kReportList));
}

BOOL CRSPrintDlg::OnInitDialog() {
    const BOOL result = CPrintDialog::OnInitDialog();
    CListCtrl* list = List();
    if (!list)
        return result;
    CRect client;
    list->GetClientRect(&client);
    list->InsertColumn(0, CStr(kListCaption).c_str(), LVCFMT_LEFT, client.Width());
    if (const CReportModel* model = m_view.GetFrame().GetModel()) {
        int row = 0;
        for (const auto& entry : model->GetReportTypes()) {
            list->InsertItem(row, entry->GetName().c_str(), reinterpret_cast<LPARAM>(entry.get()));
            ++row;
        }
    }
    // The rows must be in the list before this, because the selection is worked out from their
    // data.
    SelectShown();
    return result;
}

void CRSPrintDlg::SelectAll(bool select) {
    CListCtrl* list = List();
    if (!list)
        return;
    // The last argument is the mask: only the selected bit changes, and a row's other states stay.
    for (int i = 0; i < list->GetItemCount(); ++i)
        list->SetItemState(i, select ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

void CRSPrintDlg::SelectShown() {
    // Rows picked earlier would otherwise stay selected beside the shown ones.
    SelectAll(false);
    CListCtrl* list = List();
    if (!list)
        return;
    for (int i = 0; i < list->GetItemCount(); ++i) {
        const auto* type = reinterpret_cast<const CReportTypeData*>(list->GetItemData(i));
        if (type && m_view.GetFrame().IsShown(type))
            list->SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
    }
}

// Compares addresses only, never reading through reportType, and adds to the selection without
// clearing it.
void CRSPrintDlg::SelectRowOf(const void* reportType) {
    CListCtrl* list = List();
    if (!list || !reportType)
        return;
    for (int i = 0; i < list->GetItemCount(); ++i) {
        if (reinterpret_cast<const void*>(list->GetItemData(i)) == reportType)
            list->SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
    }
}

void CRSPrintDlg::SelectCurrent() {
    SelectAll(false);
    const CRSysSplitterWnd* splitter = m_view.GetSplitter();
    if (!splitter)
        return;
    // The lower pane counts only when there is no upper one. With neither, or with a pane that has
    // no report type, the list is left with nothing selected.
    const CReportTypeWin* pane =
        splitter->GetUpperPane() ? splitter->GetUpperPane() : splitter->GetLowerPane();
    if (pane)
        SelectRowOf(pane->GetReportType());
}

void CRSPrintDlg::OnOK() {
    CListCtrl* list = List();
    // Returning before the base class's OnOK keeps the dialog open, and the names of an earlier OK
    // are not touched.
    if (!list || list->GetSelectedCount() == 0) {
        PostUserMessageId(kNothingChosen, GetSafeHwnd());
        return;
    }
    m_chosenNames.clear();
    for (int i = 0; i < list->GetItemCount(); ++i) {
        if (list->GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED)
            m_chosenNames.push_back(CStr(list->GetItemText(i, 0)));
    }
    CPrintDialog::OnOK();
}

BOOL CRSPrintDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case kSelectAll:
            SelectAll(true);
            return TRUE;
        case kSelectNone:
            SelectAll(false);
            return TRUE;
        case kSelectShown:
            SelectShown();
            return TRUE;
        case kSelectCurrent:
            SelectCurrent();
            return TRUE;
        default:
            break;
        }
    }
    return CPrintDialog::OnCommand(wParam, lParam);
}
