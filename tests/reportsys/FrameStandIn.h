#pragma once
// A stand-in for the report frame in the report-view tests: it holds the model and which report
// types are shown.
#include "reportsys/gui/RSysView.h"
#include "reportsys/model/ReportModel.h"

#include <set>

class CFrameStandIn : public IRSysViewFrame {
public:
    CReportModel* GetModel() const override { return model; }
    bool IsShown(const CReportTypeData* reportType) const override { return shown.count(reportType) != 0; }
    void ShowReportType(CReportTypeData* reportType) override { shown.insert(reportType); }
    void HideReportType(CReportTypeData* reportType) override { shown.erase(reportType); }
    void RemoveReportType(CReportTypeData* reportType) override { model->RemoveReportType(reportType); }
    void StyleCommand() override {}
    void SendCommand(UINT) override {}
    CStr GetReportPath() const override { return reportPath; }

    CReportModel* model = nullptr;
    CStr reportPath;
    std::set<const CReportTypeData*> shown;
};
