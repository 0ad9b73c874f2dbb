// The report types of the porosimetry reports as a sample's report options store them. The
// summary's pass/fail tests are read inside the summary only: they are stored without a version
// byte of their own.
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"

#include "hgreports/lists/HgReportList.h"
#include "hgreports/lists/T3XXReportList.h"
#include "hgreports/models/compressibility/MaterialCompressibility.h"
#include "hgreports/models/fractal/FractalDimension.h"
#include "hgreports/models/mayerstowe/MayerStoweReport.h"
#include "hgreports/models/porestructure/PoreStructureReport.h"
#include "hgreports/models/porethroat/PoreThroatRatio.h"
#include "hgreports/models/samplelog/HGOptionsReportType.h"
#include "hgreports/reverberi/ReverberiReport.h"
#include "hgreports/summary/HgPeakTable.h"
#include "hgreports/summary/PorosimetrySummary.h"
#include "hgreports/summary/SummarySections.h"
#include "hgreports/table/PorosimetryTable.h"
#include "hgreports/table/TabularDataSet.h"

namespace NFuzz {
namespace {

const std::vector<TRecordFactory>& Kinds() {
    static const std::vector<TRecordFactory> kinds = {
        Make<CHgReportList>(),     Make<CT3XXReportList>(),      Make<CMaterialCompressibility>(),
        Make<CFractalDimension>(), Make<CMayerStoweReport>(),    Make<CPoreStructureReport>(),
        Make<CPoreThroatRatio>(),  Make<CHGOptionsReportType>(), Make<CReverberiReport>(),
        Make<CHgPeakTable>(),      Make<CPorosimetrySummary>(),  Make<CHGSummaryPercentiles>(),
        Make<CHGSummarySizes>(),   Make<CPorosimetryTable>(),    Make<CTabularDataSet>(),
    };
    return kinds;
}

} // namespace

int ReportTypes(const std::uint8_t* data, std::size_t size) {
    return ReadRecordKinds(Kinds(), data, size);
}

std::vector<std::string> ReportTypesSeeds() {
    return SeedRecordKinds(Kinds());
}

} // namespace NFuzz
