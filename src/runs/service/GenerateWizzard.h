#pragma once
// Bringing a unit's low-pressure or high-pressure side to a pressure the operator types, outside
// an analysis: the set-up form edits the target, Start sends it, the running view shows the target
// and the live pressure until Stop. The target is kept with the wizard's record (a fresh unit
// offers 14.7). The two wizards differ in their side, the target's quantity, the largest target
// the form accepts and their running view.
#include "core/units/FormattedNumeric.h"
#include "runs/service/ServiceWizzard.h"

class CGenerateLPWizzard : public CServiceWizzard {
public:
    static constexpr WORD kSubsetId = 1063;
    static constexpr BYTE kRecordVersion = 1;
    static constexpr UINT kSetUpTemplate = 30044;
    static constexpr int kTargetField = 101;
    static constexpr int kTargetLabel = 100;
    static constexpr int kTargetUnit = 102;
    static constexpr double kClearedTarget = 14.7;
    static constexpr double kLPMaximum = 50.0;

    explicit CGenerateLPWizzard(const SServiceUnit& unit);

    TFormattedNumeric<double>& GetTarget() { return m_target; }
    // The largest target the set-up form accepts.
    virtual double GetMaximumTarget() const { return kLPMaximum; }

protected:
    CGenerateLPWizzard(const SServiceUnit& unit, bool highPressure, WORD subsetId,
                       const TFormatter<double>& targetFormatter);

    void BuildScript(CScrScriptT410& script) override;
    CMMFrameInterface* CreateSetUpView(CInstrumentSystemFrame* frame) override;
    CMMFrameInterface* CreateRunningView(CInstrumentSystemFrame* frame) override;
    void ClearData() override;
    bool ReadData(std::istream& is, BYTE version) override;
    bool WriteData(std::ostream& os) override;
    std::size_t GetDataSize() const override { return sizeof(double); }

    // Line 200 of the running views: the target as a transducer pressure with its unit.
    CStr TargetHeadline() const;

private:
    TFormattedNumeric<double> m_target;
};

class CGenerateHPWizzard : public CGenerateLPWizzard {
public:
    static constexpr WORD kSubsetId = 1064;
    static constexpr double kLowRangeMaximum = 33000.0;
    static constexpr double kHighRangeMaximum = 61000.0;

    explicit CGenerateHPWizzard(const SServiceUnit& unit);

    double GetMaximumTarget() const override;

protected:
    void BuildScript(CScrScriptT410& script) override;
    CMMFrameInterface* CreateRunningView(CInstrumentSystemFrame* frame) override;
};
