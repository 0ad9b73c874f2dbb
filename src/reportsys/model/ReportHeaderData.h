#pragma once
// The header item of a report type: drawn at the top of every page, it takes no mouse input.
#include "reportsys/model/ReportDataItemBase.h"

class CReportHeaderData : public CReportDataItemBase {
public:
    CReportHeaderData();
    ~CReportHeaderData() override = default;

    // The common part; the body of this kind follows it once the kind's content is built.
    bool Write(std::ostream& os) const override;
    bool Read(std::istream& is) override;
};
