#include "reportsys/model/ReportTableData.h"

CReportTableData::CReportTableData() : CReportDataItemBase(REPORT_ITEM_TABLE) {
    SetFlags(static_cast<BYTE>((GetFlags() & ~kFlag1) | kFlag4));
}

bool CReportTableData::Write(std::ostream& os) const {
    return WriteCommonPart(os);
}

bool CReportTableData::Read(std::istream& is) {
    return ReadCommonPart(is);
}
