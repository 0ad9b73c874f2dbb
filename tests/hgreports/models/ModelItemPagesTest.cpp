// The pages of the compressibility and pore-structure items as tables: page counts and titles for
// their output flags, the settings report, the error table of data that could not be prepared, and
// the graph and point table of each.
#include "../summary/SummarySamples.h"

#include "hgreports/models/ModelItemIds.h"
#include "hgreports/models/compressibility/MaterialCompressibility.h"
#include "hgreports/models/porestructure/PoreStructureReport.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reportsys/model/RSGraphCurveData.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"

#include <boost/format.hpp>
#include <gtest/gtest.h>

using namespace NSummaryTest;

namespace {

// Checks items first without data, where the output flags alone decide the number and titles of
// pages, and then with prepared data, where Generate fills a page that is read back as plain
// tables and graphs. The data tests share a fixture that fills the parts and prepares the data
// before any item sees them. The last test leaves the points out, so that preparation ends in a
// status message. Expected titles are built from the same string resources as the items use, as
// name, space and kind, so they hold no fixed wording.
std::string Title(UINT name, UINT kind) {
    return CStr(boost::wformat(L"%s %s") % CStr(name).ToWide() % CStr(kind).ToWide()).GetNarrow();
}

// One combination of flags with what it must give. The kinds stand in page order, so the index of
// a kind is its page number, and pages equals their count.
struct SFlags {
    WORD graph;
    WORD table;
    int pages;
    std::vector<UINT> kinds;
};

// All four combinations. A page number is not tied to a kind: with both flags set the table is
// page 1, but with the graph off it moves up to page 0.
const SFlags kFlagCases[] = {
    {1, 0, 1, {IDS_MODEL_GRAPH}},
    {0, 1, 1, {IDS_MODEL_TABLE}},
    {1, 1, 2, {IDS_MODEL_GRAPH, IDS_MODEL_TABLE}},
    {0, 0, 0, {}},
};

TEST(ModelItemPages, CountsAndTitlesFollowTheOutputFlags) {
    for (const SFlags& c : kFlagCases) {
        CMaterialCompressibility compressibility;
        compressibility.GetFit().SetShowGraph(c.graph);
        compressibility.GetFit().SetShowTable(c.table);
        CPoreStructureReport pores;
        pores.SetShowGraph(c.graph);
        pores.SetShowTable(c.table);
        EXPECT_EQ(compressibility.GetOutputCount(), c.pages);
        EXPECT_EQ(pores.GetOutputCount(), c.pages);
        // Asks only for pages that exist; with both flags off no title is requested.
        for (std::size_t i = 0; i < c.kinds.size(); ++i) {
            const WORD page = static_cast<WORD>(i);
            EXPECT_EQ(compressibility.GetPageTitle(page).GetNarrow(),
                      Title(IDS_COMPRESSIBILITY_NAME, c.kinds[i]));
            EXPECT_EQ(pores.GetPageTitle(page).GetNarrow(), Title(IDS_PORE_STRUCTURE_NAME, c.kinds[i]));
        }
    }
    // The title of the item as a whole is its name alone, without a kind.
    EXPECT_EQ(CMaterialCompressibility().GetTitle(), CStr(IDS_COMPRESSIBILITY_NAME));
    EXPECT_EQ(CPoreStructureReport().GetTitle(), CStr(IDS_PORE_STRUCTURE_NAME));
}

class ModelItemPagesData : public testing::Test {
protected:
    // The order counts: the parts are set up, then filled with points, and only then made into
    // data. Prepare comes last, so each test starts with data ready for Generate.
    ModelItemPagesData() {
        SetUpParts(parts);
        FillParts(parts, SampleA(parts.K()));
        data = parts.Make();
        data->Prepare();
    }
    template <class Item>
    std::vector<STable> Page(Item& item, WORD page, CReportTypeData** typeOut = nullptr) {
        // Each call adds a report type of its own, so the tables of one page never mix with those
        // of an earlier call on the same model.
        CReportTypeData* type = model.AddReportType(CStr(u"page"));
        item.Generate(page, *data, type, &model, nullptr);
        // Callers that also need the graph get the page itself, since the returned list holds only
        // tables.
        if (typeOut)
            *typeOut = type;
        return PageItems(*type);
    }

    // Declared before data, which is made from it, so that data is destroyed first.
    CSampleParts parts;
    std::unique_ptr<CT2PreparedData> data;
    CReportModel model;
};

TEST_F(ModelItemPagesData, TheCompressibilitySettingsListTheRangeAndTheFlagsInOrder) {
    CMaterialCompressibility item;
    item.GetFit().SetShowGraph(0);
    // The limits are set away from the defaults, so that the first row can be told from an
    // untouched range.
    item.GetFit().SetFitRange(17000, 61000);
    CReportTypeData* type = model.AddReportType(CStr(u"settings"));
    item.AppendSettingsReport(type, &model, 1, nullptr);
    const std::vector<STable> tables = PageItems(*type);
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(tables[0].rows.size(), 4u);
    const UINT labels[] = {IDS_MODEL_RANGE_MINIMUM, IDS_MODEL_RANGE_MAXIMUM, IDS_MODEL_SHOW_GRAPH,
                           IDS_MODEL_SHOW_TABLE};
    // Searching backwards from position 0 finds a match only at the start of the text. Each label
    // must therefore begin its cell, but something may follow it.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(tables[0].rows[i][0].rfind(CStr(labels[i]).GetNarrow(), 0), 0u) << i;
    // Only the leading digits are looked for, so the way the formatter groups or rounds 17000 does
    // not matter.
    EXPECT_NE(tables[0].rows[0][1].find("17"), std::string::npos);
}

TEST_F(ModelItemPagesData, TheCompressibilityGraphHoldsMeasuredAndFittedPoints) {
    CMaterialCompressibility item;
    item.GetFit().SetFitRange(17000, 61000);
    CReportTypeData* type = nullptr;
    const std::vector<STable> tables = Page(item, 0, &type);
    ASSERT_NE(FindTable(tables, IDS_COMPRESSIBILITY_RESULTS), nullptr);
    const CReportGraphData* graph = nullptr;
    // Keeps the first graph among the page's items; entries of other types give null in the cast
    // and are passed over.
    for (const auto& entry : type->GetItems())
        graph = graph ? graph : dynamic_cast<const CReportGraphData*>(entry.GetItem());
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->GetCurveCount(), 2);
    EXPECT_EQ(graph->GetCurve(0)->GetName(), CStr(IDS_COMPRESSIBILITY_MEASURED));
    EXPECT_EQ(graph->GetCurve(1)->GetName(), CStr(IDS_COMPRESSIBILITY_FITTED));
    // Both curves must have 11 points, one fitted value for each measured one in the range.
    EXPECT_EQ(graph->GetCurve(0)->GetColumn(CURVE_SLOT_X)->GetValueCount(), 11);
    EXPECT_EQ(graph->GetCurve(1)->GetColumn(CURVE_SLOT_Y)->GetValueCount(), 11);
    // On the interactive fractal page a linked curve carries the points outside the range. This
    // graph must have none.
    EXPECT_EQ(graph->GetCurve(0)->GetLinkedCurve(), nullptr);
}

TEST_F(ModelItemPagesData, ThePoreStructureGraphMarksTheThresholdAndTheTableListsThePoints) {
    CPoreStructureReport item;
    // Adds the second page: the graph stays page 0 and the point table becomes page 1.
    item.SetShowTable(1);
    item.Calculate(*data);
    CReportTypeData* type = nullptr;
    const std::vector<STable> first = Page(item, 0, &type);
    ASSERT_NE(FindTable(first, IDS_PORE_STRUCTURE_RESULTS), nullptr);
    EXPECT_EQ(FindTable(first, IDS_PORE_STRUCTURE_RESULTS)->rows.size(), 6u);
    const CReportGraphData* graph = nullptr;
    for (const auto& entry : type->GetItems())
        graph = graph ? graph : dynamic_cast<const CReportGraphData*>(entry.GetItem());
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->GetCurveCount(), 2);
    // The first curve takes every point of the data, the second a single one that marks the
    // threshold pressure.
    EXPECT_EQ(graph->GetCurve(0)->GetColumn(CURVE_SLOT_X)->GetValueCount(), data->GetPointCount(0));
    EXPECT_EQ(graph->GetCurve(1)->GetColumn(CURVE_SLOT_X)->GetValueCount(), 1);
    EXPECT_EQ(graph->GetCurve(1)->GetName(), CStr(IDS_PORE_STRUCTURE_THRESHOLD_PRESSURE));
    const std::vector<STable> second = Page(item, 1);
    const std::string title = Title(IDS_PORE_STRUCTURE_NAME, IDS_MODEL_TABLE);
    const STable* points = nullptr;
    // The page may hold other tables, so the point table is picked by its title. If several had
    // that title, the last would count.
    for (const STable& t : second)
        points = t.title == title ? &t : points;
    ASSERT_NE(points, nullptr);
    // One row for each point, the same number as on the graph's first curve.
    EXPECT_EQ(points->rows.size(), data->GetPointCount(0));
    ASSERT_EQ(points->captions.size(), 2u);
    EXPECT_EQ(points->captions[1], CStr(IDS_MODEL_CUMULATIVE_PERCENT).GetNarrow());
}

TEST(ModelItemPagesStatus, DataWithAStatusMessageGiveTheErrorTableWithIt) {
    CSampleParts parts;
    SetUpParts(parts);
    // FillParts is left out on purpose.
    std::unique_ptr<CT2PreparedData> data = parts.Make(); // no points at all
    data->Prepare();
    const std::string message = data->GetStatusMessage().GetNarrow();
    ASSERT_FALSE(message.empty());
    CReportModel model;
    CMaterialCompressibility compressibility;
    CPoreStructureReport pores;
    for (CT2Report* item : std::initializer_list<CT2Report*>{&compressibility, &pores}) {
        CReportTypeData* type = model.AddReportType(CStr(u"page"));
        item->Generate(0, *data, type, &model, nullptr);
        // The message may stand in any cell of any table on the page, but it must fill the cell.
        bool found = false;
        for (const STable& t : PageItems(*type))
            for (const auto& row : t.rows)
                for (const std::string& cell : row)
                    found = found || cell == message;
        EXPECT_TRUE(found) << item->GetName().GetNarrow();
        // Generate also records the message in the item's own error list, where it must come
        // first. The assertion guards the access to element 0.
        ASSERT_FALSE(item->GetErrors().empty());
        EXPECT_EQ(item->GetErrors()[0].GetNarrow(), message);
    }
}

} // namespace
