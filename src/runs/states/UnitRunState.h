#pragma once
// What the run states that follow a script on a unit share (the analysis run and the
// penetrometer calibration): the unit they run on, the prompts that name it, the header's four
// commands sent to the side's script channel for the whole side, the mercury temperature of the
// unit's manual status and the monitor's part at the head of the saved record.
#include "core/text/Str.h"
#include "forms/wizard/WizardServices.h"
#include "link/CommManual.h"
#include "runs/states/AnalysisRunHooks.h"
#include "runs/types/AnalysisUnit.h"

#include <iosfwd>

class CScrCommTransport;

class CUnitRunState : public IAnalysisRunHooks, public CAnalysisStateInterface {
public:
    // IAnalysisRunHooks
    CStr GetPromptTitle() override;
    CStr GetPromptText(UINT flags, WORD textIndex) override;
    WORD GetScriptId() override { return 0; }
    void AfterDownload() override {}

    // CAnalysisStateInterface: stop, hold, resume and the fourth command.
    void PerformAction0() override;
    void PerformAction1() override;
    void PerformAction2() override;
    void PerformAction3() override;
    bool IsAction0PerSample() override { return false; }
    bool AreActions1And2PerSample() override { return false; }
    bool IsAction3PerSample() override { return false; }

    // The mercury temperature the unit's manual status reports.
    void SetTemperature(double temperature) { m_temperature = temperature; }
    double GetTemperature() const { return m_temperature; }

protected:
    // Follows the unit's manual status from here on, when the unit has one.
    explicit CUnitRunState(const SAnalysisUnit& unit);

    // The side's script channel; null without one.
    virtual CScrCommTransport* Channel() const = 0;

    // The monitor's record (zeros of its size without a monitor, so that the wizard's record stays
    // readable); reading it back skips those bytes without a monitor.
    static void SaveMonitorRecord(IAnalysisRunMonitor* monitor, std::ostream& os);
    static void LoadMonitorRecord(IAnalysisRunMonitor* monitor, std::istream& is);
    // The head of the state's saved record: the monitor's record and the state's version.
    static void SaveRecordHead(IAnalysisRunMonitor* monitor, std::ostream& os, WORD version);
    // True when the head was read and holds `version`; another version fails the stream.
    static bool LoadRecordHead(IAnalysisRunMonitor* monitor, std::istream& is, WORD version);

    SAnalysisUnit m_unit;
    double m_temperature = 0;

private:
    class CTemperatureSink : public CManualSnk {
    public:
        explicit CTemperatureSink(CUnitRunState& owner) : m_owner(owner) {}
        void OnManualStatusPart3(const BYTE* part) override;

    private:
        CUnitRunState& m_owner;
    };

    CTemperatureSink m_temperatureSink{*this};
};
