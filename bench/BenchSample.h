#pragma once
// The 2,500-point sample the reduction benchmarks prepare: an intrusion curve rising over five
// decades of pressure to 0.2 mL (2,000 points), then an extrusion back down (500 points). As on a real unit,
// the points from the high-pressure run (above 30 psia, and the whole extrusion) are head
// corrected unless a benchmark asks for the sample without.
#include "reduction/ReductionTestSupport.h"

#include <cmath>
#include <vector>

inline void FillBenchSample(CSampleParts& parts, bool headCorrected = true) {
    const int intrusion = 2000;
    const int extrusion = 500;
    const double highPressureStart = 30.0;
    std::vector<SPoint> low;
    std::vector<SPoint> high;
    for (int i = 0; i < intrusion; ++i) {
        const double p = std::pow(10.0, -0.5 + 5.25 * i / (intrusion - 1));
        (p < highPressureStart ? low : high).push_back({p, 0.1 * (std::tanh(std::log10(p) - 2.0) + 1.0)});
    }
    std::vector<SPoint> down;
    for (int i = 0; i < extrusion; ++i) {
        const double p = 50000.0 * std::pow(10.0, -3.0 * (i + 1) / extrusion);
        down.push_back({p, 0.16 + 0.04 * std::log10(p / 50000.0) / 3.0});
    }
    // The curve fills about half the stem (0.5 mL), as a well-chosen penetrometer does.
    parts.AddSet(low);
    parts.AddPoints(high, headCorrected);
    parts.points.AddMarker(parts.points.GetPointCount());
    parts.AddPoints(down, headCorrected);
    parts.lowPressurePoints = static_cast<WORD>(low.size());
    parts.sampleMass = 2;
    parts.assemblyMass = 100;
}
