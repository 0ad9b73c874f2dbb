/*
 * Works out how much more volume a later intrusion cycle takes in than an earlier one, walking the
 * earlier table from its largest pore size down. The constructor computes each step and AppendStep
 * adds it to six parallel vectors, so one index means the same step in each of them.
 */
#include "hgreports/reverberi/ReverberiRow.h"

#include "core/numeric/InterpTable.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTiny = 1e-9;

} // namespace

CReverberiRow::CReverberiRow(const CInterpTable& previous, const CInterpTable& current) {
    const std::uint32_t count = previous.GetCount();
    if (count == 0 || current.GetCount() == 0)
        return;
    const CNumArray& px = previous.GetX();
    const CNumArray& py = previous.GetY();
    const double d0 = px[count - 1];
    startSize.SetValue(d0);
    const double c0 = current.Evaluate(d0);
    const double smallest = current.GetX()[0];
    double vPrev = 0;
    double dPrev = d0;
    for (std::uint32_t i = count; i >= 1; --i) {
        const double d = px[i - 1];
        if (d < smallest)
            break;
        // Both cycles are zeroed at d0: if current rises from 10 to 14 and previous from 8 to 11,
        // v is 4 - 3 = 1.
        const double v = (current.Evaluate(d) - c0) - (py[i - 1] - py[count - 1]);
        const double dv = v - vPrev;
        // The first step has d equal to dPrev, so its differential is 0 instead of a division by
        // zero.
        const double differential = dPrev - d > kTiny ? dv / (dPrev - d) : 0.0;
        double logDifferential = 0.0;
        if (d > kTiny && dPrev > kTiny) {
            const double step = std::log10(dPrev) - std::log10(d);
            if (step > kTiny)
                logDifferential = dv / step;
        }
        AppendStep(d, d0, v, dv, differential, logDifferential);
        // The next increment is measured from the unclamped difference.
        vPrev = v;
        dPrev = d;
    }
}

void CReverberiRow::AppendStep(double d, double d0, double v, double dv, double differential,
                               double logDifferential) {
    poreSizes.push_back(d);
    conicityRatios.push_back(d0 / d);
    volumeDifferences.push_back(std::max(v, 0.0));
    volumeIncrements.push_back(std::max(dv, 0.0));
    differentials.push_back(std::max(differential, 0.0));
    logDifferentials.push_back(std::max(logDifferential, 0.0));
}
