#pragma once
// A report: a title, report types unique by name (one page set or tab each) and one pool of
// data-set columns that the items of every report type share by column id. Producers fill it;
// the screen, the printer and the file exports read it.
#include "core/text/Str.h"
#include "forms/views/EventServer.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportTypeData.h"

#include <iosfwd>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

class CXmlTextWriter;

class CReportModel : public CEventServer {
public:
    using ReportTypeList = std::list<std::unique_ptr<CReportTypeData>>;
    using ColumnList = std::list<std::unique_ptr<CDataSetColumn>>;

    CReportModel() = default;
    ~CReportModel() override;

    const CStr& GetTitle() const { return m_title; }
    void SetTitle(const CStr& title) { m_title = title; }

    // Appends a new report type; one with an equal name is deleted first (with its items).
    CReportTypeData* AddReportType(const CStr& name);
    // The first report type of that name, or null.
    CReportTypeData* FindReportType(const CStr& name) const;
    // A pointer that is not in the model changes nothing.
    void RemoveReportType(CReportTypeData* reportType);
    const ReportTypeList& GetReportTypes() const { return m_reportTypes; }

    // The lowest id, from 0, that no column carries: ids of deleted columns come back.
    int NextFreeColumnId() const;
    // A column under NextFreeColumnId, appended at the end of the list whatever its id.
    CDataSetColumn* NewColumn();
    // A column under an id the caller chose (from NextFreeColumnId); null when the id is negative
    // or already taken, so that ids stay unique.
    CDataSetColumn* NewColumn(int id);
    CDataSetColumn* FindColumn(int id) const;
    // Deletes the column when it is one of the model's; false (nothing deleted) otherwise.
    bool DeleteColumn(const CDataSetColumn* column);
    const ColumnList& GetColumns() const { return m_columns; }

    static constexpr DWORD kFileMagic = 0x0306070F;
    static constexpr WORD kRecordTag = 0x0367;
    static constexpr std::size_t kRecordHeaderSize = 16;
    enum ERecordKind : WORD { kRecordColumn = 2, kRecordReportType = 3, kRecordTitle = 4 };

    // The report file: the magic, then one record per column, one per report type and the title.
    bool Write(std::ostream& os) const;
    // Reads a whole report file. Every record is read within its stated length and records of
    // unknown kind are skipped by it. False, with the model as it was, for a stream that is not a
    // report or is damaged or cut short anywhere.
    bool Read(std::istream& is);
    // Atomic save (temporary file in the same folder, flushed, renamed over the path) and load.
    bool SaveFile(const std::string& path) const;
    bool LoadFile(const std::string& path);

    // The XML export: a "reportmodel" element, with the title and the report types.
    void WriteXml(CXmlTextWriter& xml) const;
    // The whole XML document in UTF-8, starting with a byte-order mark.
    std::string ToXml() const;
    // Room to reserve for the XML text: about what the values of every column take there. Room
    // never written costs no memory, and a long report's text then grows without being copied.
    std::size_t XmlSizeHint() const;
    // Written atomically, as the report file is.
    bool SaveXmlFile(const std::string& path) const;

private:
    bool ReadColumnRecord(std::istream& body);
    CDataSetColumn* AppendColumn(std::unique_ptr<CDataSetColumn> column);
    void IndexColumns();

    CStr m_title;
    ReportTypeList m_reportTypes;
    ColumnList m_columns;
    // Every column by its id, so that finding one and choosing a free id do not walk the list.
    std::unordered_map<int, ColumnList::iterator> m_columnIds;
    // No id below it is free.
    mutable int m_freeIdFloor = 0;
};
