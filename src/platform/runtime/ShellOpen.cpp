/*
 * Passes files and URLs to the desktop and turns each outcome into an EShellOpenResult; an
 * installed opener, held in one shared slot, takes over both calls.
 */
#include "platform/runtime/ShellOpen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QUrl>

namespace NPlatform {
namespace {

TShellOpener& Opener() {
    static TShellOpener opener;
    return opener;
}

int DesktopOpen(const QUrl& url) {
    return QDesktopServices::openUrl(url) ? SHELL_OPEN_DONE : SHELL_OPEN_NO_ASSOCIATION;
}

} // namespace

int ShellOpenFile(const std::string& path) {
    if (Opener())
        return Opener()(path, false);
    const QString file = QString::fromStdString(path);
    const QFileInfo info(file);
    if (!info.exists() || !info.isFile())
        return SHELL_OPEN_FILE_NOT_FOUND;
    // Only the execute permission is looked at, so a document that carries it is started as well.
    // The absolute path keeps startDetached from searching PATH for a bare name.
    if (info.isExecutable())
        return QProcess::startDetached(info.absoluteFilePath(), QStringList()) ? SHELL_OPEN_DONE
                                                                               : SHELL_OPEN_NO_ASSOCIATION;
    return DesktopOpen(QUrl::fromLocalFile(info.absoluteFilePath()));
}

int ShellOpenUrl(const std::string& url) {
    if (Opener())
        return Opener()(url, true);
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    // A bare word such as "readme" parses as a valid relative URL, so an empty scheme is refused
    // separately.
    if (!parsed.isValid() || parsed.scheme().isEmpty())
        return SHELL_OPEN_FILE_NOT_FOUND;
    return DesktopOpen(parsed);
}

TShellOpener InstallShellOpener(TShellOpener opener) {
    TShellOpener previous = std::move(Opener());
    Opener() = std::move(opener);
    return previous;
}

} // namespace NPlatform
