#pragma once
// The low-pressure servo valve: frame 0 off, 1 on and raising, 2 on and lowering, with its target
// pressure in a text box above it while on. Setting it asks for the target and the direction.
#include "instrument/manual/MCCtrlBitmap.h"

#include <memory>

class CCommManual;
class CInstConfigT410;

class CMCCtrlServoValve : public CMCCtrlBitmap {
public:
    static constexpr WORD kBitmap = 3020;
    static constexpr WORD kMenu = 1145;
    static constexpr UINT kTemplate = 30029;
    static constexpr UINT kCmdSet = 3552;
    static constexpr UINT kCmdOff = 3553;
    static constexpr UINT kCmdGenerateLP = 1153;
    static constexpr UINT kCmdEvacuateLP = 1155;
    // Offsets in the unit's block of commands of the low-pressure generation and evacuation windows.
    static constexpr UINT kGenerateLPOffset = 33;
    static constexpr UINT kEvacuateLPOffset = 32;

    CMCCtrlServoValve(CCommManual* channel, std::shared_ptr<CInstConfigT410> config, char letter);

    void PrepareMenu(CMenu* menu) override;
    void Activate(CManualControlViewBase* view) override;
    void OnCommand(UINT id, CManualControlViewBase* view) override;
    void Draw(CDC* dc) override;
    COLORREF GetFillColour() const override;
    CRect GetDrawBounds() const override;

    void SetTarget(double target) { m_target = target; }
    double GetTarget() const { return m_target; }
    bool IsOn() const { return GetFrame() != 0; }
    // Asks for the target and direction (form 30029); on OK the servo is set to them.
    void HandleSet(CManualControlViewBase* view);
    // Posts the unit's command (base + offset) to the main window.
    void PostUnitCommand(UINT offset);

protected:
    CMCCtrlBitmap* MakeClone() const override;

private:
    double m_target = 0.0;
    std::shared_ptr<CInstConfigT410> m_config;
    CCommManual* m_channel;
};
