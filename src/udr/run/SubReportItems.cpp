/*
 * Lays out one script sub-report as report items, chosen by its kind. Each builder receives the
 * previous item, places its own after it and returns the last one made, so the caller can chain
 * sub-reports; when nothing is made, the previous item comes back unchanged. A graph is made in
 * two passes: the first adds axes and empty curves, the second styles the curves and fills their
 * columns, matching them to the script's curves by index. Output text takes the report's error
 * route instead of having a builder here.
 */
#include "udr/run/SubReportItems.h"

#include "app/Defaults.h"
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
#include "reportsys/report/Report.h"
#include "reportsys/style/GraphCurveStyle.h"
#include "udr/engine/PyManager.h"
#include "udr/run/SubReport.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kLeft = 75;
constexpr int kRight = 775;
constexpr DWORD kXAxis = 1;
constexpr DWORD kYAxis = 2;
constexpr DWORD kYYAxis = 3;
constexpr float kFirstCurveSaturation = 0.4f;

void ApplyRange(CRSGraphAxisData* axis, BYTE linear, const SUDRAxisRange& range) {
    axis->autoMinimum = range.autoMinimum;
    axis->autoMaximum = range.autoMaximum;
    if (linear) {
        // Only a starting value: a fixed minimum from the script replaces it below. A logarithmic
        // axis skips this line, as zero has no logarithm.
        axis->manualMinimum = 0.0;
        axis->linear = 1;
    } else {
        axis->linear = 0;
    }
    // The limits are copied only when they are not automatic, so the record's unused 0.0 defaults
    // do not reach the axis.
    if (!range.autoMinimum)
        axis->manualMinimum = range.minimum;
    if (!range.autoMaximum)
        axis->manualMaximum = range.maximum;
}

// One curve with yAxis 0 is enough to need the right-hand axis.
bool HasSecondYAxis(const SUDRGraph& graph) {
    for (const SUDRCurve& curve : graph.curves) {
        if (!curve.yAxis)
            return true;
    }
    return false;
}

CReportDataItemBase* BuildGraph(const CUDRSubReport& subReport, CReportModel* model,
                                CReportTypeData* reportType, CReportDataItemBase* previous) {
    CReportGraphData* graph = reportType->AddGraph();
    if (!graph)
        return previous;
    // The first item on the page gets a bottom edge of 650; one that follows another item gets 630
    // and is anchored to it.
    const RECT rect{kLeft, 0, kRight, previous ? 630 : 650};
    graph->SetRect(rect, true);
    if (previous)
        graph->AnchorTo(previous, 6);
    else
        graph->ClearAnchors();
    graph->SetTitle(subReport.GetGraph()->title);
    BuildScriptGraph(subReport.GetGraph(), model, graph);
    FillScriptGraphCurves(subReport.GetGraph(), graph);
    return graph;
}

// The widest cell of a column, in characters; a caption counts by its longest word, since it
// breaks between words.
int WidestText(const std::vector<CStr>& column) {
    int widest = 0;
    for (std::size_t k = 0; k < column.size(); ++k) {
        const std::u16string& text = column[k].Value();
        if (k > 0) {
            widest = std::max(widest, static_cast<int>(text.size()));
            continue;
        }
        std::size_t start = 0;
        // For "Peak Area" the words end at 4 and 9, so the result is 4 rather than 9. After the
        // last word, find gives npos, which min cuts to the text's length; start then passes the
        // end and the loop stops. An empty caption runs once and counts 0.
        while (start <= text.size()) {
            const std::size_t end = std::min(text.find(u' ', start), text.size());
            widest = std::max(widest, static_cast<int>(end - start));
            start = end + 1;
        }
    }
    return widest;
}

// Each column as wide as its widest cell, at least as wide as the builder made it, so that a
// number is never broken inside (at its decimal point); columns that together need more than the
// table's width share it in proportion to what they need.
void FitColumnWidths(CColumnTableBuilder& builder, const std::vector<std::vector<CStr>>& columns) {
    // Hundredths of an inch per character of the table font, with a little room around.
    constexpr int kCharWidth = 9;
    constexpr int kPadding = 16;
    // Two passes are needed, because a column's share can only be worked out once the total is
    // known. A widest text of 10 characters needs 10 * 9 + 16 = 106.
    std::vector<int> needed;
    int total = 0;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const STableColumnInfo* info = builder.GetColumnInfo(static_cast<int>(c));
        const int least = info ? static_cast<int>(info->displayWidth) : 0;
        needed.push_back(std::max(least, WidestText(columns[c]) * kCharWidth + kPadding));
        total += needed.back();
    }
    const int available = kRight - kLeft;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        STableColumnInfo* info = builder.GetColumnInfo(static_cast<int>(c));
        if (!info)
            continue;
        // With 700 available, needs of 900 and 500 total 1400 and become 450 and 250. The division
        // rounds down, so the shared widths do not add up to more than the table has. It runs only
        // when total exceeds 700, so total cannot be zero here.
        const int width = total > available ? needed[c] * available / total : needed[c];
        info->displayWidth = static_cast<DWORD>(width);
    }
}

// Makes one table per entry, each following the last one that was really made; an entry whose
// builder yields no table leaves the chain as it was.
CReportDataItemBase* BuildTables(const SUDRTable& table, CReportModel* model, CReportTypeData* reportType,
                                 CReportDataItemBase* previous) {
    for (const SUDRTableEntry& entry : table.entries) {
        CColumnTableBuilder builder(reportType, previous, entry.name, static_cast<WORD>(entry.columns.size()),
                                    kLeft, kRight, model);
        for (std::size_t c = 0; c < entry.columns.size(); ++c) {
            const std::vector<CStr>& column = entry.columns[c];
            const int index = static_cast<int>(c);
            // A column without texts still gets an empty header cell, and front() is not called on
            // an empty vector.
            builder.AddCell(index, column.empty() ? CStr() : column.front());
            // The centred flag is cleared as the right-aligned one is set, and the column's other
            // flags are kept.
            if (STableColumnInfo* info = builder.GetColumnInfo(index))
                info->flags = (info->flags & ~static_cast<DWORD>(TABLE_COLUMN_CENTRED)) | TABLE_COLUMN_RIGHT;
            for (std::size_t k = 1; k < column.size(); ++k)
                builder.AddText(index, column[k]);
        }
        // Done after the cells are added and before the next entry, because it starts from the
        // widths this builder holds.
        FitColumnWidths(builder, entry.columns);
        if (builder.GetTable())
            previous = builder.GetTable();
    }
    return previous;
}

// Works like BuildTables, with one table per section and one row per label and value pair.
CReportDataItemBase* BuildSummary(const SUDRSummary& summary, CReportModel* model,
                                  CReportTypeData* reportType, CReportDataItemBase* previous) {
    for (const SUDRSummarySection& section : summary.sections) {
        CSummaryTableBuilder builder(reportType, previous, section.name, kLeft, kRight, model);
        for (const auto& [label, value] : section.rows)
            builder.AddRow(label, value);
        if (builder.GetTable())
            previous = builder.GetTable();
    }
    return previous;
}

} // namespace

CReportDataItemBase* BuildSubReportItems(CReport& report, const CUDRSubReport& subReport, CReportModel* model,
                                         CReportTypeData* reportType, CReportDataItemBase* previous) {
    // Checked before the kind is looked at, so without the packages even a finished graph or table
    // gives the error item.
    if (!HasScientificPackages())
        return report.DoError(reportType, model, previous);
    // GetKind reports graph, table or summary only when that pointer is set, so these cases may
    // dereference it without a test.
    switch (subReport.GetKind()) {
    case CUDRSubReport::kGraph:
        return BuildGraph(subReport, model, reportType, previous);
    case CUDRSubReport::kTable:
        return BuildTables(*subReport.GetTable(), model, reportType, previous);
    case CUDRSubReport::kSummary:
        return BuildSummary(*subReport.GetSummary(), model, reportType, previous);
    default:
        break;
    }
    const std::shared_ptr<SUDROutput>& output = subReport.GetOutput();
    // The output kind is also the fallback for a sub-report with no part set, hence the null test.
    // A script that printed nothing adds no item.
    if (!output || output->combined.IsEmpty())
        return previous;
    // The text must be added first, since DoError is what makes the item.
    report.AddError(output->combined);
    return report.DoError(reportType, model, previous);
}

void BuildScriptGraph(const std::shared_ptr<SUDRGraph>& graph, CReportModel* model,
                      CReportGraphData* target) {
    if (!graph || !target)
        return;
    // Axes come before curves, and the curves name them by the same numbers: 1 for x, 2 for the
    // left axis, 3 for the right one.
    CRSGraphAxisData* x = target->AddAxis(GRAPH_AXIS_BOTTOM, kXAxis, graph->xLabel);
    CRSGraphAxisData* y = target->AddAxis(GRAPH_AXIS_LEFT, kYAxis, graph->yLabel);
    ApplyRange(x, graph->xLinear, graph->xRange);
    ApplyRange(y, graph->yLinear, graph->yRange);
    // The right axis exists exactly when a curve refers to it, so the kYYAxis given to a curve
    // below has its axis.
    if (HasSecondYAxis(*graph)) {
        CRSGraphAxisData* yy = target->AddAxis(GRAPH_AXIS_RIGHT, kYYAxis, graph->yyLabel);
        ApplyRange(yy, graph->yyLinear, graph->yyRange);
    }
    // Has to follow ApplyRange, because the grid choice reads the linear setting made there.
    if (const CDefaults* defaults = GetProgramDefaults()) {
        defaults->ApplyHorizontalGrid(x->linear, x->majorGrid, x->minorGrid);
        defaults->ApplyVerticalGrid(y->position, y->linear, y->majorGrid, y->minorGrid);
    }
    target->optionByte = 2;
    // Each curve gets two new columns of its own, even when curves share x values. The model is
    // not tested for null, so a caller passing curves must supply one.
    for (const SUDRCurve& curve : graph->curves)
        target->AddCurve(curve.name, model->NewColumn(), kXAxis, model->NewColumn(),
                         curve.yAxis ? kYAxis : kYYAxis, nullptr, 0);
}

int FillScriptGraphCurves(const std::shared_ptr<SUDRGraph>& graph, CReportGraphData* target) {
    if (!graph || !target)
        return 0;
    const int count = static_cast<int>(graph->curves.size());
    // Bounded by both counts, so a target with fewer curves than the script is not read past its
    // end; the return value is still the script's count.
    for (int i = 0; i < count && i < target->GetCurveCount(); ++i) {
        const SUDRCurve& source = graph->curves[static_cast<std::size_t>(i)];
        CRSGraphCurveData* curve = target->GetCurve(i);
        CDataSetColumn* x = curve->GetColumn(CURVE_SLOT_X);
        CDataSetColumn* y = curve->GetColumn(CURVE_SLOT_Y);
        curve->ClearPoints();
        // The script's packing, red + 256 green + 65536 blue, is that of COLORREF, so a cast is
        // enough: 65280 is pure green.
        COLORREF colour = static_cast<COLORREF>(source.colour);
        // Any negative colour takes the palette entry for the curve's index. Only -1 on the first
        // curve also has its saturation adjusted; -2 there would keep the plain palette colour.
        if (source.colour < 0) {
            colour = GetCurvePaletteColor(i);
            if (i == 0 && source.colour == -1)
                colour = AdjustColorSaturation(colour, kFirstCurveSaturation);
        }
        // Markers outside 0 to 9 are chosen by index, cycling through 0 to 8. With the record's
        // default of 10, curve 0 gets marker 0, curve 8 gets 8 and curve 9 starts again at 0.
        const int marker = source.marker < 0 || source.marker > 9 ? i % 9 : source.marker;
        curve->SetGraphType(static_cast<BYTE>(source.graphType));
        curve->SetColor(colour);
        curve->SetLineStyle(static_cast<DWORD>(source.lineStyle));
        curve->SetMarkerColor(colour);
        curve->SetMarker(static_cast<BYTE>(marker));
        curve->Show();
        if (x)
            x->SetName(graph->xLabel);
        if (y)
            y->SetName(source.yAxis ? graph->yLabel : graph->yyLabel);
        // Points are stored as pairs, but each column takes one contiguous array, so they are
        // split first. Both arrays keep the same order and length, which keeps x and y matched by
        // row.
        std::vector<double> xs;
        std::vector<double> ys;
        xs.reserve(source.points.size());
        ys.reserve(source.points.size());
        for (const auto& [px, py] : source.points) {
            xs.push_back(px);
            ys.push_back(py);
        }
        if (x)
            x->AppendNumbers(xs.data(), static_cast<int>(xs.size()));
        if (y)
            y->AppendNumbers(ys.data(), static_cast<int>(ys.size()));
    }
    return count;
}
