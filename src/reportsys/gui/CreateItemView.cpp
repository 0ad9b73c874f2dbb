// The window each kind of report item is shown in: the report-type window and the header window make
// their item windows here, so that only this file knows every kind of item window.
#include "reportsys/gui/ReportDataItemViewBase.h"
#include "reportsys/gui/ReportHeaderWin.h"
#include "reportsys/gui/ReportImageWin.h"
#include "reportsys/gui/ReportTableWin.h"
#include "reportsys/gui/ReportTextWin.h"
#include "reportsys/gui/graph/ReportGraphWin.h"

std::unique_ptr<CReportDataItemViewBase> CreateItemView(DWORD kind, const CStr& name) {
    std::unique_ptr<CReportDataItemViewBase> view;
    switch (kind) {
    case REPORT_ITEM_TEXT:
        view = std::make_unique<CReportTextWin>();
        break;
    case REPORT_ITEM_TABLE:
        view = std::make_unique<CReportTableWin>();
        break;
    case REPORT_ITEM_HEADER:
        view = std::make_unique<CReportHeaderWin>();
        break;
    case REPORT_ITEM_IMAGE:
        view = std::make_unique<CReportImageWin>();
        break;
    case REPORT_ITEM_GRAPH:
        view = std::make_unique<CReportGraphWin>();
        break;
    default:
        // Kinds whose windows this program does not have get none.
        return nullptr;
    }
    view->SetName(name);
    return view;
}
