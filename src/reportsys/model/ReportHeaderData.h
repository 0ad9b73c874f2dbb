#pragma once
// The header item of a report type: a picture, a title line, three small identification tables,
// a note and two further tables, drawn at the top of every page. Its parts are ordinary items
// it owns; the numbers and texts of its tables live in its own columns (0xFF0001 upwards).
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportDataItemBase.h"
#include "reportsys/model/ReportVersionCtrl.h"

#include <list>
#include <memory>
#include <vector>

class CReportImageData;
class CReportTableData;
class CReportTextData;

class CReportHeaderData : public CReportDataItemBase, public CReportVersionCtrl {
public:
    static constexpr WORD kRecordMark = 0x1D0B;
    static constexpr WORD kRecordVersion = 19;
    static constexpr WORD kOldestVersion = 16;
    static constexpr int kFirstColumnId = 0xFF0001;
    static constexpr int kPreparedColumnId = 0xFF000C;
    static constexpr WORD kTable3MaxRows = 10;
    using ColumnList = std::list<std::unique_ptr<CDataSetColumn>>;

    CReportHeaderData();
    ~CReportHeaderData() override;

    // The common part, then the header body with its columns and parts. Versions 16 to 19 are
    // read; a body that cannot be read whole fails and leaves the header as it was.
    bool Write(std::ostream& os) const override;
    bool Read(std::istream& is) override;
    void WriteXml(CXmlTextWriter& xml) const override;
    // The parts one under another, each from the row after the previous part's rows.
    SXlsExtent WriteXls(IXlsCellSink& sink, int row, int column) const override;
    WORD GetReadVersion() const { return CReportVersionCtrl::GetReadVersion(); }

    void MoveTo(int left, int top, bool notify) override;
    void SetSize(int width, int height, bool notify) override;

    void SetTitle(const CStr& text);
    void SetTable1Column1(const CStr& text);
    void SetTable1Column2(const CStr& name, const CStr& part1, const CStr& part2, const CStr& part3);
    void SetTable1Column2Counts(const CStr& name, const CStr& part1, int count1, int count2);
    void SetTable1Column3Number(int number);
    void AddTable2Row(const CStr& label, const CStr& value);
    void AddTable2ValueRow(const CStr& value, const CStr& label);
    // Two pairs per row, at most ten rows; further pairs are ignored.
    void AddTable3Pair(const CStr& label, const CStr& value);
    // An empty text leaves the note as it was.
    void SetNoteText(const CStr& text);
    bool SetImageFile(const CStr& path);
    // Height and width in inches; the picture stays centred on x = 425.
    void SetImageSize(double height, double width);
    void SetPreparedColumnCount(WORD count);

    bool IsTitleShown() const { return m_titleShown; }
    bool IsImageShown() const { return m_imageShown; }
    void SetTitleShown(bool shown) { m_titleShown = shown; }
    void SetImageShown(bool shown) { m_imageShown = shown; }
    WORD GetTable2Rows() const { return m_table2Rows; }
    WORD GetTable3Rows() const { return m_table3Rows; }
    WORD GetPreparedColumnCount() const { return m_preparedCount; }

    CReportImageData* GetImage() const { return m_image.get(); }
    CReportTextData* GetTitleItem() const { return m_title.get(); }
    CReportTableData* GetTable(int number) const;
    CReportTextData* GetNote() const { return m_note.get(); }
    CReportTableData* GetPreparedTable() const { return m_prepared.get(); }
    // The parts in drawing order: image, title, tables 1 to 3, note, table 4, prepared columns.
    std::vector<CReportDataItemBase*> GetParts() const;
    const ColumnList& GetColumns() const { return m_columns; }
    CDataSetColumn* FindColumn(int id) const;

private:
    void SetDefaults();
    CDataSetColumn* Column(int id);
    void SetRow0(int columnId, const CStr& text);
    void BindTables();

    WORD m_table2Rows = 0;
    WORD m_table3Rows = 0;
    WORD m_table3Pair = 0;
    std::unique_ptr<CReportImageData> m_image;
    std::unique_ptr<CReportTextData> m_title;
    std::unique_ptr<CReportTableData> m_tables[4];
    std::unique_ptr<CReportTextData> m_note;
    std::unique_ptr<CReportTableData> m_prepared;
    WORD m_preparedCount = 0;
    ColumnList m_columns;
    bool m_titleShown = true;
    bool m_imageShown = true;
};
