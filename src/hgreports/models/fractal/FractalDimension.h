#pragma once
// The fractal-dimension item: a power law V = a p^s of the cumulative intrusion volume over the
// pressure, fitted within two user ranges, reported as the dimension D = 3 - s with a graph and a
// table of the points of each fit, and a graph of the volume over the pressure above the threshold.
// The summary fits a copy of the item at its list position for its own rows.
#include "hgreports/models/ModelReport.h"
#include "hgreports/models/fractal/PowerLawFit.h"
#include "link/DT2Pressure.h"

#include <vector>

class CReportGraphData;
class CRSGraphAxisData;

// Which range FitSlope uses: from the threshold pressure up, range 2 or range 1.
enum EFractalFit : int { FRACTAL_FIT_THRESHOLD = 0, FRACTAL_FIT_RANGE2 = 1, FRACTAL_FIT_RANGE1 = 2 };

// The outputs, numbered over the enabled ones in this order.
enum EFractalOutput : int {
    FRACTAL_OUTPUT_NONE = 0,
    FRACTAL_OUTPUT_THRESHOLD_GRAPH = 1,
    FRACTAL_OUTPUT_FIT2_GRAPH = 2,
    FRACTAL_OUTPUT_FIT2_TABLE = 3,
    FRACTAL_OUTPUT_FIT1_GRAPH = 4,
    FRACTAL_OUTPUT_FIT1_TABLE = 5,
};

class CFractalDimension : public CModelReport {
public:
    static constexpr BYTE kVersion = 6;

    CFractalDimension();
    // Every field, results included: the summary works on copies.
    CFractalDimension(const CFractalDimension& other);
    ~CFractalDimension() override;

    void Reset() override;
    std::size_t GetSize() const override;
    BYTE GetVersion() const override { return kVersion; }
    CStr GetClassName() const override { return CStr(u"CFractalDimension"); }

    int GetOutputCount() const override;
    CStr GetInteractiveEditorName(int index) const override;
    CStr GetPageTitle(WORD page) const override;
    // The output kind of page `page`, FRACTAL_OUTPUT_NONE past the enabled ones.
    int GetOutputKind(WORD page) const;

    CReportDataItemBase* OnGenerate(WORD page, CT2PreparedData& data, CReportTypeData* reportType,
                                    CReportModel* model, CReportDataItemBase* anchor) override;
    bool OpenInteractiveEditor(CWnd* parent, Hub* hub, CT2Sample* sample, int index) override;
    CReportDataItemBase* AppendSettingsReport(CReportTypeData* reportType, CReportModel* model,
                                              BYTE exportFlag, CReportDataItemBase* anchor) override;
    bool Edit(CContainer* container) override;

    // Whether a fit was made (at least two points at different pressures in the range); the
    // in-range and out-of-range points, the fitted volumes, the residual and the threshold are
    // kept either way.
    bool FitSlope(int fitKind, const CT2PreparedData& data, CPowerLawFit& fit);
    // The fitted range of a kind.
    std::pair<double, double> GetFitRange(int fitKind) const;

    // While an interactive editor shows the item (its interactive-editor flag), the fit graph also
    // draws the points outside the range, as a linked curve.
    void BuildFitGraph(CReportGraphData& graph, CReportModel* model, bool fit2) const;
    void FillFitGraph(CReportGraphData& graph) const;
    void BuildThresholdGraph(CReportGraphData& graph, CReportModel* model) const;
    void FillThresholdGraph(CReportGraphData& graph) const;
    static void SetAxisCaptions(CRSGraphAxisData* x, CRSGraphAxisData* y, bool threshold);

    double GetThresholdPressure() const { return m_threshold; }
    bool IsThresholdEntered() const { return m_thresholdEntered != 0; }
    double GetResidual() const { return m_residual; }
    const std::vector<double>& GetPressuresInRange() const { return m_pressuresIn; }
    const std::vector<double>& GetVolumesInRange() const { return m_volumesIn; }
    const std::vector<double>& GetPressuresOutOfRange() const { return m_pressuresOut; }
    const std::vector<double>& GetVolumesOutOfRange() const { return m_volumesOut; }
    const std::vector<double>& GetFittedVolumes() const { return m_fitted; }

    // Settings, in their stored order.
    WORD showThresholdGraph = 0;
    WORD showFit1Graph = 1;
    WORD showFit1Table = 0;
    DT2Pressure range1Min;
    DT2Pressure range1Max;
    WORD showFit2Graph = 1;
    WORD showFit2Table = 0;
    DT2Pressure range2Min;
    DT2Pressure range2Max;

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    CReportDataItemBase* AddResultTable(int kind, const CPowerLawFit& fit, CReportTypeData* reportType,
                                        CReportModel* model, CReportDataItemBase* anchor) const;
    CReportDataItemBase* AddPointTable(int kind, CReportTypeData* reportType, CReportModel* model,
                                       CReportDataItemBase* anchor) const;
    void ClearResults();

    double m_threshold = 0;
    BYTE m_thresholdEntered = 0;
    double m_residual = 0;
    std::vector<double> m_pressuresIn;
    std::vector<double> m_volumesIn;
    std::vector<double> m_pressuresOut;
    std::vector<double> m_volumesOut;
    std::vector<double> m_fitted;
};
