#pragma once
// An isolation valve of the schematic: frame 0 closed, 1 open, a mask under them, and its number
// (or label) beside it. This base only shows a state; the instrument's valves send commands.
#include "core/text/Str.h"
#include "instrument/manual/MCCtrlBitmap.h"

class CMCCtrlValve : public CMCCtrlBitmap {
public:
    static constexpr WORD kBitmapUpright = 1044;
    static constexpr WORD kBitmapFlat = 1045;
    static constexpr WORD kMenuPulse = 3531;
    static constexpr WORD kMenuPlain = 3530;
    static constexpr WORD kCursor = 1046;
    static constexpr UINT kCmdOpen = 3540;
    static constexpr UINT kCmdClose = 3541;
    static constexpr UINT kCmdPulse = 3542;

    CMCCtrlValve(WORD orientation, WORD menuVariant, char letter);

    void PrepareMenu(CMenu* menu) override;
    void OnKey(UINT virtualKey) override;
    void Activate(CManualControlViewBase* view) override;
    void OnCommand(UINT id, CManualControlViewBase* view) override;
    bool ActivateOperates() const override { return true; }
    bool KeyOperates(UINT virtualKey) const override;
    bool CommandOperates(UINT id) const override { return id >= kCmdOpen && id <= kCmdPulse; }
    void Draw(CDC* dc) override;
    COLORREF GetFillColour() const override;
    CRect GetDrawBounds() const override;

    virtual void Open() { SetFrame(1); }
    virtual void Close() { SetFrame(0); }
    virtual void Pulse() {}

    bool IsOpen() const { return GetFrame() == 1; }
    void SetLabel(const CStr& label) { m_label = label; }

protected:
    // A valve drawn from its own strip; the public constructor picks the strip from the orientation.
    CMCCtrlValve(WORD bitmapId, WORD orientation, WORD menuVariant, char letter);

    CMCCtrlBitmap* MakeClone() const override;
    // Greys Close while closed and Open while open.
    void EnableOpenClose(CMenu& menu) const;
    WORD GetOrientation() const { return m_orientation; }
    WORD GetMenuVariant() const { return m_menuVariant; }

private:
    WORD m_orientation;
    WORD m_menuVariant;
    CStr m_label;
};
