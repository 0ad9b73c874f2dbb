#pragma once
// A graph item of a report type, over columns of the model's data set.
#include "reportsys/model/ReportDataItemBase.h"

class CReportGraphData : public CReportDataItemBase {
public:
    CReportGraphData();
    ~CReportGraphData() override = default;
    // Graph windows redraw whole whatever changed, so they are always told code 5.
    void NotifyView(View* view, DWORD code) override;

    // The common part; the body of this kind follows it once the kind's content is built.
    bool Write(std::ostream& os) const override;
    bool Read(std::istream& is) override;
};
