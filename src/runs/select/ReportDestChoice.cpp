#include "runs/select/ReportDestChoice.h"

#include "platform/window/WinConst.h"
#include "platform/window/Wnd.h"
#include "reportsys/gui/dest/ReportDestDlg.h"
#include "reportsys/output/ReportDest.h"

bool RunReportDestChoice(CReportDest& first, CReportDest& second, UINT /*captionId*/) {
    // The two-destination form: the report after the run, then the export. Its template has no
    // text field for the caption.
    CReportDestDlg dialog(AfxGetMainWnd(), &first, &second);
    return dialog.DoModal() == IDOK;
}
