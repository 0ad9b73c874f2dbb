#pragma once
// A table item of a report type, over columns of the model's data set.
#include "reportsys/model/ReportDataItemBase.h"

class CReportTableData : public CReportDataItemBase {
public:
    CReportTableData();
    ~CReportTableData() override = default;

    // The common part; the body of this kind follows it once the kind's content is built.
    bool Write(std::ostream& os) const override;
    bool Read(std::istream& is) override;
};
