/*
 * Holds two WORD flags and a double target for one step; the list copies it through Clone,
 * compiles it through Emit and stores it through the protected body methods.
 */
#pragma once
// Drives the low-pressure servo to a target pressure, or switches it off.
#include "scripts/steps/ScrAnlStep.h"

class CScrAnlLPServoStep : public CScrAnlStep {
public:
    CScrAnlLPServoStep() { Clear(); }
    WORD GetTypeId() const override { return kLPServo; }
    std::unique_ptr<CScrAnlStep> Clone() const override {
        return std::make_unique<CScrAnlLPServoStep>(*this);
    }
    void Emit(CScrScriptT410& script, WORD textIndex, CScrRecordCollector& collector) const override;
    bool HasEditor() const override { return true; }
    bool Edit(CWnd* parent, bool editable, CScrRecordCollector& collector, bool isNew) override;
    void Clear() override;
    // The two WORDs and the double make 2 + 2 + 8 = 12 bytes, and one more is counted on top.
    std::size_t GetSize() const override { return 13; }
    CStr GetName() const override;
    CStr GetDescription() const override;
    CStr GetParamText() const override;

    WORD m_servoOff = 0;
    WORD m_modeFlag = 0;
    double m_target = 14.7;

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;
};
