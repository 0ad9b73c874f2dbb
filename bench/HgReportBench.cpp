// A porosimetry sample's whole report: 2,500 points in three cycles, the table and all ten graphs
// switched on, every graph drawing one reference sample file beside the sample's curves; built
// through the sample's own report as the program builds it.
#include "core/catalogue/FileManager.h"
#include "core/catalogue/Hub.h"
#include "core/catalogue/SubsetFactory.h"
#include "core/storage/SubsetOptions.h"
#include "hgreports/lists/HgReportList.h"
#include "hgreports/lists/ReportListData.h"
#include "hgreports/sample/HgSampleReports.h"
#include "platform/runtime/Environment.h"
#include "reduction/prepared/PreparedDataOperations.h"
#include "reduction/prepared/SamplePreparedData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/report/BaseReport.h"
#include "sample/cache/T2FileCache.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/document/T2Sample.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "sample/report/T2ReportOptions.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>

namespace {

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

bool AddPoint(CIntrusionData& points, const CT2PenetrometerProp& pen, double pressure, double volume) {
    const auto ms = static_cast<std::uint32_t>(points.GetPointCount()) * 60000u;
    return points.AddPoint(points.GetPointCount(), pressure, CIntrusionData::ReadingFromVolume(volume, pen),
                           ms, false);
}

// cycles x (up intrusion points, down extrusion points) of a pore distribution around `median`.
bool WriteSample(const CFileSpec& spec, int cycles, int up, int down, double median,
                 const CFileSpec* reference) {
    std::unique_ptr<CCoordSubset> made = CreateCoordSubset(kSampleDocumentType, spec, HUB_EXCLUSIVE, true);
    auto* sample = dynamic_cast<CT2Sample*>(made.get());
    if (!sample || !sample->IsBound())
        return false;
    sample->SetDefaults();
    sample->GetT2SampleInfo()->GetMasses().sampleMass.SetValue(2);
    sample->GetT2SampleInfo()->GetAssemblyMass().SetValue(150);
    CT2PenetrometerProp& pen = *sample->GetPenetrometerProp();
    pen.m_constant.SetValue(10);
    pen.m_stemVolume.SetValue(2);
    pen.m_headPressure.SetValue(4);
    pen.m_correctionType = CORRECTION_NONE;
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
            if (!AddPoint(points, pen, p, volume(p)))
                return false;
        }
        points.AddMarker(points.GetPointCount());
        const double top = volume(std::pow(10.0, 4.7));
        // The first extrusion takes the one point that rounds the total up.
        const int count = down + (c == 0 ? 1 : 0);
        for (int i = 1; i <= count; ++i) {
            const double p = std::pow(10.0, 4.7 - 4.7 * i / count);
            if (!AddPoint(points, pen, p, 0.4 * top + 0.6 * volume(p)))
                return false;
        }
    }
    sample->SetStatus(SAMPLE_HIGH_PRESSURE_DATA);
    if (reference) {
        CHgReportListBase* list = GetHgReportList(*sample->GetReportOptions());
        if (!list)
            return false;
        for (WORD p = POSITION_TABLE; p <= POSITION_LAST_GRAPH; ++p)
            list->GetAt(p)->SetEnabled(1);
        CT2ReportParams& params = sample->GetReportOptions()->GetParams();
        if (params.refFiles.GetCount() < 1)
            params.refFiles.SetSize(1);
        params.refFiles[0].spec = *reference;
    }
    return sample->WriteToFile(CFileSpec::NullSpec());
}

void BuildWholeSampleReport(benchmark::State& state) {
    CBenchHome home;
    const std::shared_ptr<CSubsetOptions> context = GetCurrentSubsetOptions();
    const SPreparedDataAccess access =
        SetPreparedDataAccess(MakePreparedDataAccess(CreatePreparedDataFromFile));
    const auto listFactory = CT2ReportOptions::SetReportListFactory(&MakeCurrentReportListData);
    CHgSampleReports reports;
    IT2SampleReports* previousReports = SetT2SampleReports(&reports);
    {
        CFileManager catalogue(CStr(u"T410"));
        RegisterSampleDocuments();
        const CFileSpec reference = home.Spec("reference.SMP");
        const CFileSpec sampleSpec = home.Spec("sample.SMP");
        // 3 x (600 + 233) and one more: 2,500 points.
        if (!WriteSample(reference, 1, 200, 60, 3000, nullptr) ||
            !WriteSample(sampleSpec, 3, 600, 233, 10000, &reference)) {
            state.SkipWithError("the samples could not be written");
        } else {
            std::unique_ptr<CT2Sample> sample = CreateT2Sample(sampleSpec, HUB_READ);
            std::size_t pages = 0;
            for (auto _ : state) {
                CReportModel model;
                sample->BuildReport(model);
                pages = model.GetReportTypes().size();
                benchmark::DoNotOptimize(pages);
            }
            state.counters["pages"] = static_cast<double>(pages);
            state.counters["points"] =
                static_cast<double>(sample->GetT2CollectedData()->GetIntrusionData().GetPointCount());
        }
        CT2FileCache::Instance().DeleteAll();
    }
    SetT2SampleReports(previousReports);
    CT2ReportOptions::SetReportListFactory(listFactory);
    SetPreparedDataAccess(access);
    RestoreCurrentSubsetOptions(context);
}
BENCHMARK(BuildWholeSampleReport)->Unit(benchmark::kMillisecond);

} // namespace
