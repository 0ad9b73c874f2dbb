/*
 * Manages the single sub-state of a wizard level, forwarding calls to it and replacing it without
 * destroying an object whose own code may still be running. Every replacement passes through
 * DetachCurrentState, which leaves the state, drops its page and queues the deletion.
 */
#include "forms/wizard/WizzardStateMgr.h"

#include "core/data/ByteStream.h"
#include "forms/wizard/WizzardHandler.h"
#include "forms/wizard/WizzardView.h"
#include "platform/runtime/DeleteLater.h"

CWizzardStateMgr::CWizzardStateMgr(CWizzardStateMgr* parent) : CWizzardState(parent) {}

CWizzardStateMgr::~CWizzardStateMgr() = default;

CWizzardView* CWizzardStateMgr::FindWizardView() {
    // The walk starts at this object, so a handler finds its own view; a nested manager gets that
    // of the nearest handler above it.
    for (CWizzardState* state = this; state; state = state->GetParent()) {
        if (auto* handler = dynamic_cast<CWizzardHandler*>(state))
            return handler->GetWizardView();
    }
    return nullptr;
}

void CWizzardStateMgr::DetachCurrentState() {
    // A state whose Leave raises an event may get a successor meanwhile; that one goes too.
    while (m_current) {
        // Moved out before Leave, so a nested SetState finds no current state and cannot detach
        // this one twice.
        std::unique_ptr<CWizzardState> state = std::move(m_current);
        state->Leave();
        CWizzardView* view = FindWizardView();
        if (view && view->NeedsNewView()) {
            view->CancelModeOfStateWindow();
            view->SetStateView(nullptr);
        }
        NPlatform::DeleteLater(state.release());
    }
}

void CWizzardStateMgr::ClearCurrentState() {
    DetachCurrentState();
    // Reset only after the detach, so the id still stands while the state's Leave runs.
    m_currentId = kNoState;
}

void CWizzardStateMgr::OnButton(int button) {
    if (m_current)
        m_current->OnButton(button);
    else
        CWizzardState::OnButton(button);
}

void CWizzardStateMgr::Enter() {
    m_status = WIZZARD_ACTIVE;
    ClearCurrentState();
    OnStateChanged();
    RefreshView();
}

void CWizzardStateMgr::Leave() {
    ClearCurrentState();
    OnStateChanged();
    RefreshView();
    m_status = WIZZARD_INACTIVE;
}

CMMFrameInterface* CWizzardStateMgr::CreateView(CWizzardView* wizardView) {
    return m_current ? m_current->CreateView(wizardView) : nullptr;
}

void CWizzardStateMgr::Load(std::istream& is) {
    ClearCurrentState();
    RefreshView();
    WORD id = kNoState;
    // A failed read leaves the id at kNoState, as set by ClearCurrentState.
    if (NStream::Read(is, id))
        m_currentId = id;
}

void CWizzardStateMgr::Save(std::ostream& os) {
    NStream::Write(os, m_currentId);
}

bool CWizzardStateMgr::QueryEnd() {
    m_status = WIZZARD_ACTIVE;
    return m_current ? m_current->QueryEnd() : true;
}

void CWizzardStateMgr::OnEvent(int /*event*/) {}
