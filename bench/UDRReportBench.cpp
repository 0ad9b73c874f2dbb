// The user-defined report over a 2,500-point sample with three cycles, the summary on and one
// numpy script in each of the five slots (dV/dlog D as a graph of two 2,500-point curves, a table
// of 2,500 rows and a summary section): the item's run (InitReport, five jobs) with the report
// pages of every sub-report made; and one rerun of a slot's interactive page after a range
// release (one job, the panes refilled). The interpreter's start-up is measured apart, once.
#include "BenchReportContext.h"

#include "hgreports/items/ReportItemIds.h"
#include "hgreports/lists/HgReportList.h"
#include "hgreports/lists/HgReportListBase.h"
#include "hgreports/lists/ReportItemFactory.h"
#include "hgreports/models/porestructure/PoreStructureReport.h"
#include "hgreports/summary/PorosimetrySummary.h"
#include "link/DT2Pressure.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTypeData.h"
#include "udr/approval/ScriptApprovals.h"
#include "udr/engine/PyManager.h"
#include "udr/hgporo/UDRHgPoroInteractiveEdit.h"
#include "udr/hgporo/UDRType.h"
#include "udr/hgporo/UDRTypeIds.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace {

// 3 x (600 up + 233 down) + the extra point of the first extrusion = 2,500 points.
constexpr int kUDRBenchUp = 600;
constexpr int kUDRBenchDown = 233;

// np.resize repeats or cuts its input, so the graph and the table get exactly n = 2500 rows
// however many points intrusion returns. The minus sign turns the slope positive where volume
// grows as diameter falls.
const char16_t* const kUDRBenchScript =
    u"import numpy as np\n"
    u"d, v = intrusion('diameter')\n"
    u"d = np.asarray(d); v = np.asarray(v)\n"
    u"dv = -np.gradient(v, np.log10(d))\n"
    u"n = 2500\n"
    u"dd = np.resize(d, n); vv = np.resize(v, n); ddv = np.resize(dv, n)\n"
    u"graph('Log differential intrusion', 'Pore diameter', 'dV/dlogD', xlinear=False)\n"
    u"graph.add('dV/dlogD', dd, ddv)\n"
    u"graph.add('Cumulative', dd, vv, yyaxis=True)\n"
    u"table('Points').addtable('Intrusion').addcolumn('Diameter', dd).addcolumn('dV/dlogD', ddv)\n"
    u"summary('Statistics').add('Log differential', ['peak', 'total'], [dd[np.argmax(ddv)], vv[-1]])\n";

// Goes from the sample's options to its report list and casts the entry at the user-defined
// position. A missing link on the way, or an entry of another class, gives null, so callers test
// one pointer. The item is reached through the sample, so the sample has to outlive its use.
NHgPoro::CUDRType* UDRItemOf(const CT2Sample& sample) {
    const CT2ReportOptions* options = sample.GetReportOptions();
    CHgReportListBase* list = options ? GetHgReportList(*options) : nullptr;
    return list ? dynamic_cast<NHgPoro::CUDRType*>(list->GetReport(POSITION_USER_DEFINED)) : nullptr;
}

// The item maker and the summary's models as the program registers them, and the sample written
// with the summary, the item and the script in every slot, approved here.
class CUDRBenchContext {
public:
    // Setting an empty maker hands back the one installed before, which the members keep for the
    // destructor. The three slots are thus empty when the body registers the makers that the
    // benchmarks need.
    CUDRBenchContext()
        : m_previousUDR(SetReportItemMaker(EHgReportItem::UserDefined, {})),
          m_previousPores(SetReportItemMaker(EHgReportItem::PoreStructure, {})),
          m_previousSummary(SetReportItemMaker(EHgReportItem::Summary, {})) {
        RegisterPorosimetrySummary();
        RegisterPoreStructureReport();
        NHgPoro::RegisterUDRType();
    }
    // Puts the saved makers back in the reverse order of their replacement, so benchmarks that run
    // later in the same process find the table as it was.
    ~CUDRBenchContext() {
        SetReportItemMaker(EHgReportItem::Summary, m_previousSummary);
        SetReportItemMaker(EHgReportItem::PoreStructure, m_previousPores);
        SetReportItemMaker(EHgReportItem::UserDefined, m_previousUDR);
    }
    CUDRBenchContext(const CUDRBenchContext&) = delete;
    CUDRBenchContext& operator=(const CUDRBenchContext&) = delete;

    // The callback switches on the summary and the user-defined item and fills the slots before
    // the sample is stored. It gives false when either item is missing from the list. Callers get
    // the null spec when the write did not succeed and must test it before opening the file.
    CFileSpec WriteSample() {
        const CFileSpec spec = m_services.Spec("udr.SMP");
        const bool written =
            WriteBenchSample(spec, 3, kUDRBenchUp, kUDRBenchDown, 1.0, [](CT2Sample& sample) {
                CT2ReportOptions* options = sample.GetReportOptions();
                CHgReportListBase* list = options ? GetHgReportList(*options) : nullptr;
                CT2Report* summary = list ? list->GetReport(POSITION_SUMMARY) : nullptr;
                NHgPoro::CUDRType* item = UDRItemOf(sample);
                if (!summary || !item)
                    return false;
                summary->SetEnabled(1);
                item->SetEnabled(1);
                // The script is added once and its id goes into each slot, so the slots share one
                // stored text but still make separate runs.
                const int id = item->GetScripts().Add(CStr(u"dV/dlogD"), CStr(kUDRBenchScript));
                for (int slot = 0; slot < kUDRSlotCount; ++slot) {
                    item->GetConfig(slot).hasScript = 1;
                    item->GetConfig(slot).scriptId = id;
                }
                return true;
            });
        // Approval is given for the same text and title that were added to the item above; change
        // them in both places together.
        CScriptApprovals::Instance().Approve(CStr(kUDRBenchScript), CStr(u"dV/dlogD"));
        return written ? spec : CFileSpec::NullSpec();
    }

private:
    // Declared first, so the services exist before the makers are swapped and are destroyed after
    // the destructor has put the makers back.
    CBenchReportContext m_services;
    ReportItemMaker m_previousUDR;
    ReportItemMaker m_previousPores;
    ReportItemMaker m_previousSummary;
};

// Times a single call, because a start-up can be measured just once in a process. The benchmark is
// registered ahead of the others, which also call HasScientificPackages, but before their own
// timed loops.
void UDRInterpreterStartup(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool packages = HasScientificPackages();
        // With UseManualTime the library takes this value, in seconds, as the iteration's time; a
        // plain duration<double> counts seconds.
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!packages)
            state.SkipWithError("numpy or scipy missing");
    }
}
BENCHMARK(UDRInterpreterStartup)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Measures the item's run together with the making of its pages; writing, opening and preparing
// the sample stay outside the loop. The context is declared before the sample, so the sample is
// destroyed while the benchmark's makers are still installed.
void UDRReportFiveSlots2500Points(benchmark::State& state) {
    CUDRBenchContext context;
    const CFileSpec spec = context.WriteSample();
    std::unique_ptr<CT2Sample> sample = spec.IsNull() ? nullptr : CreateT2Sample(spec, HUB_EDIT_WRITE);
    NHgPoro::CUDRType* item = sample ? UDRItemOf(*sample) : nullptr;
    // The package test also brings the interpreter up here, ahead of the timed loop. It is not
    // reached when there is no item.
    if (!item || !HasScientificPackages()) {
        state.SkipWithError("no sample or no numpy");
        return;
    }
    // The summary the scripts receive, calculated as the report does before the item runs.
    {
        // The model itself is thrown away; the block is there for what BuildReport leaves in the
        // sample.
        CReportModel model;
        sample->BuildReport(model);
    }
    CT2PreparedData data(MakePreparedSource(*sample), nullptr);
    data.Prepare(0);
    for (auto _ : state) {
        // A new model for each pass keeps pages from piling up, so later passes do the same work
        // as the first.
        CReportModel model;
        CReportTypeData* type = model.AddReportType(CStr(u"Scripts"));
        if (!item->InitReport(*sample)) {
            state.SkipWithError("the run failed");
            return;
        }
        // Each page receives the item that the page before it returned, starting from null, which
        // chains the pages of all outputs in order.
        CReportDataItemBase* last = nullptr;
        for (int page = 0; page < item->GetOutputCount(); ++page)
            last = item->Generate(static_cast<WORD>(page), data, type, &model, last);
        benchmark::DoNotOptimize(last);
    }
    state.counters["subReports"] = item->GetOutputCount();
    std::vector<std::int32_t> starts;
    std::vector<double> pressures, diameters, volumes;
    // Counts the points that the prepared data really holds, as a check on the sample's size: 3 x
    // (600 + 233) + 1 = 2,500. The other three lists are filled because the call returns them
    // together.
    data.GetPointLists(starts, pressures, diameters, volumes);
    state.counters["points"] = static_cast<double>(pressures.size());
}
BENCHMARK(UDRReportFiveSlots2500Points)->Unit(benchmark::kMillisecond);

// Opens the interactive page once and then times range changes on it. The context comes first and
// the window second, so the window closes before the makers are restored.
void UDRInteractiveRerun2500Points(benchmark::State& state) {
    CUDRBenchContext context;
    const CFileSpec spec = context.WriteSample();
    if (spec.IsNull() || !HasScientificPackages()) {
        state.SkipWithError("no sample or no numpy");
        return;
    }
    CBenchSampleWindow window(spec);
    NHgPoro::CUDRType* item = window.sample ? UDRItemOf(*window.sample) : nullptr;
    if (!item || !item->OpenInteractiveEditor(window.container, window.sample->GetHub(), window.sample, 0)) {
        state.SkipWithError("the page did not open");
        return;
    }
    // Handles the events queued by the opening before the page is looked up, and keeps them out of
    // the first timed pass.
    NPlatform::ProcessUiEvents();
    auto* page = dynamic_cast<NHgPoro::CUDRHgPoroInteractiveEdit*>(
        window.container->FindPageByTemplate(static_cast<int>(IDD_UDR_INTERACTIVE)));
    if (!page) {
        state.SkipWithError("the page did not open");
        return;
    }
    const auto& fmt = DT2Pressure::Formatter();
    bool wide = false;
    for (auto _ : state) {
        // Two passes in a row never ask for the same range: the first sets 1 to 50,000, the second
        // 2 to 40,000, the third 1 to 50,000 again. The limits go through the formatter because
        // the page takes them in display units.
        wide = !wide;
        page->OnRangeMoved(CT2InteractiveReport::kRangePosition, true, fmt.ToDisplay(wide ? 1.0 : 2.0),
                           fmt.ToDisplay(wide ? 50000.0 : 40000.0));
    }
    // Gives the script's n when the page has a graph with at least one curve after the last rerun,
    // and 0 otherwise, so a run that drew nothing shows in the results.
    state.counters["curvePoints"] =
        page->GetGraphItem(0) && page->GetGraphItem(0)->GetCurveCount() > 0 ? 2500.0 : 0.0;
}
BENCHMARK(UDRInteractiveRerun2500Points)->Unit(benchmark::kMillisecond);

} // namespace
