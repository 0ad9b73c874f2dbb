#pragma once
// Holds the script until a time passes, the operator answers a prompt, the instrument reports a
// condition, or a pressure or vacuum reading (or its slope) reaches a value. The step keeps the
// parameters of all twelve modes and emits the record of the selected one.
#include "scripts/steps/ScrAnlStep.h"

class CScrAnlWaitStep : public CScrAnlStep {
public:
    enum EMode : WORD {
        kMinutes = 0,
        kSeconds,
        kPrompt,
        kCondition,
        kPressureThreshold,
        kPressureThresholdTimeout,
        kPressureSlope,
        kPressureSlopeTimeout,
        kGaugeThreshold,
        kGaugeThresholdTimeout,
        kVacuumSlope,
        kVacuumSlopeTimeout,
    };

    CScrAnlWaitStep() { Clear(); }

    WORD GetTypeId() const override { return kWait; }
    std::unique_ptr<CScrAnlStep> Clone() const override { return std::make_unique<CScrAnlWaitStep>(*this); }
    void Emit(CScrScriptT410& script, WORD textIndex, CScrRecordCollector& collector) const override;
    bool HasEditor() const override { return true; }
    bool Edit(CWnd* parent, bool editable, CScrRecordCollector& collector, bool isNew) override;
    void Clear() override;
    std::size_t GetSize() const override { return 111 + m_prompt.GetStreamSize(); }

    CStr GetName() const override;
    CStr GetDescription() const override;
    WORD GetTextCount() const override { return 1; }
    CStr GetText(int i) const override { return i == 0 ? m_prompt : CStr(); }

    // The condition code the instrument expects for each condition choice.
    static int ConditionCode(WORD choice);

    WORD m_mode = 0;
    double m_minutes = 1.0;
    double m_seconds = 1.0;
    CStr m_prompt;
    WORD m_condition = 0;
    WORD m_thresholdDirA = 0;
    WORD m_thresholdDirB = 0;
    double m_thresholdA = 0.1;
    double m_thresholdB = 0.1;
    double m_timeoutB = 1.0;
    double m_timeoutSlope = 1.0;
    WORD m_channel = 1;
    double m_pressureSlope = 1.0;
    WORD m_gaugeDirA = 0;
    WORD m_gaugeDirB = 0;
    double m_gaugeThresholdA = 0;
    double m_gaugeThresholdB = 0;
    double m_timeoutGaugeB = 1.0;
    double m_timeoutVacuumSlope = 1.0;
    double m_vacuumSlope = 1.0;

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;
};

// Milliseconds of a time in minutes or seconds, truncated to 32 bits unsigned.
DWORD ScrMinutesToMs(double minutes);
DWORD ScrSecondsToMs(double seconds);
