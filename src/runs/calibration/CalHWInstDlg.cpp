/*
 * Drives the calibration form from three sides. Status blocks of the manual channel fill
 * m_readings and m_rawCounts, which ShowSignals draws; calibration updates redraw points and dates
 * through RefreshCalibration; and the editing buttons pass CanEdit before they change the
 * calibration system. m_changed marks entered points that are not yet saved and m_exported whether
 * an export is still to be offered, and Save and Close decide by them. The constructor sets the
 * undo point before any button can send a point, because Close goes back to it.
 */
#include "runs/calibration/CalHWInstDlg.h"

#include "app/instlog/InstLog.h"
#include "core/runtime/DateTime.h"
#include "core/runtime/UserMessage.h"
#include "core/units/BaseUnits.h"
#include "core/units/UnitFamilies.h"
#include "forms/fields/MMButtonField.h"
#include "instrument/InstConfigT410.h"
#include "instrument/InstrumentSystemT300.h"
#include "link/RecordBytes.h"
#include "platform/window/WinConst.h"
#include "platform/window/Wnd.h"
#include "runs/calibration/CalChannels.h"
#include "runs/calibration/CalHWInstFrame.h"
#include "runs/calibration/CalSignalDlg.h"

#include <boost/format.hpp>

#include <cerrno>

namespace {

// Model codes whose high-pressure transducers have the low range's names and headings.
bool IsLowRangeNamed(int modelCode) {
    return modelCode == 0 || modelCode == 1 || modelCode == 4 || modelCode == 5;
}

// A code above 7 does not count as odd here, so 9 is treated like an even model.
bool IsOddModel(int modelCode) {
    return modelCode == 1 || modelCode == 3 || modelCode == 5 || modelCode == 7;
}

int PointOfKind(int kind) {
    return kind == 1 ? 1 : 0;
}

} // namespace

CCalHWInstDlg::CCalHWInstDlg(CCalHWInstFrame* frame, std::shared_ptr<CInstConfigT410> config,
                             CCommManual* manual, CCalSystem* calSystem, std::shared_ptr<CInstLog> log)
    : CMMFormView(frame, kTemplate, RECT{}), CCalSystemNotify(calSystem), m_config(std::move(config)),
      m_log(std::move(log)), m_frame(frame) {
    // Read before SetBusy below; afterwards the form's own mark would look like another
    // operation's.
    m_busyAtOpen = m_config && m_config->IsBusy() ? 1 : 0;
    if (frame)
        frame->AddView(this);
    CreateButtons();
    // The calibration of this moment is what Close puts back on request.
    if (calSystem)
        calSystem->SetUndoPoint();
    AttachFields();
    if (manual)
        Attach(manual);
    RefreshCalibration();
    HideModelRows();
    SetColumnHeadings();
    if (!m_busyAtOpen && m_config)
        m_config->SetBusy();
    m_notService = GetOptionKeyFlag(kOptionKeyServiceMode) ? 0 : 1;
    // Comes last because CanEdit needs both m_busyAtOpen and m_notService settled.
    EnableEditing();
}

CCalHWInstDlg::~CCalHWInstDlg() {
    if (CCalSystem* cal = GetCalSystem())
        cal->DiscardUndoPoint();
    // Only a form that set the busy mark clears it; a unit that was busy at opening keeps the mark
    // of whoever holds it.
    if (!m_busyAtOpen && m_config)
        m_config->ClearBusy();
    Detach();
}

void CCalHWInstDlg::CreateButtons() {
    m_reset = AddButton(kResetButton, &CCalHWInstDlg::OnResetDefaults);
    m_save = AddButton(kSaveButton, &CCalHWInstDlg::OnSave);
    m_close = AddButton(kCloseButton, &CCalHWInstDlg::OnClose);
    if (m_reset)
        SetCurrentField(m_reset);
    // Each button is recorded with its channel, because a click brings only the control id and
    // ChannelOfButton has to find the way back.
    for (int channel = 0; channel < NCalChannels::kCount; ++channel) {
        const int base = CalChannelControlBase(channel);
        const auto record = [&](CMMButtonField* button) {
            if (button)
                m_channelButtons.push_back({button, static_cast<WORD>(channel)});
        };
        // A two-point item gets buttons at base + 1 and base + 2, a single-point one only at base
        // + 1: the temperature, with base 300, has just 301.
        if (CCalSystem::IsTwoPointItem(NCalChannels::Find(channel)->item)) {
            record(AddButton(base + 1, &CCalHWInstDlg::OnPoint0Button));
            record(AddButton(base + 2, &CCalHWInstDlg::OnPoint1Button));
        } else {
            record(AddButton(base + 1, &CCalHWInstDlg::OnSinglePointButton));
        }
    }
}

CMMButtonField* CCalHWInstDlg::AddButton(int controlId, INT (CCalHWInstDlg::*handler)(zEvent*)) {
    auto* button = new CMMButtonField(controlId);
    // The null result tells CreateButtons that there is no button to record or to make current.
    if (!AddField(button))
        return nullptr;
    button->Subscribe(this, handler, FIELD_EVENT_CLICK, 0, 0);
    return button;
}

void CCalHWInstDlg::HideModelRows() {
    const int model = m_config ? m_config->GetModelCode() : 0;
    // Codes that are not odd, a missing configuration (taken as 0) among them, lose channels 2, 3
    // and 7. For channel 7 that hides controls 270 to 274 and the name 407.
    if (!IsOddModel(model)) {
        for (int channel : {2, 3, 7}) {
            for (int offset = 0; offset <= 4; ++offset)
                ShowControl(CalChannelControlBase(channel) + offset, false);
            ShowControl(kFirstRowLabel + channel, false);
        }
    }
    // For codes 0 to 3 this hides 300, 301 and 304 of the temperature row, then 353 to 358, the
    // first of which is its name.
    if (model >= 0 && model <= 3) {
        const int base = CalChannelControlBase(NCalChannels::kTemperature);
        for (int id : {base, base + 1, base + 4})
            ShowControl(id, false);
        for (int id = kFirstTemperatureExtra; id <= kLastTemperatureExtra; ++id)
            ShowControl(id, false);
    }
}

// Later tests override earlier ones, so their order matters: channel 8 in megapascal on model 0
// starts as 30108, becomes 30141 and ends as 30150. Channel 5 changes with the unit but not with
// the model. A channel outside 0 to 10 gives 0.
UINT CCalHWInstDlg::ChannelLabelId(int channel, bool megapascal, int modelCode) {
    UINT id = channel >= 0 && channel <= NCalChannels::kTemperature ? kIdsFirstChannelName + channel : 0;
    if (megapascal) {
        if (channel == 5)
            id = 30140;
        else if (channel == 8)
            id = 30141;
        else if (channel == 9)
            id = 30142;
    }
    if (IsLowRangeNamed(modelCode)) {
        if (channel == 8)
            id = megapascal ? 30150 : 30149;
        else if (channel == 9)
            id = megapascal ? 30146 : 30145;
    }
    return id;
}

// The first heading depends on the pressure unit alone, the other two on the model as well.
std::array<UINT, 3> CCalHWInstDlg::ColumnHeadingIds(bool megapascal, int modelCode) {
    const bool low = IsLowRangeNamed(modelCode);
    if (megapascal)
        return low ? std::array<UINT, 3>{30137, 30148, 30144} : std::array<UINT, 3>{30137, 30138, 30139};
    return low ? std::array<UINT, 3>{30134, 30147, 30143} : std::array<UINT, 3>{30134, 30135, 30136};
}

bool CCalHWInstDlg::IsMegapascal() {
    return CBaseUnits::Instance().GetActiveUnit(Pressure_T::Instance()) == kMegapascal;
}

UINT CCalHWInstDlg::GetChannelLabelId(int channel) const {
    return ChannelLabelId(channel, IsMegapascal(), m_config ? m_config->GetModelCode() : 0);
}

void CCalHWInstDlg::SetColumnHeadings() {
    const auto ids = ColumnHeadingIds(IsMegapascal(), m_config ? m_config->GetModelCode() : 0);
    for (std::size_t i = 0; i < ids.size(); ++i)
        SetControlText(kFirstHeading + static_cast<int>(i), CStr(ids[i]));
}

TFormattedNumeric<double> CCalHWInstDlg::MakePointValue(int channel, int kind, bool useDefault) const {
    // Both are static, so a returned value that refers to the formatter stays valid after the
    // call.
    static const SNumberFormat kPlain{2, 0, NUMBER_FIXED};
    static const TFormatter<double> kNoSystem(UnitExpression(), -1.0, 1.0, 0.0, kPlain, kPlain);
    CCalSystem* cal = GetCalSystem();
    if (!cal)
        return TFormattedNumeric<double>(kNoSystem);
    const SCalChannel* row = NCalChannels::Find(channel);
    const int item = row ? row->item : -1;
    TFormattedNumeric<double> value(cal->GetFormatter(item, kind));
    // Kinds 0 to 2 are tested here because PointOfKind turns every kind but 1 into point 0;
    // another kind must show 0.0, not the first point.
    if (useDefault)
        value.SetValue(cal->GetLiveValue());
    else if (kind >= 0 && kind <= 2)
        value.SetValue(cal->GetValue(item, PointOfKind(kind)));
    else
        value.SetValue(0.0);
    return value;
}

void CCalHWInstDlg::RefreshCalibration() {
    CCalSystem* cal = GetCalSystem();
    if (!cal)
        return;
    for (int channel = 0; channel < NCalChannels::kCount; ++channel) {
        const int item = NCalChannels::Find(channel)->item;
        const int base = CalChannelControlBase(channel);
        CDateTime date = cal->GetItemDate(item);
        // A null date writes an empty text, which also clears a date shown earlier.
        SetControlText(base + 3, date.IsNull() ? CStr() : date.FormatDate());
        if (CCalSystem::IsTwoPointItem(item)) {
            SetControlText(base + 1, MakePointValue(channel, 0, false).FormatForDisplay());
            SetControlText(base + 2, MakePointValue(channel, 1, false).FormatForDisplay());
        } else {
            SetControlText(base + 1, MakePointValue(channel, 2, false).FormatForDisplay());
        }
    }
}

// The part must hold 96 bytes: signal 10 has its reading at byte 40 and its raw count at 4 * (12 +
// 10) = 88. The values are kept as well as shown, since EnterCalibrationPoint takes the raw count
// from here and a unit change redraws from them.
void CCalHWInstDlg::OnManualStatusPart3(const BYTE* part) {
    if (!part)
        return;
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        m_readings[i] = NRecordBytes::Load<float>(part + 4 * i);
        m_rawCounts[i] = NRecordBytes::Load<std::uint32_t>(part + 4 * (kSignalCount + i));
    }
    ShowSignals();
}

// Draws from the stored values, which are zero until the first block arrives. The arrays go by
// signal index and the controls by channel, so the table row has to link the two.
void CCalHWInstDlg::ShowSignals() {
    for (int channel = 0; channel < NCalChannels::kCount; ++channel) {
        const SCalChannel& row = *NCalChannels::Find(channel);
        const auto signal = static_cast<std::size_t>(row.signal);
        const int base = CalChannelControlBase(channel);
        TFormattedNumeric<double> raw(row.rawCount());
        raw.SetValue(static_cast<double>(m_rawCounts[signal]));
        SetControlText(base + 4, raw.FormatForDisplay());
        TFormattedNumeric<double> reading(row.reading());
        reading.SetValue(m_readings[signal]);
        SetControlText(base, reading.FormatForDisplay());
    }
}

void CCalHWInstDlg::OnOptionKey(int flag, int state) {
    if (flag != kOptionKeyServiceMode)
        return;
    m_notService = state == 0 ? 1 : 0;
    EnableEditing();
}

// Neither argument is looked at: a change in any unit family redraws everything.
void CCalHWInstDlg::OnUnitChanged(CUnitsType /*family*/, short /*code*/) {
    ShowInUserUnits();
}

void CCalHWInstDlg::OnUnitsChanged() {
    ShowInUserUnits();
}

// The headings name the pressure unit; the points and readings are shown in it.
void CCalHWInstDlg::ShowInUserUnits() {
    SetColumnHeadings();
    RefreshCalibration();
    // Uses the last block received, so the readings change unit without waiting for the next one.
    ShowSignals();
}

bool CCalHWInstDlg::CanEdit() const {
    // m_busyAtOpen is not updated later, so a unit that was busy at opening stays locked in this
    // form even when it becomes free. The service flag is asked again as well as remembered, and
    // either one being off locks the form.
    return !m_busyAtOpen && !m_notService && GetOptionKeyFlag(kOptionKeyServiceMode) != 0;
}

// Close is left out, so the form can be left even when editing is locked.
void CCalHWInstDlg::EnableEditing() {
    const bool edit = CanEdit();
    EnableControl(kResetButton, edit);
    EnableControl(kSaveButton, edit);
    for (const SChannelButton& entry : m_channelButtons)
        EnableControl(entry.button->GetControlId(), edit);
}

int CCalHWInstDlg::ChannelOfButton(int controlId) const {
    for (const SChannelButton& entry : m_channelButtons)
        if (entry.button->GetControlId() == controlId)
            return entry.channel;
    return -1;
}

INT CCalHWInstDlg::OnPoint0Button(zEvent* event) {
    EnterCalibrationPoint(event, 0);
    return 1;
}

INT CCalHWInstDlg::OnPoint1Button(zEvent* event) {
    EnterCalibrationPoint(event, 1);
    return 1;
}

INT CCalHWInstDlg::OnSinglePointButton(zEvent* event) {
    EnterCalibrationPoint(event, 2);
    return 1;
}

void CCalHWInstDlg::EnterCalibrationPoint(zEvent* event, int kind) {
    const int channel = event ? ChannelOfButton(static_cast<int>(event->id)) : -1;
    CCalSystem* cal = GetCalSystem();
    // A press that reached a disabled button (a short-cut key) changes nothing.
    if (channel < 0 || !cal || !CanEdit())
        return;
    // The dialog edits this value in place, starting from the point's present value; a cancelled
    // dialog returns before anything is sent or logged.
    TFormattedNumeric<double> value = MakePointValue(channel, kind, false);
    {
        CCalSignalDlg dialog(this, &value, static_cast<WORD>(channel), static_cast<WORD>(kind));
        if (!dialog.RunModal())
            return;
    }
    const SCalChannel& row = *NCalChannels::Find(channel);
    CCalSystem::SCalPoint point;
    // The point carries the signal index, not the item: for channel 6 that is 6, while its item is
    // 7.
    point.index = row.signal;
    // Read after the dialog has closed, so the count comes from the latest block received and not
    // from the one shown when the button was pressed.
    point.counts = static_cast<std::int32_t>(m_rawCounts[static_cast<std::size_t>(row.signal)]);
    point.value = value.GetValue();
    const CStr name(GetChannelLabelId(channel));
    CStr text;
    switch (kind) {
    case 0:
        text = CStr(FormatFromResource(kIdsFirstPointEntered) % name);
        break;
    case 1:
        text = CStr(FormatFromResource(kIdsSecondPointEntered) % name);
        break;
    case 2:
        text = CStr(kIdsSinglePointEntered);
        break;
    default:
        // An unknown kind leaves here, before anything is sent.
        return;
    }
    // A point the channel would not take never reached the unit: nothing to log or undo.
    if (!cal->SendCalibrationPoint(kind, point))
        return;
    AddLogEntry(text);
    m_changed = 1;
    // An earlier export lacks the new point, so Save has to offer one again.
    m_exported = 0;
    // OnResetDefaults greys Reset and Save; a point entered after it makes them usable again.
    EnableEditing();
}

INT CCalHWInstDlg::OnResetDefaults(zEvent* /*event*/) {
    CCalSystem* cal = GetCalSystem();
    if (!cal || !CanEdit())
        return 1;
    cal->ResetToDefaults();
    AddLogEntry(CStr(kIdsDefaultsRestored));
    // With nothing marked as changed, Close asks no question. The point buttons stay enabled, so
    // new points can follow.
    m_changed = 0;
    m_exported = 1;
    EnableControl(kResetButton, false);
    EnableControl(kSaveButton, false);
    return 1;
}

bool CCalHWInstDlg::SaveCalibrationFile() {
    CCalSystem* cal = GetCalSystem();
    if (!cal)
        return false;
    // Cleared first so that an error left by an earlier call is not reported as this one's; a
    // failure that sets no errno is reported as EIO.
    errno = 0;
    if (cal->SaveCalibration())
        return true;
    const int code = errno != 0 ? errno : EIO;
    const CFileSpec file = cal->GetData() ? cal->GetData()->GetOwnFile() : CFileSpec::NullSpec();
    PostFileErrorMessage(code, file);
    return false;
}

CFileSpec CCalHWInstDlg::GetExportProposal() const {
    if (!m_config)
        return CFileSpec::NullSpec();
    CFileSpec spec;
    spec.SetFolder(m_config->GetHardwareFolder().GetPath());
    spec.SetFileName(CStr(m_config->GetSerial().Value() + u"-001.CAL"));
    return spec;
}

INT CCalHWInstDlg::OnSave(zEvent* event) {
    // With nothing changed there is nothing to write, and OnClose then closes without a question.
    if (!m_changed)
        return OnClose(event);
    CCalSystem* cal = GetCalSystem();
    if (!cal || !SaveCalibrationFile())
        return 1;
    // Answering no goes on without an export. Leaving the file choice empty or a failed export
    // keeps the form open with m_changed still set, so Save can be pressed again and writes the
    // unit's own file once more.
    if (!m_exported && AskUserYesNoId(kIdsExportQuestion).IsYes()) {
        const CFileSpec chosen = CInstrumentSystemBase::AskCalibrationFile(true, GetExportProposal());
        if (chosen.IsNull() || chosen.GetPath().IsEmpty() || !cal->ExportCalibrationFile(chosen))
            return 1;
        m_exported = 1;
    }
    // Must be cleared before OnClose, which would otherwise offer to revert the calibration just
    // saved.
    m_changed = 0;
    cal->DownloadCalibration();
    return OnClose(event);
}

INT CCalHWInstDlg::OnClose(zEvent* /*event*/) {
    if (!m_notService && m_changed) {
        // Any answer but yes keeps the form open with its changes; yes reverts and then closes.
        if (!AskUserYesNoId(kIdsRevertQuestion).IsYes())
            return 1;
        if (CCalSystem* cal = GetCalSystem())
            cal->RevertToUndoPoint();
    }
    CloseFrame();
    return 1;
}

void CCalHWInstDlg::CloseFrame() {
    if (!m_frame || !m_frame->GetSafeHwnd())
        return;
    // The frame refuses to close until this is called, so it comes before the message. WM_CLOSE is
    // posted, not sent, so the button's handler returns before the window and this form go.
    m_frame->AllowClose();
    m_frame->PostMessage(WM_CLOSE);
}

void CCalHWInstDlg::AddLogEntry(const CStr& text) {
    if (m_log)
        m_log->AddCalibrationEntry(CDateTime(), text, 1);
}

// Does nothing when the form has no window or the template lacks the control, so callers need not
// check the ids.
void CCalHWInstDlg::SetControlText(int controlId, const CStr& text) {
    if (CWnd* control = GetSafeHwnd() ? GetDlgItem(controlId) : nullptr)
        control->SetWindowText(text.Value());
}

CStr CCalHWInstDlg::GetControlText(int controlId) {
    CWnd* control = GetSafeHwnd() ? GetDlgItem(controlId) : nullptr;
    return control ? CStr(control->GetWindowText()) : CStr();
}
