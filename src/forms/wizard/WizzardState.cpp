/*
 * Supplies the default behaviour of a wizard state: requests climb the parent pointers until an
 * ancestor overrides them, while a button number is split into one handler per button. Without a
 * parent, setters and refreshes do nothing and queries answer false or null. Enter and Leave only
 * record the status, so an override that skips them leaves GetStatus unchanged unless it sets the
 * status itself.
 */
#include "forms/wizard/WizzardState.h"

#include "forms/wizard/WizzardStateMgr.h"

CWizzardState::CWizzardState(CWizzardStateMgr* parent) : m_parent(parent) {}

bool CWizzardState::IsButtonActive(int button) {
    return m_parent ? m_parent->IsButtonActive(button) : false;
}

void CWizzardState::OnButton(int button) {
    switch (button) {
    case 0:
        OnButton0();
        break;
    case 1:
        OnButton1();
        break;
    case 2:
        OnButton2();
        break;
    case 3:
        OnButton3();
        break;
    default:
        break;
    }
}

void CWizzardState::Enter() {
    m_status = WIZZARD_ACTIVE;
}

void CWizzardState::Leave() {
    m_status = WIZZARD_INACTIVE;
}

void CWizzardState::SetButtonEnabled(int button, int flag) {
    if (m_parent)
        m_parent->SetButtonEnabled(button, flag);
}

void CWizzardState::SetButtonText(int button, const CStr& text) {
    if (m_parent)
        m_parent->SetButtonText(button, text);
}

void CWizzardState::RefreshView() {
    if (m_parent)
        m_parent->RefreshView();
}

CMMFrameInterface* CWizzardState::CreateView(CWizzardView* /*wizardView*/) {
    return nullptr;
}

CMMFrameInterface* CWizzardState::GetCurrentView() {
    return m_parent ? m_parent->GetCurrentView() : nullptr;
}

void CWizzardState::OnSignal(int /*value*/, int /*extra*/) {}

void CWizzardState::Load(std::istream& /*is*/) {}

void CWizzardState::Save(std::ostream& /*os*/) {}

bool CWizzardState::QueryEnd() {
    // Asking whether the wizard may end also marks the state active, even one that was left or
    // never entered.
    m_status = WIZZARD_ACTIVE;
    return true;
}

void CWizzardState::OnStateChanged() {
    if (m_parent)
        m_parent->OnStateChanged();
}

CWizzardButtonView* CWizzardState::GetButtonView() {
    return m_parent ? m_parent->GetButtonView() : nullptr;
}
