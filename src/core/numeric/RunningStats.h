#pragma once
// Running statistics of a stream of values: count, mean, spread and the extremes. The standard
// deviation is the population one. The mean and the spread are accumulated as running mean and
// sum of squared deviations from it (Welford), so a signal far from zero keeps its small spread and
// a constant signal has a spread of exactly 0. A value that is not finite is counted apart and
// makes every statistic not a number: it cannot be evaluated, and is never replaced by a number.
class CRunningStats {
public:
    CRunningStats() { Reset(); }

    void Reset();
    void Add(double x);

    // The finite values added.
    double GetCount() const { return m_n; }
    // The values added that were not finite (not a number or infinite).
    double GetNonFiniteCount() const { return m_nonFinite; }
    bool HasNonFinite() const { return m_nonFinite > 0; }
    double GetMean() const;
    double GetStdDev() const;
    // Standard deviation over mean; 0 unless the mean is positive.
    double GetCV() const;
    // +1.7976931348623157e308 and -1.7976931348623157e308 while empty.
    double GetMin() const;
    double GetMax() const;

private:
    double m_n = 0;
    double m_mean = 0;
    // Sum of the squared deviations from the running mean.
    double m_squares = 0;
    double m_min = 0;
    double m_max = 0;
    double m_nonFinite = 0;
};
