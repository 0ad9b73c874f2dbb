#pragma once
// The unit object of one started instrument unit: its configuration, its event log, its live-
// state poller once started, its calibration system (with the block as last merged) and
// temperature monitor, and its place in the main menu. It registers with the unit's start-up object and, as
// the last one registered, deletes that object when it goes.
#include "app/OptionKeyNotify.h"
#include "core/runtime/TimeOneShot.h"
#include "core/text/Str.h"
#include "instrument/RegisteredUnit.h"
#include "instrument/UnitMenuHost.h"
#include "platform/runtime/WinTypes.h"

#include <ctime>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCalSystem;
class CFileSpec;
class CInstConfigT410;
class CInstrumentControllerBase;
class CMonitorTemperature;
class CScrLogMonitor;
struct zEvent;
class CInstLog;
class CInstrument;
class CInstrumentComBase;
class CInstConfigBase;
class CConfigIdleNotifier;
class CSchedStartOrNotDlg;
class IScheduleDiagnostics;
class ISchedDiagRunner;
class IServiceEntries;
class IUnitProblemDiagnostic;
class IUnitList;

class CInstrumentSystemBase : public CUnitMenuHost, public IRegisteredUnit, public COptionKeyNotify {
public:
    static constexpr UINT kIdsUnitLost = 1989;
    static constexpr UINT kIdsUnitMenu = 2016;
    // Offsets in the unit's block of command identifiers.
    static constexpr UINT kManualControlOffset = 0;
    static constexpr UINT kInstrumentWindowOffset = 1;
    static constexpr UINT kLoadCalibrationOffset = 90;
    static constexpr UINT kSaveCalibrationOffset = 91;
    // The service-test file commands: open service-test files with their reports, report them
    // one per file, list them, and open report files.
    static constexpr UINT kOpenServiceFilesOffset = 8;
    static constexpr UINT kReportServiceFilesOffset = 9;
    static constexpr UINT kListServiceFilesOffset = 10;
    static constexpr UINT kOpenReportFilesOffset = 19;
    // The service entries bound once per unit by AddServiceMenu: importing service-test files and
    // the problem-diagnostic package.
    static constexpr UINT kImportServiceTestsOffset = 6;
    static constexpr UINT kScheduledDiagnosticsOffset = 20;
    static constexpr UINT kProblemDiagnosticOffset = 21;
    // The service-test kind of this unit kind's configuration.
    static constexpr int kServiceTestVariant = 0;

    // The main menu host and the service mode are CUnitMenuHost's, reached through this class too.
    // What a started unit adds to its windows once its own are made: the analysis windows of the
    // run subsystem, which sits above this one. Installed once at program start; none adds
    // nothing.
    using TUnitControllersHook = std::function<void(CInstrumentSystemBase& system)>;
    static void SetUnitControllersHook(TUnitControllersHook hook);
    // How the units reach the service tests; installed once at program start, none greys the
    // service entries. Not owned.
    static void SetServiceEntries(IServiceEntries* entries);
    static IServiceEntries* GetServiceEntries();

    explicit CInstrumentSystemBase(CInstrumentComBase* startup);
    virtual ~CInstrumentSystemBase();
    CInstrumentSystemBase(const CInstrumentSystemBase&) = delete;
    CInstrumentSystemBase& operator=(const CInstrumentSystemBase&) = delete;

    // Takes the configuration and opens the unit's event log over it.
    void SetConfig(std::shared_ptr<CInstConfigT410> config);
    const std::shared_ptr<CInstConfigT410>& GetConfig() const { return m_config; }
    CInstLog* GetLog() const { return m_log.get(); }
    // The event log as the windows that share it hold it.
    const std::shared_ptr<CInstLog>& GetSharedLog() const { return m_log; }
    CStr GetUnitName() const;

    // The unit's popup in the main menu: where it was placed and its command value.
    void BuildMenu(int unit, int position, int commandValue);
    void RemoveMenu(int position);
    // Item states on each opening of the menu: the manual-control check mark; manual control and
    // loading a calibration only in service mode; the calibration entries grayed while busy.
    void UpdateMenu();
    INT OnMenuUpdate(zEvent* event);
    INT ToggleManualControl(zEvent* event);
    // What the unit's windows run now, one line each (see CInstrumentControllerBase::DescribeRun).
    CStr DescribeRuns() const;
    // Manual control lasts only as long as service mode: its end (the command or the time limit)
    // takes manual control off the unit, so every schematic of the unit is display-only again.
    void OnOptionKey(int flag, int state) override;
    INT OnLoadCalibrationFile(zEvent* event);
    INT OnSaveCalibrationFile(zEvent* event);
    // The service-test file commands go to the report system; they work in service mode only.
    INT OnServiceTestFiles(zEvent* event);
    // Binds the service entries unless they are bound, however many callers ask, and makes the
    // unit's problem-diagnostic data through the installed service entries when it has none yet;
    // BuildMenu asks once. RemoveServiceMenu unbinds them when bound (RemoveMenu calls it).
    void AddServiceMenu();
    void RemoveServiceMenu();
    bool IsServiceMenuBound() const { return m_serviceMenu != nullptr; }
    INT OnServiceEntry(zEvent* event);
    // Bound, installed, offered and in service mode.
    bool IsServiceTestImportOffered() const;
    // The problem-diagnostic package: the data read again, the dialog; OK writes the data, Cancel
    // reads it again, so that the texts are those of the last confirmed dialog.
    void RunProblemDiagnostic();
    // Scheduled Diagnostics: the schedule timer stopped, the definition read again, its dialog; OK
    // writes the definition, Cancel reads it again, and either way the schedule is looked at, which
    // sets its timer again. The entry's state is the scheduled-diagnostics controller's: a grey entry
    // (reached by a short-cut key) gives the unavailable message instead.
    void EditSchedule();
    // Whether the Scheduled Diagnostics item is greyed now.
    bool IsScheduleEntryGrey();
    IUnitProblemDiagnostic* GetProblemDiagnostic() const { return m_problemDiagnostic.get(); }
    UINT CommandId(UINT offset) const;
    bool HasMenu() const { return m_menuPosition >= 0; }
    int GetMenuPosition() const { return m_menuPosition; }
    int GetMenuCommand() const { return m_menuCommand; }

    // The unit is gone: message 1989 and, on the next turn of the loop, the unit leaves its list
    // (which deletes it). Happens once.
    void UnitLost(bool ask, bool notify) override;
    // The list the unit was placed in, which takes it out when it is lost; set by the list.
    void SetUnitList(IUnitList* list) { m_unitList = list; }
    bool IsLost() const { return m_lost; }
    // Expires when the unit goes: code that shows a box or dialog looks at it afterwards.
    std::weak_ptr<bool> GetAliveToken() const { return m_alive; }

    // The unit's initialisation completed: the poller is the unit's now, and its script log
    // monitors are made.
    virtual void Start(CInstrument* poller);
    // Registers the log monitors with their channels.
    void StartLogMonitors();
    // The unit's information file: a UTF-16 little-endian text with byte-order mark, made anew
    // each time; message 2596 when it could not be written whole.
    static constexpr UINT kIdsInfoFileFailed = 2596;
    bool WriteInfoFile();
    // The calibration items as text lines, one per item; none until the unit has a calibration
    // system.
    virtual void WriteCalibrationText(std::u16string& /*out*/) {}
    // Loads a calibration file into the unit and sends it there; false when it could not be read.
    virtual bool DownloadCalibration(const CFileSpec& /*file*/) { return false; }
    // Saves the unit's calibration to a file, asking first (30370) when it is incomplete.
    static constexpr UINT kIdsIncomplete = 30370;
    static constexpr UINT kIdsLoadQuestion = 2277;
    static constexpr UINT kIdsCalFileTitle = 2564;
    enum : int { kSaveFailed = 0, kSaved = 1, kSaveDeclined = 2 };
    virtual int SaveCalibration(const CFileSpec& /*file*/) { return kSaveFailed; }
    // The backup written before a calibration file is loaded: serial + "LAST.CAL" in the
    // Hardware folder.
    CFileSpec GetCalibrationBackupSpec() const;
    // The proposed name of a saved calibration: serial-yyyy-MM-dd.CAL in the Hardware folder.
    CFileSpec GetProposedCalibrationSpec() const;
    // How the two calibration-file commands ask for a file: the file selector by default; a
    // null spec is a cancelled question.
    using TCalFileQuestion = std::function<CFileSpec(bool save, const CFileSpec& start)>;
    static void SetCalFileQuestion(TCalFileQuestion question);
    // Asks as the two commands do: the question set, else the file selector.
    static CFileSpec AskCalibrationFile(bool save, const CFileSpec& start);
    // The unit's calibration system, made when the unit first reports its calibration block.
    CCalSystem* GetCalSystem() const { return m_calSystem.get(); }
    void SetCalSystem(std::unique_ptr<CCalSystem> system);
    CMonitorTemperature* GetTemperatureMonitor() const { return m_tempMonitor.get(); }
    // The unit's windows: the instrument window (schematic place with the status panel below),
    // the status window; each reopens when it was open at the last program end.
    void CreateUnitWindows();
    void AddController(std::unique_ptr<CInstrumentControllerBase> controller);
    void DeleteControllers();
    const std::vector<std::unique_ptr<CInstrumentControllerBase>>& GetControllers() const {
        return m_controllers;
    }
    CScrLogMonitor* GetLogMonitor(int index) const { return m_logMonitors[index].get(); }
    // Decodes one of the unit's own log records into the event log, the samples' logs and the
    // status line.
    static void FormatLogRecord(const BYTE** record, CScrLogMonitor& monitor,
                                const std::shared_ptr<CInstConfigBase>& config);
    CInstrumentComBase* GetStartupObject() const { return m_startup; }
    CInstrument* GetPoller() const { return m_poller; }

    // The unit's calibration block as last merged; empty before the first one arrived.
    std::vector<BYTE>& GetCalibrationBlock() { return m_calibration; }

    // Scheduled diagnostics: the definition and the controller that runs its tests. The schedule
    // is looked at when its timer expires, whenever the unit's busy state changes and when the
    // user declines an offer.
    static constexpr DWORD kScheduleRecheckMs = 3'600'000;
    static constexpr DWORD kScheduleWaitLimitMs = 7'200'000;
    // Looks at the new schedule at once.
    void SetScheduleData(std::unique_ptr<IScheduleDiagnostics> schedule, ISchedDiagRunner* runner);
    IScheduleDiagnostics* GetScheduleData() const { return m_schedule.get(); }
    void CheckSchedule();
    bool IsScheduleDue(int k, std::time_t now) const;
    // Offers the entry's tests unless the unit is busy.
    void StartScheduledEntry(int k);
    // Local hour x 3600 + minute x 60 + second.
    static int SecondsOfDay(std::time_t time);
    // Seconds from now until a pending entry should be looked at again.
    long long PendingWait(int k, std::time_t now) const;
    const CTimeOneShot& GetScheduleTimer() const { return m_scheduleTimer; }
    const std::vector<CSchedStartOrNotDlg*>& GetScheduleDialogs() const { return m_scheduleDialogs; }
    void OnScheduleDialogGone(CSchedStartOrNotDlg* dialog);
    void OnTimerId(int id);

private:
    class CServiceMenu;

    void CloseScheduleDialogs();

    CInstrumentComBase* m_startup;
    std::shared_ptr<CInstConfigT410> m_config;
    std::shared_ptr<CInstLog> m_log;
    CInstrument* m_poller = nullptr;
    std::vector<BYTE> m_calibration;
    std::unique_ptr<CCalSystem> m_calSystem;
    std::unique_ptr<CMonitorTemperature> m_tempMonitor;
    int m_menuPosition = -1;
    int m_menuCommand = 0;
    std::unique_ptr<CScrLogMonitor> m_logMonitors[2];
    std::vector<std::unique_ptr<CInstrumentControllerBase>> m_controllers;
    bool m_lost = false;
    IUnitList* m_unitList = nullptr;
    std::unique_ptr<IScheduleDiagnostics> m_schedule;
    ISchedDiagRunner* m_scheduleRunner = nullptr;
    CTimeIDOneShot<CInstrumentSystemBase, int> m_scheduleTimer{this, 0};
    std::unique_ptr<CConfigIdleNotifier> m_idleNotifier;
    std::vector<CSchedStartOrNotDlg*> m_scheduleDialogs;
    std::unique_ptr<CServiceMenu> m_serviceMenu;
    std::unique_ptr<IUnitProblemDiagnostic> m_problemDiagnostic;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class CInstrumentSystemT300 : public CInstrumentSystemBase {
public:
    using CInstrumentSystemBase::CInstrumentSystemBase;

    void WriteCalibrationText(std::u16string& out) override;
    bool DownloadCalibration(const CFileSpec& file) override;
    int SaveCalibration(const CFileSpec& file) override;
};

// Today's local date as "yyyy-MM-dd".
CStr FormatTodayDate();
