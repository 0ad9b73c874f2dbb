/*
 * Gathers error messages in one list that calculation and generation share, and lays messages out
 * as a table on request. BeginCalculation and EndCalculation bracket the messages that are to
 * last, and m_calculationErrors marks where they end, so that BeginGeneration can cut the list
 * back to them. Building the table leaves the list as it is.
 */
#include "reportsys/report/Report.h"

#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"

namespace {

constexpr int kErrorGap = 6;
constexpr DWORD kErrorColumnWidth = 500;

} // namespace

bool CReport::AddError(const CStr& message) {
    if (!m_collectErrors)
        return false;
    m_errors.push_back(message);
    return true;
}

bool CReport::AddErrorId(UINT stringId) {
    return AddError(CStr(stringId));
}

void CReport::BeginCalculation() {
    m_errors.clear();
    m_calculationErrors = 0;
}

void CReport::EndCalculation() {
    m_calculationErrors = m_errors.size();
}

// Drops what an earlier generation added and keeps the calculation's part: with 2 errors from the
// calculation and 3 from the last generation, 5 shrink to 2. If EndCalculation was not called, the
// mark is still 0 and the whole list goes.
void CReport::BeginGeneration() {
    if (m_errors.size() > m_calculationErrors)
        m_errors.resize(m_calculationErrors);
}

CReportTableData* CReport::DoError(CReportTypeData* reportType, CReportModel* model,
                                   CReportDataItemBase* previous) {
    if (!m_errors.empty())
        return DoMessageTable(reportType, model, previous, m_errors);
    return DoMessageTable(reportType, model, previous,
                          {CStr(CStr(u"9997- (INTERNAL) "), CStr(u"::DoError called with no errors."))});
}

CReportTableData* CReport::DoMessageTable(CReportTypeData* reportType, CReportModel* model,
                                          CReportDataItemBase* previous, const std::vector<CStr>& messages) {
    if (!reportType || !model)
        return nullptr;
    CReportTableData* table = reportType->AddTable();
    table->SetTitle(GetTitle());
    table->SetRect(RECT{75, 0, 775, 50}, true);
    // Without a previous item there is nothing to hang the table on, so it stands by its own
    // rectangle.
    if (previous)
        table->AnchorTo(previous, kErrorGap);
    else
        table->ClearAnchors();
    table->SetShowHeader(false);
    table->SetOptionBit1(false);
    table->SetOptionBit2(false);
    CDataSetColumn* column = model->NewColumn();
    for (const CStr& message : messages)
        column->AppendString(message);
    STableColumnInfo* info = table->AddColumn(column->GetId(), CStr(), column);
    info->flags &= ~(TABLE_COLUMN_CENTRED | TABLE_COLUMN_RIGHT);
    info->displayWidth = kErrorColumnWidth;
    return table;
}
