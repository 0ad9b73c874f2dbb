#pragma once
// The configuration of one instrument unit, shared by every object of the unit: its identity
// (number, serial), its settings from its own section "Unit %d" of the program INI file, the
// names of its files in the Hardware folder, the identification texts the unit reports, its busy
// state and the manual-control flag. Observers hear when the busy state or the manual-control
// flag changes.
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"
#include "platform/runtime/WinTypes.h"
#include "platform/window/Geometry.h"

#include <functional>
#include <vector>

class CEventServer;
class CIniFile;
class CInstConfigData;
class CInstConfigNotify;
struct zEvent;

class CInstConfigBase {
public:
    static constexpr int kDefaultCommandBase = 4000;
    static constexpr int kCommandsPerUnit = 100;
    // Offset of the information-dialog command within the unit's block.
    static constexpr int kInfoCommandOffset = 3;
    // Longest value read from the unit's section.
    static constexpr int kMaxValueLength = 80;
    static constexpr DWORD kCommandEvent = 9;

    // Reads the unit's settings. A command base of 0 means the default; with a command server the
    // information dialog is subscribed there under GetCommandBase() + 3.
    CInstConfigBase(WORD unit, int commandBase, CEventServer* commandServer);
    virtual ~CInstConfigBase();
    CInstConfigBase(const CInstConfigBase&) = delete;
    CInstConfigBase& operator=(const CInstConfigBase&) = delete;

    virtual CStr GetDisplayName() const;
    virtual CFileSpec GetStateFileSpec() const { return m_stateFile; }
    virtual bool IsBusy() const { return m_busy != 0; }
    // Observers hear it on every call.
    virtual void SetBusy();
    // Observers hear it only when the unit was busy.
    virtual void ClearBusy();
    virtual void ShowInfoDialog() {}

    int GetUnitNumber() const { return m_unit; }
    const CStr& GetSerial() const { return m_serial; }
    CStr GetSectionName() const { return m_section; }
    int GetCommandBase() const { return m_commandBase + kCommandsPerUnit * (m_unit - 1); }
    const CStr& GetPort() const { return m_port; }
    // A secret: callers hand it to the unit and never log or show it.
    const CStr& GetAccessToken() const { return m_accessToken; }
    COLORREF GetBackColor() const { return m_backColor; }
    COLORREF GetTextColor() const { return m_textColor; }
    const CStr& GetIdentText1() const { return m_identText1; }
    const CStr& GetIdentText2() const { return m_identText2; }
    void SetIdentTexts(const CStr& text1, const CStr& text2);
    const CStr& GetApplicationName() const { return m_applicationName; }
    bool IsSessionChanged() const { return m_sessionChanged != 0; }

    const CFileSpec& GetHardwareFolder() const { return m_hardwareFolder; }
    const CFileSpec& GetFirmwareImageSpec() const { return m_firmwareImage; }
    const CFileSpec& GetCalibrationFileSpec() const { return m_calibrationFile; }
    const CFileSpec& GetConfigFileSpec() const { return m_unitConfigFile; }
    const CFileSpec& GetSchedDiagFileSpec() const { return m_schedDiagFile; }
    const CFileSpec& GetProbDiagFileSpec() const { return m_probDiagFile; }
    CFileSpec GetInfoFileSpec() const;
    CFileSpec GetIniFileSpec() const;

    // More than two characters, the first three D, E, M in any case.
    bool IsDemoSerial() const { return IsDemoSerial(m_serial); }
    static bool IsDemoSerial(const CStr& serial);

    // The key of the unit's section, at most 80 characters, from `ini` or the program INI file.
    // A missing key gives the default, and so does an empty value unless keepEmpty.
    void ReadUnitString(const CStr& key, CStr& out, const CStr& defaultText, const CIniFile* ini = nullptr,
                        bool keepEmpty = false) const;
    // Into `ini` when given, else into the program INI file.
    void WriteUnitString(const CStr& key, const CStr& value, CIniFile* ini = nullptr) const;

    // Notes whether the unit reports another session than last time, and keeps the new one.
    void SetSessionID(DWORD session);

    void SetManualControl(bool on);
    bool IsManualControl() const { return m_manualControl != 0; }

    // What runs on the unit now, one line for each window's run, named for the operator; empty
    // while nothing runs. The unit object answers it while it stands.
    using TRunDescriber = std::function<CStr()>;
    void SetRunDescriber(TRunDescriber describer) { m_runDescriber = std::move(describer); }
    CStr DescribeRuns() const { return m_runDescriber ? m_runDescriber() : CStr(); }

    // The information command: opens the dialog and counts as handled.
    INT OnInfoCommand(zEvent* event);

protected:
    // Every data observer in list order; one that leaves meanwhile is skipped.
    void ForEachDataObserver(const std::function<void(CInstConfigData&)>& call);

private:
    friend class CInstConfigData;
    friend class CInstConfigNotify;

    void ReadColours();
    void BuildFileNames();
    CFileSpec HardwareFile(const CStr& name, const WCHAR* extension) const;
    void AddDataObserver(CInstConfigData* observer);
    void RemoveDataObserver(CInstConfigData* observer);
    void AddNotifyObserver(CInstConfigNotify* observer);
    void RemoveNotifyObserver(CInstConfigNotify* observer);

    int m_unit;
    int m_commandBase;
    CStr m_serial;
    CStr m_port;
    CStr m_accessToken;
    COLORREF m_backColor = RGB(255, 255, 255);
    COLORREF m_textColor = RGB(0, 0, 0);
    CStr m_identText1;
    CStr m_identText2;
    CStr m_applicationName;
    BYTE m_sessionChanged = 0;
    CStr m_section;
    CFileSpec m_hardwareFolder;
    CFileSpec m_firmwareImage;
    CFileSpec m_stateFile;
    CFileSpec m_calibrationFile;
    CFileSpec m_unitConfigFile;
    CFileSpec m_schedDiagFile;
    CFileSpec m_probDiagFile;
    WORD m_busy = 0;
    std::vector<CInstConfigData*> m_dataObservers;
    std::vector<CInstConfigNotify*> m_notifyObservers;
    int m_manualControl = 0;
    CEventServer* m_commandServer = nullptr;
    TRunDescriber m_runDescriber;
};
