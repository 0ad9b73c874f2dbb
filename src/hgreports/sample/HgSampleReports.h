#pragma once
// A porosimetry sample's report and interactive-editor pages, built from the report list its report
// options hold. For every item the report takes, the prepared data are built over the main graph's
// range or the item's own, reduced and calculated once; the item then writes one report page per
// output, each with the sample's header. The prepared data live for that item's turn only.
#include "sample/document/T2Sample.h"

class CHgSampleReports : public IT2SampleReports {
public:
    void BuildReport(CT2Sample& sample, CReportModel& model) override;
    int GetEditorPageCount(const CT2Sample& sample) const override;
    CStr GetEditorPageTitle(const CT2Sample& sample, int index) const override;
    bool CreateEditorPage(CT2Sample& sample, HWND parent, int index) override;
};

// Installs the current report list into every report options record and the report of the
// porosimetry samples; what the program's start-up calls.
void RegisterHgSampleReports();
