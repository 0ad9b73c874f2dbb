/*
 * Adds to the base configuration the model of the unit, a busy state split into two pressure
 * sides, and the information dialog. The model text from the INI file is turned into a code at
 * construction, and the pressure limit and the dialog's model text follow from that code, not from
 * the text. The unit counts as busy while either side is.
 */
#include "instrument/InstConfigT410.h"

#include "forms/fields/MMStaticField.h"
#include "forms/views/MMFormDialog.h"
#include "instrument/InstConfigData.h"
#include "platform/window/Wnd.h"

#include <boost/format.hpp>

#include <array>

namespace {

constexpr UINT kIdsInfoTitle = 30530;
constexpr UINT kIdsNotCalibrated = 30185;

constexpr int kIdentText1Control = 501;
constexpr int kIdentText2Control = 502;
constexpr int kApplicationControl = 503;
constexpr int kSerialControl = 505;
constexpr int kModelControl = 506;
constexpr int kServoDateControl = 508;
constexpr int kLastDateControl = 510;

constexpr std::array<const WCHAR*, 4> kModels = {u"T410", u"T415", u"T420", u"T430"};
constexpr int kFirstModelCode = 4;

CStr DateText(CDateTime date) {
    return date.IsNull() ? CStr(kIdsNotCalibrated) : date.FormatDate();
}

void AddText(CMMFormDialog& dialog, int control, const CStr& text) {
    auto* field = new CMMStaticField(control);
    field->SetText(text);
    dialog.AddField(field);
}

} // namespace

// The code is the place in the table plus 4: T420 stands at index 2 and gives 6. The match is
// exact, case included.
int ModelCodeOf(const CStr& model) {
    for (std::size_t i = 0; i < kModels.size(); ++i) {
        if (model.Value() == kModels[i])
            return kFirstModelCode + static_cast<int>(i);
    }
    return kModelCodeUnknown;
}

CStr ModelStringOf(int modelCode) {
    // Codes below 4 give a negative index, so both ends are tested before the cast; code 8 gives
    // index 4 and an empty text.
    const int index = modelCode - kFirstModelCode;
    if (index < 0 || index >= static_cast<int>(kModels.size()))
        return CStr();
    return CStr(kModels[static_cast<std::size_t>(index)]);
}

CInstConfigT410::CInstConfigT410(WORD unit, CEventServer* commandServer)
    : CInstConfigBase(unit, 0, commandServer) {
    // Not set until the calibration system has read the unit's calibration.
    m_lastCalibration.Clear();
    m_servoCalibration.Clear();
    ReadUnitString(u"Model", m_model, CStr(), nullptr, true);
    // InstType is read when Model is missing or empty, not when it is merely unrecognised: a Model
    // of T500 gives code 8 whatever InstType holds.
    if (m_model.IsEmpty())
        ReadUnitString(u"InstType", m_model, CStr(), nullptr, true);
    m_modelCode = ModelCodeOf(m_model);
}

CInstConfigT410::~CInstConfigT410() = default;

void CInstConfigT410::SetBusy() {
    m_lpBusy = 1;
    m_hpBusy = 1;
    CInstConfigBase::SetBusy();
}

void CInstConfigT410::ClearBusy() {
    m_lpBusy = 0;
    m_hpBusy = 0;
    CInstConfigBase::ClearBusy();
}

// One side's flags leave the other side's alone: marking the other side busy as well would keep
// the unit busy for good once this side is done.
void CInstConfigT410::SetLPBusy() {
    m_lpBusy = 1;
    // With the high-pressure side already busy the base state is set, and observers are not told a
    // second time.
    if (!m_hpBusy)
        CInstConfigBase::SetBusy();
}

void CInstConfigT410::ClearLPBusy() {
    m_lpBusy = 0;
    // The last side to finish frees the unit: while the other is still busy, observers hear
    // nothing.
    if (!m_hpBusy)
        CInstConfigBase::ClearBusy();
}

void CInstConfigT410::SetHPBusy() {
    m_hpBusy = 1;
    if (!m_lpBusy)
        CInstConfigBase::SetBusy();
}

void CInstConfigT410::ClearHPBusy() {
    m_hpBusy = 0;
    if (!m_lpBusy)
        CInstConfigBase::ClearBusy();
}

void CInstConfigT410::ShowInfoDialog() {
    CMMFormDialog dialog(AfxGetMainWnd(), kInfoTemplate,
                         CStr(FormatFromResource(kIdsInfoTitle) % GetDisplayName()));
    // Observers add their fields before the dialog runs and hear in a second pass how it ended.
    ForEachDataObserver([&dialog](CInstConfigData& observer) { observer.OnInfoDialogOpen(dialog); });
    AddText(dialog, kIdentText1Control, GetIdentText1());
    AddText(dialog, kIdentText2Control, GetIdentText2());
    AddText(dialog, kApplicationControl, GetApplicationName());
    AddText(dialog, kModelControl, ModelStringOf(m_modelCode));
    AddText(dialog, kSerialControl, GetSerial());
    AddText(dialog, kServoDateControl, DateText(m_servoCalibration));
    AddText(dialog, kLastDateControl, DateText(m_lastCalibration));
    const bool accepted = dialog.DoModal() == IDOK;
    ForEachDataObserver([accepted](CInstConfigData& observer) {
        if (accepted)
            observer.OnInfoDialogOk();
        else
            observer.OnInfoDialogCancel();
    });
}

DT2Pressure CInstConfigT410::GetMaxPressure() const {
    constexpr double kHighRange = 61'000;
    constexpr double kLowRange = 33'500;
    // The unknown code 8 falls to the lower limit, 33,500.
    const bool high = m_modelCode == 2 || m_modelCode == 3 || IsHighRangeModel(m_modelCode);
    DT2Pressure pressure;
    pressure.SetValue(high ? kHighRange : kLowRange);
    return pressure;
}
