/*
 * Ties a check box to a stored value and lets that value switch other fields on and off. A click
 * first commits the box to m_data, then applies the rules, then fires the event, so subscribers
 * find value and targets up to date. The built-in rules read m_data rather than the window, which
 * is why the commit must come first.
 */
#include "forms/fields/MMCheckField.h"

int CMMCheckField::SEnableWhenChecked::Evaluate() const {
    // With when = 1, a ticked box gives 0 (enable) and a clear one 1 (disable); with when = 0,
    // ticked gives 2 (disable) and clear 3 (enable).
    if (box->Get() != 0)
        return when ? 0 : 2;
    return when ? 1 : 3;
}

CMMCheckField::CMMCheckField(int controlId, short* value)
    : CMMButtonField(controlId), m_data(std::make_shared<CTypedFieldData<short>>(value)) {}

CMMCheckField::CMMCheckField(int controlId, bool* value)
    : CMMButtonField(controlId), m_data(std::make_shared<CTypedFieldData<bool>>(value)) {}

void CMMCheckField::AddRule(CMMField* target, int when, bool disableWithBox) {
    if (!target)
        return;
    auto rule = std::make_shared<SEnableWhenChecked>(m_data, when);
    // The target entry holds the rule only weakly; m_rules owns it. Without the second push the
    // rule would expire and ApplyRules would skip the target.
    m_targets.push_back(RuleTarget{target, rule, static_cast<BYTE>(disableWithBox ? 1 : 0)});
    m_rules.push_back(std::move(rule));
}

void CMMCheckField::AddEnableRule(CMMField* target, std::shared_ptr<NMMActionField::SEnableIf> rule) {
    if (!target || !rule)
        return;
    m_targets.push_back(RuleTarget{target, rule, 0});
    m_rules.push_back(std::move(rule));
}

void CMMCheckField::EnableWhenChecked(CMMField* target, bool disableWithBox) {
    AddRule(target, 1, disableWithBox);
}

void CMMCheckField::EnableWhenUnchecked(CMMField* target, bool disableWithBox) {
    AddRule(target, 0, disableWithBox);
}

void CMMCheckField::ApplyRules() {
    // A disabled box leaves its targets as they are; Disable deals with those that must follow it.
    if (!IsEnabled())
        return;
    for (const RuleTarget& entry : m_targets) {
        const std::shared_ptr<NMMActionField::SEnableIf> rule = entry.rule.lock();
        if (!rule)
            continue;
        if (NMMActionField::SEnableIf::Enables(rule->Evaluate()))
            entry.target->Enable(true);
        else
            entry.target->Disable();
    }
}

bool CMMCheckField::IsChecked() {
    if (GetControl())
        return GetCheck() == BST_CHECKED;
    return m_data->Get() != 0;
}

void CMMCheckField::SetChecked(bool checked) {
    m_data->Set(checked ? 1 : 0);
    if (GetControl())
        SetCheck(m_data->Get() != 0 ? BST_CHECKED : BST_UNCHECKED);
}

void CMMCheckField::OnClicked() {
    CommitChange();
    ApplyRules();
    CMMButtonField::OnClicked();
}

bool CMMCheckField::Attach(CMMBaseView* view) {
    if (GetSafeHwnd())
        return true;
    if (!CMMButtonField::Attach(view))
        return false;
    Refresh();
    return true;
}

void CMMCheckField::Enable(bool enable) {
    CMMButtonField::Enable(enable);
    ApplyRules();
}

void CMMCheckField::Disable() {
    Enable(false);
    // Only targets marked disableWithBox follow; the others keep their state.
    for (const RuleTarget& entry : m_targets) {
        if (entry.disableWithBox)
            entry.target->Disable();
    }
}

void CMMCheckField::Refresh() {
    if (!m_owner)
        return;
    // Writes the value back as 0 or 1, so a stored 5 becomes 1.
    m_data->Set(NormalisedData());
    if (GetControl())
        SetCheck(m_data->Get() != 0 ? BST_CHECKED : BST_UNCHECKED);
    ApplyRules();
}

int CMMCheckField::CommitChange() {
    // When the base refuses the commit, the stored value stays unchanged.
    if (!CMMButtonField::CommitChange())
        return 0;
    m_data->Set(GetControl() ? (GetCheck() == BST_CHECKED ? 1 : 0) : NormalisedData());
    return 1;
}
