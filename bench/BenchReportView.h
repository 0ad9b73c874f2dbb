#pragma once
// The program's report view over a report model, in a top-level window of its own, for the
// benchmarks of what the view writes out (the PDF and workbook exports).
#include "platform/window/Wnd.h"
#include "reportsys/gui/RSysView.h"
#include "reportsys/model/ReportModel.h"

#include "reportsys/FrameStandIn.h"

struct SBenchReportView {
    SBenchReportView(CReportModel& model, const CRect& viewRect) : view(frame) {
        frame.model = &model;
        top.CreateEx(0, nullptr, u"Report", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), nullptr, 0);
        view.Create(viewRect, &top, 1);
    }
    SBenchReportView(const SBenchReportView&) = delete;
    SBenchReportView& operator=(const SBenchReportView&) = delete;

    CFrameStandIn frame;
    CWnd top;
    CRSysView view;
};
