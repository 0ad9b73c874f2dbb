/*
 * Holds one temperature as a plain double; SetReading only stores it, so a redraw has to be
 * requested separately.
 */
#pragma once
// The mercury temperature in a framed box.
#include "instrument/manual/MCCtrlLPPressure.h"

class CMCCtrlTemperature : public CMCCtrlBitmap {
public:
    explicit CMCCtrlTemperature(char letter);

    void Draw(CDC* dc) override;
    CRect GetDrawBounds() const override { return NMCDrawing::ReadingBounds(GetPosition()); }
    void SetReading(double temperature) { m_temperature = temperature; }
    double GetReading() const { return m_temperature; }
    CStr GetText() const;

protected:
    // Built from the layout letter alone, so the clone's reading starts at 0.0.
    CMCCtrlBitmap* MakeClone() const override { return new CMCCtrlTemperature(GetLayoutLetter()); }

private:
    double m_temperature = 0.0;
};
