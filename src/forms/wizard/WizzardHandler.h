#pragma once
// The wizard itself: the root state manager with a transition table {from, event, to}, the four
// buttons (visible and enabled flags, captions), the button panel and the wizard view. A concrete
// wizard fills the table, makes the panel and the view in its frame, supplies its states through
// CreateState and enters its first state with SetState.
#include "forms/wizard/WizzardStateMgr.h"

#include <array>
#include <iosfwd>
#include <vector>

class CInstrumentSystemFrame;

struct SWizzardTransition {
    WORD from;
    WORD event;
    // 0 ends the wizard.
    WORD to;
};

class CWizzardHandler : public CWizzardStateMgr {
public:
    static constexpr int kButtonCount = 4;

    CWizzardHandler();
    // The panel and the handler forget each other; the wizard view goes; the current state is
    // deleted.
    ~CWizzardHandler() override;

    bool IsButtonActive(int button) override;
    // Takes the panel out of its frame and closes that frame (posted), then leaves as a manager.
    void Leave() override;
    void SetButtonEnabled(int button, int flag) override;
    void SetButtonText(int button, const CStr& text) override;
    void RefreshView() override;
    CMMFrameInterface* GetCurrentView() override;
    void OnStateChanged() override {}
    CWizzardButtonView* GetButtonView() override { return m_buttonView; }
    // The first record of the current state and event moves the wizard; none is ignored.
    void OnEvent(int event) override;

    virtual void SetButtonVisible(int button, int flag);
    // Makes the panel in the frame, keeps it and makes it the frame's active view. Any unit frame
    // holds them; a wizard frame lists them at its own positions.
    virtual CWizzardButtonView* CreateButtonView(CInstrumentSystemFrame* frame);
    virtual CWizzardView* GetOrCreateWizardView(CInstrumentSystemFrame* frame);
    virtual CWizzardView* GetWizardView() { return m_wizardView; }
    // The base handler has no states.
    virtual CWizzardState* CreateState(int id);

    // A duplicate is appended too; the first record wins.
    void AddTransition(WORD from, WORD event, WORD to);
    // Takes the state over (null for none); enters it when enter is non-zero.
    void SetState(CWizzardState* state, int id, int enter);

    WORD GetButtonVisible(int button) const;
    WORD GetButtonEnabled(int button) const;
    // Empty for an index outside 0-3.
    const CStr& GetButtonText(int button) const;
    const std::vector<SWizzardTransition>& GetTransitions() const { return m_transitions; }

    // The panel and the wizard view tell the handler when they go.
    void ForgetButtonView(const CWizzardButtonView* view);
    void ForgetWizardView(const CWizzardView* view);

    // A saved record puts the wizard back in `id`'s state without entering it again; the state
    // then takes its run back from the record. False when that read fails.
    bool RestoreState(int id, std::istream& is);
    // The current id as a record keeps it: a run state being left is gone from the manager while
    // its id still stands, and such a state is kept as none.
    WORD RecordedStateId(WORD runState) const;

protected:
    // The first record of the current state and event in `table` moves the wizard; none is ignored.
    void MoveBy(const std::vector<SWizzardTransition>& table, int event);

private:
    static bool IsButtonIndex(int button) { return button >= 0 && button < kButtonCount; }

    std::vector<SWizzardTransition> m_transitions;
    std::array<WORD, kButtonCount> m_visible{1, 1, 1, 1};
    std::array<WORD, kButtonCount> m_enabled{1, 1, 1, 1};
    std::array<CStr, kButtonCount> m_captions;
    CWizzardButtonView* m_buttonView = nullptr;
    CWizzardView* m_wizardView = nullptr;
};
