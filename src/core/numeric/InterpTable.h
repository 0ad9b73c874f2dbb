#pragma once
// A one-dimensional table y(x) evaluated by linear interpolation (mode 0) or by Akima's cubic
// (mode 1). The reduction and the report items depend on its numbers digit for digit, so every
// formula keeps the operation order it was specified with.
#include "core/numeric/NumArray.h"

#include <cstdint>

class CInterpTable {
public:
    explicit CInterpTable(int mode = 0);
    // Unsorted points are sorted by x and points sharing an x become one point with the mean y.
    // With arrays of different lengths the extra points of the longer one are ignored.
    CInterpTable(const CNumArray& x, const CNumArray& y, int mode);

    void SetMode(int mode);
    int GetMode() const { return m_mode; }

    // Fewer than two points: y of the only point, or 0. Linear mode extends the end segments;
    // Akima mode holds the end values.
    double Evaluate(double x) const;
    double GetSlope(double x) const;
    // The first x above max(x, x0) where an Akima piece has a zero derivative, else the last x.
    double FindNextExtremum(double x) const;

    // Keeps the first point and every later one whose x exceeds all x before it.
    void SetEnvelopeForward(const CNumArray& x, const CNumArray& y);
    // Keeps the last point and, walking back, every one whose x exceeds all x after it; stored
    // in that order, so x ascends.
    void SetEnvelopeBackward(const CNumArray& x, const CNumArray& y);

    // How precisely the stored values are known: x and y to `relative` of their size (for values
    // that were single precision, its epsilon), and y of point i besides to pointRounding[i]
    // (absolute; may be empty). Segment slopes that differ by no more than their rounding count
    // as equal when the Akima node slopes are weighted, so data that are exactly piecewise
    // linear give the flat (0/0) case there and not a weight made of rounding noise. Without
    // rounding (the default) only exactly equal slopes count as equal.
    void SetRounding(double relative, const CNumArray& pointRounding = CNumArray());
    // How far the Akima node slope at knot i may be off by the rounding of the values.
    double GetSlopeRounding(std::uint32_t i) const;

    std::uint32_t GetCount() const { return m_x.GetCount(); }
    const CNumArray& GetX() const { return m_x; }
    const CNumArray& GetY() const { return m_y; }

private:
    // Keeps the points whose x rises past every kept one, walking x from the first point or the last.
    void SetEnvelope(const CNumArray& x, const CNumArray& y, bool backward);
    void Assign(const CNumArray& x, const CNumArray& y);
    void SortByX();
    void MergeEqualX();
    void DropSlopes();
    void EnsureSlopes() const;
    std::uint32_t FindSegment(double x) const;
    double AkimaValue(std::uint32_t i, double x) const;
    double AkimaDerivative(std::uint32_t i, double x) const;
    bool FindZeroOfDerivative(std::uint32_t i, double start, double& root) const;

    // The rounding of segment slope k of m_m (same offset).
    double SegmentRounding(std::uint32_t k) const;

    int m_mode = 0;
    CNumArray m_x;
    CNumArray m_y;
    double m_relativeRounding = 0;
    CNumArray m_pointRounding;
    // Caches filled by the const evaluation functions.
    mutable std::uint32_t m_segment = 0;
    mutable bool m_slopesReady = false;
    // Segment slopes with an offset of 2 (n + 4 values) and node slopes (n values).
    mutable CNumArray m_m;
    mutable CNumArray m_t;
    // The rounding of each segment slope, offset as m_m.
    mutable CNumArray m_r;
};
