#pragma once
// A wizard state that owns one current sub-state, known by a 16-bit id: it forwards buttons,
// views and the end question to that sub-state, and saves the id in 2 bytes (0xFFFF for none).
//
// A detached state leaves at once but is deleted on the next turn of the event loop: states
// raise the events that replace them from inside their own call-backs (a button handler, Enter),
// and those call-backs must still find their object when the event returns.
#include "forms/wizard/WizzardState.h"
#include "platform/runtime/WinTypes.h"

#include <memory>

class CWizzardStateMgr : public CWizzardState {
public:
    static constexpr WORD kNoState = 0xFFFF;

    explicit CWizzardStateMgr(CWizzardStateMgr* parent);
    // Deletes the current state.
    ~CWizzardStateMgr() override;

    void OnButton(int button) override;
    void Enter() override;
    void Leave() override;
    CMMFrameInterface* CreateView(CWizzardView* wizardView) override;
    int GetSaveSize() override { return 2; }
    // Drops the current state and reads the id; the caller makes and loads the state for it.
    void Load(std::istream& is) override;
    void Save(std::ostream& os) override;
    bool QueryEnd() override;

    virtual void OnEvent(int event);

    // -1 for none.
    short GetCurrentStateId() const { return static_cast<short>(m_currentId); }
    CWizzardState* GetCurrentState() const { return m_current.get(); }

protected:
    // Leaves the current state, takes its view out of the wizard view when that view is made per
    // state, and hands the state to the event loop for deletion. The manager has no current
    // state afterwards.
    void DetachCurrentState();
    void ClearCurrentState();
    // The wizard view of the handler at the root of this tree; null when there is none.
    CWizzardView* FindWizardView();

    DWORD m_reserved = 0;
    WORD m_currentId = kNoState;
    std::unique_ptr<CWizzardState> m_current;
};
