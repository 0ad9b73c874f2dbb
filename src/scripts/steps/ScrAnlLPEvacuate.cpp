/*
 * Converts the settings of an evacuation into the block that the script record carries, and gives
 * the evacuate step its name and text. MakeEvacBlock is a free function, so other callers can
 * build the same block with the gauge flags filled in.
 */
#include "scripts/steps/ScrAnlLPEvacuate.h"

#include "scripts/record/ScrScriptT410.h"
#include "scripts/steps/ScrAnlWaitStep.h"
#include "scripts/steps/ScrDescriptors.h"
#include "scripts/steps/ScrStepStrings.h"

SScrEvacBlock MakeEvacBlock(const CLPEvacuation& evacuation, bool withGaugeFlags, DWORD fromAnalysis) {
    SScrEvacBlock block;
    block.rate = static_cast<float>(evacuation.GetEvacRate().GetValue());
    // Without this the two flags keep the block's own defaults. A gauge number other than 1 or 2
    // sets both to 0.
    if (withGaugeFlags) {
        const WORD gauge = evacuation.GetCrossoverGauge();
        block.gaugeIs2 = gauge == 2 ? 1 : 0;
        block.gaugeIs1 = gauge == 1 ? 1 : 0;
    }
    block.mediumCrossover = static_cast<float>(evacuation.GetMediumCrossover());
    block.fastCrossover = static_cast<float>(evacuation.GetFastCrossover().GetValue());
    block.targetPressure = static_cast<float>(evacuation.GetEvacPressure().GetValue());
    // The time is converted from minutes, while the rate and pressures are only narrowed to float.
    block.timeMs = ScrMinutesToMs(static_cast<double>(evacuation.GetEvacTime().GetValue()));
    block.fromAnalysis = fromAnalysis;
    return block;
}

void CScrAnlLPEvacuate::Emit(CScrScriptT410& script, WORD, CScrRecordCollector&) const {
    script.AddRecord15(MakeEvacBlock(m_evacuation, false, 0));
}

CStr CScrAnlLPEvacuate::GetName() const {
    return ScrResText(NScrStepStrings::kEvacuateName);
}

CStr CScrAnlLPEvacuate::GetParamText() const {
    // Only the target pressure and the time are shown, not the rate or the crossovers.
    return ScrFormat(30268, {m_evacuation.GetEvacPressure().FormatWithUnit().Trim(),
                             m_evacuation.GetEvacTime().FormatWithUnit().Trim()});
}
