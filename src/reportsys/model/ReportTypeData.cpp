#include "reportsys/model/ReportTypeData.h"

#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportHeaderData.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTextData.h"

CReportTypeData::CReportTypeData(const CStr& name)
    : CNamedObject(name), CReportVersionCtrl(kRecordMark, kRecordVersion) {}

CReportTypeData::~CReportTypeData() {
    m_header = nullptr;
    m_items.clear();
}

template <class Item> Item* CReportTypeData::AddItem(DWORD kind) {
    std::unique_ptr<CReportDataItemBase> made = CReportDataItemBase::Create(kind);
    auto* item = static_cast<Item*>(made.get());
    InsertItem(made.release(), item->GetName(), true);
    NotifyViews(REPORT_CHANGE_ITEMS);
    return item;
}

CReportTextData* CReportTypeData::AddText() {
    return AddItem<CReportTextData>(REPORT_ITEM_TEXT);
}

CReportTableData* CReportTypeData::AddTable() {
    return AddItem<CReportTableData>(REPORT_ITEM_TABLE);
}

CReportGraphData* CReportTypeData::AddGraph() {
    return AddItem<CReportGraphData>(REPORT_ITEM_GRAPH);
}

CReportHeaderData* CReportTypeData::AddHeader() {
    m_header = AddItem<CReportHeaderData>(REPORT_ITEM_HEADER);
    return m_header;
}

CReportItemEntry& CReportTypeData::InsertItem(CReportDataItemBase* item, const CStr& key, bool owned) {
    return m_items.emplace_back(item, key, owned);
}

void CReportTypeData::SortItems() {
    // list::sort is stable, so items that neither precedes keep their list order.
    m_items.sort([](const CReportItemEntry& a, const CReportItemEntry& b) {
        const bool headerA = a.GetItem()->GetKind() == REPORT_ITEM_HEADER;
        const bool headerB = b.GetItem()->GetKind() == REPORT_ITEM_HEADER;
        if (headerA != headerB)
            return headerA;
        return a.GetItem()->GetRect().top < b.GetItem()->GetRect().top;
    });
}

void CReportTypeData::ResolveColumns(const ColumnList& columns) {
    for (const CReportItemEntry& entry : m_items)
        entry.GetItem()->ResolveColumns(columns);
}
