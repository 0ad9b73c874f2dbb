#include "reportsys/model/ReportImageData.h"

CReportImageData::CReportImageData() : CReportDataItemBase(REPORT_ITEM_IMAGE) {}

bool CReportImageData::Write(std::ostream& os) const {
    return WriteCommonPart(os);
}

bool CReportImageData::Read(std::istream& is) {
    return ReadCommonPart(is);
}
