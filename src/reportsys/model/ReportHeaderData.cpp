#include "reportsys/model/ReportHeaderData.h"

CReportHeaderData::CReportHeaderData() : CReportDataItemBase(REPORT_ITEM_HEADER) {
    SetFlags(static_cast<BYTE>((GetFlags() & ~kFlagMouse) | kFlag4));
}

bool CReportHeaderData::Write(std::ostream& os) const {
    return WriteCommonPart(os);
}

bool CReportHeaderData::Read(std::istream& is) {
    return ReadCommonPart(is);
}
