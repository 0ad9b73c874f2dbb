#include "instrument/manual/MCCtrlServoValve.h"

#include "forms/fields/MMNumericEditField.h"
#include "forms/fields/MMRadioField.h"
#include "forms/views/MessageFormDlg.h"
#include "instrument/InstConfigT410.h"
#include "instrument/manual/MCCtrlValve.h"
#include "instrument/manual/MCDrawing.h"
#include "instrument/manual/ManualControlViewBase.h"
#include "link/CommManual.h"
#include "link/DLowPressure.h"
#include "link/DT2Pressure.h"
#include "link/ManualCommand.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/Menu.h"
#include "platform/window/Wnd.h"

#include <algorithm>

namespace {

void Send(CCommManual* channel, CManualCommand command) {
    if (channel)
        channel->SendManualCommand(command);
}

} // namespace

CMCCtrlServoValve::CMCCtrlServoValve(CCommManual* channel, std::shared_ptr<CInstConfigT410> config,
                                     char letter)
    : CMCCtrlBitmap(kBitmap, 3, true, kMenu, CMCCtrlValve::kCursor, true, letter),
      m_config(std::move(config)), m_channel(channel) {
    SetKeyed(true);
}

CMCCtrlBitmap* CMCCtrlServoValve::MakeClone() const {
    return new CMCCtrlServoValve(m_channel, m_config, GetLayoutLetter());
}

COLORREF CMCCtrlServoValve::GetFillColour() const {
    if (IsOn())
        return kGreen;
    return IsOperable() ? kLightYellow : kWhite;
}

void CMCCtrlServoValve::PrepareMenu(CMenu* menu) {
    if (!menu)
        return;
    menu->EnableMenuItem(kCmdOff, MF_BYCOMMAND | (IsOn() ? MF_ENABLED : MF_GRAYED));
    const bool busy = m_config && m_config->IsLPBusy();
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
        Send(m_channel, NManualCommands::LPServoOff());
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
    unsigned short lower = GetFrame() == 2 ? 1 : 0;
    DLowPressure target;
    const TFormatter<double>& limits = DLowPressure::Formatter();
    target.SetValue(std::clamp(m_target, limits.GetMinimum(), limits.GetMaximum()));
    CMessageFormDlg dialog(view, kTemplate);
    dialog.AddField(new CMMRadioField(100, 101, &lower));
    auto* pressure = new CMMNumericEditField<double>(102, &target, 103, 104);
    if (dialog.AddField(pressure))
        dialog.SetFirstFocusField(pressure);
    if (!dialog.RunModal())
        return;
    Send(m_channel, NManualCommands::LPServoSet(target.GetValue(), lower == 0));
}

void CMCCtrlServoValve::PostUnitCommand(UINT offset) {
    CWnd* main = AfxGetMainWnd();
    if (!main || !m_config)
        return;
    const UINT id = static_cast<UINT>(m_config->GetCommandBase() + offset) & 0xFFFF;
    main->PostMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

void CMCCtrlServoValve::Draw(CDC* dc) {
    CMCCtrlBitmap::Draw(dc);
    if (!dc)
        return;
    CStr text;
    if (IsOn()) {
        DT2Pressure shown;
        shown.SetValue(std::max(m_target, 0.0));
        text = NMCDrawing::WithUnit(shown);
    }
    const CPoint at = GetPosition();
    NMCDrawing::TextBox(dc, CRect(at.x - 14, at.y - 16, at.x + 64, at.y), text);
}

CRect CMCCtrlServoValve::GetDrawBounds() const {
    const CRect rect = GetRect();
    return CRect(std::min<int>(rect.left, rect.left - 14), rect.top - 16,
                 std::max<int>(rect.right, rect.left + 64), rect.bottom);
}
