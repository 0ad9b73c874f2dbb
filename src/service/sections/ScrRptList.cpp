// The list of a service test's report sections.

#include "service/sections/ScrRptList.h"

#include "core/data/ByteStream.h"
#include "service/sections/ScrRptLog.h"

#include <array>
#include <utility>

namespace {

// Holds an ordered list of owned report sections and stores it as a count followed by a kind and a
// body for each section. Kinds other than the log are made by functions registered in one static
// table, so a kind's maker has to be registered before a list holding that kind is read. Reading
// builds the new sections aside and moves them into the list once the last one has succeeded.
// Sizing, reporting and writing walk the list in its order, and writing stops at the first section
// that fails.
std::array<ScrRptMaker, 3>& Makers() {
    static std::array<ScrRptMaker, 3> makers{};
    return makers;
}

} // namespace

ScrRptMaker SetScrRptMaker(WORD kind, ScrRptMaker maker) {
    // Slot 0 of the table stays null because the log is refused here. A null answer therefore
    // means either a refused kind or a kind that had no maker before.
    if (kind == CScrRpt::KIND_LOG || kind >= Makers().size())
        return nullptr;
    return std::exchange(Makers()[kind], maker);
}

std::unique_ptr<CScrRpt> MakeScrRpt(WORD kind, int variant) {
    if (kind == CScrRpt::KIND_LOG)
        return std::make_unique<CScrRptLog>();
    if (kind >= Makers().size() || Makers()[kind] == nullptr)
        return nullptr;
    std::unique_ptr<CScrRpt> section = Makers()[kind](kind, variant);
    // A maker that answers with another kind would write a list that reads back differently.
    if (section && section->GetTypeId() != kind)
        return nullptr;
    return section;
}

bool CScrRptList::InsertAt(std::unique_ptr<CScrRpt> section, std::size_t index) {
    if (!section || index > m_sections.size())
        return false;
    // Room grows by ten at a time: a list full at 10 sections gets a capacity of 20 before the
    // insertion.
    if (m_sections.size() == m_sections.capacity())
        m_sections.reserve(m_sections.capacity() + kGrowBy);
    m_sections.insert(m_sections.begin() + static_cast<std::ptrdiff_t>(index), std::move(section));
    return true;
}

void CScrRptList::RemoveAt(std::size_t index) {
    if (index < m_sections.size())
        m_sections.erase(m_sections.begin() + static_cast<std::ptrdiff_t>(index));
}

void CScrRptList::Clear() {
    DeleteAll();
}

void CScrRptList::DeleteAll() {
    m_sections.clear();
}

int CScrRptList::CountEnabled() const {
    int count = 0;
    for (const auto& section : m_sections)
        count += section->IsEnabled() ? 1 : 0;
    return count;
}

std::size_t CScrRptList::GetSize() const {
    // WriteBody's count takes two of these three bytes, and each section adds two for its kind.
    // Two sections of 20 bytes give 3 + 2 * (2 + 20) = 47.
    std::size_t size = 3;
    for (const auto& section : m_sections)
        size += 2 + section->GetSize();
    return size;
}

CReportDataItemBase* CScrRptList::AddReportItems(CReportTypeData* reportType, CReportModel* model,
                                                 CReportDataItemBase* after) {
    // Each section receives the item the previous one returned, which keeps the report in list
    // order. An empty list hands back the item passed in.
    for (const auto& section : m_sections)
        after = section->AddReportItems(reportType, model, after);
    return after;
}

// A kind nobody makes, or a section that fails its own read, fails the whole read: read as an empty
// list, the next save would erase every section of the test.
WORD CScrRptList::ReadBody(std::istream& is) {
    // The old sections go before anything is read, so a failed read leaves the list empty and only
    // the 0 returned tells it from a stored empty list.
    DeleteAll();
    WORD count = 0;
    // A section takes at least the two bytes of its kind, so a count of 500 needs 1000 more bytes.
    // A count the stream cannot hold is refused before memory is reserved for it.
    if (!NStream::Read(is, count) || !NStream::CanRead(is, 2ULL * count))
        return 0;
    std::vector<std::unique_ptr<CScrRpt>> sections;
    sections.reserve(count);
    for (WORD i = 0; i < count; ++i) {
        WORD kind = 0;
        if (!NStream::Read(is, kind))
            return 0;
        std::unique_ptr<CScrRpt> section = MakeScrRpt(kind, m_variant);
        if (!section || section->Read(is) == 0)
            return 0;
        sections.push_back(std::move(section));
    }
    m_sections = std::move(sections);
    return 1;
}

WORD CScrRptList::WriteBody(std::ostream& os) {
    NStream::Write(os, static_cast<WORD>(m_sections.size()));
    for (const auto& section : m_sections) {
        NStream::Write(os, section->GetTypeId());
        if (section->Write(os) == 0)
            return 0;
    }
    return os ? 1 : 0;
}
