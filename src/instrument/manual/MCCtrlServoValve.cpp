/*
 * Operates the servo valve and shows its target. Setting and switching off go out as manual
 * commands on the channel, while generation and evacuation are posted to the main window as
 * commands of the unit. Activation and the menu share OnCommand, and the frame decides whether
 * activating switches the servo off or opens the dialog.
 */
#include "instrument/manual/MCCtrlServoValve.h"

#include "forms/fields/MMNumericEditField.h"
#include "forms/fields/MMRadioField.h"
#include "forms/views/MessageFormDlg.h"
#include "instrument/InstConfigT410.h"
#include "instrument/manual/MCDrawing.h"
#include "instrument/manual/ManualControlViewBase.h"
#include "link/DLowPressure.h"
#include "link/DT2Pressure.h"
#include "link/ManualCommand.h"
#include "platform/window/Menu.h"
#include "platform/window/Wnd.h"

#include <algorithm>

CMCCtrlServoValve::CMCCtrlServoValve(CCommManual* channel, std::shared_ptr<CInstConfigT410> config,
                                     char letter)
    : CMCCtrlServo(kBitmap, kMenu, channel, std::move(config), letter) {}

CMCCtrlBitmap* CMCCtrlServoValve::MakeClone() const {
    return new CMCCtrlServoValve(GetChannel(), GetConfig(), GetLayoutLetter());
}

void CMCCtrlServoValve::PrepareMenu(CMenu* menu) {
    if (!menu)
        return;
    menu->EnableMenuItem(kCmdOff, MF_BYCOMMAND | (IsOn() ? MF_ENABLED : MF_GRAYED));
    // Only the two window commands depend on the busy state; without a configuration they stay
    // enabled.
    const bool busy = GetConfig() && GetConfig()->IsLPBusy();
    for (UINT id : {kCmdGenerateLP, kCmdEvacuateLP})
        menu->EnableMenuItem(id, MF_BYCOMMAND | (busy ? MF_GRAYED : MF_ENABLED));
}

void CMCCtrlServoValve::Activate(CManualControlViewBase* view) {
    OnCommand(IsOn() ? kCmdOff : kCmdSet, view);
}

void CMCCtrlServoValve::OnCommand(UINT id, CManualControlViewBase* view) {
    switch (id) {
    case kCmdSet:
        HandleSet(view);
        break;
    case kCmdOff:
        Send(NManualCommands::LPServoOff());
        break;
    case kCmdGenerateLP:
        PostUnitCommand(kGenerateLPOffset);
        break;
    case kCmdEvacuateLP:
        PostUnitCommand(kEvacuateLPOffset);
        break;
    default:
        break;
    }
}

void CMCCtrlServoValve::HandleSet(CManualControlViewBase* view) {
    // Lowering is preselected only in frame 2; off or raising starts the dialog at raising.
    unsigned short lower = GetFrame() == 2 ? 1 : 0;
    DLowPressure target;
    const TFormatter<double>& limits = DLowPressure::Formatter();
    // The stored target may lie outside the range of this dialog's format, so it is clamped before
    // being offered.
    target.SetValue(std::clamp(GetTarget(), limits.GetMinimum(), limits.GetMaximum()));
    CMessageFormDlg dialog(view, kTemplate);
    dialog.AddField(new CMMRadioField(100, 101, &lower));
    auto* pressure = new CMMNumericEditField<double>(102, &target, 103, 104);
    if (dialog.AddField(pressure))
        dialog.SetFirstFocusField(pressure);
    if (!dialog.RunModal())
        return;
    // The command takes true for raising, the reverse of the dialog's value.
    Send(NManualCommands::LPServoSet(target.GetValue(), lower == 0));
}

void CMCCtrlServoValve::PostUnitCommand(UINT offset) {
    CWnd* main = AfxGetMainWnd();
    if (!main || !GetConfig())
        return;
    // WM_COMMAND carries the id in the low 16 bits of its parameter, hence the mask. A command
    // base of 2000 with offset 33 posts 2033.
    const UINT id = static_cast<UINT>(GetConfig()->GetCommandBase() + offset) & 0xFFFF;
    // Posting returns at once, and the main window handles the command later from its message
    // queue.
    main->PostMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

CStr CMCCtrlServoValve::GetStateText() const {
    if (!IsOn())
        return CStr();
    DT2Pressure shown;
    // A negative target is shown as zero; the stored value is left as it is.
    shown.SetValue(std::max(GetTarget(), 0.0));
    return NMCDrawing::WithUnit(shown);
}
