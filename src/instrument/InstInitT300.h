#pragma once
// The start-up of one instrument unit: the unit object and its configuration, the link (TCP, or
// the in-process simulated unit for a demonstration serial number), the start-up handshake on
// channel 0, the initialisation exchange on channel 1, the live-state poller and, once every
// channel of the poller has answered, the unit's place in the analyser list. A unit that fails
// is reported and dropped; either way the next unit starts, strictly one after another.
//
// The unit object owns this object (it deletes it when it goes); this object owns the link
// objects and the poller. Tearing a unit down from inside one of its call-backs waits for the
// next turn of the loop, and the next unit's start happens exactly once.
#include "core/data/InitItem.h"
#include "core/runtime/TimeOneShot.h"
#include "instrument/CommInstInitBase.h"
#include "link/CommPhysicalTCPNotify.h"
#include "link/CommUnconfirmed.h"

#include <functional>
#include <memory>

class CCommDataLink;
class CCommPhysical;
class CInstConfigT410;
class CInstInitInitT300;
class CInstInitScrMon;
class CInstInitStartup;
class CInstrument;
class CInstrumentSystemT300;

class CInstInitT300 : public CCommInstInitBase,
                      public CInitItemNotify,
                      public CCommPhysicalTCPNotify,
                      public ICommUnconfirmedSink,
                      public CTimeOneShotEvH {
public:
    static constexpr DWORD kConnectTimeoutMs = 30000;
    static constexpr DWORD kFailDelayMs = 10;
    static constexpr int kAnalyzerList = 0;
    static constexpr UINT kIdsFailed = 2017;
    static constexpr UINT kIdsScriptsRunning = 2018;
    static constexpr UINT kIdsStarted = 2532;
    static constexpr UINT kIdsUnitSkipped = 2365;
    static constexpr UINT kIdsUnconfirmed = 1992;
    static constexpr UINT kIdsInitialising = 30169;
    static constexpr UINT kIdsDescription = 30170;
    static constexpr int kTcpStatic = 2170;
    static constexpr int kNetworkButton = 2171;
    static constexpr int kBoardButton = 2172;

    explicit CInstInitT300(int unit);

    // Tests only: adjusts a network unit's medium after its settings were applied (a loopback
    // unit listens on a free port, not the unit port).
    using TTcpHook = std::function<void(CCommPhysicalTCP&)>;
    static void SetTcpHookForTest(TTcpHook hook);
    ~CInstInitT300() override;

    void GetUnitDescription(CStr& out) const override;
    void OnStartupDone(bool ok) override;
    void Fail() override;
    // Ends the start-up without a message: the unit goes and the next one starts.
    void Cancel() override;
    void ShowUnitMessage(UINT stringId) override;

    void OnInitItemReady(CInitItem* item) override;
    void OnConnected(CCommPhysicalTCP* physical) override;
    void OnFailed(CCommPhysicalTCP* physical, int code) override;
    void OnClosed(CCommPhysicalTCP* /*physical*/) override {}
    // Messages that may not have reached the unit when a connection dropped go to its event log.
    void OnUnconfirmed(UINT channel, const std::vector<SCommUnconfirmed>& messages) override;
    void OnTimeOut() override;

    // Message 102 of the initialisation channel: the poller starts.
    void StartInstrument() override;
    void RequestCalibrationBlock() override;

    int GetUnitNumber() const { return m_unit; }
    bool IsCompleted() const { return m_completed; }
    int GetOutstandingItems() const { return m_outstanding; }
    CInstrumentSystemT300* GetSystem() const { return m_system; }
    CInstrument* GetPoller() const { return m_poller.get(); }
    CCommPhysical* GetPhysical() const { return m_physical.get(); }
    CCommDataLink* GetDataLink() const { return m_link.get(); }
    CInstInitStartup* GetStartup() const { return m_startup.get(); }
    CInstInitInitT300* GetInit() const { return m_init.get(); }
    const std::shared_ptr<CInstConfigT410>& GetConfig() const { return m_config; }

private:
    void BeginHandshake();
    void OnComplete();
    bool ScriptsRunning() const;
    // The next unit, or the end of the busy period after the last one.
    static void StartNextUnit(int unit);

    bool m_connectPending = false;
    CTimeOneShot m_timer;
    bool m_completed = false;
    bool m_tearingDown = false;
    bool m_cancelled = false;
    // The failure's message has been shown: the end of the start-up adds no second one.
    bool m_failureShown = false;
    int m_outstanding = 0;
    CInstrumentSystemT300* m_system = nullptr;
    int m_unit;
    std::shared_ptr<CInstConfigT410> m_config;
    std::unique_ptr<CCommPhysical> m_physical;
    std::unique_ptr<CCommDataLink> m_link;
    std::unique_ptr<CInstInitStartup> m_startup;
    std::unique_ptr<CInstInitInitT300> m_init;
    std::unique_ptr<CInstrument> m_poller;
    std::unique_ptr<CInstInitScrMon> m_scriptMonitor;
    // Expires with this object: what waited on the operator sees whether it still exists.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The program's start of its analysers: list 0 with the factory below, at most 4 units.
int StartAnalyzerUnits(int list);
// A new start-up for unit n, or, past the configured count, the end of the busy period.
CInstInitT300* CreateUnitT300(int unit);
// The analysis scripts' step family, registered by the start of the units once whatever the count.
// The scripts sit above the instrument, so the program hands their registration in; returns the
// one it replaces.
using TStepFamilyRegistration = std::function<void()>;
TStepFamilyRegistration SetStepFamilyRegistration(TStepFamilyRegistration registration);
// The unit start-up under way, or null.
CInstInitT300* GetUnitStarting();
// The program closes while a unit is still starting: that unit is dropped.
void AbandonUnitStart();
