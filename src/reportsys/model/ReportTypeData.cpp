/*
 * Holds the items of one report type and creates, orders, stores, loads and exports them. New and
 * loaded items both enter the list through InsertItem as owned entries, while m_header merely
 * points at an item and never deletes it. Read builds its items apart from the list and swaps them
 * in at the end.
 */
#include "reportsys/model/ReportTypeData.h"

#include "core/data/ByteStream.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportHeaderData.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTextData.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <vector>

CReportTypeData::CReportTypeData(const CStr& name)
    : CNamedObject(name), CReportVersionCtrl(kRecordMark, kRecordVersion) {}

// The header pointer is dropped first because clearing the list deletes the item it may point to.
CReportTypeData::~CReportTypeData() {
    m_header = nullptr;
    m_items.clear();
}

template <class Item> Item* CReportTypeData::AddItem(DWORD kind) {
    std::unique_ptr<CReportDataItemBase> made = CReportDataItemBase::Create(kind);
    // The cast is unchecked, so Item must be the class that Create makes for this kind; the Add
    // methods below keep the two paired.
    auto* item = static_cast<Item*>(made.get());
    // The name is read through the raw pointer because arguments are evaluated in no fixed order,
    // and made may already be empty by then.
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

namespace {

// Header items first, then the others by ascending top.
bool ComesBefore(const CReportDataItemBase& a, const CReportDataItemBase& b) {
    const bool headerA = a.GetKind() == REPORT_ITEM_HEADER;
    const bool headerB = b.GetKind() == REPORT_ITEM_HEADER;
    // Two headers, or two items that are not headers, fall through to the comparison of their
    // tops.
    if (headerA != headerB)
        return headerA;
    return a.GetRect().top < b.GetRect().top;
}

} // namespace

void CReportTypeData::SortItems() {
    // list::sort is stable, so items that neither precedes keep their list order.
    m_items.sort([](const CReportItemEntry& a, const CReportItemEntry& b) {
        return ComesBefore(*a.GetItem(), *b.GetItem());
    });
}

SXlsExtent CReportTypeData::WriteXls(IXlsCellSink& sink) const {
    // In the sorted order, without reordering the list the windows on the screen follow.
    std::vector<const CReportDataItemBase*> items;
    for (const CReportItemEntry& entry : m_items)
        items.push_back(entry.GetItem());
    std::stable_sort(
        items.begin(), items.end(),
        [](const CReportDataItemBase* a, const CReportDataItemBase* b) { return ComesBefore(*a, *b); });
    SXlsExtent total;
    for (const CReportDataItemBase* item : items) {
        // total.rows doubles as the next free row: items of 3 and 5 rows start at rows 0 and 3 and
        // total 8. Columns take the maximum, as the items all start at column 0.
        const SXlsExtent used = item->WriteXls(sink, total.rows, 0);
        total.rows += used.rows;
        total.columns = std::max(total.columns, used.columns);
    }
    return total;
}

void CReportTypeData::ResolveColumns(const ColumnList& columns) {
    for (const CReportItemEntry& entry : m_items)
        entry.GetItem()->ResolveColumns(columns);
}

bool CReportTypeData::Write(std::ostream& os) const {
    NStream::Write(os, GetRecordMark());
    NStream::Write(os, GetRecordVersion());
    GetName().Write(os);
    m_caption.Write(os);
    NStream::Write(os, static_cast<DWORD>(m_items.size()));
    for (const CReportItemEntry& entry : m_items) {
        // The key is stored apart from the item because it may differ from the item's name. The
        // kind precedes the item's record since CreateFromStream has nothing but the stream to
        // choose a class from.
        entry.GetKey().Write(os);
        NStream::Write(os, entry.GetItem()->GetKind());
        entry.GetItem()->Write(os);
    }
    return static_cast<bool>(os);
}

bool CReportTypeData::Read(std::istream& is) {
    // An entry is at least its key, its kind and a common part.
    constexpr std::uint64_t kMinEntry = 7 + 4 + 60;
    WORD mark = 0;
    WORD version = 0;
    CStr name;
    CStr caption;
    DWORD count = 0;
    if (!NStream::Read(is, mark) || !NStream::Read(is, version))
        return false;
    name.Read(is);
    caption.Read(is);
    // kMinEntry is 64 bits wide, so the product cannot wrap for any DWORD count. A count of 3 asks
    // for 213 bytes before the first item is made.
    if (!is || !NStream::Read(is, count) || !NStream::CanRead(is, kMinEntry * count))
        return false;
    // Owns the items while reading, so an early return frees them and leaves the present list
    // alone.
    std::vector<std::pair<CStr, std::unique_ptr<CReportDataItemBase>>> read;
    for (DWORD i = 0; i < count; ++i) {
        CStr key;
        key.Read(is);
        if (!is)
            return false;
        std::unique_ptr<CReportDataItemBase> item = CReportDataItemBase::CreateFromStream(is);
        if (!item)
            return false;
        read.emplace_back(std::move(key), std::move(item));
    }
    SetReadVersion(version);
    SetName(name);
    m_caption = caption;
    BeginUpdate();
    m_header = nullptr;
    m_items.clear();
    for (auto& [key, item] : read) {
        // The first header in the record becomes m_header. The pointer taken here stays valid
        // after release, since the item itself does not move and the entry takes it over.
        if (!m_header && item->GetKind() == REPORT_ITEM_HEADER)
            m_header = static_cast<CReportHeaderData*>(item.get());
        InsertItem(item.release(), key, true);
    }
    NotifyViews(REPORT_CHANGE_ITEMS);
    EndUpdate();
    return true;
}
