#pragma once
// The Mayer-Stowe item: the packed-sphere reduction of a powder sample as the prepared data hold
// it (particle size per point, the share of the voids still empty, the porosity of the packing and
// the break-through pressure ratio of intrusion over extrusion), shown as a result table with a
// graph over the particle size or a table of the points. The item computes nothing itself.
#include "hgreports/models/ModelReport.h"

class CSummaryTableBuilder;

enum EMayerStoweOutput : int {
    MAYER_STOWE_OUTPUT_NONE = 0,
    MAYER_STOWE_OUTPUT_GRAPH = 1,
    MAYER_STOWE_OUTPUT_TABLE = 2
};

class CMayerStoweReport : public CGraphTableModelReport {
public:
    static constexpr BYTE kVersion = 1;

    CMayerStoweReport();
    CMayerStoweReport(const CMayerStoweReport& other);
    ~CMayerStoweReport() override;

    std::size_t GetSize() const override;
    BYTE GetVersion() const override { return kVersion; }
    CStr GetClassName() const override { return CStr(u"CMayerStoweReport"); }

    CStr GetInteractiveEditorName(int index) const override;
    CStr GetPageTitle(WORD page) const override;

    CReportDataItemBase* OnGenerate(WORD page, CT2PreparedData& data, CReportTypeData* reportType,
                                    CReportModel* model, CReportDataItemBase* anchor) override;
    bool Edit(CContainer* container) override;
    bool OpenInteractiveEditor(CWnd* parent, Hub* hub, CT2Sample* sample, int index) override;

    // The porosity and the break-through pressure ratio; the ratio shows string 3140 without an
    // extrusion branch, where it is 0 and no result.
    static void AddResultRows(CSummaryTableBuilder& table, const CT2PreparedData& data);

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    CReportDataItemBase* AddGraph(const CT2PreparedData& data, CReportTypeData* reportType,
                                  CReportModel* model, CReportDataItemBase* anchor) const;
    CReportDataItemBase* AddPointTable(WORD page, const CT2PreparedData& data, CReportTypeData* reportType,
                                       CReportModel* model, CReportDataItemBase* anchor) const;
};
