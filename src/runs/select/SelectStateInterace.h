#pragma once
// How the selection form talks to the wizard state that owns it: which template it is built from,
// where the state finds it, when the wizard's buttons must be re-evaluated, and who makes the
// sub-editor that fills its rows. (The name keeps the spelling the selection forms have always used.)
#include "platform/runtime/WinTypes.h"

class CSelectStateView;
class CSubEditor;

class CSelectStateInterace {
public:
    virtual ~CSelectStateInterace() = default;

    virtual UINT GetTemplateId() const = 0;
    // Null when the view goes away. A view that replaces another takes over what the operator
    // chose on the one before.
    virtual void SetView(CSelectStateView* view) {
        if (view && m_view && m_view != view)
            KeepChoices(*m_view);
        m_view = view;
    }
    // The view goes: forgotten only while it is the one the state knows (a replaced view may go
    // after its successor was made).
    virtual void ForgetView(CSelectStateView* view) {
        if (m_view == view)
            m_view = nullptr;
    }
    virtual void OnErrorsChanged(bool hasErrors) = 0;
    // Makes the sub-editor the view hosts (owned by the view) and lays the view out; null when the
    // state has none.
    virtual CSubEditor* CreateSubEditor(CSelectStateView* view) = 0;
    // The view goes while the state stays (the operator looks at another step of the window, or
    // a new view replaces it): what was chosen on it is kept for the next view, so that a choice
    // lasts until the wizard goes on or is cancelled.
    virtual void KeepChoices(CSelectStateView& /*view*/) {}

    // The view while it exists.
    CSelectStateView* GetView() const { return m_view; }

protected:
    CSelectStateView* m_view = nullptr;
};
