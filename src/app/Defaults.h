#pragma once
// The program's settings: the INI file beside the program (through which every subsystem reads
// and writes its keys), the grid, histogram and print settings, the default file masks and
// sample file, the options dialog, and service mode with its password and its 73-hour limit.
#include "core/storage/FileSpec.h"
#include "core/storage/IniFile.h"
#include "core/text/Str.h"
#include "forms/views/EventServer.h"

class zMenu;

#include <array>
#include <cstdint>
#include <memory>

class CDefaults {
public:
    // Line style of the grid lines, as the options dialog offers them.
    enum EGridStyle : LONG { GRID_STYLE_PRIMARY = 0, GRID_STYLE_SECONDARY = 1 };

    // Menu command identifiers and the window timer of service mode.
    static constexpr UINT kEditOptionsCommand = 1031;
    static constexpr UINT kFillHistCommand = 1032;
    static constexpr UINT kServiceModeCommand = 1097;
    static constexpr UINT_PTR kServiceModeTimer = 12;
    static constexpr UINT kServiceModeTimerPeriod = 60'000;
    // 73 hours.
    static constexpr std::int64_t kServiceModeSeconds = 262'800;
    // Posted to the main window after a settings command.
    static constexpr UINT kSettingsChangedMessage = 1324;

    // Valid only when the INI file exists beside the program; otherwise message 1563 is posted.
    CDefaults();
    virtual ~CDefaults();
    CDefaults(const CDefaults&) = delete;
    CDefaults& operator=(const CDefaults&) = delete;

    // "*.$$$" for a type it does not know.
    virtual CStr GetFileMask(UINT fileTypeId) const;
    // Commands 1031, 1032 and 1097 on the menu hub.
    virtual void RegisterCommands(CEventServer& menuHub);
    // The same on the main menu, which also gets the check mark of 1097 at every update pass.
    void RegisterCommands(zMenu& menu);
    // Marks 1097 while service mode is on; never claims the event.
    INT OnInitMenu(zEvent* event);

    void Load();
    void Save();
    // Runs the options dialog (form 1196); true when it ended with OK (the settings are then saved).
    bool EditOptions();
    // The program folder with the executable's name and the extension SMP.
    CFileSpec GetDefaultSampleFile() const;
    // The grid-line styles of a graph axis: 0 none, 1 or 2 the line style (EGridStyle + 1). The axis's scale
    // flag picks the first or the second pair of flags; an axis of kind 3 has no vertical grid.
    void ApplyHorizontalGrid(BYTE scaleFlag, BYTE& majorStyle, BYTE& minorStyle) const;
    void ApplyVerticalGrid(LONG axisKind, BYTE scaleFlag, BYTE& majorStyle, BYTE& minorStyle) const;

    // Menu handlers; each counts as handled.
    INT OnCommand(zEvent* event);
    INT ToggleServiceMode(zEvent* event);
    // On the main window's timer 12: ends service mode 262,800 s after it began.
    void CheckServiceModeTimeout();

    bool IsValid() const { return m_valid != 0; }
    CIniFile* GetIniFile() const { return m_ini.get(); }
    const CFileSpec& GetIniFileSpec() const { return m_iniSpec; }
    const CStr& GetProgramFolder() const { return m_programFolder; }
    const CFileSpec& GetProgramFile() const { return m_programFile; }
    // 0 screen, 1 printer, 2 file.
    WORD GetPrintFromScreenDest() const { return m_printFromScreenDest; }
    bool GetFillHist() const { return m_fillHist != 0; }
    bool IsServiceModeOn() const { return m_serviceMode != 0; }
    bool IsQvnosCompatible() const { return m_qvnosCompatible != 0; }
    // Four horizontal flags (0 to 3), then four vertical (4 to 7).
    bool GetGridFlag(int index) const;
    EGridStyle GetMajorStyle() const { return m_majorStyle; }
    EGridStyle GetMinorStyle() const { return m_minorStyle; }

private:
    // Keeps the pressure-rate unit (the evacuation rate's) with the pressure unit chosen.
    class CPressureRateFollower;

    void LoadGrid();
    void LoadPrintFromScreenDest();
    void StartServiceMode();
    void EndServiceMode();

    WORD m_valid = 0;
    std::unique_ptr<CIniFile> m_ini;
    CStr m_programFolder;
    CFileSpec m_programFile;
    CFileSpec m_iniSpec;
    WORD m_printFromScreenDest = 0;
    WORD m_fillHist = 0;
    std::array<BYTE, 8> m_gridFlags{};
    EGridStyle m_majorStyle = GRID_STYLE_PRIMARY;
    EGridStyle m_minorStyle = GRID_STYLE_PRIMARY;
    WORD m_qvnosCompatible = 0;
    WORD m_serviceMode = 0;
    UINT_PTR m_serviceTimer = 0;
    HWND m_timerWindow = nullptr;
    std::int64_t m_serviceStart = 0;
    CEventServer* m_menuHub = nullptr;
    zMenu* m_menu = nullptr;
    std::unique_ptr<CPressureRateFollower> m_rateFollower;
};

// The program's settings object, set by start-up (null before and after).
CDefaults* GetProgramDefaults();
void SetProgramDefaults(CDefaults* defaults);
