/*
 * Gives the diagnostics view its background and a preferred size measured in the dialog font;
 * painting and clicks stay with the base class.
 */
#include "instrument/diag/DiagViewT410.h"

#include "forms/views/DialogFont.h"

CDiagViewT410::CDiagViewT410(const std::shared_ptr<CDiagData>& data, CMMViewFrame* frame, const RECT& rect)
    : CDiagViewBase(data, frame, rect, kBackground) {}

int CDiagViewT410::GetPreferredHeight() {
    // Worked out at the first call and then kept, so a later font change has no effect on it.
    static const int height = [] {
        const TEXTMETRIC& tm = GetDialogFontMetrics();
        return 17 * static_cast<int>(tm.tmHeight + tm.tmExternalLeading);
    }();
    return height;
}

int CDiagViewT410::GetPreferredWidth() {
    static const int width = 106 * static_cast<int>(GetDialogFontMetrics().tmAveCharWidth);
    return width;
}
