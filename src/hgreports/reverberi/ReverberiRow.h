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
    std::vector<DHGPoreSize> poreSizes;
    std::vector<DConicityRatio> conicityRatios;
    std::vector<DIntrusionVol> volumeDifferences;
    std::vector<DIntrusionVol> volumeIncrements;
    std::vector<DT2DiffPoreVolume> differentials;
    std::vector<DT2LogDiffPoreVolume> logDifferentials;

private:
    void AppendStep(double d, double d0, double v, double dv, double differential, double logDifferential);
};
