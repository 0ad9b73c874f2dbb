#pragma once
// A unit's diagnostics view on a dark grey background, sized to show every tile of the record.
#include "instrument/diag/DiagViewBase.h"

class CDiagViewT410 : public CDiagViewBase {
public:
    static constexpr COLORREF kBackground = RGB(105, 105, 105);

    CDiagViewT410(const std::shared_ptr<CDiagData>& data, CMMViewFrame* frame, const RECT& rect);

    // 17 lines and 106 average characters of the dialog font.
    static int GetPreferredHeight();
    static int GetPreferredWidth();
};
