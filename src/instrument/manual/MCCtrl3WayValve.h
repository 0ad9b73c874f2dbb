#pragma once
// The three-way valve (valve 7): frame 0 in its normal position, 1 switched over. It opens and
// closes as the isolation valves do; a pulse switches over and back without a wait. Its number
// stands inside the symbol.
#include "instrument/manual/MCCtrlValveT3.h"

class CCommManual;

class CMCCtrl3WayValve : public CMCCtrlValveT3 {
public:
    static constexpr WORD kBitmap = 3003;

    CMCCtrl3WayValve(CCommManual* channel, char letter);

    // Open and Close only: the pulse item keeps the state the menu gives it.
    void PrepareMenu(CMenu* menu) override;
    void Draw(CDC* dc) override;
    // Green in the normal position.
    COLORREF GetFillColour() const override;
    // The number is drawn inside the symbol.
    CRect GetDrawBounds() const override { return GetRect(); }
    void Pulse() override;

protected:
    CMCCtrlBitmap* MakeClone() const override;

private:
    BYTE m_normalPosition = 1;
};
