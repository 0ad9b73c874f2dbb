#include "instrument/InstrumentSystemT300.h"

#include "app/FileVersionInfo.h"
#include "app/instlog/InstLog.h"
#include "app/instlog/InstLogConfig.h"
#include "app/instlog/InstLogFile.h"
#include "app/zMenu.h"
#include "core/runtime/DateTime.h"
#include "core/runtime/UserMessage.h"
#include "forms/views/MMViewFrame.h"
#include "instrument/InitStartupType.h"
#include "instrument/InstConfigT410.h"
#include "instrument/InstLogUnit.h"
#include "instrument/Instrument.h"
#include "instrument/InstrumentComBase.h"
#include "instrument/diag/ConfigIdleNotifier.h"
#include "instrument/diag/DiagDataT410.h"
#include "instrument/diag/DiagViewT410.h"
#include "instrument/diag/SchedStartOrNotDlg.h"
#include "instrument/diag/ScheduleDiagnostics.h"
#include "instrument/system/ScrLogMonitor.h"
#include "instrument/windows/InstrumentSimpleController.h"
#include "instrument/windows/StatusView.h"
#include "platform/runtime/DeleteLater.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

// Unit objects alive now, so that a removal planned for the next turn of the loop finds out
// whether its unit went meanwhile.
std::set<const CInstrumentSystemBase*>& LiveUnits() {
    static std::set<const CInstrumentSystemBase*> units;
    return units;
}

zMenu* g_menuHost = nullptr;
std::function<bool()>& ServiceMode() {
    static std::function<bool()> serviceMode;
    return serviceMode;
}

constexpr std::size_t kRecordHeader = 16;
constexpr std::size_t kMaxRecordValues = 8;
constexpr UINT kIdsLogRecordBase = 30342;
constexpr WORD kLogRecordKinds = 16;

WORD LoadU16(const BYTE* p) {
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

DWORD LoadU32(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

} // namespace

void CInstrumentSystemBase::SetMenuHost(zMenu* menu, std::function<bool()> serviceMode) {
    g_menuHost = menu;
    ServiceMode() = std::move(serviceMode);
}

zMenu* CInstrumentSystemBase::GetMenuHost() {
    return g_menuHost;
}

bool CInstrumentSystemBase::IsServiceMode() {
    return ServiceMode() && ServiceMode()();
}

CInstrumentSystemBase::CInstrumentSystemBase(CInstrumentComBase* startup) : m_startup(startup) {
    LiveUnits().insert(this);
    if (m_startup)
        m_startup->AddSystem(this);
}

CInstrumentSystemBase::~CInstrumentSystemBase() {
    LiveUnits().erase(this);
    m_scheduleTimer.Stop();
    m_idleNotifier.reset();
    CloseScheduleDialogs();
    if (g_menuHost)
        g_menuHost->Unsubscribe(this, MENU_EVENT_UPDATE), g_menuHost->Unsubscribe(this, MENU_EVENT_COMMAND);
    // Windows first: their panels observe the poller's channels.
    DeleteControllers();
    // The monitors listen on the poller's channels, which go with the start-up object below.
    for (auto& monitor : m_logMonitors)
        monitor.reset();
    m_log.reset();
    if (m_startup && m_startup->RemoveSystem(this))
        delete m_startup;
}

void CInstrumentSystemBase::SetConfig(std::shared_ptr<CInstConfigT410> config) {
    m_config = std::move(config);
    if (!m_config)
        return;
    // The unit's own files (event log, reading positions, information file) live in the Hardware
    // folder; a fresh installation has none yet.
    std::error_code error;
    std::filesystem::create_directories(m_config->GetHardwareFolder().GetLocalPath(), error);
    auto logConfig = std::make_shared<CInstLogConfig>(std::make_shared<CInstLogUnit>(m_config));
    logConfig->SetData(CreateInstLogFile(logConfig));
    m_log = std::make_shared<CInstLog>(logConfig);
    m_idleNotifier = std::make_unique<CConfigIdleNotifier>(this, m_config);
}

CStr CInstrumentSystemBase::GetUnitName() const {
    return m_config ? m_config->GetDisplayName() : CStr();
}

UINT CInstrumentSystemBase::CommandId(UINT offset) const {
    return m_config ? static_cast<UINT>(m_config->GetCommandBase()) + offset : offset;
}

void CInstrumentSystemBase::BuildMenu(int unit, int position, int commandValue) {
    m_menuPosition = position;
    m_menuCommand = commandValue;
    zMenu* menu = g_menuHost;
    if (!menu)
        return;
    const CStr caption(FormatFromResource(kIdsUnitMenu) % unit);
    CMenu loaded;
    HMENU popup = nullptr;
    if (loaded.LoadMenu(static_cast<UINT>(commandValue)) && loaded.GetSubMenu(0)) {
        popup = loaded.GetSubMenu(0)->GetSafeHmenu();
        loaded.RemoveMenu(0, MF_BYPOSITION);
    }
    if (popup)
        menu->InsertMenu(static_cast<UINT>(position), MF_BYPOSITION | MF_POPUP,
                         reinterpret_cast<UINT_PTR>(popup),
                         reinterpret_cast<const WCHAR*>(caption.Value().c_str()));
    menu->SubscribeMenuUpdate(this, &CInstrumentSystemBase::OnMenuUpdate);
    menu->Subscribe(this, &CInstrumentSystemBase::ToggleManualControl, CommandId(kManualControlOffset), 0);
    menu->Subscribe(this, &CInstrumentSystemBase::OnSaveCalibrationFile, CommandId(kSaveCalibrationOffset),
                    0);
}

void CInstrumentSystemBase::RemoveMenu(int position) {
    if (zMenu* menu = g_menuHost; menu && m_menuPosition >= 0) {
        menu->Unsubscribe(this, MENU_EVENT_UPDATE);
        menu->Unsubscribe(this, MENU_EVENT_COMMAND);
        menu->DeleteMenu(static_cast<UINT>(position), MF_BYPOSITION);
    }
    m_menuPosition = -1;
}

INT CInstrumentSystemBase::OnMenuUpdate(zEvent* /*event*/) {
    if (m_config)
        UpdateMenu();
    return 0;
}

void CInstrumentSystemBase::UpdateMenu() {
    zMenu* menu = g_menuHost;
    if (!menu || !m_config)
        return;
    const bool service = IsServiceMode();
    menu->EnableCommand(CommandId(kManualControlOffset), service);
    menu->CheckCommand(CommandId(kManualControlOffset), m_config->IsManualControl());
    menu->EnableCommand(CommandId(kSaveCalibrationOffset), !m_config->IsBusy());
    menu->EnableCommand(CommandId(kLoadCalibrationOffset), service && !m_config->IsBusy());
}

INT CInstrumentSystemBase::ToggleManualControl(zEvent* /*event*/) {
    // A command reached while grayed (a short-cut key) changes nothing outside service mode.
    if (!m_config || !IsServiceMode())
        return 1;
    m_config->SetManualControl(!m_config->IsManualControl());
    if (m_config->IsManualControl() && g_menuHost)
        g_menuHost->Fire(nullptr, MENU_EVENT_COMMAND, CommandId(kInstrumentWindowOffset));
    return 1;
}

INT CInstrumentSystemBase::OnLoadCalibrationFile(zEvent* /*event*/) {
    return 1;
}
INT CInstrumentSystemBase::OnSaveCalibrationFile(zEvent* /*event*/) {
    // The calibration file itself needs the unit's calibration system; the information file is
    // written in any case.
    if (m_config)
        WriteInfoFile();
    return 1;
}

void CInstrumentSystemBase::Start(CInstrument* poller) {
    m_poller = poller;
    if (!m_config || !m_poller)
        return;
    m_logMonitors[0] = std::make_unique<CScrLogMonitor>(
        m_poller->GetScriptA(), CScrLogMonitor::kLowPressureId, m_config, m_log, &FormatLogRecord);
    m_logMonitors[1] = std::make_unique<CScrLogMonitor>(
        m_poller->GetScriptB(), CScrLogMonitor::kHighPressureId, m_config, m_log, &FormatLogRecord);
    if (m_poller->GetScriptA())
        m_poller->GetScriptA()->SetLogMonitor(m_logMonitors[0].get());
    if (m_poller->GetScriptB())
        m_poller->GetScriptB()->SetLogMonitor(m_logMonitors[1].get());
    CreateUnitWindows();
}

namespace {

// The place of the manual-control schematic in the instrument window.
class CSchematicPlace : public CMMDrawView {
public:
    CSchematicPlace(CMMViewFrame* frame, const RECT& rect, COLORREF background)
        : CMMDrawView(frame, rect, background) {}
    void Draw(CDC* /*dc*/) override {}
};

} // namespace

void CInstrumentSystemBase::CreateUnitWindows() {
    if (!m_config || !m_poller)
        return;
    const bool fourPort = IsFourPortModel(m_config->GetModelCode());
    const int h0 = CStatusView::GetPanelHeight(0, fourPort);
    const int h1 = CStatusView::GetPanelHeight(1, fourPort);
    const int w = CStatusView::GetPanelWidth(0);
    CCommOperation* operation = m_poller->GetOperation();
    const std::shared_ptr<CInstConfigT410> config = m_config;
    auto statusPane = [operation, config, fourPort](CWnd* parent, const RECT&) -> CWnd* {
        auto* frame = dynamic_cast<CMMViewFrame*>(parent);
        return frame ? CStatusView::Create(frame, operation, *config, 0, fourPort) : nullptr;
    };
    auto schematicPane = [config](CWnd* parent, const RECT& rect) -> CWnd* {
        auto* frame = dynamic_cast<CMMViewFrame*>(parent);
        return frame ? new CSchematicPlace(frame, rect, config->GetBackColor()) : nullptr;
    };
    AddController(std::make_unique<CInstrumentSimpleController>(m_config, NUnitWindows::kInstrumentWindow,
                                                                SUnitPane{schematicPane, h0 + 2 * h1, w},
                                                                SUnitPane{statusPane, h0}));
    AddController(std::make_unique<CInstrumentSimpleController>(m_config, NUnitWindows::kStatusWindow,
                                                                SUnitPane{statusPane, h0, w}));
    std::weak_ptr<CDiagDataT410> diag = m_poller->GetDiagData();
    auto diagPane = [diag](CWnd* parent, const RECT&) -> CWnd* {
        auto* frame = dynamic_cast<CMMViewFrame*>(parent);
        auto data = diag.lock();
        // Fills the frame and follows its size.
        return frame && data ? new CDiagViewT410(data, frame, RECT{0, 0, 1, 0}) : nullptr;
    };
    AddController(std::make_unique<CInstrumentSimpleController>(
        m_config, NUnitWindows::kDiagView,
        SUnitPane{diagPane, CDiagViewT410::GetPreferredHeight(), CDiagViewT410::GetPreferredWidth()}));
}

bool CInstrumentSystemBase::WriteInfoFile() {
    if (!m_config)
        return false;
    CFileVersionInfo version;
    version.Load();
    const CStr programName = version.GetString(CFileVersionInfo::VS_PRODUCT_NAME);
    std::u16string text;
    auto line = [&text](const std::u16string& part) {
        text += part;
        text += u"\r\n";
    };
    line(CStr(UINT(2599)).Value());
    line(CStr(UINT(2600)).Value() + programName.Value());
    line(CStr(UINT(2601)).Value() + m_config->GetSerial().Value());
    line(CStr(UINT(2602)).Value() + CDateTime().FormatDateTime().Value());
    line(u"");
    line(std::u16string(80, u'-'));
    WriteCalibrationText(text);
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    std::ofstream out(m_config->GetInfoFileSpec().GetLocalPath(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        PostUserMessageId(kIdsInfoFileFailed);
        return false;
    }
    return true;
}

void CInstrumentSystemBase::AddController(std::unique_ptr<CInstrumentControllerBase> controller) {
    if (controller)
        m_controllers.push_back(std::move(controller));
}

void CInstrumentSystemBase::DeleteControllers() {
    m_controllers.clear();
}

void CInstrumentSystemBase::StartLogMonitors() {
    for (auto& monitor : m_logMonitors)
        if (monitor)
            monitor->Register();
}

void CInstrumentSystemBase::FormatLogRecord(const BYTE** record, CScrLogMonitor& monitor,
                                            const std::shared_ptr<CInstConfigBase>& /*config*/) {
    if (!record || !*record)
        return;
    const BYTE* r = *record;
    const WORD length = LoadU16(r);
    if (length < kRecordHeader)
        return;
    const DWORD timeOffset = LoadU32(r + 4);
    const WORD kind = LoadU16(r + 8);
    const WORD flags = LoadU16(r + 10);
    // The unit's count of values is never trusted past the eight a record can hold.
    const std::size_t count = std::min<std::size_t>((length - kRecordHeader) / 4, kMaxRecordValues);
    double values[kMaxRecordValues] = {};
    for (std::size_t i = 0; i < count; ++i) {
        float value = 0;
        const DWORD bits = LoadU32(r + kRecordHeader + 4 * i);
        std::memcpy(&value, &bits, sizeof value);
        values[i] = value;
    }
    CStr text;
    const IScrTextSource* source = monitor.GetTextSource();
    if (source && kind == 0 && count > 0)
        text = source->GetText(LoadU16(r + kRecordHeader));
    else if (kind < kLogRecordKinds) {
        auto format = FormatFromResource(kIdsLogRecordBase + kind);
        format.exceptions(boost::io::no_error_bits);
        for (double value : values)
            format % value;
        text = CStr(format);
    }
    if (flags & 4)
        monitor.AddMessage(&timeOffset, text);
    if (flags & 2)
        for (WORD slot = 0; slot < 4; ++slot)
            monitor.AddSampleLogEntry(slot, &timeOffset, text);
    if (flags & 1)
        monitor.ShowStatus(text);
}

void CInstrumentSystemBase::UnitLost(bool /*ask*/, bool notify) {
    if (m_lost)
        return;
    m_lost = true;
    if (notify) {
        const CStr text(FormatFromResource(kIdsUnitLost) % GetUnitName());
        PostUserNotice(text);
        if (m_log)
            m_log->AddMessageEntry(CDateTime(), text, 0);
    }
    // Usually called from inside the unit's own link call-backs: the unit goes once they are over.
    NPlatform::RunLater([this] {
        if (!LiveUnits().contains(this))
            return;
        CInitStartupType& list = CInitStartupType::GetListOfConfig(m_config.get());
        if (list.RemoveUnit(this, false))
            return;
        // Not in a list: its popup must not stay behind in the main menu.
        if (HasMenu())
            RemoveMenu(m_menuPosition);
        delete this;
    });
}
