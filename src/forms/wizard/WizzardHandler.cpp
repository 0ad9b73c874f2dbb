/*
 * Runs a wizard from its transition table: an event matched against the current state id gives the
 * next id, CreateState makes the object for it, and SetState swaps it in, enters it if asked and
 * refreshes the views. Button flags and captions are stored here first, then the panel is told and
 * reads them back through the getters. The panel and the wizard view are held by plain pointers,
 * so whichever side is destroyed first has to clear the other's pointer. A target id of 0 runs
 * Leave, which also closes the panel's frame.
 */
#include "forms/wizard/WizzardHandler.h"

#include "forms/wizard/WizardFrameBase.h"
#include "forms/wizard/WizzardButtonView.h"
#include "forms/wizard/WizzardView.h"

#include <algorithm>
#include <istream>

namespace {

constexpr UINT kFirstCaptionId = 2025;

} // namespace

CWizzardHandler::CWizzardHandler() : CWizzardStateMgr(nullptr) {
    // Buttons 0 to 3 take the ids 2025 to 2028 in order, so those four ids have to stay
    // consecutive.
    for (int i = 0; i < kButtonCount; ++i)
        m_captions[i] = CStr(kFirstCaptionId + static_cast<UINT>(i));
}

CWizzardHandler::~CWizzardHandler() {
    if (m_buttonView)
        m_buttonView->ForgetHandler();
    m_buttonView = nullptr;
    if (CWizzardView* view = m_wizardView) {
        // Both links are cut before the delete, so the view's destructor finds no handler and does
        // not call ForgetWizardView on an object that is itself being destroyed.
        m_wizardView = nullptr;
        view->ForgetHandler();
        delete view;
    }
}

bool CWizzardHandler::IsButtonActive(int button) {
    if (!IsButtonIndex(button))
        return false;
    return m_visible[button] != 0 && m_enabled[button] != 0;
}

void CWizzardHandler::Leave() {
    if (CWizzardButtonView* panel = m_buttonView) {
        if (CMMViewFrame* frame = panel->GetFrame()) {
            frame->RemoveView(panel);
            if (auto* unitFrame = dynamic_cast<CInstrumentSystemFrame*>(frame))
                unitFrame->SetButtonPane(nullptr);
            // Posted rather than sent: the frame handles the close from the message queue, after
            // the state has been left below and the calls that led here have returned.
            frame->PostMessage(WM_CLOSE);
        }
    }
    CWizzardStateMgr::Leave();
}

void CWizzardHandler::SetButtonEnabled(int button, int flag) {
    if (!IsButtonIndex(button))
        return;
    // Only the low 16 bits are kept, so a flag of 0x10000 is stored as 0 and counts as disabled.
    m_enabled[button] = static_cast<WORD>(flag);
    if (m_buttonView)
        m_buttonView->UpdateButtonState(button);
}

void CWizzardHandler::SetButtonVisible(int button, int flag) {
    if (!IsButtonIndex(button))
        return;
    m_visible[button] = static_cast<WORD>(flag);
    // The flag must be stored by now, since the panel ignores what changed and asks
    // GetButtonVisible again.
    if (m_buttonView)
        m_buttonView->UpdateButtonVisibility(button);
}

void CWizzardHandler::SetButtonText(int button, const CStr& text) {
    if (!IsButtonIndex(button))
        return;
    m_captions[button] = text;
    if (m_buttonView)
        m_buttonView->UpdateButtonText(button);
}

void CWizzardHandler::RefreshView() {
    // The page comes first: SelectDefaultButton may hand the keyboard to the state's page, which
    // has to exist by then.
    if (m_wizardView)
        m_wizardView->RefreshView();
    if (m_buttonView)
        m_buttonView->SelectDefaultButton();
}

CMMFrameInterface* CWizzardHandler::GetCurrentView() {
    return m_wizardView ? m_wizardView->GetStateView() : nullptr;
}

void CWizzardHandler::OnEvent(int event) {
    MoveBy(m_transitions, event);
}

void CWizzardHandler::MoveBy(const std::vector<SWizzardTransition>& table, int event) {
    // The current id compared as a signed value: with no current state (-1) nothing matches.
    const int current = GetCurrentStateId();
    // With {1, 2, 5} before {1, 2, 7}, event 2 in state 1 leads to state 5. Ids of 0x8000 and
    // above read back as negative and match no record.
    const auto match = std::find_if(table.begin(), table.end(), [&](const SWizzardTransition& r) {
        return static_cast<int>(r.from) == current && static_cast<int>(r.event) == event;
    });
    if (match == table.end())
        return;
    // A copy: entering the next state may add transitions.
    const WORD to = match->to;
    if (to != 0)
        SetState(CreateState(to), to, 1);
    else
        Leave();
}

CWizzardButtonView* CWizzardHandler::CreateButtonView(CInstrumentSystemFrame* frame) {
    // A second call returns the existing panel and ignores its frame argument.
    if (m_buttonView)
        return m_buttonView;
    m_buttonView = new CWizzardButtonView(frame, this);
    if (frame) {
        frame->SetButtonPane(m_buttonView);
        frame->SetActiveView(m_buttonView);
    }
    return m_buttonView;
}

CWizzardView* CWizzardHandler::GetOrCreateWizardView(CInstrumentSystemFrame* frame) {
    if (!m_wizardView)
        m_wizardView = new CWizzardView(frame, this);
    return m_wizardView;
}

CWizzardState* CWizzardHandler::CreateState(int /*id*/) {
    return nullptr;
}

void CWizzardHandler::AddTransition(WORD from, WORD event, WORD to) {
    m_transitions.push_back(SWizzardTransition{from, event, to});
}

void CWizzardHandler::SetState(CWizzardState* state, int id, int enter) {
    // The current state given again stays; any other takes its place.
    if (!state || state != m_current.get()) {
        std::unique_ptr<CWizzardState> incoming(state);
        // While the old state leaves, m_current is already null but m_currentId still holds the
        // old id; RecordedStateId relies on that gap.
        DetachCurrentState();
        m_current = std::move(incoming);
    }
    // The id is set before Enter, so an event raised from inside Enter is matched against the new
    // state's transitions.
    m_currentId = static_cast<WORD>(id);
    if (static_cast<WORD>(enter) != 0) {
        // The state may end the wizard or move on from inside Enter; its object stays until the
        // loop's next turn, so the call returns safely.
        if (CWizzardState* entered = m_current.get())
            entered->Enter();
        OnStateChanged();
    }
    RefreshView();
}

WORD CWizzardHandler::GetButtonVisible(int button) const {
    return IsButtonIndex(button) ? m_visible[button] : 0;
}

WORD CWizzardHandler::GetButtonEnabled(int button) const {
    return IsButtonIndex(button) ? m_enabled[button] : 0;
}

const CStr& CWizzardHandler::GetButtonText(int button) const {
    static const CStr empty;
    return IsButtonIndex(button) ? m_captions[button] : empty;
}

void CWizzardHandler::ForgetButtonView(const CWizzardButtonView* view) {
    // Compared first, so that a panel other than the one held cannot clear the pointer.
    if (m_buttonView == view)
        m_buttonView = nullptr;
}

void CWizzardHandler::ForgetWizardView(const CWizzardView* view) {
    if (m_wizardView == view)
        m_wizardView = nullptr;
}

bool CWizzardHandler::RestoreState(int id, std::istream& is) {
    CWizzardState* state = CreateState(id);
    // Without Enter, but with a refresh: the page is requested before the state loads its data
    // from the stream.
    SetState(state, id, 0);
    if (!state)
        return true;
    state->Load(is);
    return static_cast<bool>(is);
}

WORD CWizzardHandler::RecordedStateId(WORD runState) const {
    const WORD id = static_cast<WORD>(GetCurrentStateId());
    // With runState 7, an id of 7 without an object is recorded as 0xFFFF; with the object present
    // it stays 7.
    if (id == runState && !GetCurrentState())
        return kNoState;
    return id;
}
