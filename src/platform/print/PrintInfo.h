#pragma once
// What one print job carries through the view's print loop: its dialog (which holds the page
// range and the chosen printer), whether it prints without a dialog or into a preview, the page
// being printed and the drawing rectangle of the page.
#include "platform/window/Geometry.h"

#include <memory>

class CPrintDialog;

class CPrintInfo {
public:
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    void SetMinPage(UINT page);
    void SetMaxPage(UINT page);
    UINT GetMinPage() const;
    UINT GetMaxPage() const;
    UINT GetFromPage() const;
    UINT GetToPage() const;

    // Owned; a view may replace it with its own dialog in OnPreparePrinting.
    std::unique_ptr<CPrintDialog> m_pPD;
    BOOL m_bDirect = FALSE;
    BOOL m_bPreview = FALSE;
    // Cleared by a view to end the job before the last page.
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    CRect m_rectDraw;
};
