#pragma once
// The list of a service test's report sections, in report order, with the registry through which
// the section kinds other than the log are made.
#include "service/sections/ScrRpt.h"

#include <memory>
#include <vector>

// Makes an empty section of a kind for a script variant; none for a kind it does not make.
using ScrRptMaker = std::unique_ptr<CScrRpt> (*)(WORD kind, int variant);
// Registers the maker of a kind (1 data, 2 summary); returns the one it replaces. Kind 0, the log,
// is always made here.
ScrRptMaker SetScrRptMaker(WORD kind, ScrRptMaker maker);
// A new section of the kind, none for a kind nobody makes.
std::unique_ptr<CScrRpt> MakeScrRpt(WORD kind, int variant);

class CScrRptList : public CDataContainer {
public:
    static constexpr std::size_t kGrowBy = 10;

    explicit CScrRptList(int variant) : m_variant(variant) {}
    CScrRptList(const CScrRptList&) = delete;
    CScrRptList& operator=(const CScrRptList&) = delete;

    // Refused (and the section dropped) for an index beyond the count.
    bool InsertAt(std::unique_ptr<CScrRpt> section, std::size_t index);
    void RemoveAt(std::size_t index);
    void DeleteAll();
    std::size_t GetCount() const { return m_sections.size(); }
    std::size_t GetCapacity() const { return m_sections.capacity(); }
    CScrRpt* GetAt(std::size_t index) const {
        return index < m_sections.size() ? m_sections[index].get() : nullptr;
    }
    int CountEnabled() const;

    // The script's recording definitions, through which the sections find their recordings.
    void SetRecordings(const CScrRecordCollector* recordings) { m_recordings = recordings; }
    const CScrRecordCollector* GetRecordings() const { return m_recordings; }
    int GetVariant() const { return m_variant; }

    HG_DATA_CONTAINER_OVERRIDES

private:
    int m_variant;
    std::vector<std::unique_ptr<CScrRpt>> m_sections;
    const CScrRecordCollector* m_recordings = nullptr;
};
