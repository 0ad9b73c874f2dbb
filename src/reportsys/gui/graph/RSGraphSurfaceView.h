#pragma once
// The three-dimensional waterfall of a graph: one quadrilateral per pair of neighbouring columns
// and neighbouring x values, shifted back by the depth axis and coloured by its height.
#include "platform/runtime/WinTypes.h"
#include "platform/window/Geometry.h"

#include <iosfwd>

class CDC;
class CRSGraphAxisView;
class CRSGraphSurfaceData;

class CRSGraphSurfaceView {
public:
    CRSGraphSurfaceView(CRSGraphSurfaceData* surface, CRSGraphAxisView* xAxis, CRSGraphAxisView* yAxis,
                        CRSGraphAxisView* depthAxis);

    void SetRect(int left, int bottom, int right, int top);
    void Draw(CDC* dc) const;
    // One line per x value: the x value and every column's value there, each after a tab.
    void WriteText(std::wostream& os) const;

    // The fill of a level from 0 (lowest) to 255 (highest): green, through blue, to red.
    static COLORREF LevelColour(int level);
    // The level of a value within the displayed range of the y axis.
    int LevelOf(double value) const;

    CRSGraphSurfaceData* GetSurface() const { return m_surface; }
    CRSGraphAxisView* GetDepthAxis() const { return m_depthAxis; }

private:
    double DepthValue(int column) const;
    double XValue(int index) const;
    double Value(int column, int index) const;
    void DrawQuad(CDC* dc, int column, int index) const;

    CRSGraphSurfaceData* m_surface;
    CRSGraphAxisView* m_xAxis;
    CRSGraphAxisView* m_yAxis;
    CRSGraphAxisView* m_depthAxis;
    int m_left = 0;
    int m_bottom = 0;
    int m_right = 0;
    int m_top = 0;
};
