#pragma once
// The live-state poller of one connected unit: it owns the unit's manual (3), operation (2) and
// two script channels (4, 5) and keeps status flowing in a fixed chain every 500 ms: manual
// status, then operation status, then both script statuses. Silence is counted: every 7 timer
// expiries without an operation status make one failure, which the owner hears; the owner's
// true stops the polling.
#include "core/runtime/TimeOneShot.h"
#include "link/CommManual.h"
#include "link/CommOperation.h"

#include <memory>

class CCommDataLink;
class CCommInstInitBase;
class CDiagDataT410;
class CInstConfigBase;
class CScrCommTransport;

class CInstrument : public CManualSnk, public CCommOperationNotify, public CTimeOneShotEvH {
public:
    static constexpr DWORD kPeriodMs = 500;
    static constexpr DWORD kExpiriesPerFailure = 7;
    static constexpr UINT kLPScriptChannel = 4;
    static constexpr UINT kHPScriptChannel = 5;

    CInstrument(CCommInstInitBase* owner, CCommDataLink* link, std::shared_ptr<CInstConfigBase> config);
    ~CInstrument() override;

    CCommManual* GetManual() const { return m_manual.get(); }
    CScrCommTransport* GetScriptA() const { return m_scriptA.get(); }
    CScrCommTransport* GetScriptB() const { return m_scriptB.get(); }
    CCommOperation* GetOperation() const { return m_operation.get(); }
    // The unit's diagnostics record, fed by this poller's channels.
    const std::shared_ptr<CDiagDataT410>& GetDiagData() const { return m_diag; }

    bool IsRequestPending() const { return m_requestPending; }
    DWORD GetExpiryCount() const { return m_expiries; }
    DWORD GetFailureCount() const { return m_failures; }
    bool IsPolling() const { return m_polling; }

    void OnManualStatusDone() override;
    void OnStatusDone() override;
    void OnTimeOut() override;

private:
    std::unique_ptr<CCommManual> m_manual;
    std::unique_ptr<CScrCommTransport> m_scriptA;
    std::unique_ptr<CScrCommTransport> m_scriptB;
    std::unique_ptr<CCommOperation> m_operation;
    bool m_requestPending = false;
    CTimeOneShot m_timer;
    DWORD m_expiries = 0;
    DWORD m_failures = 0;
    bool m_polling = true;
    CCommInstInitBase* m_owner;
    std::shared_ptr<CInstConfigBase> m_config;
    std::shared_ptr<CDiagDataT410> m_diag;
};
