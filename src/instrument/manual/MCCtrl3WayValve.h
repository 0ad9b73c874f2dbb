#pragma once
// The three-way valve (valve 7): frame 0 in its normal position, 1 switched over. Its commands
// are those of the isolation valves; a pulse switches over and back without a wait.
#include "instrument/manual/MCCtrlBitmap.h"

class CCommManual;

class CMCCtrl3WayValve : public CMCCtrlBitmap {
public:
    static constexpr WORD kBitmap = 3003;

    CMCCtrl3WayValve(CCommManual* channel, char letter);

    void PrepareMenu(CMenu* menu) override;
    void OnKey(UINT virtualKey) override;
    void Activate(CManualControlViewBase* view) override;
    void OnCommand(UINT id, CManualControlViewBase* view) override;
    void Draw(CDC* dc) override;
    COLORREF GetFillColour() const override;

    void Open();
    void Close();
    void Pulse();
    bool IsOpen() const { return GetFrame() == 1; }

protected:
    CMCCtrlBitmap* MakeClone() const override;

private:
    CCommManual* m_channel;
    BYTE m_normalPosition = 1;
};
