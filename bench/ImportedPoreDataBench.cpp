// Imported pore data under load: a drag step of the main graph's interactive page (the sample of
// the graph-page benchmark: 2,500 points, three cycles) with 25 imported distributions of 10,000
// pairs each drawn beside the sample's curves, their dV/dlog D smoothed; and the import of a text
// file of 25 such sets.
#include "BenchReportContext.h"

#include "hgreports/graph/PorosimetryGraph.h"
#include "hgreports/graph/interactive/PorosimetryInteractiveEditor.h"
#include "hgreports/lists/HgReportList.h"
#include "hgreports/summary/PorosimetrySummary.h"
#include "reportsys/gui/graph/ReportGraphRangeWin.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/RSGraphCurveData.h"
#include "udr/imported/ImportedPoreDataParser.h"
#include "udr/imported/ImportedPoreDataRegistration.h"
#include "udr/imported/ImportedPoreDataSetList.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

namespace {

constexpr int kCycles = 3;
constexpr int kUp = 500;
constexpr int kDown = 333;
constexpr int kSets = 25;
constexpr int kPairs = 10000;

// 25 cumulative sets of 10,000 pairs from 100 µm down to 3 nm, each a little shifted.
const std::string& TwentyFiveSets() {
    static const std::string text = [] {
        std::string all;
        char line[64];
        for (int s = 0; s < kSets; ++s) {
            all += "Set " + std::to_string(s + 1) + " (um, cm3/g, Cumulative)\n";
            for (int i = 0; i < kPairs; ++i) {
                const double size = 100.0 * std::pow(10.0, -4.5 * i / (kPairs - 1));
                const double volume = 0.1 * (1 + 0.01 * s) * std::log10(100.0 / size);
                std::snprintf(line, sizeof line, "%.9g\t%.9g\n", size, volume);
                all += line;
            }
        }
        return all;
    }();
    return text;
}

// The program's registration of imported pore data while a benchmark runs.
class CImportedRegistration {
public:
    CImportedRegistration()
        : m_sets(CT2ReportOptions::SetImportedSetsFactory(nullptr)), m_access(GetImportedPoreDataAccess()) {
        InstallImportedPoreData();
    }
    ~CImportedRegistration() {
        CT2ReportOptions::SetImportedSetsFactory(m_sets);
        SetImportedPoreDataAccess(m_access);
    }
    CImportedRegistration(const CImportedRegistration&) = delete;
    CImportedRegistration& operator=(const CImportedRegistration&) = delete;

private:
    CT2ReportOptions::ImportedSetsFactory m_sets;
    IImportedPoreDataAccess* m_access;
};

bool FillImported(CT2Sample& sample) {
    auto* sets = dynamic_cast<CImportedPoreDataSetList*>(sample.GetReportOptions()->GetImportedSets());
    if (!sets)
        return false;
    std::istringstream text(TwentyFiveSets(), std::ios::binary);
    CStr message;
    CImportedPoreDataParser().ImportDataSets(text, *sets, message, CStr(u"bench"));
    // The smoothed densities, and the imported data shown on the main graph.
    sample.GetReportOptions()->GetParams().reductionOptionB = 1;
    CHgReportListBase* list = GetHgReportList(*sample.GetReportOptions());
    CT2Report* main = list ? list->GetReport(POSITION_MAIN_GRAPH) : nullptr;
    if (main)
        main->SetFlag(1);
    return sets->GetCount() == kSets && main;
}

void ImportedGraphPageDragStep(benchmark::State& state) {
    CImportedRegistration registration;
    CBenchReportContext services;
    RegisterPorosimetrySummary();
    const CFileSpec spec = services.Spec("imported.SMP");
    if (!WriteBenchSample(spec, kCycles, kUp, kDown, 1000.0, FillImported)) {
        state.SkipWithError("the sample could not be written");
        return;
    }
    CBenchSampleWindow window(spec);
    CT2Sample* sample = window.sample;
    CHgReportListBase* list = sample ? GetHgReportList(*sample->GetReportOptions()) : nullptr;
    auto* page = window.InteractivePage<CPorosimetryInteractiveEditor>(
        list ? list->GetReport(POSITION_MAIN_GRAPH) : nullptr,
        static_cast<int>(CPorosimetryInteractiveEditor::kTemplate));
    CReportGraphRangeWin* range = page ? page->GetRangeWindow(CT2InteractiveReport::kRangePosition) : nullptr;
    if (!range) {
        state.SkipWithError("the graph page did not open");
        return;
    }
    RunRangeDragSteps(state, *page, *range);
    state.counters["curves"] = static_cast<double>(page->GetGraphItem(0)->GetCurveCount());
}
BENCHMARK(ImportedGraphPageDragStep)->Unit(benchmark::kMillisecond);

void ImportTwentyFiveSetsFromAFile(benchmark::State& state) {
    const std::string& bytes = TwentyFiveSets();
    for (auto _ : state) {
        CImportedPoreDataSetList list;
        std::istringstream text(ImportedTextToUtf8(bytes), std::ios::binary);
        CStr message;
        const int added = CImportedPoreDataParser().ImportDataSets(text, list, message, CStr(u"bench"));
        benchmark::DoNotOptimize(added);
        if (added != kSets) {
            state.SkipWithError("not every set was imported");
            return;
        }
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(ImportTwentyFiveSetsFromAFile)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The curves alone: the cumulative and the smoothed dV/dlog D of the 25 sets, as the page asks
// for them on every step.
void ImportedCurvesOfTwentyFiveSets(benchmark::State& state) {
    CImportedRegistration registration;
    CImportedPoreDataSetList list;
    std::istringstream text(TwentyFiveSets(), std::ios::binary);
    CStr message;
    CImportedPoreDataParser().ImportDataSets(text, list, message, CStr(u"bench"));
    CDataSetColumn x(1);
    CDataSetColumn y(2);
    CRSGraphCurveData curve;
    curve.SetColumn(CURVE_SLOT_X, &x, 1);
    curve.SetColumn(CURVE_SLOT_Y, &y, 2);
    const IImportedPoreDataAccess* access = GetImportedPoreDataAccess();
    for (auto _ : state) {
        for (int k = 0; k < kSets; ++k) {
            access->AddToGraphColumns(list, k, curve, 0, true);
            access->AddToGraphColumns(list, k, curve, 3, true);
        }
    }
}
BENCHMARK(ImportedCurvesOfTwentyFiveSets)->Unit(benchmark::kMillisecond);

} // namespace
