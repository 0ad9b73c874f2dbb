#pragma once
// The run scripts of an analysis and of a penetrometer calibration, built from the samples of
// the ports, the first sample's analysis conditions and the unit. The run states call these when
// a run starts; everything they need is passed in, so the bytes can be checked on their own.
#include "platform/runtime/WinTypes.h"

#include <optional>
#include <vector>

class CScrScriptT410;
class CT2AnalysisCond;
class CT2Sample;

namespace NAnalysisDownload {

// What a port's sample gives the blocks.
struct SPortSample {
    float mass = 0;
    float stemVolume = 0;
    float constant = 0;
    float headPressure = 0;
    // Pressure (absolute, head-corrected) and volume of the last collected point, when any.
    std::optional<float> lastPressure;
    std::optional<float> lastVolume;
    // Where the sample's low-pressure data end, while it holds no high-pressure run: a first
    // high-pressure run goes on from there.
    std::optional<float> lowPressureEnd;
};

// What a sample gives its port, read as a run reads it.
SPortSample PortOf(const CT2Sample& sample);

// One entry per port in port order; an empty entry is a port without a sample.
using Ports = std::vector<std::optional<SPortSample>>;

struct SHPRun {
    int runMode = 0; // 0 analysis, 1 and 2 the reference runs (2: the blank run on the second port)
    bool transducerOffset = false;
    float atmospheric = 0;
    bool secondPass = false;
    // Set while the HP table is still to be generated from a first pass: the side stays pressurised.
    bool generatedTable = false;
};

constexpr int kMaxPoints = 2500;
constexpr int kPortEntrySize = 16;

// The whole run script of an LP (hpRun empty) or HP analysis: array declarations and the side's
// download. Nothing is written, and false returned, when no port holds a sample.
bool BuildRunScript(CScrScriptT410& script, const Ports& ports, const CT2AnalysisCond& conditions,
                    const std::optional<SHPRun>& hpRun);
void BuildLPDownload(CScrScriptT410& script, const Ports& ports, const CT2AnalysisCond& conditions);
void BuildHPDownload(CScrScriptT410& script, const Ports& ports, const CT2AnalysisCond& conditions,
                     const SHPRun& run);
// The penetrometer calibration: empty ports, one point at the atmospheric pressure and fixed
// evacuation values. `fourPorts` for the model codes with four LP ports.
void BuildPenCalRunScript(CScrScriptT410& script, bool fourPorts, float atmospheric);

// The blocks alone, for the checks of their layout.
std::vector<BYTE> MakeLPBlock(const Ports& ports, const CT2AnalysisCond& conditions);
std::vector<BYTE> MakeHPBlock(const Ports& ports, const CT2AnalysisCond& conditions, const SHPRun& run);

} // namespace NAnalysisDownload
