#pragma once
// The set-valves step's editor (the configuration's template, 30039 for this model): open, close
// or leave each valve, with buttons that set all valves at once or take the states that the
// nearest earlier set-valves step of the list left. It works on a copy of the state that reaches
// the step on OK.
#include "forms/views/MMFormDialog.h"
#include "scripts/steps/ScrSetValves.h"

#include <memory>
#include <vector>

class CMMButtonField;
class CMMRadioField;

namespace NScrSetValves {

class CEditor : public CMMFormDialog {
public:
    CEditor(std::shared_ptr<const CConfig> config, SScrState& state,
            std::shared_ptr<const SScrState> previous, CWnd* parent, bool editable);

    // True when the operator pressed OK; the step's state is then the edited one.
    bool Run();

    BOOL OnInitDialog() override;
    bool CanCloseWithOK() override;

private:
    void SetAll(EValveState value);
    void RefreshRadios();
    INT OnOpenAll(zEvent* event);
    INT OnCloseAll(zEvent* event);
    INT OnNoChangeAll(zEvent* event);
    INT OnPrevious(zEvent* event);
    CMMButtonField* AddButton(int controlId, INT (CEditor::*handler)(zEvent*));

    std::shared_ptr<const CConfig> m_config;
    bool m_editable;
    SScrState& m_state;
    std::shared_ptr<const SScrState> m_previous;
    // The working copy as the radio groups see it: one word per valve, then the extra item.
    std::vector<unsigned short> m_working;
    std::vector<CMMRadioField*> m_radios;
    CMMButtonField* m_previousButton = nullptr;
};

} // namespace NScrSetValves
