// From a real script's sub-reports to report items: the graph's place, axes, curve styles and
// data, the tables and summary sections, and the error table of a captured output.
#include "ScriptTestSupport.h"

#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/RSGraphAxisData.h"
#include "reportsys/model/RSGraphCurveData.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTextData.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/model/TableColumnInfo.h"
#include "reportsys/style/GraphCurveStyle.h"
#include "udr/run/SubReportItems.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace NScriptTest;

namespace {

// Turns the records of a real script run into report items and checks what the items hold. Build
// runs the script, then passes its sub-reports one by one to BuildSubReportItems, handing each
// call the item the last one returned, so that items can be placed after one another. The items
// land in the report type of the fixture's model, while captured error text goes to the report.
// One test skips the interpreter and fills a graph record by hand.
class SubReportItems : public testing::Test {
protected:
    // Returns the last item built, or previous unchanged when the script gave no records. A script
    // error is only an EXPECT, so building goes on with whatever records there are, and callers
    // check the returned pointer themselves.
    CReportDataItemBase* Build(const std::string& script, CReportDataItemBase* previous = nullptr) {
        job = RunJob(script);
        EXPECT_EQ(job->GetMessageUtf8(), "");
        for (const CUDRSubReport& subReport : job->GetResults())
            previous = BuildSubReportItems(report, subReport, &model, type, previous);
        return previous;
    }

    CReportModel model;
    // Must stay declared after model: members are initialised in order of declaration, and this
    // one calls into the model.
    CReportTypeData* type = model.AddReportType(CStr(u"Script"));
    CReport report;
    // Kept in the fixture so that the records the items were built from stay alive after Build
    // returns, until the next Build.
    std::shared_ptr<CTestScript> job;
};

TEST_F(SubReportItems, GraphTakesItsPlaceAxesAndCurves) {
    auto* graph = dynamic_cast<CReportGraphData*>(
        Build("import numpy as np\n"
              "x = np.linspace(0, 3, 101)\n"
              "graph('Waves', 'x', 'sin', yylabel='cos')\n"
              "graph.add('sin', x, np.sin(x))\n"
              "graph.add('cos', x, np.cos(x), yyaxis=True, color='#4169e1', marker='O', linestyle='--', "
              "graphtype='BOTH')\n"));
    ASSERT_NE(graph, nullptr);
    // The first item stands at the top with no anchor, as there is no previous item to hang from.
    // The graph is 700 wide and 650 high.
    EXPECT_EQ(graph->GetRect().left, 75);
    EXPECT_EQ(graph->GetRect().top, 0);
    EXPECT_EQ(graph->GetRect().right, 775);
    EXPECT_EQ(graph->GetRect().bottom, 650);
    EXPECT_EQ(graph->GetVerticalAnchorMode(), CReportDataItemBase::kAnchorNone);
    EXPECT_EQ(U(graph->GetTitleItem()->GetText()), "Job : Waves");
    ASSERT_EQ(graph->GetAxes().size(), 3u);
    // Position and id of the x, y and second y axis, in the order of the captions. The third axis
    // is there because the cos curve asks for yyaxis.
    const std::pair<BYTE, DWORD> descriptors[] = {{0, 1}, {2, 2}, {3, 3}};
    const char* captions[] = {"x", "sin", "cos"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(graph->GetAxes()[i]->position, descriptors[i].first);
        EXPECT_EQ(graph->GetAxes()[i]->id, descriptors[i].second);
        EXPECT_EQ(U(graph->GetAxes()[i]->caption), captions[i]);
    }
    EXPECT_EQ(graph->optionByte, 2);
    ASSERT_EQ(graph->GetCurveCount(), 2);
    const CRSGraphCurveData* first = graph->GetCurve(0);
    // With no colour in the script, the curve takes the palette colour of its index, passed
    // through the saturation change with 0.4.
    EXPECT_EQ(first->GetColor(), AdjustColorSaturation(GetCurvePaletteColor(0), 0.4f));
    EXPECT_EQ(first->GetMarker(), 0);
    EXPECT_TRUE(first->IsVisible());
    const CRSGraphCurveData* second = graph->GetCurve(1);
    // #4169e1 with red in the low byte, 65 + 105·256 + 225·65536; the marker takes the same colour
    // as the line.
    EXPECT_EQ(second->GetColor(), 14772545u);
    EXPECT_EQ(second->GetMarkerColor(), 14772545u);
    EXPECT_EQ(second->GetMarker(), 1);
    EXPECT_EQ(second->GetLineStyle(), 1u);
    EXPECT_EQ(second->GetGraphType(), 3);
    const std::vector<double>& ys = second->GetColumn(CURVE_SLOT_Y)->GetNumbers();
    const std::vector<double>& xs = second->GetColumn(CURVE_SLOT_X)->GetNumbers();
    ASSERT_EQ(ys.size(), 101u);
    for (std::size_t k = 0; k < ys.size(); ++k)
        EXPECT_NEAR(ys[k], std::cos(xs[k]), 1e-15);
    EXPECT_EQ(U(second->GetColumn(CURVE_SLOT_Y)->GetName()), "cos");
}

TEST_F(SubReportItems, AllCurvesOnTheYAxisGiveNoSecondAxisAndMarkersFollowTheIndex) {
    // None leaves the lower end automatic while 5.0 fixes the upper one, so the two flags must
    // differ.
    std::string script = "graph('G', 'x', 'y', xrange=(None, 5.0))\n";
    // Nine curves use the marker indices 0 to 8 once each, just short of the wrap.
    for (int i = 0; i < 9; ++i)
        script += "graph.add('c" + std::to_string(i) + "', [1, 2], [1, 2])\n";
    auto* graph = dynamic_cast<CReportGraphData*>(Build(script));
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetAxes().size(), 2u);
    EXPECT_EQ(graph->GetAxes()[0]->autoMinimum, 1);
    EXPECT_EQ(graph->GetAxes()[0]->autoMaximum, 0);
    EXPECT_EQ(graph->GetAxes()[0]->manualMaximum, 5.0);
    for (int i = 0; i < graph->GetCurveCount(); ++i)
        EXPECT_EQ(graph->GetCurve(i)->GetMarker(), i % 9);
}

// Thirteen curves without points are enough, since the marker depends on the index alone: curve 12
// gets 12 % 9 = 3. Empty curves still count in the number returned.
TEST_F(SubReportItems, MarkerChosenByIndexWrapsAtNine) {
    auto graph = std::make_shared<SUDRGraph>();
    graph->xLabel = CStr(u"x");
    graph->yLabel = CStr(u"y");
    graph->curves.resize(13);
    CReportGraphData* item = type->AddGraph();
    // The graph is set up before its curves are filled in; both steps work on the same item.
    BuildScriptGraph(graph, &model, item);
    EXPECT_EQ(FillScriptGraphCurves(graph, item), 13);
    EXPECT_EQ(item->GetCurve(12)->GetMarker(), 3);
}

TEST_F(SubReportItems, TablesAndSectionsFollowOneAnother) {
    CReportDataItemBase* last =
        Build("table('T').addtable('first').addcolumn('h1', [1, 2]).addcolumn('h2', [3, 4])\n"
              "table.addtable('second').addcolumn('only', ['a'])\n"
              "summary('S').add('sec', ['a', 'b'], ['1', '2'])\n");
    auto* section = dynamic_cast<CReportTableData*>(last);
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(U(section->GetTitle()), "sec");
    // Two tables and one summary section make three items, and the section is the one Build
    // returned.
    ASSERT_EQ(type->GetItemCount(), 3);
    auto it = type->GetItems().begin();
    auto* first = dynamic_cast<CReportTableData*>(it->GetItem());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(U(first->GetTitle()), "first");
    ASSERT_EQ(first->GetColumnCount(), 2);
    EXPECT_EQ(U(first->GetColumn(0)->caption), "h1");
    // The mask leaves just the two alignment bits, so other column flags may change without
    // breaking this check.
    EXPECT_EQ(first->GetColumn(0)->flags & (TABLE_COLUMN_CENTRED | TABLE_COLUMN_RIGHT),
              static_cast<DWORD>(TABLE_COLUMN_RIGHT));
    // The heading lives in the caption, so index 1 is the second value, here the number 4 as text.
    EXPECT_EQ(U(first->GetColumn(1)->column->GetStrings()[1]), "4");
}

// Text on the error stream is no script error: the message stays empty, as Build expects, and an
// item is still made. The text itself goes to the report's error list unchanged.
TEST_F(SubReportItems, CapturedOutputBecomesTheErrorTable) {
    CReportDataItemBase* last = Build("import sys\nprint('bad news', file=sys.stderr)\n");
    ASSERT_NE(last, nullptr);
    ASSERT_EQ(report.GetErrors().size(), 1u);
    EXPECT_EQ(U(report.GetErrors()[0]), "bad news\n");
}

} // namespace
