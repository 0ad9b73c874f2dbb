#pragma once
// One report type of a report model: a page set (a tab on screen) holding an ordered list of
// items. The list is not unique by name; each entry keeps the key it was inserted under.
#include "core/text/Str.h"
#include "reportsys/model/LinkBase.h"
#include "reportsys/model/NamedObject.h"
#include "reportsys/model/ReportDataItemBase.h"
#include "reportsys/model/ReportVersionCtrl.h"

#include <iosfwd>
#include <list>
#include <memory>

class CDataSetColumn;
class CXmlTextWriter;
class CReportGraphData;
class CReportHeaderData;
class CReportTableData;
class CReportTextData;

// One entry of a report type's item list: the key and the item, deleted with the entry only when
// the list owns it.
class CReportItemEntry {
public:
    CReportItemEntry(CReportDataItemBase* item, const CStr& key, bool owned)
        : m_key(key), m_item(item), m_owned(owned) {}
    ~CReportItemEntry() {
        if (m_owned)
            delete m_item;
    }
    CReportItemEntry(const CReportItemEntry&) = delete;
    CReportItemEntry& operator=(const CReportItemEntry&) = delete;

    const CStr& GetKey() const { return m_key; }
    CReportDataItemBase* GetItem() const { return m_item; }
    bool IsOwned() const { return m_owned; }

private:
    CStr m_key;
    CReportDataItemBase* m_item;
    bool m_owned;
};

class CReportTypeData : public CNamedObject, public CLinkBase<CReportTypeData>, public CReportVersionCtrl {
public:
    static constexpr WORD kRecordMark = 0x1D00;
    static constexpr WORD kRecordVersion = 16;
    using ItemList = std::list<CReportItemEntry>;
    using ColumnList = std::list<std::unique_ptr<CDataSetColumn>>;

    explicit CReportTypeData(const CStr& name);
    // The items go first, then the link part lets the views go.
    ~CReportTypeData() override;

    const CStr& GetCaption() const { return m_caption; }
    void SetCaption(const CStr& caption) { m_caption = caption; }

    // Each makes the item, appends it under its name and tells the views (code 0). A later header
    // replaces the header pointer; the earlier one stays in the list.
    CReportTextData* AddText();
    CReportTableData* AddTable();
    CReportGraphData* AddGraph();
    CReportHeaderData* AddHeader();

    // Appends under the key (equal keys are allowed); ownership as the flag says.
    CReportItemEntry& InsertItem(CReportDataItemBase* item, const CStr& key, bool owned);

    // Header items first, then the others by ascending top; equal tops keep their order.
    void SortItems();
    // The report-type record of the report file: version words, name, caption, then each item
    // under its key. Reading replaces the name, caption and items only when the whole record
    // was read; an item of unknown kind or a body newer than this reader fails it.
    bool Write(std::ostream& os) const;
    bool Read(std::istream& is);
    // A "reporttype" element named by the caption (by the name when the caption is empty), with
    // each item's element in list order.
    void WriteXml(CXmlTextWriter& xml) const;

    // The spreadsheet export: writes the items in the order SortItems gives (the list itself keeps
    // its order) one below the other from row 0, column 0, each starting where the previous one's
    // rows ended. Answers the rows used in all and the widest item's column count.
    SXlsExtent WriteXls(IXlsCellSink& sink) const;

    // Binds tables and graphs to the model's columns by the ids they hold.
    void ResolveColumns(const ColumnList& columns);

    const ItemList& GetItems() const { return m_items; }
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    CReportHeaderData* GetHeader() const { return m_header; }
    void SetHeader(CReportHeaderData* header) { m_header = header; }

private:
    template <class Item> Item* AddItem(DWORD kind);

    CStr m_caption;
    ItemList m_items;
    CReportHeaderData* m_header = nullptr;
};
