/*
 * Lists an MDI frame's child frames by walking the subwindows of the Qt area behind its client and
 * mapping them back to their window objects. A null frame, or one without a client or area, gives
 * an empty list.
 */
#include "platform/window/MdiWindowList.h"

#include "platform/window/MdiChildWnd.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/WndNative.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace NPlatform {

std::vector<CMDIChildWnd*> MdiChildrenInCreationOrder(const CMDIFrameWnd* frame) {
    std::vector<CMDIChildWnd*> children;
    CWnd* client = frame ? frame->GetMDIClient() : nullptr;
    QMdiArea* area = client && client->Native() ? MdiAreaOf(*client->Native()) : nullptr;
    if (!area)
        return children;
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder)) {
        SNative* native = NativeOf(sub);
        // A child already being destroyed is left out.
        if (!native || native->destroying)
            continue;
        if (auto* child = dynamic_cast<CMDIChildWnd*>(HandlerOf(native)))
            children.push_back(child);
    }
    return children;
}

} // namespace NPlatform
