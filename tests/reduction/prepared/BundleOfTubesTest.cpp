// A synthetic sample from a known bundle of cylindrical tubes: the pore volume is spread over
// log10(D) as a normal distribution (median D50, spread sigma decades). Pressures are chosen,
// each gives its diameter by Washburn (D = K / P), and the collected volume at P is the volume of
// all tubes wider than D. The reduction must give back the totals and medians of the bundle.
//
// Tolerances, and why (the errors the reduction shows on these bundles in brackets):
// - Total volume 0.01 %: the only losses are the tails of the bundle outside the measured range
//   (below 1e-6 of the volume here) and the single-precision columns (about 1e-7). [1e-6]
// - Median diameter by volume 0.1 %: it is bisected to 1e-6 on an Akima curve through 20 points
//   per decade of pressure; the curve's error between points on this smooth error-function
//   shape is a few thousandths of a percent. [5e-5]
// - Total pore area 0.5 %: the reduction gives each interval the area 40000 dV / Dm with Dm the
//   arithmetic mean of its end diameters. With 20 points per decade (a diameter ratio of 1.122)
//   the mean overstates the interval's geometric diameter by (ln 1.122)^2 / 8, about 0.17 %, so
//   the area comes out low by about that much. [0.11 % to 0.16 %]
// - Median diameter by area 0.5 %: read from an Akima curve of area against pressure, it carries
//   the area's discretisation error. [0.10 % to 0.17 %]
// - Peak of dV/dlogD, plain 1 %: the sampled intervals miss the peak by at most half an interval
//   (0.025 decades), which lowers the value by under 0.4 %. [0.17 % to 0.29 %]
// - Peak of dV/dlogD, smoothed 3 %: the derivative is taken over nine of 250 samples spread over
//   the whole range (U = 4.8 / 249 decades apart), which flattens a normal peak by about
//   (sum of m^4 / 30) U^2 / (6 sigma^2) = 11.8 U^2 / (6 sigma^2): 1.8 % for the narrowest bundle
//   (sigma 0.2 decades), plus the sampling offset above. [0.47 % to 2.3 %]
#include "BundleOfTubes.h"
#include "ReductionTestSupport.h"
#include "reduction/prepared/T2PreparedData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

struct SRecovered {
    double volume;
    double median;
    double area;
    double medianByArea;
    double peak;
};

SRecovered Reduce(const SBundle& bundle, bool smoothed) {
    CSampleParts parts;
    parts.params.reductionOptionB = smoothed ? 1 : 0;
    bundle.Fill(parts);
    auto data = parts.Make();
    EXPECT_TRUE(data->Prepare());
    const std::vector<double> logDiff = Column(*data, 0, COL_LOG_DIFFERENTIAL_VOLUME);
    return {data->GetTotalIntrusionVolume(), data->GetMedianDiameterByVolume(), data->GetTotalPoreArea(),
            data->GetMedianDiameterByArea(), *std::max_element(logDiff.begin(), logDiff.end())};
}

void ExpectRelative(double actual, double expected, double tolerance, const char* what) {
    EXPECT_NEAR(actual / expected, 1.0, tolerance) << what << ": " << actual << " against " << expected;
}

TEST(BundleOfTubes, ReductionRecoversTheBundle) {
    struct Case {
        double median;
        double sigma;
    };
    for (const Case c : {Case{1e4, 0.3}, Case{300, 0.2}, Case{2e5, 0.4}}) {
        SBundle bundle;
        bundle.medianDiameter = c.median;
        bundle.sigma = c.sigma;
        for (const bool smoothed : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "median " << c.median << " sigma " << c.sigma << " smoothed " << smoothed);
            const SRecovered r = Reduce(bundle, smoothed);
            ExpectRelative(r.volume, bundle.totalVolume, 0.0001, "total volume");
            ExpectRelative(r.median, bundle.medianDiameter, 0.001, "median diameter by volume");
            ExpectRelative(r.area, bundle.TotalArea(), 0.005, "total pore area");
            ExpectRelative(r.medianByArea, bundle.MedianDiameterByArea(), 0.005, "median diameter by area");
            ExpectRelative(r.peak, bundle.PeakLogDifferential(), smoothed ? 0.03 : 0.01, "peak of dV/dlogD");
        }
    }
}

} // namespace
