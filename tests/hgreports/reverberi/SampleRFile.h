#pragma once
// Sample R written as the program writes a sample file: the sample's own Washburn constants and
// penetrometer, every cycle in its collected data, and its Reverberi item set up by the caller.
#include "SampleR.h"
#include "core/catalogue/Hub.h"
#include "core/catalogue/SubsetFactory.h"
#include "hgreports/lists/HgReportList.h"
#include "hgreports/lists/ReportListData.h"
#include "hgreports/reverberi/ReverberiReport.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/document/FileFamilies.h"
#include "sample/document/T2Sample.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "sample/report/T2ReportOptions.h"
#include "tests/hgreports/BundleSample.h"

#include <functional>
#include <memory>

namespace NSampleR {

inline CReverberiReport* ReverberiOf(CT2Sample& sample) {
    CHgReportListBase* list =
        sample.GetReportOptions() ? GetHgReportList(*sample.GetReportOptions()) : nullptr;
    return list ? dynamic_cast<CReverberiReport*>(list->GetReport(POSITION_REVERBERI)) : nullptr;
}

// Sample R's masses, penetrometer and cycles put into the sample, its Reverberi item changed by
// configure; false when something could not be added.
inline bool FillSampleR(CT2Sample& sample, const std::function<void(CReverberiReport&)>& configure,
                        const SSampleR& cycles = {}) {
    const double mass = SBundle{}.sampleMass;
    const CT2PenetrometerProp& pen = SetBundleMassesAndPenetrometer(sample, mass);
    CIntrusionData& points = sample.GetT2CollectedData()->GetIntrusionData();
    const CT2AnalysisCond& cond = *sample.GetAnalysisCond();
    for (const std::vector<SPoint>& set :
         cycles.Sets(cond.GetWashburnFactor(true), cond.GetWashburnFactor(false), mass)) {
        points.AddMarker(points.GetPointCount());
        for (const SPoint& p : set) {
            if (!AddBundlePoint(points, pen, p.pressure, p.volume))
                return false;
        }
    }
    sample.SetStatus(SAMPLE_HIGH_PRESSURE_DATA);
    CReverberiReport* item = ReverberiOf(sample);
    if (!item)
        return false;
    if (configure)
        configure(*item);
    return true;
}

// False when the file could not be made or written, or the sample has no Reverberi item.
inline bool WriteSampleRFile(const CFileSpec& spec, const std::function<void(CReverberiReport&)>& configure,
                             const SSampleR& cycles = {}) {
    std::unique_ptr<CCoordSubset> made = CreateCoordSubset(kSampleDocumentType, spec, HUB_EXCLUSIVE, true);
    auto* sample = dynamic_cast<CT2Sample*>(made.get());
    if (!sample || !sample->IsBound() || !sample->IsComplete())
        return false;
    sample->SetDefaults();
    sample->SetText(CStr(u"Sample R"));
    return FillSampleR(*sample, configure, cycles) && sample->WriteToFile(CFileSpec::NullSpec());
}

} // namespace NSampleR
