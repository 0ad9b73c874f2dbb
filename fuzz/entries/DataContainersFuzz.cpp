// The general stored records below the documents: file names and attributes, the directory and
// free list of the container file, report destinations, points, user parameters and report
// definitions.
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"

#include "app/instlog/InstLogViewSettings.h"
#include "core/data/ReportDest.h"
#include "core/storage/Directory.h"
#include "core/storage/FAttrDesc.h"
#include "core/storage/FAttrGroup.h"
#include "core/storage/FAttrSubset.h"
#include "core/storage/FileSpec.h"
#include "core/storage/FreeList.h"
#include "reportsys/model/MMPoint.h"
#include "reportsys/params/UserParameter.h"
#include "reportsys/report/BaseReport.h"

namespace NFuzz {
namespace {

const std::vector<TRecordFactory>& Kinds() {
    static const std::vector<TRecordFactory> kinds = {
        Make<CReportDest>(),
        Make<CFileSpec>(),
        Make<CFAttrDesc>(),
        Make<CFAttrGroup>(),
        Make<CFAttrSubset>(),
        Make<CDirectory>(),
        Make<CFreeList>(),
        Make<CMMPoint>(),
        Make<CUserParameter>(),
        Make<CBaseReport>(),
        Make<CInstLogViewSettings>(static_cast<NInstLog::IReportDestination*>(nullptr)),
    };
    return kinds;
}

} // namespace

int DataContainers(const std::uint8_t* data, std::size_t size) {
    return ReadRecordKinds(Kinds(), data, size);
}

std::vector<std::string> DataContainersSeeds() {
    return SeedRecordKinds(Kinds());
}

} // namespace NFuzz
