#pragma once
// The pore-throat ratio item: for every intrusion point, the extrusion pore diameter at the same
// share of the intruded volume divided by the intrusion pore diameter, over that share, as a graph
// or a table. It needs an extrusion branch of at least two points.
#include "hgreports/models/ModelReport.h"

#include <vector>

class CColumnTableBuilder;
class CRSGraphCurveData;

enum EPoreThroatOutput : int {
    PORE_THROAT_OUTPUT_NONE = 0,
    PORE_THROAT_OUTPUT_GRAPH = 1,
    PORE_THROAT_OUTPUT_TABLE = 2
};

class CPoreThroatRatio : public CGraphTableModelReport {
public:
    static constexpr BYTE kVersion = 3;

    CPoreThroatRatio();
    CPoreThroatRatio(const CPoreThroatRatio& other);
    ~CPoreThroatRatio() override;

    void Reset() override;
    std::size_t GetSize() const override;
    BYTE GetVersion() const override { return kVersion; }
    CStr GetClassName() const override { return CStr(u"CPoreThroatRatio"); }

    CStr GetInteractiveEditorName(int index) const override;
    CStr GetPageTitle(WORD page) const override;
    bool Edit(CContainer* container) override;
    bool OpenInteractiveEditor(CWnd* parent, Hub* hub, CT2Sample* sample, int index) override;

    // The ratios of the data; 1 when it ran to the end, 0 without data or extrusion branch.
    using CT2Report::Calculate;
    int Calculate(const CT2PreparedData* data);
    CReportDataItemBase* OnGenerate(WORD page, CT2PreparedData& data, CReportTypeData* reportType,
                                    CReportModel* model, CReportDataItemBase* anchor) override;
    CReportDataItemBase* AppendSettingsReport(CReportTypeData* reportType, CReportModel* model,
                                              BYTE exportFlag, CReportDataItemBase* anchor) override;

    // The percentages as x and the ratios as y; the number of points.
    int FillCurve(CRSGraphCurveData* curve) const;
    void FillTable(CColumnTableBuilder& table) const;
    static void SetUpTableColumns(CColumnTableBuilder& table);

    const std::vector<double>& GetRatios() const { return m_ratios; }
    const std::vector<double>& GetPercentages() const { return m_percentages; }
    bool IsComputed() const { return m_computed != 0; }

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    std::vector<double> m_ratios;
    std::vector<double> m_percentages;
    BYTE m_computed = 0;
};
