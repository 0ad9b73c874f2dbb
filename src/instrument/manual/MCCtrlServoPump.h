#pragma once
// The high-pressure servo pump: frame 0 stopped, 1 running up, 2 running down, with what it runs
// towards (target, scan rate or fixed power) in a text box under it while running. It can be sent
// to a target pressure, run at a fixed power or stopped.
#include "instrument/manual/MCCtrlServo.h"

class CMCCtrlServoPump : public CMCCtrlServo {
public:
    static constexpr WORD kBitmap = 3013;
    static constexpr WORD kMenu = 1144;
    static constexpr WORD kServiceMenu = 1143;
    static constexpr UINT kTargetTemplate = 30030;
    static constexpr UINT kPowerTemplate = 30032;
    static constexpr UINT kCmdSetTarget = 1146;
    static constexpr UINT kCmdStop = 1147;
    static constexpr UINT kCmdFixedPower = 1151;
    // The highest target offered on the models without the high range.
    static constexpr double kLowRangeMaxPressure = 33500.0;

    CMCCtrlServoPump(CCommManual* channel, std::shared_ptr<CInstConfigT410> config, char letter);

    WORD GetMenuId() const override;
    void PrepareMenu(CMenu* menu) override;
    void Activate(CManualControlViewBase* view) override;
    void OnCommand(UINT id, CManualControlViewBase* view) override;
    bool ActivateOperates() const override { return true; }
    bool CommandOperates(UINT id) const override {
        return id == kCmdSetTarget || id == kCmdStop || id == kCmdFixedPower;
    }

    // rate is the unit's pump rate; it is kept as minutes per decade.
    void SetPumpState(bool targetMode, double target, bool rateMode, double rate, bool powerMode, int power);
    bool IsRunning() const { return GetFrame() != 0; }
    double GetMinutesPerDecade() const { return m_rate; }
    WORD GetPowerPercent() const { return m_power; }
    // The text under the symbol: what the pump runs towards; empty while stopped.
    CStr GetStateText() const override;

    void HandleSetTarget(CManualControlViewBase* view);
    void HandleSetFixedPower(CManualControlViewBase* view);

    // The highest target the target dialog offers for the unit's model.
    static double GetMaxHighPressure(const CInstConfigT410* config);

protected:
    CMCCtrlBitmap* MakeClone() const override;
    CRect GetTextBoxOffsets() const override { return CRect(-80, 48, 80, 64); }

private:
    BYTE m_targetMode = 0;
    BYTE m_rateMode = 0;
    BYTE m_powerMode = 0;
    double m_rate = 1.0;
    WORD m_power = 0;
};
