#pragma once
// A table item of a report type: an ordered list of columns, each bound to a column of the
// model's data set, with a title, three text styles and option bits. The table windows draw it,
// the table builders fill it.
#include "core/units/NumberFormat.h"
#include "reportsys/model/ReportDataItemBase.h"
#include "reportsys/model/ReportVersionCtrl.h"
#include "reportsys/model/TableColumnInfo.h"
#include "reportsys/style/ReportFontStyle.h"

#include <list>
#include <map>
#include <memory>
#include <vector>

enum ETableOption : BYTE {
    TABLE_SHOW_HEADER = 0x01,
    TABLE_OPTION_BIT1 = 0x02,
    TABLE_OPTION_BIT2 = 0x04,
    TABLE_SHOW_TITLE = 0x08,
    TABLE_SIDE_BY_SIDE = 0x10,
};

class CReportTableData : public CReportDataItemBase, public CReportVersionCtrl {
public:
    static constexpr WORD kRecordMark = 0x1D04;
    static constexpr WORD kRecordVersion = 18;
    static constexpr WORD kBodyStyleIndex = 4;
    static constexpr WORD kHeaderStyleIndex = 3;
    static constexpr WORD kTitleStyleIndex = 2;
    using ColumnList = std::list<std::unique_ptr<CDataSetColumn>>;

    CReportTableData();
    ~CReportTableData() override;

    // The common part, then the table body. A body newer than this reader or cut short fails
    // and leaves the columns as they were.
    bool Write(std::ostream& os) const override;
    bool Read(std::istream& is) override;
    void WriteXml(CXmlTextWriter& xml) const override;
    // The body after its version words, in the layout of that version.
    bool ReadBody(std::istream& is, WORD version);
    // The version of the table body last read (not that of the common part).
    WORD GetReadVersion() const { return CReportVersionCtrl::GetReadVersion(); }

    // Inserted before the column at position when there is one, else appended.
    STableColumnInfo* AddColumn(int position, const CStr& caption, CDataSetColumn* column);
    STableColumnInfo* FindColumn(int columnId) const;
    STableColumnInfo* GetColumn(int position) const;
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    // The number format of a formatter's descriptor, in the column's own terms.
    static void ApplyColumnFormat(STableColumnInfo* info, const SNumberFormat& format);
    void MoveColumn(int from, int to);
    void ClearColumns();
    void BuildColumnsFromList(const ColumnList& columns);
    void ResolveColumns(const ColumnList& columns) override;
    // Only for a column whose width may be changed.
    void SetColumnWidth(int position, DWORD width);

    void SetWidth(std::int32_t width);
    std::int32_t GetWidth() const { return m_width; }
    void SetTitle(const CStr& title);
    const CStr& GetTitle() const { return m_title; }
    bool IsTitleSet() const { return m_titleSet != 0; }

    void SetBodyStyle(const ReportFontStyle& style);
    void SetHeaderStyle(const ReportFontStyle& style);
    void SetTitleStyle(const ReportFontStyle& style);
    void SetBodyFace(const CStr& face, std::int32_t size, std::int32_t reserved);
    const ReportFontStyle& GetBodyStyle() const { return m_bodyStyle; }
    const ReportFontStyle& GetHeaderStyle() const { return m_headerStyle; }
    const ReportFontStyle& GetTitleStyle() const { return m_titleStyle; }

    void SetShowHeader(bool show) { SetOption(TABLE_SHOW_HEADER, show); }
    void SetOptionBit1(bool set) { SetOption(TABLE_OPTION_BIT1, set); }
    void SetOptionBit2(bool set) { SetOption(TABLE_OPTION_BIT2, set); }
    void SetShowTitle(bool show) { SetOption(TABLE_SHOW_TITLE, show); }
    // Rows in as many side-by-side blocks as the item width holds.
    void SetSideBySide(bool set) { SetOption(TABLE_SIDE_BY_SIDE, set); }
    BYTE GetOptions() const { return m_options; }
    DWORD GetMinimumRows() const { return m_minimumRows; }

    // A two-column label and value block: no header, two visible text columns.
    bool IsOptionTable() const;
    // A label and value block as "parameter" elements named by the trimmed label without its
    // closing colon; any other table as "tablecolumn" elements of its visible columns.
    void WriteOptionTableXml(CXmlTextWriter& xml) const;
    void WriteTableXml(CXmlTextWriter& xml) const;

    // Title (two rows), captions (one row), then one row per value index until no column has one.
    SXlsExtent WriteXls(IXlsCellSink& sink, int row, int column) const override;

    // The columns changed since the windows last looked, by change code (7, 8 or 9).
    const std::map<DWORD, std::vector<STableColumnInfo*>>& GetPendingUpdates() const { return m_pending; }
    void ClearPendingUpdates() { m_pending.clear(); }

private:
    void SetOption(BYTE bit, bool set);
    void QueueUpdate(STableColumnInfo* info, DWORD flag);
    void Renumber();
    void DeleteColumns();

    std::map<DWORD, std::vector<STableColumnInfo*>> m_pending;
    ReportFontStyle m_bodyStyle;
    ReportFontStyle m_headerStyle;
    ReportFontStyle m_titleStyle;
    BYTE m_titleSet = 0;
    CStr m_title;
    std::int32_t m_width = 700;
    DWORD m_minimumRows = 2;
    BYTE m_options = TABLE_SHOW_HEADER | TABLE_OPTION_BIT1 | TABLE_SHOW_TITLE;
    const ColumnList* m_columnList = nullptr;
    std::vector<std::unique_ptr<STableColumnInfo>> m_columns;
};
