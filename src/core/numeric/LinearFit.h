#pragma once
// Least-squares straight line accumulated point by point: mode 0 a free line, mode 1 a line
// through the origin; a negative mode answers 0 everywhere.
//
// The free line works from running means and sums of products of the deviations from them
// (Welford), not from raw sums: n*Sxx - Sx*Sx cancels for values far from zero and leaves rounding
// noise, while the deviations keep their digits, and values that do not vary give a divisor of
// exactly 0. A point with a coordinate that is not finite is counted apart and makes every
// quantity not a number: the line cannot be evaluated.
class CLinearFit {
public:
    // Modes 2 and above become 0.
    explicit CLinearFit(int mode = 0);

    void Add(double x, double y);

    // The points with finite coordinates.
    int GetCount() const { return m_count; }
    // The points with a coordinate that is not finite.
    int GetNonFiniteCount() const { return m_nonFinite; }
    bool HasNonFinite() const { return m_nonFinite > 0; }
    int GetMode() const { return m_mode; }
    double GetSlope() const;
    double GetIntercept() const;
    // Intercept of the regression of x on y.
    double GetXIntercept() const;
    double GetCovariance() const;
    double GetCorrelation() const;
    // Whether the quantity has a divisor other than zero: the slope and intercept need x that
    // varies (mode 1: an x other than 0), the intercept of x on y needs y that varies, the
    // correlation both. Where these are false the getters answer 0, which callers that judge the
    // value must not take for a result.
    bool CanFormSlope() const;
    bool CanFormXIntercept() const;
    bool CanFormCorrelation() const;

private:
    int m_count = 0;
    int m_nonFinite = 0;
    double m_n = 0;
    double m_meanX = 0;
    double m_meanY = 0;
    // Sums of the products of the deviations from the running means.
    double m_sxx = 0;
    double m_syy = 0;
    double m_sxy = 0;
    // Raw sums for the line through the origin, which divides no difference.
    double m_sumX2 = 0;
    double m_sumXY = 0;
    int m_mode = 0;
};
