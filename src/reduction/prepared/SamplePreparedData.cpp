/*
 * Turns a whole sample, or a sample file, into the source that CT2PreparedData is built from. The
 * report side registers a function once, and each source made later asks it for the sample's
 * compressibility fit. When a file is opened here, the source also carries the ownership of the
 * sample.
 */
#include "reduction/prepared/SamplePreparedData.h"

#include "core/catalogue/Hub.h"
#include "reduction/prepared/T2PreparedData.h"
#include "sample/document/T2Sample.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/report/T2ReportOptions.h"

#include <utility>

namespace {

// Held inside a function so that it exists before the first registration, even one made during
// static initialisation.
SampleCompressibilityFitter& CompressibilityFitterOfSample() {
    static SampleCompressibilityFitter fitter;
    return fitter;
}

} // namespace

// Handing back the former function lets a caller put it back afterwards.
SampleCompressibilityFitter SetSampleCompressibilityFitter(SampleCompressibilityFitter fitter) {
    return std::exchange(CompressibilityFitterOfSample(), std::move(fitter));
}

SPreparedSource MakePreparedSource(const CT2Sample& sample) {
    SPreparedSource source =
        MakePreparedSource(*sample.GetT2CollectedData(), *sample.GetT2SampleInfo(), *sample.GetAnalysisCond(),
                           sample.GetReportOptions()->GetParams());
    source.sampleStatus = static_cast<short>(sample.GetStatus());
    source.file = sample.GetFileSpec();
    source.sample = &sample;
    if (const SampleCompressibilityFitter& fitter = CompressibilityFitterOfSample())
        source.compressibilityFit = fitter(sample);
    return source;
}

std::unique_ptr<CT2PreparedData> MakePreparedDataFromFile(const CFileSpec& spec) {
    // Opening through the catalogue would make a missing file; only an existing one is read.
    if (spec.IsNull() || !spec.FileExists())
        return nullptr;
    std::shared_ptr<CT2Sample> sample = CreateT2Sample(spec, HUB_READ);
    // A damaged or partial sample would give prepared data of whatever it could read.
    if (!sample || !sample->IsBound() || !sample->IsComplete() || sample->IsDamaged())
        return nullptr;
    // The source is filled before the pointer is moved. Moving transfers ownership but leaves the
    // sample where it is, so the raw pointers in the source stay valid.
    SPreparedSource source = MakePreparedSource(*sample);
    source.owner = std::move(sample);
    return std::make_unique<CT2PreparedData>(source, nullptr);
}

CT2PreparedData* CreatePreparedDataFromFile(const CFileSpec& spec) {
    return MakePreparedDataFromFile(spec).release();
}
