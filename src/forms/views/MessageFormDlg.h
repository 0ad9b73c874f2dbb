#pragma once
// A form dialog with a one-pane status bar under its controls that shows the focused field's error
// text. Most editing dialogs derive from it.
#include "forms/views/MMFormDialog.h"
#include "platform/controls/StatusBarCtrl.h"

// The height the main window gives message status bars.
constexpr int kMessageStatusBarHeight = 23;

class CMessageFormDlg : public CMMFormDialog {
public:
    // okLocked keeps OK disabled; a dialog made with shown = false stays hidden after it is built.
    CMessageFormDlg(CWnd* parent, UINT templateId, bool okLocked = false, const CStr& captionSuffix = CStr(),
                    bool shown = true);

    // A modal run; true when it ended with OK. A dialog that cannot be built (or an aborted run)
    // tells the user with message 1403.
    bool RunModal();

    CStatusBarCtrl& GetStatusBar() { return m_statusBar; }
    bool IsOkLocked() const { return m_okLocked != 0; }

    bool AttachFields() override;
    void ShowStatusText(const CStr& text) override;
    void OnFieldErrorCleared(CMMField* field) override;
    bool CanCloseWithOK() override;

private:
    BYTE m_okLocked;
    BYTE m_shown;
    CStatusBarCtrl m_statusBar;
};
