/*
 * Decides once, in the constructor, whether a mass initialisation is being followed, and lets go
 * of it in Leave. While active, the monitor holds the side's busy flag and the run-once entry, and
 * OnRunState calls Leave when FollowRunEnd reports the run over. Nothing sets m_active again after
 * that, so one monitor follows at most one run.
 */
#include "runs/service/MassInitWizzard.h"

#include "app/RunOnceEntry.h"
#include "forms/views/InstrumentSystemFrame.h"
#include "forms/views/TextView.h"
#include "forms/wizard/WizzardView.h"
#include "instrument/InstConfigT410.h"
#include "link/CommOperation.h"
#include "runs/service/ServiceRunEnd.h"
#include "runs/service/ServiceWindowDesc.h"

namespace {

constexpr UINT kMassInitCode = 1;

} // namespace

CMassInitWizzard::CMassInitWizzard(const SServiceUnit& unit, bool highPressure)
    : CScrStateNotify(unit.ScriptOf(highPressure)), m_unit(unit), m_highPressure(highPressure) {
    // Without an operation channel the code is 0 and the monitor stays inactive.
    const UINT code = !unit.operation ? 0
                      : highPressure  ? unit.operation->GetHPStateCode()
                                      : unit.operation->GetLPStateCode();
    if (code == kMassInitCode) {
        m_active = true;
        CWizzardStateMgr::QueryEnd();
        SetSideBusy(true);
        AcquireRunOnceEntry();
        SetButtonEnabled(0, 0);
    }
    SetButtonVisible(1, 0);
    SetButtonVisible(2, 0);
    SetButtonText(0, CStr(NServiceWindows::kIdsStart));
    SetButtonText(3, CStr(NServiceWindows::kIdsStop));
    // Comes last because the replayed run state goes to OnRunState, which needs m_active settled;
    // an idle state replayed here ends an active monitor at once.
    Register();
}

CMassInitWizzard::~CMassInitWizzard() {
    Unregister();
}

void CMassInitWizzard::SetSideBusy(bool busy) {
    m_unit.SetSideBusy(m_highPressure, busy);
}

void CMassInitWizzard::OnButton3() {
    // Only asks for the stop; the monitor stays active until the channel reports idle.
    if (CScrCommTransport* channel = GetChannel())
        channel->SendStop();
}

void CMassInitWizzard::Leave() {
    SetSideBusy(false);
    // The entry was taken only for an active monitor, so this test has to come before m_active is
    // cleared.
    if (m_active)
        ReleaseRunOnceEntry();
    m_active = false;
    CWizzardHandler::Leave();
}

void CMassInitWizzard::OnRunState(std::int8_t state) {
    if (!m_active)
        return;
    if (NServiceRun::FollowRunEnd(state, GetChannel()))
        Leave();
}

CMMFrameInterface* CMassInitWizzard::CreateView(CWizzardView* wizardView) {
    auto* frame = wizardView ? dynamic_cast<CInstrumentSystemFrame*>(wizardView->GetFrame()) : nullptr;
    if (!m_active || !frame)
        return nullptr;
    auto* view = new CTextView(frame, frame->GetPageRect());
    view->SetText(CStr(m_highPressure ? kIdsHPText : kIdsLPText));
    return view;
}
