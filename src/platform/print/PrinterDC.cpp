/*
 * Runs a print job through a painter opened on a QPrinter, either owned or borrowed. StartDoc
 * opens the painter and binds it to the context, StartPage and EndPage mark the pages, and EndDoc
 * or AbortDoc unbinds and releases it. Two flags, in a job and in a page, guard this order, and
 * calls out of turn answer SP_ERROR.
 */
#include "platform/print/PrinterDC.h"

#include "platform/print/PrintNative.h"
#include "platform/window/WndNative.h"

#include <QPainter>
#include <QPrinter>

struct CPrinterDC::SJob {
    QPainter painter;
};

CPrinterDC::CPrinterDC(const NPlatform::SPrinterSettings& settings)
    : m_owned(NPlatform::MakePrinter(settings)) {
    m_printer = m_owned.get();
    SetCaps(settings.printer.greyscale);
}

// The caller's printer must outlive this context, whose destructor may still abort a job on it.
CPrinterDC::CPrinterDC(QPrinter& borrowed, bool greyscale) : m_printer(&borrowed) {
    SetCaps(greyscale);
}

CPrinterDC::~CPrinterDC() {
    if (m_inDoc)
        AbortDoc();
}

void CPrinterDC::SetCaps(bool greyscale) {
    if (!m_printer)
        return;
    // The printable area, as a printer context answers it: the painter's origin is its corner.
    const int dpi = m_printer->resolution();
    const QRect area = m_printer->pageLayout().paintRectPixels(dpi);
    NPlatform::SDeviceCaps caps;
    caps.dpiX = dpi;
    caps.dpiY = dpi;
    caps.width = area.width();
    caps.height = area.height();
    caps.technology = DT_RASPRINTER;
    caps.colours = greyscale || m_printer->colorMode() == QPrinter::GrayScale ? 2 : -1;
    NPlatform::SetDeviceCaps(*this, caps);
}

int CPrinterDC::StartDoc(const DOCINFO* info) {
    if (!m_printer || m_inDoc)
        return SP_ERROR;
    if (info && info->lpszDocName)
        m_printer->setDocName(NPlatform::ToQString(info->lpszDocName));
    // Kept local until the painter has begun, so a failed start leaves the context without a job.
    auto job = std::make_unique<SJob>();
    if (!job->painter.begin(m_printer))
        return SP_ERROR;
    m_job = std::move(job);
    // Bound for the whole job, so that what is selected stays selected from page to page.
    NPlatform::BindWindow(*this, &m_job->painter, NPlatform::DefaultWindowFont());
    m_inDoc = true;
    m_pages = 0;
    return 1;
}

int CPrinterDC::StartPage() {
    if (!m_inDoc || m_inPage)
        return SP_ERROR;
    // The toolkit opens the first page with the job; every later one is asked for.
    if (m_pages > 0 && !m_printer->newPage())
        return SP_ERROR;
    // Set only once the page exists; a failed newPage() leaves the flag and the count as they
    // were.
    m_inPage = true;
    ++m_pages;
    return 1;
}

int CPrinterDC::EndPage() {
    if (!m_inPage)
        return SP_ERROR;
    m_inPage = false;
    return m_printer->printerState() == QPrinter::Error ? SP_ERROR : 1;
}

int CPrinterDC::EndDoc() {
    if (!m_inDoc)
        return SP_ERROR;
    if (m_inPage)
        EndPage();
    // Unbound before the painter is released, so the context is not left holding a pointer to it.
    NPlatform::BindWindow(*this, nullptr, NPlatform::DefaultWindowFont());
    const bool ended = m_job->painter.end();
    m_job.reset();
    m_inDoc = false;
    return ended && m_printer->printerState() != QPrinter::Error ? 1 : SP_ERROR;
}

int CPrinterDC::AbortDoc() {
    if (!m_inDoc)
        return SP_ERROR;
    NPlatform::BindWindow(*this, nullptr, NPlatform::DefaultWindowFont());
    m_inPage = false;
    // Aborted before the painter ends, because ending it is what completes a job.
    m_printer->abort();
    if (m_job->painter.isActive())
        m_job->painter.end();
    m_job.reset();
    m_inDoc = false;
    return 1;
}
