#include "hgreports/lists/ReportListData.h"

#include "hgreports/lists/HgReportList.h"
#include "hgreports/lists/T3XXReportList.h"

CHgReportListData::CHgReportListData(std::unique_ptr<CHgReportListBase> list) : m_list(std::move(list)) {}

CHgReportListData::~CHgReportListData() = default;

WORD CHgReportListData::Read(std::istream& is) {
    return m_list->Read(is);
}

WORD CHgReportListData::Write(std::ostream& os) {
    return m_list->Write(os);
}

std::size_t CHgReportListData::GetSize() const {
    return m_list->GetSize();
}

void CHgReportListData::Clear() {
    m_list->Clear();
}

int CHgReportListData::CountEnabledReports() const {
    return m_list->CountEnabled();
}

CReportDataItemBase* CHgReportListData::AppendReportText(CReportTypeData* reportType, CReportModel* model,
                                                         CReportDataItemBase* previous) const {
    // The options text keeps its row labels.
    return m_list->AppendSettingsReport(reportType, model, 1, previous);
}

std::unique_ptr<IReportListData> MakeCurrentReportListData() {
    return std::make_unique<CHgReportListData>(std::make_unique<CHgReportList>());
}

std::unique_ptr<IReportListData> MakePreviousReportListData() {
    return std::make_unique<CHgReportListData>(std::make_unique<CT3XXReportList>());
}

CHgReportListBase* GetHgReportList(const CT2ReportOptions& options) {
    auto* data = dynamic_cast<CHgReportListData*>(options.GetReportList());
    return data ? &data->GetList() : nullptr;
}

void RegisterHgReportLists() {
    CT2ReportOptions::SetReportListFactory(&MakeCurrentReportListData);
}
