/*
 * Turns menu choices and activation into pump commands, and the reported pump state into text.
 * Both routes meet in OnCommand, which sends a stop directly or opens a dialog whose values are
 * sent only after it is accepted. Sending a command does not change the frame or the stored modes
 * here; SetPumpState replaces the modes and their values, and the frame is set separately.
 */
#include "instrument/manual/MCCtrlServoPump.h"

#include "app/OptionKeyNotify.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/fields/MMRadioField.h"
#include "forms/views/MessageFormDlg.h"
#include "instrument/InstConfigT410.h"
#include "instrument/manual/MCDrawing.h"
#include "instrument/manual/ManualControlViewBase.h"
#include "instrument/manual/ManualDescriptors.h"
#include "link/DServoPumpPress.h"
#include "link/DT2Pressure.h"
#include "link/ManualCommand.h"
#include "platform/window/Menu.h"

#include <algorithm>
#include <cmath>

CMCCtrlServoPump::CMCCtrlServoPump(CCommManual* channel, std::shared_ptr<CInstConfigT410> config, char letter)
    : CMCCtrlServo(kBitmap, kMenu, channel, std::move(config), letter) {}

CMCCtrlBitmap* CMCCtrlServoPump::MakeClone() const {
    return new CMCCtrlServoPump(GetChannel(), GetConfig(), GetLayoutLetter());
}

// Looked up at each call, so a change of service mode takes effect the next time the menu id is
// asked for.
WORD CMCCtrlServoPump::GetMenuId() const {
    return GetOptionKeyFlag(kOptionKeyServiceMode) ? kServiceMenu : kMenu;
}

void CMCCtrlServoPump::SetPumpState(bool targetMode, double target, bool rateMode, double rate,
                                    bool powerMode, int power) {
    m_targetMode = targetMode ? 1 : 0;
    SetTarget(target);
    m_rateMode = rateMode ? 1 : 0;
    // For a fractional change per second, ln(10) / rate is the seconds needed for a factor of ten,
    // and 60 makes it minutes: a rate of 0.001 gives about 38.4. A zero or negative rate is stored
    // as 0, which avoids the division.
    m_rate = rate > 0 ? std::log(10.0) / rate / 60.0 : 0.0;
    m_powerMode = powerMode ? 1 : 0;
    m_power = static_cast<WORD>(power);
}

double CMCCtrlServoPump::GetMaxHighPressure(const CInstConfigT410* config) {
    // Without a configuration the code is -1, which matches no high-range model and so gives the
    // lower limit.
    const int code = config ? config->GetModelCode() : -1;
    if (code == 2 || code == 3 || code == 6 || code == 7)
        return DT2Pressure::Formatter().GetMaximum();
    return kLowRangeMaxPressure;
}

void CMCCtrlServoPump::PrepareMenu(CMenu* menu) {
    if (!menu)
        return;
    menu->EnableMenuItem(kCmdStop, MF_BYCOMMAND | (IsRunning() ? MF_ENABLED : MF_GRAYED));
    // A missing configuration counts as not busy, so the target item stays enabled.
    const bool busy = GetConfig() && GetConfig()->IsHPBusy();
    menu->EnableMenuItem(kCmdSetTarget, MF_BYCOMMAND | (busy ? MF_GRAYED : MF_ENABLED));
}

void CMCCtrlServoPump::Activate(CManualControlViewBase* view) {
    OnCommand(IsRunning() ? kCmdStop : kCmdSetTarget, view);
}

void CMCCtrlServoPump::OnCommand(UINT id, CManualControlViewBase* view) {
    switch (id) {
    case kCmdSetTarget:
        HandleSetTarget(view);
        break;
    case kCmdStop:
        Send(NManualCommands::HPPumpStop());
        break;
    case kCmdFixedPower:
        HandleSetFixedPower(view);
        break;
    default:
        break;
    }
}

void CMCCtrlServoPump::HandleSetTarget(CManualControlViewBase* view) {
    DServoPumpPress target;
    const TFormatter<double>& limits = DServoPumpPress::Formatter();
    // The last target is brought into the formatter's range before it becomes the dialog's
    // starting value.
    target.SetValue(std::clamp(GetTarget(), limits.GetMinimum(), limits.GetMaximum()));
    CMessageFormDlg dialog(view, kTargetTemplate);
    auto* pressure = new CMMNumericEditField<double>(102, &target, 103, 104);
    if (dialog.AddField(pressure)) {
        // The lower limit comes from the formatter, but the upper one depends on the unit's model.
        pressure->SetLimits(limits.GetMinimum(), GetMaxHighPressure(GetConfig().get()));
        dialog.SetFirstFocusField(pressure);
    }
    if (!dialog.RunModal())
        return;
    Send(NManualCommands::HPPumpToTarget(target.GetValue()));
}

void CMCCtrlServoPump::HandleSetFixedPower(CManualControlViewBase* view) {
    // The direction starts as down only when the pump is running down; stopped or running up, it
    // starts as up.
    unsigned short down = GetFrame() == 2 ? 1 : 0;
    UFixedPowerPercent power;
    // A stored power above 100 opens the dialog at 100.
    power.SetValue(std::min<WORD>(m_power, 100));
    CMessageFormDlg dialog(view, kPowerTemplate);
    dialog.AddField(new CMMRadioField(100, 101, &down));
    auto* percent = new CMMNumericEditField<unsigned short>(102, &power, 103, 104);
    if (dialog.AddField(percent))
        dialog.SetFirstFocusField(percent);
    if (!dialog.RunModal())
        return;
    // The flag is inverted on the way out: down is 1 in the dialog, while the command takes 1 for
    // up.
    Send(NManualCommands::HPPumpFixedPower(power.GetValue(), down == 0 ? 1 : 0));
}

CStr CMCCtrlServoPump::GetStateText() const {
    if (!IsRunning())
        return CStr();
    // The modes are tested in this order, so a target hides a rate and a rate hides a fixed power.
    // Running with no mode set gives an empty text.
    if (m_targetMode) {
        DServoPumpPress shown;
        shown.SetValue(std::max(GetTarget(), 0.0));
        return NMCDrawing::WithUnit(shown);
    }
    if (m_rateMode) {
        TFormattedNumeric<double> rate(NManualFormats::ScanRate());
        rate.SetValue(std::fabs(m_rate));
        CStr text = rate.FormatForDisplay();
        text += CStr(u" min/decade");
        return text;
    }
    if (m_powerMode) {
        UFixedPowerPercent shown;
        shown.SetValue(m_power);
        return NMCDrawing::WithUnit(shown);
    }
    return CStr();
}
