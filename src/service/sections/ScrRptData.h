#pragma once
// The data section of a service test's report: the items (tables, graphs, histograms and
// statistics) that show one recording of the test, under the section's title.
#include "service/report/ScrRptItemBase.h"
#include "service/sections/ScrRpt.h"

#include <memory>
#include <optional>
#include <vector>

class CScrRptData : public CScrRpt {
public:
    static constexpr std::size_t kGrowBy = 10;
    static constexpr int kLegacyTextBytes = 64;

    explicit CScrRptData(int variant);
    CScrRptData(const CScrRptData&) = delete;
    CScrRptData& operator=(const CScrRptData&) = delete;

    // Refused (and the item dropped) for an index beyond the count.
    bool InsertItem(std::unique_ptr<CScrRptItemBase> item, std::size_t index);
    void RemoveItem(std::size_t index);
    // Ignored unless both are below the count.
    void SwapItems(std::size_t first, std::size_t second);
    std::size_t GetItemCount() const { return m_items.size(); }
    std::size_t GetItemCapacity() const { return m_items.capacity(); }
    CScrRptItemBase* GetItem(std::size_t index) const {
        return index < m_items.size() ? m_items[index].get() : nullptr;
    }

    int GetVariant() const { return m_variant; }
    const CStr& GetDataSetName() const { return m_dataSet; }
    void SetDataSetName(const CStr& name) { m_dataSet = name; }

    bool HasEditor() const override { return true; }
    // The section's editor under a snapshot of the section: Cancel puts it back as it was.
    bool Edit(CWnd* parent, const CScrRecordCollector* recordings) override;
    HG_SCR_SECTION_OVERRIDES

    BYTE GetVersion() const override { return 2; }
    HG_DATA_CONTAINER_OVERRIDES

private:
    // The recording's table when it exists and holds records.
    CScrCollTableData* FindTable(const CScrRecordCollector* recordings, CScrCollectedData* data,
                                 const CScrRecording** recording) const;
    bool IsItemShown(const CScrRptItemBase& item, const CScrCollectedData* data) const;

    int m_variant;
    CStr m_dataSet;
    std::vector<std::unique_ptr<CScrRptItemBase>> m_items;
};

// The recorded outcomes of a test's steps as the show-if rules take them; none without data.
std::optional<CScrShowIfData::Outcomes> OutcomesOf(const CScrCollectedData* data);
