#include "reportsys/model/ReportGraphData.h"

CReportGraphData::CReportGraphData() : CReportDataItemBase(REPORT_ITEM_GRAPH) {}

bool CReportGraphData::Write(std::ostream& os) const {
    return WriteCommonPart(os);
}

bool CReportGraphData::Read(std::istream& is) {
    return ReadCommonPart(is);
}

void CReportGraphData::NotifyView(View* view, DWORD /*code*/) {
    CReportDataItemBase::NotifyView(view, REPORT_CHANGE_GRAPH);
}
