#pragma once
// What the two servo widgets of the schematic share: the unit's manual channel and configuration,
// the target they were last sent to, the fill colour (green while running, light yellow when it can
// be operated, else white) and a text box drawn beside the symbol with what the servo does. Each
// servo gives the place of its box and its text.
#include "core/text/Str.h"
#include "instrument/manual/MCCtrlBitmap.h"

#include <memory>

class CCommManual;
class CInstConfigT410;
class CManualCommand;

class CMCCtrlServo : public CMCCtrlBitmap {
public:
    void Draw(CDC* dc) override;
    // Green while the frame is not 0 (running, or on).
    COLORREF GetFillColour() const override;
    // The symbol and its text box.
    CRect GetDrawBounds() const override;

    double GetTarget() const { return m_target; }
    // The text in the box: empty while stopped or off.
    virtual CStr GetStateText() const = 0;
    // Where the text box is drawn, in the view's coordinates.
    CRect GetTextBox() const;

protected:
    CMCCtrlServo(WORD bitmapId, WORD menuId, CCommManual* channel, std::shared_ptr<CInstConfigT410> config,
                 char letter);

    // The text box's edges relative to the symbol's top-left corner.
    virtual CRect GetTextBoxOffsets() const = 0;
    void SetTarget(double target) { m_target = target; }
    // Sends the command on the manual channel; without a channel nothing is sent.
    void Send(CManualCommand command) const;
    CCommManual* GetChannel() const { return m_channel; }
    const std::shared_ptr<CInstConfigT410>& GetConfig() const { return m_config; }

private:
    double m_target = 0.0;
    std::shared_ptr<CInstConfigT410> m_config;
    CCommManual* m_channel;
};
