#pragma once
// The sample report's hooks as the program sets them, for one test: prepared data made from the
// sample's own file, the current report list and the test's sample reports; put back as they were
// afterwards.
#include "hgreports/lists/ReportListData.h"
#include "hgreports/sample/HgSampleReports.h"
#include "reduction/prepared/PreparedDataOperations.h"
#include "reduction/prepared/SamplePreparedData.h"
#include "sample/report/T2ReportOptions.h"

class CSampleReportHooks {
public:
    void Install(IT2SampleReports* reports) {
        m_previousAccess = SetPreparedDataAccess(MakePreparedDataAccess(CreatePreparedDataFromFile));
        m_previousList = CT2ReportOptions::SetReportListFactory(&MakeCurrentReportListData);
        m_previousReports = SetT2SampleReports(reports);
    }
    void Restore() {
        SetT2SampleReports(m_previousReports);
        CT2ReportOptions::SetReportListFactory(m_previousList);
        SetPreparedDataAccess(m_previousAccess);
    }

private:
    SPreparedDataAccess m_previousAccess;
    CT2ReportOptions::ReportListFactory m_previousList = nullptr;
    IT2SampleReports* m_previousReports = nullptr;
};
