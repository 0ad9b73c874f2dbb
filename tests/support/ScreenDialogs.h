#pragma once
// The program's dialogs and boxes on the screen (offscreen in tests) in place of any scripted
// runner a rig installs, for as long as it lives; the runner before it is put back.
#include "platform/window/DialogRunner.h"

class CScreenDialogs {
public:
    CScreenDialogs() : m_previous(NPlatform::InstallDialogRunner(nullptr)) {}
    ~CScreenDialogs() { NPlatform::InstallDialogRunner(m_previous); }
    CScreenDialogs(const CScreenDialogs&) = delete;
    CScreenDialogs& operator=(const CScreenDialogs&) = delete;

private:
    NPlatform::IDialogRunner* m_previous;
};
