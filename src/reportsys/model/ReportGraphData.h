#pragma once
// A graph item of a report type: axes, curves over columns of the model's data set, overlays, an
// optional surface, a title and a subtitle and the legend. Producers build it through the
// operations below; the graph windows draw and edit it.
#include "core/numeric/Polynomial.h"
#include "reportsys/model/RSGraphAxisData.h"
#include "reportsys/model/RSGraphCurveData.h"
#include "reportsys/model/RSGraphSurfaceData.h"
#include "reportsys/model/ReportDataItemBase.h"
#include "reportsys/model/ReportVersionCtrl.h"
#include "reportsys/style/GraphLegendSettings.h"
#include "reportsys/style/RSGraphOverlayData.h"

#include <list>
#include <memory>
#include <vector>

class CReportModel;
class CReportTextData;

enum EGraphLegendPosition : DWORD {
    LEGEND_NONE = 0,
    LEGEND_TOP = 1,
    LEGEND_TOP2 = 2,
    LEGEND_LEFT = 3,
    LEGEND_RIGHT = 4,
    LEGEND_BOTTOM = 5,
};

class CReportGraphData : public CReportDataItemBase, public CReportVersionCtrl {
public:
    static constexpr WORD kRecordMark = 0x1C06;
    static constexpr WORD kRecordVersion = 17;
    // More curves than this do not fit a legend above or below the plot.
    static constexpr std::size_t kCurvesForSideLegend = 18;
    using ColumnList = std::list<std::unique_ptr<CDataSetColumn>>;

    CReportGraphData();
    ~CReportGraphData() override;
    // Graph windows redraw whole whatever changed, so they are always told code 5.
    void NotifyView(View* view, DWORD code) override;

    // The common part, then the graph body (version 17; 16 and 17 read). A body that cannot be
    // read whole fails and leaves the graph as it was.
    bool Write(std::ostream& os) const override;
    bool Read(std::istream& is) override;
    void WriteXml(CXmlTextWriter& xml) const override;
    bool ReadBody(std::istream& is, WORD version);
    // The version of the graph body last read (not that of the common part).
    WORD GetReadVersion() const { return CReportVersionCtrl::GetReadVersion(); }

    CRSGraphAxisData* AddAxis(BYTE position, DWORD axisId, const CStr& caption);
    // The first axis with that id, or null.
    CRSGraphAxisData* FindAxis(DWORD axisId) const;
    const std::vector<std::unique_ptr<CRSGraphAxisData>>& GetAxes() const { return m_axes; }

    // A curve in the default style over the given columns (null ones left unbound).
    CRSGraphCurveData* AddCurve(const CStr& name, CDataSetColumn* x, DWORD xAxis, CDataSetColumn* y,
                                DWORD yAxis, CDataSetColumn* z, DWORD zAxis);
    CRSGraphCurveData* GetCurve(int index) const;
    CRSGraphCurveData* GetLastCurve() const;
    int GetCurveCount() const { return static_cast<int>(m_curves.size()); }
    // Deletes the last curve's x and y columns from the model (the one operation that deletes model
    // columns; nothing else may still show them), then the curve.
    void RemoveLastCurve(CReportModel* model);
    void RemoveAllCurves(CReportModel* model);

    // Replaces any surface.
    CRSGraphSurfaceData* CreateSurface(DWORD xAxis, DWORD yAxis, DWORD depthAxis);
    CRSGraphSurfaceData* GetSurface() const { return m_surface.get(); }

    CRSGraphOverlayData* AddOverlay(const CPolynomial& function, DWORD xAxis, DWORD yAxis);
    // y = intercept + slope x.
    CRSGraphOverlayData* AddOverlayLine(double slope, double intercept, DWORD xAxis, DWORD yAxis);
    const std::vector<std::unique_ptr<CRSGraphOverlayData>>& GetOverlays() const { return m_overlays; }

    void SetTitle(const CStr& text);
    void SetSubtitle(const CStr& text);
    CReportTextData* GetTitleItem() const { return m_texts[0].get(); }
    CReportTextData* GetSubtitleItem() const { return m_texts[1].get(); }

    void SaveAxisRanges();

    void ResolveColumns(const ColumnList& columns) override;
    // Title and subtitle, then the curves side by side from three rows down, then the surface.
    SXlsExtent WriteXls(IXlsCellSink& sink, int row, int column) const override;

    GraphLegendSettings legend;
    COLORREF frameColour = 0;
    BYTE optionByte = 0;

private:
    std::vector<std::unique_ptr<CRSGraphAxisData>> m_axes;
    std::vector<std::unique_ptr<CRSGraphCurveData>> m_curves;
    std::vector<std::unique_ptr<CRSGraphOverlayData>> m_overlays;
    std::unique_ptr<CRSGraphSurfaceData> m_surface;
    std::unique_ptr<CReportTextData> m_texts[2];
    const ColumnList* m_columnList = nullptr;
};

// For an index within the graph, that curve emptied (its x and y values and its name); past the
// end a new curve over two new model columns (x on axis 1, y on axis 2).
CRSGraphCurveData* ReuseOrAddGraphCurve(CReportGraphData* graph, CReportModel* model, int index);
