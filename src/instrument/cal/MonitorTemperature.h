#pragma once
// The temperature monitor of one unit: it watches the mercury temperature in the unit's manual
// status and warns the operator when it rises above the program-wide threshold. One warning
// window per period in which the monitor is on: the window follows the temperature (its text
// changes to "back below" and back), and a new one opens only after the monitor was switched off
// and on again.
//
// The threshold lives in the "private" section of the program INI file, key
// "MonitorTempWarning", as a plain number in the base temperature unit, so that it reads back
// as the same temperature whatever unit the operator uses.
#include "core/text/Str.h"
#include "forms/views/MessageFormDlg.h"
#include "instrument/cal/CalDescriptors.h"
#include "link/CommManual.h"

#include <memory>

class CInstConfigBase;
namespace NInstLog {
class CInstLogBase;
}

// The program-wide on/off flag of every unit's monitor.
void SetTemperatureMonitorOn(bool on);
bool IsTemperatureMonitorOn();
// The threshold, read from the INI file on the first call of a run. A stored text that is not a
// number or lies outside 0 to 999 gives the default 25 and is written back.
double LoadTemperatureWarning();
// Ignored outside 0 to 999; otherwise the threshold, written to the INI file.
void StoreTemperatureWarning(double value);
// Tests: the next LoadTemperatureWarning reads the INI file again.
void ForgetTemperatureWarning();

class CMonitorTemperature : public CManualSnk {
public:
    static constexpr UINT kIdsWarning = 30460;
    static constexpr UINT kIdsBackBelow = 30461;
    // Offset of the f32 temperature in part 3 of the manual status record.
    static constexpr UINT kTemperatureOffset = 40;

    // Attaches to the channel (which replays the current status) and asks for a fresh status.
    CMonitorTemperature(std::shared_ptr<CInstConfigBase> config, CCommManual* manual,
                        NInstLog::CInstLogBase* log);
    ~CMonitorTemperature() override;

    void OnManualStatusPart3(const BYTE* part) override;
    // The same step with a temperature in the base unit.
    void OnTemperature(double temperature);

    const CStr& GetMessageText() const { return m_text; }
    double GetMaximum() const { return m_maximum.GetValue(); }
    bool HasWarned() const { return m_warned != 0; }

private:
    CStr FormatMessage(UINT id, double temperature) const;

    CStr m_text;
    BYTE m_backBelow = 0;
    BYTE m_warned = 0;
    DMonitorTempWarning m_maximum;
    std::shared_ptr<CInstConfigBase> m_config;
    NInstLog::CInstLogBase* m_log;
};

// The threshold and the on/off switch (template 30051): field 101 is the threshold (10 to 40),
// 102 its unit label, 103 the switch; the threshold can be edited only while the switch is on.
class CMonitorTempDlg : public CMessageFormDlg {
public:
    static constexpr UINT kTemplateId = 30051;
    static constexpr int kThresholdControl = 101;
    static constexpr int kUnitsControl = 102;
    static constexpr int kMonitorOnControl = 103;

    CMonitorTempDlg(CWnd* parent, bool monitorOn);
    // OK stores the threshold and sets the program-wide flag; true then.
    bool Run();
    bool IsMonitorOn() const { return m_monitorOn != 0; }
    double GetThreshold() const { return m_threshold.GetValue(); }

private:
    DMonitorTempWarningDisplay m_threshold;
    short m_monitorOn;
};
