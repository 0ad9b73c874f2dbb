/*
 * Turns columns of pore volumes into the numbers a curve is drawn from. Running sums and neighbour
 * differences work directly on the given points. The derivative resamples the curve evenly over
 * log10 of the size, smooths the slope on that grid, then interpolates it at the requested points.
 * The functions share no state, and failure is reported only by the false result.
 */
#include "udr/imported/PoreCurveMath.h"

#include "core/numeric/InterpTable.h"

#include <cmath>
#include <numbers>

namespace {

constexpr std::uint32_t kGridPoints = 200;
constexpr double kNotPositiveLog = 1e-9;

// A size of zero or less has no logarithm; it gets a value just above 0, the place of a size of
// about 1.
double LogOrTiny(double value) {
    return value > 0 ? std::log10(value) : kNotPositiveLog;
}

// The grid value at k, reflected through the nearer end point beyond either end.
double Reflected(const CNumArray& v, int k) {
    // Point reflection continues a straight line past its end: for 5, 7, 9 the value at -1 is 2 *
    // 5 - 7 = 3. The offset beyond an end must stay within the array.
    const int last = static_cast<int>(v.GetCount()) - 1;
    if (k < 0)
        return 2 * v[0] - v[static_cast<std::uint32_t>(-k)];
    if (k > last)
        return 2 * v[static_cast<std::uint32_t>(last)] - v[static_cast<std::uint32_t>(2 * last - k)];
    return v[static_cast<std::uint32_t>(k)];
}

// The nine-point smoothing difference at k, in grid steps.
double NinePointDifference(const CNumArray& v, int k) {
    double sum = 0;
    for (int m = 4; m >= 1; --m)
        sum += m * (Reflected(v, k + m) - Reflected(v, k - m));
    // On a line rising 1 per step, each m adds m * 2m, so the sum is 2 * (16 + 9 + 4 + 1) = 60 and
    // the result is 1.
    return sum / 60;
}

} // namespace

bool AccumulateValues(CNumArray& values, bool forward) {
    const std::uint32_t n = values.GetCount();
    if (n == 0)
        return false;
    if (forward) {
        for (std::uint32_t i = 1; i < n; ++i)
            values[i] += values[i - 1];
        return true;
    }
    // The test comes before the decrement, so the unsigned index stops after 0. 1, 2, 3 becomes 6,
    // 5, 3.
    for (std::uint32_t i = n - 1; i-- > 0;)
        values[i] += values[i + 1];
    return true;
}

bool CumulativeToIncremental(const CNumArray& sizes, const CNumArray& volumes, CNumArray& increments,
                             double& start, double& end) {
    start = 0;
    end = 0;
    increments.Free();
    const std::uint32_t n = volumes.GetCount();
    if (sizes.GetCount() != n)
        return false;
    std::uint32_t rises = 0;
    std::uint32_t falls = 0;
    for (std::uint32_t i = 1; i < n; ++i) {
        rises += volumes[i] > volumes[i - 1] ? 1 : 0;
        falls += volumes[i] < volumes[i - 1] ? 1 : 0;
    }
    // Up to two opposite steps are tolerated, or more if the prevailing ones exceed three times
    // their number: 10 rises against 3 falls pass, 9 against 3 do not. Without any step, as with
    // fewer than two volumes, neither direction holds, so n - 1 below cannot wrap.
    const bool rising = falls < rises && (rises > 3 * falls || falls <= 2);
    const bool falling = rises < falls && (falls > 3 * rises || rises <= 2);
    if (!rising && !falling)
        return false;
    increments.SetCount(n - 1);
    // Steps against the prevailing direction stay as negative increments, so the sums still return
    // the original volumes.
    for (std::uint32_t i = 0; i + 1 < n; ++i)
        increments[i] = rising ? volumes[i + 1] - volumes[i] : volumes[i] - volumes[i + 1];
    if (rising)
        start = volumes[0];
    else
        end = volumes[n - 1];
    return true;
}

bool SmoothedLogDerivative(const CNumArray& x, const CNumArray& y, const CNumArray& points, CNumArray& out,
                           bool ascending, bool perLog) {
    out.Free();
    const std::uint32_t n = x.GetCount();
    if (n < 2 || y.GetCount() < n)
        return false;
    CNumArray lx(n);
    CNumArray ly(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t from = ascending ? i : n - 1 - i;
        lx[i] = LogOrTiny(x[from]);
        ly[i] = y[from];
    }
    // 200 points span 199 steps, which puts the last grid point on the last size.
    const double h = (lx[n - 1] - lx[0]) / (kGridPoints - 1);
    // Equal first and last sizes leave no grid to differentiate over.
    if (!std::isfinite(h) || h == 0)
        return false;
    const CInterpTable curve(lx, ly, 1);
    CNumArray grid(kGridPoints);
    CNumArray values(kGridPoints);
    for (std::uint32_t k = 0; k < kGridPoints; ++k) {
        grid[k] = lx[0] + k * h;
        values[k] = curve.Evaluate(grid[k]);
    }
    CNumArray slopes(kGridPoints);
    for (std::uint32_t k = 0; k < kGridPoints; ++k) {
        const double d = NinePointDifference(values, static_cast<int>(k));
        // By the chain rule dy/dx is the slope per decade divided by x * ln 10, with x taken back
        // from its logarithm.
        slopes[k] = perLog ? d / h : d / (std::pow(10.0, grid[k]) * std::numbers::ln10 * h);
    }
    const CInterpTable derivative(grid, slopes, 1);
    out.SetCount(points.GetCount());
    for (std::uint32_t j = 0; j < points.GetCount(); ++j) {
        const double value = derivative.Evaluate(LogOrTiny(points[j]));
        out[j] = ascending ? value : -value;
    }
    return true;
}
