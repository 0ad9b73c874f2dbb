#pragma once
// The file subsystem's side of the main frame: its commands go on the frame's menu hub, its check
// marks on the frame's menu, its update pass grays the file commands, and the options password
// is asked over the frame.
#include "forms/files/FileSubsystemCommands.h"

class CMainFrameBase;
class zMenu;

class CMainFrameFileMenu : public CFileSubsystemCommands {
public:
    CMainFrameFileMenu(CMainFrameBase& frame, zMenu& menu);

    void CheckMenuItem(UINT commandId, bool checked) override;
    void RegisterCommands(bool restricted) override;
    bool ConfirmOptionsPassword(int mode) override;

private:
    CMainFrameBase& m_frame;
    zMenu& m_hub;
};
