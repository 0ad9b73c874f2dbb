/*
 * Holds report definitions by position, stores and restores them, and lists them in a summary
 * table. The slots are raw pointers, and Release deletes a report only when the list is an owner,
 * so SetAt, SetSize and the destructor all go through it. Reading fills the slots in place and
 * asks CreateReport for a report where a slot is empty. CreateReport finds the factory in a
 * registry shared by all lists, so a kind's factory must be registered before such a list is read.
 */
#include "reportsys/report/BaseReportList.h"

#include "core/data/ByteStream.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/ReportStrings.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/report/BaseReport.h"

#include <map>
#include <mutex>

namespace {

// These markers are part of the stored record. Reading takes any value other than 0 as an empty
// position.
constexpr WORD kReportFollows = 0;
constexpr WORD kNoReport = 1;

// The factories of the report-list kinds, filled by the subsystems that define report lists.
struct SFactoryRegistry {
    std::mutex lock;
    std::map<CStr, CBaseReportList::Factory> factories;
};

SFactoryRegistry& Registry() {
    // Built on first use, so a subsystem can register during static initialization, whatever the
    // order of the source files.
    static SFactoryRegistry registry;
    return registry;
}

} // namespace

CBaseReportList::CBaseReportList(WORD size, bool owner) : m_reports(size, nullptr), m_owner(owner) {}

CBaseReportList::~CBaseReportList() {
    for (CBaseReport* report : m_reports)
        Release(report);
}

void CBaseReportList::Release(CBaseReport* report) const {
    if (m_owner)
        delete report;
}

void CBaseReportList::Clear() {
    for (CBaseReport* report : m_reports) {
        if (report)
            report->Clear();
    }
}

std::size_t CBaseReportList::GetSize() const {
    // One version byte and the count, then a marker per position: three positions with one plain
    // 3-byte report make 3 + 6 + 3 = 12 bytes.
    std::size_t size = 1 + sizeof(WORD);
    for (const CBaseReport* report : m_reports)
        size += sizeof(WORD) + (report ? report->GetSize() : 0);
    return size;
}

void CBaseReportList::RegisterFactory(const CStr& listKind, Factory factory) {
    SFactoryRegistry& registry = Registry();
    const std::lock_guard<std::mutex> guard(registry.lock);
    if (factory)
        registry.factories[listKind] = std::move(factory);
    else
        registry.factories.erase(listKind);
}

std::unique_ptr<CBaseReport> CBaseReportList::CreateReport(WORD position) const {
    Factory factory;
    {
        SFactoryRegistry& registry = Registry();
        const std::lock_guard<std::mutex> guard(registry.lock);
        const auto it = registry.factories.find(GetListKind());
        if (it == registry.factories.end())
            return nullptr;
        // Copied so that it runs after the lock is released: a factory that itself registers or
        // creates reports would otherwise block on the mutex, which is not recursive.
        factory = it->second;
    }
    return factory(*this, position);
}

CBaseReport* CBaseReportList::GetAt(WORD position) const {
    return position < m_reports.size() ? m_reports[position] : nullptr;
}

void CBaseReportList::SetAt(WORD position, CBaseReport* report) {
    if (position >= m_reports.size()) {
        // An owning list deletes a report it has no position for, so the caller must not use it
        // afterwards.
        Release(report);
        return;
    }
    // Storing the report already held here must not delete it.
    if (m_reports[position] != report)
        Release(m_reports[position]);
    m_reports[position] = report;
}

void CBaseReportList::SetSize(WORD count) {
    // Dropped reports are released before the resize, which would lose their pointers. When the
    // list grows, this loop does nothing and the new slots are null.
    for (std::size_t i = count; i < m_reports.size(); ++i)
        Release(m_reports[i]);
    m_reports.resize(count, nullptr);
}

WORD CBaseReportList::Read(std::istream& is) {
    // A list that does not own its reports could not delete what reading makes.
    if (!m_owner)
        return 0;
    return CDataContainer::Read(is);
}

WORD CBaseReportList::ReadBody(std::istream& is) {
    if (!m_owner)
        return 0;
    WORD count = 0;
    if (!NStream::Read(is, count))
        return 0;
    // Reports within the new count survive and are read over in place. A failure further on leaves
    // the new size and the positions read so far.
    SetSize(count);
    for (WORD i = 0; i < count; ++i) {
        WORD marker = 0;
        if (!NStream::Read(is, marker))
            return 0;
        if (marker != kReportFollows) {
            SetAt(i, nullptr);
            continue;
        }
        if (!m_reports[i]) {
            std::unique_ptr<CBaseReport> made = CreateReport(i);
            if (!made)
                return 0;
            // The slot is known to be empty, so the list takes the pointer over with nothing to
            // release.
            m_reports[i] = made.release();
        }
        if (m_reports[i]->Read(is) == 0)
            return 0;
    }
    return is ? 1 : 0;
}

WORD CBaseReportList::WriteBody(std::ostream& os) {
    if (!NStream::Write(os, GetCount()))
        return 0;
    for (CBaseReport* report : m_reports) {
        if (!report) {
            if (!NStream::Write(os, kNoReport))
                return 0;
            continue;
        }
        if (!NStream::Write(os, kReportFollows) || report->Write(os) == 0)
            return 0;
    }
    return 1;
}

CReportDataItemBase* CBaseReportList::AddSummaryReportItems(CReportTypeData* reportType, CReportModel* model,
                                                            int options, CReportDataItemBase* after) {
    // A table outside a report type would go with the builder.
    if (!reportType || !model)
        return after;
    CSummaryTableBuilder builder(options != 0, reportType, after, CStr(kIdsReportsSelected), 75, 775, model);
    for (const CBaseReport* report : m_reports) {
        // Empty positions get no row, so the table can have fewer rows than the list has
        // positions.
        if (report)
            builder.AddRow(report->GetTitle(), CStr(report->IsEnabled() ? kIdsReportYes : kIdsReportNo));
    }
    return builder.GetTable();
}
