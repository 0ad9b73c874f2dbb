/*
 * Builds two-column tables whose label and value texts are held in two data-set columns of the
 * report model. The constructors only create and place an empty table; the first AddRow adds the
 * two table columns. Width ratio, narrow layout and centring must therefore be set before that
 * row, as later changes have no effect. The other row methods all end in AddRow, which appends to
 * both columns so that labels and values stay paired. MakeBuilderTable also serves
 * CColumnTableBuilder.
 */
#include "reportsys/build/SummaryTableBuilder.h"

#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportStrings.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"

#include <cmath>

namespace {

constexpr int kBuilderGap = 12;
constexpr int kBuilderHeight = 50;

CStr Blanks() {
    return CStr(u"  ");
}

} // namespace

// The returned pointer never carries ownership: the table belongs either to the report type or to
// freeTable, which is left untouched when a report type is given.
CReportTableData* MakeBuilderTable(CReportTypeData* reportType, CReportDataItemBase* previous, int left,
                                   int right, std::unique_ptr<CReportTableData>& freeTable) {
    CReportTableData* table = nullptr;
    if (reportType) {
        table = reportType->AddTable();
    } else {
        // The cast relies on Create answering a table for REPORT_ITEM_TABLE; release hands the
        // ownership over to freeTable.
        freeTable.reset(
            static_cast<CReportTableData*>(CReportDataItemBase::Create(REPORT_ITEM_TABLE).release()));
        table = freeTable.get();
    }
    table->SetRect(RECT{left, 0, right, kBuilderHeight}, true);
    if (previous)
        table->AnchorTo(previous, kBuilderGap);
    else
        table->ClearAnchors();
    return table;
}

CSummaryTableBuilder::CSummaryTableBuilder(CReportTypeData* reportType, CReportDataItemBase* previous,
                                           const CStr& title, int left, int right, CReportModel* model)
    : CSummaryTableBuilder(true, reportType, previous, title, left, right, model) {}

// m_labelMode is the reverse of the labels argument: 1 means that the labels are hidden. The width
// is remembered here for MakeColumns, so a later SetRect does not change how the columns are
// divided.
CSummaryTableBuilder::CSummaryTableBuilder(bool labels, CReportTypeData* reportType,
                                           CReportDataItemBase* previous, const CStr& title, int left,
                                           int right, CReportModel* model)
    : m_totalWidth(right - left), m_labelMode(labels ? 0 : 1) {
    m_table = MakeBuilderTable(reportType, previous, left, right, m_freeTable);
    m_table->SetShowHeader(false);
    m_table->SetOptionBit1(false);
    m_table->SetOptionBit2(false);
    m_table->SetTitle(title);
    if (!labels)
        m_table->SetShowTitle(false);
    // Both columns are made together or not at all; without a model AddRow drops its rows.
    if (model) {
        m_labels = model->NewColumn();
        m_values = model->NewColumn();
    }
}

CSummaryTableBuilder::~CSummaryTableBuilder() = default;

std::unique_ptr<CReportTableData> CSummaryTableBuilder::TakeFreeTable() {
    return std::move(m_freeTable);
}

// Runs once, from the first AddRow, which has already checked that both model columns exist.
void CSummaryTableBuilder::MakeColumns() {
    m_columnsMade = 1;
    STableColumnInfo* label = m_table->AddColumn(m_labels->GetId(), CStr(), m_labels);
    STableColumnInfo* value = m_table->AddColumn(m_values->GetId(), CStr(), m_values);
    // With a total of 641 and a split of 0.25 the label gets 160 (160.25 cut off) and the value
    // the remaining 481. The narrow layout gives one sixteenth to the label, so 640 becomes 40 and
    // 600; its two parts are rounded down separately and can add up to one less than the total.
    const int labelWidth =
        m_narrow ? m_totalWidth / 16 : static_cast<int>(std::trunc(m_totalWidth * m_split));
    const int valueWidth = m_narrow ? m_totalWidth * 15 / 16 : m_totalWidth - labelWidth;
    label->displayWidth = static_cast<DWORD>(labelWidth);
    // Right and centred exclude each other, so one flag is cleared before the other is set.
    label->flags = (label->flags & ~TABLE_COLUMN_CENTRED) | TABLE_COLUMN_RIGHT;
    value->displayWidth = static_cast<DWORD>(valueWidth);
    if (m_valueCentred)
        value->flags = (value->flags & ~TABLE_COLUMN_RIGHT) | TABLE_COLUMN_CENTRED;
    else
        value->flags &= ~(TABLE_COLUMN_RIGHT | TABLE_COLUMN_CENTRED);
}

void CSummaryTableBuilder::AddRow(const CStr& label, const CStr& value) {
    if (!m_labels || !m_values)
        return;
    if (!m_columnsMade)
        MakeColumns();
    // The caller's label is ignored when labels are hidden, but a text is still appended to keep
    // the two columns equally long.
    m_labels->AppendString(m_labelMode ? CStr(kIdsReportHiddenLabel) : label);
    m_values->AppendString(value);
}

void CSummaryTableBuilder::AddRowId(UINT labelId, const CStr& value) {
    AddRow(CStr(labelId), value);
}

void CSummaryTableBuilder::AddRowIds(UINT labelId, UINT valueId) {
    AddRow(CStr(labelId), valueId != 0 ? CStr(valueId) : CStr());
}

void CSummaryTableBuilder::AddYesNoRow(const CStr& label, bool yes) {
    AddRow(label, CStr(yes ? kIdsReportYes : kIdsReportNo));
}

void CSummaryTableBuilder::AddYesNoRowId(UINT labelId, bool yes) {
    AddYesNoRow(CStr(labelId), yes);
}

void CSummaryTableBuilder::AddBlankRow() {
    AddRow(Blanks(), Blanks());
}

// m_columnsMade stays set, so the next AddRow fills the existing table columns instead of adding a
// second pair.
void CSummaryTableBuilder::ClearRows() {
    if (m_labels)
        m_labels->Clear();
    if (m_values)
        m_values->Clear();
}

// On a table made without labels the text is stored but the title stays hidden.
void CSummaryTableBuilder::SetTitle(const CStr& title) {
    m_table->SetTitle(title);
}

void CSummaryTableBuilder::SetRect(int left, int top, int right, int bottom) {
    m_table->SetRect(RECT{left, top, right, bottom}, true);
}

void CSummaryTableBuilder::SetSelectable(bool selectable) {
    const BYTE flags = m_table->GetFlags();
    m_table->SetFlags(static_cast<BYTE>(selectable ? (flags | CReportDataItemBase::kFlagMouse)
                                                   : (flags & ~CReportDataItemBase::kFlagMouse)));
}
