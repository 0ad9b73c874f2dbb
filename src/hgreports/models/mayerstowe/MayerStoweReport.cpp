/*
 * Turns the Mayer-Stowe values already held by the prepared data into report items and stores the
 * item's settings. OnGenerate turns away data with a status message or without a valid particle
 * model, then adds the results table and, anchored to it, the graph or point table that the page
 * calls for. The item added last is normally handed back, so the caller can go on from there.
 * ReadBody and WriteBody share one field order, and GetSize counts the same fields.
 */
#include "hgreports/models/mayerstowe/MayerStoweReport.h"

#include "core/data/ByteStream.h"
#include "core/units/BaseUnits.h"
#include "core/units/UnitExpression.h"
#include "core/units/UnitFamilies.h"
#include "hgreports/interactive/InteractivePage.h"
#include "hgreports/items/ReportItemIds.h"
#include "hgreports/models/GraphTableOutputs.h"
#include "hgreports/models/ItemEditorPage.h"
#include "hgreports/models/fractal/FractalIds.h"
#include "hgreports/models/mayerstowe/MayerStoweIds.h"
#include "hgreports/models/mayerstowe/MayerStoweInteractiveEditor.h"
#include "hgreports/models/mayerstowe/MayerStoweReportEditor.h"
#include "hgreports/summary/SummaryDescriptors.h"
#include "reduction/prepared/ReductionDescriptors.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reduction/series/PreparedColumns.h"
#include "reportsys/build/ColumnTableBuilder.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/model/TableColumnInfo.h"
#include "reportsys/style/GraphCurveStyle.h"
#include "sample/conditions/ReportValueLine.h"
#include "sample/conditions/SampleDescriptors.h"

#include <boost/format.hpp>

#include <vector>

namespace {

// Left and right bounds shared by the results table and the point table, so that their edges line
// up.
constexpr int kLeft = 75;
constexpr int kRight = 775;
constexpr int kParticleColumn = 21;
constexpr int kVoidColumn = 20;
constexpr int kCurveColourIndex = 3;
// The cumulative unit whose columns show the filled share instead of the share still empty.
constexpr short kComplementUnit = 6;

// Sets a column flush right in the number format resolved for the sample value. The centred flag
// is cleared as well, since adding the right flag alone could leave both set; a null info is
// ignored.
void RightAligned(STableColumnInfo* info, const TFormatter<double>& formatter, double sample) {
    if (!info)
        return;
    info->flags = (info->flags & ~static_cast<DWORD>(TABLE_COLUMN_CENTRED)) | TABLE_COLUMN_RIGHT;
    CReportTableData::ApplyColumnFormat(info, formatter.ResolveEditFormat(sample));
}

} // namespace

CMayerStoweReport::CMayerStoweReport() {
    SetName(CStr(IDS_MAYER_STOWE_NAME));
    SetTitle(CStr(IDS_MAYER_STOWE_NAME));
    CMayerStoweReport::Reset();
}

CMayerStoweReport::CMayerStoweReport(const CMayerStoweReport& other) : CGraphTableModelReport(other) {}

CMayerStoweReport::~CMayerStoweReport() = default;

// Has to follow ReadBody and WriteBody: two doubles of 8 bytes and two WORDs of 2 bytes add 20 to
// the base size.
std::size_t CMayerStoweReport::GetSize() const {
    return CBaseReport::GetSize() + 2 * sizeof(double) + 2 * sizeof(WORD);
}

WORD CMayerStoweReport::ReadBody(std::istream& is) {
    if (CBaseReport::ReadBody(is) == 0)
        return 0;
    // The limits are read into locals, so a stream that ends early returns 0 before
    // SetPressureRangeValues is reached.
    double low = 0;
    double high = 0;
    if (!NStream::Read(is, low) || !NStream::Read(is, high) || !NStream::Read(is, showGraph) ||
        !NStream::Read(is, showTable))
        return 0;
    SetPressureRangeValues(low, high);
    return is ? 1 : 0;
}

WORD CMayerStoweReport::WriteBody(std::ostream& os) {
    if (CBaseReport::WriteBody(os) == 0)
        return 0;
    // Low limit, high limit, graph flag, table flag is the order in which ReadBody takes them
    // back; a change to one method needs the same change in the other.
    const auto [low, high] = GetPressureRange();
    const bool written = NStream::Write(os, low.GetValue()) && NStream::Write(os, high.GetValue()) &&
                         NStream::Write(os, showGraph) && NStream::Write(os, showTable);
    return written && os ? 1 : 0;
}

CStr CMayerStoweReport::GetInteractiveEditorName(int /*index*/) const {
    return CStr(IDS_MAYER_STOWE_NAME);
}

CStr CMayerStoweReport::GetPageTitle(WORD page) const {
    return GraphTablePageTitle(GetTitle(), GetOutputKind(page));
}

void CMayerStoweReport::AddResultRows(CSummaryTableBuilder& table, const CT2PreparedData& data) {
    AddReportValueLine(table, CStr(IDS_MAYER_STOWE_POROSITY), data.GetPorosityPercent());
    const double ratio = data.GetBreakthroughPressureRatio();
    // Asks for at least two data sets and a positive ratio, and the negated comparison also turns
    // away NaN. A single data set with a ratio of 1.5 therefore shows the not-computed text.
    if (data.GetDataSetCount() < 2 || !(ratio > 0)) {
        table.AddRowIds(IDS_MAYER_STOWE_RATIO, IDS_VALUE_NOT_COMPUTED);
        return;
    }
    DBreakthroughPressRatio value;
    value.SetValue(ratio);
    AddReportValueLine(table, CStr(IDS_MAYER_STOWE_RATIO), value);
}

CReportDataItemBase* CMayerStoweReport::OnGenerate(WORD page, CT2PreparedData& data,
                                                   CReportTypeData* reportType, CReportModel* model,
                                                   CReportDataItemBase* anchor) {
    // A status message from the prepared data comes before the model check, so its own text is
    // reported and not the general one.
    if (const CStr status = data.GetStatusMessage(); !status.IsEmpty()) {
        AddError(status);
        return DoError(reportType, model, anchor);
    }
    // Without the particle model (densities missing or not bulk below skeletal) there is no
    // porosity and no particle size to show; zeros would read as results.
    if (!data.IsMayerStoweValid()) {
        // The general message is added just when no error is listed yet, so it does not pile up on
        // an earlier one.
        if (GetErrors().empty())
            AddErrorId(IDS_MAYER_STOWE_NO_MODEL);
        return DoError(reportType, model, anchor);
    }
    // Tested after the data, so that errors are recorded even for a call without a report type or
    // model.
    if (!reportType || !model)
        return anchor;
    // Remains the caller's anchor if the builder made no table; otherwise the graph or point table
    // is anchored to the results table.
    CReportDataItemBase* results = anchor;
    {
        CSummaryTableBuilder table(reportType, anchor, CStr(IDS_MAYER_STOWE_RESULTS), kLeft, kRight, model);
        AddResultRows(table, data);
        if (table.GetTable())
            results = table.GetTable();
    }
    // A kind other than the graph, including MAYER_STOWE_OUTPUT_NONE, ends in the point table.
    if (GetOutputKind(page) == MAYER_STOWE_OUTPUT_GRAPH)
        return AddGraph(data, reportType, model, results);
    return AddPointTable(page, data, reportType, model, results);
}

CReportDataItemBase* CMayerStoweReport::AddGraph(const CT2PreparedData& data, CReportTypeData* reportType,
                                                 CReportModel* model, CReportDataItemBase* anchor) const {
    // Without a graph the anchor goes back unchanged; without a curve the titled graph is still
    // returned, with no points.
    CReportGraphData* graph = AddPlacedGraph(reportType, anchor);
    if (!graph)
        return anchor;
    // Axes, curve name and style repeat those of the void graph on the interactive page; a change
    // here belongs there too if the two are to look alike.
    AddPreparedDataAxis(graph, XAXIS_PARTICLE_SIZE, kVoidColumn, kPreparedNoColumn);
    const CStr caption = GetPreparedColumnCaption(kVoidColumn, true);
    graph->SetTitle(caption);
    CRSGraphCurveData* curve = ReuseOrAddGraphCurve(graph, model, -1);
    if (!curve)
        return graph;
    curve->SetName(
        CStr(boost::wformat(L"%s %s %d") % caption.ToWide() % CStr(IDS_MAYER_STOWE_CYCLE).ToWide() % 1));
    ApplyDefaultCurveStyle(curve, GRAPH_POINTS, kCurveColourIndex, 0);
    data.FillCurveSeries(curve, 0, kParticleColumn, kVoidColumn, 1);
    return graph;
}

CReportDataItemBase* CMayerStoweReport::AddPointTable(WORD page, const CT2PreparedData& data,
                                                      CReportTypeData* reportType, CReportModel* model,
                                                      CReportDataItemBase* anchor) const {
    std::vector<double> sizes;
    std::vector<double> voids;
    data.GetColumnSeries(0, kParticleColumn, kVoidColumn, sizes, voids);
    // Rows pair the lists by index, so lists of different length cannot make a table. This null
    // result is distinct from the anchor returned below when the builder yields no table.
    if (sizes.size() != voids.size())
        return nullptr;
    CColumnTableBuilder table(reportType, anchor, GetPageTitle(page), 2, kLeft, kRight, model);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        table.AddNumber(0, sizes[i]);
        table.AddNumber(1, voids[i]);
    }
    const CStr poreFamily = CBaseUnits::Instance().GetLabel(UnitExpression(CircleArea_T::Instance()), 0);
    const CStr sizeCaption(boost::wformat(L"%s %s (%s)") % CStr(IDS_MAYER_STOWE_PARTICLE).ToWide() %
                           poreFamily.ToWide() % DT2ParticleSize().GetUnitsLabel().ToWide());
    // Unit 6 selects the filled caption, other units the remaining one. This changes the heading
    // alone: the numbers were added above just as GetColumnSeries gave them.
    const bool filled = CBaseUnits::Instance().GetActiveUnit(Cumulative_T::Instance()) == kComplementUnit;
    const CStr voidCaption(
        boost::wformat(L"%s \b(%s)") %
        CStr(filled ? IDS_MAYER_STOWE_VOID_FILLED : IDS_MAYER_STOWE_VOID_REMAINING).ToWide() %
        DPercent().GetUnitsLabel().ToWide());
    // The first value of each list is the sample from which the column's number format is
    // resolved; an empty list uses 0.0.
    RightAligned(table.AddCell(0, sizeCaption), DT2ParticleSize::Formatter(),
                 sizes.empty() ? 0.0 : sizes.front());
    RightAligned(table.AddCell(1, voidCaption), DPercent::Formatter(), voids.empty() ? 0.0 : voids.front());
    return table.GetTable() ? static_cast<CReportDataItemBase*>(table.GetTable()) : anchor;
}

bool CMayerStoweReport::Edit(CContainer* container) {
    return OpenItemEditorPage<CMayerStoweReportEditor>(container, IDD_MAYER_STOWE_EDITOR, this);
}

bool CMayerStoweReport::OpenInteractiveEditor(CWnd* parent, Hub* hub, CT2Sample* sample, int /*index*/) {
    // The lambda refers to this call's own parameters, so it has to run before the function
    // returns. No pointer to the new page is kept here.
    return OpenInteractivePage(parent, IDD_MAYER_STOWE_INTERACTIVE, [&](CContainer* container) {
        new CMayerStoweInteractiveEditor(container, hub, sample, this);
    });
}
