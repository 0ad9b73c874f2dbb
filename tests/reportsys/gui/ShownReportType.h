#pragma once
// A report type shown as the program shows it: a report-type window in a top-level window of its
// own. The report-type window goes before the top-level window.
#include "platform/window/Wnd.h"
#include "reportsys/gui/ReportTypeWin.h"

class CShownReportType {
public:
    explicit CShownReportType(int mode) : win(mode) {}

    // False when either window could not be made.
    bool Show(CReportTypeData& type, const CRect& frameRect, const CRect& winRect) {
        if (!frame.CreateEx(0, nullptr, u"Report", WS_OVERLAPPEDWINDOW, frameRect, nullptr, 0))
            return false;
        win.Attach(&type);
        return win.Create(u"", winRect, &frame);
    }

    CWnd frame;
    CReportTypeWin win;
};
