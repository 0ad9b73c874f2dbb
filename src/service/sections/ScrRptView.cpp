// The live view of one section of a service test's report.

#include "service/sections/ScrRptView.h"

CScrRptView::CScrRptView(CWnd* parent, const RECT& rect) : CMMView(nullptr, rect) {
    if (parent && parent->GetSafeHwnd())
        CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect, parent, 0);
}

CScrRptView::~CScrRptView() = default;

int CScrRptView::FillEntryList(CMMListBoxBase* /*list*/, int /*row*/) {
    return 0;
}

void CScrRptView::ShowSelectedEntry(CMMListBoxBase* /*list*/, CWnd* /*host*/) {}

void CScrRptView::CloseEntryView() {}

void CScrRptView::ResizeEntryView(UINT /*type*/, int /*cx*/, int /*cy*/) {}

void CScrRptView::PostNcDestroy() {
    // Owned by its creator: only the window goes.
    CView::PostNcDestroy();
}
