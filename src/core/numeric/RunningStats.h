#pragma once
// Running statistics of a stream of values: count, sums of the first four powers and the
// extremes. The standard deviation is the population one.
class CRunningStats {
public:
    CRunningStats() { Reset(); }

    void Reset();
    void Add(double x);

    double GetCount() const { return m_n; }
    double GetMean() const;
    double GetStdDev() const;
    // Standard deviation over mean; 0 unless the mean is positive.
    double GetCV() const;
    // +1.7976931348623157e308 and -1.7976931348623157e308 while empty.
    double GetMin() const { return m_min; }
    double GetMax() const { return m_max; }

private:
    double m_n = 0;
    double m_sum = 0;
    double m_sum2 = 0;
    double m_sum3 = 0;
    double m_sum4 = 0;
    double m_min = 0;
    double m_max = 0;
};
