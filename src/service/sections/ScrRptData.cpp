// The data section of a service test's report.

#include "service/sections/ScrRptData.h"

#include "core/data/ByteStream.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTextData.h"
#include "reportsys/model/ReportTypeData.h"
#include "service/ServiceStrings.h"
#include "service/recorded/ScrCollTableData.h"
#include "service/recorded/ScrCollectedData.h"
#include "service/report/ScrRptEntryView.h"
#include "service/sections/ScrRptDataEdit.h"
#include "service/sections/ScrRptDataView.h"

namespace {

// "Error:%s :  %s" with the message and the data-set name.
CStr ErrorText(UINT message, const CStr& name) {
    CStr text(u"Error:");
    text += CStr(message);
    text += CStr(u" :  ");
    text += name;
    return text;
}

} // namespace

std::optional<CScrShowIfData::Outcomes> OutcomesOf(const CScrCollectedData* data) {
    // No data gives nullopt, not an empty set, so IsItemShown can pass a null pointer for "no test
    // data" and a real one for "no step has a result yet".
    if (!data)
        return std::nullopt;
    CScrShowIfData::Outcomes outcomes;
    for (const auto& [step, result] : data->GetStepResults())
        outcomes[step] = static_cast<WORD>(result);
    return outcomes;
}

CScrRptData::CScrRptData(int variant) : CScrRpt(KIND_DATA), m_variant(variant) {
    Clear();
}

// Leaves m_variant alone, because a cleared section may be read into next and ReadBody needs the
// variant to make its items.
void CScrRptData::Clear() {
    Title() = CStr(u"Report");
    m_dataSet = CStr(u"Continuous");
    SetEnabled(true);
    m_items.clear();
}

std::size_t CScrRptData::GetSize() const {
    // One version byte, the two texts, then 4 bytes for the enabled flag and the item count, a
    // WORD each. Each item adds 2 bytes for its type code: items of 30 and 50 bytes add 84. Keep
    // this in step with WriteBody.
    std::size_t size = 1 + Title().GetStreamSize() + m_dataSet.GetStreamSize() + 4;
    for (const auto& item : m_items)
        size += item->GetSize() + 2;
    return size;
}

bool CScrRptData::InsertItem(std::unique_ptr<CScrRptItemBase> item, std::size_t index) {
    // An index equal to the count is valid and appends.
    if (!item || index > m_items.size())
        return false;
    // Room grows in steps of kGrowBy: the first insert into an empty list asks for 10 places, the
    // eleventh for 20.
    if (m_items.size() == m_items.capacity())
        m_items.reserve(m_items.capacity() + kGrowBy);
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    return true;
}

// The section owns its items, so removing one destroys it and any pointer obtained from GetItem
// for it becomes invalid.
void CScrRptData::RemoveItem(std::size_t index) {
    if (index < m_items.size())
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
}

void CScrRptData::SwapItems(std::size_t first, std::size_t second) {
    // Only the owning pointers change places; the items stay where they are in memory, so pointers
    // from GetItem remain valid.
    if (first < m_items.size() && second < m_items.size())
        std::swap(m_items[first], m_items[second]);
}

std::unique_ptr<CScrRpt> CScrRptData::Clone() const {
    // Through the stream, so that the copy owns copies of every item.
    return CopyThroughStream(std::make_unique<CScrRptData>(m_variant));
}

std::unique_ptr<CScrRptView> CScrRptData::CreateView(CWnd* parent, const SScrRect& rect,
                                                     const CScrRecordCollector* recordings,
                                                     CScrCollectedData* data,
                                                     std::shared_ptr<CSampleLog> log) {
    // The view refers to this section, the recordings and the data without owning them, so they
    // must outlive it. It takes the log as a weak pointer and does not keep it alive.
    return std::make_unique<CScrRptDataView>(parent, CScrRptEntryView::ToRect(rect), *this, recordings, data,
                                             log);
}

bool CScrRptData::Edit(CWnd* parent, const CScrRecordCollector* recordings) {
    CScrRptDataEdit editor(parent, *this, recordings);
    return editor.Run();
}

CScrCollTableData* CScrRptData::FindTable(const CScrRecordCollector* recordings, CScrCollectedData* data,
                                          const CScrRecording** recording) const {
    *recording = recordings ? recordings->Find(m_dataSet) : nullptr;
    if (!*recording || !data)
        return nullptr;
    // Tables are numbered by the position of their recording in the collector. A table without
    // records is treated like no table, while the recording found is still handed back, so callers
    // can tell a missing recording from an empty one.
    CScrCollTableData* table = data->GetTable(static_cast<WORD>(recordings->IndexOf(m_dataSet)));
    return table && table->RecordCount > 0 ? table : nullptr;
}

bool CScrRptData::IsItemShown(const CScrRptItemBase& item, const CScrCollectedData* data) const {
    const auto outcomes = OutcomesOf(data);
    return item.IsShown(outcomes ? &*outcomes : nullptr);
}

CReportDataItemBase* CScrRptData::AddResultItems(CReportTypeData* reportType, CReportModel* model,
                                                 CReportDataItemBase* after,
                                                 const CScrRecordCollector* recordings,
                                                 CScrCollectedData* data, std::shared_ptr<CSampleLog> log) {
    const CScrRecording* recording = nullptr;
    CScrCollTableData* table = FindTable(recordings, data, &recording);
    if (!table) {
        CReportTextData* error = reportType->AddText();
        // With no recording of that name the text says it is missing; with a recording but no
        // data, no table or no records it says it is empty.
        error->SetText(ErrorText(recording ? kIdsScrRecordingEmpty : kIdsScrRecordingMissing, m_dataSet));
        return error;
    }
    CReportDataItemBase* anchor = AddResultsHeading(reportType, after, Title());
    for (const auto& item : m_items) {
        if (!IsItemShown(*item, data))
            continue;
        // Each item returns the last thing it added, which becomes the anchor of the next. A
        // hidden item leaves the anchor as it is, so the next shown item closes the gap; with no
        // item shown the heading itself is returned.
        anchor = item->AddResultItems(reportType, model, anchor, recording, table, log, &Title());
    }
    log.reset();
    return anchor;
}

// Asks only the items' show conditions. Whether the recording exists or holds records plays no
// part here.
bool CScrRptData::HasShownItems(const CScrCollectedData* data) const {
    for (const auto& item : m_items) {
        if (IsItemShown(*item, data))
            return true;
    }
    return false;
}

SScrSectionVerdict CScrRptData::GetVerdicts(const CScrRecordCollector* recordings, CScrCollectedData* data) {
    SScrSectionVerdict result(Title());
    const CScrRecording* recording = nullptr;
    CScrCollTableData* table = FindTable(recordings, data, &recording);
    if (!table) {
        // Without a usable table the items are not asked at all; one "not evaluated" verdict under
        // the data-set name stands for them.
        result.Add(MakeNotEvaluatedVerdict(m_dataSet));
        return result;
    }
    for (const auto& item : m_items) {
        if (!IsItemShown(*item, data))
            continue;
        SScrItemVerdict verdict = item->GetVerdict(recording, table);
        // An item that sets none of the four flags has nothing to judge and is left out, so the
        // list can come back empty.
        if (verdict.GetFlag(0) || verdict.GetFlag(1) || verdict.GetFlag(2) || verdict.GetFlag(3))
            result.Add(verdict);
    }
    return result;
}

// Describes how the section is set up, not what was measured, so it needs no recorded data and
// lists hidden items too. The items are chained below the table as in AddResultItems.
CReportDataItemBase* CScrRptData::AddReportItems(CReportTypeData* reportType, CReportModel* model,
                                                 CReportDataItemBase* after) {
    CSummaryTableBuilder table(reportType, after, CStr(), 75, 775, model);
    table.SetLabelWidthRatio(0.5);
    table.AddRowId(kIdsSectionTitleRow, Title());
    table.AddRowId(kIdsSectionDataSetRow, m_dataSet);
    table.AddYesNoRowId(kIdsSectionEnabledRow, IsEnabled());
    CReportDataItemBase* last = table.GetTable();
    for (const auto& item : m_items)
        last = item->AddReportItems(reportType, model, last);
    return last;
}

WORD CScrRptData::ReadBody(std::istream& is) {
    // The old items go first, so a read that fails leaves the section without items, though its
    // title, data-set name and flag may already have changed.
    m_items.clear();
    // Version 1 kept both texts as narrow characters, read with a limit of kLegacyTextBytes.
    // WriteBody writes only the newer form.
    if (GetVersionByte() == 1) {
        Title().ReadNarrow(is, kLegacyTextBytes);
        m_dataSet.ReadNarrow(is, kLegacyTextBytes);
    } else {
        Title().Read(is);
        m_dataSet.Read(is);
    }
    WORD count = 0;
    if (!is || !ReadEnabled<WORD>(is) || !NStream::Read(is, count))
        return 0;
    // Every item takes at least its type code and a version byte.
    if (!NStream::CanRead(is, 3ULL * count))
        return 0;
    // Items collect in a local list and move into the section once all are read. A failure halfway
    // destroys those already made.
    std::vector<std::unique_ptr<CScrRptItemBase>> items;
    // Rounds the room up to a multiple of kGrowBy: 13 items give (13 + 9) / 10 * 10 = 20 places,
    // 10 give 10 and 0 give 0.
    items.reserve((count + kGrowBy - 1) / kGrowBy * kGrowBy);
    for (WORD i = 0; i < count; ++i) {
        std::unique_ptr<CScrRptItem> read;
        if (!ReadScriptReportItem(m_variant, is, read))
            return 0;
        auto* item = dynamic_cast<CScrRptItemBase*>(read.get());
        if (!item)
            return 0;
        // Ownership is given up only after the cast has succeeded; before that, a return destroys
        // the item. The room reserved above means emplace_back does not have to allocate while the
        // raw pointer is the only owner.
        read.release();
        items.emplace_back(item);
    }
    m_items = std::move(items);
    return 1;
}

WORD CScrRptData::WriteBody(std::ostream& os) {
    // The order of title, data-set name, enabled flag, count and items must match ReadBody.
    Title().Write(os);
    m_dataSet.Write(os);
    WriteEnabled<WORD>(os);
    NStream::Write(os, static_cast<WORD>(m_items.size()));
    for (const auto& item : m_items) {
        if (!WriteScriptReportItem(os, item.get()))
            return 0;
    }
    // The stream remembers an earlier failure, so this one test covers the texts, the flag and the
    // count as well.
    return os ? 1 : 0;
}
