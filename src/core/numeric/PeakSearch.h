#pragma once
// Peaks of a sampled curve such as a pore-size distribution. Each peak is its maximum's index,
// its first index and its end (one past its last index), in three parallel arrays.
#include "core/numeric/NumArray.h"

#include <cstdint>
#include <span>

struct CPeakResult {
    CIntArray peaks;
    CIntArray starts;
    CIntArray ends;
    // FindPeaksFromStarts: the start record whose search found each peak (the first of the records
    // merged into it); FindPeaksInCurve: the peak's place among the peaks found before merging.
    CIntArray origins;

    std::uint32_t GetCount() const { return peaks.GetCount(); }
};

// All peaks from left to right; peaks separated by a valley that is not deeper than
// `depthFraction` of the lower peak are merged, and peaks whose extent on `axis` is below
// `spanFraction` of the whole axis range are dropped.
CPeakResult FindPeaksInCurve(const CNumArray& curve, const CNumArray& axis, double depthFraction,
                             double spanFraction);

// The next peak from the first index of each start record in turn (an empty record gives a
// peak entry of zeros); the search ends at the first record that finds no peak. Merging and
// dropping run with both fractions 0. origins tells which record each kept peak came from.
CPeakResult FindPeaksFromStarts(const CNumArray& curve, const CNumArray& axis,
                                std::span<const CIntArray> starts);
