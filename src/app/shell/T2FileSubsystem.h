#pragma once
// This model's file subsystem: the program's files as a whole, plus the settings the analyses
// and the temperature monitor read: the atmospheric pressure, whether the transducer offset is
// set at the start of an analysis, and whether the temperature monitor runs. They are read from
// the "private" section of the INI file when the subsystem is made and written back when it
// goes. Its commands edit them (10013, 10014) and average samples (8000).
#include "app/shell/DAtmosphericPress.h"
#include "core/catalogue/FileSubsystem.h"

#include <functional>

class CT2FileSubsystem : public CFileSubsystem {
public:
    static constexpr UINT kSampleAveragingCommand = 8000;
    static constexpr UINT kAtmosphereCommand = 10013;
    static constexpr UINT kTempMonitorCommand = 10014;

    // Runs the temperature-warning dialog over the flag; true on OK (the flag is then kept).
    using TTempMonitorDialog = std::function<bool(WORD& monitorOn)>;
    // Runs the sample-averaging dialog.
    using TSampleAveragingDialog = std::function<void()>;

    CT2FileSubsystem(const CStr& familyName, const CFileSpec& iniSpec);
    ~CT2FileSubsystem() override;

    void SubscribeMenuCommands(IFileSubsystemMenu& menu) override;
    // The three commands; false for any other.
    bool OnCommand(UINT commandId);

    // The dialogs of the subsystems that own them, installed when those start.
    void SetTempMonitorDialog(TTempMonitorDialog dialog) { m_tempMonitorDialog = std::move(dialog); }
    void SetSampleAveragingDialog(TSampleAveragingDialog dialog) { m_sampleAveraging = std::move(dialog); }

    const DAtmosphericPress& GetAtmosphericPress() const { return m_atmosphericPress; }
    WORD GetSetXdcrOffset() const { return m_setXdcrOffset; }
    WORD GetTempMonitorOn() const { return m_tempMonitorOn; }

    // The stored form of the pressure: thousandths of the base unit, rounded up. A value that
    // is a whole number of thousandths but for the binary fraction (14.7) stays that number,
    // so that what is read back is written back unchanged.
    static int PressureToStored(double pressure);
    static double StoredToPressure(int stored);

private:
    void ReadSettings();
    void WriteSettings();
    void EditAtmosphere();
    void EditTempMonitor();

    DAtmosphericPress m_atmosphericPress;
    WORD m_setXdcrOffset = 1;
    WORD m_tempMonitorOn = 1;
    TTempMonitorDialog m_tempMonitorDialog;
    TSampleAveragingDialog m_sampleAveraging;
};
