#pragma once
// The invisible first (2140) and last (2141) tab stops of a view. Tabbing onto the last one moves
// the focus to the first field of the frame's next view with fields; Shift+Tab onto the first one
// moves it to the last field of the previous view. They never count as active fields.
#include "forms/fields/MMField.h"
#include "platform/window/Wnd.h"

class CMMBaseView;
class CMMFrameInterface;

class CMMTabField : public CWnd, public CMMField {
public:
    // Creates its window in the view's window at once: at the top of the z-order (2140) or at the
    // bottom (2141), so that it is the first or last tab stop.
    CMMTabField(CMMFrameInterface* view, int controlId);

    // Puts a 2140 first and a 2141 last into the form's field list where they are missing.
    static void EnsureTabStopFields(CMMBaseView& form, CMMFrameInterface& view);

    using CMMField::SetFocus;
    bool Attach(CMMBaseView* view) override;
    bool IsActive() override;
    CWnd* GetControl() override;
    CWnd* GetWnd() override;

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    CMMFrameInterface* m_view;
};
