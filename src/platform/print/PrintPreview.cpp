/*
 * Shows a print job in a window built around the toolkit's preview widget. Whenever the widget
 * wants its pages it hands over a printer, which is wrapped in a CPrinterDC and passed to the
 * render callback, so the preview runs the job's own drawing code. The buttons call the public
 * methods; Print, Close and the window's own close all end in Finish, which reports to the owner
 * once. The widgets may be destroyed before this object, so methods that use them check for that
 * first.
 */
#include "platform/print/PrintPreview.h"

#include "platform/print/PrintNative.h"
#include "platform/print/PrinterDC.h"
#include "platform/window/WndNative.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace NPlatform {

// The button and paint handlers and the close filter point into this object or its owner, so it
// has to outlive the window.
struct CPrintPreview::SImpl {
    std::unique_ptr<QPrinter> printer;
    bool greyscale = false;
    TRender render;
    TClose close;
    // Owned, unless the window it stands over takes it along first.
    QPointer<QWidget> window;
    // A QPointer turns null when the toolkit deletes its widget, which happens to these two along
    // with the window.
    QPointer<QPrintPreviewWidget> preview;
    QPointer<QLabel> pageLabel;
    bool closing = false;

    void UpdateLabel() {
        if (pageLabel && preview)
            pageLabel->setText(
                QStringLiteral("Page %1 of %2").arg(preview->currentPage()).arg(preview->pageCount()));
    }

    // The flag is set before the callback runs, so a second close arriving from within it returns
    // at once. It is never cleared: a preview that has finished stays finished, and a new one is
    // needed to show the job again.
    void Finish(bool print) {
        if (closing)
            return;
        closing = true;
        if (window)
            window->hide();
        if (close)
            close(print);
    }
};

namespace {

// The window's own close (its title bar's button, the window manager's) ends the preview as its
// Close button does; else the view would keep a hidden preview it can neither show nor replace.
class CCloseAsButton : public QObject {
public:
    CCloseAsButton(CPrintPreview::SImpl& impl, QObject* parent) : QObject(parent), m_impl(impl) {}

protected:
    // Only listens: the base class answers false, so the close event still reaches the window.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close)
            m_impl.Finish(false);
        return QObject::eventFilter(watched, event);
    }

private:
    CPrintPreview::SImpl& m_impl;
};

// The bar already belongs to the window's layout, so adding the button makes the window its owner.
// The name is the object name for finding the button, not the text it shows.
QPushButton* AddButton(QHBoxLayout* bar, const QString& text, const char* name) {
    auto* button = new QPushButton(text);
    button->setObjectName(QString::fromLatin1(name));
    bar->addWidget(button);
    return button;
}

// Centred over the window it belongs to and kept on that window's screen, not at the screen's
// corner over the menu bar where a display without a window manager would put it.
void PlaceOver(QWidget& window, const QWidget* parent) {
    const QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const QRect over = parent ? parent->frameGeometry() : room;
    // What the window's frame adds around its content. resize() sets the content's size, so the
    // frame is taken off the room first: with 900 pixels of height and a frame of 30, a window 940
    // high is cut to 870.
    const QSize frame = window.frameGeometry().size() - window.size();
    window.resize(window.size().boundedTo(room.size() - frame));
    const QSize size = window.frameGeometry().size();
    const QPoint centred = over.center() - QPoint(size.width() / 2, size.height() / 2);
    // QRect's right() and bottom() are the last pixel inside, hence the + 1. On a screen 1920 wide
    // starting at 0, a window 820 wide may go up to x = 1100; centred over a parent whose middle
    // is at 1700 it would start at 1290 and is moved back to 1100. std::clamp needs an upper limit
    // no lower than the lower one, which the resize above provides for.
    window.move(std::clamp(centred.x(), room.left(), room.right() + 1 - size.width()),
                std::clamp(centred.y(), room.top(), room.bottom() + 1 - size.height()));
}

} // namespace

CPrintPreview::CPrintPreview(CWnd* owner, const SPrinterSettings* settings, TRender render, TClose close)
    : m_impl(std::make_unique<SImpl>()) {
    SImpl& impl = *m_impl;
    impl.render = std::move(render);
    impl.close = std::move(close);
    if (settings) {
        impl.printer = MakePrinter(*settings);
        impl.greyscale = settings->printer.greyscale;
    }
    // Reached without settings and also when the settings name a printer that does not exist.
    if (!impl.printer) {
        // No printer: the pages of an A4 sheet at an office printer's resolution.
        impl.printer = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
        impl.printer->setOutputFormat(QPrinter::PdfFormat);
        impl.printer->setResolution(300);
        impl.printer->setPageSize(QPageSize(QPageSize::A4));
        impl.printer->setPageOrientation(QPageLayout::Portrait);
    }

    // Kept over its owner's window, the main window when it has none, so that a click there does
    // not bury it where nothing brings it back: a window manager keeps a dialog's window above the
    // window it belongs to, and a plain window it does not.
    const CWnd* over = owner ? owner : AfxGetMainWnd();
    QWidget* parent = nullptr;
    if (over && over->Native() && over->Native()->outer)
        parent = over->Native()->outer->window();
    impl.window = new QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    impl.window->setWindowTitle(QStringLiteral("Print Preview"));
    impl.window->setObjectName(QStringLiteral("PrintPreview"));
    auto* layout = new QVBoxLayout(impl.window.data());
    auto* bar = new QHBoxLayout;
    layout->addLayout(bar);
    QPushButton* print = AddButton(bar, QStringLiteral("&Print..."), "Print");
    QPushButton* previous = AddButton(bar, QStringLiteral("Pre&v Page"), "PrevPage");
    QPushButton* next = AddButton(bar, QStringLiteral("&Next Page"), "NextPage");
    QPushButton* zoomIn = AddButton(bar, QStringLiteral("Zoom &In"), "ZoomIn");
    QPushButton* zoomOut = AddButton(bar, QStringLiteral("Zoom &Out"), "ZoomOut");
    impl.pageLabel = new QLabel;
    impl.pageLabel->setMinimumWidth(120);
    bar->addWidget(impl.pageLabel);
    bar->addStretch(1);
    QPushButton* closeButton = AddButton(bar, QStringLiteral("&Close"), "Close");

    // The widget draws through this printer without owning it, so the printer must live longer
    // than the widget.
    impl.preview = new QPrintPreviewWidget(impl.printer.get());
    impl.preview->setObjectName(QStringLiteral("Pages"));
    layout->addWidget(impl.preview, 1);
    SImpl* self = &impl;
    // The window is the context of each connection, so the handlers are dropped when it is
    // destroyed.
    QObject::connect(impl.preview, &QPrintPreviewWidget::paintRequested, impl.window.data(),
                     [self](QPrinter* p) {
                         // A new context for each request, which reads the page size and
                         // resolution the printer has now. Should render leave its job open, the
                         // context's destructor aborts it.
                         CPrinterDC dc(*p, self->greyscale);
                         if (self->render)
                             self->render(dc);
                     });
    QObject::connect(impl.preview, &QPrintPreviewWidget::previewChanged, impl.window.data(),
                     [self] { self->UpdateLabel(); });
    QObject::connect(print, &QPushButton::clicked, impl.window.data(), [this] { Print(); });
    QObject::connect(previous, &QPushButton::clicked, impl.window.data(), [this] { PreviousPage(); });
    QObject::connect(next, &QPushButton::clicked, impl.window.data(), [this] { NextPage(); });
    QObject::connect(zoomIn, &QPushButton::clicked, impl.window.data(), [this] { ZoomIn(); });
    QObject::connect(zoomOut, &QPushButton::clicked, impl.window.data(), [this] { ZoomOut(); });
    QObject::connect(closeButton, &QPushButton::clicked, impl.window.data(), [this] { Close(); });
    impl.window->installEventFilter(new CCloseAsButton(impl, impl.window.data()));

    impl.window->resize(820, 940);
    impl.preview->setViewMode(QPrintPreviewWidget::SinglePageView);
    impl.preview->fitInView();
    impl.window->show();
    // Placed after show(), since the window has no frame to measure before that.
    PlaceOver(*impl.window, parent);
    // Emits paintRequested, so the connections must be in place by now. The whole job is rendered
    // here, before the constructor returns: render must already be able to run. The label follows
    // because the page count is known only afterwards.
    impl.preview->updatePreview();
    impl.UpdateLabel();
}

// Deleting is harmless when the parent window has already taken this one along, as the pointer is
// null then. m_impl is released after this body, when the handlers and the filter that refer to it
// are gone.
CPrintPreview::~CPrintPreview() {
    // The widgets go before the printer they draw.
    delete m_impl->window.data();
}

int CPrintPreview::PageCount() const {
    return m_impl->preview ? m_impl->preview->pageCount() : 0;
}

int CPrintPreview::CurrentPage() const {
    return m_impl->preview ? m_impl->preview->currentPage() : 0;
}

void CPrintPreview::SetCurrentPage(int page) {
    if (!m_impl->preview)
        return;
    m_impl->preview->setCurrentPage(page);
    m_impl->UpdateLabel();
}

void CPrintPreview::NextPage() {
    // Stops at the last page: on page 3 of 3 this asks for min(3, 4) = 3.
    SetCurrentPage(std::min(PageCount(), CurrentPage() + 1));
}

void CPrintPreview::PreviousPage() {
    SetCurrentPage(std::max(1, CurrentPage() - 1));
}

void CPrintPreview::ZoomIn() {
    if (m_impl->preview)
        m_impl->preview->zoomIn();
}

void CPrintPreview::ZoomOut() {
    if (m_impl->preview)
        m_impl->preview->zoomOut();
}

double CPrintPreview::ZoomFactor() const {
    return m_impl->preview ? m_impl->preview->zoomFactor() : 0.0;
}

// Runs the render callback again for the whole job; the label is renewed since the number of pages
// may have changed.
void CPrintPreview::Refresh() {
    if (!m_impl->preview)
        return;
    m_impl->preview->updatePreview();
    m_impl->UpdateLabel();
}

// Prints nothing itself: it hides the window and passes true to the close callback, which leaves
// the printing to the owner.
void CPrintPreview::Print() {
    m_impl->Finish(true);
}

void CPrintPreview::Close() {
    m_impl->Finish(false);
}

// Draws the window's content into an image, without the frame; false when the window is gone or
// the file cannot be written.
bool CPrintPreview::SaveWindowPng(const std::string& path) const {
    return m_impl->window && m_impl->window->grab().save(QString::fromStdString(path), "PNG");
}

// The same calculation as CPrinterDC::SetCaps, so it agrees with the width the job was given.
// Margins are left out: a printable width of 8 inches at 300 dpi is 2400 pixels.
int CPrintPreview::PageWidth() const {
    const int dpi = m_impl->printer->resolution();
    return m_impl->printer->pageLayout().paintRectPixels(dpi).width();
}

int CPrintPreview::PageHeight() const {
    const int dpi = m_impl->printer->resolution();
    return m_impl->printer->pageLayout().paintRectPixels(dpi).height();
}

} // namespace NPlatform
