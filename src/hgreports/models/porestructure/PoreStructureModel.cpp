/*
 * Turns the points of a cumulative volume curve into a permeability, a conductivity ratio and two
 * tortuosity figures. ComputePermeability reads the volume at the threshold diameter from an
 * interpolated curve, looks for the interior peak of cubed diameter times excess volume, and
 * builds its results on that peak. The tortuosity functions work straight from the points, without
 * interpolation. ComputeTortuosityValue needs a permeability as input, so a caller that wants both
 * runs ComputePermeability first. Nothing is kept between calls.
 */
#include "hgreports/models/porestructure/PoreStructureModel.h"

#include "core/numeric/InterpTable.h"
#include "core/numeric/NumArray.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kOneOver89 = 0.011235955056179775;
constexpr int kCubic = 1;

CNumArray ToArray(const std::vector<double>& values, std::size_t from = 0) {
    // A start beyond the end gives an empty array; without the test the unsigned subtraction would
    // wrap.
    const std::size_t n = values.size() > from ? values.size() - from : 0;
    CNumArray array(static_cast<std::uint32_t>(n));
    for (std::size_t i = 0; i < n; ++i)
        array[static_cast<std::uint32_t>(i)] = values[from + i];
    return array;
}

} // namespace

SPermeabilityResult ComputePermeability(const SPermeabilityInput& in) {
    SPermeabilityResult result;
    // The negated test also turns away a NaN threshold, which lc <= 0 would let through to the
    // divisions by lc.
    if (!(in.lc > 0)) {
        result.status = kPermeabilityNoThreshold;
        return result;
    }
    const std::size_t n = std::min(in.volumes.size(), in.diameters.size());
    CInterpTable q(kCubic);
    q.SetEnvelopeBackward(ToArray(in.diameters), ToArray(in.volumes));
    const double vc = q.Evaluate(in.lc);
    // Without a point beyond the threshold (a volume above V_c) there is no percolation.
    if (std::none_of(in.volumes.begin(), in.volumes.begin() + static_cast<std::ptrdiff_t>(n),
                     [vc](double v) { return v > vc; })) {
        result.status = kPermeabilityNoMaximum;
        return result;
    }
    // The table of g spans every point, those before the threshold too (g <= 0 there): a table
    // that ended at the first point beyond the threshold would bend the cubic's last pieces by
    // its end condition, and the maximum often lies in those pieces (one segment from the end).
    std::vector<double> g;
    for (std::size_t k = 0; k < n; ++k) {
        const double d = in.diameters[k];
        g.push_back(d * d * d * (in.volumes[k] - vc));
    }
    CInterpTable table(kCubic);
    table.SetEnvelopeBackward(ToArray(in.diameters), ToArray(g));
    if (table.GetCount() == 0) {
        result.status = kPermeabilityNoMaximum;
        return result;
    }
    const double last = table.GetX()[table.GetCount() - 1];
    bool found = false;
    double lmax = 0;
    double best = 0;
    // The loop ends once a position reaches the last abscissa, so a peak at the very end of the
    // table does not count.
    for (double x = table.FindNextExtremum(table.GetX()[0]); last > x; x = table.FindNextExtremum(x)) {
        const double value = table.Evaluate(x);
        // The first extremum is taken whatever its sign, a later one only if it is strictly
        // higher.
        if (!found || value > best) {
            found = true;
            best = value;
            lmax = x;
        }
    }
    if (!found) {
        result.status = kPermeabilityNoMaximum;
        return result;
    }
    const double vmax = q.Evaluate(lmax);
    const double rbvt = in.bulkDensity * in.totalVolume;
    const double share = in.totalVolume != 0 ? vmax / in.totalVolume : 0;
    result.conductivityRatio =
        kOneOver89 * lmax * lmax * (lmax / in.lc) * rbvt * share / (in.constant * in.lc * in.lc);
    const double factor = in.factorEntered != 0 ? in.enteredFactor : result.conductivityRatio;
    // With the computed ratio, C and lc squared cancel out, so the constant changes the
    // permeability only when a factor was entered.
    result.permeability = in.constant * in.lc * in.lc * factor * 1e-5;
    result.status = kPermeabilityComputed;
    return result;
}

double ComputeTortuosityFactor(const STortuosityInput& in) {
    const double x = in.totalVolume * in.bulkDensity;
    // Inside this band the straight line is the whole answer: x = 0.5 gives 2.23 - 0.565 = 1.665.
    // Outside it the line is one multiplier among others and a surface area is needed.
    if (x >= 0.05 && x <= 0.95)
        return 2.23 - 1.13 * x;
    if (!(in.surfaceArea > 0))
        return 0;
    const std::size_t n = std::min(in.volumes.size(), in.diameters.size());
    double sum = 0;
    // Sums volume step over mean diameter: diameters 4 and 2 with volumes 0.1 and 0.4 add 0.3 / 3
    // = 0.1. A step without a rise adds nothing.
    for (std::size_t k = 1; k < n; ++k) {
        const double mean = (in.diameters[k] + in.diameters[k - 1]) * 0.5;
        const double step = in.volumes[k] - in.volumes[k - 1];
        if (mean > 0 && step > 0)
            sum += step / mean;
    }
    return std::pow(4.0 / in.surfaceArea * sum * 10000.0, in.exponent + 1.0) * 0.92 * (2.23 - 1.13 * x);
}

double ComputeTortuosityValue(const STortuosityInput& in) {
    const std::size_t n = std::min(in.volumes.size(), in.diameters.size());
    if (n < 2 || !(in.permeability > 0))
        return 0;
    const auto term = [&in](std::size_t k) { return in.diameters[k] * in.diameters[k] * in.volumes[k]; };
    double sigma = 0.5 * term(0);
    for (std::size_t k = 1; k + 1 < n; ++k)
        sigma += term(k);
    sigma += 0.5 * term(n - 1);
    const double ra = in.apparentDensity;
    const double t = ra / ((in.totalVolume * ra + 1) * (in.permeability * 24)) * (sigma * 0.25) * 1e-5;
    return std::sqrt(std::max(t, 0.0));
}

STortuosityResult ComputeTortuosity(const STortuosityInput& in) {
    STortuosityResult result;
    result.factor = ComputeTortuosityFactor(in);
    result.tortuosity = ComputeTortuosityValue(in);
    return result;
}
