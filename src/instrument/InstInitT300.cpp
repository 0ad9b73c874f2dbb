#include "instrument/InstInitT300.h"

#include "app/RunOnceEntry.h"
#include "app/instlog/InstLog.h"
#include "app/zMenu.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/runtime/DateTime.h"
#include "core/runtime/UserMessage.h"
#include "instrument/CommInstInitDialog.h"
#include "instrument/InitStartupType.h"
#include "instrument/InstConfigT410.h"
#include "instrument/InstInitInitT300.h"
#include "instrument/InstInitScrMon.h"
#include "instrument/InstInitStartup.h"
#include "instrument/Instrument.h"
#include "instrument/InstrumentSystemT300.h"
#include "instrument/UnitLinkSettings.h"
#include "link/CommDataLink.h"
#include "link/CommPhysicalTCP.h"
#include "link/ScrCommTransport.h"
#include "link/sim/DemoPhysicalT300.h"
#include "platform/runtime/DeleteLater.h"

#include <boost/format.hpp>

namespace {

constexpr int kMaxAnalyzers = 4;

// The start-up under way, so that a program that closes meanwhile can drop it.
CInstInitT300* g_starting = nullptr;
TStepFamilyRegistration g_stepFamilyRegistration;
CInstInitT300::TTcpHook g_tcpHook;

// What the unit's section sets for a simulated unit, the file beside the unit's files in which it
// keeps its firmware's checksum, and the firmware image the program would download.
SSimUnitSettings SimulatedUnitSettings(const CInstConfigBase& config) {
    SSimUnitSettings settings = SSimUnitSettings::Read([&config](const std::string& key) {
        CStr value;
        config.ReadUnitString(CStr(std::u16string(key.begin(), key.end())), value, CStr());
        return std::string(value.GetNarrow());
    });
    CFileSpec state(config.GetHardwareFolder());
    state.SetName(CStr(u"sim", config.GetSerial()));
    state.SetExtension(u"dat");
    settings.stateFile = state.GetLocalPath();
    settings.firmwareImage = CInstInitStartup::FindFirmwareImage(config.GetFirmwareImageSpec());
    return settings;
}

} // namespace

CInstInitT300::CInstInitT300(int unit) : m_unit(unit) {
    g_starting = this;
    m_timer.SetEventHandler(this);
    m_system = new CInstrumentSystemT300(this);
    // The information command of the unit's menu is served by its configuration.
    m_config =
        std::make_shared<CInstConfigT410>(static_cast<WORD>(unit), CInstrumentSystemBase::GetMenuHost());
    m_system->SetConfig(m_config);
    ShowProgressDialog();
    if (m_config->IsDemoSerial()) {
        m_physical = std::make_unique<CDemoPhysicalT300>(
            m_config->GetModelCode(), CDemoPhysicalT300::ClockSeed(), SimulatedUnitSettings(*m_config));
        BeginHandshake();
        return;
    }
    auto tcp = std::make_unique<CCommPhysicalTCP>(this);
    CCommPhysicalTCP& medium = *tcp;
    m_physical = std::move(tcp);
    m_connectPending = true;
    m_timer.Start(kConnectTimeoutMs);
    CUnitLinkSettings(*m_config).Apply(medium);
    if (g_tcpHook)
        g_tcpHook(medium);
    medium.Start();
}

// The poller's channels and the start-up channels sit on the data link, which sits on the
// physical layer: they go in that order.
CInstInitT300::~CInstInitT300() {
    if (g_starting == this)
        g_starting = nullptr;
    m_timer.Stop();
    if (m_link)
        m_link->SetUnconfirmedSink(nullptr);
    CloseProgressDialog();
    m_scriptMonitor.reset();
    m_poller.reset();
    m_init.reset();
    m_startup.reset();
    m_link.reset();
    if (auto* tcp = dynamic_cast<CCommPhysicalTCP*>(m_physical.get()))
        tcp->DetachObserver();
    m_physical.reset();
}

void CInstInitT300::SetTcpHookForTest(TTcpHook hook) {
    g_tcpHook = std::move(hook);
}

void CInstInitT300::BeginHandshake() {
    m_link = std::make_unique<CCommDataLink>(m_physical.get());
    m_link->SetUnconfirmedSink(this);
    m_startup = std::make_unique<CInstInitStartup>(m_link.get(), this, m_config, m_system);
    m_startup->SetDialogControls(kTcpStatic, kNetworkButton, kBoardButton);
    m_startup->CheckFirmwareImage(false);
}

void CInstInitT300::OnUnconfirmed(UINT channel, const std::vector<SCommUnconfirmed>& messages) {
    CInstLog* log = m_system ? m_system->GetLog() : nullptr;
    if (!log || messages.empty())
        return;
    CStr list;
    list = DescribeUnconfirmed(messages);
    log->AddMessageEntry(
        CDateTime(), CStr(FormatFromResource(kIdsUnconfirmed) % m_config->GetDisplayName() % channel % list),
        0);
}

void CInstInitT300::GetUnitDescription(CStr& out) const {
    out = CStr(FormatFromResource(kIdsDescription) % m_config->GetDisplayName() % m_config->GetModel());
}

void CInstInitT300::ShowUnitMessage(UINT stringId) {
    CStr description;
    GetUnitDescription(description);
    PostUserNotice(CStr(FormatFromResource(stringId) % description));
}

// --- connection --------------------------------------------------------------------------------

void CInstInitT300::OnConnected(CCommPhysicalTCP* physical) {
    m_connectPending = false;
    m_timer.Stop();
    if (physical)
        physical->DetachObserver();
    SetProgressText(kIdsConnecting);
    if (!m_link)
        BeginHandshake();
}

void CInstInitT300::OnFailed(CCommPhysicalTCP* physical, int /*code*/) {
    if (m_completed) {
        if (m_system)
            m_system->UnitLost(false, true);
        return;
    }
    if (physical)
        physical->DetachObserver();
    Fail();
}

// --- the handshake's end and the initialisation ------------------------------------------------

void CInstInitT300::OnStartupDone(bool ok) {
    if (m_init || m_cancelled)
        return;
    if (!ok) {
        Fail();
        return;
    }
    m_init = std::make_unique<CInstInitInitT300>(m_link.get(), this, m_system, m_config);
    SetProgressText(kIdsInitialising);
    m_init->SendBegin();
}

void CInstInitT300::RequestCalibrationBlock() {
    if (m_init)
        m_init->RequestCalibrationBlock();
}

void CInstInitT300::StartInstrument() {
    if (m_poller)
        return;
    m_poller = std::make_unique<CInstrument>(this, m_link.get(), m_config);
    m_outstanding = 0;
    auto hook = [this](CCommTransport& channel, CInitItem& item) {
        item.SetListener(this);
        CCommOperation::RequestStatus(channel);
        ++m_outstanding;
    };
    hook(*m_poller->GetScriptA(), *m_poller->GetScriptA());
    hook(*m_poller->GetScriptB(), *m_poller->GetScriptB());
    hook(*m_poller->GetManual(), *m_poller->GetManual());
    hook(*m_poller->GetOperation(), *m_poller->GetOperation());
    if (CInstLog* log = m_system ? m_system->GetLog() : nullptr) {
        CStr description;
        GetUnitDescription(description);
        log->AddMessageEntry(CDateTime(), CStr(FormatFromResource(kIdsStarted) % description), 0);
    }
}

void CInstInitT300::OnInitItemReady(CInitItem* item) {
    if (!item || m_outstanding <= 0)
        return;
    item->ClearListener(this);
    if (--m_outstanding > 0)
        return;
    m_system->Start(m_poller.get());
    m_system->StartLogMonitors();
    if (!ScriptsRunning()) {
        OnComplete();
        return;
    }
    // The question waits for the operator while the program goes on: a start-up given up
    // meanwhile (its unit gone) does nothing more.
    const std::weak_ptr<bool> alive = m_alive;
    const bool stop =
        AskUserYesNo(CStr(FormatFromResource(kIdsScriptsRunning) % m_config->GetDisplayName())).IsYes();
    if (alive.expired())
        return;
    if (!stop) {
        Fail();
        return;
    }
    if (m_poller->GetScriptA()->GetRunState() != 0)
        m_poller->GetScriptA()->SendStop();
    if (m_poller->GetScriptB()->GetRunState() != 0)
        m_poller->GetScriptB()->SendStop();
    // The monitor completes the start-up from inside a channel's call-back; it stays, idle,
    // until this object goes, before the channels it watches.
    m_scriptMonitor = std::make_unique<CInstInitScrMon>([this] { OnComplete(); }, m_poller->GetScriptA(),
                                                        m_poller->GetScriptB());
}

bool CInstInitT300::ScriptsRunning() const {
    const bool lowRuns = m_poller->GetScriptA()->GetRunState() != 0 && !m_config->IsLPBusy();
    const bool highRuns = m_poller->GetScriptB()->GetRunState() != 0 && !m_config->IsHPBusy();
    return lowRuns || highRuns;
}

void CInstInitT300::OnComplete() {
    if (m_completed || m_tearingDown || m_cancelled)
        return;
    CloseProgressDialog();
    CInitStartupType& list = CInitStartupType::Get(kAnalyzerList);
    list.AddUnit(m_unit - 1, m_system, list.GetCommandValue());
    m_completed = true;
    if (g_starting == this)
        g_starting = nullptr;
    StartNextUnit(m_unit);
}

// --- failure -----------------------------------------------------------------------------------

void CInstInitT300::Fail() {
    if (m_completed || m_tearingDown || m_cancelled)
        return;
    ShowUnitMessage(kIdsFailed);
    m_failureShown = true;
    m_timer.Start(kFailDelayMs);
}

// The dialog's own call-back is under way: it is hidden now and goes with the unit.
void CInstInitT300::Cancel() {
    if (m_completed || m_tearingDown || m_cancelled)
        return;
    m_cancelled = true;
    if (CCommInstInitDialog* dialog = GetProgressDialog())
        dialog->ShowWindow(SW_HIDE);
    m_timer.Start(kFailDelayMs);
}

void CInstInitT300::OnTimeOut() {
    if (m_completed || m_tearingDown)
        return;
    m_tearingDown = true;
    m_connectPending = false;
    if (!m_cancelled && !m_failureShown)
        ShowUnitMessage(kIdsUnitSkipped);
    CloseProgressDialog();
    if (g_starting == this)
        g_starting = nullptr;
    // The timer's own call-back is under way: the unit (and with it this object) goes on the
    // next turn of the loop, and only then does the next unit start.
    CInstrumentSystemT300* system = m_system;
    const int unit = m_unit;
    NPlatform::RunLater([system, unit] {
        delete system;
        StartNextUnit(unit);
    });
}

void CInstInitT300::StartNextUnit(int unit) {
    CreateUnitT300(unit + 1);
}

CInstInitT300* GetUnitStarting() {
    return g_starting;
}

void AbandonUnitStart() {
    CInstInitT300* starting = g_starting;
    g_starting = nullptr;
    if (starting)
        delete starting->GetSystem();
}

// --- the program's start of its units ----------------------------------------------------------

CInstInitT300* CreateUnitT300(int unit) {
    // The start told the user once that the units' files do not answer; a unit started now would
    // hold the program at its first file.
    const CFileSubsystem* files = GetFileSubsystem();
    if (unit > CInitStartupType::Get(CInstInitT300::kAnalyzerList).GetConfiguredCount() ||
        (files && !files->UnitFilesAnswered())) {
        ReleaseRunOnceEntry();
        return nullptr;
    }
    return new CInstInitT300(unit);
}

TStepFamilyRegistration SetStepFamilyRegistration(TStepFamilyRegistration registration) {
    std::swap(g_stepFamilyRegistration, registration);
    return registration;
}

int StartAnalyzerUnits(int list) {
    return CInitStartupType::Get(list).StartUnits([](int unit) -> void* { return CreateUnitT300(unit); },
                                                  [] {
                                                      if (g_stepFamilyRegistration)
                                                          g_stepFamilyRegistration();
                                                      return 0;
                                                  },
                                                  kMaxAnalyzers);
}
