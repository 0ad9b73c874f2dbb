#pragma once
// Histogram counts over a linear or logarithmic range: a fixed number of equal bins between two
// bounds, and one counter each for the values below and at or above the range. The service-test
// histogram reports count their recorded values here; scripts' data use the same helper.
#include "core/numeric/NumArray.h"

#include <cstdint>

class CHistogramBins {
public:
    static constexpr int kLogarithmic = 1;

    // Constructed without bins: every value lands in one of the two counters.
    CHistogramBins() = default;

    // n zeroed bins from low to high (the bounds are swapped when low > high) and both counters
    // at 0. Equal bounds give no bins. In logarithmic scale (kLogarithmic) the bins are equal on
    // the natural logarithm of the value; a lower bound that is not above 0 has no logarithm,
    // and bounds that are no finite numbers have no width, so both give no bins as well.
    void Setup(int n, double low, double high, int scale);

    // The counter that x falls into, for the caller to add to: the underflow counter below low,
    // the overflow counter at or above high and for a value that cannot be compared (NaN), else
    // the bin whose range holds x.
    double& FindBin(double x);

    // The n bin centres, the geometric centres in logarithmic scale.
    void GetBinCenters(CNumArray& out) const;

    const CNumArray& GetBins() const { return m_bins; }
    std::uint32_t GetBinCount() const { return m_bins.GetCount(); }
    double GetOverflow() const { return m_overflow; }
    double GetUnderflow() const { return m_underflow; }
    double GetLow() const { return m_low; }
    double GetHigh() const { return m_high; }
    int GetScale() const { return m_scale; }

private:
    bool IsLogarithmic() const { return m_scale == kLogarithmic; }

    int m_scale = 0;
    double m_low = 0;
    double m_high = 0;
    double m_overflow = 0;
    double m_underflow = 0;
    CNumArray m_bins;
    // The bounds on the binning axis: their logarithms in logarithmic scale, else the bounds.
    double m_tLow = 0;
    double m_tHigh = 0;
};
