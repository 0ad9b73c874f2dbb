// What a run keeps in the unit's state file to be taken up after a restart: the run monitor's
// record (log and table follow-up), the wizard's run types with their samples, and the samples
// alone.
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"

#include "instrument/InstConfigT410.h"
#include "runs/monitor/ScrAnlMon.h"
#include "runs/monitor/ScrAnlMonSlots.h"
#include "runs/samples/HgPoroSamplesData.h"
#include "runs/states/AnalysisRunHooks.h"
#include "runs/types/AnalysisUnit.h"
#include "runs/types/HPAnalysisWizardType.h"
#include "runs/types/LPAnalysisWizardType.h"
#include "scripts/record/ScrScriptT410.h"

#include <sstream>

namespace NFuzz {
namespace {

class CNoSlots : public IScrAnlMonSlots {
public:
    UINT GetSlotCount() const override { return 2; }
    bool HasSample(UINT /*slot*/) const override { return true; }
    WORD GetSampleState(UINT /*slot*/) const override { return 0; }
};

// A run state that takes every call and does nothing with it.
class CQuietHooks : public IAnalysisRunHooks {
public:
    CStr GetPromptTitle() override { return {}; }
    CStr GetPromptText(UINT /*flags*/, WORD /*textIndex*/) override { return {}; }
    void BuildRunScript(CScrScriptT410& script) override { script.AddScriptStart(); }
    WORD GetScriptId() override { return 0; }
    void OnRunStarted() override {}
    void AfterDownload() override {}
    bool OnDataBlock(const BYTE* /*block*/, UINT /*length*/, UINT /*first*/) override { return true; }
    void AttachSampleLogs() override {}
    void DetachSampleLogs() override {}
    void OnRunEnded(std::int8_t /*lastRunState*/) override {}
    void OnRunFinished() override {}
    void SetHeld(bool /*held*/) override {}
    void SaveSamples() override {}
    void SetPortState(UINT /*slot*/, WORD /*word*/) override {}
    void OnBlocksSkipped(UINT /*array*/, WORD /*firstBlock*/, WORD /*count*/) override {}
};

std::shared_ptr<CInstConfigT410> UnitConfig() {
    static const std::shared_ptr<CInstConfigT410> config = std::make_shared<CInstConfigT410>(1, nullptr);
    return config;
}

// A unit with its configuration and none of its channels, as a run type is made for a station.
SAnalysisUnit Unit() {
    SAnalysisUnit unit;
    unit.config = UnitConfig();
    return unit;
}

const std::vector<TRecordFactory>& Kinds() {
    static const std::vector<TRecordFactory> kinds = {
        Make<CHgPoroSamplesData>(UINT{2}, DWORD{0xFFFFFFFF}, DWORD{0xFFFFFFFF}),
        [] {
            return std::unique_ptr<CBaseDataContainer>(std::make_unique<CLPAnalysisWizardType>(0, Unit()));
        },
        [] {
            return std::unique_ptr<CBaseDataContainer>(std::make_unique<CHPAnalysisWizardType>(0, Unit()));
        },
    };
    return kinds;
}

// The monitor's record is the last kind, after the stored records.
std::size_t MonitorKind() {
    return Kinds().size();
}

void LoadMonitor(std::string_view bytes) {
    CQuietHooks hooks;
    CScrAnlMon monitor(hooks, nullptr, UnitConfig(), std::make_shared<CNoSlots>());
    std::istringstream is(std::string(bytes), std::ios::binary);
    monitor.Load(is);
    std::ostringstream os(std::ios::binary);
    monitor.Save(os);
}

} // namespace

int RunRecords(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    if (data[0] % (Kinds().size() + 1) == MonitorKind()) {
        LoadMonitor(AsText(data + 1, size - 1));
        return 0;
    }
    const std::unique_ptr<CBaseDataContainer> record = Kinds()[data[0] % (Kinds().size() + 1)]();
    ReadWriteRead(*record, AsText(data + 1, size - 1));
    return 0;
}

std::vector<std::string> RunRecordsSeeds() {
    std::vector<std::string> seeds = SeedRecordKinds(Kinds());
    CQuietHooks hooks;
    CScrAnlMon monitor(hooks, nullptr, UnitConfig(), std::make_shared<CNoSlots>());
    std::ostringstream os(std::ios::binary);
    os.put(static_cast<char>(MonitorKind()));
    monitor.Save(os);
    seeds.push_back(os.str());
    return seeds;
}

} // namespace NFuzz
