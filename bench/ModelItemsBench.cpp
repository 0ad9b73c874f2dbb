// The model items of a sample's report: a 2,500-point sample in three cycles with every model item
// switched on (material compressibility, pore structure, fractal dimension, Mayer-Stowe and
// pore-throat ratio with their graph and table pages, the sample log and the options), built
// through the sample's own report; one calculation of the pore-structure item with its three
// reductions (the range-limited data, the full data and the main graph's data for the total pore
// area); and one step of a range dragged on the pore-structure item's interactive page in its
// window, which keeps the main graph's pore area between steps.
#include "BenchReportContext.h"

#include "hgreports/lists/HgReportList.h"
#include "hgreports/models/ModelItemIds.h"
#include "hgreports/models/compressibility/MaterialCompressibility.h"
#include "hgreports/models/fractal/FractalDimension.h"
#include "hgreports/models/mayerstowe/MayerStoweReport.h"
#include "hgreports/models/porestructure/PoreStructureInteractiveEditor.h"
#include "hgreports/models/porestructure/PoreStructureReport.h"
#include "hgreports/models/porethroat/PoreThroatRatio.h"
#include "link/DT2Pressure.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reportsys/model/ReportModel.h"

#include <benchmark/benchmark.h>

namespace {

// The program's services for sample reports while a benchmark runs.
class CModelBenchContext {
public:
    CModelBenchContext() {
        RegisterMaterialCompressibility();
        RegisterPoreStructureReport();
    }
    CModelBenchContext(const CModelBenchContext&) = delete;
    CModelBenchContext& operator=(const CModelBenchContext&) = delete;

    // 3 x (600 + 233) and one more: 2,500 points, the model items on with both their pages.
    std::unique_ptr<CT2Sample> WriteAndOpen() {
        const CFileSpec spec = m_services.Spec("models.SMP");
        const bool written = WriteBenchSample(spec, 3, 600, 233, 10000, [](CT2Sample& sample) {
            CHgReportListBase* list = GetHgReportList(*sample.GetReportOptions());
            auto* compressibility =
                list ? dynamic_cast<CMaterialCompressibility*>(list->GetReport(POSITION_COMPRESSIBILITY))
                     : nullptr;
            auto* pores = list ? dynamic_cast<CPoreStructureReport*>(list->GetReport(POSITION_PORE_STRUCTURE))
                               : nullptr;
            if (!compressibility || !pores)
                return false;
            compressibility->SetEnabled(1);
            compressibility->GetFit().SetShowTable(1);
            compressibility->GetFit().SetFitRange(10000, 61000);
            pores->SetEnabled(1);
            pores->SetShowTable(1);
            auto* fractal = dynamic_cast<CFractalDimension*>(list->GetReport(POSITION_FRACTAL_DIMENSION));
            auto* mayerStowe = dynamic_cast<CMayerStoweReport*>(list->GetReport(POSITION_MAYER_STOWE));
            auto* throat = dynamic_cast<CPoreThroatRatio*>(list->GetReport(POSITION_PORE_THROAT_RATIO));
            if (!fractal || !mayerStowe || !throat)
                return false;
            fractal->showThresholdGraph = 1;
            fractal->range2Min.SetValue(1000);
            fractal->range2Max.SetValue(10000);
            mayerStowe->showTable = 1;
            throat->showTable = 1;
            for (WORD p : {POSITION_FRACTAL_DIMENSION, POSITION_MAYER_STOWE, POSITION_PORE_THROAT_RATIO,
                           POSITION_OPTIONS, POSITION_SAMPLE_LOG})
                list->GetReport(p)->SetEnabled(1);
            return true;
        });
        m_spec = spec;
        return written ? CreateT2Sample(spec, HUB_READ) : nullptr;
    }
    const CFileSpec& GetSpec() const { return m_spec; }

private:
    CBenchReportContext m_services;
    CFileSpec m_spec;
};

void BuildModelItemsReport(benchmark::State& state) {
    CModelBenchContext context;
    std::unique_ptr<CT2Sample> sample = context.WriteAndOpen();
    if (!sample) {
        state.SkipWithError("the sample could not be written");
        return;
    }
    const std::size_t pages = BuildSampleReportSteps(state, *sample);
    state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BuildModelItemsReport)->Unit(benchmark::kMillisecond);

void PoreStructureCalculationStep(benchmark::State& state) {
    CModelBenchContext context;
    std::unique_ptr<CT2Sample> sample = context.WriteAndOpen();
    CHgReportListBase* list = sample ? GetHgReportList(*sample->GetReportOptions()) : nullptr;
    auto* item =
        list ? dynamic_cast<CPoreStructureReport*>(list->GetReport(POSITION_PORE_STRUCTURE)) : nullptr;
    if (!item) {
        state.SkipWithError("the sample could not be written");
        return;
    }
    for (auto _ : state) {
        const SGraphRange range = item->GetGraphRange();
        CT2PreparedData data(MakePreparedSource(*sample), &range);
        data.Prepare();
        benchmark::DoNotOptimize(item->Calculate(data));
    }
}
BENCHMARK(PoreStructureCalculationStep)->Unit(benchmark::kMillisecond);

// One move of the item's range as the range window reports it while the mouse drags: both data
// prepared again, the item calculated, every pane refilled and painted.
void PoreStructureDragStep(benchmark::State& state) {
    CModelBenchContext context;
    if (!context.WriteAndOpen()) {
        state.SkipWithError("the sample could not be written");
        return;
    }
    CBenchSampleWindow window(context.GetSpec());
    auto* editor = window.InteractivePage<CPoreStructureInteractiveEditor>(
        window.sample
            ? GetHgReportList(*window.sample->GetReportOptions())->GetReport(POSITION_PORE_STRUCTURE)
            : nullptr,
        static_cast<int>(IDD_PORE_STRUCTURE_INTERACTIVE));
    if (!editor) {
        state.SkipWithError("no interactive page");
        return;
    }
    const TFormatter<double>& pressure = DT2Pressure::Formatter();
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        editor->OnRangeMoved(CT2InteractiveReport::kRangePosition, false, pressure.ToDisplay(1),
                             pressure.ToDisplay(wide ? 50000 : 40000));
        NPlatform::ProcessUiEvents();
    }
}
BENCHMARK(PoreStructureDragStep)->Unit(benchmark::kMillisecond);

} // namespace
