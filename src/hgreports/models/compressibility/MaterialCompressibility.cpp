/*
 * Fits a quadratic to the uncorrected volumes of a sample's prepared data and turns the result
 * into report pages, a settings table and an interactive page. OnGenerate runs Fit, which leaves
 * its points, fitted volumes and coefficients in m_fit, and then calls the const output helpers,
 * which read that state; a helper called without a fit shows whatever the last one left. The
 * helpers receive their table builders, graphs and curves from the caller, so the interactive
 * editor draws with the same code. Volumes and pressures are converted to display units as they go
 * into curves and tables. The registration at the end hands the reduction a fitter that works on
 * copies of the item.
 */
#include "hgreports/models/compressibility/MaterialCompressibility.h"

#include "core/data/ByteStream.h"
#include "hgreports/interactive/InteractivePage.h"
#include "hgreports/lists/HgReportList.h"
#include "hgreports/lists/HgReportListBase.h"
#include "hgreports/lists/ReportItemFactory.h"
#include "hgreports/lists/ReportListData.h"
#include "hgreports/models/GraphTableOutputs.h"
#include "hgreports/models/ModelItemIds.h"
#include "hgreports/models/compressibility/MaterialCompressibilityInteractiveEditor.h"
#include "hgreports/models/compressibility/MtrlCmprEditor.h"
#include "link/DT2Pressure.h"
#include "reduction/prepared/PorosityInfo.h"
#include "reduction/prepared/ReductionDescriptors.h"
#include "reduction/prepared/SamplePreparedData.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reduction/series/PreparedColumns.h"
#include "reportsys/build/ColumnTableBuilder.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/RSGraphAxisData.h"
#include "reportsys/model/RSGraphCurveData.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/model/TableColumnInfo.h"
#include "reportsys/style/GraphCurveStyle.h"
#include "sample/conditions/ReportValueLine.h"
#include "sample/conditions/SampleDescriptors.h"
#include "sample/document/T2Sample.h"
#include "sample/report/T2ReportOptions.h"

#include <boost/format.hpp>

#include <memory>
#include <vector>

namespace {

DT2Pressure PressureOf(double value) {
    DT2Pressure pressure;
    pressure.SetValue(value);
    return pressure;
}

// A COLORREF holds blue in its high byte and red in its low one, so 0x00FF00 is green and 0xFF0000
// is blue, not red.
constexpr COLORREF kMeasuredColour = 0x00FF00;
constexpr COLORREF kFittedColour = 0xFF0000;
// Pressure, measured, fitted and difference, in that order. SetTableHeaders and FillTableRows both
// rely on it, so a change of the columns has to be made in both.
constexpr int kTableColumns = 4;

// The caption id is loaded from the string resources on every call, so captions follow the current
// unit label whenever they are rebuilt.
CStr JoinWithUnit(UINT captionId, const CStr& unit) {
    return CStr(boost::wformat(L"%s (%s)") % CStr(captionId).ToWide() % unit.ToWide());
}

double PressureToDisplay(double p) {
    return DT2Pressure::Formatter().ToDisplay(p);
}

double VolumeToDisplay(double v) {
    return DT2PoreVolume::Formatter().ToDisplay(v);
}

// Replaces the contents of both columns, despite its name, so filling the same curve again does
// not pile up points. A null curve, or one that lacks either column, is left untouched, which lets
// callers pass the result of GetCurve or GetLinkedCurve unchecked.
void AppendDisplay(CRSGraphCurveData* curve, const std::vector<double>& pressures,
                   const std::vector<double>& volumes) {
    CDataSetColumn* x = curve ? curve->GetColumn(CURVE_SLOT_X) : nullptr;
    CDataSetColumn* y = curve ? curve->GetColumn(CURVE_SLOT_Y) : nullptr;
    if (!x || !y)
        return;
    x->Clear();
    y->Clear();
    // The shorter vector sets the count, so both columns end with the same length: 5 pressures and
    // 3 volumes give 3 points.
    const std::size_t n = std::min(pressures.size(), volumes.size());
    std::vector<double> xs;
    std::vector<double> ys;
    for (std::size_t i = 0; i < n; ++i) {
        xs.push_back(PressureToDisplay(pressures[i]));
        ys.push_back(VolumeToDisplay(volumes[i]));
    }
    x->AppendNumbers(xs.data(), static_cast<int>(xs.size()));
    y->AppendNumbers(ys.data(), static_cast<int>(ys.size()));
}

// The right-aligned bit is cleared before the centred one is set, so a column never carries both
// alignments; its other flags are kept.
void CentreColumn(STableColumnInfo* info) {
    if (info)
        info->flags = (info->flags & ~static_cast<DWORD>(TABLE_COLUMN_RIGHT)) | TABLE_COLUMN_CENTRED;
}

} // namespace

CMaterialCompressibility::CMaterialCompressibility() {
    SetName(CStr(IDS_COMPRESSIBILITY_NAME));
    // The qualified name fixes the call to this class's Reset, the one that virtual dispatch would
    // reach during construction anyway.
    CMaterialCompressibility::Reset();
}

// The members are copied by hand, so a new field has to be added here as well. The fitter of a
// sample runs on such copies and would otherwise work with the field's default.
CMaterialCompressibility::CMaterialCompressibility(const CMaterialCompressibility& other)
    : CModelReport(other), m_fit(other.m_fit), m_interactive(other.m_interactive) {}

CMaterialCompressibility::~CMaterialCompressibility() = default;

// Puts the base settings and the fit back to their defaults. m_interactive is not touched, so an
// item being shown interactively stays so.
void CMaterialCompressibility::Reset() {
    CT2Report::Reset();
    m_fit.Reset();
}

int CMaterialCompressibility::GetOutputCount() const {
    return GraphTableOutputCount(m_fit.GetShowGraph(), m_fit.GetShowTable());
}

int CMaterialCompressibility::OutputKind(WORD page) const {
    return GraphTableOutputKind(m_fit.GetShowGraph(), m_fit.GetShowTable(), page);
}

CStr CMaterialCompressibility::GetPageTitle(WORD page) const {
    return GraphTablePageTitle(GetName(), OutputKind(page));
}

// The version byte decides how much follows the base part: nothing below version 2, the two output
// flags and the fit range from version 2, and the calculation pressure range from version 3.
// Fields that an older record lacks keep the values they had before the call. Returns 0 on a
// failed read.
WORD CMaterialCompressibility::ReadBody(std::istream& is) {
    const BYTE version = GetVersionByte();
    if (CBaseReport::ReadBody(is) == 0)
        return 0;
    if (version < 2)
        return is ? 1 : 0;
    // The values are read into locals first, so a record that breaks off here leaves the fit
    // settings unchanged.
    WORD showGraph = 0;
    WORD showTable = 0;
    double fitMinimum = 0;
    double fitMaximum = 0;
    if (!NStream::Read(is, showGraph) || !NStream::Read(is, showTable) || !NStream::Read(is, fitMinimum) ||
        !NStream::Read(is, fitMaximum))
        return 0;
    m_fit.SetShowGraph(showGraph);
    m_fit.SetShowTable(showTable);
    m_fit.SetFitRange(fitMinimum, fitMaximum);
    // The calculation range belongs to the base item, not to m_fit; Fit copies it over. If this
    // read fails, the flags and the fit range above have already been applied.
    if (version >= 3) {
        double low = 0;
        double high = 0;
        if (!NStream::Read(is, low) || !NStream::Read(is, high))
            return 0;
        SetPressureRange(PressureOf(low), PressureOf(high));
    }
    return is ? 1 : 0;
}

// Writes the layout that ReadBody expects for version 3, in the same order. Two flags of 2 bytes
// and four doubles of 8 bytes make the 36 bytes that GetSize counts. The chain of && stops at the
// first write that fails.
WORD CMaterialCompressibility::WriteBody(std::ostream& os) {
    const TRange range = GetPressureRange();
    const bool written =
        CBaseReport::WriteBody(os) != 0 && NStream::Write(os, m_fit.GetShowGraph()) &&
        NStream::Write(os, m_fit.GetShowTable()) && NStream::Write(os, m_fit.GetFitMinimum().GetValue()) &&
        NStream::Write(os, m_fit.GetFitMaximum().GetValue()) && NStream::Write(os, range.first.GetValue()) &&
        NStream::Write(os, range.second.GetValue());
    return written ? 1 : 0;
}

// The coefficients, residual and point lists stay in m_fit for the output helpers, while the
// caller's fit receives the curve and its status.
bool CMaterialCompressibility::Fit(const CT2PreparedData& data, CQuadraticFit& fit) {
    const TRange range = GetPressureRange();
    // The calculation range can be changed on the item without m_fit hearing of it, so it is
    // handed over anew before each fit. Without this the fit would use the range of an earlier
    // call.
    m_fit.SetPressureRange(range.first.GetValue(), range.second.GetValue());
    std::vector<double> pressures;
    std::vector<double> volumes;
    // Both vectors grow together, so the same index means the same point in each. The volumes come
    // from the uncorrected column; fitting corrected ones would feed the correction back into its
    // own fit.
    for (WORD j = 0; j < data.GetPointCount(0); ++j) {
        const CPorosityInfo& row = data.GetRow(0, j);
        pressures.push_back(row.Get(COL_PRESSURE));
        volumes.push_back(row.Get(COL_UNCORRECTED_VOLUME));
    }
    return m_fit.Fit(static_cast<WORD>(data.GetStatus()), pressures, volumes, fit);
}

void CMaterialCompressibility::AddResultRows(CSummaryTableBuilder& table) const {
    const double c1 = m_fit.GetLinearCoefficient();
    const double c2 = m_fit.GetQuadraticCoefficient();
    const double residual = m_fit.GetResidual();
    // Three exact zeros are taken to mean that there is no fit to report. One zero alone is still
    // a result: a linear coefficient with a quadratic one of 0 prints normally.
    if (c1 == 0 && c2 == 0 && residual == 0) {
        const CStr none(IDS_MODEL_NOT_AVAILABLE);
        table.AddRowId(IDS_COMPRESSIBILITY_LINEAR, none);
        table.AddRowId(IDS_COMPRESSIBILITY_QUADRATIC, none);
        table.AddRowId(IDS_COMPRESSIBILITY_RESIDUAL, none);
        return;
    }
    table.AddRowId(IDS_COMPRESSIBILITY_LINEAR, DLinearCompressibility(c1).FormatWithUnit());
    table.AddRowId(IDS_COMPRESSIBILITY_QUADRATIC, DQuadraticCompressibility(c2).FormatWithUnit());
    table.AddRowId(IDS_COMPRESSIBILITY_RESIDUAL, DT2PoreVolume(residual).FormatWithUnit());
}

// Can run again on the same graph: axes are looked up before they are added, curves are reused,
// and the linked curve is added just once. It sets up styles and captions; the points come from
// FillCurves.
void CMaterialCompressibility::SetUpGraph(CReportModel* model, CReportGraphData* graph) const {
    if (!graph)
        return;
    graph->SetTitle(GetName());
    CRSGraphAxisData* x = graph->FindAxis(1);
    if (!x)
        x = graph->AddAxis(GRAPH_AXIS_BOTTOM, 1, CStr(u"X-Axis"));
    CRSGraphAxisData* y = graph->FindAxis(2);
    if (!y)
        y = graph->AddAxis(GRAPH_AXIS_LEFT, 2, CStr(u"Y-Axis"));
    // The comparison with x tells the grid helper which of the two axes it is given. Both axes are
    // linear and find their own limits from the data.
    for (CRSGraphAxisData* axis : {x, y}) {
        ApplyPreparedAxisGrid(axis == x, *axis);
        axis->linear = 1;
        axis->autoMinimum = 1;
        axis->autoMaximum = 1;
        axis->reversed = 0;
        axis->minimumSpan = 0;
    }
    SetAxisCaptions(x, y);
    // Curve 0 is the measured one and curve 1 the fitted one. Callers of FillCurves fetch them by
    // these indexes, so the order must not change.
    if (CRSGraphCurveData* measured = ReuseOrAddGraphCurve(graph, model, 0)) {
        measured->SetName(CStr(IDS_COMPRESSIBILITY_MEASURED));
        measured->SetStyleFlag(1);
        measured->SetGraphType(GRAPH_POINTS);
        measured->SetMarker(1);
        measured->SetColor(kMeasuredColour);
        measured->SetLineStyle(0);
        measured->Show();
        // The points outside the fit range get a curve of their own, linked to the measured one,
        // and a plain report page has none. Creating its columns needs the model, and the check
        // for an existing linked curve prevents a second one on a repeated call.
        if (ShowsOutOfRange() && model && !measured->GetLinkedCurve()) {
            auto outside = std::make_unique<CRSGraphCurveData>();
            outside->SetColumn(CURVE_SLOT_X, model->NewColumn(), 1);
            outside->SetColumn(CURVE_SLOT_Y, model->NewColumn(), 2);
            outside->SetGraphType(GRAPH_POINTS);
            outside->SetMarker(0);
            // The same green at a saturation of 0.4 sets these points apart from the fitted ones
            // while still showing that they belong together.
            outside->SetColor(AdjustColorSaturation(kMeasuredColour, 0.4f));
            measured->AddLinkedCurve(std::move(outside));
        }
    }
    if (CRSGraphCurveData* fitted = ReuseOrAddGraphCurve(graph, model, 1)) {
        fitted->SetName(CStr(IDS_COMPRESSIBILITY_FITTED));
        fitted->SetStyleFlag(1);
        fitted->SetGraphType(GRAPH_LINE);
        fitted->SetColor(kFittedColour);
        fitted->SetLineStyle(0);
        fitted->Show();
    }
}

// Separate from SetUpGraph so that the interactive page can renew the captions alone when it
// refills a graph. Either axis may be null.
void CMaterialCompressibility::SetAxisCaptions(CRSGraphAxisData* x, CRSGraphAxisData* y) const {
    if (x)
        x->caption = JoinWithUnit(IDS_MODEL_PRESSURE_AXIS, DT2Pressure().GetUnitsLabel());
    if (y)
        y->caption = JoinWithUnit(IDS_COMPRESSIBILITY_VOLUME_AXIS, DT2PoreVolume().GetUnitsLabel());
}

// The fitted curve is evaluated at the measured pressures, so both curves share their x values.
// The out-of-range points go to the linked curve; if SetUpGraph made none, AppendDisplay ignores
// the null.
void CMaterialCompressibility::FillCurves(CRSGraphCurveData* measured, CRSGraphCurveData* fitted) const {
    AppendDisplay(measured, m_fit.GetPressuresInRange(), m_fit.GetVolumesInRange());
    AppendDisplay(fitted, m_fit.GetPressuresInRange(), m_fit.GetFittedVolumes());
    if (ShowsOutOfRange() && measured)
        AppendDisplay(measured->GetLinkedCurve(), m_fit.GetPressuresOutOfRange(),
                      m_fit.GetVolumesOutOfRange());
}

// The cells are created with empty captions first, because SetTableHeaders looks up existing
// columns and does not add them.
void CMaterialCompressibility::SetUpTableColumns(CColumnTableBuilder& table) const {
    for (int i = 0; i < table.GetColumnCount(); ++i)
        CentreColumn(table.AddCell(i, CStr()));
    SetTableHeaders(table);
}

// Sets captions and number formats without touching the rows, so it can be called again on its own
// after a change of units.
void CMaterialCompressibility::SetTableHeaders(CColumnTableBuilder& table) const {
    const CStr volumeUnit = DT2PoreVolume().GetUnitsLabel();
    const auto caption = [](const std::wstring& format, UINT id, const CStr& unit) {
        return CStr(boost::wformat(format) % CStr(id).ToWide() % unit.ToWide());
    };
    const TFormatter<double>& pressure = DT2Pressure::Formatter();
    const TFormatter<double>& volume = DT2PoreVolume::Formatter();
    const UINT volumeIds[] = {IDS_COMPRESSIBILITY_MEASURED, IDS_COMPRESSIBILITY_FITTED,
                              IDS_COMPRESSIBILITY_DIFFERENCE};
    // The limit of four columns keeps volumeIds[i - 1] inside its three entries: the last column,
    // i = 3, reads index 2.
    for (int i = 0; i < std::min<int>(table.GetColumnCount(), kTableColumns); ++i) {
        STableColumnInfo* info = table.GetColumnInfo(i);
        if (!info)
            continue;
        if (i == 0) {
            info->caption = caption(L"%s \b(%s)", IDS_MODEL_PRESSURE_COLUMN, DT2Pressure().GetUnitsLabel());
            // The number format is resolved for the formatter's default value in display units,
            // not for a data point, so the headers can be set while the table is still empty.
            CReportTableData::ApplyColumnFormat(
                info, pressure.ResolveEditFormat(pressure.ToDisplay(pressure.GetDefault())));
        } else {
            info->caption = caption(L" \b%s \b(%s)", volumeIds[i - 1], volumeUnit);
            CReportTableData::ApplyColumnFormat(
                info, volume.ResolveEditFormat(volume.ToDisplay(volume.GetDefault())));
        }
    }
}

void CMaterialCompressibility::FillTableRows(CColumnTableBuilder& table) const {
    const std::vector<double>& p = m_fit.GetPressuresInRange();
    const std::vector<double>& v = m_fit.GetVolumesInRange();
    const std::vector<double>& f = m_fit.GetFittedVolumes();
    // The shortest of the three lists limits the rows, so no row is written with a value missing.
    const std::size_t n = std::min({p.size(), v.size(), f.size()});
    for (std::size_t i = 0; i < n; ++i) {
        table.AddNumber(0, PressureToDisplay(p[i]));
        table.AddNumber(1, VolumeToDisplay(v[i]));
        table.AddNumber(2, VolumeToDisplay(f[i]));
        // Fitted minus measured, taken between the two displayed values: 0.52 fitted and 0.50
        // measured give 0.02, and a positive number means that the curve lies above the point.
        table.AddNumber(3, VolumeToDisplay(f[i]) - VolumeToDisplay(v[i]));
    }
}

// Works in three stages: refuse data that carry a status message, fit, then write the results
// table followed by the output that the page index selects. Returns the last item placed, so that
// the caller can anchor the next one below it.
CReportDataItemBase* CMaterialCompressibility::OnGenerate(WORD page, CT2PreparedData& data,
                                                          CReportTypeData* reportType, CReportModel* model,
                                                          CReportDataItemBase* anchor) {
    if (const CStr status = data.GetStatusMessage(); !status.IsEmpty()) {
        AddError(status);
        return DoError(reportType, model, anchor);
    }
    CQuadraticFit fit;
    fit.status = CQuadraticFit::kStatusPreset;
    Fit(data, fit);
    if (!fit.IsFitted()) {
        // The general message is added just when nothing more specific has been recorded.
        if (GetErrors().empty())
            AddErrorId(IDS_COMPRESSIBILITY_NO_FIT);
        return DoError(reportType, model, anchor);
    }
    // The fit has already run at this point, so a call without a report type or model still leaves
    // its results in m_fit for the getters.
    if (!reportType || !model)
        return anchor;
    CReportDataItemBase* results = nullptr;
    {
        // The block ends the builder's life before the next output is added; the table pointer is
        // all that is carried on, as the anchor.
        CSummaryTableBuilder table(reportType, anchor, CStr(IDS_COMPRESSIBILITY_RESULTS), 75, 775, model);
        AddResultRows(table);
        results = table.GetTable();
    }
    switch (OutputKind(page)) {
    case 1: {
        CReportGraphData* graph = reportType->AddGraph();
        if (!graph)
            return results;
        // The sides at 75 and 775 match the results table above, which keeps both outputs equally
        // wide.
        graph->SetRect(RECT{75, 0, 775, 600}, false);
        graph->AnchorTo(results, 18);
        graph->optionByte = 2;
        SetUpGraph(model, graph);
        FillCurves(graph->GetCurve(0), graph->GetCurve(1));
        return graph;
    }
    case 2: {
        CColumnTableBuilder table(reportType, results, GetName(), kTableColumns, 75, 775, model);
        SetUpTableColumns(table);
        FillTableRows(table);
        return table.GetTable();
    }
    default:
        return results;
    }
}

// Lists the settings and runs no fit, so it needs no data. The range shown is the fit range, not
// the calculation pressure range.
CReportDataItemBase* CMaterialCompressibility::AppendSettingsReport(CReportTypeData* reportType,
                                                                    CReportModel* model, BYTE exportFlag,
                                                                    CReportDataItemBase* anchor) {
    if (!reportType || !model)
        return anchor;
    CSummaryTableBuilder table(exportFlag != 0, reportType, anchor, GetName(), 75, 775, model);
    AddReportValueLine(table, CStr(IDS_MODEL_RANGE_MINIMUM), m_fit.GetFitMinimum());
    AddReportValueLine(table, CStr(IDS_MODEL_RANGE_MAXIMUM), m_fit.GetFitMaximum());
    table.AddYesNoRowId(IDS_MODEL_SHOW_GRAPH, m_fit.GetShowGraph() != 0);
    table.AddYesNoRowId(IDS_MODEL_SHOW_TABLE, m_fit.GetShowTable() != 0);
    return table.GetTable();
}

bool CMaterialCompressibility::Edit(CContainer* container) {
    return CMtrlCmprEditor::Open(this, container);
}

// The page keeps a plain pointer to this item, so the item has to outlive it.
bool CMaterialCompressibility::OpenInteractiveEditor(CWnd* parent, Hub* hub, CT2Sample* sample,
                                                     int /*index*/) {
    return OpenInteractivePage(parent, IDD_COMPRESSIBILITY_INTERACTIVE, [&](CContainer* container) {
        new CMaterialCompressibilityInteractiveEditor(container, hub, sample, this);
    });
}

// ---- Registration ----

namespace {

// Gives an empty fitter when the sample has no report options, no list, or no item of this class
// at the compressibility position.
CompressibilityFitter FitterOfSample(const CT2Sample& sample) {
    const CT2ReportOptions* options = sample.GetReportOptions();
    CHgReportListBase* list = options ? GetHgReportList(*options) : nullptr;
    const auto* item =
        list ? dynamic_cast<const CMaterialCompressibility*>(list->GetReport(POSITION_COMPRESSIBILITY))
             : nullptr;
    if (!item)
        return {};
    // The reduction fits a copy taken now: later edits of the list do not reach data being built.
    auto copy = std::make_shared<CMaterialCompressibility>(*item);
    // Each call fits on a further copy, because Fit writes its range and results into the item.
    // The captured one therefore stays as it was taken, however often the fitter runs. The outcome
    // is in fit; the return value is true either way.
    return [copy](const CT2PreparedData& data, CQuadraticFit& fit) {
        CMaterialCompressibility working(*copy);
        working.Fit(data, fit);
        return true;
    };
}

} // namespace

void RegisterMaterialCompressibility() {
    SetReportItemMaker(EHgReportItem::Compressibility,
                       [](const SGraphItemArgs&) { return std::make_unique<CMaterialCompressibility>(); });
    SetSampleCompressibilityFitter(&FitterOfSample);
}
