#pragma once
// Least-squares straight line accumulated point by point: mode 0 a free line, mode 1 a line
// through the origin; a negative mode answers 0 everywhere.
class CLinearFit {
public:
    // Modes 2 and above become 0.
    explicit CLinearFit(int mode = 0);

    void Add(double x, double y);

    int GetCount() const { return m_count; }
    int GetMode() const { return m_mode; }
    double GetSlope() const;
    double GetIntercept() const;
    // Intercept of the regression of x on y.
    double GetXIntercept() const;
    double GetCovariance() const;
    double GetCorrelation() const;

private:
    double XDivisor() const;
    double YDivisor() const;

    int m_count = 0;
    double m_n = 0;
    double m_sumX = 0;
    double m_sumX2 = 0;
    double m_sumY = 0;
    double m_sumY2 = 0;
    double m_sumXY = 0;
    int m_mode = 0;
    // Whether the x (y) values differ at all. With equal values the divisor n*Sxx - Sx*Sx is
    // zero only when the values are exactly representable; otherwise it is rounding noise,
    // and a quotient by it would be a meaningless, often huge number.
    double m_firstX = 0;
    double m_firstY = 0;
    bool m_xVaries = false;
    bool m_yVaries = false;
};
