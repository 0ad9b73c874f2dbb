/*
 * Ties a run of radio button controls to one stored index and enables or disables other fields by
 * that index. A click makes the group's CommitChange copy the checked button into m_data; Refresh
 * then applies the rules and sets the check marks from m_data, and a click event goes out. The
 * buttons are made in Attach, so Enable and Show also record their state in m_pendingStates for
 * Attach to replay. Index and control are matched by id (first id + index), not by position in
 * m_buttons.
 */
#include "forms/fields/MMRadioField.h"

#include "forms/views/MMBaseView.h"

#include <algorithm>
#include <map>

CMMRadioButton::CMMRadioButton(int controlId, CMMRadioField* group)
    : CMMButtonField(controlId), m_group(group) {}

void CMMRadioButton::OnClicked() {
    if (m_owner && GetControl() && m_group && m_group->GetControl()) {
        // The commit comes before Refresh, because the rules and the check marks are worked out
        // from the stored index. The event then carries the group's first button and first id,
        // whichever button was clicked.
        m_group->CommitChange();
        m_group->Refresh();
        m_group->Fire(m_group->GetButton(0) ? static_cast<CMMField*>(m_group->GetButton(0)) : nullptr,
                      FIELD_EVENT_CLICK, static_cast<DWORD>(m_group->GetFirstId()));
    }
    CMMButtonField::OnClicked();
}

void CMMRadioButton::OnGotFocus(CWnd* oldWnd) {
    if (m_group)
        m_group->OnGotFocus(oldWnd);
}

void CMMRadioButton::OnLostFocus(CWnd* newWnd) {
    if (m_group)
        m_group->OnLostFocus(newWnd);
}

// ApplyRules reads 0 as enable, 3 as enable unless another rule objects, and 1 or 2 as disable.
// With buttonIndex 1 and when 0, index 1 gives 2 and index 2 gives 3.
int CMMRadioField::SEnableWhenChecked::Evaluate() const {
    if (group->Get() == buttonIndex)
        return when ? 0 : 2;
    return when ? 1 : 3;
}

// A lastId below firstId leaves a group of one id. For ids 100 to 102 IdCount is 3, so a stored
// index of 3 becomes 0.
CMMRadioField::CMMRadioField(int firstId, int lastId, unsigned short* index)
    : CMMField(firstId), m_firstId(firstId), m_lastId(std::max(firstId, lastId)),
      m_data(std::make_shared<CTypedFieldData<unsigned short>>(index)) {
    for (int id = m_firstId; id <= m_lastId; ++id)
        m_pendingStates.push_back(PendingButtonState{1, 1, id});
    if (m_data->Get() >= IdCount())
        m_data->Set(0);
}

CMMRadioField::~CMMRadioField() = default;

CMMRadioButton* CMMRadioField::GetButton(int index) const {
    if (index < 0 || index >= static_cast<int>(m_buttons.size()))
        return nullptr;
    return m_buttons[index].get();
}

CMMRadioButton* CMMRadioField::FindButton(int controlId) const {
    for (const auto& button : m_buttons) {
        if (button->GetControlId() == controlId)
            return button.get();
    }
    return nullptr;
}

void CMMRadioField::AddRule(CMMField* target, int controlId, int when) {
    if (!target)
        return;
    auto rule = std::make_shared<SEnableWhenChecked>(m_data, controlId - m_firstId, when);
    m_targets.push_back(RadioRuleTarget{target, rule});
    m_rules.push_back(std::move(rule));
}

void CMMRadioField::AddEnableRule(CMMField* target, std::shared_ptr<NMMActionField::SEnableIf> rule) {
    if (!target || !rule)
        return;
    // The weak pointer is taken before the move, which leaves rule empty. target is a raw pointer
    // and must stay valid for as long as the group can refresh.
    m_targets.push_back(RadioRuleTarget{target, rule});
    m_rules.push_back(std::move(rule));
}

void CMMRadioField::EnableWhenSelected(CMMField* target, int controlId) {
    AddRule(target, controlId, 1);
}

void CMMRadioField::EnableWhenNotSelected(CMMField* target, int controlId) {
    AddRule(target, controlId, 0);
}

void CMMRadioField::ApplyRules() {
    // A group with no owner or no enabled button leaves its targets as they are.
    if (!IsEnabled())
        return;
    // Per target, which answers its rules gave: one rule that enables outright wins.
    enum : unsigned { kEnable = 1, kDisable = 2, kEnableOtherwise = 4 };
    std::map<CMMField*, unsigned> results;
    for (const RadioRuleTarget& entry : m_targets) {
        const std::shared_ptr<NMMActionField::SEnableIf> rule = entry.rule.lock();
        if (!rule)
            continue;
        const int result = rule->Evaluate();
        // Two EnableWhenSelected rules for buttons 1 and 2 act as "either": index 1 gives 0 and 1,
        // so the target is enabled. Two EnableWhenNotSelected rules act as "neither": index 1
        // gives 2 and 3, so it is disabled.
        results[entry.target] |= result == 0 ? kEnable : result == 3 ? kEnableOtherwise : kDisable;
    }
    for (const auto& [target, answers] : results) {
        if (answers & kEnable) {
            target->Enable(true);
        } else if (answers & kDisable) {
            // For a CMMTextEditField this puts the bound text back, so uncommitted typing does not
            // stay in the disabled control.
            target->Refresh();
            target->Disable();
        } else {
            target->Enable(true);
        }
    }
}

bool CMMRadioField::Attach(CMMBaseView* view) {
    if (!m_buttons.empty())
        return true;
    if (m_data->Get() > m_lastId - m_firstId)
        m_data->Set(0);
    const bool result = CMMField::Attach(view);
    CWnd* parent = m_owner ? m_owner->GetWnd() : nullptr;
    for (int id = m_firstId; parent && parent->GetSafeHwnd() && id <= m_lastId; ++id) {
        // An id without a control gets no button, so positions can differ from indexes: without
        // control 101 in 100 to 102, GetButton(1) is control 102, whose index is 2.
        if (!parent->GetDlgItem(id))
            continue;
        m_buttons.push_back(std::make_unique<CMMRadioButton>(id, this));
        m_buttons.back()->Attach(m_owner);
    }
    // Replayed before Refresh, since ApplyRules asks the buttons whether the group is enabled. If
    // no button was made, the states are kept for a later Attach.
    for (const PendingButtonState& state : m_pendingStates) {
        CMMRadioButton* button = FindButton(state.controlId);
        if (!button)
            continue;
        if (!state.shown)
            button->Hide();
        else if (!state.enabled)
            button->Disable();
    }
    if (!m_buttons.empty())
        m_pendingStates.clear();
    Refresh();
    return result;
}

CWnd* CMMRadioField::GetControl() {
    return m_buttons.empty() ? nullptr : m_buttons.front()->GetControl();
}

CWnd* CMMRadioField::GetWnd() {
    return m_buttons.empty() ? nullptr : m_buttons.front()->GetWnd();
}

std::vector<CWnd*> CMMRadioField::GetWindows() {
    std::vector<CWnd*> windows;
    for (const auto& button : m_buttons) {
        if (CWnd* control = button->GetControl())
            windows.push_back(control);
    }
    return windows;
}

void CMMRadioField::Enable(bool enable) {
    m_enabledState = enable ? FIELD_STATE_ENABLED : FIELD_STATE_DISABLED;
    for (PendingButtonState& state : m_pendingStates)
        state.enabled = enable ? 1 : 0;
    for (const auto& button : m_buttons)
        button->Enable(enable);
    Refresh();
}

void CMMRadioField::Show(bool show) {
    m_shownState = show ? FIELD_STATE_SHOWN : FIELD_STATE_HIDDEN;
    for (PendingButtonState& state : m_pendingStates)
        state.shown = show ? 1 : 0;
    for (const auto& button : m_buttons)
        button->Show(show);
    Refresh();
}

bool CMMRadioField::IsEnabled() {
    if (!m_owner)
        return false;
    return std::any_of(m_buttons.begin(), m_buttons.end(),
                       [](const auto& button) { return button->IsEnabled(); });
}

bool CMMRadioField::HasFocus() {
    return std::any_of(m_buttons.begin(), m_buttons.end(),
                       [](const auto& button) { return button->HasFocus(); });
}

void CMMRadioField::SetFocus() {
    if (CMMRadioButton* button = FindButton(m_firstId + m_data->Get()))
        button->SetFocus();
}

int CMMRadioField::CommitChange() {
    const int committed = CMMField::CommitChange();

    for (const auto& button : m_buttons) {
        // A checked but disabled button is passed over. Checked control 102 in a group from 100
        // stores 2.
        if (!button->GetControl() || button->GetCheck() != BST_CHECKED || !button->IsEnabled())
            continue;
        // The index follows the controls only for a change that counts.
        if (committed)
            m_data->Set(button->GetControlId() - m_firstId);
        return committed;
    }
    return 0;
}

void CMMRadioField::Refresh() {
    if (!m_owner)
        return;
    ApplyRules();
    CWnd* parent = m_owner->GetWnd();
    if (parent && parent->GetSafeHwnd())
        parent->CheckRadioButton(m_firstId, m_lastId, m_firstId + m_data->Get());
}

void CMMRadioField::OnLostFocus(CWnd* newWnd) {
    // Moving from one button of the group to another is no loss of focus for the group; a null
    // newWnd is.
    for (const auto& button : m_buttons) {
        if (newWnd && button->GetControl() == newWnd)
            return;
    }
    CMMField::OnLostFocus(newWnd);
}

void CMMRadioField::ReleaseControls() {
    for (const auto& button : m_buttons)
        button->ReleaseControls();
}
