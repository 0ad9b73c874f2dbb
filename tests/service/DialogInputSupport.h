#pragma once
// What the dialog tests do as an operator: click a control, type over a control's text, and ask
// whether a control can be used.
#include "platform/runtime/MessageLoop.h"
#include "platform/window/Dialog.h"
#include "platform/window/SimulatedInput.h"

namespace NServiceTest {

inline void Click(CDialog& dialog, int id) {
    NPlatform::SimulateClick(dialog.GetDlgItem(id));
    NPlatform::ProcessUiEvents();
}

// Types over the text of a control (all of it selected, and deleted first when asked), then leaves
// it for the OK button.
inline void TypeOver(CDialog& dialog, int id, const char16_t* text, bool deleteFirst) {
    dialog.GetDlgItem(id)->SetFocus();
    NPlatform::ProcessUiEvents();
    NPlatform::SimulateKey(VK_END);
    NPlatform::SimulateKey(VK_HOME, true);
    if (deleteFirst)
        NPlatform::SimulateKey(VK_DELETE);
    NPlatform::SimulateTyping(text);
    dialog.GetDlgItem(IDOK)->SetFocus();
    NPlatform::ProcessUiEvents();
}

inline bool Enabled(CDialog& dialog, int id) {
    CWnd* control = dialog.GetDlgItem(id);
    return control && control->IsWindowEnabled();
}

} // namespace NServiceTest
