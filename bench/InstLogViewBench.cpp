// Refilling a unit's event-log window: the newest 1,000 admitted entries of a 70,000-entry log
// file, listed in the window (the work of every box change).
#include "app/instlog/InstLog.h"
#include "app/instlog/InstLogConfig.h"
#include "app/instlog/InstLogFile.h"
#include "app/instlog/InstLogView.h"
#include "forms/lists/MMListBoxField.h"
#include "forms/views/MMViewFrame.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/SimulatedInput.h"

#include "app/instlog/InstLogFrame.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kEntries = 70'000;

CStr Text(const std::string& text) {
    return CStr(NPlatform::Utf8ToUtf16(text));
}

// Setting reads return the caller's default and writes are dropped, so no stored setting can
// change a run.
class CBenchUnit : public NInstLog::IUnitConfig {
public:
    explicit CBenchUnit(fs::path folder) : m_folder(std::move(folder)) {}
    // The same text is the stem of the log and state file names used below.
    CStr GetSerial() const override { return CStr(u"T4109999"); }
    CFileSpec GetHardwareFolder() const override {
        CFileSpec folder;
        folder.SetFolder(Text(m_folder.string() + "/"));
        return folder;
    }
    void ReadUnitString(const CStr&, CStr& out, const CStr& defaultText) const override { out = defaultText; }
    void WriteUnitString(const CStr&, const CStr&) const override {}
    CFileSpec GetStateFileSpec() const override {
        return CFileSpec(Text((m_folder / "T4109999.sst").string()));
    }
    int GetUnitNumber() const override { return 1; }

private:
    fs::path m_folder;
};

void BM_InstLogViewRefill(benchmark::State& state) {
    std::random_device seed;
    const fs::path folder = fs::temp_directory_path() / ("hgporo-bench-log-" + std::to_string(seed()));
    fs::create_directories(folder);
    {
        // The inner block closes the stream, flushing the records before the log is opened.
        std::ofstream out(folder / "T4109999.log", std::ios::binary);
        // Entries are one second apart: entry 0 lies 70,000 s back and entry 69,999 one second
        // back.
        const std::time_t first = std::time(nullptr) - kEntries;
        for (int i = 0; i < kEntries; ++i)
            CInstLogFile::WriteRecord(out, static_cast<WORD>(i % 5), CDateTime(first + i),
                                      Text("Pressure step " + std::to_string(i) + " reached on port 1"));
    }
    auto unit = std::make_shared<CBenchUnit>(folder);
    auto config = std::make_shared<CInstLogConfig>(unit);
    // The config must exist first, because the log file is created from it and then handed back to
    // it.
    config->SetData(CreateInstLogFile(config));
    CInstLog log(config);
    CMDIFrameWnd main;
    main.Create(u"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 700));
    SetMainWnd(&main);
    auto* frame = new CInstLogFrame(&log);
    if (!frame->CreateChild(CRect(0, 0, 760, 420)) || !frame->view) {
        state.SkipWithError("no log window");
    } else {
        for (auto _ : state) {
            frame->view->Refill();
            benchmark::DoNotOptimize(frame->view->GetList()->GetCount());
        }
        state.counters["lines"] = frame->view->GetList()->GetCount();
        frame->DestroyWindow();
    }
    // Queued work left by the window runs while the log and main window still exist.
    NPlatform::ProcessUiEvents();
    NPlatform::PumpMessages();
    // Cleared before the local main window goes away, so the global pointer does not outlive it.
    SetMainWnd(nullptr);
    main.DestroyWindow();
    // With an error code, a failed removal does not throw.
    std::error_code error;
    fs::remove_all(folder, error);
}
BENCHMARK(BM_InstLogViewRefill)->Unit(benchmark::kMillisecond);

} // namespace
