#pragma once
// A program folder of its own for a benchmark, and the porosimetry sample files the report
// benchmarks build: cycles of an intrusion over a pore distribution and an extrusion back down.
#include "core/catalogue/Hub.h"
#include "core/catalogue/SubsetFactory.h"
#include "core/storage/FileSpec.h"
#include "platform/runtime/Environment.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/document/T2Sample.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/measured/T2PenetrometerProp.h"

#include "hgreports/BundleSample.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

// A program folder of its own while the benchmark runs.
class CBenchHome {
public:
    CBenchHome() {
        std::random_device seed;
        m_path = std::filesystem::temp_directory_path() / ("hgporo-bench-" + std::to_string(seed()));
        std::filesystem::create_directories(m_path / "data");
        NPlatform::SetEnvironment("HGPORO_HOME", m_path.string());
    }
    ~CBenchHome() {
        NPlatform::UnsetEnvironment("HGPORO_HOME");
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    CBenchHome(const CBenchHome&) = delete;
    CBenchHome& operator=(const CBenchHome&) = delete;

    CFileSpec Spec(const std::string& name) const {
        return CFileSpec(CStr((m_path / "data" / name).u16string()));
    }

private:
    std::filesystem::path m_path;
};

// cycles x (up intrusion points, down extrusion points) of a pore distribution around `median`.
// configure runs on the sample before it is saved; false fails the writing.
inline bool WriteBenchSample(const CFileSpec& spec, int cycles, int up, int down, double median,
                             const std::function<bool(CT2Sample&)>& configure = {}) {
    std::unique_ptr<CCoordSubset> made = CreateCoordSubset(kSampleDocumentType, spec, HUB_EXCLUSIVE, true);
    auto* sample = dynamic_cast<CT2Sample*>(made.get());
    if (!sample || !sample->IsBound())
        return false;
    sample->SetDefaults();
    const CT2PenetrometerProp& pen = SetBundleMassesAndPenetrometer(*sample, 2);
    CIntrusionData& points = sample->GetT2CollectedData()->GetIntrusionData();
    const double k = sample->GetAnalysisCond()->GetWashburnFactor(true);
    const auto volume = [&](double p) {
        const double z = (std::log10(k / p) - std::log10(median)) / 0.3;
        return 2 * 0.5 * 0.5 * std::erfc(z / std::sqrt(2.0));
    };
    for (int c = 0; c < cycles; ++c) {
        points.AddMarker(points.GetPointCount());
        for (int i = 0; i < up; ++i) {
            const double p = std::pow(10.0, 4.7 * i / (up - 1));
            if (!AddBundlePoint(points, pen, p, volume(p)))
                return false;
        }
        points.AddMarker(points.GetPointCount());
        const double top = volume(std::pow(10.0, 4.7));
        // The first extrusion takes the one point that rounds the total up.
        const int count = down + (c == 0 ? 1 : 0);
        for (int i = 1; i <= count; ++i) {
            const double p = std::pow(10.0, 4.7 - 4.7 * i / count);
            if (!AddBundlePoint(points, pen, p, 0.4 * top + 0.6 * volume(p)))
                return false;
        }
    }
    sample->SetStatus(SAMPLE_HIGH_PRESSURE_DATA);
    if (configure && !configure(*sample))
        return false;
    return sample->WriteToFile(CFileSpec::NullSpec());
}
