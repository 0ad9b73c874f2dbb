#pragma once
// A plain view in a view frame whose fields are controls it creates itself, laid out as a button
// bar: fields placed right (1) run from the right edge leftwards, fields placed left (2) or spread
// (3) from the left edge rightwards; one spread field shares all free width out as the gaps.
// Views are made with new; each deletes itself once its window is gone.
#include "forms/views/MMFrameView.h"
#include "platform/window/View.h"

#include <vector>

class CMMViewFrame;

enum ELayoutPlacement : int {
    LAYOUT_RIGHT = 1,
    LAYOUT_LEFT = 2,
    LAYOUT_SPREAD = 3,
};

class CMMView : public TMMFrameView<CView> {
public:
    // An empty rectangle fills the frame's client area.
    CMMView(CMMViewFrame* frame, const RECT& rect, int templateId = 0);
    ~CMMView() override;

    // Adds the field to the form (see CMMBaseView::AddField) and to the button bar; false when the
    // form refused it.
    bool AddLayoutField(CMMField* field, int placement);

    virtual void LayoutFields();
    virtual void OnSizeHook(UINT type, int cx, int cy);
    virtual BOOL OnEraseBackground(CDC* dc);
    virtual void GetMinMaxInfo(MINMAXINFO* info);

    COLORREF GetBackgroundColour() const { return m_background; }
    int GetLayoutFieldCount() const { return static_cast<int>(m_layoutFields.size()); }

    bool HasFields() override;
    void EnsureTabStopFields() override;

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    struct LayoutField {
        CMMField* field;
        int placement;
    };

    std::vector<LayoutField> m_layoutFields;
    COLORREF m_background;
};

// The system command of a view: Alt+letter that matches no mnemonic of the view goes to its frame.
void ForwardKeyMenu(CMMBaseView& form, CMMFrameInterface& view, WPARAM wParam, LPARAM lParam);
