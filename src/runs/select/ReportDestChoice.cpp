#include "runs/select/ReportDestChoice.h"

#include "forms/lists/MMComboBoxTypedField.h"
#include "platform/window/WinConst.h"
#include "platform/window/Wnd.h"
#include "reportsys/gui/dest/ReportDestDlg.h"
#include "reportsys/output/ReportDest.h"

namespace {

// The export's one entry: what the sample files hold by default, as the file dialog's export offers.
constexpr UINT kIdsDefaultExport = 1809;

} // namespace

bool RunReportDestChoice(CReportDest& first, CReportDest& second, UINT /*captionId*/) {
    // The two-destination form: the report after the run, then the export. Its template has no
    // text field for the caption.
    CReportDestDlg dialog(AfxGetMainWnd(), &first, &second);
    // An export switched on must name what it writes; an empty list would export nothing.
    if (auto* selection = dialog.GetSelectionField())
        selection->AddItem(CStr(kIdsDefaultExport), 0, true);
    return dialog.DoModal() == IDOK;
}
