// The report view's printing: the print commands, the four steps of the print loop, the direct
// print of a printer destination, and the print windows that every printed or PDF page comes
// from.
#include "core/runtime/UserMessage.h"
#include "platform/print/PrintDialog.h"
#include "platform/print/PrintInfo.h"
#include "platform/print/PrinterDC.h"
#include "reportsys/gui/RSPrintDlg.h"
#include "reportsys/gui/RSysView.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "reportsys/model/ReportModel.h"

#include <boost/format.hpp>

namespace {

constexpr DWORD kDialogFlags =
    PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIESANDCOLLATE | PD_HIDEPRINTTOFILE;
constexpr UINT kIdsStartFailed = 2995;
constexpr UINT kIdsPageFailed = 2996;
constexpr UINT kIdsEndFailed = 2997;
constexpr UINT kIdsNoPages = 2998;
constexpr char16_t kPrintWindowName[] = u"Temp Printing Report";

} // namespace

// CView::OnFilePrint runs the whole job before it returns, calling back into OnPreparePrinting,
// OnBeginPrinting, OnPrint and OnEndPrinting. The flag therefore goes up first, so that a second
// command arriving meanwhile is dropped, and the outcome is read after the job.
void CRSysView::StartPrint(bool direct) {
    if (m_printing)
        return;
    m_printing = true;
    m_pageCounter = 0;
    CView::OnFilePrint(direct);
    // Preparing may have failed before any print window existed.
    m_printing = false;
    ReportPrintOutcome(GetLastPrintOutcome(), {});
}

void CRSysView::OnFilePrint(bool direct) {
    StartPrint(direct);
}

// The dialog is handed to info, which owns it from here on; OnBeginPrinting casts it back to read
// the chosen names. When preparing fails the job ends here, so the printing flag is dropped at
// once.
BOOL CRSysView::OnPreparePrinting(CPrintInfo* info) {
    info->m_bDirect = m_directPrint ? TRUE : FALSE;
    auto dialog = std::make_unique<CRSPrintDlg>(*this, kDialogFlags | PD_ENABLEPRINTTEMPLATE, this);
    // The page count depends on the chosen report types and the printer's resolution, so the range
    // stays wide open until OnBeginPrinting has paginated and sets the real total.
    dialog->m_pd.nMinPage = 1;
    dialog->m_pd.nMaxPage = 0xFFFF;
    info->m_pPD = std::move(dialog);
    if (!DoPreparePrinting(info)) {
        m_printing = false;
        return FALSE;
    }
    return TRUE;
}

// Lays out one hidden window per selected name and adds up their pages: types of 2 and 3 pages
// give 5. Names the model does not know are skipped. The layout is measured on dc, so pages must
// be printed on a device of the same resolution and page size. Without a model or dc the answer is
// 0 and no windows are left.
int CRSysView::PreparePrintWindows(CDC* dc) {
    m_printWindows.clear();
    m_currentPrintWindow = nullptr;
    m_totalPages = 0;
    const CReportModel* model = m_frame.GetModel();
    if (!model || !dc)
        return 0;
    const CRect page(0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
    for (const CStr& name : m_selectedNames) {
        CReportTypeData* reportType = model->FindReportType(name);
        if (!reportType)
            continue;
        auto window = std::make_unique<CReportTypeWin>(CReportTypeWin::kModeAll);
        window->Attach(reportType);
        window->Create(kPrintWindowName, CRect(), this);
        // The window needs its items and page rectangle before Paginate can count pages, hence
        // this order.
        window->OnReportTypeChanged(0);
        window->SetPageRect(dc, page);
        window->Paginate(dc);
        m_totalPages += window->GetPageCount();
        m_printWindows.push_back(std::move(window));
    }
    return m_totalPages;
}

void CRSysView::StartFirstPrintWindow(int firstPage) {
    m_firstPageOfType = firstPage;
    m_currentPrintWindow = m_printWindows.empty() ? nullptr : m_printWindows.front().get();
}

// Moves at most one window per call, so pages must come in ascending order without gaps. With a
// first page of 1 and 2 pages in the type, pages 1 and 2 stay; at page 3, 3 - 1 reaches the count
// and the next window starts with 3 as its first page. The PDF export uses the same arithmetic
// counting from 0.
void CRSysView::AdvancePrintWindow(int page) {
    if (!m_currentPrintWindow || page - m_firstPageOfType < m_currentPrintWindow->GetPageCount())
        return;
    if (!m_selectedNames.empty())
        m_selectedNames.pop_front();
    m_printWindows.pop_front();
    StartFirstPrintWindow(page);
}

// The names must be settled before PreparePrintWindows reads them. A direct job keeps the list
// that PrintReport filled in beforehand.
void CRSysView::OnBeginPrinting(CDC* dc, CPrintInfo* info) {
    if (info->m_bPreview) {
        // The preview shows what the dialog would choose first: the shown report types.
        m_selectedNames.clear();
        if (const CReportModel* model = m_frame.GetModel()) {
            for (const auto& entry : model->GetReportTypes()) {
                if (m_frame.IsShown(entry.get()))
                    m_selectedNames.push_back(entry->GetName());
            }
        }
    } else if (!m_directPrint) {
        const auto* dialog = dynamic_cast<const CRSPrintDlg*>(info->m_pPD.get());
        m_selectedNames = dialog ? dialog->GetChosenNames() : std::list<CStr>();
    }
    m_pageCounter = 0;
    info->m_rectDraw = CRect(0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
    const int total = PreparePrintWindows(dc);
    info->m_pPD->m_pd.nToPage = static_cast<UINT>(total);
    // The total becomes the last page of the print loop, which was not known when the dialog
    // opened.
    info->SetMaxPage(static_cast<UINT>(total));
    StartFirstPrintWindow(static_cast<int>(info->m_nCurPage));
}

void CRSysView::OnPrint(CDC* dc, CPrintInfo* info) {
    dc->SetBkMode(TRANSPARENT);
    const int page = static_cast<int>(info->m_nCurPage);
    AdvancePrintWindow(page);
    if (!m_currentPrintWindow)
        return;
    // The second argument is the page within its report type and the third the page within the
    // job, both counted from 0.
    m_currentPrintWindow->PrintPage(dc, page - m_firstPageOfType, m_pageCounter, m_totalPages);
    ++m_pageCounter;
}

// The selected names and the page total stay readable after the job; windows, current pointer and
// flag go together, so the pointer never refers to a destroyed window.
void CRSysView::EndPrintJob() {
    m_printWindows.clear();
    m_currentPrintWindow = nullptr;
    m_printing = false;
}

void CRSysView::OnEndPrinting(CDC*, CPrintInfo*) {
    EndPrintJob();
}

bool CRSysView::IsPrinterAvailable() {
    CPrintDialog dialog(FALSE, kDialogFlags);
    return dialog.GetDefaults() != FALSE;
}

// Fills the name list before starting, because OnBeginPrinting leaves it alone for a direct job.
// The local dc owns the printer context; m_directPrintDC merely borrows it for the length of the
// OnFilePrint call and is cleared before dc is destroyed.
bool CRSysView::PrintReport() {
    if (m_printing)
        return false;
    CPrintDialog dialog(FALSE, kDialogFlags);
    std::unique_ptr<CPrinterDC> dc;
    if (dialog.GetDefaults())
        dc = dialog.CreatePrinterDC();
    if (!dc) {
        ReportPrintOutcome(EPrintOutcome::kNoPrinter, {});
        return false;
    }
    m_directPrint = true;
    m_pageCounter = 0;
    m_selectedNames.clear();
    if (const CReportModel* model = m_frame.GetModel()) {
        for (const auto& entry : model->GetReportTypes())
            m_selectedNames.push_back(entry->GetName());
    }
    m_directPrintDC = dc.get();
    m_printing = true;
    CView::OnFilePrint(true);
    m_printing = false;
    m_directPrintDC = nullptr;
    const EPrintOutcome outcome = GetLastPrintOutcome();
    ReportPrintOutcome(outcome, dialog.GetDeviceName());
    return outcome == EPrintOutcome::kPrinted;
}

// Start, page and end failures name the printer, which is blank when the job came from StartPrint.
// Outcomes without a case, kPrinted among them, show nothing.
void CRSysView::ReportPrintOutcome(EPrintOutcome outcome, const std::u16string& printer) {
    const CStr name(printer);
    switch (outcome) {
    case EPrintOutcome::kNoPrinter:
        PostUserMessageId(kNoPrinterMessage, GetSafeHwnd());
        break;
    case EPrintOutcome::kStartFailed:
        PostUserMessage(CStr(FormatFromResource(kIdsStartFailed) % name), GetSafeHwnd());
        break;
    case EPrintOutcome::kPageFailed:
        PostUserMessage(CStr(FormatFromResource(kIdsPageFailed) % name), GetSafeHwnd());
        break;
    case EPrintOutcome::kEndFailed:
        PostUserMessage(CStr(FormatFromResource(kIdsEndFailed) % name), GetSafeHwnd());
        break;
    case EPrintOutcome::kNoPages:
        PostUserMessageId(kIdsNoPages, GetSafeHwnd());
        break;
    default:
        break;
    }
}
