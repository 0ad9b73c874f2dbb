#include "instrument/InstrumentSystemT300.h"

#include "app/FileVersionInfo.h"
#include "app/ProgramFile.h"
#include "app/ReportServices.h"
#include "app/instlog/InstLog.h"
#include "app/instlog/InstLogConfig.h"
#include "app/instlog/InstLogFile.h"
#include "app/instlog/InstLogViewFactory.h"
#include "app/zMenu.h"
#include "core/runtime/DateTime.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/IniFile.h"
#include "forms/files/FileSelector.h"
#include "forms/files/FileTypeTable.h"
#include "forms/views/MMViewFrame.h"
#include "instrument/InstConfigT410.h"
#include "instrument/InstLogUnit.h"
#include "instrument/Instrument.h"
#include "instrument/InstrumentComBase.h"
#include "instrument/ServiceEntries.h"
#include "instrument/UnitList.h"
#include "instrument/cal/CalSystem.h"
#include "instrument/cal/MonitorTemperature.h"
#include "instrument/diag/ConfigIdleNotifier.h"
#include "instrument/diag/DiagDataT410.h"
#include "instrument/diag/DiagViewT410.h"
#include "instrument/diag/ScheduleDiagnostics.h"
#include "instrument/manual/ManualControlViewT300.h"
#include "instrument/system/ScrLogMonitor.h"
#include "instrument/windows/InstrumentControllerBase.h"
#include "instrument/windows/InstrumentSimpleController.h"
#include "instrument/windows/StatusView.h"
#include "platform/runtime/DeleteLater.h"
#include "platform/runtime/FileSystem.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>

namespace {

// Unit objects alive now, so that a removal planned for the next turn of the loop finds out
// whether its unit went meanwhile.
std::set<const CInstrumentSystemBase*>& LiveUnits() {
    static std::set<const CInstrumentSystemBase*> units;
    return units;
}

IServiceEntries* g_serviceEntries = nullptr;

CInstrumentSystemBase::TUnitControllersHook& UnitControllersHook() {
    static CInstrumentSystemBase::TUnitControllersHook hook;
    return hook;
}

constexpr std::size_t kRecordHeader = 16;
constexpr std::size_t kMaxRecordValues = 8;
constexpr UINT kIdsLogRecordBase = 30342;
// The event-log window's preferred client size.
constexpr int kLogWindowHeight = 200;
constexpr int kLogWindowWidth = 550;
constexpr WORD kLogRecordKinds = 16;

WORD LoadU16(const BYTE* p) {
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

DWORD LoadU32(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

} // namespace

void CInstrumentSystemBase::SetUnitControllersHook(TUnitControllersHook hook) {
    UnitControllersHook() = std::move(hook);
}

void CInstrumentSystemBase::SetServiceEntries(IServiceEntries* entries) {
    g_serviceEntries = entries;
}

IServiceEntries* CInstrumentSystemBase::GetServiceEntries() {
    return g_serviceEntries;
}

// The service entries' subscriptions have an owner of their own, so that they are unbound without
// touching the unit's other commands.
class CInstrumentSystemBase::CServiceMenu {
public:
    explicit CServiceMenu(CInstrumentSystemBase& unit) : m_unit(unit) {}
    INT OnCommand(zEvent* event) { return m_unit.OnServiceEntry(event); }

private:
    CInstrumentSystemBase& m_unit;
};

CInstrumentSystemBase::CInstrumentSystemBase(CInstrumentComBase* startup) : m_startup(startup) {
    LiveUnits().insert(this);
    if (m_startup)
        m_startup->AddSystem(this);
}

CInstrumentSystemBase::~CInstrumentSystemBase() {
    LiveUnits().erase(this);
    // Views of the unit may keep its configuration a little longer.
    if (m_config)
        m_config->SetRunDescriber({});
    m_scheduleTimer.Stop();
    m_idleNotifier.reset();
    CloseScheduleDialogs();
    RemoveServiceMenu();
    if (zMenu* menu = GetMenuHost())
        menu->Unsubscribe(this, MENU_EVENT_UPDATE), menu->Unsubscribe(this, MENU_EVENT_COMMAND);
    // Windows first: their panels observe the poller's channels.
    DeleteControllers();
    // The monitors listen on the poller's channels, which go with the start-up object below.
    for (auto& monitor : m_logMonitors)
        monitor.reset();
    m_tempMonitor.reset();
    m_calSystem.reset();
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
    auto logUnit = std::make_shared<CInstLogUnit>(m_config);
    auto logConfig = std::make_shared<CInstLogConfig>(logUnit);
    logConfig->SetData(CreateInstLogFile(logConfig));
    // The unit's log windows also offer the conductivity entries.
    auto logViews = std::make_shared<CInstLogViewFactory>(logUnit);
    for (int box : {0, 1, 2, 4})
        logViews->EnableCategory(box, true);
    logConfig->SetViewFactory(std::move(logViews), 0);
    m_log = std::make_shared<CInstLog>(logConfig);
    m_idleNotifier = std::make_unique<CConfigIdleNotifier>([this] { CheckSchedule(); }, m_config);
    m_config->SetRunDescriber([this] { return DescribeRuns(); });
}

CStr CInstrumentSystemBase::DescribeRuns() const {
    std::u16string lines;
    for (const auto& controller : m_controllers) {
        const CStr run = controller ? controller->DescribeRun() : CStr();
        if (run.IsEmpty())
            continue;
        if (!lines.empty())
            lines += u"\n";
        lines += run.Value();
    }
    return CStr(lines);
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
    zMenu* menu = GetMenuHost();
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
    menu->Subscribe(this, &CInstrumentSystemBase::OnLoadCalibrationFile, CommandId(kLoadCalibrationOffset),
                    0);
    menu->Subscribe(this, &CInstrumentSystemBase::OnServiceTestFiles, CommandId(kOpenServiceFilesOffset),
                    CommandId(kListServiceFilesOffset));
    menu->Subscribe(this, &CInstrumentSystemBase::OnServiceTestFiles, CommandId(kOpenReportFilesOffset), 0);
    AddServiceMenu();
}

void CInstrumentSystemBase::AddServiceMenu() {
    if (!m_problemDiagnostic && g_serviceEntries && m_config)
        m_problemDiagnostic = g_serviceEntries->MakeProblemDiagnostic(*this);
    zMenu* menu = GetMenuHost();
    if (m_serviceMenu || !menu)
        return;
    m_serviceMenu = std::make_unique<CServiceMenu>(*this);
    // One handler over the block from the first service entry to the last; the unit's other
    // commands in between pass on to their own handlers.
    menu->Subscribe(m_serviceMenu.get(), &CServiceMenu::OnCommand, CommandId(kImportServiceTestsOffset),
                    CommandId(kProblemDiagnosticOffset));
}

void CInstrumentSystemBase::RemoveServiceMenu() {
    if (!m_serviceMenu)
        return;
    if (zMenu* menu = GetMenuHost())
        menu->Unsubscribe(m_serviceMenu.get(), MENU_EVENT_COMMAND);
    m_serviceMenu.reset();
}

INT CInstrumentSystemBase::OnServiceEntry(zEvent* event) {
    if (!event)
        return 0;
    const UINT id = static_cast<UINT>(event->id);
    if (id == CommandId(kProblemDiagnosticOffset)) {
        RunProblemDiagnostic();
        return 1;
    }
    if (id == CommandId(kScheduledDiagnosticsOffset)) {
        EditSchedule();
        return 1;
    }
    if (id != CommandId(kImportServiceTestsOffset))
        return 0;
    if (IsServiceTestImportOffered())
        g_serviceEntries->ImportServiceTestFiles(kServiceTestVariant);
    return 1;
}

void CInstrumentSystemBase::RunProblemDiagnostic() {
    // Reached while grayed (a short-cut key): nothing without the data.
    if (!m_problemDiagnostic)
        return;
    m_problemDiagnostic->ReadFromFile();
    if (m_problemDiagnostic->ShowDialog(*this))
        m_problemDiagnostic->WriteToFile();
    else
        m_problemDiagnostic->ReadFromFile();
}

bool CInstrumentSystemBase::IsScheduleEntryGrey() {
    // The scheduled-diagnostics controller keeps the item (unit free or its run active, templates
    // present); its state is brought up to date first, as a command of a unit window is.
    auto* controller = dynamic_cast<CInstrumentControllerBase*>(m_scheduleRunner);
    zMenu* menu = GetMenuHost();
    if (!controller || !menu)
        return false;
    controller->OnUpdate(controller->GetCommandId());
    const UINT state = menu->GetMenuState(CommandId(kScheduledDiagnosticsOffset), MF_BYCOMMAND);
    return state != MENU_ITEM_NONE && (state & MF_GRAYED) != 0;
}

void CInstrumentSystemBase::EditSchedule() {
    // Reached while grayed (a short-cut key): nothing without a schedule.
    if (!m_schedule)
        return;
    if (IsScheduleEntryGrey()) {
        PostUserMessageId(CInstrumentControllerBase::kIdsUnavailable);
        return;
    }
    m_scheduleTimer.Stop();
    // An offer still open belongs to the definition being edited; left open, it would start its
    // tests beside the offer the edited definition makes.
    CloseScheduleDialogs();
    m_schedule->ReadFromFile();
    if (m_schedule->Edit() == 1)
        m_schedule->WriteToFile();
    else
        m_schedule->ReadFromFile();
    // Also after Cancel: the timer stopped above is set again, or no entry would come due until the
    // unit's busy state next changes.
    CheckSchedule();
}

void CInstrumentSystemBase::RemoveMenu(int position) {
    RemoveServiceMenu();
    if (zMenu* menu = GetMenuHost(); menu && m_menuPosition >= 0) {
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
    zMenu* menu = GetMenuHost();
    if (!menu || !m_config)
        return;
    const bool service = IsServiceMode();
    menu->EnableCommand(CommandId(kManualControlOffset), service);
    menu->CheckCommand(CommandId(kManualControlOffset), m_config->IsManualControl());
    menu->EnableCommand(CommandId(kSaveCalibrationOffset), service && !m_config->IsBusy());
    menu->EnableCommand(CommandId(kLoadCalibrationOffset), service && !m_config->IsBusy());
    const bool reports = service && GetReportServices() != nullptr;
    for (const UINT offset : {kOpenServiceFilesOffset, kReportServiceFilesOffset, kListServiceFilesOffset,
                              kOpenReportFilesOffset})
        menu->EnableCommand(CommandId(offset), reports);
    menu->EnableCommand(CommandId(kProblemDiagnosticOffset), m_serviceMenu && m_problemDiagnostic);
    menu->EnableCommand(CommandId(kImportServiceTestsOffset), service && IsServiceTestImportOffered());
}

bool CInstrumentSystemBase::IsServiceTestImportOffered() const {
    // Reached while greyed (a short-cut key) it does nothing outside service mode either.
    return m_serviceMenu && g_serviceEntries && g_serviceEntries->OffersServiceTestImport() &&
           IsServiceMode();
}

INT CInstrumentSystemBase::OnServiceTestFiles(zEvent* event) {
    IReportServices* reports = GetReportServices();
    // A command reached while grayed (a short-cut key) does nothing outside service mode.
    if (!event || !reports || !IsServiceMode())
        return 1;
    const UINT id = static_cast<UINT>(event->id);
    if (id == CommandId(kOpenServiceFilesOffset))
        reports->OpenFilesCommand(kServiceTestVariant, false);
    else if (id == CommandId(kReportServiceFilesOffset))
        reports->ReportServiceTestFiles(kServiceTestVariant);
    else if (id == CommandId(kListServiceFilesOffset))
        reports->ListServiceTestFiles(kServiceTestVariant);
    else if (id == CommandId(kOpenReportFilesOffset))
        reports->OpenFilesCommand(kServiceTestVariant, true);
    return 1;
}

INT CInstrumentSystemBase::ToggleManualControl(zEvent* /*event*/) {
    // A command reached while grayed (a short-cut key) changes nothing outside service mode.
    if (!m_config || !IsServiceMode())
        return 1;
    m_config->SetManualControl(!m_config->IsManualControl());
    if (zMenu* menu = GetMenuHost(); menu && m_config->IsManualControl())
        menu->Fire(nullptr, MENU_EVENT_COMMAND, CommandId(kInstrumentWindowOffset));
    return 1;
}

void CInstrumentSystemBase::OnOptionKey(int flag, int state) {
    if (flag != kOptionKeyServiceMode || state != 0 || !m_config || !m_config->IsManualControl())
        return;
    m_config->SetManualControl(false);
}

namespace {

CInstrumentSystemBase::TCalFileQuestion& CalFileQuestion() {
    static CInstrumentSystemBase::TCalFileQuestion question;
    return question;
}

// The file selector with the program's record 1 (open) or 2 (save), showing "*.CAL".
CFileSpec AskWithSelector(bool save, const CFileSpec& start) {
    const FileTypeRecord* base = FindFileTypeRecord(save ? 2 : 1);
    if (!base)
        return CFileSpec::NullSpec();
    FileTypeRecord record = *base;
    record.title = CStr(CInstrumentSystemBase::kIdsCalFileTitle);
    record.mask = CStr(u"*.CAL");
    record.multiSelect = 0;
    record.mustExist = save ? 0 : 1;
    CFileSelector selector(record, start.GetPath(), nullptr, 0, CStr());
    selector.AddFileTypeByMask(CStr(u"*.CAL"));
    if (!selector.Run())
        return CFileSpec::NullSpec();
    return CFileSpec(selector.GetSelectedPath());
}

// The same file however its path is written (separators, "." and "..", links).
bool IsSameFile(const CFileSpec& a, const CFileSpec& b) {
    const std::filesystem::path first(a.GetLocalPath());
    const std::filesystem::path second(b.GetLocalPath());
    std::error_code error;
    return std::filesystem::equivalent(first, second, error) ||
           first.lexically_normal() == second.lexically_normal();
}

CFileSpec AskCalFile(bool save, const CFileSpec& start) {
    if (CalFileQuestion())
        return CalFileQuestion()(save, start);
    return AskWithSelector(save, start);
}

} // namespace

void CInstrumentSystemBase::SetCalFileQuestion(TCalFileQuestion question) {
    CalFileQuestion() = std::move(question);
}

CFileSpec CInstrumentSystemBase::AskCalibrationFile(bool save, const CFileSpec& start) {
    return AskCalFile(save, start);
}

CFileSpec CInstrumentSystemBase::GetCalibrationBackupSpec() const {
    if (!m_config)
        return CFileSpec::NullSpec();
    CFileSpec spec;
    spec.SetFolder(m_config->GetHardwareFolder().GetPath());
    // With the calibration files' extension, so that the load dialog lists it and the file
    // layer, which takes a file without extension for no file, can open it.
    spec.SetFileName(CStr(m_config->GetSerial().Value() + u"LAST.CAL"));
    return spec;
}

CFileSpec CInstrumentSystemBase::GetProposedCalibrationSpec() const {
    if (!m_config)
        return CFileSpec::NullSpec();
    CFileSpec spec;
    spec.SetFolder(m_config->GetHardwareFolder().GetPath());
    spec.SetFileName(CStr(m_config->GetSerial().Value() + u"-" + FormatTodayDate().Value() + u".CAL"));
    return spec;
}

INT CInstrumentSystemBase::OnLoadCalibrationFile(zEvent* /*event*/) {
    // Reached while grayed (a short-cut key): nothing outside service mode or while busy.
    if (!m_config || !IsServiceMode() || m_config->IsBusy())
        return 1;
    CFileSpec start;
    start.SetFolder(m_config->GetHardwareFolder().GetPath());
    start.SetFileName(CStr(u"*.CAL"));
    // The unit can be lost while a dialog or a question of its own is up, and go with it: after
    // each, nothing of a unit that went or is going is touched.
    const std::weak_ptr<bool> alive = m_alive;
    const CFileSpec chosen = AskCalFile(false, start);
    if (alive.expired() || m_lost || chosen.IsNull() || chosen.GetPath().IsEmpty())
        return 1;
    const bool yes = AskUserYesNoId(kIdsLoadQuestion).IsYes();
    if (alive.expired() || m_lost || !yes)
        return 1;
    // The calibration in use is kept before it is replaced; when that copy cannot be written the
    // load stops, so that nothing is lost.
    const CFileSpec backup = GetCalibrationBackupSpec();
    if (!IsSameFile(chosen, backup) && SaveCalibration(backup) == kSaveFailed)
        return 1;
    if (alive.expired() || m_lost)
        return 1;
    DownloadCalibration(chosen);
    return 1;
}

INT CInstrumentSystemBase::OnSaveCalibrationFile(zEvent* /*event*/) {
    // As Load: a calibration file is a service engineer's matter.
    if (!m_config || !IsServiceMode() || m_config->IsBusy())
        return 1;
    const std::weak_ptr<bool> alive = m_alive;
    const CFileSpec chosen = AskCalFile(true, GetProposedCalibrationSpec());
    if (alive.expired() || m_lost || chosen.IsNull() || chosen.GetPath().IsEmpty())
        return 1;
    SaveCalibration(chosen);
    if (alive.expired() || m_lost)
        return 1;
    // Written whatever the save did, also after No to the question about an incomplete one.
    WriteInfoFile();
    return 1;
}

void CInstrumentSystemBase::SetCalSystem(std::unique_ptr<CCalSystem> system) {
    m_calSystem = std::move(system);
}

// ---------------------------------------------------------------------------------------------

void CInstrumentSystemT300::WriteCalibrationText(std::u16string& out) {
    if (CCalSystem* cal = GetCalSystem())
        cal->WriteCalibrationReport(out);
}

bool CInstrumentSystemT300::DownloadCalibration(const CFileSpec& file) {
    CCalSystem* cal = GetCalSystem();
    return cal && cal->ImportCalibrationFile(file);
}

int CInstrumentSystemT300::SaveCalibration(const CFileSpec& file) {
    CCalSystem* cal = GetCalSystem();
    if (!cal)
        return kSaveFailed;
    if (!cal->IsCalibrationComplete()) {
        const std::weak_ptr<bool> alive = GetAliveToken();
        if (!AskUserYesNoId(kIdsIncomplete).IsYes())
            return kSaveDeclined;
        // A unit lost while the question was up saves nothing, whether it went already or goes
        // once the command is over.
        if (alive.expired() || IsLost())
            return kSaveFailed;
    }
    return cal->ExportCalibrationFile(file) ? kSaved : kSaveFailed;
}

CStr FormatTodayDate() {
    const std::time_t now = CDateTime().GetTime64();
    std::tm local{};
    if (!localtime_r(&now, &local))
        return CStr();
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    std::u16string wide;
    for (const char* p = text; *p; ++p)
        wide.push_back(static_cast<char16_t>(*p));
    return CStr(wide);
}

void CInstrumentSystemBase::Start(CInstrument* poller) {
    m_poller = poller;
    if (!m_config || !m_poller)
        return;
    if (m_calSystem) {
        m_calSystem->ConnectToInstrument(m_poller, m_log.get());
        CInstrumentComBase* startup = m_startup;
        m_calSystem->SetBlockRequester([startup] {
            if (startup)
                startup->RequestCalibrationBlock();
        });
    }
    // The monitor's switch is program-wide; demonstration units leave it off unless it is set.
    int monitorOn = 1;
    CIniFile(GetProgramIniSpec())
        .GetInt(INI_PRIVATE, CStr(u"TempMonitorOn"), monitorOn, m_config->IsDemoSerial() ? 0 : 1);
    SetTemperatureMonitorOn(monitorOn != 0);
    m_tempMonitor = std::make_unique<CMonitorTemperature>(m_config, m_poller->GetManual(), m_log.get());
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
    CCommManual* manual = m_poller->GetManual();
    auto schematicPane = [manual, config](CWnd* parent, const RECT& rect) -> CWnd* {
        auto* frame = dynamic_cast<CMMViewFrame*>(parent);
        return frame ? new CManualControlViewT300(frame, manual, config, rect) : nullptr;
    };
    AddController(std::make_unique<CInstrumentSimpleController>(m_config, NUnitWindows::kInstrumentWindow,
                                                                SUnitPane{schematicPane, h0 + 2 * h1, w},
                                                                SUnitPane{statusPane, h0}));
    AddController(std::make_unique<CInstrumentSimpleController>(m_config, NUnitWindows::kStatusWindow,
                                                                SUnitPane{statusPane, h0, w}));
    std::weak_ptr<CInstLog> log = m_log;
    auto logPane = [log](CWnd* parent, const RECT& rect) -> CWnd* {
        auto unitLog = log.lock();
        return unitLog ? unitLog->CreateView(parent, rect, 0) : nullptr;
    };
    AddController(std::make_unique<CInstrumentSimpleController>(
        m_config, NUnitWindows::kLogWindow, SUnitPane{logPane, kLogWindowHeight, kLogWindowWidth}));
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
    if (const TUnitControllersHook& hook = UnitControllersHook())
        hook(*this);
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
    // Written beside and renamed into place: a pipe or a device under the name is replaced, never
    // written to, and the file keeps its permissions.
    if (!NPlatform::WriteFileAtomic(m_config->GetInfoFileSpec().GetLocalPath(), bytes)) {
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
    // Usually called from inside the unit's own link call-backs: the unit goes once they are over,
    // and not under a box or dialog opened meanwhile by code that still uses it.
    NPlatform::RunDeferredDelete([this] {
        if (!LiveUnits().contains(this))
            return;
        if (m_unitList && m_unitList->RemoveUnit(this, false))
            return;
        // Not in a list: its popup must not stay behind in the main menu.
        if (HasMenu())
            RemoveMenu(m_menuPosition);
        delete this;
    });
}
