// Windows on Qt: window objects and their messages, dialogs from templates and their runner,
// menus, MDI frames, views, device contexts and simulated input.

#include "platform/window/Clipboard.h"

#include "platform/window/WndNative.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace NPlatform {

std::u16string GetClipboardText() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? FromQString(clipboard->text()) : std::u16string();
}

void SetClipboardText(std::u16string_view text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(ToQString(text));
}

} // namespace NPlatform

namespace NPlatform {

std::string GetClipboardData(std::string_view mimeType) {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data)
        return {};
    const QByteArray bytes =
        data->data(QString::fromUtf8(mimeType.data(), static_cast<int>(mimeType.size())));
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace NPlatform
