/*
 * Edits valve states on a working copy, m_working, that holds one word per valve and the extra
 * item in the last place. The radio groups write into that copy, the buttons change it in bulk and
 * then refresh the groups, and CanCloseWithOK copies it into the step's state. Cancelling
 * therefore needs no undo. CStep::EditInScript finds the earlier state to offer and runs the
 * dialog.
 */
#include "scripts/editors/ScrSetValvesEditor.h"

#include "forms/fields/MMButtonField.h"
#include "forms/fields/MMRadioField.h"

namespace NScrSetValves {

// The base class is initialised first, so it can still read config before that is moved into
// m_config.
CEditor::CEditor(std::shared_ptr<const CConfig> config, SScrState& state,
                 std::shared_ptr<const SScrState> previous, CWnd* parent, bool editable)
    : CMMFormDialog(parent, static_cast<UINT>(config->m_dialogTemplate)), m_config(std::move(config)),
      m_editable(editable), m_state(state), m_previous(std::move(previous)) {
    // Sized once: the radio groups keep pointers into it.
    m_working.reserve(m_state.valves.size() + 1);
    for (EValveState v : m_state.valves)
        m_working.push_back(static_cast<unsigned short>(v));
    // The extra item is stored even when absent, so back() is always its word: 3 valves give 4
    // words, with the extra at index 3.
    m_working.push_back(static_cast<unsigned short>(m_state.extra));
    for (std::size_t i = 0; i < m_state.valves.size(); ++i) {
        const SValveControls c = m_config->GetValveControls(static_cast<int>(i));
        // A negative id means the dialog has no controls for this valve. Its word stays in
        // m_working, so the indices still match the valves.
        if (c.open < 0)
            continue;
        auto* radio = new CMMRadioField(c.open, c.noChange, &m_working[i]);
        if (AddField(radio))
            m_radios.push_back(radio);
    }
    const SValveControls extra = m_config->GetExtraControls();
    if (m_state.extra != kAbsent && extra.open >= 0) {
        auto* radio = new CMMRadioField(extra.open, extra.noChange, &m_working.back());
        if (AddField(radio))
            m_radios.push_back(radio);
    }
    m_previousButton = AddButton(m_config->m_previousState, &CEditor::OnPrevious);
    AddButton(m_config->m_openAll, &CEditor::OnOpenAll);
    AddButton(m_config->m_closeAll, &CEditor::OnCloseAll);
    AddButton(m_config->m_noChangeAll, &CEditor::OnNoChangeAll);
}

// Returns null for a negative id, which is how a configuration leaves a button out.
CMMButtonField* CEditor::AddButton(int controlId, INT (CEditor::*handler)(zEvent*)) {
    if (controlId < 0)
        return nullptr;
    return AddClickButton(*this, controlId, this, handler);
}

bool CEditor::Run() {
    return DoModal() == IDOK;
}

BOOL CEditor::OnInitDialog() {
    const BOOL result = CMMFormDialog::OnInitDialog();
    if (m_previousButton && !m_previous)
        m_previousButton->Disable();
    if (!m_editable && m_okField)
        m_okField->Disable();
    return result;
}

bool CEditor::CanCloseWithOK() {
    // Refuses to close with OK when read-only, independently of the disabled button, so the state
    // is never written then.
    if (!m_editable)
        return false;
    for (std::size_t i = 0; i < m_state.valves.size(); ++i)
        m_state.valves[i] = static_cast<EValveState>(m_working[i]);
    m_state.extra = static_cast<EValveState>(m_working.back());
    return true;
}

void CEditor::RefreshRadios() {
    for (CMMRadioField* radio : m_radios)
        radio->Refresh();
}

void CEditor::SetAll(EValveState value) {
    // Stops before the last word, which is the extra item and has its own rule below.
    for (std::size_t i = 0; i + 1 < m_working.size(); ++i)
        m_working[i] = static_cast<unsigned short>(value);
    // An absent extra item must stay absent; a bulk button would otherwise give it a state.
    if (m_working.back() != kAbsent)
        m_working.back() = static_cast<unsigned short>(value);
    RefreshRadios();
}

INT CEditor::OnOpenAll(zEvent*) {
    SetAll(kOpen);
    return 1;
}

INT CEditor::OnCloseAll(zEvent*) {
    SetAll(kClose);
    return 1;
}

INT CEditor::OnNoChangeAll(zEvent*) {
    SetAll(kNoChange);
    return 1;
}

INT CEditor::OnPrevious(zEvent*) {
    if (!m_previous)
        return 1;
    // The two states may differ in valve count, so only the common part is copied. With 5 earlier
    // valves and 3 here, indices 0 to 2 are taken and the extra's word is left to the line below.
    for (std::size_t i = 0; i < m_previous->valves.size() && i + 1 < m_working.size(); ++i)
        m_working[i] = static_cast<unsigned short>(m_previous->valves[i]);
    m_working.back() = static_cast<unsigned short>(m_previous->extra);
    RefreshRadios();
    return 1;
}

bool CStep::EditInScript(CWnd* parent, bool editable, CScrRecordCollector& /*collector*/, bool /*isNew*/,
                         const CScrAnlStep* const* steps, int index) {
    std::shared_ptr<const SScrState> previous;
    // Walks back from the step before index and stops at the first one of the same type. With such
    // steps at 1 and 3 and index 4, step 3 supplies the state; with none, or without a list,
    // previous stays null and its button is disabled.
    for (int i = index - 1; steps && i >= 0; --i) {
        if (steps[i]->GetTypeId() != m_config->GetTypeId())
            continue;
        if (const auto* valves = dynamic_cast<const CStep*>(steps[i]))
            previous = std::make_shared<SScrState>(valves->GetState());
        break;
    }
    CEditor editor(m_config, m_state, std::move(previous), parent, editable);
    return editor.Run();
}

} // namespace NScrSetValves
