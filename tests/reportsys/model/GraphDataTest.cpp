/*
 * Checks how a graph ties axes, curves, surfaces and overlays to the columns of a report model,
 * and how default curve colours and markers are chosen. Columns live in the model; curves and
 * surfaces point to them and can be bound again to another model's columns through ResolveColumns.
 * Curves can be chained, and style changes, visibility, column binding and the sheet export all
 * run along the chain. The export is checked cell by cell through a recording sink.
 */
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTextData.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/style/GraphCurveStyle.h"

#include "XlsRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Keeps the codes in order of arrival, so a test sees how often the view was told as well as what
// it was told.
class CGraphView : public CLinkView<CReportDataItemBase> {
public:
    void OnLinkChanged(DWORD code) override { codes.push_back(code); }
    std::vector<DWORD> codes;
};

// The model holds the column in its list and the returned pointer is only borrowed, so it must not
// be used once the model has deleted the column.
CDataSetColumn* NumberColumn(CReportModel& model, std::vector<double> values) {
    CDataSetColumn* column = model.NewColumn();
    column->SetNumbers(values.data(), static_cast<int>(values.size()));
    return column;
}

TEST(GraphData, NewGraphDefaults) {
    CReportGraphData graph;
    EXPECT_EQ(graph.GetKind(), REPORT_ITEM_GRAPH);
    EXPECT_EQ(graph.GetRecordMark(), 0x1C06);
    EXPECT_EQ(graph.GetRecordVersion(), 17);
    EXPECT_EQ(graph.legend.position, 0u);
    EXPECT_EQ(graph.legend.font.useDefault, 1);
    EXPECT_EQ(graph.legend.font.styleIndex, 9);
    EXPECT_EQ(graph.GetSurface(), nullptr);
    // Both text items exist before any title is set.
    ASSERT_NE(graph.GetTitleItem(), nullptr);
    ASSERT_NE(graph.GetSubtitleItem(), nullptr);
    graph.SetTitle(CStr(u"Intrusion"));
    graph.SetSubtitle(CStr(u"Sample 1"));
    EXPECT_EQ(graph.GetTitleItem()->GetText(), CStr(u"Intrusion"));
    EXPECT_EQ(graph.GetSubtitleItem()->GetText(), CStr(u"Sample 1"));
}

TEST(GraphData, AxisDefaultsAndCaptionAngles) {
    CReportGraphData graph;
    // Of the positions tried, 2 and 3 turn the caption, and the others leave its angle at 0.
    const struct {
        BYTE position;
        std::int32_t angle;
    } cases[] = {{0, 0}, {1, 0}, {2, 900}, {3, 2700}, {4, 0}};
    for (const auto& c : cases) {
        CRSGraphAxisData* axis = graph.AddAxis(c.position, 7, CStr(u"Pressure"));
        EXPECT_EQ(axis->captionStyle.style.angle, c.angle) << int(c.position);
        EXPECT_EQ(axis->captionStyle.styleIndex, 6);
        EXPECT_EQ(axis->labelStyle.styleIndex, 7);
        EXPECT_EQ(axis->linear, 1);
        EXPECT_DOUBLE_EQ(axis->manualMinimum, 0.1);
        EXPECT_DOUBLE_EQ(axis->manualMaximum, 1.0);
        EXPECT_TRUE(axis->IsVisible());
    }
    // All five axes were added with id 7, and the search returns the first of them.
    EXPECT_EQ(graph.FindAxis(7), graph.GetAxes().front().get());
    EXPECT_EQ(graph.FindAxis(8), nullptr);
}

TEST(GraphData, AxisRangeSaveAndRestore) {
    CRSGraphAxisData axis(0, 1, CStr());
    // Nothing has been saved yet, so there is no range to bring back.
    EXPECT_FALSE(axis.RestoreRange());
    axis.autoMaximum = 0;
    axis.manualMaximum = 50;
    axis.SaveRange();
    axis.autoMaximum = 1;
    axis.manualMaximum = 7;
    // The saved pair replaces the later values: autoMaximum goes from 1 back to 0 and
    // manualMaximum from 7 back to 50. The result is false here as well, so it does not tell
    // whether a range was restored.
    EXPECT_FALSE(axis.RestoreRange());
    EXPECT_EQ(axis.autoMaximum, 0);
    EXPECT_DOUBLE_EQ(axis.manualMaximum, 50);
}

TEST(GraphData, AddCurveBindsColumnsAndRaisesGraphCode) {
    CReportModel model;
    CReportGraphData graph;
    CGraphView view;
    graph.AttachView(&view);
    CDataSetColumn* x = NumberColumn(model, {1, 2});
    CDataSetColumn* y = NumberColumn(model, {3, 4});
    // Each column is followed by the id of its axis. The null third column leaves the z slot
    // unused.
    CRSGraphCurveData* curve = graph.AddCurve(CStr(u"c"), x, 1, y, 2, nullptr, 0);
    EXPECT_EQ(curve->GetColumn(CURVE_SLOT_X), x);
    EXPECT_EQ(curve->GetSlot(CURVE_SLOT_Y).axisId, 2u);
    // The slot stores the column's id beside the pointer, which lets ResolveColumns find the
    // matching column in another model.
    EXPECT_EQ(curve->GetSlot(CURVE_SLOT_Y).columnId, static_cast<DWORD>(y->GetId()));
    EXPECT_FALSE(curve->GetSlot(CURVE_SLOT_Z).used);
    // The graph's windows hear code 5 whatever was raised.
    EXPECT_EQ(view.codes, std::vector<DWORD>{REPORT_CHANGE_GRAPH});
    // The view is declared after the graph and so is destroyed first; detaching it keeps the graph
    // from holding a pointer to a dead object.
    graph.DetachView(&view);
}

TEST(GraphData, LegendMovesLeftPastEighteenCurves) {
    // At 19 curves the positions 1, 2 and 5 become 3, while 0 and 4 stay as they are. The case
    // with 18 curves fixes the limit: position 1 is still untouched there.
    const struct {
        DWORD position;
        int curves;
        DWORD expected;
    } cases[] = {{1, 19, 3}, {2, 19, 3}, {5, 19, 3}, {1, 18, 1}, {4, 19, 4}, {0, 19, 0}};
    for (const auto& c : cases) {
        CReportGraphData graph;
        graph.legend.position = c.position;
        for (int i = 0; i < c.curves; ++i)
            graph.AddCurve(CStr(), nullptr, 1, nullptr, 2, nullptr, 0);
        EXPECT_EQ(graph.legend.position, c.expected) << c.position << " " << c.curves;
    }
}

TEST(GraphData, GetCurveOutOfRangeIsNull) {
    CReportGraphData graph;
    EXPECT_EQ(graph.GetLastCurve(), nullptr);
    CRSGraphCurveData* curve = graph.AddCurve(CStr(), nullptr, 1, nullptr, 2, nullptr, 0);
    EXPECT_EQ(graph.GetCurve(0), curve);
    // An index equal to the count and a negative one both give null, so callers can probe without
    // checking the count first.
    EXPECT_EQ(graph.GetCurve(1), nullptr);
    EXPECT_EQ(graph.GetCurve(-1), nullptr);
    EXPECT_EQ(graph.GetLastCurve(), curve);
}

TEST(GraphData, RemoveLastCurveDeletesItsColumns) {
    CReportModel model;
    CReportGraphData graph;
    // No curve uses this column, so it shows that removing curves deletes their own columns and
    // leaves the rest of the model alone.
    CDataSetColumn* keep = NumberColumn(model, {9});
    CDataSetColumn* x1 = NumberColumn(model, {1});
    CDataSetColumn* y1 = NumberColumn(model, {2});
    CDataSetColumn* x2 = NumberColumn(model, {1});
    CDataSetColumn* y2 = NumberColumn(model, {2});
    graph.AddCurve(CStr(), x1, 1, y1, 2, nullptr, 0);
    graph.AddCurve(CStr(), x2, 1, y2, 2, nullptr, 0);
    // The id has to be read before the removal, because x2 points to a deleted column afterwards.
    const int x2Id = x2->GetId();
    graph.RemoveLastCurve(&model);
    EXPECT_EQ(graph.GetCurveCount(), 1);
    // Five columns less the two of the second curve leave three.
    EXPECT_EQ(model.GetColumns().size(), 3u);
    EXPECT_EQ(model.FindColumn(x2Id), nullptr);
    graph.RemoveAllCurves(&model);
    EXPECT_EQ(graph.GetCurveCount(), 0);
    ASSERT_EQ(model.GetColumns().size(), 1u);
    EXPECT_EQ(model.GetColumns().front().get(), keep);
    // With no curve left there is nothing to remove, and the call must still return normally.
    graph.RemoveLastCurve(&model);
}

TEST(GraphData, ReuseOrAddGraphCurve) {
    CReportModel model;
    CReportGraphData graph;
    // There is no curve at index 0 yet, so one is added together with two new columns, bound to
    // axes 1 and 2.
    CRSGraphCurveData* made = ReuseOrAddGraphCurve(&graph, &model, 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(model.GetColumns().size(), 2u);
    EXPECT_EQ(made->GetSlot(CURVE_SLOT_X).axisId, 1u);
    EXPECT_EQ(made->GetSlot(CURVE_SLOT_Y).axisId, 2u);
    const double values[] = {1, 2, 3};
    made->GetColumn(CURVE_SLOT_X)->SetNumbers(values, 3);
    made->GetColumn(CURVE_SLOT_Y)->SetNumbers(values, 3);
    made->SetName(CStr(u"old"));
    // Now index 0 is taken: the same curve comes back with its name and both columns emptied. The
    // model still has two columns, so repeated reuse does not make it grow.
    CRSGraphCurveData* reused = ReuseOrAddGraphCurve(&graph, &model, 0);
    EXPECT_EQ(reused, made);
    EXPECT_TRUE(reused->GetName().IsEmpty());
    EXPECT_EQ(reused->GetColumn(CURVE_SLOT_X)->GetValueCount(), 0);
    EXPECT_EQ(reused->GetColumn(CURVE_SLOT_Y)->GetValueCount(), 0);
    EXPECT_EQ(model.GetColumns().size(), 2u);
}

TEST(GraphData, ChainRuleKeepsSharedStylesShared) {
    CRSGraphCurveData head;
    auto second = std::make_unique<CRSGraphCurveData>();
    auto third = std::make_unique<CRSGraphCurveData>();
    // The raw pointers are taken before the moves, which leave the unique pointers empty.
    // Afterwards the head owns b, and b owns c.
    CRSGraphCurveData* b = second.get();
    CRSGraphCurveData* c = third.get();
    head.AddLinkedCurve(std::move(second));
    b->AddLinkedCurve(std::move(third));
    ASSERT_EQ(head.GetLinkedCurve(), b);
    ASSERT_EQ(b->GetLinkedCurve(), c);

    // All three share colour 0: all take the new colour.
    head.SetColor(RGB(1, 2, 3));
    EXPECT_EQ(b->GetColor(), RGB(1, 2, 3));
    EXPECT_EQ(c->GetColor(), RGB(1, 2, 3));

    // A linked curve with its own colour keeps it, and so does the rest of the chain behind it.
    b->SetColor(RGB(9, 9, 9));
    head.SetColor(RGB(4, 5, 6));
    EXPECT_EQ(head.GetColor(), RGB(4, 5, 6));
    EXPECT_EQ(b->GetColor(), RGB(9, 9, 9));
    // c took this colour from b, with which it shared (1, 2, 3), so a change in the middle of a
    // chain runs on to the curves behind it.
    EXPECT_EQ(c->GetColor(), RGB(9, 9, 9));

    // Each attribute is judged by itself: the colours differ by now, yet the width still reaches
    // the end of the chain.
    head.SetLineWidth(3);
    EXPECT_EQ(c->GetLineWidth(), 3);
    c->SetMarker(4);
    // c already has its own marker 4, so the head's new marker stops at b.
    head.SetMarker(2);
    EXPECT_EQ(b->GetMarker(), 2);
    EXPECT_EQ(c->GetMarker(), 4);
}

TEST(GraphData, VisibilityFollowsTheWholeChainAndOverlay) {
    CRSGraphCurveData head;
    head.SetOverlay(std::make_unique<CRSGraphOverlayData>());
    auto linked = std::make_unique<CRSGraphCurveData>();
    CRSGraphCurveData* b = linked.get();
    head.Hide();
    head.AddLinkedCurve(std::move(linked));
    // Nothing hid b directly; it reads as hidden once it is linked behind a hidden head.
    EXPECT_FALSE(b->IsVisible());
    b->Show();
    // The head has not been shown since its first Hide, but b has. The call must therefore run
    // down the chain even if the head's own state does not change.
    head.Hide();
    EXPECT_FALSE(b->IsVisible());
    EXPECT_EQ(head.GetOverlay()->visible, 0);
    head.Show();
    EXPECT_TRUE(b->IsVisible());
    EXPECT_EQ(head.GetOverlay()->visible, 1);
}

TEST(GraphData, SetColumnSlotsAndRebind) {
    CReportModel model;
    CDataSetColumn* column = model.NewColumn();
    column->SetName(CStr(u"volume"));
    CRSGraphCurveData curve;
    curve.SetColumn(CURVE_SLOT_LABELS, column, 2);
    EXPECT_EQ(curve.GetSlot(CURVE_SLOT_LABELS).columnName, CStr(u"volume"));
    curve.SetColumn(5, column, 2);
    // Passing a null column is the way to free a slot.
    curve.SetColumn(CURVE_SLOT_LABELS, nullptr, 0);
    EXPECT_FALSE(curve.GetSlot(CURVE_SLOT_LABELS).used);
    // Rebinding an unused slot has no effect; it must not mark the slot as used.
    curve.RebindYColumn(3);
    EXPECT_FALSE(curve.GetSlot(CURVE_SLOT_Y).used);
    curve.SetColumn(CURVE_SLOT_Y, column, 2);
    // The argument is an axis id: the slot keeps its column, and its axis changes from 2 to 3.
    curve.RebindYColumn(3);
    EXPECT_TRUE(curve.GetSlot(CURVE_SLOT_Y).used);
    EXPECT_EQ(curve.GetSlot(CURVE_SLOT_Y).axisId, 3u);
}

TEST(GraphData, HasNoData) {
    CReportModel model;
    CRSGraphCurveData curve;
    // A curve with no column bound does not count as lacking data. It takes a bound column without
    // values, as in the next check.
    EXPECT_FALSE(curve.HasNoData(false));
    CDataSetColumn* empty = model.NewColumn();
    curve.SetColumn(CURVE_SLOT_X, empty, 1);
    EXPECT_TRUE(curve.HasNoData(false));
    auto linked = std::make_unique<CRSGraphCurveData>();
    linked->SetColumn(CURVE_SLOT_X, NumberColumn(model, {1}), 1);
    curve.AddLinkedCurve(std::move(linked));
    // The flag decides whether linked curves count. With false just the head's empty column is
    // looked at; with true the single value in the linked curve is enough.
    EXPECT_TRUE(curve.HasNoData(false));
    EXPECT_FALSE(curve.HasNoData(true));
}

TEST(GraphData, ResolveColumnsByIdAndByName) {
    CReportModel source;
    CDataSetColumn* x = NumberColumn(source, {1});
    CDataSetColumn* y = NumberColumn(source, {2});
    // y is named before it is bound, because the slot keeps the name next to the id and both must
    // match later.
    y->SetName(CStr(u"named"));
    CReportGraphData graph;
    CRSGraphCurveData* curve = graph.AddCurve(CStr(), x, 1, y, 2, nullptr, 0);
    auto linked = std::make_unique<CRSGraphCurveData>();
    linked->SetColumn(CURVE_SLOT_X, x, 1);
    curve->AddLinkedCurve(std::move(linked));
    CRSGraphSurfaceData* surface = graph.CreateSurface(1, 2, 4);
    surface->SetXColumn(x);
    surface->AddColumn(y);

    // The same ids in another model: x binds by id, y by id and name.
    CReportModel target;
    CDataSetColumn* x2 = target.NewColumn(x->GetId());
    CDataSetColumn* y2 = target.NewColumn(y->GetId());
    y2->SetName(CStr(u"named"));
    // One call on the graph reaches the curve, the linked curve behind it and the surface. The
    // depth column was never set and stays null.
    graph.ResolveColumns(target.GetColumns());
    EXPECT_EQ(curve->GetColumn(CURVE_SLOT_X), x2);
    EXPECT_EQ(curve->GetColumn(CURVE_SLOT_Y), y2);
    EXPECT_EQ(curve->GetLinkedCurve()->GetColumn(CURVE_SLOT_X), x2);
    EXPECT_EQ(surface->xColumn, x2);
    EXPECT_EQ(surface->columns[0], y2);
    EXPECT_EQ(surface->depthColumn, nullptr);

    // A name that differs leaves the slot unbound.
    y2->SetName(CStr(u"other"));
    // The id still matches, but "other" is not the name kept in the slot. The earlier pointer is
    // cleared instead of being left in place.
    graph.ResolveColumns(target.GetColumns());
    EXPECT_EQ(curve->GetColumn(CURVE_SLOT_Y), nullptr);
}

TEST(GraphData, SurfaceColumnsAndReplacement) {
    CReportModel model;
    CReportGraphData graph;
    CRSGraphSurfaceData* first = graph.CreateSurface(1, 2, 4);
    EXPECT_EQ(first->depthAxisId, 4u);
    first->AddColumn(NumberColumn(model, {1}));
    first->AddColumn(NumberColumn(model, {1}));
    EXPECT_EQ(first->GetColumnCount(), 2);
    first->ClearColumns();
    EXPECT_EQ(first->GetColumnCount(), 0);
    // A graph has one surface at a time, so this one takes the place of the first, and the old
    // pointer is not used from here on.
    CRSGraphSurfaceData* second = graph.CreateSurface(1, 3, 5);
    EXPECT_EQ(graph.GetSurface(), second);
    EXPECT_EQ(second->yAxisId, 3u);
}

TEST(GraphData, Overlays) {
    CReportGraphData graph;
    CRSGraphOverlayData* line = graph.AddOverlayLine(2.0, 1.0, 1, 2);
    EXPECT_EQ(line->kind, 0);
    // The first argument is the slope and the second the offset: 2 * 3 + 1 = 7.
    EXPECT_DOUBLE_EQ(line->function.Evaluate(3.0), 7.0);
    EXPECT_EQ(line->xAxisId, 1);
    EXPECT_EQ(line->yAxisId, 2);
    EXPECT_EQ(graph.GetOverlays().size(), 1u);
}

TEST(GraphCurveStyle, PaletteAndMarkers) {
    EXPECT_EQ(GetCurvePaletteColor(17), RGB(0, 128, 0));
    EXPECT_EQ(GetCurvePaletteColor(2), RGB(0, 0, 225));
    // Index 16 gives this same red in the shade cases further down, so colours repeat for higher
    // indexes.
    EXPECT_EQ(GetCurvePaletteColor(0), RGB(224, 0, 0));
    EXPECT_EQ(GetCurvePaletteColor(8), GetCurvePaletteColor(10));
    // The marker is the index modulo 9, and 10 leaves 1.
    EXPECT_EQ(DefaultMarkerForIndex(10), 1);
    // The index counts as 16 bits.
    EXPECT_EQ(DefaultMarkerForIndex(65536 + 4), 4);
}

TEST(GraphCurveStyle, AdjustColorSaturation) {
    // The result fits a blend with the mean of the channels, 224 / 3 or about 74.7. The grey share
    // is 0.6 * 74.7 = 44.8 and red adds 0.4 * 224 = 89.6, which gives 134 and 44 once the
    // fractions are dropped.
    EXPECT_EQ(AdjustColorSaturation(RGB(224, 0, 0), 0.4f), RGB(134, 44, 44));
    EXPECT_EQ(AdjustColorSaturation(RGB(10, 20, 30), 1.0f), RGB(10, 20, 30));
    // Beyond the channel range the result is held at 0 and 255.
    EXPECT_EQ(AdjustColorSaturation(RGB(255, 0, 0), 3.0f), RGB(255, 0, 0));
}

TEST(GraphCurveStyle, ApplyDefaultCurveStyleShades) {
    // A higher shade gives a paler colour, down to a factor of 0.1. Shades 4 and 9 expect the same
    // result, so large shades do not fade to full grey.
    const struct {
        int shade;
        COLORREF colour;
    } cases[] = {
        {0, RGB(224, 0, 0)},
        {1, AdjustColorSaturation(RGB(224, 0, 0), 0.4f)},
        {4, AdjustColorSaturation(RGB(224, 0, 0), 0.1f)},
        {9, AdjustColorSaturation(RGB(224, 0, 0), 0.1f)},
    };
    for (const auto& c : cases) {
        CRSGraphCurveData curve;
        // Hiding the curve and setting line style 3 first lets the checks below prove that the
        // default style resets both.
        curve.Hide();
        curve.SetLineStyle(3);
        ApplyDefaultCurveStyle(&curve, GRAPH_POINTS, 16, c.shade);
        EXPECT_EQ(curve.GetColor(), c.colour) << c.shade;
        EXPECT_EQ(curve.GetMarkerColor(), c.colour);
        EXPECT_EQ(curve.GetMarker(), 16 % 9);
        EXPECT_EQ(curve.GetGraphType(), GRAPH_POINTS);
        EXPECT_EQ(curve.GetLineStyle(), 0u);
        EXPECT_TRUE(curve.IsVisible());
    }
}

TEST(GraphData, XlsLayoutOfCurvesChainAndSurface) {
    CReportModel model;
    CReportGraphData graph;
    graph.SetTitle(CStr(u"T"));
    graph.SetSubtitle(CStr(u"S"));
    graph.AddAxis(0, 1, CStr(u"Pressure"));
    graph.AddAxis(2, 2, CStr(u"Volume"));
    // The x column has three values and y only two, to test how uneven columns are written.
    CRSGraphCurveData* curve = graph.AddCurve(CStr(u"a"), NumberColumn(model, {1, 2, 3}), 1,
                                              NumberColumn(model, {4, 5}), 2, nullptr, 0);
    auto linked = std::make_unique<CRSGraphCurveData>();
    linked->SetName(CStr(u"b"));
    linked->SetColumn(CURVE_SLOT_X, NumberColumn(model, {7, 8, 9, 10}), 1);
    linked->SetColumn(CURVE_SLOT_Y, NumberColumn(model, {1, NAN, 3, 4}), 2);
    curve->AddLinkedCurve(std::move(linked));
    // No y column: writes nothing.
    graph.AddCurve(CStr(u"none"), NumberColumn(model, {1}), 1, nullptr, 2, nullptr, 0);
    CRSGraphSurfaceData* surface = graph.CreateSurface(1, 2, 4);
    surface->SetXColumn(NumberColumn(model, {100, 200, 300}));
    surface->AddColumn(NumberColumn(model, {1, 2, 3}));
    surface->AddColumn(NumberColumn(model, {5}));

    CXlsRecorder sink;
    // Output starts at row 10, column 2: title and subtitle in rows 10 and 11, curve names in row
    // 13, axis captions in row 14 and values from row 15 on.
    const SXlsExtent extent = graph.WriteXls(sink, 10, 2);
    EXPECT_EQ(sink.Text(10, 2), "T");
    EXPECT_EQ(sink.Text(11, 2), "S");
    EXPECT_EQ(sink.Text(13, 2), "a");
    // The caption comes from the axis whose id the curve's slot carries, here axis 1 for x.
    EXPECT_EQ(sink.Text(14, 2), "Pressure");
    EXPECT_EQ(sink.Text(14, 3), "Volume");
    EXPECT_EQ(sink.Number(15, 2), 1);
    EXPECT_EQ(sink.Number(16, 3), 5);
    // Rows stop at the shorter column: two pairs fill rows 15 and 16, and the third x value is not
    // written.
    EXPECT_FALSE(sink.Has(17, 2));
    // The linked curve to the right, with the same captions; its NaN cell stays empty.
    EXPECT_EQ(sink.Text(13, 4), "b");
    EXPECT_EQ(sink.Text(14, 5), "Volume");
    // The linked curve has four pairs, so its last x value stands in row 18, whatever the length
    // of the curve before it.
    EXPECT_EQ(sink.Number(18, 4), 10);
    EXPECT_FALSE(sink.Has(16, 5));
    // The surface after the curves; the short column's cells below its end stay empty.
    EXPECT_EQ(sink.Number(13, 6), 100);
    EXPECT_EQ(sink.Number(15, 7), 3);
    EXPECT_EQ(sink.Number(13, 8), 5);
    EXPECT_FALSE(sink.Has(14, 8));
    EXPECT_FALSE(sink.Has(15, 8));
    // The longest curve sets the height: its four values plus six rows. Its last value is in row
    // 18, the ninth row from the start, so the extent reaches one row further.
    EXPECT_EQ(extent.rows, 6 + 4);
    // Four columns for the two curves and three for the surface make 7, which covers columns 2 to
    // 8.
    EXPECT_EQ(extent.columns, 4 + 3);
}

} // namespace

namespace {

// A report read from a file binds its tables and graphs through the report type.
TEST(GraphData, ReportTypeBindsItsGraphsAndTables) {
    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"T"));
    CDataSetColumn* x = NumberColumn(model, {1});
    CDataSetColumn* y = NumberColumn(model, {2});
    CReportGraphData* graph = type->AddGraph();
    CRSGraphCurveData* curve = graph->AddCurve(CStr(), x, 1, y, 2, nullptr, 0);
    CReportTableData* table = type->AddTable();
    STableColumnInfo* info = table->AddColumn(0, CStr(), x);

    CReportModel other;
    // The new columns are given the ids of the old ones, because binding looks for the id. No
    // names were set on either side, so they do not stand in the way.
    CDataSetColumn* x2 = other.NewColumn(x->GetId());
    CDataSetColumn* y2 = other.NewColumn(y->GetId());
    // One call on the type must reach both the graph's curve and the table's column entry.
    type->ResolveColumns(other.GetColumns());
    EXPECT_EQ(curve->GetColumn(CURVE_SLOT_X), x2);
    EXPECT_EQ(curve->GetColumn(CURVE_SLOT_Y), y2);
    EXPECT_EQ(info->column, x2);
}

} // namespace
