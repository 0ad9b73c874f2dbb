#pragma once
// The report list as a sample's report options hold it: the options stream, count and print the
// list through this wrapper, which owns one of the two report lists.
#include "sample/report/T2ReportOptions.h"

#include <memory>
#include <vector>

class CHgReportListBase;

class CHgReportListData : public IReportListData {
public:
    explicit CHgReportListData(std::unique_ptr<CHgReportListBase> list);
    ~CHgReportListData() override;

    // The list's own record (version byte and body).
    WORD Read(std::istream& is) override;
    WORD Write(std::ostream& os) override;
    std::size_t GetSize() const override;
    void Clear() override;

    int CountEnabledReports() const override;
    CReportDataItemBase* AppendReportText(CReportTypeData* reportType, CReportModel* model,
                                          CReportDataItemBase* previous) const override;

    // The items a new method presets, one per position.
    std::size_t GetItemCount() const override;
    IReportListItem* GetItem(std::size_t index) override;

    CHgReportListBase& GetList() const { return *m_list; }

private:
    std::unique_ptr<CHgReportListBase> m_list;
    std::vector<std::unique_ptr<IReportListItem>> m_presetItems;
};

// The lists a report options record holds: the current one, and the previous generation's.
std::unique_ptr<IReportListData> MakeCurrentReportListData();
std::unique_ptr<IReportListData> MakePreviousReportListData();

// The report list of a sample's report options, or null when they hold none of these.
CHgReportListBase* GetHgReportList(const CT2ReportOptions& options);

// Installs the current list as the one every report options record makes.
void RegisterHgReportLists();
