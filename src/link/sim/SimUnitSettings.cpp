/*
 * Builds a unit's settings from a key reader. Read starts with the constructor's defaults and
 * passes each sample value through Number as its own fallback, so a missing or unusable key leaves
 * the default standing.
 */
#include "link/sim/SimUnitSettings.h"

#include <cmath>
#include <cstdlib>

namespace {

// A key's number, or the fallback when the key is missing, empty, not a number or not finite.
double Number(const SSimUnitSettings::KeyReader& read, const std::string& key, double fallback) {
    const std::string text = read(key);
    if (text.empty())
        return fallback;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // Trailing text is ignored: "12abc" gives 12, while "abc" gives the fallback. "inf", "nan" and
    // an overflowing "1e999" do parse, so the finite check has to refuse them.
    if (end == text.c_str() || !std::isfinite(value))
        return fallback;
    return value;
}

} // namespace

SSimUnitSettings::SSimUnitSettings() {
    for (unsigned i = 0; i < kPorts; ++i)
        samples[i] = CSimSampleModel::DefaultForPort(i);
}

SSimUnitSettings SSimUnitSettings::Read(const KeyReader& read) {
    SSimUnitSettings settings;
    if (!read)
        return settings;
    for (unsigned i = 0; i < kPorts; ++i) {
        SSimSample& sample = settings.samples[i];
        const double median = Number(read, "SimMedian" + std::to_string(i + 1), sample.medianDiameter);
        if (median > 0)
            sample.medianDiameter = median;
        // The shared keys are read again for each port because the fallback is that port's own
        // default. A spread of -0.3 counts as 0.3.
        sample.spread = std::fabs(Number(read, "SimSpread", sample.spread));
        sample.stemFill = Number(read, "SimStemFill", sample.stemFill);
        sample.compression = Number(read, "SimCompression", sample.compression);
        sample.entrapment = Number(read, "SimEntrapment", sample.entrapment);
    }
    settings.forceDownload = Number(read, "SimForceDownload", 0) != 0;
    settings.lpMassInit = Number(read, "SimLPMassInit", 0) != 0;
    settings.hpMassInit = Number(read, "SimHPMassInit", 0) != 0;
    const std::string notReady = read("SimLPPortNotReady");
    for (const char c : notReady) {
        // Each digit counts alone: "1,3" sets entries 0 and 2, and so does "13". Digits outside 1
        // to 4 are skipped.
        if (c >= '1' && c < static_cast<char>('1' + kPorts))
            settings.lpPortNotReady[static_cast<unsigned>(c - '1')] = true;
    }
    return settings;
}
