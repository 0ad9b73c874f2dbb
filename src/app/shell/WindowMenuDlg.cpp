/*
 * Lists the document windows and activates, closes or minimises the selected one. FillList and
 * SelectedWindow share one rule: row i of the list box stands for m_windows[i]. OnCommand sends
 * each button to its action; activating ends the dialog, while closing and minimising leave it
 * open for the next choice.
 */
#include "app/shell/WindowMenuDlg.h"

#include "platform/controls/ListConst.h"
#include "platform/window/MdiChildWnd.h"
#include "platform/window/MdiFrameWnd.h"

#include <algorithm>

CWindowMenuDlg::CWindowMenuDlg(CMDIFrameWnd* frame, std::vector<CMDIChildWnd*> windows)
    : CDialog(kTemplateId, frame), m_frame(frame), m_windows(std::move(windows)) {}

BOOL CWindowMenuDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CWnd* save = GetDlgItem(kSaveControl))
        save->ShowWindow(SW_HIDE);
    FillList();
    return TRUE;
}

void CWindowMenuDlg::FillList() {
    CWnd* list = GetDlgItem(kListControl);
    if (!list)
        return;
    list->SendMessage(LB_RESETCONTENT);
    // Windows that are gone are removed before the rows are added; skipping them in the loop below
    // instead would shift the rows against the vector.
    std::erase_if(m_windows,
                  [](CMDIChildWnd* window) { return !IsWindow(window ? window->GetSafeHwnd() : nullptr); });
    for (CMDIChildWnd* window : m_windows) {
        const std::u16string title = window->GetWindowText();
        list->SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title.c_str()));
    }
    CWnd* active = m_frame ? m_frame->MDIGetActive() : nullptr;
    const auto found = std::find(m_windows.begin(), m_windows.end(), active);
    // The active window is preselected, or the first row when it is not in the list. With an empty
    // list nothing gets selected and SelectedWindow returns null.
    const auto index = found != m_windows.end() ? found - m_windows.begin() : 0;
    list->SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index));
}

CMDIChildWnd* CWindowMenuDlg::SelectedWindow() const {
    CWnd* list = GetDlgItem(kListControl);
    if (!list)
        return nullptr;
    const auto index = static_cast<int>(list->SendMessage(LB_GETCURSEL));
    // LB_GETCURSEL gives LB_ERR, which is -1, when no row is selected; the test turns that into
    // null, which the three actions take as nothing to do.
    if (index < 0 || index >= static_cast<int>(m_windows.size()))
        return nullptr;
    CMDIChildWnd* window = m_windows[static_cast<std::size_t>(index)];
    return IsWindow(window->GetSafeHwnd()) ? window : nullptr;
}

void CWindowMenuDlg::ActivateSelected() {
    CMDIChildWnd* window = SelectedWindow();
    if (!window || !m_frame)
        return;
    // Restored first, so that the activated window comes up open and not as an icon.
    if (window->IsIconic())
        window->MDIRestore();
    m_frame->MDIActivate(window);
}

void CWindowMenuDlg::CloseSelected() {
    if (CMDIChildWnd* window = SelectedWindow()) {
        // The window's own close: a document asks about unsaved changes first.
        window->SendMessage(WM_CLOSE);
        FillList();
    }
}

void CWindowMenuDlg::MinimizeSelected() {
    if (CMDIChildWnd* window = SelectedWindow())
        window->ShowWindow(SW_MINIMIZE);
}

BOOL CWindowMenuDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // A double-click on a row activates that window, as Activate does.
    if (LOWORD(wParam) == kListControl && HIWORD(wParam) == LBN_DBLCLK) {
        ActivateSelected();
        EndDialog(IDOK);
        return TRUE;
    }
    switch (LOWORD(wParam)) {
    case kActivateControl:
        ActivateSelected();
        // The dialog ends even when no row was selected and nothing was activated.
        EndDialog(IDOK);
        return TRUE;
    case kCloseControl:
        CloseSelected();
        return TRUE;
    case kMinimizeControl:
        MinimizeSelected();
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}
