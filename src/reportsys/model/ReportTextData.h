#pragma once
// A text item of a report type.
#include "reportsys/model/ReportDataItemBase.h"

class CReportTextData : public CReportDataItemBase {
public:
    CReportTextData();
    ~CReportTextData() override = default;

    // The common part; the body of this kind follows it once the kind's content is built.
    bool Write(std::ostream& os) const override;
    bool Read(std::istream& is) override;

    // The plain text of the item (graph titles, exports).
    void SetText(const CStr& text);
    const CStr& GetText() const { return m_text; }

private:
    CStr m_text;
};
