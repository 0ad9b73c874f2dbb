/*
 * Calculates, stores and writes out the permeability and tortuosity results of one report item.
 * CalculateWithPoreArea gathers points, threshold, densities and material values from the prepared
 * data, passes them to the numeric routines and keeps the outcome in members. OnGenerate
 * calculates nothing itself: it prints those members as a result table and puts a graph or a point
 * table below it, so a calculation has to come first. The settings travel through ReadBody and
 * WriteBody, which must agree on order and width, while the results are not stored. Registration
 * makes the item available to the report lists and carries over settings that older lists held in
 * the summary.
 */
#include "hgreports/models/porestructure/PoreStructureReport.h"

#include "core/data/ByteStream.h"
#include "hgreports/interactive/InteractivePage.h"
#include "hgreports/lists/HgReportList.h"
#include "hgreports/lists/ReportItemFactory.h"
#include "hgreports/lists/ReportListData.h"
#include "hgreports/models/GraphTableOutputs.h"
#include "hgreports/models/ModelItemIds.h"
#include "hgreports/models/porestructure/PoreStructureInteractiveEditor.h"
#include "hgreports/models/porestructure/PoreStructureReportEditor.h"
#include "hgreports/summary/PorosimetrySummary.h"
#include "reduction/prepared/PorosityInfo.h"
#include "reduction/prepared/ReductionDescriptors.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reduction/series/PreparedColumns.h"
#include "reportsys/build/ColumnTableBuilder.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/RSGraphCurveData.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/model/TableColumnInfo.h"
#include "reportsys/style/GraphCurveStyle.h"
#include "sample/conditions/ReportValueLine.h"
#include "sample/conditions/SampleDescriptors.h"
#include "sample/document/T2Sample.h"
#include "sample/material/T2MaterialProp.h"
#include "sample/report/T2ReportOptions.h"

#include <boost/format.hpp>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

DT2Pressure PressureOf(double value) {
    DT2Pressure pressure;
    pressure.SetValue(value);
    return pressure;
}

// A COLORREF keeps blue in its high byte, so this is a strong blue and not a red.
constexpr COLORREF kThresholdColour = 0xE10000;
constexpr int kPercentColumn = CPoreStructureReport::kGraphColumn;
constexpr int kNoThirdAxis = CPoreStructureReport::kNoThirdAxis;

CStr WithSource(const CStr& value, bool entered) {
    return CStr(boost::wformat(L"%s (%s)") % value.ToWide() %
                CStr(entered ? IDS_MODEL_ENTERED : IDS_MODEL_CALCULATED).ToWide());
}

// Clears the right-aligned bit before setting the centred one, so that a column does not carry
// both. A null column is accepted, since the callers pass on what AddCell returned.
void CentreColumn(STableColumnInfo* info) {
    if (info)
        info->flags = (info->flags & ~static_cast<DWORD>(TABLE_COLUMN_RIGHT)) | TABLE_COLUMN_CENTRED;
}

} // namespace

CPoreStructureReport::CPoreStructureReport() {
    SetName(CStr(IDS_PORE_STRUCTURE_NAME));
    // The qualified call runs this class's version; a virtual call from a constructor would not
    // reach a derived override anyway.
    CPoreStructureReport::Reset();
}

CPoreStructureReport::CPoreStructureReport(const CPoreStructureReport& other) = default;

CPoreStructureReport::~CPoreStructureReport() = default;

void CPoreStructureReport::Reset() {
    CT2Report::Reset();
    // About 0.004425. It is a default only: the stored record, the editor and the legacy copy can
    // each replace it.
    m_constant.SetValue(1.0 / 226.0);
    m_exponent.SetValue(1.0);
    m_showGraph = 1;
    m_showTable = 0;
    m_areaSource = eAreaTotalPore;
    m_thresholdPressure = 0;
    m_thresholdDiameter.SetValue(0);
    m_thresholdEntered = 0;
    m_factorEntered = 0;
    m_enteredFactor = 0;
}

int CPoreStructureReport::GetOutputCount() const {
    return GraphTableOutputCount(m_showGraph, m_showTable);
}

int CPoreStructureReport::OutputKind(WORD page) const {
    return GraphTableOutputKind(m_showGraph, m_showTable, page);
}

CStr CPoreStructureReport::GetPageTitle(WORD page) const {
    return GraphTablePageTitle(GetName(), OutputKind(page));
}

// Reads the fields in the order WriteBody puts them: two pressures, the two output flags, the area
// source (from version 2 on), the constant and the exponent. Returns 0 on the first failed read.
WORD CPoreStructureReport::ReadBody(std::istream& is) {
    const BYTE version = GetVersionByte();
    if (CBaseReport::ReadBody(is) == 0)
        return 0;
    double low = 0;
    double high = 0;
    WORD showGraph = 0;
    WORD showTable = 0;
    // A version 1 record holds no area source and keeps this BET default, although a newly made
    // item starts with the total pore area. Changing it would alter the results of old records.
    WORD area = eAreaBET;
    double constant = 0;
    double exponent = 0;
    if (!NStream::Read(is, low) || !NStream::Read(is, high) || !NStream::Read(is, showGraph) ||
        !NStream::Read(is, showTable))
        return 0;
    if (version >= 2 && !NStream::Read(is, area))
        return 0;
    if (!NStream::Read(is, constant) || !NStream::Read(is, exponent))
        return 0;
    // The values go from locals into the item only after every read has succeeded, so a truncated
    // record leaves these settings as they were. The base part has already been read by then.
    SetPressureRange(PressureOf(low), PressureOf(high));
    m_showGraph = showGraph;
    m_showTable = showTable;
    // Limits an out-of-range stored value to the last known source: a stored 7 becomes 1, the
    // total pore area.
    m_areaSource = std::min<WORD>(area, eAreaTotalPore);
    m_constant.SetValue(constant);
    m_exponent.SetValue(exponent);
    return is ? 1 : 0;
}

WORD CPoreStructureReport::WriteBody(std::ostream& os) {
    const TRange range = GetPressureRange();
    // The chain stops at the first failed write. The fields take 8 + 8 + 2 + 2 + 2 + 8 + 8 = 38
    // bytes, the 38 in GetSize, so a field added here has to be added there and in ReadBody, with
    // a new version.
    const bool written = CBaseReport::WriteBody(os) != 0 && NStream::Write(os, range.first.GetValue()) &&
                         NStream::Write(os, range.second.GetValue()) && NStream::Write(os, m_showGraph) &&
                         NStream::Write(os, m_showTable) && NStream::Write(os, m_areaSource) &&
                         NStream::Write(os, m_constant.GetValue()) &&
                         NStream::Write(os, m_exponent.GetValue());
    return written ? 1 : 0;
}

// The status decides, not the number: only a low status digit above 2 counts as computed. Status 4
// passes, while 0x11, 0x21 and 0x31 all have the low digit 1 and give 0.
DPermeability CPoreStructureReport::GetPermeability() const {
    return DPermeability(IsComputed() ? m_permeability : 0.0);
}

double CPoreStructureReport::GetConductivityRatio() const {
    // An entered factor is returned even when the permeability calculation failed, as it does not
    // depend on that calculation.
    if (m_factorEntered != 0)
        return m_enteredFactor;
    return IsComputed() ? m_conductivityRatio : 0.0;
}

DT2Pressure CPoreStructureReport::GetThresholdPressure() const {
    return PressureOf(m_thresholdPressure);
}

// Looks up the main graph's report through the sample's options and prepares a second data object
// over that report's range, so the area covers the main graph's range whatever range this item
// uses. Any missing link in the chain, or data that does not reach the reduced state, gives 0. The
// caller's data is not changed.
double CPoreStructureReport::MainGraphPoreArea(const CT2PreparedData& data) {
    const CT2Sample* sample = data.GetSample();
    const CT2ReportOptions* options = sample ? sample->GetReportOptions() : nullptr;
    const CHgReportListBase* list = options ? GetHgReportList(*options) : nullptr;
    const CT2Report* main = list ? list->GetReport(POSITION_MAIN_GRAPH) : nullptr;
    if (!main)
        return 0;
    const SGraphRange range = main->GetGraphRange();
    CT2PreparedData mainData(data.GetSource(), &range);
    mainData.Prepare();
    return mainData.GetState() >= PREPARED_REDUCED_OLD ? mainData.GetTotalPoreArea() : 0.0;
}

// Prepares the main graph's data on each call. A caller that recalculates often can fetch the area
// once with GetMainGraphPoreArea and call CalculateWithPoreArea directly.
bool CPoreStructureReport::OnCalculate(CT2PreparedData& data) {
    return CalculateWithPoreArea(data, MainGraphPoreArea(data));
}

double CPoreStructureReport::GetMainGraphPoreArea(const CT2PreparedData& data) {
    return MainGraphPoreArea(data);
}

// Fills all the result members in a fixed order: threshold and material values first, then the
// permeability with its status, and last the tortuosity, which uses the permeability just found.
// The members are set even when the function returns false, so a failed run still replaces the
// previous results.
bool CPoreStructureReport::CalculateWithPoreArea(CT2PreparedData& data, double mainGraphPoreArea) {
    std::vector<double> volumes;
    std::vector<double> diameters;
    // Only data set 0 is used. Both vectors get one entry per row, so equal indexes belong to the
    // same point.
    for (WORD j = 0; j < data.GetPointCount(0); ++j) {
        const CPorosityInfo& row = data.GetRow(0, j);
        volumes.push_back(row.Get(COL_CUMULATIVE_VOLUME));
        diameters.push_back(row.Get(COL_PORE_DIAMETER));
    }
    const auto [entered, threshold] = data.GetThresholdPressure();
    m_thresholdPressure = threshold.GetValue();
    m_thresholdEntered = entered ? 1 : 0;
    // The threshold is held as a pressure and its diameter is derived here. A diameter that is not
    // above zero ends the permeability calculation with kPermeabilityNoThreshold.
    const double lc = data.DiameterFromPressure(true, m_thresholdPressure);
    m_thresholdDiameter.SetValue(lc);
    const CT2MaterialProp* material = data.GetMaterialProp();
    m_factorEntered = material && material->hasFormationFactor != 0 ? 1 : 0;
    m_enteredFactor = material ? material->formationFactor.GetValue() : 0.0;

    double bulk = 0;
    double apparent = 0;
    DT2Porosity porosity;
    // A failure here does not stop the calculation; it is kept for the return value. Both
    // densities start at 0 so that they have a defined value in any case.
    const bool densities = data.GetPorosityFromDensities(bulk, apparent, porosity);

    SPermeabilityInput permeability;
    permeability.lc = lc;
    permeability.factorEntered = m_factorEntered;
    permeability.enteredFactor = m_enteredFactor;
    permeability.constant = m_constant.GetValue();
    permeability.totalVolume = data.GetTotalIntrusionVolume();
    permeability.bulkDensity = bulk;
    // Copied, not moved, because the tortuosity input below needs the same points.
    permeability.volumes = volumes;
    permeability.diameters = diameters;
    const SPermeabilityResult result = ComputePermeability(permeability);
    m_conductivityRatio = result.conductivityRatio;
    m_permeability = result.permeability;
    // Has to be set before the tortuosity input is built, since IsComputed reads it there.
    m_status = result.status;

    m_totalPoreArea = mainGraphPoreArea;
    STortuosityInput tortuosity;
    tortuosity.volumes = std::move(volumes);
    tortuosity.diameters = std::move(diameters);
    tortuosity.totalVolume = data.GetTotalIntrusionVolume();
    tortuosity.apparentDensity = apparent;
    tortuosity.bulkDensity = bulk;
    // Zero tells ComputeTortuosityValue that there is no permeability, and it then returns 0
    // without dividing by it.
    tortuosity.permeability = IsComputed() ? m_permeability : 0.0;
    // With BET chosen and no material the area is 0. The tortuosity factor is then 0 too, unless
    // volume times bulk density lies between 0.05 and 0.95, where no area is needed.
    tortuosity.surfaceArea = m_areaSource == eAreaTotalPore ? m_totalPoreArea
                             : material                     ? material->betSurfaceArea.GetValue()
                                                            : 0.0;
    tortuosity.exponent = m_exponent.GetValue();
    const STortuosityResult shape = ComputeTortuosity(tortuosity);
    m_tortuosityFactor = shape.factor;
    m_tortuosity = shape.tortuosity;
    return IsComputed() && densities;
}

void CPoreStructureReport::AddResultRows(CSummaryTableBuilder& table) const {
    const CStr none(IDS_MODEL_NOT_AVAILABLE);
    // A value that was not computed shows as such, never as a published 0.
    table.AddRowId(IDS_PORE_STRUCTURE_PERMEABILITY, IsComputed() ? GetPermeability().FormatWithUnit() : none);
    table.AddRowId(IDS_PORE_STRUCTURE_THRESHOLD_PRESSURE,
                   WithSource(GetThresholdPressure().FormatWithUnit(), m_thresholdEntered != 0));
    table.AddRowId(IDS_PORE_STRUCTURE_THRESHOLD_DIAMETER, m_thresholdDiameter.FormatWithUnit());
    // An entered factor is shown even without a computed permeability; a calculated one needs the
    // computed status. The same flag picks the source label behind the number.
    if (m_factorEntered != 0 || IsComputed())
        table.AddRowId(
            IDS_PORE_STRUCTURE_FORMATION_FACTOR,
            WithSource(DCondFormationFact(GetConductivityRatio()).FormatForDisplay(), m_factorEntered != 0));
    else
        table.AddRowId(IDS_PORE_STRUCTURE_FORMATION_FACTOR, none);
    // The numeric routines return 0 when an input is missing, so 0 is read here as not available.
    table.AddRowId(IDS_PORE_STRUCTURE_TORTUOSITY_FACTOR,
                   m_tortuosityFactor != 0 ? GetTortuosityFactor().FormatForDisplay() : none);
    table.AddRowId(IDS_PORE_STRUCTURE_TORTUOSITY,
                   m_tortuosity != 0 ? GetTortuosity().FormatForDisplay() : none);
}

// Sets up the names and styles of both curves but adds no points. The indexes matter:
// FillGraphCurves expects the data curve at 0 and the threshold marker at 1. Existing curves are
// reused, so a second call does not add further ones.
void CPoreStructureReport::AddGraphCurves(BYTE graphKind, CReportGraphData* graph,
                                          CReportModel* model) const {
    if (CRSGraphCurveData* curve = ReuseOrAddGraphCurve(graph, model, 0)) {
        curve->SetName(
            CStr(boost::wformat(L"%s %s %d") % GetPreparedColumnCaption(kPercentColumn, true).ToWide() %
                 CStr(IDS_MODEL_CYCLE).ToWide() % 1));
        ApplyDefaultCurveStyle(curve, graphKind, 3, 0);
    }
    if (CRSGraphCurveData* marker = ReuseOrAddGraphCurve(graph, model, 1)) {
        marker->SetName(CStr(IDS_PORE_STRUCTURE_THRESHOLD_PRESSURE));
        marker->SetMarker(3);
        marker->SetGraphType(GRAPH_POINTS);
        marker->SetColor(kThresholdColour);
        marker->SetLineStyle(0);
    }
}

void CPoreStructureReport::FillGraphCurves(const CT2PreparedData& data, CReportGraphData* graph) const {
    if (!graph)
        return;
    data.FillCurveSeries(graph->GetCurve(0), 0, COL_PRESSURE, kPercentColumn, 1);
    CRSGraphCurveData* marker = graph->GetCurve(1);
    if (!marker || !marker->GetColumn(CURVE_SLOT_X) || !marker->GetColumn(CURVE_SLOT_Y))
        return;
    // The member holds the pressure in the internal unit, so it is converted to the display unit
    // before it is plotted. The marker sits on the axis at y = 0.
    const double x = DT2Pressure::Formatter().ToDisplay(m_thresholdPressure);
    const double y = 0;
    // Clearing first keeps the marker a single point when the graph is filled again, for instance
    // after the threshold has moved.
    marker->GetColumn(CURVE_SLOT_X)->Clear();
    marker->GetColumn(CURVE_SLOT_Y)->Clear();
    marker->GetColumn(CURVE_SLOT_X)->AppendNumbers(&x, 1);
    marker->GetColumn(CURVE_SLOT_Y)->AppendNumbers(&y, 1);
}

// Writes the result table for every page and then, depending on the page, a graph or a table of
// points under it. The returned item is the last one placed, for the caller to use as the next
// anchor. A status message from the data replaces the whole output with an error.
CReportDataItemBase* CPoreStructureReport::OnGenerate(WORD page, CT2PreparedData& data,
                                                      CReportTypeData* reportType, CReportModel* model,
                                                      CReportDataItemBase* anchor) {
    if (const CStr status = data.GetStatusMessage(); !status.IsEmpty()) {
        AddError(status);
        return DoError(reportType, model, anchor);
    }
    if (!reportType || !model)
        return anchor;
    // Declared outside the block because the table pointer is needed as an anchor after the
    // builder has gone out of scope.
    CReportDataItemBase* results = nullptr;
    {
        CSummaryTableBuilder table(reportType, anchor, CStr(IDS_PORE_STRUCTURE_RESULTS), 75, 775, model);
        AddResultRows(table);
        results = table.GetTable();
    }
    const int kind = OutputKind(page);
    if (kind == 1) {
        CReportGraphData* graph = reportType->AddGraph();
        if (!graph)
            return results;
        graph->SetRect(RECT{75, 0, 775, 600}, false);
        // The graph hangs below the result table; with no table there is nothing to anchor to.
        if (results)
            graph->AnchorTo(results, 18);
        else
            graph->ClearAnchors();
        AddPreparedDataAxis(graph, 0, kPercentColumn, kNoThirdAxis);
        // The curves must exist before FillGraphCurves below, which looks them up by index and
        // leaves out the marker if it is absent.
        AddGraphCurves(GRAPH_POINTS, graph, model);
        graph->optionByte = 2;
        graph->SetTitle(CStr(boost::wformat(L"%s %s") % CStr(IDS_PORE_STRUCTURE_GRAPH_TITLE).ToWide() %
                             CStr(IDS_MODEL_INTRUSION).ToWide()));
        FillGraphCurves(data, graph);
        return graph;
    }
    if (kind != 2)
        return results;
    std::vector<double> pressures;
    std::vector<double> percents;
    data.GetColumnSeries(0, COL_PRESSURE, kPercentColumn, pressures, percents);
    // The loop below indexes both series by the length of the first, so unequal lengths end the
    // output with the result table alone.
    if (pressures.size() != percents.size())
        return results;
    CColumnTableBuilder table(reportType, results, GetPageTitle(page), 2, 75, 775, model);
    const TFormatter<double>& pressure = DT2Pressure::Formatter();
    const TFormatter<double>& percent = DPercent::Formatter();
    if (STableColumnInfo* info =
            table.AddCell(0, CStr(boost::wformat(L"%s \b(%s)") % CStr(IDS_MODEL_PRESSURE_COLUMN).ToWide() %
                                  DT2Pressure().GetUnitsLabel().ToWide()))) {
        CentreColumn(info);
        CReportTableData::ApplyColumnFormat(
            info, pressure.ResolveEditFormat(pressure.ToDisplay(pressure.GetDefault())));
    }
    if (STableColumnInfo* info = table.AddCell(1, CStr(IDS_MODEL_CUMULATIVE_PERCENT))) {
        CentreColumn(info);
        CReportTableData::ApplyColumnFormat(
            info, percent.ResolveEditFormat(percent.ToDisplay(percent.GetDefault())));
    }
    for (std::size_t i = 0; i < pressures.size(); ++i) {
        table.AddNumber(0, pressures[i]);
        table.AddNumber(1, percents[i]);
    }
    return table.GetTable();
}

bool CPoreStructureReport::Edit(CContainer* container) {
    return CPoreStructureReportEditor::Open(this, container);
}

bool CPoreStructureReport::OpenInteractiveEditor(CWnd* parent, Hub* hub, CT2Sample* sample, int /*index*/) {
    return OpenInteractivePage(parent, IDD_PORE_STRUCTURE_INTERACTIVE, [&](CContainer* container) {
        new CPoreStructureInteractiveEditor(container, hub, sample, this);
    });
}

// ---- Registration ----

void RegisterPoreStructureReport() {
    // The maker ignores its arguments; a new item starts with the settings from Reset.
    SetReportItemMaker(EHgReportItem::PoreStructure,
                       [](const SGraphItemArgs&) { return std::make_unique<CPoreStructureReport>(); });
    // Lists stored before the item had its settings kept them in the summary.
    SetLegacyPoreStructureCopy([](CT2Report& summary, CT2Report& item) {
        // The callback gets base class references, so both real types are checked, and nothing is
        // copied unless both fit.
        auto* from = dynamic_cast<CPorosimetrySummary*>(&summary);
        auto* to = dynamic_cast<CPoreStructureReport*>(&item);
        if (!from || !to)
            return;
        to->SetExponent(from->legacyPoreShapeExponent.GetValue());
        to->SetConstant(from->legacyPermeabilityConstant.GetValue());
        // Set explicitly because the new item defaults to the total pore area. Version 1 records
        // are read with the same BET choice.
        to->SetAreaSource(CPoreStructureReport::eAreaBET);
    });
}
