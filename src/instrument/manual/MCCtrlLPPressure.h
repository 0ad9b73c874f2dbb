#pragma once
// A pressure reading in a framed box: the transducer, the vacuum gauge or the high pressure. A
// vacuum-gauge reading above 90000 means no gauge and shows as an empty box, except in service
// mode.
#include "core/text/Str.h"
#include "instrument/manual/MCCtrlBitmap.h"

class CMCCtrlLPPressure : public CMCCtrlBitmap {
public:
    enum EKind { KIND_VACUUM_GAUGE = 0, KIND_TRANSDUCER = 1, KIND_HIGH_PRESSURE = 2 };
    static constexpr double kNoGaugeReading = 90000.0;

    explicit CMCCtrlLPPressure(char letter);

    void Draw(CDC* dc) override;
    CRect GetDrawBounds() const override;
    void SetReading(double reading, int kind);
    double GetReading() const { return m_reading; }
    int GetKind() const { return m_kind; }
    // The text the box shows.
    CStr GetText() const;

protected:
    CMCCtrlBitmap* MakeClone() const override { return new CMCCtrlLPPressure(GetLayoutLetter()); }

private:
    double m_reading = 0.0;
    int m_kind = KIND_VACUUM_GAUGE;
};

namespace NMCDrawing {

// The double-outlined box of a reading at the widget's position, with text in it.
void ReadingBox(CDC* dc, const POINT& at, const CStr& text);
// Everything ReadingBox may paint.
CRect ReadingBounds(const POINT& at);

} // namespace NMCDrawing
