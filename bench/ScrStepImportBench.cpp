// The step list page's import of a long script: a service-test file of 5,000 steps (recording
// blocks around waits and store steps) inserted at the top of a list of 5,000 steps on the page,
// through the documents' own opener. Timed: the file question (answered at once), opening the
// test, the recording checks, the clones with their registration, and every line of the page
// from the insertion point rewritten.
#include "core/catalogue/FileManager.h"
#include "core/catalogue/Hub.h"
#include "forms/views/MMFormView.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/SimulatedInput.h"
#include "scripts/compiler/ScrAnlScript.h"
#include "scripts/editors/ScrAnlScriptSubedit.h"
#include "scripts/editors/ScrTestScriptOpener.h"
#include "scripts/editors/StepsPageFrame.h"
#include "scripts/steps/ScrAnlRecordStart.h"
#include "scripts/steps/ScrAnlWaitStep.h"
#include "scripts/steps/ScrStepFamily.h"
#include "service/ServiceTests.h"
#include "service/document/ScrAnalysisCond.h"
#include "service/document/ScrSample.h"
#include "service/document/ScrSampleOpener.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kImportSteps = 5000;

// Groups of five steps: record start, wait, record end, store, wait; the recordings repeat.
void FillImportBenchList(CScrAnlScript& list, int steps, const char16_t* prefix) {
    for (int i = 0; list.GetCount() < steps; ++i) {
        CStr name(prefix);
        name += CStr(std::u16string(1, static_cast<char16_t>(u'A' + i % 8)));
        auto start = std::make_unique<CScrAnlRecordStart>();
        start->GetData().SetName(name);
        start->GetData().Select(i % 8, true);
        auto store = std::make_unique<CScrAnlStoreRecording>();
        store->GetData().SetName(name);
        store->GetData().Select(i % 8, true);
        auto wait = std::make_unique<CScrAnlWaitStep>();
        wait->m_mode = CScrAnlWaitStep::kSeconds;
        wait->m_seconds = 1 + i % 60;
        std::vector<std::unique_ptr<CScrAnlStep>> group;
        group.push_back(start->CreateEndStep());
        group.insert(group.begin(), wait->Clone());
        group.insert(group.begin(), std::move(start));
        group.push_back(std::move(store));
        group.push_back(std::move(wait));
        for (auto& step : group) {
            step->RegisterRecording(list.GetCollector());
            list.InsertAt(std::move(step), list.GetCount());
        }
    }
}

void BM_ScrStepListImport(benchmark::State& state) {
    RegisterStepPrototypesT300();
    InstallServiceTests();
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("hgporo-bench-import-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    CFileManager catalogue(CStr(u"T410"));
    CStr path;
    path = (folder / "Import.SVT").string();
    {
        CScrSample made(0, &catalogue, CFileSpec(path), HUB_EXCLUSIVE, false);
        made.SetDefaults();
        FillImportBenchList(made.GetConditions()->GetScript(), kImportSteps, u"R");
        made.WriteToFile(CFileSpec::NullSpec());
    }
    CScrSampleOpener opener;
    IScrScriptOpener* previous = SetScrScriptOpener(&opener);
    CScrTestFileDialog files;
    files.answer = path.Value();
    CMDIFrameWnd main;
    main.Create(u"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600));
    SetMainWnd(&main);
    int lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CScrAnlScript list;
        FillImportBenchList(list, static_cast<int>(state.range(0)), u"R");
        CScrAnlScriptSubedit* page = nullptr;
        auto* frame = new NStepsPageTest::CPageFrame([&](NStepsPageTest::CPageFrame& f) {
            auto* view = new CMMFormView(&f, NStepsPageTest::kPageTemplate, CRect(0, 0, 460, 300), true);
            f.AddView(view);
            page = list.CreateSubedit(view, true);
        });
        frame->CreateChild(CRect(0, 0, 480, 320));
        page->Select(0);
        state.ResumeTiming();
        if (!page->Import())
            state.SkipWithError("nothing imported");
        state.PauseTiming();
        lines = list.GetCount();
        frame->DestroyWindow();
        NPlatform::ProcessUiEvents();
        state.ResumeTiming();
    }
    SetMainWnd(nullptr);
    main.DestroyWindow();
    SetScrScriptOpener(previous);
    fs::remove_all(folder);
    state.counters["steps after"] = lines;
}

} // namespace

BENCHMARK(BM_ScrStepListImport)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(5);
