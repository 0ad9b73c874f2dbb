#include "platform/window/HelpWindow.h"

#include "platform/window/WndNative.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>

namespace NPlatform {
namespace {

// The window's first size: a page of text at a readable width, within the screen.
constexpr int kPreferredWidth = 900;
constexpr int kPreferredHeight = 720;
// Room for the page's own margins beside a picture and for its frame.
constexpr qreal kPictureMargin = 100;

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

// The picture of an image format at its own size (none when it cannot be loaded).
QSize NaturalSize(QTextDocument& document, const QTextImageFormat& image) {
    const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(image.name()));
    if (resource.canConvert<QImage>())
        return resource.value<QImage>().size();
    return resource.canConvert<QPixmap>() ? resource.value<QPixmap>().size() : QSize();
}

// Pictures wider than the page (a screenshot of the whole screen) are drawn at the page's width,
// so that the text beside them needs no sideways scrolling.
void FitPictures(QTextBrowser& browser) {
    QTextDocument& document = *browser.document();
    const qreal width = browser.viewport()->width() - 2 * document.documentMargin() - kPictureMargin;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            const QSize natural = NaturalSize(document, image);
            if (natural.isEmpty() || width <= 0 || natural.width() <= width)
                continue;
            image.setWidth(width);
            image.setHeight(width * natural.height() / natural.width());
            QTextCursor cursor(&document);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(image);
        }
    }
}

// The window's title: the page's own, else its file name.
void ShowTitle(QTextBrowser& browser, const QUrl& page) {
    const QString title = browser.documentTitle();
    browser.setWindowTitle(title.isEmpty() ? QFileInfo(page.toLocalFile()).fileName() : title);
}

QTextBrowser* MakeBrowser(QWidget* owner) {
    auto* browser = new QTextBrowser(owner);
    browser->setWindowFlags(Qt::Window);
    browser->setObjectName(QStringLiteral("helpWindow"));
    // Pages beside the help page open here; web addresses in the desktop's browser.
    browser->setOpenLinks(true);
    browser->setOpenExternalLinks(true);
    QObject::connect(browser, &QTextBrowser::sourceChanged, browser, [browser](const QUrl& page) {
        ShowTitle(*browser, page);
        FitPictures(*browser);
    });
    browser->resize(FirstSize(*browser));
    // Over the middle of its owner, so that it does not start on the owner's menu bar.
    if (owner) {
        QRect place = browser->geometry();
        place.moveCenter(owner->geometry().center());
        browser->move(std::max(0, place.left()), std::max(0, place.top()));
    }
    return browser;
}

} // namespace

struct CHelpWindow::SImpl {
    QPointer<QWidget> owner;
    // The toolkit deletes the browser with its owner; the pointer then turns null.
    QPointer<QTextBrowser> browser;

    QTextBrowser& Browser() {
        if (!browser)
            browser = MakeBrowser(owner);
        return *browser;
    }
};

CHelpWindow::CHelpWindow(CWnd* owner) : m_impl(std::make_unique<SImpl>()) {
    m_impl->owner = OuterOf(owner);
}

CHelpWindow::~CHelpWindow() {
    delete m_impl->browser.data();
}

bool CHelpWindow::ShowPage(const std::string& path) {
    const QFileInfo page(QString::fromStdString(path));
    if (!page.isFile() || !page.isReadable())
        return false;
    QTextBrowser& browser = m_impl->Browser();
    const QUrl url = QUrl::fromLocalFile(page.absoluteFilePath());
    if (browser.source() == url)
        browser.reload();
    else
        browser.setSource(url);
    browser.moveCursor(QTextCursor::Start);
    browser.show();
    FitPictures(browser);
    browser.raise();
    browser.activateWindow();
    return true;
}

bool CHelpWindow::IsShown() const {
    return m_impl->browser && m_impl->browser->isVisible();
}

std::u16string CHelpWindow::GetText() const {
    return m_impl->browser ? ToU16(m_impl->browser->toPlainText()) : std::u16string();
}

std::string CHelpWindow::GetPagePath() const {
    return m_impl->browser ? m_impl->browser->source().toLocalFile().toStdString() : std::string();
}

std::u16string CHelpWindow::GetTitle() const {
    return m_impl->browser ? ToU16(m_impl->browser->windowTitle()) : std::u16string();
}

} // namespace NPlatform
