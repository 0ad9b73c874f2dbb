#include "reportsys/model/ReportTextData.h"

CReportTextData::CReportTextData() : CReportDataItemBase(REPORT_ITEM_TEXT) {}

bool CReportTextData::Write(std::ostream& os) const {
    return WriteCommonPart(os);
}

bool CReportTextData::Read(std::istream& is) {
    return ReadCommonPart(is);
}

void CReportTextData::SetText(const CStr& text) {
    if (text == m_text)
        return;
    m_text = text;
    Raise(REPORT_CHANGE_CONTENT);
}
