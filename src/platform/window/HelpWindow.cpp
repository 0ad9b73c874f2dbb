#include "platform/window/HelpWindow.h"

#include "platform/window/WndNative.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>

#include <algorithm>

namespace NPlatform {
namespace {

// The window's first size: a page of text at a readable width, within the screen.
constexpr int kPreferredWidth = 900;
constexpr int kPreferredHeight = 720;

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

} // namespace

struct CHelpWindow::SImpl {
    QPointer<QWidget> owner;
    // The toolkit deletes the browser with its owner; the pointer then turns null.
    QPointer<QTextBrowser> browser;

    QTextBrowser& Browser() {
        if (browser)
            return *browser;
        browser = new QTextBrowser(owner);
        browser->setWindowFlags(Qt::Window);
        browser->setObjectName(QStringLiteral("helpWindow"));
        // Pages beside the help page open here; web addresses in the desktop's browser.
        browser->setOpenLinks(true);
        browser->setOpenExternalLinks(true);
        QTextBrowser* shown = browser;
        QObject::connect(browser, &QTextBrowser::sourceChanged, browser, [shown] {
            const QString title = shown->documentTitle();
            shown->setWindowTitle(title.isEmpty() ? QFileInfo(shown->source().toLocalFile()).fileName()
                                                  : title);
        });
        browser->resize(FirstSize(*browser));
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
