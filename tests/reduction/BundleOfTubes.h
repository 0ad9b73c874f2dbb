#pragma once
// A synthetic sample from a known bundle of cylindrical tubes: the pore volume is spread over
// log10(D) as a normal distribution (median D50, spread sigma decades). Pressures are chosen,
// each gives its diameter by Washburn (D = K / P), and the collected volume at P is the volume of
// all tubes wider than D.
#include "ReductionTestSupport.h"

#include <cmath>
#include <vector>

struct SBundle {
    double totalVolume = 0.5;    // mL/g
    double medianDiameter = 1e4; // Å (1 µm)
    double sigma = 0.3;          // decades of diameter
    double sampleMass = 2.0;     // g
    int pointsPerDecade = 20;
    double lowPressure = 1.0;
    double highPressure = 60000.0;

    // Volume per gram of the tubes wider than d.
    double VolumeWiderThan(double d) const {
        const double z = (std::log10(d) - std::log10(medianDiameter)) / sigma;
        return totalVolume * 0.5 * std::erfc(z / std::sqrt(2.0));
    }
    // The bundle's pore area: 4 V / D integrated over the distribution.
    double TotalArea() const {
        const double s = sigma * std::log(10.0);
        return 40000.0 * totalVolume / medianDiameter * std::exp(s * s / 2);
    }
    // Half of the area lies in tubes wider than this.
    double MedianDiameterByArea() const {
        return std::pow(10.0, std::log10(medianDiameter) - sigma * sigma * std::log(10.0));
    }
    double PeakLogDifferential() const { return totalVolume / (sigma * std::sqrt(2 * 3.14159265358979)); }

    // The collected points (absolute volumes, mL) for the Washburn constant k.
    std::vector<SPoint> Points(double k) const {
        std::vector<SPoint> points;
        const int n = static_cast<int>(std::floor(std::log10(highPressure / lowPressure) * pointsPerDecade));
        for (int i = 0; i <= n; ++i) {
            const double p = lowPressure * std::pow(10.0, static_cast<double>(i) / pointsPerDecade);
            points.push_back({p, VolumeWiderThan(k / p) * sampleMass});
        }
        return points;
    }

    void Fill(CSampleParts& parts) const {
        parts.sampleMass = sampleMass;
        parts.AddSet(Points(parts.K()));
    }
};
