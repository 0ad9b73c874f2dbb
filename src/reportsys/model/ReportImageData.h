#pragma once
// An image item of a report type.
#include "reportsys/model/ReportDataItemBase.h"

class CReportImageData : public CReportDataItemBase {
public:
    CReportImageData();
    ~CReportImageData() override = default;

    // The common part; the body of this kind follows it once the kind's content is built.
    bool Write(std::ostream& os) const override;
    bool Read(std::istream& is) override;
};
