// Windows on Qt: window objects and their messages, dialogs from templates and their runner,
// menus, MDI frames, views, device contexts and simulated input.

#include "platform/window/Clipboard.h"

#include "platform/window/WndNative.h"

#include <QClipboard>
#include <QGuiApplication>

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
