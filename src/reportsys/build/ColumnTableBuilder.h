#pragma once
// Makes a table of n columns (data tables) in a report type, with its n data-set columns, and
// fills it value by value. Tables made without a report type belong to the caller.
#include "core/text/Str.h"
#include "platform/runtime/WinTypes.h"
#include "reportsys/model/ReportModelFwd.h"

#include <memory>
#include <vector>

class CColumnTableBuilder {
public:
    CColumnTableBuilder(CReportTypeData* reportType, CReportDataItemBase* previous, const CStr& title,
                        WORD count, int left, int right, CReportModel* model);
    // Without captions: a blank title, no column header, blank captions.
    CColumnTableBuilder(bool captions, CReportTypeData* reportType, CReportDataItemBase* previous,
                        const CStr& title, WORD count, int left, int right, CReportModel* model);
    ~CColumnTableBuilder();
    CColumnTableBuilder(const CColumnTableBuilder&) = delete;
    CColumnTableBuilder& operator=(const CColumnTableBuilder&) = delete;

    // Shows model column i in the table; its width is held to an n-th of the item's width.
    STableColumnInfo* AddCell(int index, const CStr& caption);
    void AddText(int index, const CStr& text);
    void AddNumber(int index, double value);
    void ClearColumn(int index);
    void ClearAllColumns();
    STableColumnInfo* GetColumnInfo(int index) const;
    CDataSetColumn* GetDataColumn(int index) const;
    WORD GetColumnCount() const { return m_count; }
    void SetRect(int left, int top, int right, int bottom);
    void SetSelectable(bool selectable);

    CReportTableData* GetTable() const { return m_table; }
    CReportTypeData* GetReportType() const { return m_reportType; }
    std::unique_ptr<CReportTableData> TakeFreeTable();

private:
    CReportTypeData* m_reportType;
    CReportTableData* m_table = nullptr;
    std::unique_ptr<CReportTableData> m_freeTable;
    WORD m_count;
    std::vector<CDataSetColumn*> m_columns;
    BYTE m_placeholders = 0;
};
