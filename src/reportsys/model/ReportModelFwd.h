#pragma once
// Declarations of the report model's item and column types, for headers that pass them by pointer
// only (the table builders, the report items' output steps).

class CDataSetColumn;
class CReportDataItemBase;
class CReportModel;
class CReportTableData;
class CReportTypeData;
struct STableColumnInfo;
