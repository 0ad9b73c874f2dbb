#pragma once
// The form of the selection state: one row per port of the station, built from the state's
// template and laid out for the unit's ports. Every change of its error state re-evaluates the
// wizard's buttons through the state.
#include "forms/views/MMFormView.h"

class CSelectStateInterace;
class CSubEditor;
class CWizzardView;

// How a selection form of one wizard kind is laid out.
struct SSelectLayout {
    UINT maxPorts = 0;
    std::vector<int> hidden;
    // The control of port 0 of every row element; port p's control is the id + p.
    std::vector<int> rowControls;
    // Controls below the rows, moved up when rows are hidden.
    std::vector<int> moved;
};

// The layout of the selection form of a wizard kind (0-4).
const SSelectLayout& SelectLayoutForKind(int kind);

class CSelectStateView : public CMMFormView {
public:
    // Built on the state's template in the host's frame; the state learns the view and makes the
    // sub-editor, then the fields are attached.
    CSelectStateView(CSelectStateInterace* state, CWizzardView* host);
    ~CSelectStateView() override;
    // The state is going before the view.
    void ForgetState() { m_state = nullptr; }

    // Hides the rows of missing ports and moves the controls below them up by the height of the
    // hidden rows.
    void LayOut(int kind, UINT portCount);

    // Asks the sub-editor to write its values into the data; true.
    bool Commit();
    CSubEditor* GetSubEditor() const { return m_subEditor; }
    CSelectStateInterace* GetState() const { return m_state; }

    // The window goes: a state that stays keeps what was chosen on it.
    void Apply() override;
    void RefreshAll() override;
    void OnFieldError(CMMField* field) override;
    void OnFieldErrorCleared(CMMField* field) override;
    // Re-evaluates the wizard's buttons for the view's current error state.
    void UpdateErrorState();

private:
    CSelectStateInterace* m_state;
    CSubEditor* m_subEditor = nullptr;
};
