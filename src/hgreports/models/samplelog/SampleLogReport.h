#pragma once
// The sample-log item: the sample's log as a three-column table (date, time, text). A sample that
// keeps no log gives no page content; an empty log gives the titled table without rows.
#include "hgreports/items/T2Report.h"

class CSampleLogReport : public CT2Report {
public:
    CSampleLogReport();
    CSampleLogReport(const CSampleLogReport& other) = default;
    ~CSampleLogReport() override;

    CStr GetClassName() const override { return CStr(u"CSampleLogReport"); }
    CReportDataItemBase* OnGenerate(WORD page, CT2PreparedData& data, CReportTypeData* reportType,
                                    CReportModel* model, CReportDataItemBase* anchor) override;
};
