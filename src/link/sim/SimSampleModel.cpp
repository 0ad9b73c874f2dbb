#include "link/sim/SimSampleModel.h"

#include <algorithm>
#include <cmath>

namespace {

// The Washburn constants the reduction of the collected data uses (diameter in Å from psia, the
// surface tension in dynes/cm), so that a reduced simulated run finds the sample's own pores.
constexpr double kDegreesToRadians = 0.0174532925;
constexpr double kWashburnConstant = -5801.52;
constexpr double kAngstromPerMicron = 1e4;
constexpr double kMedianBisections = 200;
constexpr int kHeadRounds = 4;

} // namespace

SSimSample CSimSampleModel::DefaultForPort(unsigned port) {
    SSimSample sample;
    sample.medianDiameter = 0.5 * (port + 1);
    return sample;
}

CSimSampleModel::CSimSampleModel(const SSimSample& sample, double stemVolume)
    : m_sample(sample), m_stem(std::max(stemVolume, 0.0)) {
    m_washburn = std::fabs(std::cos(sample.contactAngle * kDegreesToRadians) * sample.surfaceTension *
                           kWashburnConstant) /
                 kAngstromPerMicron;
    const double filled = std::max(stemVolume, 0.0) * std::clamp(sample.stemFill, 0.0, 1.0);
    const double compression = std::clamp(sample.compression, 0.0, 1.0);
    if (sample.topPressure > 0)
        m_compressionSlope = filled * compression / sample.topPressure;
    m_poreVolume = 1.0;
    const double share = PoreVolumeAbove(DiameterAt(sample.topPressure));
    m_poreVolume = share > 0 ? filled * (1.0 - compression) / share : 0.0;
}

double CSimSampleModel::DiameterAt(double pressure) const {
    return pressure > 0 ? m_washburn / pressure : HUGE_VAL;
}

// The share of pores wider than the diameter is the upper tail of the log-normal; without
// spread every pore has the median diameter.
double CSimSampleModel::PoreVolumeAbove(double diameter) const {
    if (m_sample.medianDiameter <= 0)
        return 0.0;
    if (!(diameter > 0))
        return m_poreVolume;
    const double z = std::log(diameter / m_sample.medianDiameter);
    if (m_sample.spread <= 0)
        return z <= 0 ? m_poreVolume : 0.0;
    return m_poreVolume * 0.5 * std::erfc(z / (m_sample.spread * std::sqrt(2.0)));
}

double CSimSampleModel::IntrusionVolume(double pressure) const {
    const double p = std::max(pressure, 0.0);
    return PoreVolumeAbove(DiameterAt(p)) + m_compressionSlope * p;
}

// Below the highest pressure seen the pores that emptied on the way down fill again along the
// same curve: what stays entrapped never leaves, the rest follows the intrusion curve.
double CSimSampleModel::VolumeAt(double pressure, double highest) const {
    const double p = std::max(pressure, 0.0);
    if (p >= highest)
        return IntrusionVolume(p);
    const double entrapment = std::clamp(m_sample.entrapment, 0.0, 1.0);
    const double top = PoreVolumeAbove(DiameterAt(highest));
    const double here = PoreVolumeAbove(DiameterAt(p));
    return entrapment * top + (1.0 - entrapment) * here + m_compressionSlope * p;
}

// The volume depends on the pressure at the sample and that pressure on the volume; the volume
// changes so little with the head's few psi that a few rounds settle it.
double CSimSampleModel::SamplePressure(double pressure, double head) const {
    if (head == 0.0 || m_stem <= 0)
        return pressure;
    double at = pressure + head;
    for (int round = 0; round < kHeadRounds; ++round)
        at = pressure + (1.0 - VolumeAt(at, std::max(m_highest, at)) / m_stem) * head;
    return at;
}

double CSimSampleModel::Step(double pressure, double head) {
    const double at = SamplePressure(pressure, head);
    const double volume = VolumeAt(at, m_highest);
    m_highest = std::max(m_highest, at);
    return volume;
}

double CSimSampleModel::MedianDiameter(double low, double high) const {
    if (!(low > 0) || !(high > low))
        return 0.0;
    const double base = IntrusionVolume(low);
    const double half = (IntrusionVolume(high) - base) / 2;
    double lo = low;
    double hi = high;
    for (int i = 0; i < kMedianBisections && hi - lo > lo * 1e-12; ++i) {
        const double mid = std::sqrt(lo * hi);
        if (IntrusionVolume(mid) - base < half)
            lo = mid;
        else
            hi = mid;
    }
    return DiameterAt(std::sqrt(lo * hi));
}
