/*
 * Keeps the pressure and two flags in step with the INI file and lets menu commands edit them. The
 * constructor reads them and the destructor writes them, so an edit reaches the file only when the
 * object goes. In between, SubscribeMenuCommands routes the three commands to OnCommand, which
 * opens the matching dialog.
 */
#include "app/shell/T2FileSubsystem.h"

#include "app/shell/AtmosphereDlg.h"
#include "platform/window/Wnd.h"

#include <cmath>
#include <limits>

namespace {

constexpr const WCHAR* kSetXdcrOffsetKey = u"SetXdcrOffset";
constexpr const WCHAR* kTempMonitorOnKey = u"TempMonitorOn";
constexpr const WCHAR* kAtmosphereKey = u"Atmosphere";
constexpr double kStoredScale = 1000.0;
// Products closer than this to a whole number of thousandths count as that number.
constexpr double kStoredResolution = 1e6;

} // namespace

CT2FileSubsystem::CT2FileSubsystem(const CStr& familyName, const CFileSpec& iniSpec)
    : CFileSubsystem(familyName, iniSpec) {
    if (IsValid())
        ReadSettings();
}

CT2FileSubsystem::~CT2FileSubsystem() {
    // Runs before the base class is destroyed, while the INI file behind GetIni can still be used.
    WriteSettings();
}

int CT2FileSubsystem::PressureToStored(double pressure) {
    // 14.7 * 1000 is 14700.000000000002 in binary: the plain ceiling would store 14701 and the
    // value would creep up by one on every run.
    const double thousandths = std::round(pressure * kStoredScale * kStoredResolution) / kStoredResolution;
    const double stored = std::ceil(thousandths);
    // Written as a negated range test so that NaN, which fails both comparisons, also takes the
    // default. Converting a double outside the range of int would be undefined.
    if (!(stored >= std::numeric_limits<int>::min() && stored <= std::numeric_limits<int>::max()))
        return static_cast<int>(std::ceil(DAtmosphericPress::Formatter().GetDefault() * kStoredScale));
    return static_cast<int>(stored);
}

double CT2FileSubsystem::StoredToPressure(int stored) {
    return stored / kStoredScale;
}

void CT2FileSubsystem::ReadSettings() {
    CIniFile& ini = GetIni();
    int value = 1;
    ini.GetInt(INI_PRIVATE, CStr(kSetXdcrOffsetKey), value, 1);
    m_setXdcrOffset = value != 0 ? 1 : 0;
    ini.GetInt(INI_PRIVATE, CStr(kTempMonitorOnKey), value, 1);
    m_tempMonitorOn = value != 0 ? 1 : 0;
    // The default goes through the stored form as well, so a default and a value from the file are
    // turned back by the same division: 14700 becomes 14.7.
    const int defaultStored = PressureToStored(m_atmosphericPress.GetValue());
    ini.GetInt(INI_PRIVATE, CStr(kAtmosphereKey), value, defaultStored);
    m_atmosphericPress.SetValue(StoredToPressure(value));
}

void CT2FileSubsystem::WriteSettings() {
    CIniFile& ini = GetIni();
    ini.WriteInt(INI_PRIVATE, CStr(kSetXdcrOffsetKey), m_setXdcrOffset != 0 ? 1 : 0);
    ini.WriteInt(INI_PRIVATE, CStr(kTempMonitorOnKey), m_tempMonitorOn != 0 ? 1 : 0);
    ini.WriteInt(INI_PRIVATE, CStr(kAtmosphereKey), PressureToStored(m_atmosphericPress.GetValue()));
}

void CT2FileSubsystem::SubscribeMenuCommands(IFileSubsystemMenu& menu) {
    CFileSubsystem::SubscribeMenuCommands(menu);
    for (const UINT id : {kAtmosphereCommand, kTempMonitorCommand, kSampleAveragingCommand})
        menu.SubscribeCommand(id, [this, id] { OnCommand(id); });
}

bool CT2FileSubsystem::OnCommand(UINT commandId) {
    switch (commandId) {
    case kSampleAveragingCommand:
        // The command counts as handled even when no dialog has been installed; false is kept for
        // identifiers that are not served here.
        if (m_sampleAveraging)
            m_sampleAveraging();
        return true;
    case kAtmosphereCommand:
        EditAtmosphere();
        return true;
    case kTempMonitorCommand:
        EditTempMonitor();
        return true;
    default:
        return false;
    }
}

void CT2FileSubsystem::EditAtmosphere() {
    CAtmosphereDlg dialog(AfxGetMainWnd(), m_atmosphericPress, m_setXdcrOffset);
    if (!dialog.RunModal())
        return;
    m_atmosphericPress = dialog.GetPressure();
    m_setXdcrOffset = dialog.GetSetXdcrOffset();
}

void CT2FileSubsystem::EditTempMonitor() {
    if (!m_tempMonitorDialog)
        return;
    // The dialog works on a copy, so a cancelled edit leaves the member alone. On OK any nonzero
    // value is kept as 1.
    WORD monitorOn = m_tempMonitorOn;
    if (m_tempMonitorDialog(monitorOn))
        m_tempMonitorOn = monitorOn != 0 ? 1 : 0;
}
