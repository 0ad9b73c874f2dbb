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

// Units labels shown beside values (the unit table's display labels).
constexpr WORD kRecordedPlainNumber = 0;
constexpr WORD kRecordedInSeconds = 1130;
constexpr WORD kRecordedInPsia = 1115;
constexpr WORD kRecordedInKPa = 1138;
constexpr WORD kRecordedInMPa = 1117;
constexpr WORD kRecordedInMicronsHg = 1189;
constexpr WORD kRecordedInPa = 1187;
constexpr WORD kRecordedInCelsius = 1126;
constexpr WORD kRecordedInPicofarad = 19601;
constexpr WORD kRecordedInMillilitre = 1063;
constexpr WORD kRecordedInPsiaPerMin = 1142;
constexpr WORD kRecordedInKPaPerMin = 1217;
constexpr WORD kRecordedInMPaPerMin = 1144;
constexpr WORD kRecordedInMicronsHgPerMin = 1214;
constexpr WORD kRecordedInPaPerMin = 1210;
constexpr WORD kRecordedInPercent = 1053;

// The unit each variable is recorded in, by variable id. The pump rate, the pump position, the
// servo valve's state, the step number and the notes are plain numbers.
constexpr WORD kVariableUnits[kScrVariableCount] = {
    kRecordedInSeconds,         // time
    kRecordedInPsia,            // LP pressure
    kRecordedInPsia,            // HP pressure
    kRecordedInMicronsHg,       // vacuum
    kRecordedInPsia,            // LP servo target
    kRecordedInPsia,            // HP pump target
    kRecordedPlainNumber,       // HP pump rate
    kRecordedInCelsius,         // temperature
    kRecordedInPicofarad,       // capacitance
    kRecordedInMillilitre,      // volume
    kRecordedInPsiaPerMin,      // pressure slope
    kRecordedInPsiaPerMin,      // LP pressure slope
    kRecordedInMicronsHgPerMin, // vacuum slope
    kRecordedPlainNumber,       // pump position
    kRecordedInPsiaPerMin,      // HP pressure slope
    kRecordedInMillilitre,      // intrusion volume
    kRecordedPlainNumber,       // servo valve
    kRecordedInPercent,         // pump power
    kRecordedPlainNumber,       // step number
    kRecordedPlainNumber,       // notes 1 to 6
    kRecordedPlainNumber,
    kRecordedPlainNumber,
    kRecordedPlainNumber,
    kRecordedPlainNumber,
    kRecordedPlainNumber,
};

// Choice 0 is always the recorded unit, so a stored unit choice of 0 keeps meaning "as recorded".
// A value in the recorded unit times a choice's factor is the value in that choice.
constexpr WORD kRecordedPressureUnits[] = {kRecordedInPsia, kRecordedInKPa, kRecordedInMPa};
constexpr WORD kRecordedPressureSlopeUnits[] = {kRecordedInPsiaPerMin, kRecordedInKPaPerMin,
                                                kRecordedInMPaPerMin};
constexpr double kRecordedPressureFactors[] = {1.0, 6.894757, 0.00689476};
constexpr WORD kRecordedVacuumUnits[] = {kRecordedInMicronsHg, kRecordedInPa};
constexpr WORD kRecordedVacuumSlopeUnits[] = {kRecordedInMicronsHgPerMin, kRecordedInPaPerMin};
constexpr double kRecordedVacuumFactors[] = {1.0, 0.133322};

constexpr SScrUnitChoices kRecordedOnlyAsIs{0, nullptr, nullptr};
constexpr SScrUnitChoices kRecordedPressureChoices{3, kRecordedPressureUnits, kRecordedPressureFactors};
constexpr SScrUnitChoices kRecordedPressureSlopeChoices{3, kRecordedPressureSlopeUnits,
                                                        kRecordedPressureFactors};
constexpr SScrUnitChoices kRecordedVacuumChoices{2, kRecordedVacuumUnits, kRecordedVacuumFactors};
constexpr SScrUnitChoices kRecordedVacuumSlopeChoices{2, kRecordedVacuumSlopeUnits, kRecordedVacuumFactors};

const SScrVariableDesc* VariableTable() {
    static const auto table = [] {
        std::array<SScrVariableDesc, kScrVariableCount> t{};
        for (int i = 0; i < kScrVariableCount; ++i)
            t[static_cast<std::size_t>(i)] = {kVariableNames[i], kVariableUnits[i], 10, 3, 0};
        return t;
    }();
    return table.data();
}

// The choices offered for a variable recorded in a unit; none for any other unit.
SScrUnitChoices RecordedUnitChoices(WORD units) {
    switch (units) {
    case kRecordedInPsia:
        return kRecordedPressureChoices;
    case kRecordedInPsiaPerMin:
        return kRecordedPressureSlopeChoices;
    case kRecordedInMicronsHg:
        return kRecordedVacuumChoices;
    case kRecordedInMicronsHgPerMin:
        return kRecordedVacuumSlopeChoices;
    default:
        return kRecordedOnlyAsIs;
    }
}

// One entry per variable; a variable without a list is shown in its recorded unit only.
const SScrUnitChoices* UnitChoiceTable() {
    static const auto table = [] {
        std::array<SScrUnitChoices, kScrVariableCount> t{};
        for (int i = 0; i < kScrVariableCount; ++i)
            t[static_cast<std::size_t>(i)] = RecordedUnitChoices(kVariableUnits[i]);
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
    SetScriptVariables(kScrFamilyVariant, kScrVariableCount, VariableTable(), UnitChoiceTable());
}

const CScrAnlStep* GetStepPrototype(WORD typeId) {
    return dynamic_cast<const CScrAnlStep*>(GetScriptVariableTable(kScrFamilyVariant).GetPrototype(typeId));
}
