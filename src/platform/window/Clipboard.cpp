#include "platform/Clipboard.h"

#include "platform/WndNative.h"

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
