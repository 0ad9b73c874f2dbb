// The SPC values of a folder of 1,000 sample files of 150 points, as an SPC report's run updates
// them one sample per idle step: first with force and save (each sample opened, prepared, its
// summary calculated with every model result, the values written back), then from the values
// stored in the now "Clean" files; a first pass with force but without save gives the cost of the
// computation alone. The counters give the time per sample and the slowest single
// call of each pass.
#include "BenchReportContext.h"

#include "hgreports/models/compressibility/MaterialCompressibility.h"
#include "hgreports/models/porestructure/PoreStructureReport.h"
#include "hgreports/summary/PorosimetrySummary.h"
#include "spc/values/T3SPCData.h"
#include "spc/variables/SPCVarList.h"
#include "spc/variables/SPCVariableRows.h"
#include "spc/variables/T3SPCVariable.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr int kSampleCount = 1000;

struct SPass {
    double totalMs = 0.0;
    double worstMs = 0.0;
    WORD values = 0;
};

SPass UpdateEverySample(const std::vector<CFileSpec>& samples, const CBaseSPCVarList& list, bool force,
                        bool save) {
    SPass pass;
    for (const CFileSpec& spec : samples) {
        const auto start = std::chrono::steady_clock::now();
        CT3SPCData record(spec);
        record.UpdateValues(list, force, save);
        pass.values = record.GetValueCount();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        pass.totalMs += took.count();
        pass.worstMs = std::max(pass.worstMs, took.count());
    }
    return pass;
}

} // namespace

static void SPCValuesOfAThousandSamples(benchmark::State& state) {
    CBenchReportContext services;
    RegisterPorosimetrySummary();
    RegisterMaterialCompressibility();
    RegisterPoreStructureReport();
    std::vector<CFileSpec> samples;
    for (int i = 0; i < kSampleCount; ++i) {
        samples.push_back(services.Spec("spc" + std::to_string(i) + ".smp"));
        // One cycle: 110 intrusion and 40 extrusion points (the first extrusion takes one more).
        if (!WriteBenchSample(samples.back(), 1, 110, 39, 2000.0 + i)) {
            state.SkipWithError("the sample files could not be written");
            return;
        }
    }
    CT3SPCVarList list(GetFileCatalogue(), services.Spec("SPC_DATA.dat"));
    for (short id : SPCEditorOrder())
        list.AddVariable(CT3SPCVariable(id, id == kDensityAtPressureId ? 20.0 : 0.0, 0.0));
    SPass computed;
    SPass forced;
    SPass stored;
    for (auto _ : state) {
        computed = UpdateEverySample(samples, list, true, false);
        forced = UpdateEverySample(samples, list, true, true);
        stored = UpdateEverySample(samples, list, false, true);
    }
    // The same work without the write-back, to tell the computation from the file's commits.
    state.counters["compute_ms_per_sample"] = computed.totalMs / kSampleCount;
    state.counters["force_ms_per_sample"] = forced.totalMs / kSampleCount;
    state.counters["force_worst_ms"] = forced.worstMs;
    state.counters["stored_ms_per_sample"] = stored.totalMs / kSampleCount;
    state.counters["stored_worst_ms"] = stored.worstMs;
    state.counters["values"] = stored.values;
    if (forced.values != stored.values || forced.values == 0)
        state.SkipWithError("the stored values differ from the computed ones");
}
BENCHMARK(SPCValuesOfAThousandSamples)->Unit(benchmark::kMillisecond)->Iterations(1);
