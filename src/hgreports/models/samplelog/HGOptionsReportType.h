#pragma once
// The options item: the sample's information and analysis conditions as the sample documents write
// them, read from the sample's file so that the page shows what is stored. When the file cannot be
// opened (moved, deleted, never saved) the page is written from the sample the report is built
// from, which is what the rest of the report shows.
#include "hgreports/items/T2Report.h"

class CHGOptionsReportType : public CT2Report {
public:
    static constexpr BYTE kVersion = 2;

    CHGOptionsReportType();
    CHGOptionsReportType(const CHGOptionsReportType& other);
    ~CHGOptionsReportType() override;

    void Reset() override;
    std::size_t GetSize() const override;
    BYTE GetVersion() const override { return kVersion; }
    CStr GetClassName() const override { return CStr(u"CHGOptionsReportType"); }

    // Remembers the sample for this item's turn of the report.
    bool OnCalculateForReport(CT2Sample& sample, CT2PreparedData& data) override;
    CReportDataItemBase* OnGenerate(WORD page, CT2PreparedData& data, CReportTypeData* reportType,
                                    CReportModel* model, CReportDataItemBase* anchor) override;

    // Stored with the item; the output does not read it.
    WORD optionWord = 0;

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    // The sample of the report being built; null outside a report's turn.
    const CT2Sample* m_reportSample = nullptr;
};
