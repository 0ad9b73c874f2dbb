/*
 * Runs a list of scheduled tests one after the other by walking a small transition table. Enter
 * installs state 0, which has no object, and posts the go-on event; state 1 takes a test off
 * m_testFiles and state 2 runs it. When a run reports its end through OnStateChanged, Enter is
 * posted again, and the list, by then shorter, decides whether another round follows. Moves wait
 * for the loop and pass through ApplyEvent; m_living guards them against a wizard that is gone.
 */
#include "service/schedule/SchedDiagWizard.h"

#include "instrument/InstConfigT410.h"
#include "platform/runtime/DeleteLater.h"
#include "service/run/ServiceTestAnalysisState.h"
#include "service/run/ServiceTestSamplesData.h"
#include "service/schedule/SchedDiagState.h"

#include <algorithm>

CSchedDiagWizard::CSchedDiagWizard(const SAnalysisUnit& unit, CScrCommTransport* channel)
    : CServiceTestWizard(KIND_SCHEDULED, unit, channel, false) {
    // With files A, B and C where B is skipped, the ids go 0, 1 (A), 2, then after a new Enter 0,
    // 1 (B), 1 (C), 2, and after the last Enter 0, 1 (list empty), 0.
    m_table = {
        {kStartState, kEventGoOn, kSelectState},
        {kSelectState, kEventGoOn, kRunState},
        {kSelectState, kEventEnd, 0},
        {kSelectState, kEventBack, kSelectState},
        {kRunState, kEventEnd, 0},
        {kRunState, kEventBack, 0},
        {kRunState, kEventRepeat, kSelectState},
    };
    Initialise();
}

CSchedDiagWizard::~CSchedDiagWizard() {
    *m_living = false;
}

void CSchedDiagWizard::Clear() {
    CServiceTestWizard::Clear();
    PointDestinationAtUserFolder();
}

void CSchedDiagWizard::SetHeader(CWizardHeader* header) {
    m_schedHeader = header;
    if (!header)
        return;
    if (auto* run = dynamic_cast<CServiceTestAnalysisState*>(GetCurrentState()))
        run->AttachHeader(header);
}

void CSchedDiagWizard::SetUnitBusy(bool busy) {
    const auto& config = GetUnit().config;
    if (!config)
        return;
    if (busy)
        config->SetBusy();
    else
        config->ClearBusy();
}

void CSchedDiagWizard::ShowOnlyStopButton() {
    for (int button : {1, 0, 3})
        SetButtonVisible(button, 0);
    SetButtonVisible(2, 1);
}

// --- entering, leaving, states ----------------------------------------------------------------

void CSchedDiagWizard::Enter() {
    m_endAsked = false;
    // A new run may be allocated at the address of an old one; a pointer kept from the last round
    // could make its end go unnoticed.
    m_finishedRun = nullptr;
    CWizzardStateMgr::Enter();
    // No state object stands for id 0: the series begins with the first state 1.
    SetState(CreateState(kStartState), kStartState, 1);
    GetSamplesData()->Clear();
    SetUnitBusy(true);
    OnEvent(kEventGoOn);
}

void CSchedDiagWizard::Leave() {
    m_endAsked = false;
    m_finishedRun = nullptr;
    SetState(nullptr, -1, 1);
    CWizzardHandler::Leave();
    GetSamplesData()->Clear();
    SetUnitBusy(false);
}

CWizzardState* CSchedDiagWizard::CreateState(int id) {
    CWizzardState* state = nullptr;
    if (id == kSelectState)
        state = new CSchedDiagState(*this, GetUnit(), GetSamplesData(), &m_testFiles, m_promptEnabled != 0,
                                    m_promptTimeout);
    else if (id == kRunState)
        state = new CServiceTestAnalysisState(*this, m_schedHeader, GetSamplesData(), GetReportDest(),
                                              GetChannel(), GetUnit(), KIND_SCHEDULED);
    ShowOnlyStopButton();
    return state;
}

CMMFrameInterface* CSchedDiagWizard::CreateView(CWizzardView* wizardView) {
    // State 1 has no page here: what it has to ask goes through its own modal prompt.
    if (GetCurrentStateId() != kRunState)
        return nullptr;
    CMMFrameInterface* view = CWizzardStateMgr::CreateView(wizardView);
    ShowOnlyStopButton();
    // Picks up a run that had already ended by the time its view is made.
    OnStateChanged();
    return view;
}

void CSchedDiagWizard::EndSeries() {
    GetSamplesData()->Clear();
    OnStateChanged();
    OnEvent(kEventEnd);
    Leave();
}

// --- events -----------------------------------------------------------------------------------

void CSchedDiagWizard::OnStateChanged() {
    // The run tells of its end through here; the wizard starts over with the tests left once
    // the run's call has returned, unless the series is ending anyway.
    const auto* run = dynamic_cast<const CServiceTestAnalysisState*>(GetCurrentState());
    // An ended run may report more than once; m_finishedRun lets only the first report post a
    // restart.
    if (!run || !run->IsRunEnded() || run == m_finishedRun || GetCurrentStateId() != kRunState)
        return;
    m_finishedRun = run;
    std::weak_ptr<bool> living = m_living;
    NPlatform::RunLater([this, living, run] {
        const std::shared_ptr<bool> alive = living.lock();
        // Checked again on the later turn, since an end may have been asked for or the state
        // replaced in between.
        if (!alive || !*alive || m_endAsked || GetCurrentState() != run)
            return;
        Enter();
    });
}

void CSchedDiagWizard::OnEvent(int event) {
    if (event == kEventEnd)
        m_endAsked = true;
    std::weak_ptr<bool> living = m_living;
    NPlatform::RunLater([this, living, event] {
        const std::shared_ptr<bool> alive = living.lock();
        if (alive && *alive)
            ApplyEvent(event);
    });
}

// The flag is set when the end is posted, not when it is made. If go-on is posted and then end,
// the go-on turn finds m_endAsked set and does nothing; the end turn clears it and makes its move.
void CSchedDiagWizard::ApplyEvent(int event) {
    if (event == kEventEnd)
        m_endAsked = false;
    else if (m_endAsked)
        return;
    MoveBy(m_table, event);
}
