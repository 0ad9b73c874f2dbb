/*
 * Runs the polling as a relay: the timer starts a round, and the completion call-backs send the
 * requests that follow. m_requestPending keeps a second round from starting until OnStatusDone
 * ends the current one. The timer is one-shot, so polling goes on only while OnTimeOut starts it
 * again.
 */
#include "instrument/Instrument.h"

#include "instrument/CommInstInitBase.h"
#include "instrument/InstConfigBase.h"
#include "instrument/diag/DiagDataT410.h"
#include "link/ScrCommTransport.h"

CInstrument::CInstrument(CCommInstInitBase* owner, CCommDataLink* link,
                         std::shared_ptr<CInstConfigBase> config)
    : m_owner(owner), m_config(std::move(config)) {
    m_manual = std::make_unique<CCommManual>(link, m_config);
    m_scriptA = std::make_unique<CScrCommTransport>(link, kLPScriptChannel);
    m_scriptB = std::make_unique<CScrCommTransport>(link, kHPScriptChannel);
    m_operation = std::make_unique<CCommOperation>(link, m_config);
    m_timer.SetEventHandler(this);
    m_timer.Start(kPeriodMs);
    CManualSnk::Attach(m_manual.get());
    CCommOperationNotify::Attach(m_operation.get());
    m_diag = std::make_shared<CDiagDataT410>(m_config, this);
}

CInstrument::~CInstrument() {
    // Stopped first, so that no expiry asks a channel for status during teardown.
    m_timer.Stop();
    // It observes the channels below.
    m_diag.reset();
    CCommOperationNotify::Detach();
    CManualSnk::Detach();
    m_operation.reset();
    m_manual.reset();
    m_scriptA.reset();
    m_scriptB.reset();
}

void CInstrument::OnStatusDone() {
    if (m_scriptA)
        CCommOperation::RequestStatus(*m_scriptA);
    if (m_scriptB)
        CCommOperation::RequestStatus(*m_scriptB);
    m_requestPending = false;
    m_expiries = 0;
    m_failures = 0;
}

void CInstrument::OnManualStatusDone() {
    if (m_operation)
        CCommOperation::RequestStatus(*m_operation);
}

void CInstrument::OnTimeOut() {
    if (!m_requestPending && m_manual) {
        m_requestPending = true;
        CCommOperation::RequestStatus(*m_manual);
    }
    // Expiries count even while a request is pending: 7 at 500 ms make a failure after about 3.5 s
    // of silence. OnStatusDone zeroes both counters, so m_failures counts failures in a row.
    if (++m_expiries >= kExpiriesPerFailure) {
        ++m_failures;
        m_requestPending = true;
        m_expiries = 0;
        if (m_owner && m_owner->OnPollFailure(m_failures)) {
            m_polling = false;
            return;
        }
    }
    m_timer.Start(kPeriodMs);
}
