/*
 * Builds the row as a table anchored to the graph, in which each cell is a data column of its own
 * holding a single string. A cell whose column cannot be made is skipped and the rest still
 * follow.
 */
#include "spc/report/SPCStatisticsRow.h"

#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"

namespace {

void AddCell(CReportTableData& table, CReportModel& model, const SSPCStatisticsCell& cell) {
    CDataSetColumn* column = model.NewColumn();
    if (!column)
        return;
    column->AppendString(cell.text);
    STableColumnInfo* info = table.AddColumn(column->GetId(), CStr(), column);
    if (!info)
        return;
    info->displayWidth = cell.width;
    // With both bits cleared the cell is left-aligned; the column's other flags stay as they were.
    info->flags &= ~(TABLE_COLUMN_CENTRED | TABLE_COLUMN_RIGHT);
}

} // namespace

void AddSPCStatisticsRow(CReportTypeData& type, CReportModel& model, CReportGraphData& graph,
                         const CStr& title, const SSPCRowPlace& place,
                         std::initializer_list<SSPCStatisticsCell> cells) {
    CReportTableData* table = type.AddTable();
    if (!table)
        return;
    table->SetTitle(title);
    // The top is 0, so the bottom equals the height.
    table->SetRect(RECT{place.left, 0, place.right, place.height}, true);
    table->AnchorTo(&graph, place.gap);
    table->SetShowHeader(false);
    table->SetOptionBit1(false);
    table->SetOptionBit2(false);
    table->SetShowTitle(false);
    for (const SSPCStatisticsCell& cell : cells)
        AddCell(*table, model, cell);
}
