/*
 * Paints views, scrolls the controls of template-built views and runs print jobs. A form view
 * keeps one offset, m_scroll: a resize, a new page size, a bar or the wheel all lead to
 * ScrollToPosition, which moves the child widgets and then sets the bars to match. Print commands
 * pass from OnCommand through OnPreparePrinting to RunPrintJob, and the preview runs the same job
 * on a context it supplies. DoPreparePrinting leaves the reason for a refusal in m_printOutcome,
 * where OnFilePrint looks for it.
 */
#include "platform/window/View.h"

#include "platform/print/PrintDialog.h"
#include "platform/print/PrintInfo.h"
#include "platform/print/PrintPreview.h"
#include "platform/print/PrinterDC.h"
#include "platform/runtime/DeleteLater.h"
#include "platform/runtime/Resources.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/Dialog.h"
#include "platform/window/WndNative.h"

#include <QPointer>
#include <QScrollBar>

#include <algorithm>

void CView::OnDraw(CDC*) {}

LRESULT CView::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        CPaintDC dc(this);
        OnDraw(&dc);
        return 0;
    }
    return CWnd::WindowProc(msg, wParam, lParam);
}

namespace {

// Lines a wheel notch scrolls, and the pixels of a line.
constexpr int kWheelLines = 3;
// Also a bar's single step, so an arrow click moves 16 pixels and a wheel notch 48.
constexpr int kLinePixels = 16;
constexpr int kWheelDelta = 120;

} // namespace

// The view's own bars: toolkit widgets over its client area, not windows of the page, so that
// they never take part in the page's tab order or its controls' lists.
struct CFormView::SScrollBars {
    // Context of the bars' connections: the client widget owns the bars, and once this struct is
    // gone Qt drops the connections, so no handler runs with a dead view.
    QObject guard;
    // Null before the first UpdateScrollBars, and again once the client widget has deleted its
    // bars.
    QPointer<QScrollBar> horizontal;
    QPointer<QScrollBar> vertical;
    // Above zero while the code itself sets the bars, so that their valueChanged does not scroll
    // again.
    int quiet = 0;
    // Taken from the vertical bar's size hint once the bars exist, and used for both of them.
    int thickness = 16;
};

CFormView::CFormView(UINT templateId) : m_templateId(templateId), m_bars(std::make_unique<SScrollBars>()) {}

// Defined here, where SScrollBars is complete, as the unique_ptr needs that to delete it.
CFormView::~CFormView() = default;

// The class name is ignored. Fails for an unknown template or when the window already exists; if
// the controls cannot be made, the new window is destroyed again.
BOOL CFormView::CreateEx(DWORD exStyle, const WCHAR*, const WCHAR* windowName, DWORD style, const RECT& rect,
                         CWnd* parent, UINT id) {
    const NRes::SDialogTemplate* dialog = NRes::FindDialog(m_templateId);
    if (!dialog || GetSafeHwnd())
        return FALSE;
    std::u16string_view name = windowName ? std::u16string_view(windowName) : std::u16string_view();
    // Without a name of its own the form is titled by its template's caption, as a dialog is:
    // the tab that shows it as a page takes that title.
    if (name.empty() && dialog->caption)
        name = dialog->caption;
    SNative* n = NPlatform::CreateNative(this, nullptr, NPlatform::MakeDialogClass(), exStyle, name,
                                         style | WS_CHILD, rect, parent, static_cast<int>(id));
    if (!n)
        return FALSE;
    if (!NPlatform::CreateTemplateControls(this, *dialog)) {
        DestroyWindow();
        return FALSE;
    }
    // Sent only now, so that the handler finds all the template's controls. It may destroy the
    // window, hence the check of the handle afterwards.
    SendMessage(WM_INITDIALOG);
    return GetSafeHwnd() ? TRUE : FALSE;
}

void CFormView::MapDialogRect(RECT* rect) const {
    const NRes::SDialogTemplate* dialog = NRes::FindDialog(m_templateId);
    if (!rect || !dialog)
        return;
    *rect = NPlatform::DialogUnitsToPixels(*rect, NPlatform::DialogBaseUnits(*dialog));
}

// The mapping mode is ignored: the size is compared with widget sizes, so it is in pixels.
void CFormView::SetScrollSizes(int, SIZE total) {
    m_totalSize = total;
    UpdateScrollBars();
}

// isHidden tells whether the bar itself was hidden, so the answer holds even while the view is not
// on screen yet.
bool CFormView::HasHorzScrollBar() const {
    return m_bars->horizontal && !m_bars->horizontal->isHidden();
}

bool CFormView::HasVertScrollBar() const {
    return m_bars->vertical && !m_bars->vertical->isHidden();
}

CSize CFormView::VisibleSize() const {
    const SNative* n = Native();
    if (!n || !n->client)
        return CSize(0, 0);
    return CSize(n->client->width() - (HasVertScrollBar() ? m_bars->thickness : 0),
                 n->client->height() - (HasHorzScrollBar() ? m_bars->thickness : 0));
}

// Makes the bars on the first call, decides which are needed, then places them and sets their
// ranges. Does nothing before the window exists.
void CFormView::UpdateScrollBars() {
    SNative* n = Native();
    if (!n || !n->client)
        return;
    QWidget* area = n->client;
    SScrollBars& bars = *m_bars;
    if (!bars.vertical) {
        bars.vertical = new QScrollBar(Qt::Vertical, area);
        bars.horizontal = new QScrollBar(Qt::Horizontal, area);
        bars.thickness = bars.vertical->sizeHint().width();
        for (QScrollBar* bar : {bars.vertical.data(), bars.horizontal.data()}) {
            bar->setFocusPolicy(Qt::NoFocus);
            bar->hide();
            QObject::connect(bar, &QScrollBar::valueChanged, &bars.guard, [this] {
                if (m_bars->quiet == 0)
                    ScrollToPosition(POINT{m_bars->horizontal->value(), m_bars->vertical->value()});
            });
        }
    }
    // A bar needs the room of the other one once that one shows.
    const int width = area->width();
    const int height = area->height();
    bool needH = m_totalSize.cx > width;
    bool needV = m_totalSize.cy > height;
    // With a thickness of 16, a page of 300 by 200 in a view of 300 by 190 first needs only the
    // vertical bar; that leaves a width of 284, so the horizontal one is needed too.
    needH = needH || (needV && m_totalSize.cx > width - bars.thickness);
    needV = needV || (needH && m_totalSize.cy > height - bars.thickness);
    const int visibleW = width - (needV ? bars.thickness : 0);
    const int visibleH = height - (needH ? bars.thickness : 0);
    // Changing a range can change a bar's value; unguarded, that would scroll while the other bar
    // is still on its old range.
    ++bars.quiet;
    bars.horizontal->setVisible(needH);
    bars.vertical->setVisible(needV);
    bars.horizontal->setGeometry(0, height - bars.thickness, visibleW, bars.thickness);
    bars.vertical->setGeometry(width - bars.thickness, 0, bars.thickness, visibleH);
    bars.horizontal->setRange(0, std::max(0, static_cast<int>(m_totalSize.cx) - visibleW));
    // The largest value brings the page's end to the view's edge: a page 200 high with 174 visible
    // scrolls from 0 to 26.
    bars.vertical->setRange(0, std::max(0, static_cast<int>(m_totalSize.cy) - visibleH));
    bars.horizontal->setPageStep(std::max(1, visibleW));
    bars.vertical->setPageStep(std::max(1, visibleH));
    bars.horizontal->setSingleStep(kLinePixels);
    bars.vertical->setSingleStep(kLinePixels);
    bars.horizontal->raise();
    bars.vertical->raise();
    --bars.quiet;
    // The old offset may now be too large, or its bar gone; this clamps it and moves the controls
    // back.
    ScrollToPosition(POINT{m_scroll.x, m_scroll.y});
}

void CFormView::ScrollToPosition(POINT position) {
    SNative* n = Native();
    if (!n)
        return;
    const CSize visible = VisibleSize();
    const int maxX = std::max(0, static_cast<int>(m_totalSize.cx) - static_cast<int>(visible.cx));
    const int maxY = std::max(0, static_cast<int>(m_totalSize.cy) - static_cast<int>(visible.cy));
    // An axis without a bar is held at 0.
    const CPoint target(std::clamp(static_cast<int>(position.x), 0, HasHorzScrollBar() ? maxX : 0),
                        std::clamp(static_cast<int>(position.y), 0, HasVertScrollBar() ? maxY : 0));
    // Old minus new, as controls move against the scroll: from 0 to 48 gives -48, which is
    // upwards. Moves are relative, so m_scroll must always match the shift already applied to the
    // children.
    const int dx = m_scroll.x - target.x;
    const int dy = m_scroll.y - target.y;
    m_scroll = target;
    if (dx != 0 || dy != 0) {
        for (SNative* child : n->children) {
            if (child->outer)
                child->outer->move(child->outer->pos() + QPoint(dx, dy));
        }
    }
    ++m_bars->quiet;
    if (m_bars->horizontal)
        m_bars->horizontal->setValue(m_scroll.x);
    if (m_bars->vertical)
        m_bars->vertical->setValue(m_scroll.y);
    --m_bars->quiet;
}

LRESULT CFormView::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SIZE: {
        const LRESULT result = CView::WindowProc(msg, wParam, lParam);
        UpdateScrollBars();
        return result;
    }
    case WM_MOUSEWHEEL: {
        if (!HasVertScrollBar())
            return CView::WindowProc(msg, wParam, lParam);
        // The high word is signed: 120 is one notch and scrolls up 48 pixels, -240 scrolls down
        // 96.
        const int notches = static_cast<short>(HIWORD(wParam)) / kWheelDelta;
        ScrollToPosition(POINT{m_scroll.x, m_scroll.y - notches * kWheelLines * kLinePixels});
        return 0;
    }
    default:
        return CView::WindowProc(msg, wParam, lParam);
    }
}

// ---- The print loop ------------------------------------------------------------------------

CView::CView() = default;

// The preview's call-backs hold this view, so it goes first, while the members are still there.
CView::~CView() {
    m_preview.reset();
}

// Print commands answer TRUE however the job ends; GetLastPrintOutcome tells the result.
BOOL CView::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case ID_FILE_PRINT:
        OnFilePrint(false);
        return TRUE;
    case ID_FILE_PRINT_DIRECT:
        OnFilePrint(true);
        return TRUE;
    case ID_FILE_PRINT_PREVIEW:
        OnFilePrintPreview();
        return TRUE;
    default:
        return CWnd::OnCommand(wParam, lParam);
    }
}

BOOL CView::DoPreparePrinting(CPrintInfo* info) {
    if (!info || !info->m_pPD)
        return FALSE;
    CPrintDialog& dialog = *info->m_pPD;
    if (info->m_bPreview) {
        // The result is not checked, as a preview does without a printer.
        dialog.GetDefaults();
        return TRUE;
    }
    if (info->m_bDirect) {
        // A context supplied by the caller needs no default printer, so the defaults are not even
        // asked for.
        if (m_directPrintDC || dialog.GetDefaults())
            return TRUE;
        m_printOutcome = EPrintOutcome::kNoPrinter;
        return FALSE;
    }
    // Tested before the dialog opens, so that a missing printer is not reported as a cancelled
    // print.
    if (NPlatform::AvailablePrinters().printers.empty()) {
        m_printOutcome = EPrintOutcome::kNoPrinter;
        return FALSE;
    }
    if (dialog.DoModal() != IDOK) {
        m_printOutcome = EPrintOutcome::kCancelled;
        return FALSE;
    }
    return TRUE;
}

BOOL CView::OnPreparePrinting(CPrintInfo* info) {
    return DoPreparePrinting(info);
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}

// A last page of 0xFFFF stands for unknown: page 1 goes on, and page 2 clears the flag, which ends
// the loop in RunPrintJob before that page starts.
void CView::OnPrepareDC(CDC*, CPrintInfo* info) {
    if (info)
        info->m_bContinuePrinting = info->GetMaxPage() != 0xFFFF || info->m_nCurPage == 1;
}

void CView::OnPrint(CDC* dc, CPrintInfo*) {
    OnDraw(dc);
}

void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

// Each way out passes through OnEndPrinting, so what an override sets up in OnBeginPrinting can be
// released there.
CView::EPrintOutcome CView::RunPrintJob(CPrinterDC& dc, CPrintInfo& info) {
    OnBeginPrinting(&dc, &info);
    // Read after OnBeginPrinting, so that an override can still set the page range there.
    const UINT first = info.GetFromPage();
    const UINT last = info.GetToPage();
    if (first > last) {
        OnEndPrinting(&dc, &info);
        return EPrintOutcome::kNoPages;
    }
    DOCINFO doc;
    // Kept in a local because lpszDocName only points into it.
    const std::u16string title = GetWindowText();
    doc.lpszDocName = title.c_str();
    if (dc.StartDoc(&doc) <= 0) {
        OnEndPrinting(&dc, &info);
        return EPrintOutcome::kStartFailed;
    }
    EPrintOutcome outcome = EPrintOutcome::kPrinted;
    for (info.m_nCurPage = first; info.m_nCurPage <= last && info.m_bContinuePrinting; ++info.m_nCurPage) {
        OnPrepareDC(&dc, &info);
        // Leaves before StartPage, so no blank page comes out; the job still ends normally as
        // printed.
        if (!info.m_bContinuePrinting)
            break;
        if (dc.StartPage() <= 0) {
            outcome = EPrintOutcome::kPageFailed;
            break;
        }
        OnPrint(&dc, &info);
        if (dc.EndPage() <= 0) {
            outcome = EPrintOutcome::kPageFailed;
            break;
        }
    }
    // A failed page drops the whole job; EndDoc is called only when every page went through.
    if (outcome != EPrintOutcome::kPrinted)
        dc.AbortDoc();
    else if (dc.EndDoc() <= 0)
        outcome = EPrintOutcome::kEndFailed;
    OnEndPrinting(&dc, &info);
    return outcome;
}

void CView::OnFilePrint(bool direct) {
    CPrintInfo info;
    info.m_bDirect = direct ? TRUE : FALSE;
    m_printOutcome = EPrintOutcome::kNone;
    if (!OnPreparePrinting(&info)) {
        // An override that refuses without giving a reason counts as cancelled.
        if (m_printOutcome == EPrintOutcome::kNone)
            m_printOutcome = EPrintOutcome::kCancelled;
        return;
    }
    std::unique_ptr<CPrinterDC> own;
    CPrinterDC* dc = direct ? m_directPrintDC : nullptr;
    if (!dc) {
        own = info.m_pPD->CreatePrinterDC();
        dc = own.get();
    }
    // An override of OnEndPrinting must therefore accept a null context, and a call without
    // OnBeginPrinting before it.
    if (!dc) {
        // The chosen printer went away: the view's job state still ends.
        OnEndPrinting(nullptr, &info);
        m_printOutcome = EPrintOutcome::kNoPrinter;
        return;
    }
    m_printOutcome = RunPrintJob(*dc, info);
}

// The job's outcome is dropped, so GetLastPrintOutcome still speaks of the last print command.
void CView::RenderPreview(CPrinterDC& dc) {
    CPrintInfo info;
    info.m_bPreview = TRUE;
    if (!OnPreparePrinting(&info))
        return;
    RunPrintJob(dc, info);
}

void CView::OnFilePrintPreview() {
    // One preview at a time: the command does nothing while one is open.
    if (m_preview)
        return;
    NPlatform::SPrinterSettings settings;
    const bool hasPrinter = NPlatform::GetDefaultPrinterSettings(settings);
    m_preview = std::make_unique<NPlatform::CPrintPreview>(
        this, hasPrinter ? &settings : nullptr, [this](CPrinterDC& dc) { RenderPreview(dc); },
        [this](bool print) {
            // Closed before printing, so m_preview is already empty while the print dialog runs.
            ClosePrintPreview();
            if (print)
                OnFilePrint(false);
            OnPrintPreviewClosed();
        });
}

void CView::ClosePrintPreview() {
    // The preview may be asking from inside its own button's call-back.
    if (NPlatform::CPrintPreview* preview = m_preview.release())
        NPlatform::DeleteLater(preview);
}
