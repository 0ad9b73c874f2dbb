#pragma once
// One visible curve of a graph window: its points as the axes map them (logarithms on
// logarithmic axes, points a logarithmic axis cannot show left out with their labels), drawn as
// histogram bars, a straight or smoothed line, markers and point labels; its legend entry; and
// its text form. A linked curve and an attached overlay get nested views drawn with it.
#include "core/numeric/InterpTable.h"
#include "core/text/Str.h"
#include "platform/runtime/WinTypes.h"
#include "platform/window/Geometry.h"

#include <functional>
#include <iosfwd>
#include <memory>
#include <vector>

class CBrush;
class CDC;
class CPen;
class CRSGraphAxisView;
class CRSGraphCurveData;
class CRSGraphOverlayView;
class CDataSetColumn;

class CRSGraphCurveView {
public:
    // The axis view of an axis id, or null when the graph has no view for it.
    using AxisResolver = std::function<CRSGraphAxisView*(DWORD)>;
    static constexpr BYTE kNoMarker = 9;
    static constexpr int kMarkerShapes = 10;

    // previous: the view this one replaces, or null. When it was computed from the same values on
    // axes of the same scales, its points are taken over instead of being mapped again (the
    // previous view is left without them); the linked curve's view does the same with its own.
    CRSGraphCurveView(CRSGraphCurveData* curve, CRSGraphAxisView* xAxis, CRSGraphAxisView* yAxis,
                      const AxisResolver& resolver, CRSGraphCurveView* previous = nullptr);
    ~CRSGraphCurveView();
    CRSGraphCurveView(const CRSGraphCurveView&) = delete;
    CRSGraphCurveView& operator=(const CRSGraphCurveView&) = delete;

    void SetRect(int left, int bottom, int right, int top);
    void Draw(CDC* dc);
    // The curve's text: name, axis captions, then one line per point; the linked curve follows.
    void WriteText(std::wostream& os) const;

    // Entry metrics in the font selected on dc (the legend's).
    void MeasureLegend(CDC* dc);
    int GetLegendHeight() const { return m_entryHeight; }
    int GetLegendWidth() const { return m_totalWidth; }
    // The entry with its top left at (x, y), in the font selected on dc.
    void DrawLegendEntry(CDC* dc, int x, int y);

    // Printing on a two-colour device marks line curves with a shape at three points instead.
    void SetMarkerOverride(bool on, BYTE shape);
    bool IsMarkerOverride() const { return m_override != 0; }
    BYTE GetOverrideShape() const { return m_overrideShape; }

    // Draws one marker centred on (x, y), half sizes hx and hy, with the selected pen and brush.
    static void DrawMarker(CDC* dc, int shape, int x, int y, int hx, int hy);

    CRSGraphCurveData* GetCurve() const { return m_curve; }
    CRSGraphAxisView* GetXAxis() const { return m_xAxis; }
    CRSGraphAxisView* GetYAxis() const { return m_yAxis; }
    CRSGraphCurveView* GetLinkedView() const { return m_linked.get(); }
    CRSGraphOverlayView* GetOverlayView() const { return m_overlay.get(); }
    int GetPointCount() const { return static_cast<int>(m_x.size()); }
    const std::vector<double>& GetX() const { return m_x; }
    const std::vector<double>& GetY() const { return m_y; }
    const std::vector<CStr>& GetLabels() const { return m_labels; }
    int GetRunCount() const { return static_cast<int>(m_runs.size()); }
    // Whether the points were taken over from the view this one replaced.
    bool TookOverPoints() const { return m_tookOver; }
    // The pixel position of kept point i.
    POINT PointPixel(int i) const;
    // The pen width the curve draws with on dc.
    int LineWidth(CDC* dc) const;

private:
    // What the kept points were computed from: copies of the columns' values and the axes'
    // scales. Doubles are compared bit for bit, so that taken-over points are the points this
    // view would compute.
    struct SSource {
        bool mapped = false;
        bool logX = false;
        bool logY = false;
        bool smooth = false;
        std::vector<double> x;
        std::vector<double> y;
        std::vector<CStr> labels;
        std::vector<double> fill;
    };
    // The values a curve's points come from now, as the columns hold them.
    struct SInputs {
        bool mapped = false;
        bool logX = false;
        bool logY = false;
        bool smooth = false;
        const std::vector<double>* x = nullptr;
        const std::vector<double>* y = nullptr;
        const std::vector<CStr>* labels = nullptr;
        const std::vector<double>* fill = nullptr;
    };
    static bool Matches(const SSource& source, const SInputs& inputs);
    static SSource Copy(const SInputs& inputs);
    struct SRun {
        std::size_t first = 0;
        std::size_t last = 0;
        CInterpTable table{1};
    };
    void MapPoints(const SInputs& inputs);
    bool TakeOverPoints(CRSGraphCurveView* previous, const SInputs& inputs);
    void BuildRuns();
    void CreateBarBrush(CBrush& brush) const;
    void DrawBars(CDC* dc) const;
    void DrawLine(CDC* dc) const;
    void DrawSmooth(CDC* dc);
    void DrawMarkers(CDC* dc) const;
    void DrawLabels(CDC* dc) const;
    int MarkerHalfSize(CDC* dc) const;
    struct SInnerRect {
        double left = 0;
        double top = 0;
        double right = 0;
        double bottom = 0;
    };
    // Clip rectangle shrunk by half the line width.
    SInnerRect InnerRect() const;
    // The pen of the curve's line in its style, width and colour.
    CPen LinePen(CDC* dc) const;

    CRSGraphCurveData* m_curve;
    CRSGraphAxisView* m_xAxis;
    CRSGraphAxisView* m_yAxis;
    CDataSetColumn* m_xColumn = nullptr;
    CDataSetColumn* m_yColumn = nullptr;
    std::vector<double> m_x;
    std::vector<double> m_y;
    std::vector<BYTE> m_filled;
    std::vector<CStr> m_labels;
    std::vector<SRun> m_runs;
    SSource m_source;
    bool m_tookOver = false;
    int m_left = 0;
    int m_bottom = 0;
    int m_right = 0;
    int m_top = 0;
    int m_entryHeight = 0;
    int m_entryWidth = 0;
    int m_sampleWidth = 0;
    int m_totalWidth = 0;
    BYTE m_override = 0;
    BYTE m_overrideShape = 0;
    std::unique_ptr<CRSGraphCurveView> m_linked;
    std::unique_ptr<CRSGraphOverlayView> m_overlay;
};
