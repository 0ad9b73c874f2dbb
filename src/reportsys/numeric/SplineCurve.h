#pragma once
// The Akima spline through a table of measured points: a smooth y(x) that never leaves the range
// of the two points around x. The prepared data resamples intrusion and extrusion curves with it
// and the control charts their distributions, so its results are kept exactly as they are.
#include "platform/runtime/WinTypes.h"
#include "reportsys/model/MMPoint.h"

#include <span>
#include <vector>

class CSplineCurve {
public:
    static constexpr WORD kDefaultMaximum = 2500;
    // The cached argument before any evaluation.
    static constexpr double kNoCachedX = -308.0;
    // Where a value of 0 or below lands on a logarithmic axis.
    static constexpr double kLogOfNothing = -9.0;

    CSplineCurve() = default;

    // Builds over the first n source points; direction 0 for ascending source abscissas, 1 for
    // descending; xIndex 0 takes x as the abscissa, 1 takes y. Tables longer than maximum are
    // thinned by a stride. Points that do not advance the abscissa are skipped. False on failure
    // (no points, fewer than n in the table, a maximum below 3).
    bool Build(std::span<const CMMPoint> source, WORD n, DWORD direction, WORD xIndex, bool logX, bool logY,
               WORD maximum = kDefaultMaximum);

    // x in the transformed space (log10 when the abscissa is logarithmic); y likewise. Beyond the
    // ends the end values hold; 0 when not built.
    double Evaluate(double x);

    bool IsBuilt() const { return m_built != 0; }
    // Accepted points, without the auxiliary ones.
    int GetAcceptedCount() const;
    WORD GetStride() const { return m_stride; }
    // The accepted point i (0-based), transformed.
    const CMMPoint& GetAcceptedPoint(int i) const { return m_points[static_cast<std::size_t>(i) + 1]; }

    // The transform of one coordinate: log10 when asked (kLogOfNothing for 0 and below).
    static double Transform(double value, bool logarithmic);

private:
    CMMPoint TransformedPoint(const CMMPoint& source) const;
    double RawAbscissa(const CMMPoint& source) const;
    bool SelectAscending(std::span<const CMMPoint> source);
    bool SelectDescending(std::span<const CMMPoint> source);
    void ComputeSlopes();

    double m_cachedX = kNoCachedX;
    WORD m_cachedIndex = 0;
    WORD m_count = 0;
    BYTE m_built = 0;
    WORD m_xIndex = 0;
    WORD m_yIndex = 1;
    std::vector<CMMPoint> m_points;
    std::vector<double> m_chords;
    std::vector<double> m_slopes;
    WORD m_sourceCount = 0;
    WORD m_maximum = kDefaultMaximum;
    WORD m_stride = 1;
    BYTE m_logX = 0;
    BYTE m_logY = 0;
    DWORD m_direction = 0;
};
