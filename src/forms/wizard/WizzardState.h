#pragma once
// One state of a wizard. A state knows the state manager that owns it and passes every view and
// button request up to it, so the root handler answers them; concrete states override the button
// handlers, raise events through their parent's OnEvent and offer the view shown while they are
// current.
#include "core/text/Str.h"

#include <iosfwd>

class CMMFrameInterface;
class CWizzardButtonView;
class CWizzardStateMgr;
class CWizzardView;

enum EWizzardStatus : int {
    WIZZARD_INACTIVE = 0,
    WIZZARD_ACTIVE = 3,
};

class CWizzardState {
public:
    explicit CWizzardState(CWizzardStateMgr* parent);
    virtual ~CWizzardState() = default;
    CWizzardState(const CWizzardState&) = delete;
    CWizzardState& operator=(const CWizzardState&) = delete;

    // Asked only for buttons 0-3. False without a parent.
    virtual bool IsButtonActive(int button);
    // Buttons 0-3 reach OnButton0..OnButton3; any other value does nothing.
    virtual void OnButton(int button);
    virtual void OnButton1() {}
    virtual void OnButton0() {}
    virtual void OnButton2() {}
    virtual void OnButton3() {}
    virtual void Enter();
    virtual void Leave();
    virtual void SetButtonEnabled(int button, int flag);
    virtual void SetButtonText(int button, const CStr& text);
    virtual void RefreshView();
    // The view shown while this state is current, made for the wizard view; null for none.
    virtual CMMFrameInterface* CreateView(CWizzardView* wizardView);
    virtual CMMFrameInterface* GetCurrentView();
    virtual void OnSignal(int value, int extra);
    // Bytes that Save writes.
    virtual int GetSaveSize() { return 0; }
    virtual void Load(std::istream& is);
    virtual void Save(std::ostream& os);
    virtual bool QueryEnd();
    virtual void OnStateChanged();
    virtual CWizzardButtonView* GetButtonView();

    CWizzardStateMgr* GetParent() const { return m_parent; }
    int GetStatus() const { return m_status; }

protected:
    int m_status = WIZZARD_INACTIVE;
    CWizzardStateMgr* m_parent;
};
