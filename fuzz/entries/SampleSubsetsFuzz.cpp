// The subsets of the sample documents, read from their stored streams one kind at a time.
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"

#include "core/catalogue/Hub.h"
#include "sample/conditions/EquilOptions.h"
#include "sample/conditions/LPEvacuation.h"
#include "sample/conditions/MercuryDensityEntry.h"
#include "sample/conditions/MercuryProperties.h"
#include "sample/conditions/PressureEntry.h"
#include "sample/conditions/ReverberiOptions.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/conditions/T2PressureTable.h"
#include "sample/ident/NewSampleIDControl.h"
#include "sample/info/SampleMass.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/log/SampleLog.h"
#include "sample/log/SampleLogItem.h"
#include "sample/material/MaterialDesc.h"
#include "sample/material/T2MaterialProp.h"
#include "sample/measured/T2CollectedData.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "sample/report/GraphAxisOptions.h"
#include "sample/report/RefDataFile.h"
#include "sample/report/T2ReportOptions.h"
#include "sample/report/T2ReportParams.h"

namespace NFuzz {
namespace {

// The entries are factories, so building the table makes no record yet. Reading and seeding share
// this list, and a record's place in it is its kind number; a new entry in the middle would shift
// those after it, and inputs kept from before would then reach other kinds. The casts give each
// null a definite pointer type, where a bare nullptr would be passed on as std::nullptr_t; these
// records are made with no Hub or CCoordSubset behind them.
const std::vector<TRecordFactory>& Kinds() {
    // Built on the first call and kept until the program ends, so the reference returned stays
    // valid and later inputs do not pay for it again.
    static const std::vector<TRecordFactory> kinds = {
        Make<CT2AnalysisCond>(static_cast<Hub*>(nullptr)),
        Make<CT2PressureTable>(),
        Make<CEquilOptions>(),
        Make<CLPEvacuation>(),
        Make<CMercuryDensityEntry>(),
        Make<CMercuryProperties>(),
        Make<CPressureEntry>(),
        Make<CReverberiOptions>(),
        Make<NewSampleIDControl>(static_cast<Hub*>(nullptr)),
        Make<CSampleMass>(),
        Make<CT2SampleInfo>(static_cast<CCoordSubset*>(nullptr)),
        Make<CMaterialParameters>(),
        Make<CSampleLog>(static_cast<Hub*>(nullptr)),
        Make<CSampleLogItem>(),
        Make<CMaterialDesc>(),
        Make<CT2MaterialProp>(static_cast<CCoordSubset*>(nullptr)),
        Make<CT2CollectedData>(static_cast<CCoordSubset*>(nullptr)),
        Make<CT2PenetrometerProp>(static_cast<Hub*>(nullptr)),
        Make<CGraphAxisOptions>(),
        Make<CT2SpecFileTable>(),
        Make<CT2RefFileTable>(),
        Make<CT2ReportOptions>(static_cast<CCoordSubset*>(nullptr)),
        Make<CT2ReportParams>(),
    };
    return kinds;
}

} // namespace

// Nothing is looked at here, not even the size, so empty input goes on to ReadRecordKinds as well.
int SampleSubsets(const std::uint8_t* data, std::size_t size) {
    return ReadRecordKinds(Kinds(), data, size);
}

// Drawn from the same table as the reading, so a type added there gets its seed without a change
// here.
std::vector<std::string> SampleSubsetsSeeds() {
    return SeedRecordKinds(Kinds());
}

} // namespace NFuzz
