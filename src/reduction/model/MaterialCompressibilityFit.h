#pragma once
// The fit half of the material compressibility item: a quadratic of the uncorrected intruded
// volume over pressure within the fit range and the calculation range, with its settings and last
// results. The report item holds one and lends it its settings; the reduction fits a copy.
#include "link/DT2Pressure.h"
#include "platform/runtime/WinTypes.h"
#include "reduction/model/QuadraticFit.h"

#include <span>
#include <utility>
#include <vector>

class CMaterialCompressibilityFit {
public:
    CMaterialCompressibilityFit();

    // Defaults: graph shown, table not; the fit range and the calculation range span the
    // pressure formatter; results cleared.
    void Reset();

    // Fits over data set 0 of prepared data whose status word is dataStatus: its pressures
    // (column 0) and the cumulative volumes before any compressibility correction (column 2).
    // Points inside both the fit range and the calculation range are fitted; the others are
    // kept apart for the graph. Answers true and fills c1, c2, the residual and the fitted
    // volumes when the record's status shows a fit; otherwise the results stay 0 and the
    // record's coefficients are untouched. Data that are not prepared (status not 4 or 5) are
    // not fitted at all.
    bool Fit(WORD dataStatus, std::span<const double> pressures, std::span<const double> volumes,
             CQuadraticFit& fit);

    WORD GetShowGraph() const { return m_showGraph; }
    void SetShowGraph(WORD show) { m_showGraph = show; }
    WORD GetShowTable() const { return m_showTable; }
    void SetShowTable(WORD show) { m_showTable = show; }
    const DT2Pressure& GetFitMinimum() const { return m_fitMinimum; }
    const DT2Pressure& GetFitMaximum() const { return m_fitMaximum; }
    // For the editor fields bound to the stored values.
    WORD& ShowGraphRef() { return m_showGraph; }
    WORD& ShowTableRef() { return m_showTable; }
    DT2Pressure& FitMinimumRef() { return m_fitMinimum; }
    DT2Pressure& FitMaximumRef() { return m_fitMaximum; }
    void SetFitRange(double minimum, double maximum);
    // The item's calculation pressure range, in the order it was set.
    std::pair<double, double> GetPressureRange() const { return m_pressureRange; }
    void SetPressureRange(double first, double second) { m_pressureRange = {first, second}; }

    double GetResidual() const { return m_residual; }
    double GetLinearCoefficient() const { return m_linear; }
    double GetQuadraticCoefficient() const { return m_quadratic; }
    const std::vector<double>& GetPressuresInRange() const { return m_pressuresIn; }
    const std::vector<double>& GetPressuresOutOfRange() const { return m_pressuresOut; }
    const std::vector<double>& GetVolumesInRange() const { return m_volumesIn; }
    const std::vector<double>& GetVolumesOutOfRange() const { return m_volumesOut; }
    const std::vector<double>& GetFittedVolumes() const { return m_fitted; }

private:
    void ClearResults();

    WORD m_showGraph = 1;
    WORD m_showTable = 0;
    DT2Pressure m_fitMinimum;
    DT2Pressure m_fitMaximum;
    std::pair<double, double> m_pressureRange;
    double m_residual = 0.0;
    double m_linear = 0.0;
    double m_quadratic = 0.0;
    std::vector<double> m_pressuresIn;
    std::vector<double> m_pressuresOut;
    std::vector<double> m_volumesIn;
    std::vector<double> m_volumesOut;
    std::vector<double> m_fitted;
};
