/*
 * Builds, stores and exports a graph that owns its axes, curves, overlays, optional surface and
 * two texts. Producers add pieces and get plain pointers back; adding a curve raises a change,
 * while adding an axis, overlay or surface does not. Write and ReadBody follow one fixed record
 * order and must change together. Curves and the surface draw on columns of the model, so after a
 * read ResolveColumns has to tie them to the column list by id.
 */
#include "reportsys/model/ReportGraphData.h"

#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTextData.h"

#include "core/data/ByteStream.h"

#include <algorithm>
#include <functional>
#include <istream>
#include <ostream>

// Both texts exist from here on, and ReadBody replaces one only with another that was read, so
// Write, WriteXls and the title setters use them without a null check.
CReportGraphData::CReportGraphData()
    : CReportDataItemBase(REPORT_ITEM_GRAPH), CReportVersionCtrl(kRecordMark, kRecordVersion),
      legend(LEGEND_NONE) {
    legend.font.useDefault = 1;
    legend.font.styleIndex = GraphLegendSettings::kLegendStyleIndex;
    m_texts[0] = std::make_unique<CReportTextData>();
    m_texts[1] = std::make_unique<CReportTextData>();
}

CReportGraphData::~CReportGraphData() = default;

// Each list goes out as a DWORD count and its records, the surface as a byte 0 or 1 with its
// record after a 1. The result is the stream's state after the last piece.
bool CReportGraphData::Write(std::ostream& os) const {
    WriteCommonPart(os);
    NStream::Write(os, GetRecordMark());
    NStream::Write(os, GetRecordVersion());
    NStream::Write(os, optionByte);
    NStream::Write(os, frameColour);
    NStream::Write(os, static_cast<DWORD>(m_axes.size()));
    for (const auto& axis : m_axes)
        axis->Write(os);
    NStream::Write(os, static_cast<DWORD>(m_curves.size()));
    for (const auto& curve : m_curves)
        curve->Write(os);
    NStream::Write(os, static_cast<DWORD>(m_overlays.size()));
    for (const auto& overlay : m_overlays)
        overlay->Write(os);
    NStream::Write(os, static_cast<BYTE>(m_surface ? 1 : 0));
    if (m_surface)
        m_surface->Write(os);
    m_texts[0]->Write(os);
    m_texts[1]->Write(os);
    legend.Write(os);
    return static_cast<bool>(os);
}

bool CReportGraphData::Read(std::istream& is) {
    WORD version = 0;
    if (!ReadCommonPartAndVersion(is, version))
        return false;
    return ReadBody(is, version);
}

namespace {

// Each record is at least this long, so a count is checked against the bytes left before the
// loop starts; the loop itself only grows with records actually read.
constexpr std::uint64_t kMinSubRecord = 8;

// The product with kMinSubRecord is taken in 64 bits, so even a count of 0xFFFFFFFF gives
// 34,359,738,360 and cannot wrap to a small number that passes the check. A failure can leave some
// records in out, so the caller passes a local vector.
template <class Record>
bool ReadRecords(std::istream& is, std::vector<std::unique_ptr<Record>>& out,
                 const std::function<std::unique_ptr<Record>()>& make) {
    DWORD count = 0;
    if (!NStream::Read(is, count) || !NStream::CanRead(is, kMinSubRecord * count))
        return false;
    for (DWORD i = 0; i < count; ++i) {
        std::unique_ptr<Record> record = make();
        if (!record->Read(is))
            return false;
        out.push_back(std::move(record));
    }
    return true;
}

} // namespace

// Gathers everything in locals and takes it over only once the legend, the last piece, is read; an
// earlier return leaves the body members untouched.
bool CReportGraphData::ReadBody(std::istream& is, WORD version) {
    if (version < 16 || version > kRecordVersion) {
        is.setstate(std::ios::failbit);
        return false;
    }
    BYTE options = 0;
    COLORREF frame = 0;
    if (!NStream::Read(is, options) || !NStream::Read(is, frame))
        return false;
    std::vector<std::unique_ptr<CRSGraphAxisData>> axes;
    std::vector<std::unique_ptr<CRSGraphCurveData>> curves;
    std::vector<std::unique_ptr<CRSGraphOverlayData>> overlays;
    if (!ReadRecords<CRSGraphAxisData>(is, axes,
                                       [] { return std::make_unique<CRSGraphAxisData>(0, 0, CStr()); }) ||
        !ReadRecords<CRSGraphCurveData>(is, curves, [] { return std::make_unique<CRSGraphCurveData>(); }) ||
        !ReadRecords<CRSGraphOverlayData>(is, overlays,
                                          [] { return std::make_unique<CRSGraphOverlayData>(); }))
        return false;
    BYTE hasSurface = 0;
    if (!NStream::Read(is, hasSurface))
        return false;
    std::unique_ptr<CRSGraphSurfaceData> surface;
    // Only 1 announces a surface record; after other values the graph ends up without a surface,
    // even if it had one.
    if (hasSurface == 1) {
        surface = std::make_unique<CRSGraphSurfaceData>(0, 0, 0);
        if (!surface->Read(is))
            return false;
    }
    // Version 16 stored the title only; the subtitle then keeps what it has.
    const int textCount = version >= 17 ? 2 : 1;
    std::unique_ptr<CReportTextData> texts[2];
    for (int i = 0; i < textCount; ++i) {
        texts[i] = std::make_unique<CReportTextData>();
        if (!texts[i]->Read(is))
            return false;
    }
    GraphLegendSettings readLegend;
    if (!readLegend.Read(is))
        return false;
    // Nothing below reads the stream. The moves destroy the old axes, curves and overlays, so
    // pointers handed out for them earlier are dead.
    SetReadVersion(version);
    optionByte = options;
    frameColour = frame;
    m_axes = std::move(axes);
    m_curves = std::move(curves);
    m_overlays = std::move(overlays);
    m_surface = std::move(surface);
    for (int i = 0; i < textCount; ++i)
        m_texts[i] = std::move(texts[i]);
    legend = readLegend;
    m_columnList = nullptr;
    Raise(REPORT_CHANGE_GRAPH);
    return true;
}

void CReportGraphData::NotifyView(View* view, DWORD /*code*/) {
    CReportDataItemBase::NotifyView(view, REPORT_CHANGE_GRAPH);
}

CRSGraphAxisData* CReportGraphData::AddAxis(BYTE position, DWORD axisId, const CStr& caption) {
    m_axes.push_back(std::make_unique<CRSGraphAxisData>(position, axisId, caption));
    return m_axes.back().get();
}

CRSGraphAxisData* CReportGraphData::FindAxis(DWORD axisId) const {
    for (const auto& axis : m_axes) {
        if (axis->id == axisId)
            return axis.get();
    }
    return nullptr;
}

// A null column leaves its slot unset, and the axis id passed with it is dropped.
CRSGraphCurveData* CReportGraphData::AddCurve(const CStr& name, CDataSetColumn* x, DWORD xAxis,
                                              CDataSetColumn* y, DWORD yAxis, CDataSetColumn* z,
                                              DWORD zAxis) {
    auto curve = std::make_unique<CRSGraphCurveData>();
    curve->SetName(name);
    if (x)
        curve->SetColumn(CURVE_SLOT_X, x, xAxis);
    if (y)
        curve->SetColumn(CURVE_SLOT_Y, y, yAxis);
    if (z)
        curve->SetColumn(CURVE_SLOT_Z, z, zAxis);
    m_curves.push_back(std::move(curve));
    Raise(REPORT_CHANGE_STYLE);
    // The 19th curve moves a legend from top or bottom to the left; with 18 it stays. Removing
    // curves later does not move it back.
    if (m_curves.size() > kCurvesForSideLegend &&
        (legend.position == LEGEND_TOP || legend.position == LEGEND_TOP2 || legend.position == LEGEND_BOTTOM))
        legend.position = LEGEND_LEFT;
    return m_curves.back().get();
}

CRSGraphCurveData* CReportGraphData::GetCurve(int index) const {
    if (index < 0 || index >= GetCurveCount())
        return nullptr;
    return m_curves[static_cast<std::size_t>(index)].get();
}

CRSGraphCurveData* CReportGraphData::GetLastCurve() const {
    return m_curves.empty() ? nullptr : m_curves.back().get();
}

// The curve goes last because its column pointers are needed first. Without a model the columns
// are left alone; a z column is left in either case.
void CReportGraphData::RemoveLastCurve(CReportModel* model) {
    if (m_curves.empty())
        return;
    CRSGraphCurveData* curve = m_curves.back().get();
    if (model) {
        CDataSetColumn* x = curve->GetColumn(CURVE_SLOT_X);
        CDataSetColumn* y = curve->GetColumn(CURVE_SLOT_Y);
        model->DeleteColumn(x);
        // One column may serve as both x and y, and must then be deleted only once.
        if (y != x)
            model->DeleteColumn(y);
    }
    m_curves.pop_back();
}

void CReportGraphData::RemoveAllCurves(CReportModel* model) {
    // The count is fixed first because the vector shrinks in the loop: tested against the live
    // size, four curves would leave two behind.
    const std::size_t count = m_curves.size();
    for (std::size_t i = 0; i < count; ++i)
        RemoveLastCurve(model);
}

CRSGraphSurfaceData* CReportGraphData::CreateSurface(DWORD xAxis, DWORD yAxis, DWORD depthAxis) {
    m_surface = std::make_unique<CRSGraphSurfaceData>(xAxis, yAxis, depthAxis);
    return m_surface.get();
}

CRSGraphOverlayData* CReportGraphData::AddOverlay(const CPolynomial& function, DWORD xAxis, DWORD yAxis) {
    auto overlay = std::make_unique<CRSGraphOverlayData>();
    overlay->kind = 0;
    overlay->function = function;
    overlay->xAxisId = static_cast<std::int32_t>(xAxis);
    overlay->yAxisId = static_cast<std::int32_t>(yAxis);
    m_overlays.push_back(std::move(overlay));
    return m_overlays.back().get();
}

// The polynomial takes the constant term first, so slope 2 and intercept 1 are passed on as (1,
// 2).
CRSGraphOverlayData* CReportGraphData::AddOverlayLine(double slope, double intercept, DWORD xAxis,
                                                      DWORD yAxis) {
    return AddOverlay(CPolynomial(intercept, slope), xAxis, yAxis);
}

void CReportGraphData::SetTitle(const CStr& text) {
    m_texts[0]->SetText(text);
}

void CReportGraphData::SetSubtitle(const CStr& text) {
    m_texts[1]->SetText(text);
}

void CReportGraphData::SaveAxisRanges() {
    for (const auto& axis : m_axes)
        axis->SaveRange();
}

// Keeps the address of the list, not a copy, so the pointer is good only while the caller's list
// lives.
void CReportGraphData::ResolveColumns(const ColumnList& columns) {
    BeginUpdate();
    m_columnList = &columns;
    for (const auto& curve : m_curves)
        curve->BindColumns(columns);
    if (m_surface)
        m_surface->BindColumns(columns);
    EndUpdate();
}

// The height adds two text rows, a blank row and one row after the data. With row 10 and a longest
// curve of 20 rows, the texts take 10 and 11, the data 13 to 32, and the result of 24 puts a
// following item at 34.
SXlsExtent CReportGraphData::WriteXls(IXlsCellSink& sink, int row, int column) const {
    sink.WriteText(row, column, m_texts[0]->GetText());
    sink.WriteText(row + 1, column, m_texts[1]->GetText());
    int rows = 0;
    int next = column;
    for (const auto& curve : m_curves) {
        const SXlsExtent used = curve->WriteXls(sink, row + 3, next, *this);
        rows = std::max(rows, used.rows);
        next += used.columns;
    }
    if (m_surface) {
        const SXlsExtent used = m_surface->WriteXls(sink, row + 3, next);
        rows = std::max(rows, used.rows);
        next += used.columns;
    }
    return {rows + 4, next - column};
}

// A reused curve keeps its columns, axes and style, and a z column keeps its values. An index
// outside the graph, negative ones included, does not choose a place: index 5 with two curves
// appends a third. Null comes back without a graph, or when a curve must be added without a model.
CRSGraphCurveData* ReuseOrAddGraphCurve(CReportGraphData* graph, CReportModel* model, int index) {
    if (!graph)
        return nullptr;
    if (CRSGraphCurveData* curve = graph->GetCurve(index)) {
        if (CDataSetColumn* x = curve->GetColumn(CURVE_SLOT_X))
            x->Clear();
        if (CDataSetColumn* y = curve->GetColumn(CURVE_SLOT_Y))
            y->Clear();
        curve->SetName(CStr());
        return curve;
    }
    if (!model)
        return nullptr;
    CDataSetColumn* x = model->NewColumn();
    CDataSetColumn* y = model->NewColumn();
    return graph->AddCurve(CStr(), x, 1, y, 2, nullptr, 0);
}
