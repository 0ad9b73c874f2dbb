#pragma once
// The windows dialog of the Window menu's "&More Windows..." entry: every open document window
// in a list, to activate, close or minimise. The frame's own save commands save documents, so
// the dialog's save button (16921) is hidden.
#include "platform/window/Dialog.h"

#include <vector>

class CMDIChildWnd;
class CMDIFrameWnd;

class CWindowMenuDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 30990;
    static constexpr int kListControl = 100;
    static constexpr int kActivateControl = 101;
    static constexpr int kCloseControl = 102;
    static constexpr int kMinimizeControl = 103;
    static constexpr int kSaveControl = 16921;

    // windows: the frame's windows in the order to list them.
    CWindowMenuDlg(CMDIFrameWnd* frame, std::vector<CMDIChildWnd*> windows);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void FillList();
    // The windows selected in the list that still exist.
    CMDIChildWnd* SelectedWindow() const;
    void ActivateSelected();
    void CloseSelected();
    void MinimizeSelected();

    CMDIFrameWnd* m_frame;
    std::vector<CMDIChildWnd*> m_windows;
};
