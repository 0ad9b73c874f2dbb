#pragma once
// What an SPC report benchmark runs in: the report services, the sample reports the summary values
// come from and the program's main window, which is unset again when it goes; the sample files of a
// run; and the file destination, recalculation and sample list every measured report sets alike.
#include "BenchReportContext.h"

#include "app/MainFrameBase.h"
#include "hgreports/models/compressibility/MaterialCompressibility.h"
#include "hgreports/models/porestructure/PoreStructureReport.h"
#include "hgreports/summary/PorosimetrySummary.h"
#include "spc/report/SPCReport.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CSpcBenchProgram {
public:
    // Skips the benchmark when the main window cannot be made.
    explicit CSpcBenchProgram(benchmark::State& state) {
        RegisterPorosimetrySummary();
        RegisterMaterialCompressibility();
        RegisterPoreStructureReport();
        m_main = std::make_unique<CMainFrameBase>(128, nullptr);
        if (!m_main->LoadFrame(WS_OVERLAPPEDWINDOW, CStr(u"Main"))) {
            state.SkipWithError("no main window");
            return;
        }
        SetMainWnd(m_main.get());
        m_ready = true;
    }
    ~CSpcBenchProgram() {
        if (m_ready)
            SetMainWnd(nullptr);
    }
    CSpcBenchProgram(const CSpcBenchProgram&) = delete;
    CSpcBenchProgram& operator=(const CSpcBenchProgram&) = delete;

    bool IsReady() const { return m_ready; }
    CFileSpec Spec(const std::string& name) const { return m_services.Spec(name); }

    // `count` sample files named `prefix` and their number, the i-th analysed at 2000 + i and then
    // changed by `configure`; false, with the benchmark skipped, when one cannot be written.
    bool WriteSamples(benchmark::State& state, const std::string& prefix, int count,
                      std::vector<CFileSpec>& samples,
                      const std::function<bool(int, CT2Sample&)>& configure = {}) const {
        for (int i = 0; i < count; ++i) {
            samples.push_back(Spec(prefix + std::to_string(i) + ".SMP"));
            std::function<bool(CT2Sample&)> change;
            if (configure)
                change = [&configure, i](CT2Sample& sample) { return configure(i, sample); };
            if (!WriteBenchSample(samples.back(), 1, 110, 39, 2000.0 + i, change)) {
                state.SkipWithError("the sample files could not be written");
                return false;
            }
        }
        return true;
    }

private:
    CBenchReportContext m_services;
    std::unique_ptr<CMainFrameBase> m_main;
    bool m_ready = false;
};

// The report's samples, recalculated with their values written back, or read as stored.
inline void SetBenchSamples(CSPCReport& report, const std::vector<CFileSpec>& samples, bool recalculate) {
    report.recalculate = recalculate ? 1 : 0;
    report.writeBack = recalculate ? 1 : 0;
    for (const CFileSpec& spec : samples)
        report.GetSamples().AddSampleFile(spec);
}

// The report goes to a PDF file.
inline void SetBenchPdf(CSPCReport& report, const CFileSpec& pdf) {
    report.destination.SetDestination(kDestFile);
    report.destination.SetFileType(kExportPdf);
    report.destination.SetFileSpec(pdf);
}
