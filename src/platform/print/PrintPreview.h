#pragma once
// The print preview: the pages of a print job as the printer will print them, drawn by the same
// print loop into the toolkit's preview, with page turning, zoom, Print and Close. It is a
// window of its own above the view that opened it; the view owns it.
#include "platform/print/PrinterSettings.h"

#include <functional>
#include <memory>
#include <string>

class CPrinterDC;
class CWnd;

namespace NPlatform {

class CPrintPreview {
public:
    // Draws the whole job into the context (StartDoc ... EndDoc).
    using TRender = std::function<void(CPrinterDC& dc)>;
    // The preview is done: print is true for its Print button.
    using TClose = std::function<void(bool print)>;

    // Opens over owner on the page of the printer's settings (null: an A4 portrait page).
    CPrintPreview(CWnd* owner, const SPrinterSettings* settings, TRender render, TClose close);
    ~CPrintPreview();
    CPrintPreview(const CPrintPreview&) = delete;
    CPrintPreview& operator=(const CPrintPreview&) = delete;

    int PageCount() const;
    // 1 for the first page.
    int CurrentPage() const;
    void SetCurrentPage(int page);
    void NextPage();
    void PreviousPage();
    void ZoomIn();
    void ZoomOut();
    double ZoomFactor() const;
    // Draws the pages again (after the report changed).
    void Refresh();
    // As the buttons.
    void Print();
    void Close();
    // The preview window as it shows now, as a PNG file (UTF-8 path).
    bool SaveWindowPng(const std::string& path) const;
    // The page's size in the printer's pixels, as the job saw it.
    int PageWidth() const;
    int PageHeight() const;

    struct SImpl;

private:
    std::unique_ptr<SImpl> m_impl;
};

} // namespace NPlatform
