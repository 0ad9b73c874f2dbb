#pragma once
// A power law y = a * (x - x0)^s fitted as a straight line through (ln(x - x0), ln y). Points at or
// left of x0 and points with y <= 0 have no logarithm and are left out of the line.
#include "core/numeric/LinearFit.h"

#include <vector>

class CPowerLawFit {
public:
    // Restarts the line with every usable point of the two lists (the shorter one's length).
    void Fit(const std::vector<double>& x, const std::vector<double>& y, double x0);
    // 0 at or left of x0.
    double Evaluate(double x) const;

    double GetSlope() const { return m_line.GetSlope(); }
    double GetIntercept() const { return m_line.GetIntercept(); }
    double GetOffset() const { return m_x0; }
    int GetPointCount() const { return m_line.GetCount(); }
    // Whether the line received points at two different x: only then are slope and intercept a fit
    // (points all at one pressure would give a slope of 0 that looks like a result).
    bool HasSpread() const { return m_spread; }

private:
    double m_x0 = 0;
    CLinearFit m_line{0};
    bool m_spread = false;
};
