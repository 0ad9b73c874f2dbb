// Analysis scripts as a method stores them (the step list, compiled afterwards as a run would),
// each step record on its own, and the show-if conditions.
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"

#include "scripts/compiler/ScrAnlScript.h"
#include "scripts/record/ScrScriptT410.h"
#include "scripts/showif/ScrShowIfData.h"
#include "scripts/steps/ScrAnlRecordStart.h"
#include "scripts/steps/ScrAnlRepeatStart.h"
#include "scripts/steps/ScrAnlStep.h"
#include "scripts/steps/ScrAnlWaitStep.h"
#include "scripts/steps/ScrStepFamily.h"
#include "tests/scripts/ScriptTestSupport.h"

#include <sstream>

namespace NFuzz {
namespace {

constexpr WORD kHighestStepType = 64;

void RegisterSteps() {
    static const bool registered = [] {
        RegisterStepPrototypesT300();
        Check(GetStepPrototype(CScrAnlStep::kWait) != nullptr, "the step family registered no prototypes");
        return true;
    }();
    (void)registered;
}

// Kind 0 is a whole script, kind 1 the show-if conditions, the rest one step of each type.
std::vector<TRecordFactory> Kinds() {
    RegisterSteps();
    std::vector<TRecordFactory> kinds = {Make<CScrAnlScript>(0), Make<CScrShowIfData>(0)};
    for (WORD type = 0; type <= kHighestStepType; ++type) {
        if (GetStepPrototype(type))
            kinds.push_back(
                [type]() -> std::unique_ptr<CBaseDataContainer> { return GetStepPrototype(type)->Clone(); });
    }
    return kinds;
}

const std::vector<TRecordFactory>& KindTable() {
    static const std::vector<TRecordFactory> kinds = Kinds();
    return kinds;
}

void Append(CScrAnlScript& script, std::unique_ptr<CScrAnlStep> step) {
    CScrAnlStep* raw = step.get();
    script.InsertAt(std::move(step), script.GetCount());
    raw->RegisterRecording(script.GetCollector());
}

} // namespace

int Scripts(const std::uint8_t* data, std::size_t size) {
    const std::vector<TRecordFactory>& kinds = KindTable();
    if (size == 0 || data[0] % kinds.size() != 0)
        return ReadRecordKinds(kinds, data, size);
    CScrAnlScript script(0);
    ReadWriteRead(script, AsText(data + 1, size - 1));
    CScrScriptT410 compiled(256);
    script.BuildScript(compiled);
    return 0;
}

std::vector<std::string> ScriptsSeeds() {
    std::vector<std::string> seeds = SeedRecordKinds(KindTable());
    // A script with a loop, a wait and a recording, as the editor builds one.
    CScrAnlScript script(0);
    auto repeat = NScriptTest::RepeatTimes(3);
    auto end = repeat->CreateEndStep();
    auto wait = NScriptTest::WaitSeconds(10);
    auto recording = std::make_unique<CScrAnlRecordStart>();
    recording->GetData().SetName(CStr(u"Pressure"));
    recording->GetData().Select(1, true);
    Append(script, std::move(repeat));
    Append(script, std::move(wait));
    Append(script, std::move(recording));
    Append(script, std::move(end));
    seeds.push_back(SeedOf(0, script));
    return seeds;
}

} // namespace NFuzz
