#include "core/numeric/PeakSearch.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

struct Peak {
    std::int32_t peak = 0;
    std::int32_t start = 0;
    std::int32_t end = 0; // one past the last index
    std::int32_t origin = 0;
};

// The first index p >= s with c[p] > c[p+1] and c[p] != 0; the peak reaches left until s, a
// zero or a rise to the left, and right until the last index, a zero or a rise to the right.
std::optional<Peak> FindNextPeak(const CNumArray& c, std::int32_t s) {
    const auto n = static_cast<std::int32_t>(c.GetCount());
    if (s < 0 || s >= n)
        return std::nullopt;
    std::int32_t p = s;
    while (p < n - 1 && !(c[p] > c[p + 1] && c[p] != 0))
        ++p;
    if (p >= n - 1)
        return std::nullopt;
    std::int32_t left = p;
    while (left > s && c[left] != 0 && !(c[left] < c[left - 1]))
        --left;
    std::int32_t right = p;
    while (right < n - 1 && c[right] != 0 && !(c[right] < c[right + 1]))
        ++right;
    return Peak{p, left, right + 1};
}

// The valley between peaks a and b (indices of their maxima) counts as deep when it lies more
// than f of the lower peak below it.
bool IsValleyDeep(const CNumArray& c, std::int32_t a, std::int32_t b, double f) {
    if (b < a)
        return true;
    const double h = c[b] < c[a] ? c[b] : c[a];
    if (h <= 0)
        return true;
    double m = h;
    if (a < b)
        m = *std::min_element(c.begin() + a, c.begin() + b);
    return f < (h - m) / h;
}

std::vector<Peak> MergeShallowPeaks(const CNumArray& c, const std::vector<Peak>& found, double f) {
    std::vector<Peak> kept;
    for (const Peak& next : found) {
        if (kept.empty() || IsValleyDeep(c, kept.back().peak, next.peak, f)) {
            kept.push_back(next);
            continue;
        }
        Peak& current = kept.back();
        current.end = next.end;
        if (c[next.peak] > c[current.peak])
            current.peak = next.peak;
    }
    return kept;
}

// A peak that ends at the curve's last point has its end one past the axis; its extent is
// then measured to the last point.
double AxisAt(const CNumArray& axis, std::int32_t index) {
    const auto last = static_cast<std::int32_t>(axis.GetCount()) - 1;
    return axis[static_cast<std::uint32_t>(std::clamp(index, 0, last))];
}

std::vector<Peak> DropNarrowPeaks(const CNumArray& axis, const std::vector<Peak>& found, double g) {
    if (axis.IsEmpty())
        return found;
    const double total = std::fabs(axis[0] - axis[axis.GetCount() - 1]);
    std::vector<Peak> kept;
    for (const Peak& peak : found) {
        if (g * total <= std::fabs(AxisAt(axis, peak.start) - AxisAt(axis, peak.end)))
            kept.push_back(peak);
    }
    return kept;
}

CPeakResult ToResult(const std::vector<Peak>& found) {
    CPeakResult result;
    const auto count = static_cast<std::uint32_t>(found.size());
    result.peaks.SetCount(count);
    result.starts.SetCount(count);
    result.ends.SetCount(count);
    result.origins.SetCount(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        result.peaks[i] = found[i].peak;
        result.starts[i] = found[i].start;
        result.ends[i] = found[i].end;
        result.origins[i] = found[i].origin;
    }
    return result;
}

CPeakResult Finish(const CNumArray& curve, const CNumArray& axis, const std::vector<Peak>& found, double f,
                   double g) {
    return ToResult(DropNarrowPeaks(axis, MergeShallowPeaks(curve, found, f), g));
}

} // namespace

CPeakResult FindPeaksInCurve(const CNumArray& curve, const CNumArray& axis, double depthFraction,
                             double spanFraction) {
    const std::size_t room = curve.GetCount() / 2;
    std::vector<Peak> found;
    std::int32_t from = 0;
    while (found.size() < room) {
        const std::optional<Peak> peak = FindNextPeak(curve, from);
        if (!peak)
            break;
        found.push_back(*peak);
        found.back().origin = static_cast<std::int32_t>(found.size() - 1);
        from = peak->end;
    }
    return Finish(curve, axis, found, depthFraction, spanFraction);
}

CPeakResult FindPeaksFromStarts(const CNumArray& curve, const CNumArray& axis,
                                std::span<const CIntArray> starts) {
    const std::size_t room = curve.GetCount() / 2;
    std::vector<Peak> found;
    for (std::size_t i = 0; i < starts.size() && i < room; ++i) {
        const auto origin = static_cast<std::int32_t>(i);
        if (starts[i].IsEmpty()) {
            found.push_back(Peak{0, 0, 0, origin});
            continue;
        }
        const std::optional<Peak> peak = FindNextPeak(curve, starts[i][0]);
        if (!peak)
            break;
        found.push_back(*peak);
        found.back().origin = origin;
    }
    return Finish(curve, axis, found, 0.0, 0.0);
}
