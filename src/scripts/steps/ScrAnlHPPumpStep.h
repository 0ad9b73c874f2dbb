/*
 * Declares the pump step, whose three flags and two values are all stored, including those the
 * chosen mode does not use.
 */
#pragma once
// Runs the high-pressure pump to a target pressure or at a scan rate, or stops it.
#include "scripts/steps/ScrAnlStep.h"

class CScrAnlHPPumpStep : public CScrAnlStep {
public:
    CScrAnlHPPumpStep() { Clear(); }
    WORD GetTypeId() const override { return kHPPump; }
    std::unique_ptr<CScrAnlStep> Clone() const override { return std::make_unique<CScrAnlHPPumpStep>(*this); }
    void Emit(CScrScriptT410& script, WORD textIndex, CScrRecordCollector& collector) const override;
    bool HasEditor() const override { return true; }
    bool Edit(CWnd* parent, bool editable, CScrRecordCollector& collector, bool isNew) override;
    void Clear() override;
    // Three 2-byte flags and two 8-byte doubles make 22, plus 1 as in the other steps.
    std::size_t GetSize() const override { return 23; }
    CStr GetName() const override;
    CStr GetDescription() const override;
    CStr GetParamText() const override;

    WORD m_stop = 0;
    WORD m_rateMode = 0;
    // Takes effect only while m_rateMode is set and m_stop is not.
    WORD m_downward = 0;
    double m_target = 0;
    double m_rate = 5.0;

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;
};
