// The run monitor: downloading the run script, following the run and winding it down.

#include "runs/monitor/ScrAnlMon.h"

#include "core/data/ByteStream.h"
#include "core/runtime/UserMessage.h"
#include "instrument/InstConfigBase.h"
#include "link/ScrCommTransport.h"
#include "runs/monitor/AnalysisSamplesSlots.h"
#include "runs/monitor/RecordVersion.h"
#include "runs/monitor/ScrAnlMonCtrl.h"
#include "runs/monitor/ScrAnlMonLog.h"
#include "runs/monitor/ScrAnlMonSlots.h"
#include "runs/monitor/ScrAnlMonTable.h"
#include "scripts/record/ScrDownload.h"
#include "scripts/record/ScrScriptT410.h"
#include "scripts/steps/ScrStepFamily.h"

#include <boost/format.hpp>

#include <ostream>

namespace {

CStr MonitorName(const std::shared_ptr<CInstConfigBase>& config) {
    const CStr unit = config ? config->GetDisplayName() : CStr();
    return CStr(FormatFromText(u"CScrAnlMon (%1%)") % unit);
}

// Whether the slot's sample is in the state word.
bool SlotInState(const IScrAnlMonSlots* slots, UINT slot, WORD word) {
    return slots && slots->HasSample(slot) && slots->GetSampleState(slot) == word;
}

} // namespace

CScrAnlMon::CScrAnlMon(IAnalysisRunHooks& hooks, CScrCommTransport* transport,
                       std::shared_ptr<CInstConfigBase> config, std::shared_ptr<const IScrAnlMonSlots> slots)
    : m_hooks(hooks), m_transport(transport), m_config(std::move(config)), m_slots(std::move(slots)),
      m_name(MonitorName(m_config)) {
    m_log = std::make_unique<CScrAnlMonLog>(transport, *this);
    m_table = std::make_unique<CScrAnlMonTable>(transport, *this);
    m_ctrl = std::make_unique<CScrAnlMonCtrl>(transport, *this, kScrFamilyVariant);
}

CScrAnlMon::~CScrAnlMon() {
    m_endTimer.Stop();
    m_windDownTimer.Stop();
    m_startTimer.Stop();
    // The ctrl first: it closes its prompts, which still point back at it.
    m_ctrl.reset();
    m_table.reset();
    m_log.reset();
}

void CScrAnlMon::Enter() {
    if (m_slots) {
        for (UINT slot = 0; slot < m_slots->GetSlotCount(); ++slot) {
            if (m_slots->HasSample(slot))
                m_hooks.SetPortState(slot, 0);
        }
    }
    m_pending = kEndTasks;
    m_abortSent = false;
    m_finished = false;
    m_log->Follow();
    m_hooks.AttachSampleLogs();
    const bool sent = Download();
    m_ctrl->SetActive(true);
    m_ctrl->Register();
    m_table->SetMode(CScrAnlMonTable::kFollowing);
    if (sent) {
        m_hooks.OnRunStarted();
        m_hooks.AfterDownload();
    }
    m_table->Register();
    m_table->FetchNext();
    if (sent) {
        m_startTimer.Start(kStartLimitMs);
        return;
    }
    EndUnstarted(kIdsDownloadRefused);
}

void CScrAnlMon::EndUnstarted(UINT messageId) {
    // Nothing runs: the operator hears why, and the run is wound down as one that was stopped,
    // so the samples are not left marked as being analysed. A notice, not a box: a box's loop
    // would go on turning the run, which could end and take this monitor before the box returned.
    PostUserNotice(CStr(FormatFromResource(messageId) % GetDebugName()), kNoticeFlag);
    m_ctrl->OnRunState(NScrStatus::kStopped);
}

bool CScrAnlMon::Download() {
    CScrScriptT410 script(CScrScriptBase::kRunScriptSize);
    m_hooks.BuildRunScript(script);
    return m_transport && ScrDownloadScript(script, *m_transport, static_cast<INT>(m_hooks.GetScriptId())) ==
                              EScrDownload::kSent;
}

bool CScrAnlMon::QueryEnd() {
    if (!m_transport || m_transport->GetRunState() == NScrStatus::kIdle)
        return false;
    m_pending = kEndTasks;
    m_abortSent = false;
    m_finished = false;
    m_log->Follow();
    m_hooks.AttachSampleLogs();
    // The table first: the blocks the unit still holds are asked for before the ctrl can start
    // the wind-down, and nothing aborts the run before the table has counted down.
    m_table->SetMode(CScrAnlMonTable::kFollowing);
    m_table->Register();
    m_table->FetchNext();
    m_ctrl->SetActive(true);
    m_ctrl->Register();
    return true;
}

void CScrAnlMon::OnRunState(std::int8_t state) {
    m_lastRunState = state;
    if (state != NScrStatus::kIdle)
        m_startTimer.Stop();
    const bool ended = state == NScrStatus::kFinished || state == NScrStatus::kStopped;
    if (ended && m_slots) {
        const WORD word = state == NScrStatus::kFinished ? 4 : 3;
        for (UINT slot = 0; slot < m_slots->GetSlotCount(); ++slot) {
            if (SlotInState(m_slots.get(), slot, 1))
                m_hooks.SetPortState(slot, word);
        }
    }
}

void CScrAnlMon::BeginWindDown() {
    m_windDownTimer.Start(kWindDownLimitMs);
    m_log->BeginFinal();
    m_table->SetMode(CScrAnlMonTable::kFinal);
    m_hooks.OnRunEnded(m_lastRunState);
    m_table->FetchNext();
    CountDown();
}

void CScrAnlMon::CountDown() {
    if (m_pending == 0)
        return;
    --m_pending;
    if (m_pending != 0)
        return;
    if (!m_abortSent && m_transport) {
        m_abortSent = true;
        m_transport->SendAbort();
    }
    m_endTimer.Start(kEndDelayMs);
}

void CScrAnlMon::ForceWindDown() {
    // A notice the wind-down does not wait on (see EndUnstarted).
    PostUserNotice(CStr(FormatFromResource(kIdsWindDownTimeout) % GetDebugName()), kNoticeFlag);
    if (m_pending == 0)
        return;
    if (m_log->GetMode() == CScrAnlMonLog::kFinal)
        m_log->Abandon();
    if (m_table->GetMode() == CScrAnlMonTable::kFinal)
        m_table->Abandon();
}

void CScrAnlMon::OnTimerId(int id) {
    if (id == kStartTimer) {
        if (m_ctrl->IsActive())
            EndUnstarted(kIdsNotStarted);
        return;
    }
    if (id == kWindDownTimer) {
        if (!m_finished)
            ForceWindDown();
        return;
    }
    if (m_finished)
        return;
    // The channel's own state: a run whose script never left reports no change to idle.
    const std::int8_t state = m_transport ? m_transport->GetRunState() : m_lastRunState;
    if (state != NScrStatus::kIdle) {
        m_endTimer.Start(kIdlePollMs);
        return;
    }
    m_finished = true;
    m_windDownTimer.Stop();
    m_hooks.OnRunFinished();
}

CStr CScrAnlMon::GetDataPromptText(WORD /*step*/, WORD /*index*/) {
    return CStr();
}

void CScrAnlMon::Save(std::ostream& os) {
    NStream::Write<WORD>(os, kRecordVersion);
    m_log->Save(os);
    m_table->Save(os);
}

void CScrAnlMon::Load(std::istream& is) {
    if (!NRunRecord::ReadVersion(is, kRecordVersion) || !m_log->Load(is))
        return;
    m_table->Load(is);
}

void CScrAnlMon::WriteDebugState(std::ostream& os) const {
    os << "run state " << static_cast<int>(m_lastRunState) << ", pending " << m_pending << ", table mode "
       << m_table->GetMode() << (m_table->IsBusy() ? " (request out)" : "") << ", log mode "
       << m_log->GetMode() << ", log " << m_log->GetReceived() << "/" << m_log->GetAnnounced();
}

TAnalysisRunMonitorFactory MakeAnalysisRunMonitorFactory(CScrCommTransport* transport,
                                                         std::shared_ptr<CInstConfigBase> config,
                                                         std::shared_ptr<const IScrAnlMonSlots> slots) {
    return [transport, config = std::move(config),
            slots = std::move(slots)](IAnalysisRunHooks& hooks,
                                      CWizzardStateMgr* /*wizard*/) -> std::unique_ptr<IAnalysisRunMonitor> {
        // The run state posts the wizard's end event itself.
        return std::make_unique<CScrAnlMon>(hooks, transport, config, slots);
    };
}

TAnalysisRunMonitorFactory MakeAnalysisRunMonitorFactory(CScrCommTransport* transport,
                                                         std::shared_ptr<CInstConfigBase> config,
                                                         std::shared_ptr<CAnalysisSamplesData> samples) {
    return MakeAnalysisRunMonitorFactory(transport, std::move(config),
                                         std::make_shared<CAnalysisSamplesSlots>(std::move(samples)));
}
