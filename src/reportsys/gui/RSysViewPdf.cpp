// The report view's PDF export: the named report types as printed pages on the PDF canvas, with
// the same print windows and page numbering as a printed job.
#include "core/storage/FileSpec.h"
#include "platform/window/DeviceContext.h"
#include "reportsys/gui/PdfOutput.h"
#include "reportsys/gui/RSysView.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "reportsys/model/ReportModel.h"

bool CRSysView::ExportReportTypesToPdf(const CFileSpec& path, const std::list<CStr>& names) {
    CPdfOutput pdf(path);
    if (m_printing) {
        // A print job holds the print windows; the export would take them from under it.
        pdf.ReportFailure(CPdfOutput::kBusyPrinting);
        return false;
    }
    m_selectedNames = names;
    if (m_selectedNames.empty()) {
        pdf.ReportFailure(CPdfOutput::kNothingToWrite);
        return false;
    }
    if (!pdf.Load())
        return false;
    if (const CReportModel* model = m_frame.GetModel())
        pdf.SetTitle(model->GetTitle());
    m_printing = true;
    const int total = PreparePrintWindows(pdf.GetCanvasDC());
    if (total <= 0) {
        EndPrintJob();
        pdf.ReportFailure(CPdfOutput::kNothingToWrite);
        return false;
    }
    m_pageCounter = 0;
    StartFirstPrintWindow(0);
    bool pagesDone = true;
    for (int i = 0; i < total; ++i) {
        AdvancePrintWindow(m_pageCounter);
        CDC* dc = pdf.NewPage();
        if (!dc) {
            pagesDone = false;
            break;
        }
        dc->SetBkMode(TRANSPARENT);
        if (m_currentPrintWindow)
            m_currentPrintWindow->PrintPage(dc, m_pageCounter - m_firstPageOfType, m_pageCounter, total);
        ++m_pageCounter;
    }
    const bool saved = pagesDone && pdf.Save();
    EndPrintJob();
    return saved;
}
