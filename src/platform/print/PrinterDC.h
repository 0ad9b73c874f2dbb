#pragma once
// The device context of a printer: GetDeviceCaps answers the printable area (HORZRES, VERTRES)
// and resolution of the printer's page, TECHNOLOGY as a raster printer and NUMCOLORS 2 for a
// printer set to shades of grey. Pages are drawn between StartDoc and EndDoc, each between
// StartPage and EndPage. Before StartDoc the context measures text but draws nothing.
#include "platform/print/PrinterSettings.h"
#include "platform/window/PageDC.h"

#include <memory>

struct DOCINFO {
    int cbSize = sizeof(DOCINFO);
    const WCHAR* lpszDocName = nullptr;
    const WCHAR* lpszOutput = nullptr;
};

constexpr int SP_ERROR = -1;

class QPrinter;

class CPrinterDC : public CDC {
public:
    // A context for the printer of the settings; IsValid() is false when it does not exist.
    explicit CPrinterDC(const NPlatform::SPrinterSettings& settings);
    // Over a printer the caller keeps (the print preview's pages).
    CPrinterDC(QPrinter& borrowed, bool greyscale);
    ~CPrinterDC() override;

    bool IsValid() const { return m_printer != nullptr; }
    // A positive job number, or SP_ERROR when the job cannot start (a second StartDoc too).
    int StartDoc(const DOCINFO* info);
    // Positive on success, SP_ERROR outside a job or when the page cannot be started.
    int StartPage();
    int EndPage();
    // Finishes the job; SP_ERROR when it cannot be finished (or none was started).
    int EndDoc();
    // Drops the job: nothing more is printed.
    int AbortDoc();
    bool IsPrinting() const { return m_inDoc; }
    int PagesStarted() const { return m_pages; }

private:
    void SetCaps(bool greyscale);

    struct SJob;
    std::unique_ptr<QPrinter> m_owned;
    QPrinter* m_printer = nullptr;
    std::unique_ptr<SJob> m_job;
    bool m_inDoc = false;
    bool m_inPage = false;
    int m_pages = 0;
};
