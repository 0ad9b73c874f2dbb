#pragma once
// Sample R: repeated intrusion cycles with known Reverberi results. Cycle 1 is the bundle of tubes'
// intrusion with an extrusion down to the pressure of a 2,000,000 Å extrusion pore size, ending at
// Vr; cycles 2 and 3 intrude at p_j = (K / 10^6) 10^(j / 20), j = 0 .. 80 (D_j = 10^6 10^(-j / 20) Å),
// cycle 2 from Vr to 0.5 mL/g linearly in j, cycle 3 above cycle 2 by a chosen function of j. Every
// extrusion ends like cycle 1's, so the tables of cycles 2 and 3 start at d0 = 2,000,000 Å.
#include "../../reduction/BundleOfTubes.h"

#include <cmath>
#include <functional>
#include <vector>

namespace NSampleR {

constexpr double kStartSize = 2e6;
constexpr double kResidual = 0.1; // mL/g
constexpr double kTop = 0.5;      // mL/g
constexpr double kSlope = 0.05;   // mL/g per decade
constexpr int kSteps = 80;

inline double Size(int j) {
    return 1e6 * std::pow(10.0, -j / 20.0);
}

// Volumes of the later cycles (specific, mL/g) at step j.
inline double Cycle2(int j) {
    return kResidual + (kTop - kResidual) * j / kSteps;
}

struct SSampleR {
    // Extra volume of cycle 3 over cycle 2 at step j; by default s log10(d0 / D_j).
    std::function<double(int)> extra = [](int j) { return kSlope * std::log10(kStartSize / Size(j)); };
    // Intrusions after the first; each later one is the previous plus extra (cycle 3 uses
    // extra, a fourth cycle repeats the third).
    int laterCycles = 2;
    // Number of points of cycle 3 (j = 0 .. lastStep3).
    int lastStep3 = kSteps;
    // Extrusion end pore size per extrusion (index 0 ends cycle 1); 0 keeps kStartSize.
    std::vector<double> extrusionEnd;
    // Extrusions without any points (index as above).
    std::vector<int> emptyExtrusions;
    // Whether the last intrusion is followed by its extrusion.
    bool finalExtrusion = false;
    // Shifts cycle 3's pressures (factor on p_j).
    double cycle3PressureFactor = 1.0;
    // Whether cycle 3 has no points at all.
    bool emptyCycle3 = false;

    double EndSize(std::size_t extrusion) const {
        return extrusion < extrusionEnd.size() && extrusionEnd[extrusion] > 0 ? extrusionEnd[extrusion]
                                                                              : kStartSize;
    }
    bool IsEmpty(int extrusion) const {
        for (int e : emptyExtrusions)
            if (e == extrusion)
                return true;
        return false;
    }

    // The extrusion from pressure `from` down to the end pressure, volumes from `top` down to Vr
    // (absolute volumes for the sample mass).
    std::vector<SPoint> Extrusion(double ke, double from, double top, double mass, std::size_t index) const {
        std::vector<SPoint> points;
        // A data set without points: its only point is excluded.
        if (IsEmpty(static_cast<int>(index)))
            return {{from, top * mass, true}};
        const double end = ke / EndSize(index);
        const int n = 12;
        for (int i = 1; i <= n; ++i) {
            const double f = static_cast<double>(i) / n;
            const double p = from * std::pow(end / from, f);
            points.push_back({p, (top + (kResidual - top) * f) * mass});
        }
        return points;
    }

    // The data sets (intrusion first, absolute volumes) for the Washburn constants of intrusion
    // and extrusion and the sample mass.
    std::vector<std::vector<SPoint>> Sets(double k, double ke, double mass) const {
        std::vector<std::vector<SPoint>> sets;
        SBundle bundle;
        bundle.sampleMass = mass;
        const std::vector<SPoint> first = bundle.Points(k);
        sets.push_back(first);
        sets.push_back(Extrusion(ke, first.back().pressure, first.back().volume / mass, mass, 0));
        std::vector<double> previous(kSteps + 1);
        for (int j = 0; j <= kSteps; ++j)
            previous[static_cast<std::size_t>(j)] = Cycle2(j);
        for (int c = 0; c < laterCycles; ++c) {
            std::vector<double> volumes = previous;
            if (c == 1) {
                for (int j = 0; j <= kSteps; ++j)
                    volumes[static_cast<std::size_t>(j)] = previous[static_cast<std::size_t>(j)] + extra(j);
            }
            const int last = c == 1 ? lastStep3 : kSteps;
            const double factor = c == 1 ? cycle3PressureFactor : 1.0;
            std::vector<SPoint> intrusion;
            if (c == 1 && emptyCycle3) {
                intrusion.push_back({k / Size(0), volumes[0] * mass, true});
            } else {
                for (int j = 0; j <= last; ++j)
                    intrusion.push_back({k / Size(j) * factor, volumes[static_cast<std::size_t>(j)] * mass});
            }
            sets.push_back(intrusion);
            previous = volumes;
            if (c + 1 < laterCycles || finalExtrusion)
                sets.push_back(Extrusion(ke, intrusion.back().pressure, intrusion.back().volume / mass, mass,
                                         static_cast<std::size_t>(c + 1)));
        }
        return sets;
    }

    void Fill(CSampleParts& parts) const {
        parts.sampleMass = SBundle{}.sampleMass;
        for (const std::vector<SPoint>& set : Sets(parts.K(true), parts.K(false), parts.sampleMass))
            parts.AddSet(set);
    }
};

} // namespace NSampleR
