#pragma once
// Stand-ins for the peers of a run state: the monitor that would follow the run on the unit
// (it calls the state's hooks as the real one does, in the same order), the unit's event log, and
// recorded blocks built byte by byte as the unit sends them.
#include "app/instlog/InstLogBase.h"
#include "forms/wizard/WizzardStateMgr.h"
#include "link/ScrRecBlockSet.h"
#include "runs/states/AnalysisRunHooks.h"
#include "scripts/record/ScrScriptT410.h"
#include "tests/core/CatalogueTestSupport.h"

#include <boost/format.hpp>

#include <cstring>
#include <istream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace NRunsTest {

class CFakeRunMonitor : public IAnalysisRunMonitor {
public:
    explicit CFakeRunMonitor(IAnalysisRunHooks& hooks) : hooks(hooks) {}

    void Enter() override {
        ++entered;
        pending = 3;
        hooks.AttachSampleLogs();
        CScrScriptT410 script(1'024'000);
        hooks.BuildRunScript(script);
        scriptBytes = static_cast<std::size_t>(script.GetUsed());
        hooks.OnRunStarted();
        hooks.AfterDownload();
    }
    bool QueryEnd() override {
        ++queried;
        return resumes;
    }
    void Save(std::ostream& os) override {
        std::string bytes(kSavedSize, '\0');
        bytes[0] = static_cast<char>(marker);
        os.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    void Load(std::istream& is) override {
        std::string bytes(kSavedSize, '\0');
        is.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        marker = static_cast<unsigned char>(bytes[0]);
    }
    WORD GetPendingTasks() const override { return pending; }
    std::int8_t GetLastRunState() const override { return lastRunState; }

    // The end of a run as the monitor winds it down: the end sequence, then idle.
    void EndRun(std::int8_t state) {
        lastRunState = state;
        hooks.OnRunEnded(state);
        hooks.DetachSampleLogs();
        pending = 0;
        lastRunState = 0;
        hooks.OnRunFinished();
    }

    IAnalysisRunHooks& hooks;
    int entered = 0;
    int queried = 0;
    bool resumes = true;
    WORD pending = 0;
    std::int8_t lastRunState = 0;
    unsigned char marker = 0;
    std::size_t scriptBytes = 0;
};

// Keeps the monitors it makes so that a test can drive them.
struct SMonitorFactory {
    TAnalysisRunMonitorFactory Make() {
        return [this](IAnalysisRunHooks& hooks, CWizzardStateMgr*) {
            auto monitor = std::make_unique<CFakeRunMonitor>(hooks);
            made.push_back(monitor.get());
            return monitor;
        };
    }
    std::vector<CFakeRunMonitor*> made;
};

// The wizard that owns a run state: it keeps the events the state raises.
class CRecordingWizard : public CWizzardStateMgr {
public:
    CRecordingWizard() : CWizzardStateMgr(nullptr) {}
    void OnEvent(int event) override { events.push_back(event); }
    std::vector<int> events;
};

class CRecordingEventLog : public NInstLog::CInstLogBase {
public:
    void AddFormattedEntry(const NInstLog::EventDescPtr&, const CDateTime&, const std::vector<double>&,
                           int) override {}
    void AddEntry(int category, const CDateTime&, const CStr& text, int) override {
        entries.emplace_back(category, text);
    }
    // Whether an analysis entry (category 0) holds the string resource's text for the file on the
    // port.
    bool HasPortEntry(UINT id, const std::string& file, int port) const {
        const CStr wanted(FormatFromResource(id) % NCatalogueTest::Text(file) %
                          NCatalogueTest::Text(std::to_string(port)));
        for (const auto& [category, text] : entries) {
            if (category == 0 && text == wanted)
                return true;
        }
        return false;
    }
    NInstLog::CIterator CreateIterator(int, const NInstLog::SFilter&) override { return {}; }
    void GetEventDescs(std::vector<NInstLog::EventDescPtr>&) override {}
    void AddObserver(NInstLog::CObserver*) override {}
    void RemoveObserver(NInstLog::CObserver*) override {}

    std::vector<std::pair<int, CStr>> entries;
};

// A recorded block: header then records of (time, values...).
inline std::vector<BYTE> MakeBlock(WORD array, WORD channels, const std::vector<std::vector<float>>& records,
                                   WORD number = 0, bool full = false) {
    std::vector<BYTE> block(NScrRecBlock::UsedSize(static_cast<UINT>(records.size()), channels), 0);
    NScrRecBlock::SHeader header;
    header.array = array;
    header.channels = channels;
    header.full = full ? 1 : 0;
    header.number = number;
    header.records = static_cast<WORD>(records.size());
    NScrRecBlock::WriteHeader(block.data(), header);
    for (std::size_t n = 0; n < records.size(); ++n) {
        BYTE* record = ScrRecBlockRecordAt(block.data(), channels, static_cast<UINT>(n));
        const std::uint32_t ms = static_cast<std::uint32_t>(1000 * (n + 1));
        std::memcpy(record, &ms, 4);
        for (std::size_t v = 0; v < records[n].size() && v < channels; ++v)
            std::memcpy(record + 4 + 4 * v, &records[n][v], 4);
    }
    return block;
}

} // namespace NRunsTest
