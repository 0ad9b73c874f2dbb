/*
 * Sets a picture from the resources as the cursor of a window's client widget and keeps its id
 * there as a dynamic property. GetWindowCursorId reads only that property, so both setters must
 * update it together with the cursor.
 */
#include "platform/window/ResourceCursor.h"

#include "platform/window/IconsNative.h"
#include "platform/window/Wnd.h"
#include "platform/window/WndNative.h"

#include <QCursor>
#include <QPixmap>
#include <QVariant>
#include <QWidget>

namespace {

constexpr const char* kCursorIdProperty = "hgporoCursorId";

QWidget* ClientOf(const CWnd* wnd) {
    const CWnd::SNative* n = wnd ? wnd->Native() : nullptr;
    return n ? n->client : nullptr;
}

} // namespace

BOOL SetWindowCursor(CWnd* wnd, UINT cursorId) {
    QWidget* client = ClientOf(wnd);
    if (!client)
        return FALSE;
    // Loaded before anything is changed, so a missing resource leaves both the old cursor and its
    // id.
    const QImage image = NPlatform::LoadResourceImage(cursorId, u"CURSOR");
    if (image.isNull())
        return FALSE;
    client->setCursor(QCursor(QPixmap::fromImage(image)));
    client->setProperty(kCursorIdProperty, cursorId);
    return TRUE;
}

BOOL SetWindowArrowCursor(CWnd* wnd) {
    QWidget* client = ClientOf(wnd);
    if (!client)
        return FALSE;
    client->unsetCursor();
    client->setProperty(kCursorIdProperty, 0u);
    return TRUE;
}

namespace NPlatform {

UINT GetWindowCursorId(const CWnd* wnd) {
    const QWidget* client = ClientOf(wnd);
    // A widget that never had the property gives an invalid QVariant, which converts to 0.
    return client ? client->property(kCursorIdProperty).toUInt() : 0;
}

} // namespace NPlatform
