#pragma once
// One result of the Reverberi report: for a pair of consecutive re-intrusions, how much more volume
// the later cycle takes in than the earlier one from the earlier cycle's largest pore size down to
// each of its smaller pore sizes, with the conicity ratio and the differential forms of that extra
// volume.
#include "core/units/DHGPoreSize.h"
#include "hgreports/reverberi/ReverberiValues.h"
#include "reduction/prepared/ReductionDescriptors.h"
#include "sample/conditions/SampleDescriptors.h"

#include <cstddef>
#include <vector>

class CInterpTable;

class CReverberiRow {
public:
    // previous and current hold ascending pore sizes (base units) and cumulative volumes; the
    // steps run over the previous table's pore sizes from the largest down, as long as they are not
    // below the current table's smallest one. An empty previous table gives no steps.
    CReverberiRow(const CInterpTable& previous, const CInterpTable& current);

    std::size_t GetStepCount() const { return poreSizes.size(); }
    bool HasSteps() const { return !poreSizes.empty(); }

    DHGPoreSize startSize;
    // One value per step, in base units, each shown through the formatter of its quantity:
    // DHGPoreSize, DConicityRatio, DIntrusionVol (difference and increment), DT2DiffPoreVolume and
    // DT2LogDiffPoreVolume. They are kept as plain numbers because a drag of the interactive
    // editor's range computes thousands of them per move, and storing a formatted value formats
    // and parses it.
    std::vector<double> poreSizes;
    std::vector<double> conicityRatios;
    std::vector<double> volumeDifferences;
    std::vector<double> volumeIncrements;
    std::vector<double> differentials;
    std::vector<double> logDifferentials;

private:
    void AppendStep(double d, double d0, double v, double dv, double differential, double logDifferential);
};
