/*
 * Passes the file subsystem's requests on to the main frame: check marks go to the menu hub, the
 * restricted flag to the frame's file menu update, and the password question to a modal dialog.
 */
#include "app/MainFrameFileMenu.h"

#include "app/MainFrameBase.h"
#include "app/OptionsPassword.h"

CMainFrameFileMenu::CMainFrameFileMenu(CMainFrameBase& frame, zMenu& menu)
    : CFileSubsystemCommands(menu), m_frame(frame), m_hub(menu) {}

void CMainFrameFileMenu::CheckMenuItem(UINT commandId, bool checked) {
    m_hub.CheckCommand(commandId, checked);
}

void CMainFrameFileMenu::RegisterCommands(bool restricted) {
    m_frame.UpdateFileMenu(restricted);
}

bool CMainFrameFileMenu::ConfirmOptionsPassword(int mode) {
    COptionsPassword dialog(&m_frame, mode);
    dialog.RunModal();
    return dialog.GetResult();
}
