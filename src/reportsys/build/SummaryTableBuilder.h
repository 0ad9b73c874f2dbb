#pragma once
// Makes a label and value table (summary values, settings, sample information) in a report type
// and fills it row by row. Tables made without a report type belong to the caller.
#include "core/text/Str.h"
#include "platform/runtime/WinTypes.h"
#include "reportsys/model/ReportModelFwd.h"

#include <memory>

class CSummaryTableBuilder {
public:
    CSummaryTableBuilder(CReportTypeData* reportType, CReportDataItemBase* previous, const CStr& title,
                         int left, int right, CReportModel* model);
    // Without labels: no title, and every row label is the hidden-label text.
    CSummaryTableBuilder(bool labels, CReportTypeData* reportType, CReportDataItemBase* previous,
                         const CStr& title, int left, int right, CReportModel* model);
    ~CSummaryTableBuilder();
    CSummaryTableBuilder(const CSummaryTableBuilder&) = delete;
    CSummaryTableBuilder& operator=(const CSummaryTableBuilder&) = delete;

    void AddRow(const CStr& label, const CStr& value);
    void AddRowId(UINT labelId, const CStr& value);
    // Value id 0 gives an empty value.
    void AddRowIds(UINT labelId, UINT valueId);
    void AddYesNoRow(const CStr& label, bool yes);
    void AddYesNoRowId(UINT labelId, bool yes);
    void AddBlankRow();
    // The table columns (and their widths) stay.
    void ClearRows();

    // Takes effect when the first row makes the columns.
    void SetLabelWidthRatio(double split) { m_split = split; }
    void SetNarrow(bool narrow) { m_narrow = narrow ? 1 : 0; }
    void SetValueCentred(bool centred) { m_valueCentred = centred ? 1 : 0; }
    void SetTitle(const CStr& title);
    void SetRect(int left, int top, int right, int bottom);
    void SetSelectable(bool selectable);

    CReportTableData* GetTable() const { return m_table; }
    // The table of a builder made without a report type, for the caller to keep.
    std::unique_ptr<CReportTableData> TakeFreeTable();

private:
    void MakeColumns();

    CReportTableData* m_table = nullptr;
    std::unique_ptr<CReportTableData> m_freeTable;
    CDataSetColumn* m_labels = nullptr;
    CDataSetColumn* m_values = nullptr;
    int m_totalWidth = 0;
    BYTE m_narrow = 0;
    BYTE m_valueCentred = 0;
    double m_split = 0.5;
    BYTE m_columnsMade = 0;
    BYTE m_labelMode = 0;
};

// The table made for a builder: added to the report type (or free), placed from left to right,
// anchored below the previous item with a gap of 12 (or not anchored).
CReportTableData* MakeBuilderTable(CReportTypeData* reportType, CReportDataItemBase* previous, int left,
                                   int right, std::unique_ptr<CReportTableData>& freeTable);
