#pragma once
// The material compressibility item of the porosimetry report lists: a quadratic fitted to the
// uncorrected intruded volume at high pressure, reported as its linear and quadratic coefficients
// and residual, with a graph of measured and fitted volumes and a table of the points. The fit
// itself is the reduction's (CMaterialCompressibilityFit), which the item holds with its fit range
// and results, so the summary, the reduction's correction and the report all fit the same way.
#include "hgreports/models/ModelReport.h"
#include "reduction/model/MaterialCompressibilityFit.h"

class CColumnTableBuilder;
class CRSGraphAxisData;
class CRSGraphCurveData;
class CReportGraphData;
class CSummaryTableBuilder;

class CMaterialCompressibility : public CModelReport {
public:
    static constexpr BYTE kVersion = 3;

    CMaterialCompressibility();
    // Every field, results included: the summary and the reduction work on copies.
    CMaterialCompressibility(const CMaterialCompressibility& other);
    CMaterialCompressibility& operator=(const CMaterialCompressibility&) = delete;
    ~CMaterialCompressibility() override;

    void Reset() override;
    std::size_t GetSize() const override { return 3 + 36; }
    BYTE GetVersion() const override { return kVersion; }
    CStr GetClassName() const override { return CStr(u"CMaterialCompressibility"); }
    CStr GetTitle() const override { return GetName(); }
    // "%s %s" of the item's name and the page's output kind (graph or table).
    CStr GetPageTitle(WORD page) const override;

    int GetOutputCount() const override;
    CStr GetInteractiveEditorName(int /*index*/) const override { return GetName(); }

    // Fits data set 0 of the prepared data (pressures, volumes before any compressibility
    // correction) within the fit range and the item's calculation range.
    bool Fit(const CT2PreparedData& data, CQuadraticFit& fit);

    CReportDataItemBase* OnGenerate(WORD page, CT2PreparedData& data, CReportTypeData* reportType,
                                    CReportModel* model, CReportDataItemBase* anchor) override;
    CReportDataItemBase* AppendSettingsReport(CReportTypeData* reportType, CReportModel* model,
                                              BYTE exportFlag, CReportDataItemBase* anchor) override;
    bool Edit(CContainer* container) override;
    bool OpenInteractiveEditor(CWnd* parent, Hub* hub, CT2Sample* sample, int index) override;

    // The output pieces the report page and an interactive page share.
    void AddResultRows(CSummaryTableBuilder& table) const;
    void SetUpGraph(CReportModel* model, CReportGraphData* graph) const;
    void SetAxisCaptions(CRSGraphAxisData* x, CRSGraphAxisData* y) const;
    void FillCurves(CRSGraphCurveData* measured, CRSGraphCurveData* fitted) const;
    void SetUpTableColumns(CColumnTableBuilder& table) const;
    void SetTableHeaders(CColumnTableBuilder& table) const;
    void FillTableRows(CColumnTableBuilder& table) const;

    // While set, or while an interactive page of the item is open, the graph also shows the
    // points outside the fit range.
    void SetInteractive(bool interactive) { m_interactive = interactive; }
    bool IsInteractive() const { return m_interactive; }
    bool ShowsOutOfRange() const { return m_interactive || IsInInteractiveEditor(); }

    CMaterialCompressibilityFit& GetFit() { return m_fit; }
    const CMaterialCompressibilityFit& GetFit() const { return m_fit; }
    double GetResidual() const { return m_fit.GetResidual(); }
    double GetLinearCoefficient() const { return m_fit.GetLinearCoefficient(); }
    double GetQuadraticCoefficient() const { return m_fit.GetQuadraticCoefficient(); }

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    // 1 graph, 2 table, 0 none for a page index counted over the enabled outputs.
    int OutputKind(WORD page) const;

    CMaterialCompressibilityFit m_fit;
    bool m_interactive = false;
};

// The item's maker at its list positions, and the sample's compressibility fit for the reduction.
void RegisterMaterialCompressibility();
