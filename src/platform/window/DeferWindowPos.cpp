/*
 * Collects window placements in a heap-allocated batch and carries them out together. The batch
 * passes from BeginDeferWindowPos through any number of DeferWindowPos calls to EndDeferWindowPos,
 * which takes ownership and deletes it, so the handle must not be used after that call.
 */
#include "platform/window/DeferWindowPos.h"

#include "platform/window/RedrawSuspender.h"
#include "platform/window/Wnd.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace NPlatform {

class CDeferredWindowPositions {
public:
    struct SEntry {
        HWND window;
        HWND insertAfter;
        int x;
        int y;
        int cx;
        int cy;
        UINT flags;
    };
    std::vector<SEntry> entries;
};

} // namespace NPlatform

HDWP BeginDeferWindowPos(int count) {
    auto* batch = new NPlatform::CDeferredWindowPositions;
    batch->entries.reserve(static_cast<std::size_t>(std::max(0, count)));
    return batch;
}

HDWP DeferWindowPos(HDWP batch, HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    // A null window is skipped here, so the entries hold non-null handles; whether a window still
    // exists is looked up when the batch is applied.
    if (batch && window)
        batch->entries.push_back({window, insertAfter, x, y, cx, cy, flags});
    return batch;
}

BOOL EndDeferWindowPos(HDWP batch) {
    if (!batch)
        return FALSE;
    std::unique_ptr<NPlatform::CDeferredWindowPositions> owned(batch);
    // Each parent holds its painting until every child stands at its new place.
    std::vector<CWnd*> parents;
    // Siblings share a parent, so each parent is listed once and gets one suspender; a window
    // without a parent needs none.
    for (const auto& entry : owned->entries) {
        CWnd* window = CWnd::FromHandle(entry.window);
        CWnd* parent = window ? window->GetParent() : nullptr;
        if (parent && std::find(parents.begin(), parents.end(), parent) == parents.end())
            parents.push_back(parent);
    }
    // The suspenders live until the function returns, which spans the whole placement loop below.
    std::vector<std::unique_ptr<NPlatform::CRedrawSuspender>> held;
    held.reserve(parents.size());
    for (CWnd* parent : parents)
        held.push_back(std::make_unique<NPlatform::CRedrawSuspender>(parent));
    for (const auto& entry : owned->entries) {
        // A window destroyed by an earlier placement's handlers is no longer found.
        if (CWnd* window = CWnd::FromHandle(entry.window))
            window->SetWindowPos(entry.insertAfter, entry.x, entry.y, entry.cx, entry.cy, entry.flags);
    }
    return TRUE;
}
