#pragma once
// The log section of a service test's report: the test's sample log as a table.
#include "service/sections/ScrRpt.h"

class CScrRptLog : public CScrRpt {
public:
    CScrRptLog();

    std::unique_ptr<CScrRpt> Clone() const override;
    std::unique_ptr<CScrRptView> CreateView(CWnd* parent, const SScrRect& rect,
                                            const CScrRecordCollector* recordings, CScrCollectedData* data,
                                            std::shared_ptr<CSampleLog> log) override;
    // The sample log's table; without a log, nothing (the item passed in).
    CReportDataItemBase* AddResultItems(CReportTypeData* reportType, CReportModel* model,
                                        CReportDataItemBase* after, const CScrRecordCollector* recordings,
                                        CScrCollectedData* data, std::shared_ptr<CSampleLog> log) override;
    bool HasShownItems(const CScrCollectedData* /*data*/) const override { return true; }
    // A log judges nothing.
    SScrSectionVerdict GetVerdicts(const CScrRecordCollector* recordings, CScrCollectedData* data) override;

    void Clear() override;
    std::size_t GetSize() const override { return GetTitle().GetStreamSize() + 3; }
    BYTE GetVersion() const override { return 2; }
    CReportDataItemBase* AddReportItems(CReportTypeData* reportType, CReportModel* model,
                                        CReportDataItemBase* after) override;

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;
};
