/*
 * Compares the pore diameters of the intrusion and extrusion branches at equal filled percentage
 * and writes the ratio as a curve or a table. Calculate interpolates the extrusion diameter at
 * each intrusion point's percentage and stores the percentage and ratio in two parallel vectors.
 * FillCurve and FillTable only read those vectors, so they show the last calculation; OnGenerate
 * runs a new one before it writes anything. ReadBody accepts three record layouts, and WriteBody
 * writes the fullest of them.
 */
#include "hgreports/models/porethroat/PoreThroatRatio.h"

#include "core/data/ByteStream.h"
#include "core/numeric/InterpTable.h"
#include "hgreports/interactive/InteractivePage.h"
#include "hgreports/models/GraphTableOutputs.h"
#include "hgreports/models/ItemEditorPage.h"
#include "hgreports/models/fractal/FractalIds.h"
#include "hgreports/models/porethroat/PoreThroatIds.h"
#include "hgreports/models/porethroat/PoreThroatRatioEditor.h"
#include "hgreports/models/porethroat/PoreThroatRatioInteractiveEditor.h"
#include "reduction/prepared/ReductionDescriptors.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reduction/series/PreparedColumns.h"
#include "reportsys/build/ColumnTableBuilder.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/model/TableColumnInfo.h"

#include <boost/format.hpp>

namespace {

constexpr int kLeft = 75;
constexpr int kRight = 775;
constexpr int kPercentColumn = 10;
constexpr int kDiameterColumn = 3;
constexpr int kAkima = 1;
constexpr COLORREF kBlue = 0xFF0000;

// The pattern takes exactly one text argument. A literal percent sign has to be doubled in it, or
// the formatter would read it as the start of a directive.
CStr PercentCaption(const wchar_t* pattern) {
    return CStr(boost::wformat(pattern) % CStr(IDS_PORE_THROAT_PERCENT).ToWide());
}

void RightAligned(STableColumnInfo* info, const SNumberFormat& format) {
    if (!info)
        return;
    // The centred bit is removed first so that the column does not carry both alignments.
    info->flags = (info->flags & ~static_cast<DWORD>(TABLE_COLUMN_CENTRED)) | TABLE_COLUMN_RIGHT;
    CReportTableData::ApplyColumnFormat(info, format);
}

} // namespace

CPoreThroatRatio::CPoreThroatRatio() {
    SetName(CStr(IDS_PORE_THROAT_NAME));
    SetTitle(CStr(IDS_PORE_THROAT_NAME));
    CPoreThroatRatio::Reset();
}

// The copy takes the calculated vectors and the computed flag along with the settings, so it can
// be drawn without another calculation.
CPoreThroatRatio::CPoreThroatRatio(const CPoreThroatRatio& other)
    : CGraphTableModelReport(other), m_ratios(other.m_ratios), m_percentages(other.m_percentages),
      m_computed(other.m_computed) {}

CPoreThroatRatio::~CPoreThroatRatio() = default;

// Drops the results together with the settings, because ratios from an earlier range no longer
// belong to the restored defaults.
void CPoreThroatRatio::Reset() {
    CGraphTableModelReport::Reset();
    m_ratios.clear();
    m_percentages.clear();
    m_computed = 0;
}

std::size_t CPoreThroatRatio::GetSize() const {
    // Two flags and two pressures, 4 + 16 = 20 bytes after the base part. This has to match the
    // fields in WriteBody.
    return CBaseReport::GetSize() + 2 * sizeof(WORD) + 2 * sizeof(double);
}

WORD CPoreThroatRatio::ReadBody(std::istream& is) {
    if (CBaseReport::ReadBody(is) == 0)
        return 0;
    const BYTE version = GetVersionByte();
    // Version 1 ends after the base part, version 2 adds the two output flags, and version 3 adds
    // the pressure range. Reading on in an older record would take bytes that belong to whatever
    // follows it.
    if (version == 1)
        return 1;
    if (!NStream::Read(is, showGraph) || !NStream::Read(is, showTable))
        return 0;
    if (version >= 3) {
        double low = 0;
        double high = 0;
        if (!NStream::Read(is, low) || !NStream::Read(is, high))
            return 0;
        // The range is set only when both ends have been read, whereas the flags above are read
        // straight into the members.
        SetPressureRangeValues(low, high);
    }
    return is ? 1 : 0;
}

WORD CPoreThroatRatio::WriteBody(std::ostream& os) {
    if (CBaseReport::WriteBody(os) == 0)
        return 0;
    const auto [low, high] = GetPressureRange();
    const bool written = NStream::Write(os, showGraph) && NStream::Write(os, showTable) &&
                         NStream::Write(os, low.GetValue()) && NStream::Write(os, high.GetValue());
    return written && os ? 1 : 0;
}

CStr CPoreThroatRatio::GetInteractiveEditorName(int /*index*/) const {
    return CStr(IDS_PORE_THROAT_NAME);
}

CStr CPoreThroatRatio::GetPageTitle(WORD page) const {
    return GraphTablePageTitle(CStr(IDS_PORE_THROAT_NAME), GetOutputKind(page));
}

// Divides the extrusion diameter by the intrusion diameter at the same percentage: 10 on extrusion
// and 2 on intrusion at 60 percent give a ratio of 5. Old results are cleared first, so a return
// of 0 leaves the vectors empty. A return of 1 means the calculation ran, not that points were
// found.
int CPoreThroatRatio::Calculate(const CT2PreparedData* data) {
    m_ratios.clear();
    m_percentages.clear();
    m_computed = 0;
    if (!data)
        return 0;
    const WORD extrusionPoints = data->GetPointCount(1);
    // One extrusion point spans no range to interpolate over.
    if (extrusionPoints <= 1)
        return 0;
    CNumArray percents(extrusionPoints);
    CNumArray diameters(extrusionPoints);
    for (WORD j = 0; j < extrusionPoints; ++j) {
        const CPorosityInfo& row = data->GetRow(1, j);
        percents[j] = row.Get(kPercentColumn);
        diameters[j] = row.Get(kDiameterColumn);
    }
    // Walked back from the last extrusion point the share rises; a point where it does not is
    // left out of the table.
    CInterpTable extrusion(kAkima);
    // Percentage is the abscissa here and diameter the value, so the table answers which diameter
    // the extrusion branch has at a given filling.
    extrusion.SetEnvelopeBackward(percents, diameters);
    // The percentage falls along the extrusion branch, so the last point gives the lower limit and
    // the first the upper one.
    const double last = percents[extrusionPoints - 1];
    const double first = percents[0];
    for (WORD j = 0; j < data->GetPointCount(0); ++j) {
        const CPorosityInfo& row = data->GetRow(0, j);
        const double percent = row.Get(kPercentColumn);
        // Intrusion points outside the extrusion range are skipped, not extrapolated. With
        // extrusion running from 100 down to 40, a point at 30 is left out, while those at 40 and
        // 100 stay.
        if (percent < last || percent > first)
            continue;
        const double diameter = row.Get(kDiameterColumn);
        m_percentages.push_back(percent);
        // A diameter of zero or less gives a ratio of 0 in place of a division. The entry is still
        // added, which keeps the two vectors equally long.
        m_ratios.push_back(diameter > 0 ? extrusion.Evaluate(percent) / diameter : 0.0);
    }
    m_computed = 1;
    return 1;
}

int CPoreThroatRatio::FillCurve(CRSGraphCurveData* curve) const {
    if (!curve)
        return 0;
    CDataSetColumn* x = curve->GetColumn(CURVE_SLOT_X);
    CDataSetColumn* y = curve->GetColumn(CURVE_SLOT_Y);
    // Old points are removed before the columns are checked, so a curve without both columns ends
    // up empty instead of showing stale data.
    curve->ClearPoints();
    if (!x || !y)
        return 0;
    x->AppendNumbers(m_percentages.data(), static_cast<int>(m_percentages.size()));
    y->AppendNumbers(m_ratios.data(), static_cast<int>(m_ratios.size()));
    return static_cast<int>(m_ratios.size());
}

void CPoreThroatRatio::FillTable(CColumnTableBuilder& table) const {
    for (std::size_t i = 0; i < m_ratios.size(); ++i) {
        // The percentage is converted to its display form; the ratio is a plain number and needs
        // no conversion.
        table.AddNumber(0, DPercent::Formatter().ToDisplay(m_percentages[i]));
        table.AddNumber(1, m_ratios[i]);
    }
}

void CPoreThroatRatio::SetUpTableColumns(CColumnTableBuilder& table) {
    RightAligned(table.AddCell(0, PercentCaption(L"%s (%%)")), DPercent::Formatter().GetEditFormat());
    SNumberFormat ratioFormat;
    ratioFormat.width = 5;
    ratioFormat.precision = 3;
    ratioFormat.mode = NUMBER_FIXED;
    RightAligned(table.AddCell(1, CStr(IDS_PORE_THROAT_RATIO)), ratioFormat);
}

CReportDataItemBase* CPoreThroatRatio::OnGenerate(WORD page, CT2PreparedData& data,
                                                  CReportTypeData* reportType, CReportModel* model,
                                                  CReportDataItemBase* anchor) {
    if (const CStr status = data.GetStatusMessage(); !status.IsEmpty()) {
        AddError(status);
        return DoError(reportType, model, anchor);
    }
    // The order of the tests matters: Calculate runs only once a second data set is known to
    // exist, and the size is checked after it has refilled the vectors. Fewer than two points make
    // no line.
    if (data.GetDataSetCount() < 2 || Calculate(&data) == 0 || m_ratios.size() < 2) {
        // The general message is added only if no more specific error has been recorded.
        if (GetErrors().empty())
            AddErrorId(IDS_PORE_THROAT_NO_EXTRUSION);
        return DoError(reportType, model, anchor);
    }
    const int kind = GetOutputKind(page);
    if (!reportType || !model || kind == PORE_THROAT_OUTPUT_NONE)
        return anchor;
    if (kind == PORE_THROAT_OUTPUT_TABLE) {
        CColumnTableBuilder table(reportType, anchor, CStr(IDS_PORE_THROAT_NAME), 2, kLeft, kRight, model);
        SetUpTableColumns(table);
        FillTable(table);
        return table.GetTable() ? static_cast<CReportDataItemBase*>(table.GetTable()) : anchor;
    }
    // The two columns belong to the curve built below. FillCurve finds them again through the
    // curve's x and y slots, so it can run only after AddCurve.
    CDataSetColumn* x = model->NewColumn();
    CDataSetColumn* y = model->NewColumn();
    if (x)
        x->SetName(PercentCaption(L"%s \b(%%)"));
    if (y)
        y->SetName(CStr(IDS_PORE_THROAT_RATIO));
    CReportGraphData* graph = AddPlacedGraph(reportType, anchor);
    if (!graph)
        return anchor;
    graph->SetTitle(CStr(IDS_PORE_THROAT_NAME));
    CRSGraphAxisData* xAxis = graph->AddAxis(GRAPH_AXIS_BOTTOM, 1, PercentCaption(L"%s (%%)"));
    CRSGraphAxisData* yAxis = graph->AddAxis(GRAPH_AXIS_LEFT, 2, CStr(IDS_PORE_THROAT_RATIO));
    ApplyPreparedAxisGrid(true, *xAxis);
    ApplyPreparedAxisGrid(false, *yAxis);
    xAxis->linear = 1;
    yAxis->linear = 1;
    CRSGraphCurveData* curve = graph->AddCurve(CStr(IDS_PORE_THROAT_NAME), x, 1, y, 2, nullptr, 0);
    if (!curve)
        return graph;
    FillCurve(curve);
    curve->SetStyleFlag(1);
    curve->SetGraphType(GRAPH_LINE);
    curve->SetColor(kBlue);
    curve->SetMarkerColor(kBlue);
    curve->SetLineStyle(0);
    curve->Show();
    return graph;
}

// Lists the two output flags only; with no table made, the caller's anchor is handed back so that
// the following items keep their place.
CReportDataItemBase* CPoreThroatRatio::AppendSettingsReport(CReportTypeData* reportType, CReportModel* model,
                                                            BYTE exportFlag, CReportDataItemBase* anchor) {
    if (!reportType || !model)
        return anchor;
    CSummaryTableBuilder table(exportFlag != 0, reportType, anchor, CStr(IDS_PORE_THROAT_NAME), kLeft, kRight,
                               model);
    table.AddYesNoRowId(IDS_SETTINGS_SHOW_GRAPH, showGraph != 0);
    table.AddYesNoRowId(IDS_SETTINGS_SHOW_TABLE_ALONE, showTable != 0);
    return table.GetTable() ? static_cast<CReportDataItemBase*>(table.GetTable()) : anchor;
}

bool CPoreThroatRatio::Edit(CContainer* container) {
    return OpenItemEditorPage<CPoreThroatRatioEditor>(container, IDD_PORE_THROAT_EDITOR, this);
}

bool CPoreThroatRatio::OpenInteractiveEditor(CWnd* parent, Hub* hub, CT2Sample* sample, int /*index*/) {
    return OpenInteractivePage(parent, IDD_PORE_THROAT_INTERACTIVE, [&](CContainer* container) {
        new CPoreThroatRatioInteractiveEditor(container, hub, sample, this);
    });
}
