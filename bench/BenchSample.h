#pragma once
// The 2,500-point sample the reduction benchmarks prepare: an intrusion curve rising over five
// decades of pressure (2,000 points), then an extrusion back down (500 points).
#include "reduction/ReductionTestSupport.h"

#include <cmath>
#include <vector>

inline void FillBenchSample(CSampleParts& parts) {
    const int intrusion = 2000;
    const int extrusion = 500;
    std::vector<SPoint> up;
    for (int i = 0; i < intrusion; ++i) {
        const double p = std::pow(10.0, -0.5 + 5.25 * i / (intrusion - 1));
        up.push_back({p, 0.5 * (std::tanh(std::log10(p) - 2.0) + 1.0)});
    }
    std::vector<SPoint> down;
    for (int i = 0; i < extrusion; ++i) {
        const double p = 50000.0 * std::pow(10.0, -3.0 * (i + 1) / extrusion);
        down.push_back({p, 0.8 + 0.2 * std::log10(p / 50000.0) / 3.0});
    }
    parts.AddSet(up);
    parts.AddSet(down);
    parts.sampleMass = 2;
    parts.assemblyMass = 100;
}
