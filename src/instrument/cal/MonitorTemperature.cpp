/*
 * Turns the temperatures of a unit into one warning window that is posted once and then kept up to
 * date. A status part goes through OnManualStatusPart3 to OnTemperature, which compares the value
 * with the threshold and finds its window again by the text it last gave it. The on/off flag and
 * the cached threshold are one static object shared by the monitors and the dialog, so a change
 * made in the dialog takes effect at a monitor's next temperature.
 */
#include "instrument/cal/MonitorTemperature.h"

#include "app/ProgramFile.h"
#include "app/instlog/InstLogBase.h"
#include "core/runtime/DateTime.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/IniFile.h"
#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMNumericEditField.h"
#include "instrument/InstConfigBase.h"
#include "link/CommOperation.h"
#include "link/RecordBytes.h"

#include <boost/format.hpp>

#include <charconv>
#include <optional>
#include <string>

namespace {

constexpr const WCHAR* kThresholdKey = u"MonitorTempWarning";
constexpr const WCHAR* kThresholdDefaultText = u"25.0";
constexpr double kThresholdDefault = 25.0;
constexpr int kThresholdTextSize = 64;
constexpr double kThresholdMinimum = 0.0;
constexpr double kThresholdMaximum = 999.0;

struct SWarningSettings {
    bool monitorOn = true;
    // Not yet read in this run.
    std::optional<double> threshold;
};

SWarningSettings& Settings() {
    static SWarningSettings settings;
    return settings;
}

// Accepts plain ASCII with blanks or tabs around it. from_chars ignores the locale, so the decimal
// sign is a point, and it has to consume the whole rest: " 25.0 " gives 25, while "25,0" and "25
// C" give nothing.
std::optional<double> ParseNumber(const CStr& text) {
    std::string narrow;
    for (char16_t c : text.Value()) {
        if (c > 0x7F)
            return std::nullopt;
        narrow.push_back(static_cast<char>(c));
    }
    const auto first = narrow.find_first_not_of(" \t");
    const auto last = narrow.find_last_not_of(" \t");
    if (first == std::string::npos)
        return std::nullopt;
    const char* begin = narrow.data() + first;
    const char* end = narrow.data() + last + 1;
    double value = 0.0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

bool InRange(double value) {
    // Both comparisons are false for NaN, so a stored "nan", which from_chars accepts, is refused
    // as well.
    return value >= kThresholdMinimum && value <= kThresholdMaximum;
}

// The shortest text that reads back as the same number.
CStr NumberText(double value) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::u16string text;
    // 25.0 becomes "25", which ParseNumber reads back as the same value.
    for (const char* p = buffer; error == std::errc() && p != end; ++p)
        text.push_back(static_cast<char16_t>(*p));
    return CStr(text);
}

} // namespace

void SetTemperatureMonitorOn(bool on) {
    Settings().monitorOn = on;
}

bool IsTemperatureMonitorOn() {
    return Settings().monitorOn;
}

double LoadTemperatureWarning() {
    SWarningSettings& settings = Settings();
    // OnTemperature and FormatMessage ask for the threshold each time, so after the first call the
    // answer comes from memory and not from the file.
    if (settings.threshold)
        return *settings.threshold;
    CStr text;
    CIniFile(GetProgramIniSpec())
        .GetString(INI_PRIVATE, CStr(kThresholdKey), text, kThresholdTextSize, CStr(kThresholdDefaultText));
    const std::optional<double> value = ParseNumber(text);
    if (value && InRange(*value)) {
        settings.threshold = *value;
        return *value;
    }
    // A damaged or hand-edited value would warn at every temperature (0) or never: the default
    // takes its place in the file.
    settings.threshold = kThresholdDefault;
    StoreTemperatureWarning(kThresholdDefault);
    return kThresholdDefault;
}

void StoreTemperatureWarning(double value) {
    if (!InRange(value))
        return;
    Settings().threshold = value;
    CIniFile(GetProgramIniSpec()).WriteString(INI_PRIVATE, CStr(kThresholdKey), NumberText(value));
}

void ForgetTemperatureWarning() {
    Settings().threshold.reset();
}

// ---------------------------------------------------------------------------------------------

CMonitorTemperature::CMonitorTemperature(std::shared_ptr<CInstConfigBase> config, CCommManual* manual,
                                         NInstLog::CInstLogBase* log)
    : m_config(std::move(config)), m_log(log) {
    // Set before Attach, because the status replayed there can already reach OnTemperature.
    m_maximum.SetValue(0.0);
    if (!manual)
        return;
    Attach(manual);
    CCommOperation::RequestStatus(*manual);
}

CMonitorTemperature::~CMonitorTemperature() {
    Detach();
}

void CMonitorTemperature::OnManualStatusPart3(const BYTE* part) {
    // The part must hold at least 44 bytes: the 4-byte float starts at offset 40.
    if (part)
        OnTemperature(NRecordBytes::Load<float>(part + kTemperatureOffset));
}

CStr CMonitorTemperature::FormatMessage(UINT id, double temperature) const {
    auto withUnit = [](double value) {
        const DMonitorTempWarning number(value);
        return CStr(number.FormatForDisplay().Value() + u" " + number.GetUnitsLabel().Value());
    };
    const CStr name = m_config ? m_config->GetDisplayName() : CStr();
    // The resource text receives four values in this order: unit name, current temperature,
    // highest temperature so far, threshold. A changed text must keep to these positions.
    return CStr(FormatFromResource(id) % name % withUnit(temperature) % withUnit(m_maximum.GetValue()) %
                withUnit(LoadTemperatureWarning()));
}

// With threshold 25, the readings 26, 24, 27, 28 run like this while the window stays open: 26
// posts and logs the warning, 24 changes the text to "back below", 27 changes it back and logs
// again, 28 only updates the text. A reading equal to the threshold changes neither window nor
// flags.
void CMonitorTemperature::OnTemperature(double t) {
    // The state is dropped by a temperature that arrives while the monitor is off, not by the
    // switch itself. Clearing m_warned here is what allows a new window later.
    if (!IsTemperatureMonitorOn()) {
        m_maximum.SetValue(0.0);
        m_backBelow = 0;
        m_warned = 0;
        m_text = CStr();
        return;
    }
    if (t > m_maximum.GetValue())
        m_maximum.SetValue(t);
    const double threshold = LoadTemperatureWarning();
    // m_text keeps its value after the operator closes the window, so the window itself has to be
    // asked for too.
    const bool showing = !m_text.IsEmpty() && IsUserMessageShown(m_text);
    auto log = [this](const CStr& text) {
        if (m_log)
            m_log->AddMessageEntry(CDateTime(), text, 0);
    };
    if (!showing) {
        // m_warned stays set once the window is closed, so later high readings only raise the
        // maximum.
        if (t > threshold && !m_warned) {
            m_text = FormatMessage(kIdsWarning, t);
            PostUserStatus(m_text);
            log(m_text);
            m_warned = 1;
        }
        return;
    }
    if (t < threshold) {
        const CStr text = FormatMessage(kIdsBackBelow, t);
        // The old text identifies the window, so m_text may be replaced only after this call.
        UpdateUserMessageText(m_text, text);
        m_text = text;
        m_backBelow = 1;
    } else if (t > threshold) {
        const CStr text = FormatMessage(kIdsWarning, t);
        UpdateUserMessageText(m_text, text);
        m_text = text;
        // Only the first reading above the threshold after a drop is logged; otherwise each status
        // of a long warm period would add an entry.
        if (m_backBelow)
            log(text);
        m_backBelow = 0;
    }
}

// ---------------------------------------------------------------------------------------------

CMonitorTempDlg::CMonitorTempDlg(CWnd* parent, bool monitorOn)
    : CMessageFormDlg(parent, kTemplateId), m_monitorOn(static_cast<short>(monitorOn ? 1 : 0)) {
    m_threshold.SetValue(LoadTemperatureWarning());
    auto* threshold = new CMMNumericEditField<double>(kThresholdControl, &m_threshold, 0, kUnitsControl);
    auto* box = new CMMCheckField(kMonitorOnControl, &m_monitorOn);
    AddField(threshold);
    AddField(box);
    box->EnableWhenChecked(threshold, false);
}

bool CMonitorTempDlg::Run() {
    if (!RunModal())
        return false;
    // Runs only after OK; a cancelled dialog leaves both the threshold and the flag untouched.
    StoreTemperatureWarning(m_threshold.GetValue());
    SetTemperatureMonitorOn(m_monitorOn != 0);
    return true;
}
