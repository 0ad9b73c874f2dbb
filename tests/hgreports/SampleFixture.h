#pragma once
// A porosimetry sample written as the program writes it, from a known bundle of tubes with any
// number of intrusion/extrusion cycles, with the report items installed as the program's start-up
// installs them.
#include "../reduction/BundleOfTubes.h"
#include "core/catalogue/SubsetFactory.h"
#include "core/storage/SubsetOptions.h"
#include "hgreports/lists/HgReportList.h"
#include "hgreports/lists/ReportListData.h"
#include "hgreports/sample/HgSampleReports.h"
#include "reduction/prepared/PreparedDataOperations.h"
#include "reduction/prepared/SamplePreparedData.h"
#include "sample/cache/T2FileCache.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/document/T2Sample.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "sample/report/T2ReportOptions.h"
#include "tests/core/CatalogueTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

class CHgSampleFixture : public NCatalogueTest::CCatalogueTest {
protected:
    CHgSampleFixture()
        : m_context(GetCurrentSubsetOptions()),
          m_previousAccess(SetPreparedDataAccess(MakePreparedDataAccess(CreatePreparedDataFromFile))),
          m_previousList(CT2ReportOptions::SetReportListFactory(&MakeCurrentReportListData)),
          m_previousReports(SetT2SampleReports(&m_reports)) {
        RegisterSampleDocuments();
    }
    ~CHgSampleFixture() override {
        CT2FileCache::Instance().DeleteAll();
        SetT2SampleReports(m_previousReports);
        CT2ReportOptions::SetReportListFactory(m_previousList);
        SetPreparedDataAccess(m_previousAccess);
        RestoreCurrentSubsetOptions(m_context);
        CT2PenetrometerProp::SetBlankSampleOpener(nullptr);
    }

    // A sample of the bundle saved whole: per cycle an intrusion over the bundle's pressures and
    // an extrusion back down that keeps 40 % of the volume in the pores.
    void MakeBundleSample(const std::string& name, const SBundle& bundle, int cycles = 1,
                          const std::function<void(CT2Sample&)>& configure = {}) {
        std::unique_ptr<CCoordSubset> made =
            CreateCoordSubset(kSampleDocumentType, Spec(name), HUB_EXCLUSIVE, true);
        auto* sample = dynamic_cast<CT2Sample*>(made.get());
        ASSERT_TRUE(sample && sample->IsBound() && sample->IsComplete());
        sample->SetDefaults();
        sample->SetText(NCatalogueTest::Text("Bundle"));
        sample->GetT2SampleInfo()->GetMasses().sampleMass.SetValue(bundle.sampleMass);
        sample->GetT2SampleInfo()->GetAssemblyMass().SetValue(150);
        CT2PenetrometerProp& pen = *sample->GetPenetrometerProp();
        pen.m_constant.SetValue(10);
        pen.m_stemVolume.SetValue(2);
        pen.m_headPressure.SetValue(4);
        pen.m_correctionType = CORRECTION_NONE;
        CIntrusionData& points = sample->GetT2CollectedData()->GetIntrusionData();
        const double k = sample->GetAnalysisCond()->GetWashburnFactor(true);
        const std::vector<SPoint> intrusion = bundle.Points(k);
        for (int c = 0; c < cycles; ++c) {
            points.AddMarker(points.GetPointCount());
            for (const SPoint& p : intrusion)
                ASSERT_TRUE(AddPoint(points, pen, p.pressure, p.volume));
            points.AddMarker(points.GetPointCount());
            const double top = intrusion.back().volume;
            for (auto it = intrusion.rbegin() + 1; it != intrusion.rend(); ++it)
                ASSERT_TRUE(AddPoint(points, pen, it->pressure, 0.4 * top + 0.6 * it->volume));
        }
        sample->SetStatus(SAMPLE_HIGH_PRESSURE_DATA);
        if (configure)
            configure(*sample);
        ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
    }

    std::unique_ptr<CT2Sample> OpenSample(const std::string& name) {
        return CreateT2Sample(Spec(name), HUB_READ);
    }

    CHgSampleReports m_reports;

private:
    static bool AddPoint(CIntrusionData& points, const CT2PenetrometerProp& pen, double pressure,
                         double volume) {
        const std::uint32_t ms = static_cast<std::uint32_t>(points.GetPointCount()) * 60000u;
        return points.AddPoint(points.GetPointCount(), pressure,
                               CIntrusionData::ReadingFromVolume(volume, pen), ms, false);
    }

    std::shared_ptr<CSubsetOptions> m_context;
    SPreparedDataAccess m_previousAccess;
    CT2ReportOptions::ReportListFactory m_previousList;
    IT2SampleReports* m_previousReports;
};
