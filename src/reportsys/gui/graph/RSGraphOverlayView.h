#pragma once
// An overlay of a graph drawn over its plot: a function y(x) evaluated once per pixel column of
// its x axis, or a vertical line at an x value.
class CDC;
class CRSGraphAxisView;
class CRSGraphOverlayData;

class CRSGraphOverlayView {
public:
    CRSGraphOverlayView(CRSGraphOverlayData* overlay, CRSGraphAxisView* xAxis, CRSGraphAxisView* yAxis);

    void SetRect(int left, int bottom, int right, int top);
    void Draw(CDC* dc) const;

    CRSGraphOverlayData* GetOverlay() const { return m_overlay; }
    CRSGraphAxisView* GetXAxis() const { return m_xAxis; }
    CRSGraphAxisView* GetYAxis() const { return m_yAxis; }

    // The pen style of a stored line style (0 solid to 4 dash-dot-dot; anything else solid).
    static int PenStyle(long lineStyle);

private:
    void DrawFunction(CDC* dc) const;
    void DrawVertical(CDC* dc) const;

    CRSGraphOverlayData* m_overlay;
    CRSGraphAxisView* m_xAxis;
    CRSGraphAxisView* m_yAxis;
    int m_left = 0;
    int m_bottom = 0;
    int m_right = 0;
    int m_top = 0;
};
