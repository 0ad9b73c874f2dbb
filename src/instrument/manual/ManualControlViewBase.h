#pragma once
// The manual-control view: a drawn schematic of widgets. The user selects a widget with the mouse
// or the keys and operates it by double-click, Space, a key or its pop-up menu. Widgets whose
// state changed are collected and drawn again together; drawing is double-buffered and the
// background is never erased on its own. How the widgets are held and in which order they are
// visited is left to the derived views.
#include "forms/views/MMDrawView.h"

#include <memory>
#include <vector>

class CMCControl;
class CManualControlObserver;

class CManualControlViewBase : public CMMDrawView {
public:
    static constexpr COLORREF kBackground = RGB(255, 255, 255);

    CManualControlViewBase(CMMViewFrame* frame, const RECT& rect);
    // Tells the observer.
    ~CManualControlViewBase() override;

    virtual void SetActive(bool active);
    virtual void SetOperable(bool operable);
    virtual bool IsActive() const { return m_active; }
    virtual void TakeFocus();
    virtual int WidgetAbove(int index) = 0;
    virtual int WidgetBelow(int index) = 0;
    virtual int WidgetLeft(int index) = 0;
    virtual int WidgetRight(int index) = 0;
    virtual int NextTabWidget(int index) = 0;
    virtual int PrevTabWidget(int index) = 0;
    virtual CMCControl* GetWidget(int index) const = 0;
    virtual int GetWidgetCount() const = 0;
    virtual void SelectWidget(int ignored, int index);
    virtual void OnMouseMove(UINT flags, CPoint point);
    virtual void OnRButtonUp(UINT flags, CPoint point);
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonDblClk(UINT flags, CPoint point);
    virtual void OnKeyUp(UINT key, UINT repeat, UINT flags);
    virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);

    // Selects the widget at index when it is usable.
    void ActivateWidget(int index);
    void ActivateCurrent();
    void FocusFirstWidget();
    void FocusLastWidget();
    void SetHasFocus(bool focused);
    // The widget whose rectangle holds the point (the last in list order), -1 for none.
    int HitTest(CPoint point) const;
    void ShowWidgetMenu(CPoint point);
    // Lists the widget for the next FlushRedraws (once).
    void QueueRedraw(CMCControl* widget);
    // Draws the listed widgets again and empties the list.
    void FlushRedraws();
    void DrawSelection(int index, bool on);
    // Forgets the current widget and the pending redraws (the widgets are about to go).
    void ClearWidgetState();
    // The whole schematic on white, as the view paints it.
    void DrawWidgets(CDC* dc) const;

    int GetCurrent() const { return m_current; }
    bool IsOperable() const { return m_operable; }
    bool HasFocusFlag() const { return m_focused; }
    std::size_t GetPendingCount() const { return m_pending.size(); }
    bool IsPending(const CMCControl* widget) const;
    void SetObserver(CManualControlObserver* observer) { m_observer = observer; }
    CManualControlObserver* GetObserver() const { return m_observer; }

    // CMMDrawView, CMMBaseView and CMMFrameInterface.
    void Draw(CDC* dc) override;
    BOOL OnEraseBackground(CDC* dc) override;
    void RestoreFocus() override;
    bool HasFields() override { return true; }
    void FocusNextField() override { FocusFirstWidget(); }
    void FocusPreviousField() override { FocusLastWidget(); }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    // Asked before an input moves something in the unit; true lets it go on. A question asked
    // here runs a loop of its own, during which the view may go.
    virtual bool AskBeforeOperating() { return true; }

private:
    // Whether the widget's operation may go on: an input that moves nothing always may; for one
    // that does, AskBeforeOperating decides, and afterwards the view must still stand, still be
    // operable and still have that widget current. False tells the caller to leave at once.
    bool ConfirmOperation(const CMCControl& widget, bool operates);
    void HideSelection();
    void ShowSelection();
    bool ShowsSelection() const { return m_active && m_focused; }
    // Paints the area a widget covers again.
    void InvalidateWidget(const CMCControl* widget);

    bool m_active = false;
    bool m_operable = false;
    bool m_focused = false;
    int m_current = -1;
    std::vector<CMCControl*> m_pending;
    CManualControlObserver* m_observer = nullptr;
    // Expires with the view: what a question's loop leaves behind checks it.
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
};
