// The regression's pairs generated over the run data of 1,000 planted samples: x and three y
// variables, with labels, into a fresh report model each time (the run's collection is done once,
// outside the timing).
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTypeData.h"
#include "spc/regression/SPCRegression.h"
#include "spc/report/PlantedMaker.h"
#include "spc/report/SPCRunCollection.h"
#include "spc/variables/SPCVarList.h"
#include "spc/variables/T3SPCVariable.h"

#include <benchmark/benchmark.h>

#include <string>

// Plants values for 1,000 paths in the maker, gives the report the same paths and collects the run
// values once, so the loop times only the generation into a model. The collection comes after the
// slots, the planted values and the sample list are filled.
static void SPCRegressionGenerateOverAThousandSamples(benchmark::State& state) {
    NSPCReportTest::CPlantedMaker maker;
    auto list = std::make_unique<CT3SPCVarList>(nullptr, CFileSpec::NullSpec());
    const short ids[] = {100, 113, 117, 121};
    for (short id : ids)
        list->AddVariable(CT3SPCVariable(id, 0, 0));
    CSPCRegression report(nullptr, CFileSpec::NullSpec(), std::move(list), &maker);
    // The slot number indexes ids, so the array needs at least kSlots entries. The variable list
    // itself was moved into the report above and can no longer be read here.
    for (std::size_t slot = 0; slot < CSPCRegression::kSlots; ++slot)
        report.slots[slot].SetVariable(CT3SPCVariable(ids[slot], 0, 0));
    report.labelPoints = 1;
    for (int i = 0; i < 1000; ++i) {
        const std::string path = "/bench/s" + std::to_string(i) + ".SMP";
        // x runs from 0.5 to 1.499 and never reaches zero, so 1.0 / x stays finite. Sample 500 has
        // x = 1.0 and the other values 3.0, 1.0 and 49.0.
        const double x = 0.5 + 0.001 * i;
        maker.samples[path] =
            NSPCReportTest::SPlanted{1700000000 + i,
                                     {{100, x}, {113, 2.0 * x + 1.0}, {117, 1.0 / x}, {121, 50.0 - x}},
                                     CStr(),
                                     CStr()};
        // Widening char by char keeps the text equal to the planted key only because the path is
        // plain ASCII.
        report.GetSamples().AddSampleFile(CFileSpec(CStr(std::u16string(path.begin(), path.end()))));
    }
    NSPCReportTest::CollectRunValues(report);
    for (auto _ : state) {
        CReportModel model;
        CReportTypeData* type = model.AddReportType(CStr(u"Regression"));
        report.GenerateRegression(type, &model);
        benchmark::DoNotOptimize(type->GetItemCount());
    }
}
BENCHMARK(SPCRegressionGenerateOverAThousandSamples)->Unit(benchmark::kMillisecond);
