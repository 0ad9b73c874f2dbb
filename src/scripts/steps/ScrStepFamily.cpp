#include "scripts/steps/ScrStepFamily.h"

#include "scripts/showif/ScrShowIfData.h"
#include "scripts/steps/ScrAnlDoIfStart.h"
#include "scripts/steps/ScrAnlGenerate.h"
#include "scripts/steps/ScrAnlHPPumpStep.h"
#include "scripts/steps/ScrAnlLPEvacuate.h"
#include "scripts/steps/ScrAnlLPServoStep.h"
#include "scripts/steps/ScrAnlRecordStart.h"
#include "scripts/steps/ScrAnlRepeatStart.h"
#include "scripts/steps/ScrAnlWaitStep.h"
#include "scripts/steps/ScrSetValves.h"

#include <array>

namespace {

// Name string ids of the recordable variables, by variable id.
constexpr WORD kVariableNames[kScrVariableCount] = {
    30202, 30203, 30204, 30205, 30206, 30207, 30208, 30209, 30210, 30211, 30212, 30472, 30214,
    30215, 30473, 30474, 30475, 30476, 30477, 30478, 30479, 30480, 30481, 30482, 30483,
};

const SScrVariableDesc* VariableTable() {
    static const auto table = [] {
        std::array<SScrVariableDesc, kScrVariableCount> t{};
        for (int i = 0; i < kScrVariableCount; ++i)
            t[static_cast<std::size_t>(i)] = {kVariableNames[i], 0, 10, 3, 0};
        return t;
    }();
    return table.data();
}

} // namespace

const CStr& GetStepFamilyTag() {
    static const CStr tag(u"T300");
    return tag;
}

void RegisterStepPrototypesT300() {
    std::vector<std::unique_ptr<IScrStepPrototype>> p;
    p.push_back(std::make_unique<CScrAnlWaitStep>());
    p.push_back(std::make_unique<CScrAnlRepeatStart>());
    p.push_back(std::make_unique<CScrAnlRepeatStop>());
    p.push_back(std::make_unique<CScrAnlRecordStart>());
    p.push_back(std::make_unique<CScrAnlRecordStop>());
    p.push_back(std::make_unique<CScrAnlStoreRecording>());
    p.push_back(std::make_unique<NScrSetValves::CStep>(std::make_shared<CScrAnlSetValvesConfig>()));
    p.push_back(std::make_unique<CScrAnlLPServoStep>());
    p.push_back(std::make_unique<CScrAnlHPPumpStep>());
    p.push_back(std::make_unique<CScrAnlLPEvacuate>());
    p.push_back(std::make_unique<CScrAnlGenerate>(0, 14.7));
    p.push_back(std::make_unique<CScrAnlGenerate>(1, 14.7));
    p.push_back(std::make_unique<CScrAnlHPTerminate>());
    p.push_back(std::make_unique<CScrAnlLPTerminate>());
    p.push_back(std::make_unique<CScrAnlCommentStep>());
    // The condition counts first: the conditional step sizes its rule from them.
    RegisterConditionCounts(kScrFamilyVariant, {0, 2});
    p.push_back(std::make_unique<CScrAnlDoIfStartT410>(CScrAnlStep::kDoIfStart, CScrAnlStep::kDoIfStop, 30484,
                                                       30050, kScrFamilyVariant));
    p.push_back(std::make_unique<CScrAnlDoIfStop>(CScrAnlStep::kDoIfStop));
    SetScriptFamily(kScrFamilyVariant, GetStepFamilyTag(), kScrFamilyVersion, std::move(p));
    SetScriptVariables(kScrFamilyVariant, kScrVariableCount, VariableTable());
}

const CScrAnlStep* GetStepPrototype(WORD typeId) {
    return dynamic_cast<const CScrAnlStep*>(GetScriptVariableTable(kScrFamilyVariant).GetPrototype(typeId));
}
