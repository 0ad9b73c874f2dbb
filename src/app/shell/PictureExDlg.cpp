/*
 * Runs the splash picture as a modal dialog that closes itself. OnInitDialog checks the files,
 * puts the picture window in the placeholder's place, loads the picture, fits the dialog to it and
 * starts it. The end of the picture and a click both arrive at OnPictureEnd, whose WM_CLOSE lets
 * DoModal in ShowSplashPicture return.
 */
#include "app/shell/PictureExDlg.h"

#include "platform/window/WinConst.h"

CPictureExDlg::CPictureExDlg(CWnd* parent, const CFileSpec& folder) : CMMFormDialog(parent, kTemplateId) {
    CFileSpec spec;
    spec.SetFolder(folder.GetFolder());
    spec.SetName(CStr(u"splash"));
    m_picture.SetPictureSpec(spec);
}

void CPictureExDlg::OnPictureEnd() {
    // Posted rather than sent, because the call can come from inside OnInitDialog or the picture's
    // timer handler; the close waits until those have returned.
    if (GetSafeHwnd())
        PostMessage(WM_CLOSE);
}

BOOL CPictureExDlg::OnInitDialog() {
    if (!m_picture.GetImageFile().FileExists() || !m_picture.GetSoundFile().FileExists()) {
        OnPictureEnd();
        return FALSE;
    }
    const BOOL result = CMMFormDialog::OnInitDialog();
    if (!PlacePicture())
        return result;
    // A file that is no picture shows nothing: the start goes on at once.
    if (!m_picture.Load(m_picture.GetImageFile().GetLocalPath())) {
        OnPictureEnd();
        return result;
    }
    {
        m_picture.AddNotify(this);
        // The dialog fits the picture.
        const CSize size = m_picture.GetPictureSize();
        RECT window{};
        GetWindowRect(&window);
        RECT client{};
        GetClientRect(&client);
        // The borders and caption are what the window has beyond its client area. A 206 x 129
        // window with a 200 x 100 client adds 6 and 29, so a 320 x 240 picture needs 326 x 269.
        const int extraWidth = (window.right - window.left) - (client.right - client.left);
        const int extraHeight = (window.bottom - window.top) - (client.bottom - client.top);
        SetWindowPos(nullptr, 0, 0, size.cx + extraWidth, size.cy + extraHeight, SWP_NOMOVE | SWP_NOZORDER);
        m_picture.Draw();
    }
    return result;
}

// The template's control 100 marks the place; the picture window takes it over.
bool CPictureExDlg::PlacePicture() {
    CWnd* placeholder = GetDlgItem(kPictureControl);
    if (!placeholder)
        return false;
    RECT rect{};
    // The place must be read before the control is destroyed, and turned from screen to client
    // coordinates, which a child window is created with.
    placeholder->GetWindowRect(&rect);
    ScreenToClient(&rect);
    placeholder->DestroyWindow();
    return m_picture.Create(u"", u"", WS_CHILD | WS_VISIBLE, rect, this, kPictureControl) != FALSE;
}

LRESULT CPictureExDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_LBUTTONDOWN) {
        // Clicks on the picture land here too, as it forwards them. NotifyAll forgets its
        // observers, so a second click posts no second close.
        m_picture.NotifyAll();
        return 0;
    }
    if (msg == WM_DESTROY)
        m_picture.Stop();
    return CMMFormDialog::WindowProc(msg, wParam, lParam);
}

void ShowSplashPicture(const CFileSpec& programFolder) {
    CPictureExDlg dialog(nullptr, programFolder);
    dialog.DoModal();
}
