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
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTypeData.h"
#include "sample/cache/T2FileCache.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/document/T2Sample.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "sample/report/T2ReportOptions.h"
#include "tests/core/CatalogueTestSupport.h"
#include "tests/hgreports/BundleSample.h"
#include "tests/hgreports/SavedBundleSample.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The names of the model's report types, in order.
inline std::vector<std::string> ReportTypeNames(const CReportModel& model) {
    std::vector<std::string> names;
    for (const auto& type : model.GetReportTypes())
        names.emplace_back(type->GetName().GetNarrow());
    return names;
}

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
        SaveNewBundleSample(Spec(name), [&](CT2Sample& sample) {
            ASSERT_TRUE(FillBundleMeasurement(sample, bundle, cycles));
            sample.SetStatus(SAMPLE_HIGH_PRESSURE_DATA);
            if (configure)
                configure(sample);
        });
    }

    std::unique_ptr<CT2Sample> OpenSample(const std::string& name) {
        return CreateT2Sample(Spec(name), HUB_READ);
    }

    CHgSampleReports m_reports;

private:
    std::shared_ptr<CSubsetOptions> m_context;
    SPreparedDataAccess m_previousAccess;
    CT2ReportOptions::ReportListFactory m_previousList;
    IT2SampleReports* m_previousReports;
};
