// The table builders that report producers make summary and column tables with.
// Free of windows, like the rest of this library.

#include "reportsys/build/ColumnTableBuilder.h"

#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"

#include <algorithm>

CColumnTableBuilder::CColumnTableBuilder(CReportTypeData* reportType, CReportDataItemBase* previous,
                                         const CStr& title, WORD count, int left, int right,
                                         CReportModel* model)
    : CColumnTableBuilder(true, reportType, previous, title, count, left, right, model) {}

// The model columns are made here, but the table shows none of them until AddCell is called for
// its index.
CColumnTableBuilder::CColumnTableBuilder(bool captions, CReportTypeData* reportType,
                                         CReportDataItemBase* previous, const CStr& title, WORD count,
                                         int left, int right, CReportModel* model)
    : m_reportType(reportType), m_count(count), m_placeholders(captions ? 0 : 1) {
    m_table = MakeBuilderTable(reportType, previous, left, right, m_freeTable);
    m_table->SetOptionBit1(false);
    m_table->SetOptionBit2(false);
    m_table->SetShowHeader(captions);
    m_table->SetTitle(captions ? title : CStr(u" "));
    // Without a model there are no columns and the count is 0, so the methods that take an index
    // find nothing and do nothing.
    if (model) {
        for (WORD i = 0; i < count; ++i)
            m_columns.push_back(model->NewColumn());
    } else {
        m_count = 0;
    }
    m_table->SetWidth(right - left);
}

// Defined here, where ReportTableData.h is included, because destroying m_freeTable needs the
// complete table type.
CColumnTableBuilder::~CColumnTableBuilder() = default;

// Gives an empty pointer when the table belongs to a report type or was taken before. m_table
// still points to the table afterwards, so the builder may be used only as long as the new owner
// keeps it.
std::unique_ptr<CReportTableData> CColumnTableBuilder::TakeFreeTable() {
    return std::move(m_freeTable);
}

// The range check the other methods rely on: an index outside the columns gives null, and they
// then drop the value without an error.
CDataSetColumn* CColumnTableBuilder::GetDataColumn(int index) const {
    if (index < 0 || index >= static_cast<int>(m_columns.size()))
        return nullptr;
    return m_columns[static_cast<std::size_t>(index)];
}

STableColumnInfo* CColumnTableBuilder::AddCell(int index, const CStr& caption) {
    CDataSetColumn* column = GetDataColumn(index);
    if (!column)
        return nullptr;
    STableColumnInfo* info =
        m_table->AddColumn(column->GetId(), m_placeholders ? CStr(u" ") : caption, column);
    const RECT& rect = m_table->GetRect();
    // The share of one column: a rectangle from 0 to 599 with 4 columns gives 600 / 4 = 150, so a
    // width of 200 is cut to 150 and one of 90 stays. The limit is held at 0 or more, as a
    // negative one would become a huge DWORD. It is taken from the rectangle at this moment; a
    // later SetRect does not adjust columns already added.
    const long limit = (static_cast<long>(rect.right) - rect.left + 1) / std::max<int>(m_count, 1);
    info->displayWidth = static_cast<DWORD>(std::min<long>(info->displayWidth, std::max<long>(limit, 0)));
    return info;
}

void CColumnTableBuilder::AddText(int index, const CStr& text) {
    if (CDataSetColumn* column = GetDataColumn(index))
        column->AppendString(text);
}

void CColumnTableBuilder::AddNumber(int index, double value) {
    if (CDataSetColumn* column = GetDataColumn(index))
        column->AppendNumbers(&value, 1);
}

void CColumnTableBuilder::ClearColumn(int index) {
    if (CDataSetColumn* column = GetDataColumn(index))
        column->Clear();
}

// Empties the data only; the columns shown in the table stay, so it can be filled again without
// new AddCell calls.
void CColumnTableBuilder::ClearAllColumns() {
    for (CDataSetColumn* column : m_columns)
        column->Clear();
}

// The search goes by the id of the model column, not by its position in the table.
STableColumnInfo* CColumnTableBuilder::GetColumnInfo(int index) const {
    const CDataSetColumn* column = GetDataColumn(index);
    return column ? m_table->FindColumn(column->GetId()) : nullptr;
}

void CColumnTableBuilder::SetRect(int left, int top, int right, int bottom) {
    m_table->SetRect(RECT{left, top, right, bottom}, true);
}

// Only the mouse flag changes; the item's other flags are read back and kept.
void CColumnTableBuilder::SetSelectable(bool selectable) {
    const BYTE flags = m_table->GetFlags();
    m_table->SetFlags(static_cast<BYTE>(selectable ? (flags | CReportDataItemBase::kFlagMouse)
                                                   : (flags & ~CReportDataItemBase::kFlagMouse)));
}
