#pragma once
// Synthetic samples for the model items, written as sample files through the sample documents.
// The common set-up is the summary samples' one (angles 130 and 100 degrees, 485 dyn/cm, a 5 mL
// penetrometer of 50 g with a 1 mL stem, no head pressure, no blank, a 1 g sample and an assembly
// mass that makes the bulk volume exactly 2 mL); sample A is a bundle of tubes with the pore volume
// spread evenly in log D between D1 and D2, and the spec below varies it.
#include "../summary/SummarySamples.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace NModelTest {

using NSummaryTest::SCurve;

// Sample A and its variants: p_j = (K / D2) 10^(j / 20) for j = -10 ... last, V_j = Vt clamp(j / n)
// with n the steps of 1/20 decade between D1 and D2 (80 for the defaults), then, when asked, an
// extrusion set back to 10 psia at constant volume.
struct SModelSpec {
    double vt = 0.5;   // mL/g
    double d1 = 100.0; // Å
    double d2 = 1e6;   // Å
    int firstStep = -10;
    int lastStep = 90;
    bool extrusion = true;
    int extrusionPoints = 20;
    // Changes the volume of step j at pressure p (sample C's compressibility, a noise pattern).
    std::function<double(int j, double p, double v)> adjust;

    int Steps() const { return static_cast<int>(std::lround(20.0 * std::log10(d2 / d1))); }
    double Pressure(double k, int j) const { return k / d2 * std::pow(10.0, j / 20.0); }
    double Volume(int j) const { return vt * std::clamp(static_cast<double>(j) / Steps(), 0.0, 1.0); }

    SCurve Curve(double k) const {
        SCurve curve;
        for (int j = firstStep; j <= lastStep; ++j) {
            const double p = Pressure(k, j);
            const double v = adjust ? adjust(j, p, Volume(j)) : Volume(j);
            curve.intrusion.push_back({p, v});
        }
        if (!extrusion || curve.intrusion.empty())
            return curve;
        const SPoint top = curve.intrusion.back();
        for (int i = 1; i <= extrusionPoints; ++i) {
            const double p =
                top.pressure * std::pow(10.0 / top.pressure, static_cast<double>(i) / extrusionPoints);
            curve.extrusion.push_back({p, top.volume});
        }
        return curve;
    }
};

inline SModelSpec SampleA() {
    return {};
}

// Sample C: sample A with a compressible solid above p1 = p_80: + alpha (p - p1) + beta (p - p1)^2.
constexpr double kAlpha = 1e-6;
constexpr double kBeta = 1e-11;
inline SModelSpec SampleC(double k) {
    SModelSpec spec;
    const double p1 = spec.Pressure(k, 80);
    spec.adjust = [p1](int j, double p, double v) {
        return j >= 80 ? v + kAlpha * (p - p1) + kBeta * (p - p1) * (p - p1) : v;
    };
    return spec;
}

// Sample E: sample A with Vt = 0.08 mL/g.
inline SModelSpec SampleE() {
    SModelSpec spec;
    spec.vt = 0.08;
    return spec;
}

// A fixed +-0.1 % pattern to lay over any spec's volumes (step j decides the sign and size).
inline double Perturb(int j, double v) {
    static constexpr double kPattern[] = {0.001, -0.0007, 0.0004, -0.001, 0.0002, 0.0009, -0.0003};
    return v * (1.0 + kPattern[((j % 7) + 7) % 7]);
}

} // namespace NModelTest

// Sample files of the model samples with the report items installed as the program installs them.
class CModelSampleFixture : public CSummarySampleFixture {
protected:
    // The Washburn constant of the common set-up as the written samples use it.
    static double K() {
        CT2AnalysisCond cond(static_cast<Hub*>(nullptr));
        cond.m_mercury->m_advancingAngle.SetValue(130);
        cond.m_mercury->m_recedingAngle.SetValue(100);
        cond.m_mercury->m_surfaceTension.SetValue(485);
        return cond.GetWashburnFactor(true);
    }

    // Writes the spec as a sample file; configure runs before the file is saved.
    void WriteModelSample(const std::string& name, const NModelTest::SModelSpec& spec,
                          const std::function<void(CT2Sample&)>& configure = {}) {
        WriteSample(
            name, [&spec](double k) { return spec.Curve(k); }, configure);
    }
};
