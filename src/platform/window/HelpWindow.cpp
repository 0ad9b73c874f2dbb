#include "platform/window/HelpWindow.h"

#include "platform/runtime/LogNote.h"
#include "platform/runtime/RegularFile.h"
#include "platform/window/PictureSurface.h"
#include "platform/window/WndNative.h"

#include <QApplication>
#include <QByteArray>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <istream>
#include <vector>

namespace NPlatform {
namespace {

// The window's first size: a page of text at a readable width, within the screen.
constexpr int kPreferredWidth = 900;
constexpr int kPreferredHeight = 720;
// Room for the page's own margins beside a picture and for its frame.
constexpr qreal kPictureMargin = 100;
// A page (or its style sheet) larger than this is not read: a help page or a manual is a small
// part of it, and the toolkit would take minutes on the main thread to lay out a page of hundreds
// of megabytes, or end the program on one of gigabytes.
constexpr std::uint64_t kMaxPageFileBytes = 16ull << 20;
// A page larger than this is not shown: the toolkit reads and lays out a page whole, on the main
// thread and in one go, at a quarter to three quarters of a second a megabyte of a manual's HTML
// in an optimised build, and F1 must answer within a second.
constexpr std::uint64_t kMaxShownPageBytes = 1ull << 20;
// A page within that size may still hold more than the toolkit lays out in a second: a table's
// cells cost it far more than text, and one large table more than many small ones (each row of it
// is laid out against all those above), up to a minute for a megabyte that is one table. A page
// with a table of more cells than this, or more cells in all, is not shown either.
constexpr int kMaxShownTableCells = 1500;
constexpr int kMaxShownPageCells = 12000;

QWidget* OuterOf(CWnd* wnd) {
    CWnd::SNative* native = wnd ? wnd->Native() : nullptr;
    return native && native->outer ? native->outer->window() : nullptr;
}

QSize FirstSize(const QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return {kPreferredWidth, kPreferredHeight};
    const QRect area = screen->availableGeometry();
    return {std::min(kPreferredWidth, area.width() * 9 / 10),
            std::min(kPreferredHeight, area.height() * 9 / 10)};
}

std::u16string ToU16(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

QImage PictureOf(const QVariant& resource) {
    if (resource.canConvert<QImage>())
        return resource.value<QImage>();
    if (resource.canConvert<QPixmap>())
        return resource.value<QPixmap>().toImage();
    return resource.typeId() == QMetaType::QByteArray ? QImage::fromData(resource.toByteArray()) : QImage();
}

// What a picture of the page that cannot be read shows: the toolkit's own sign of a missing file.
QImage MissingPicture() {
    QImage sign(QStringLiteral(":/qt-project.org/styles/commonstyle/images/file-16.png"));
    if (sign.isNull()) {
        sign = QImage(1, 1, QImage::Format_ARGB32);
        sign.fill(Qt::transparent);
    }
    return sign;
}

enum class EPageRead {
    kRead,
    kUnreadable,
    kNotPlainFile,
    kTooLarge,
    kTooLargeToShow,
    kTableTooLarge,
    kTooManyCells
};

// The table cells of a page: of its largest table and in all.
struct STableCells {
    int largest = 0;
    int total = 0;
};

// Counts the cells of the page's tables by their tags, each for the innermost table open. Markup
// inside comments is left out.
STableCells CountTableCells(const QByteArray& page) {
    STableCells cells;
    std::vector<int> open;
    const auto closeTable = [&cells, &open] {
        cells.largest = std::max(cells.largest, open.back());
        open.pop_back();
    };
    const qsizetype size = page.size();
    for (qsizetype at = page.indexOf('<'); at >= 0 && at < size; at = page.indexOf('<', at + 1)) {
        if (page.mid(at, 4) == "<!--") {
            at = page.indexOf("-->", at + 4);
            if (at < 0)
                break;
            continue;
        }
        qsizetype from = at + 1;
        const bool closing = from < size && page[from] == '/';
        from += closing ? 1 : 0;
        qsizetype end = from;
        while (end < size && end - from <= 5 && std::isalpha(static_cast<unsigned char>(page[end])))
            ++end;
        const QByteArray name = page.mid(from, end - from).toLower();
        if (name == "table") {
            if (!closing)
                open.push_back(0);
            else if (!open.empty())
                closeTable();
        } else if (!closing && (name == "td" || name == "th")) {
            ++cells.total;
            if (!open.empty())
                ++open.back();
        }
    }
    while (!open.empty())
        closeTable();
    return cells;
}

// Whether the toolkit can lay the page out at once, by its tables.
EPageRead WeighPage(const QByteArray& page) {
    const STableCells cells = CountTableCells(page);
    if (cells.largest > kMaxShownTableCells)
        return EPageRead::kTableTooLarge;
    return cells.total > kMaxShownPageCells ? EPageRead::kTooManyCells : EPageRead::kRead;
}

// The bytes of a page's file, read as the pictures are: through the plain-file open (a pipe would
// hold the window until someone wrote to it) and only up to the pages' size limit; a file larger
// than shownLimit (and within that limit) is not read either.
EPageRead ReadPageFile(const std::string& path, QByteArray& bytes, std::uint64_t shownLimit) {
    int error = 0;
    const std::unique_ptr<std::iostream> in = OpenRegularFile(path, false, error);
    if (!in)
        return error == kNotRegularFile ? EPageRead::kNotPlainFile : EPageRead::kUnreadable;
    in->seekg(0, std::ios::end);
    const std::streamoff size = in->tellg();
    if (size < 0)
        return EPageRead::kUnreadable;
    if (static_cast<std::uint64_t>(size) > kMaxPageFileBytes)
        return EPageRead::kTooLarge;
    if (static_cast<std::uint64_t>(size) > shownLimit)
        return EPageRead::kTooLargeToShow;
    in->seekg(0, std::ios::beg);
    bytes.resize(static_cast<qsizetype>(size));
    in->read(bytes.data(), size);
    // A file cut short meanwhile shows what it still held.
    bytes.resize(static_cast<qsizetype>(in->gcount()));
    return EPageRead::kRead;
}

// Why a file refused by ReadPageFile is refused.
QString RefusalReason(EPageRead read) {
    if (read == EPageRead::kNotPlainFile)
        return QStringLiteral("it is a pipe, a socket or a device, not a plain file");
    if (read == EPageRead::kTooLargeToShow)
        return QStringLiteral("it is larger than the %1 MB the help window shows")
            .arg(kMaxShownPageBytes >> 20);
    if (read == EPageRead::kTableTooLarge)
        return QStringLiteral("it holds a table of more than %1 cells, more than the help window "
                              "lays out at once")
            .arg(kMaxShownTableCells);
    if (read == EPageRead::kTooManyCells)
        return QStringLiteral("it holds more than %1 table cells, more than the help window lays out "
                              "at once")
            .arg(kMaxShownPageCells);
    return QStringLiteral("it is larger than %1 MB").arg(kMaxPageFileBytes >> 20);
}

// Escape and Ctrl+W close the window: without a window manager it has no title bar to close it by.
bool IsCloseKey(const QKeyEvent& key) {
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (key.key() == Qt::Key_Escape)
        return modifiers == Qt::NoModifier;
    return key.key() == Qt::Key_W && modifiers == Qt::ControlModifier;
}

// Pictures wider than the page (a screenshot of the whole screen) are drawn at the page's width,
// so that the text beside them needs no sideways scrolling. They are fitted as they load, before
// the page is laid out: a picture resized afterwards would move every line below it, and a link
// would no longer land on its heading.
class CHelpBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int type, const QUrl& name) override {
        if (type != QTextDocument::ImageResource)
            return LoadText(type, name);
        const QVariant loaded = LoadPicture(name);
        const QImage picture = PictureOf(loaded);
        const qreal width = viewport()->width() - 2 * document()->documentMargin() - kPictureMargin;
        if (picture.isNull() || width <= 0 || picture.width() <= width)
            return loaded;
        return picture.scaledToWidth(static_cast<int>(width), Qt::SmoothTransformation);
    }

protected:
    // A picture beside the page is read as the program reads every picture: through the plain-file
    // open and up to the pictures' size limit. The toolkit's own open would wait on a pipe put in
    // its place for as long as nobody writes to it, and read a file of any size whole. A picture
    // that is refused shows as a missing one: given nothing, the toolkit would try the file itself.
    QVariant LoadPicture(const QUrl& name) {
        const QUrl url = Resolved(name);
        if (!url.isLocalFile())
            return QTextBrowser::loadResource(QTextDocument::ImageResource, name);
        std::string bytes;
        if (!ReadPictureFile(url.toLocalFile().toStdString(), bytes))
            return MissingPicture();
        const QImage picture =
            QImage::fromData(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
        return picture.isNull() ? MissingPicture() : picture;
    }

    // A page (the one asked for, one a link leads to) and its style sheet are read up to the
    // pages' size limit, through the plain-file open. A page that is refused shows why in its
    // place; a style sheet that is refused is left out. Neither is left empty-handed to the toolkit,
    // which would then read the file itself.
    QVariant LoadText(int type, const QUrl& name) {
        const QUrl url = Resolved(name);
        if (!url.isLocalFile())
            return QTextBrowser::loadResource(type, name);
        const QString path = url.toLocalFile();
        const bool page = type != QTextDocument::StyleSheetResource;
        QByteArray bytes;
        EPageRead read =
            ReadPageFile(path.toStdString(), bytes, page ? kMaxShownPageBytes : kMaxPageFileBytes);
        if (read == EPageRead::kRead && page)
            read = WeighPage(bytes);
        if (read == EPageRead::kRead || read == EPageRead::kUnreadable)
            return bytes;
        const QString note =
            QStringLiteral("The help %1 %2 is %3: %4.")
                .arg(page ? QStringLiteral("page") : QStringLiteral("style sheet"), path,
                     page ? QStringLiteral("not shown") : QStringLiteral("not used"), RefusalReason(read));
        LogNote(std::u16string_view(reinterpret_cast<const char16_t*>(note.utf16()),
                                    static_cast<std::size_t>(note.size())));
        if (!page)
            return QByteArray();
        if (type == QTextDocument::HtmlResource)
            return QStringLiteral("<p>%1</p>").arg(note.toHtmlEscaped());
        return note;
    }

    // A name relative to the page shown, as the page means it.
    QUrl Resolved(const QUrl& name) const {
        const QUrl base = document()->baseUrl().isEmpty() ? source() : document()->baseUrl();
        return name.isRelative() ? base.resolved(name) : name;
    }

    void keyPressEvent(QKeyEvent* key) override {
        // Left to the window, which closes.
        if (IsCloseKey(*key)) {
            key->ignore();
            return;
        }
        QTextBrowser::keyPressEvent(key);
    }
};

class CHelpFrame : public QWidget {
public:
    CHelpFrame() {
        setObjectName(QStringLiteral("helpWindow"));
        auto* layout = new QVBoxLayout(this);
        browser = new CHelpBrowser(this);
        // Pages beside the help page open here; web addresses in the desktop's browser.
        browser->setOpenLinks(true);
        browser->setOpenExternalLinks(true);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
        QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::close);
        layout->addWidget(browser);
        layout->addWidget(buttons);
        QObject::connect(browser, &QTextBrowser::sourceChanged, this,
                         [this](const QUrl& page) { ShowTitle(page); });
        qApp->installEventFilter(this);
        resize(FirstSize(*this));
        browser->setFocus();
    }

    CHelpBrowser* browser = nullptr;
    // The window the help was asked for from.
    QPointer<QWidget> cameFrom;

    // Shown in front of the program's windows until the user clicks another of them.
    void ShowInFront() {
        show();
        raise();
        activateWindow();
        m_inFront = true;
    }

protected:
    // The window the user clicks comes over the help, also without a window manager to raise it;
    // the dialog the help was asked for from keeps it beside itself.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress || !m_inFront || !isVisible())
            return false;
        const auto* widget = qobject_cast<QWidget*>(watched);
        const QWindow* clicked = widget ? widget->window()->windowHandle() : nullptr;
        const QWindow* own = windowHandle();
        if (!clicked || !own || clicked == own || clicked == own->transientParent())
            return false;
        m_inFront = false;
        lower();
        return false;
    }
    void keyPressEvent(QKeyEvent* key) override {
        if (IsCloseKey(*key)) {
            close();
            return;
        }
        QWidget::keyPressEvent(key);
    }
    // Without a window manager nothing gives the keyboard to another window when this one closes:
    // the window the help was asked for from takes it back.
    void closeEvent(QCloseEvent* event) override {
        QWidget::closeEvent(event);
        if (isActiveWindow() && cameFrom && cameFrom->isVisible())
            cameFrom->activateWindow();
    }

private:
    bool m_inFront = false;

    // The window's title: the page's own, else its file name.
    void ShowTitle(const QUrl& page) {
        const QString title = browser->documentTitle();
        setWindowTitle(title.isEmpty() ? QFileInfo(page.toLocalFile()).fileName() : title);
    }
};

// A window of its own rather than one kept over the main window, so that the windows the user
// opens later come over it. It goes with its owner all the same.
CHelpFrame* MakeFrame(QWidget* owner) {
    auto* frame = new CHelpFrame;
    if (!owner)
        return frame;
    QObject::connect(owner, &QObject::destroyed, frame, [frame] { delete frame; });
    // Over the middle of its owner, so that it does not start on the owner's menu bar.
    QRect place = frame->geometry();
    place.moveCenter(owner->geometry().center());
    frame->move(std::max(0, place.left()), std::max(0, place.top()));
    return frame;
}

// Help asked for from a modal dialog is read beside it: the dialog does not block a window that
// belongs to it.
void BelongToModalDialog(QWidget& frame) {
    const QWidget* modal = QApplication::activeModalWidget();
    frame.winId();
    if (QWindow* window = frame.windowHandle())
        window->setTransientParent(modal ? modal->windowHandle() : nullptr);
}

// The dialog the help is asked for from: the modal one that runs, else a modeless one (units,
// say) that has the keyboard. Null from any other window.
const QWidget* AskingDialog() {
    if (const QWidget* modal = QApplication::activeModalWidget())
        return modal;
    const QWidget* active = QApplication::activeWindow();
    return active && active->windowType() == Qt::Dialog ? active : nullptr;
}

// Help asked for from a dialog opens beside it, in the screen's room to its right or left
// (narrowed to that room where it must be), so that the dialog stays in sight: the help is kept
// above the dialog, and over it would hide what the user asked about. Where neither side has room
// for a readable page the help keeps its place.
void PlaceBeside(QWidget& frame, const QWidget& dialog) {
    constexpr int kLeastWidth = 280;
    const QScreen* screen = dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const QRect beside = dialog.frameGeometry();
    const int right = room.right() - beside.right();
    const int left = beside.left() - room.left();
    if (std::max(left, right) < kLeastWidth)
        return;
    const QSize extra = frame.frameGeometry().size() - frame.size();
    const int width = std::min(frame.frameGeometry().width(), std::max(left, right));
    const int height = std::min(frame.frameGeometry().height(), room.height());
    const int x = right >= left ? beside.right() + 1 : beside.left() - width;
    const int y = std::clamp(beside.top(), room.top(), room.top() + room.height() - height);
    frame.resize(width - extra.width(), height - extra.height());
    frame.move(x, y);
}

} // namespace

struct CHelpWindow::SImpl {
    QPointer<QWidget> owner;
    // Deleted with its owner; the pointer then turns null.
    QPointer<CHelpFrame> frame;

    CHelpFrame& Frame() {
        if (!frame)
            frame = MakeFrame(owner);
        return *frame;
    }
};

CHelpWindow::CHelpWindow(CWnd* owner) : m_impl(std::make_unique<SImpl>()) {
    m_impl->owner = OuterOf(owner);
}

CHelpWindow::~CHelpWindow() {
    delete m_impl->frame.data();
}

bool CHelpWindow::ShowPage(const std::string& path) {
    const QFileInfo page(QString::fromStdString(path));
    if (!page.isFile() || !page.isReadable())
        return false;
    CHelpFrame& frame = m_impl->Frame();
    if (QWidget* active = QApplication::activeWindow(); active != &frame)
        frame.cameFrom = active;
    BelongToModalDialog(frame);
    if (const QWidget* dialog = AskingDialog())
        PlaceBeside(frame, *dialog);
    // Shown first, so that the pictures of the page fit the page's width as they load.
    frame.show();
    QTextBrowser& browser = *frame.browser;
    const QUrl url = QUrl::fromLocalFile(page.absoluteFilePath());
    if (browser.source() == url)
        browser.reload();
    else
        browser.setSource(url);
    browser.moveCursor(QTextCursor::Start);
    browser.setFocus();
    frame.ShowInFront();
    return true;
}

bool CHelpWindow::IsShown() const {
    return m_impl->frame && m_impl->frame->isVisible();
}

std::u16string CHelpWindow::GetText() const {
    return m_impl->frame ? ToU16(m_impl->frame->browser->toPlainText()) : std::u16string();
}

std::string CHelpWindow::GetPagePath() const {
    return m_impl->frame ? m_impl->frame->browser->source().toLocalFile().toStdString() : std::string();
}

std::u16string CHelpWindow::GetTitle() const {
    return m_impl->frame ? ToU16(m_impl->frame->windowTitle()) : std::u16string();
}

std::u16string CHelpWindow::GetTopLine() const {
    if (!m_impl->frame)
        return {};
    const QTextBrowser& browser = *m_impl->frame->browser;
    const QTextCursor top = browser.cursorForPosition(QPoint(browser.viewport()->width() / 2, 1));
    return ToU16(top.block().text());
}

} // namespace NPlatform
