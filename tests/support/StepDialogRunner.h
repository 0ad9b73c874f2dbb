#pragma once
// A dialog runner that answers every modal dialog with the test's one step (Cancel when it has
// none) and every message box with OK, counting the dialogs it ran.
#include "platform/window/DialogRunner.h"
#include "platform/window/WinConst.h"

#include <functional>

class CStepDialogRunner : public NPlatform::IDialogRunner {
public:
    INT_PTR RunModal(CDialog& dialog) override {
        ++runs;
        return step ? step(dialog) : IDCANCEL;
    }
    int RunMessageBox(const NPlatform::SMessageBox&) override { return IDOK; }

    std::function<INT_PTR(CDialog&)> step;
    int runs = 0;
};
