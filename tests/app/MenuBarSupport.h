#pragma once
// Driving a main frame as the operator does: a command of its menu bar, and the container of its
// active document window.
#include "app/MainFrameBase.h"
#include "forms/editors/Container.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/SimulatedInput.h"

namespace NMenuBarTest {

// Opens the first menu of the bar and chooses the command; whether the menu offered it. The
// events it starts have run when it returns.
inline bool ChooseMenuCommand(CMainFrameBase* frame, UINT id) {
    NPlatform::SimulateMenuPopup(frame, 0);
    NPlatform::ProcessUiEvents();
    const bool chosen = NPlatform::SimulateMenuCommand(frame, id) != FALSE;
    NPlatform::ProcessUiEvents();
    NPlatform::PumpMessages();
    return chosen;
}

// The container of the frame's active document window; null without one.
inline CContainer* ActiveContainerOf(CMainFrameBase* frame) {
    return frame->GetContainerOf(frame->GetActiveDocumentWindow(0, false));
}

} // namespace NMenuBarTest
