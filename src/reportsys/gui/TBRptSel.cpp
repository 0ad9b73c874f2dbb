/*
 * Fills a list with the model's report types and turns buttons, the Delete key and a double click
 * into calls on the frame. Each row keeps the address of its report type as item data, which
 * SelectedReportTypes reads back for showing, deleting and hiding. The rows are a snapshot taken
 * by FillList, so the list has to be filled again after the model's report types change. Saving,
 * printing, previewing and closing go to the frame as commands.
 */
#include "reportsys/gui/TBRptSel.h"

#include "platform/controls/ListConst.h"
#include "platform/controls/ListCtrl.h"
#include "platform/window/DeviceContext.h"
#include "reportsys/gui/RSysView.h"
#include "reportsys/model/ReportModel.h"

#include <algorithm>

namespace {

constexpr UINT kListCaption = 3067;

} // namespace

CTBRptSel::CTBRptSel(IRSysViewFrame& frame, CRSysView* view) : m_frame(frame), m_view(view) {}

BOOL CTBRptSel::Create(CWnd* parent) {
    return CDialog::Create(kTemplate, parent);
}

CListCtrl* CTBRptSel::List() const {
    return dynamic_cast<CListCtrl*>(GetDlgItem(kList));
}

BOOL CTBRptSel::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CListCtrl* list = List()) {
        CRect client;
        list->GetClientRect(&client);
        list->InsertColumn(0, CStr(kListCaption).c_str(), LVCFMT_LEFT,
                           std::max(0, static_cast<int>(client.Width()) - 14));
        list->InsertColumn(1, u"V", LVCFMT_LEFT, 0);
    }
    FillList();
    return TRUE;
}

// Does nothing while m_busy is above zero, or without a model or list control, so the old rows
// stay in those cases.
void CTBRptSel::FillList() {
    CListCtrl* list = List();
    const CReportModel* model = m_frame.GetModel();
    if (m_busy != 0 || !model || !list)
        return;
    list->DeleteAllItems();
    int widest = 0;
    int row = 0;
    CClientDC dc(list);
    for (const auto& entry : model->GetReportTypes()) {
        // The row borrows the pointer; the entry still belongs to the model's collection.
        list->InsertItem(row, entry->GetName().c_str(), reinterpret_cast<LPARAM>(entry.get()));
        const std::u16string_view name(entry->GetName().c_str(),
                                       static_cast<std::size_t>(entry->GetName().GetLength()));
        widest = std::max(widest, static_cast<int>(dc.GetTextExtent(name).cx));
        ++row;
    }
    // As wide as the widest name, and never narrower than the column's caption needs.
    list->SetColumnWidth(0, LVSCW_AUTOSIZE_USEHEADER);
    // With a widest name of 120 pixels the column gets at least 130; a caption that already made
    // it 150 wide leaves it at 150.
    if (list->GetColumnWidth(0) < widest + 10)
        list->SetColumnWidth(0, widest + 10);
    if (CWnd* save = GetDlgItem(kSave))
        save->EnableWindow(row > 0);
}

std::vector<CReportTypeData*> CTBRptSel::SelectedReportTypes() const {
    std::vector<CReportTypeData*> selected;
    const CListCtrl* list = List();
    if (!list)
        return selected;
    // Starting at -1 makes the search include row 0; a negative answer ends it, so the result
    // follows the order of the rows.
    for (int i = list->GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list->GetNextItem(i, LVNI_SELECTED))
        selected.push_back(reinterpret_cast<CReportTypeData*>(list->GetItemData(i)));
    return selected;
}

void CTBRptSel::ShowSelected() {
    const std::vector<CReportTypeData*> selected = SelectedReportTypes();
    for (CReportTypeData* reportType : selected)
        m_frame.ShowReportType(reportType);
    // Every selected report type is shown first; then the view moves to the tab of the topmost
    // one.
    if (!selected.empty() && m_view)
        m_view->SelectTab(selected.front());
}

void CTBRptSel::DeleteSelected() {
    const std::vector<CReportTypeData*> selected = SelectedReportTypes();
    // Nothing selected: nothing to confirm.
    if (selected.empty())
        return;
    CDialog confirm(kConfirmTemplate, this);
    if (confirm.DoModal() != IDOK)
        return;
    // A FillList call arriving while the frame removes report types returns at once, so the list
    // is not rebuilt in mid-loop.
    ++m_busy;
    for (CReportTypeData* reportType : selected)
        m_frame.RemoveReportType(reportType);
    --m_busy;
    // Must follow the decrement, or FillList would return early and leave rows pointing at removed
    // report types.
    FillList();
}

void CTBRptSel::HideSelected() {
    for (CReportTypeData* reportType : SelectedReportTypes())
        m_frame.HideReportType(reportType);
}

BOOL CTBRptSel::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case kShow:
            ShowSelected();
            return TRUE;
        case kDelete:
            DeleteSelected();
            return TRUE;
        case kHide:
            HideSelected();
            return TRUE;
        case kSave:
            m_frame.SendCommand(kFileSaveAs);
            return TRUE;
        case kPrint:
            m_frame.SendCommand(kFilePrint);
            return TRUE;
        case kPreview:
            m_frame.SendCommand(kFilePrintPreview);
            return TRUE;
        case kStyle:
            m_frame.StyleCommand();
            return TRUE;
        case kClose:
            m_frame.SendCommand(WM_CLOSE);
            return TRUE;
        default:
            break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CTBRptSel::PreTranslateMessage(MSG* msg) {
    // Only a Delete key aimed at the list itself is taken; in other controls it keeps its normal
    // meaning.
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_DELETE && List() &&
        msg->hwnd == List()->GetSafeHwnd()) {
        DeleteSelected();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

LRESULT CTBRptSel::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NOTIFY && lParam) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == static_cast<UINT_PTR>(kList) && header->code == NM_DBLCLK) {
            // Acts on the selection, not on the clicked position, so with nothing selected it
            // shows nothing.
            ShowSelected();
            return 0;
        }
    }
    return CDialog::WindowProc(msg, wParam, lParam);
}
