// A unit's calibration record (stream and calibration file) and its diagnostics record with the
// items it is made of.
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"

#include "instrument/InstConfigT410.h"
#include "instrument/cal/CalData.h"
#include "instrument/diag/AnalysisCountDiag.h"
#include "instrument/diag/DiagDataT410.h"
#include "instrument/diag/HPCyclesCountDiag.h"
#include "instrument/diag/ManifoldOutgasRateDiag.h"

namespace NFuzz {
namespace {

std::shared_ptr<CInstConfigT410> UnitConfig() {
    static const std::shared_ptr<CInstConfigT410> config = std::make_shared<CInstConfigT410>(1, nullptr);
    return config;
}

const std::vector<TRecordFactory>& Kinds() {
    static const std::vector<TRecordFactory> kinds = {
        [] { return std::unique_ptr<CBaseDataContainer>(std::make_unique<CCalData>(UnitConfig(), nullptr)); },
        [] {
            return std::unique_ptr<CBaseDataContainer>(
                std::make_unique<CDiagDataT410>(UnitConfig(), nullptr));
        },
        Make<CAnalysisCountDiag>(CStr(u"Analyses")),
        Make<CHPCyclesCountDiag>(CStr(u"Cycles")),
        Make<CManifoldOutgasRateDiag>(CStr(u"Outgas rate"), 1.0f),
    };
    return kinds;
}

} // namespace

int CalDiag(const std::uint8_t* data, std::size_t size) {
    ReadRecordKinds(Kinds(), data, size);
    if (size == 0 || data[0] % Kinds().size() != 0)
        return 0;
    // The calibration file itself, as the unit's start reads it.
    const std::string path = ScratchPath("fuzz.cal");
    WriteFile(path, AsText(data + 1, size - 1));
    CCalData fromFile(UnitConfig(), nullptr);
    CStr text;
    text = path;
    fromFile.ReadFromFile(CFileSpec(text));
    return 0;
}

std::vector<std::string> CalDiagSeeds() {
    return SeedRecordKinds(Kinds());
}

} // namespace NFuzz
