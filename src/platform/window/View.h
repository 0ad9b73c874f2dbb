#pragma once
// Views: child windows that draw themselves (CView) or carry the controls of a dialog template
// (CFormView), placed in a frame's client area.
#include "platform/window/Wnd.h"

#include <memory>

class CDC;
class CPrintInfo;
class CPrinterDC;
namespace NPlatform {
class CPrintPreview;
}

constexpr UINT ID_FILE_PRINT = 0xE107;
constexpr UINT ID_FILE_PRINT_DIRECT = 0xE108;
constexpr UINT ID_FILE_PRINT_PREVIEW = 0xE109;

class CView : public CWnd {
public:
    CView();
    ~CView() override;

    // Called from WM_PAINT with the window's paint context. Base: nothing.
    virtual void OnDraw(CDC* dc);
    // Base: WM_PAINT paints through OnDraw.
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // ID_FILE_PRINT prints through the print dialog, ID_FILE_PRINT_DIRECT on the default printer
    // without one, ID_FILE_PRINT_PREVIEW opens the print preview.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The print loop: OnPreparePrinting; a context from the dialog (or the direct one); then
    // OnBeginPrinting, for every page from the first to the last OnPrepareDC, StartPage, OnPrint
    // and EndPage, the job's end, and OnEndPrinting. A job without pages sends nothing.
    virtual void OnFilePrint(bool direct);
    virtual void OnFilePrintPreview();

    // How the last print command ended.
    enum class EPrintOutcome {
        kNone,
        kPrinted,
        kCancelled,
        kNoPrinter,
        kStartFailed,
        kPageFailed,
        kEndFailed,
        kNoPages
    };
    EPrintOutcome GetLastPrintOutcome() const { return m_printOutcome; }
    // The open print preview; null when none is open.
    NPlatform::CPrintPreview* GetPrintPreview() const { return m_preview.get(); }
    // Closes the print preview (its Close button).
    void ClosePrintPreview();

    // Overridables of the print loop.
    // Base: DoPreparePrinting.
    virtual BOOL OnPreparePrinting(CPrintInfo* info);
    virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info);
    // Base: a job whose last page is unknown prints one page.
    virtual void OnPrepareDC(CDC* dc, CPrintInfo* info);
    // Base: OnDraw.
    virtual void OnPrint(CDC* dc, CPrintInfo* info);
    virtual void OnEndPrinting(CDC* dc, CPrintInfo* info);

protected:
    // The print preview has closed (by Close, or by Print once its print command has run).
    // Base: nothing.
    virtual void OnPrintPreviewClosed() {}
    // The print dialog, or for a direct print or a preview the default printer's settings
    // without a dialog. FALSE when cancelled or when there is no printer (the outcome says which);
    // a preview goes on without a printer, on an A4 page.
    BOOL DoPreparePrinting(CPrintInfo* info);
    // Runs a prepared job over the context, from OnBeginPrinting to OnEndPrinting.
    EPrintOutcome RunPrintJob(CPrinterDC& dc, CPrintInfo& info);

    // Set by a caller that holds the context of a direct print (not owned).
    CPrinterDC* m_directPrintDC = nullptr;
    EPrintOutcome m_printOutcome = EPrintOutcome::kNone;

private:
    // The pages of the preview over its printer's context.
    void RenderPreview(CPrinterDC& dc);

    std::unique_ptr<NPlatform::CPrintPreview> m_preview;
};

// A view built from a dialog template: CreateEx makes the window (of the rectangle given, in
// the parent's client coordinates) and then the template's controls, in the template's font,
// and sends WM_INITDIALOG. It does not run the dialog manager by itself; a derived view calls
// IsDialogMessage from PreTranslateMessage where it wants it.
class CFormView : public CView {
public:
    explicit CFormView(UINT templateId);
    BOOL CreateEx(DWORD exStyle, const WCHAR* className, const WCHAR* windowName, DWORD style,
                  const RECT& rect, CWnd* parent, UINT id) override;
    UINT GetTemplateId() const { return m_templateId; }
    // Dialog units to pixels with the template's font.
    void MapDialogRect(RECT* rect) const;
    // The size of the whole page. Where the view is smaller, scroll bars appear along its right
    // and bottom edges and move the controls; the mouse wheel scrolls too. A view as large as
    // the page has no bars and shows it from its top left corner.
    void SetScrollSizes(int mapMode, SIZE total);
    SIZE GetTotalSize() const { return m_totalSize; }
    // How far the page is scrolled (the page point at the view's top left corner).
    CPoint GetScrollPosition() const { return m_scroll; }
    // Held inside what the page and the view allow.
    void ScrollToPosition(POINT position);
    bool HasHorzScrollBar() const;
    bool HasVertScrollBar() const;

    ~CFormView() override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    struct SScrollBars;
    void UpdateScrollBars();
    CSize VisibleSize() const;

    UINT m_templateId;
    SIZE m_totalSize{};
    CPoint m_scroll{0, 0};
    std::unique_ptr<SScrollBars> m_bars;
};
