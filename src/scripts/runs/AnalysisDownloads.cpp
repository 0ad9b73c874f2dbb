/*
 * Turns port samples and analysis conditions into the byte blocks and record sequence of a run
 * script. PortOf reduces a sample to the floats a block needs; BuildRunScript then declares the
 * arrays and picks the low- or high-pressure branch. Each branch fills a zeroed block of fixed
 * size at fixed byte offsets and appends it among the other records, so fields left unwritten read
 * as zero. The calibration script reuses the low-pressure sequence with a block and evacuation
 * values of its own.
 */
#include "scripts/runs/AnalysisDownloads.h"

#include "link/RecordBytes.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/document/T2Sample.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/measured/T2CollectedData.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "scripts/record/ScrScriptT410.h"
#include "scripts/steps/ScrAnlLPEvacuate.h"
#include "scripts/steps/ScrAnlWaitStep.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using NRecordBytes::Store;

namespace NAnalysisDownload {

namespace {

// Pressure and volume pairs take 8 bytes each, so 2500 of them fill bytes 80 to 20079 and the scan
// entries start right behind them at 20080.
constexpr std::size_t kPointsOffset = 80;
constexpr std::size_t kScanOffset = 20080;
constexpr std::size_t kLPPortCount = 4;
constexpr std::size_t kHPPortCount = 2;

void StorePort(std::vector<BYTE>& block, std::size_t port, const std::optional<SPortSample>& sample,
               float emptyStemVolume) {
    // Each port owns 16 bytes: index 1 starts at byte 16 and has its head pressure at 28. A port
    // without a sample gets a mass of 1 and the caller's stem volume, and its last two floats keep
    // the block's zeros.
    BYTE* at = block.data() + port * kPortEntrySize;
    if (!sample) {
        Store<float>(at, 1.0f);
        Store<float>(at + 4, emptyStemVolume);
        return;
    }
    Store<float>(at, sample->mass);
    Store<float>(at + 4, sample->stemVolume);
    Store<float>(at + 8, sample->constant);
    Store<float>(at + 12, sample->headPressure);
}

void StorePorts(std::vector<BYTE>& block, const Ports& ports, std::size_t count, float emptyStemVolume) {
    // Ports missing from a short list are stored as empty ones, so the block gets count entries
    // whatever the list's length; ports beyond count are ignored.
    for (std::size_t i = 0; i < count; ++i)
        StorePort(block, i, i < ports.size() ? ports[i] : std::nullopt, emptyStemVolume);
}

template <class Point> std::size_t StorePairs(std::vector<BYTE>& block, const std::vector<Point>& points) {
    // Points past the limit are dropped, which keeps the pairs out of the scan area of a
    // high-pressure block. Callers store the returned number, so the count in the block matches
    // the pairs written.
    const std::size_t n = std::min<std::size_t>(points.size(), kMaxPoints);
    for (std::size_t i = 0; i < n; ++i) {
        Store<float>(block.data() + kPointsOffset + 8 * i, static_cast<float>(points[i].pressure));
        Store<float>(block.data() + kPointsOffset + 8 * i + 4, static_cast<float>(points[i].specificIntVol));
    }
    return n;
}

DWORD SecondsToMs(double seconds) {
    return ScrSecondsToMs(seconds);
}

bool HasSample(const Ports& ports) {
    return std::any_of(ports.begin(), ports.end(), [](const auto& p) { return p.has_value(); });
}

// The highest pressure at which a port's low-pressure data end (0 when none goes on from its data).
double LowPressureDataEnd(const Ports& ports) {
    double end = 0.0;
    for (const auto& port : ports) {
        if (port && port->lowPressureEnd)
            end = std::max(end, static_cast<double>(*port->lowPressureEnd));
    }
    return end;
}

// Shared by the low-pressure run and the calibration, which differ in the evacuation values, fill
// pressure and table they pass. Markers 1 to 5 separate the stages, so moving a record past a
// marker would put it in another stage.
void AppendLPSequence(CScrScriptT410& script, const SScrEvacBlock& evac, double fillPressure,
                      const std::vector<BYTE>& block) {
    script.AddRecord27(CScrT410Types::kStateAnalysis);
    script.AddPhaseMarker(1);
    script.AddRecord32();
    script.AddPhaseMarker(2);
    script.AddRecord17();
    script.AddPhaseMarker(3);
    script.AddRecord15(evac);
    script.AddPhaseMarker(4);
    script.AddRecord16(fillPressure);
    script.AddPhaseMarker(5);
    script.AddLPPressureTable(block);
    script.AddControl7FF4();
    script.AddRecord18();
}

} // namespace

std::vector<BYTE> MakeLPBlock(const Ports& ports, const CT2AnalysisCond& conditions) {
    std::vector<BYTE> block(CScrT410Types::kLPTableSize, 0);
    // Four port entries fill bytes 0 to 63, which is why the equilibration fields start at 64.
    StorePorts(block, ports, kLPPortCount, 0.0f);
    const CEquilOptions& equil = conditions.m_lpEquil;
    const bool byRate = equil.m_equilType == EQUIL_BY_RATE;
    Store<std::int32_t>(block.data() + 64, byRate ? 1 : 0);
    // Interval and rate exclude each other here: the one not chosen is stored as zero, whereas
    // MakeHPBlock stores both.
    Store<DWORD>(block.data() + 68,
                 byRate ? 0 : SecondsToMs(static_cast<double>(equil.m_interval.GetValue())));
    Store<float>(block.data() + 72, byRate ? static_cast<float>(equil.m_rate.GetValue()) : 0.0f);
    std::vector<SLPPoint> points;
    conditions.GetLPPointList(points);
    Store<DWORD>(block.data() + 76, static_cast<DWORD>(StorePairs(block, points)));
    return block;
}

std::vector<BYTE> MakeHPBlock(const Ports& ports, const CT2AnalysisCond& conditions, const SHPRun& run) {
    std::vector<BYTE> block(CScrT410Types::kHPTableSize, 0);
    // Two port entries fill bytes 0 to 31; the start pressures follow at 32 and 36 and the start
    // volumes at 40 and 44. An empty port has a stem volume of 1 here, not 0 as in the
    // low-pressure block.
    StorePorts(block, ports, kHPPortCount, 1.0f);
    // A first run goes on from where the samples' low-pressure data end, also when an older table
    // took them above the table's low-pressure end: no pressure they hold is measured again. The
    // second pass goes on from its first.
    std::vector<SHPPoint> points;
    if (run.secondPass)
        conditions.GetHPLoopPointList(points);
    else
        conditions.GetHPPointList(points, LowPressureDataEnd(ports));
    // A port without a collected point starts at the list's first point.
    const float startPressure = points.empty()
                                    ? static_cast<float>(conditions.m_pressureTable.GetLowPressureEnd())
                                    : static_cast<float>(points.front().pressure);
    for (std::size_t i = 0; i < kHPPortCount; ++i) {
        const auto& port = i < ports.size() ? ports[i] : std::nullopt;
        const bool hasPoint = port && port->lastPressure;
        Store<float>(block.data() + 32 + 4 * i, hasPoint ? *port->lastPressure : startPressure);
        Store<float>(block.data() + 40 + 4 * i, hasPoint && port->lastVolume ? *port->lastVolume : 0.0f);
    }
    // Run mode 2 gives 1 and mode 1 gives 0. An analysis gives 1 only when the first port is
    // empty, for instance when the single sample sits in the second port.
    int selector = 0;
    if (run.runMode == 2)
        selector = 1;
    else if (run.runMode == 0)
        selector = ports.empty() || !ports[0] ? 1 : 0;
    Store<std::int32_t>(block.data() + 48, selector);

    const CEquilOptions& equil = conditions.m_hpEquil;
    const bool scanning = equil.m_altMethod == 1;
    // Scanning outranks the equilibration type: kind 0 gives 2 and another kind 3. Without
    // scanning, equilibration by rate gives 1 and otherwise 0.
    const int mode =
        scanning ? (equil.m_altMethodKind == 0 ? 2 : 3) : (equil.m_equilType == EQUIL_BY_RATE ? 1 : 0);
    Store<std::int32_t>(block.data() + 52, mode);
    Store<DWORD>(block.data() + 56, SecondsToMs(static_cast<double>(equil.m_interval.GetValue())));
    Store<float>(block.data() + 60, static_cast<float>(equil.m_rate.GetValue()));
    Store<std::int32_t>(block.data() + 64, conditions.m_extraIntervalOn != 0 ? 1 : 0);
    Store<DWORD>(block.data() + 68, SecondsToMs(static_cast<double>(conditions.m_extraInterval.GetValue())));

    const std::size_t n = StorePairs(block, points);
    Store<DWORD>(block.data() + 72, static_cast<DWORD>(n));
    if (scanning) {
        // A scan entry takes 16 bytes: pressure, two rate slots of which only the one for the
        // chosen kind is filled, and points per decade. For kind 0, entry 1 starts at 20096 and
        // has its rate at 20100. Using the capped n keeps the entries in step with the pairs.
        for (std::size_t i = 0; i < n; ++i) {
            BYTE* at = block.data() + kScanOffset + 16 * i;
            Store<float>(at, static_cast<float>(points[i].pressure));
            const float rate = static_cast<float>(points[i].scanRate);
            Store<float>(at + 4, equil.m_altMethodKind == 0 ? rate : 0.0f);
            Store<float>(at + 8, equil.m_altMethodKind == 0 ? 0.0f : rate);
            // Clamped before the cast, since a negative number would turn into a huge unsigned
            // one.
            Store<DWORD>(at + 12, static_cast<DWORD>(std::max<std::int32_t>(points[i].pointsPerDecade, 0)));
        }
        // Without scanning this count stays zero, as does the whole scan area.
        Store<DWORD>(block.data() + 76, static_cast<DWORD>(n));
    }
    return block;
}

// Values whose source is absent keep their zero defaults. The last point is filled in only when
// the sample has both a penetrometer and collected points, because pressure and volume are read
// through the penetrometer.
SPortSample PortOf(const CT2Sample& sample) {
    SPortSample port;
    if (const CT2SampleInfo* info = sample.GetT2SampleInfo())
        port.mass = static_cast<float>(info->GetMasses().sampleMass.GetValue());
    const CT2PenetrometerProp* pen = sample.GetPenetrometerProp();
    if (pen) {
        port.stemVolume = static_cast<float>(pen->m_stemVolume.GetValue());
        port.constant = static_cast<float>(pen->m_constant.GetValue());
        port.headPressure = static_cast<float>(pen->m_headPressure.GetValue());
    }
    const CT2CollectedData* collected = sample.GetT2CollectedData();
    // The count has to be above zero before the last index is formed: 0 - 1 cast to a WORD would
    // give 65535.
    if (!pen || !collected || collected->GetIntrusionData().GetPointCount() == 0)
        return port;
    const CIntrusionData& points = collected->GetIntrusionData();
    const WORD last = static_cast<WORD>(points.GetPointCount() - 1);
    port.lastPressure = static_cast<float>(std::fabs(points.GetPressure(last, *pen)));
    port.lastVolume = static_cast<float>(points.GetVolume(last, *pen));
    // A sample that held a high-pressure run already is measured in a second cycle, from the
    // table's start of the high-pressure run.
    if (collected->GetHighPressureStart().IsNull())
        port.lowPressureEnd = port.lastPressure;
    return port;
}

void BuildLPDownload(CScrScriptT410& script, const Ports& ports, const CT2AnalysisCond& conditions) {
    const std::vector<BYTE> block = MakeLPBlock(ports, conditions);
    const SScrEvacBlock evac = MakeEvacBlock(conditions.m_evacuation, true, 1);
    AppendLPSequence(script, evac, conditions.m_pressureTable.GetFillPressure().GetValue(), block);
}

void BuildHPDownload(CScrScriptT410& script, const Ports& ports, const CT2AnalysisCond& conditions,
                     const SHPRun& run) {
    const std::vector<BYTE> block = MakeHPBlock(ports, conditions, run);
    script.AddRecord28(CScrT410Types::kStateAnalysis);
    if (!run.secondPass)
        script.AddRecord30(run.atmospheric, run.transducerOffset ? 1 : 0);
    script.AddHPPressureTable(block);
    script.AddControl7FF4();
    // A run whose table is still to be generated leaves out this closing record, so the side stays
    // pressurised.
    if (!run.generatedTable)
        script.AddRecord19();
}

bool BuildRunScript(CScrScriptT410& script, const Ports& ports, const CT2AnalysisCond& conditions,
                    const std::optional<SHPRun>& hpRun) {
    // Checked before the first record is added, so a refused run leaves the script as it was.
    if (!HasSample(ports))
        return false;
    script.AddControl7FF8(2);
    script.AddControl7FF9(0, hpRun ? 4 : 8);
    script.AddControl7FF9(1, 1);
    if (hpRun)
        BuildHPDownload(script, ports, conditions, *hpRun);
    else
        BuildLPDownload(script, ports, conditions);
    return true;
}

void BuildPenCalRunScript(CScrScriptT410& script, bool fourPorts, float atmospheric) {
    std::vector<BYTE> block(CScrT410Types::kLPTableSize, 0);
    // The empty list makes each written entry a port without a sample, with mass 1 and stem volume
    // 0. With two ports the entries at bytes 32 to 63 stay all zero.
    StorePorts(block, {}, fourPorts ? kLPPortCount : kHPPortCount, 0.0f);
    // One pair is announced and only its pressure is written; its volume at byte 84 stays zero.
    Store<DWORD>(block.data() + 76, 1);
    Store<float>(block.data() + kPointsOffset, atmospheric);
    SScrEvacBlock evac;
    evac.rate = 10.0f;
    evac.gaugeIs2 = 1;
    evac.gaugeIs1 = 1;
    evac.mediumCrossover = 0.5f;
    evac.fastCrossover = 50000.0f;
    evac.targetPressure = 50.0f;
    evac.timeMs = 60000;
    evac.fromAnalysis = 0;
    script.AddControl7FF8(2);
    script.AddControl7FF9(0, 8);
    script.AddControl7FF9(1, 1);
    AppendLPSequence(script, evac, 10.0, block);
}

} // namespace NAnalysisDownload
