#pragma once
// The live view of one section of a service test's report while the test runs: the run window asks
// it for the section's entries (items, sub-reports or the log) as the rows of a list, and shows the
// entry the operator picks on a host's place. The base shows nothing. The creator owns the view;
// its window going does not delete it.
#include "forms/views/MMView.h"

class CMMListBoxBase;

class CScrRptView : public CMMView {
public:
    ~CScrRptView() override;

    // Fills the list with the section's entries and selects the row; the number of rows.
    virtual int FillEntryList(CMMListBoxBase* list, int row);
    // Shows the entry selected in the list on the host's place.
    virtual void ShowSelectedEntry(CMMListBoxBase* list, CWnd* host);
    // The entry shown stops following its data and goes.
    virtual void CloseEntryView();
    // The run window changed size (type, width, height as the window gave them).
    virtual void ResizeEntryView(UINT type, int cx, int cy);

    void PostNcDestroy() override;

protected:
    // A child of the parent window over the rectangle (empty: a window of no size).
    CScrRptView(CWnd* parent, const RECT& rect);
};
