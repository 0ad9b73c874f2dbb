#pragma once
// The low-pressure servo valve: frame 0 off, 1 on and raising, 2 on and lowering, with its target
// pressure in a text box above it while on. Setting it asks for the target and the direction.
#include "instrument/manual/MCCtrlServo.h"

class CMCCtrlServoValve : public CMCCtrlServo {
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
    // Setting or switching off; the two window commands open windows that ask for themselves.
    bool ActivateOperates() const override { return true; }
    bool CommandOperates(UINT id) const override { return id == kCmdSet || id == kCmdOff; }

    using CMCCtrlServo::SetTarget;
    bool IsOn() const { return GetFrame() != 0; }
    // The text above the symbol: the target while on; empty while off.
    CStr GetStateText() const override;
    // Asks for the target and direction (form 30029); on OK the servo is set to them.
    void HandleSet(CManualControlViewBase* view);
    // Posts the unit's command (base + offset) to the main window.
    void PostUnitCommand(UINT offset);

protected:
    CMCCtrlBitmap* MakeClone() const override;
    CRect GetTextBoxOffsets() const override { return CRect(-14, -16, 64, 0); }
};
