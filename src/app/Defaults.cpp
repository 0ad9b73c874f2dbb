/*
 * Loads settings from an INI file, holds them in memory, and changes them through menu commands
 * and a dialog. The constructor checks the file before Load reads it, and the object counts as
 * valid only after that. Menu events reach OnCommand, which tells the main window by a posted
 * message, and ToggleServiceMode; both change members that the getters report. Service mode
 * switched on by command runs on a window timer and a start time, and ends by command, by timeout
 * or with the object. The destructor withdraws the handlers, so the menu hub must outlive the
 * object.
 */
#include "app/Defaults.h"

#include "app/OptionKeyNotify.h"
#include "app/ProgramFile.h"
#include "app/TestPasswordDlg.h"
#include "app/zMenu.h"
#include "core/runtime/ReportDestinationNames.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/SubsetFileFormat.h"
#include "core/units/BaseUnits.h"
#include "core/units/BaseUnitsNotify.h"
#include "core/units/UnitFamilies.h"
#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMRadioField.h"
#include "forms/views/MessageFormDlg.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/runtime/RegularFile.h"
#include "platform/window/Wnd.h"

#include <boost/format.hpp>
#include <cerrno>
#include <cstdio>
#include <system_error>

namespace {

constexpr UINT kIdsIniMissing = 1563;
// "The file %1% could not be used (error %2%: %3%)."
constexpr UINT kIdsFileError = 1392;
constexpr UINT kIdsProgramName = 1;
constexpr UINT kOptionsForm = 1196;
constexpr DWORD kCommandEvent = 9;
constexpr int kGridTextLength = 128;
constexpr int kDestinationNameLength = 100;

// The check boxes of the options dialog for the four horizontal, then the four vertical flags.
constexpr int kGridFlagControls[8] = {1111, 1110, 1119, 1118, 1113, 1112, 1121, 1120};

// The report destinations by index; an index above 2 is not a print destination.
constexpr const auto& kDestinationNames = NReportDestination::kNameIds;
constexpr WORD kLastPrintDestination = 2;

struct SMaskEntry {
    const char16_t* mask;
    std::initializer_list<UINT> types;
};

// The first row that holds the type wins, so a type belongs in one row only: 551 gives *.SMP and
// 320 gives *.ADP.
const SMaskEntry kFileMasks[] = {
    {u"*.SMP", {300, 501, 551, 625, 700, 706, 901, 1300, 1401, 1451}},
    {u"*.ANC", {302, 502, 552, 627, 701, 1303, 1403, 1453}},
    {u"*.RPO", {304, 503, 554, 629, 702, 1304, 1404, 1454}},
    {u"*.ADP", {320}},
    {u"*.MTH", {338, 341, 635, 900}},
    {u"*.MTP", {553, 634, 1302}},
    {u"*.PEN", {628}},
    {u"*.DEG", {725}},
    {u"*.STB", {1021}},
    {u"*.SVT", {1050}},
    {u"*.SVT-067", {1620}},
};

// sscanf's %i rules; answers how many integers were read.
int ScanInts(const CStr& text, const char* format, int* a, int* b, int* c = nullptr, int* d = nullptr) {
    // A two-number format leaves c and d null; sscanf ignores such surplus arguments. With %i a
    // leading 0x means hexadecimal and a leading 0 octal, so 010 reads as 8.
    return std::sscanf(text.GetNarrow(), format, a, b, c, d);
}

CStr IntsText(std::initializer_list<int> values) {
    std::string text;
    for (const int value : values)
        text += (text.empty() ? "" : " ") + std::to_string(value);
    CStr result;
    result = text;
    return result;
}

HWND MainWindow() {
    return AfxGetMainWnd();
}

BYTE AxisStyle(BYTE flag, CDefaults::EGridStyle style) {
    if (!flag)
        return 0;
    return style == CDefaults::GRID_STYLE_PRIMARY ? 1 : 2;
}

// Folds every non-zero number into the secondary style, so a stray 7 in the INI file cannot become
// an enum value outside the two.
CDefaults::EGridStyle ToGridStyle(int value) {
    return value != 0 ? CDefaults::GRID_STYLE_SECONDARY : CDefaults::GRID_STYLE_PRIMARY;
}

CDefaults*& ProgramDefaultsSlot() {
    static CDefaults* defaults = nullptr;
    return defaults;
}

} // namespace

namespace {

bool HasUnitCode(const CUnitsType& family, short code) {
    for (const UnitTableRecord* record = family.GetRecords(); record && record->code != UNIT_CODE_END;
         ++record) {
        if (record->code == code)
            return true;
    }
    return false;
}

// Why the settings file that is there cannot be read: a pipe, a socket, a device or a folder in
// its place reads as an empty file, which would start the program without units and without a
// word. 0 when it is a plain file (or could not be looked at, which the reads then meet).
int UnreadableIniReason(const CFileSpec& spec) {
    NPlatform::EEntryKind kind = NPlatform::EEntryKind::Regular;
    std::int64_t writeTime = 0;
    std::error_code ec;
    if (!NPlatform::EntryKindAndWriteTime(spec.GetLocalPath(), kind, writeTime, ec))
        return 0;
    if (kind == NPlatform::EEntryKind::Folder)
        return EISDIR;
    return kind == NPlatform::EEntryKind::Other ? NSubsetFile::ERR_NOT_A_FILE : 0;
}

// The settings are read before the program's message service is there: the box is shown directly,
// as the start-up's own failures are, and the program's start then reports its settings failed.
void TellUnreadableIni(const CFileSpec& spec, int reason) {
    const CStr text(FormatFromResource(kIdsFileError) % spec.GetDisplayPath() % reason %
                    FileErrorText(reason));
    // Logged first, because the box holds the program until it is closed.
    PostLogMessage(text);
    MessageBox(nullptr, text.Value().c_str(), CStr(kIdsProgramName).Value().c_str(), MB_OK | MB_ICONWARNING);
}

} // namespace

// A rate of pressure is shown per minute in the pressure unit the operator chose (MPa/min with
// MPa); the Units dialog offers the pressure only, so the rate follows it.
class CDefaults::CPressureRateFollower : public CBaseUnitsNotify {
public:
    // Changes the rate only when its family has the pressure's code, since the same code is used
    // in both families; otherwise the rate keeps its unit.
    static void Follow(short pressureCode) {
        CBaseUnits& units = CBaseUnits::Instance();
        const CUnitsType& rate = PressureRate_T::Instance();
        if (!HasUnitCode(rate, pressureCode) || units.GetActiveUnit(rate) == pressureCode)
            return;
        units.SetActiveUnit(rate, pressureCode);
    }
    void OnUnitChanged(CUnitsType family, short code) override {
        // Other families, the rate's own included, are passed over, so setting the rate cannot set
        // off another round.
        if (family.IsSameType(Pressure_T::Instance()))
            Follow(code);
    }
};

CDefaults::CDefaults() {
    m_programFile = GetProgramFileSpec();
    m_programFolder = m_programFile.GetFolder();
    m_iniSpec = GetProgramIniSpec();
    m_ini = std::make_unique<CIniFile>(m_iniSpec);
    if (!m_ini->Exists()) {
        PostUserMessageId(kIdsIniMissing);
        return;
    }
    if (const int reason = UnreadableIniReason(m_iniSpec); reason != 0) {
        TellUnreadableIni(m_iniSpec, reason);
        return;
    }
    Load();
    // Reached only after both checks and Load, so IsValid stays false for a missing or unreadable
    // file and the settings keep their initial values.
    m_valid = 1;
}

CDefaults::~CDefaults() {
    // The mode lives with the settings that hold it: a program started again begins from its INI.
    if (m_serviceMode)
        EndServiceMode();
    // The hub and the menu were given this object as a handler, so both are told before it goes;
    // each pointer is null if that registration never took place.
    if (m_menuHub)
        m_menuHub->Unsubscribe(this, kCommandEvent);
    if (m_menu)
        m_menu->Unsubscribe(this, MENU_EVENT_UPDATE);
}

CStr CDefaults::GetFileMask(UINT fileTypeId) const {
    for (const SMaskEntry& entry : kFileMasks) {
        for (const UINT type : entry.types) {
            if (type == fileTypeId)
                return CStr(entry.mask);
        }
    }
    return CStr(u"*.$$$");
}

void CDefaults::RegisterCommands(CEventServer& menuHub) {
    m_menuHub = &menuHub;
    menuHub.Subscribe(this, &CDefaults::OnCommand, kCommandEvent, kFillHistCommand, 0);
    menuHub.Subscribe(this, &CDefaults::OnCommand, kCommandEvent, kEditOptionsCommand, 0);
    menuHub.Subscribe(this, &CDefaults::ToggleServiceMode, kCommandEvent, kServiceModeCommand, 0);
}

void CDefaults::RegisterCommands(zMenu& menu) {
    // The cast selects the overload for the hub; without it this call would choose the zMenu
    // version again and never end.
    RegisterCommands(static_cast<CEventServer&>(menu));
    m_menu = &menu;
    menu.SubscribeMenuUpdate(this, &CDefaults::OnInitMenu);
}

INT CDefaults::OnInitMenu(zEvent*) {
    if (!m_menu)
        return 0;
    m_menu->CheckCommand(kServiceModeCommand, IsServiceModeOn());
    m_menu->CheckCommand(kFillHistCommand, GetFillHist());
    return 0;
}

void CDefaults::Load() {
    CBaseUnits::Instance().LoadUserUnits(m_iniSpec);
    // The follower does not exist yet on the first Load, so the rate is matched to the loaded
    // pressure unit once by hand.
    CPressureRateFollower::Follow(CBaseUnits::Instance().GetActiveUnit(Pressure_T::Instance()));
    if (!m_rateFollower)
        m_rateFollower = std::make_unique<CPressureRateFollower>();
    LoadGrid();
    int value = 0;
    m_ini->GetInt(INI_PRIVATE, CStr(u"FillHist"), value, 0);
    m_fillHist = value != 0 ? 1 : 0;
    LoadPrintFromScreenDest();
    m_ini->GetInt(INI_PRIVATE, CStr(u"QvnosCompatable"), value, 0);
    m_qvnosCompatible = value != 0 ? 1 : 0;
    // A mode on from the start has neither timer nor time limit; the option-key flag goes with it,
    // so that the windows that read the flag see the same mode as the menus.
    m_ini->GetInt(INI_PRIVATE, CStr(u"StartServiceMode"), value, 0);
    m_serviceMode = value != 0 ? 1 : 0;
    if (m_serviceMode)
        SetOptionKeyFlag(kOptionKeyServiceMode);
}

void CDefaults::LoadGrid() {
    CStr horizontal;
    CStr vertical;
    CStr styles;
    m_ini->GetString(INI_PRIVATE, CStr(u"GridHorz"), horizontal, kGridTextLength, CStr());
    m_ini->GetString(INI_PRIVATE, CStr(u"GridVert"), vertical, kGridTextLength, CStr());
    m_ini->GetString(INI_PRIVATE, CStr(u"GridLineStyle"), styles, kGridTextLength, CStr());
    int h[4] = {};
    int v[4] = {};
    int s[2] = {};
    // All ten numbers must be read for the newer keys to count. One short line, such as 1 0 1 in
    // GridHorz, gives a count of 3 and sends the whole grid to the older keys.
    const bool complete = ScanInts(horizontal, "%i %i %i %i", &h[0], &h[1], &h[2], &h[3]) == 4 &&
                          ScanInts(vertical, "%i %i %i %i", &v[0], &v[1], &v[2], &v[3]) == 4 &&
                          ScanInts(styles, "%i %i", &s[0], &s[1]) == 2;
    if (complete) {
        for (int i = 0; i < 4; ++i) {
            m_gridFlags[i] = h[i] == 1 ? 1 : 0;
            m_gridFlags[4 + i] = v[i] == 1 ? 1 : 0;
        }
        m_majorStyle = ToGridStyle(s[0]);
        m_minorStyle = ToGridStyle(s[1]);
        return;
    }
    // The older keys: which major lines, and one style for all.
    m_gridFlags.fill(0);
    // GridMode 1 means vertical lines, 2 horizontal, 3 both, and other numbers neither. Only the
    // even places, the major flags, are set, so mode 2 gives 1 0 1 0 0 0 0 0 and no minor lines.
    int mode = 3;
    int style = 1;
    m_ini->GetInt(INI_PRIVATE, CStr(u"GridMode"), mode, 3);
    m_ini->GetInt(INI_PRIVATE, CStr(u"GridStyle"), style, 1);
    const bool verticalMajors = mode == 1 || mode == 3;
    const bool horizontalMajors = mode == 2 || mode == 3;
    m_gridFlags[0] = m_gridFlags[2] = horizontalMajors ? 1 : 0;
    m_gridFlags[4] = m_gridFlags[6] = verticalMajors ? 1 : 0;
    m_majorStyle = m_minorStyle = ToGridStyle(style);
}

void CDefaults::LoadPrintFromScreenDest() {
    CStr name;
    m_ini->GetString(INI_PUBLIC, CStr(u"PrintFromScreenDest"), name, kDestinationNameLength,
                     CStr(u"Invalid"));
    m_printFromScreenDest = 0;
    for (WORD index = 0; index < std::size(kDestinationNames); ++index) {
        if (name == CStr(kDestinationNames[index])) {
            m_printFromScreenDest = index <= kLastPrintDestination ? index : 0;
            return;
        }
    }
}

// Writes the three newer grid keys, which LoadGrid prefers from then on over GridMode and
// GridStyle. Some settings that Load reads, such as PrintFromScreenDest, are not written back.
void CDefaults::Save() {
    CBaseUnits::Instance().SaveUserUnits(m_iniSpec);
    m_ini->WriteInt(INI_PRIVATE, CStr(u"FillHist"), m_fillHist);
    const auto& f = m_gridFlags;
    m_ini->WriteString(INI_PRIVATE, CStr(u"GridHorz"), IntsText({f[0], f[1], f[2], f[3]}));
    m_ini->WriteString(INI_PRIVATE, CStr(u"GridVert"), IntsText({f[4], f[5], f[6], f[7]}));
    m_ini->WriteString(INI_PRIVATE, CStr(u"GridLineStyle"), IntsText({m_majorStyle, m_minorStyle}));
}

bool CDefaults::EditOptions() {
    // The fields work on these copies through pointers, so the copies have to outlive the dialog,
    // and a cancelled dialog leaves the members as they were.
    std::array<short, 8> flags{};
    for (std::size_t i = 0; i < flags.size(); ++i)
        flags[i] = m_gridFlags[i];
    unsigned short major = static_cast<unsigned short>(m_majorStyle);
    unsigned short minor = static_cast<unsigned short>(m_minorStyle);

    CMessageFormDlg dialog(AfxGetMainWnd(), kOptionsForm);
    for (std::size_t i = 0; i < flags.size(); ++i)
        dialog.AddField(new CMMCheckField(kGridFlagControls[i], &flags[i]));
    dialog.AddField(new CMMRadioField(1114, 1115, &major));
    dialog.AddField(new CMMRadioField(1116, 1117, &minor));
    if (!dialog.RunModal())
        return false;

    for (std::size_t i = 0; i < flags.size(); ++i)
        m_gridFlags[i] = flags[i] != 0 ? 1 : 0;
    m_majorStyle = ToGridStyle(major);
    m_minorStyle = ToGridStyle(minor);
    Save();
    return true;
}

CFileSpec CDefaults::GetDefaultSampleFile() const {
    CFileSpec sample(m_programFile);
    sample.SetName(GetExecutableName());
    sample.SetExtension(CStr(u"SMP"));
    return sample;
}

// An index outside 0 to 7 answers false; the lower bound is tested before the cast, which would
// turn -1 into a huge number.
bool CDefaults::GetGridFlag(int index) const {
    return index >= 0 && index < static_cast<int>(m_gridFlags.size()) &&
           m_gridFlags[static_cast<std::size_t>(index)];
}

// A set scale flag takes places 0 and 1, a clear one 2 and 3; the first of a pair is for major
// lines, the second for minor ones. With 1 0 in the pair and both styles secondary, the result is
// major 2 and minor 0.
void CDefaults::ApplyHorizontalGrid(BYTE scaleFlag, BYTE& majorStyle, BYTE& minorStyle) const {
    const std::size_t first = scaleFlag ? 0 : 2;
    majorStyle = AxisStyle(m_gridFlags[first], m_majorStyle);
    minorStyle = AxisStyle(m_gridFlags[first + 1], m_minorStyle);
}

void CDefaults::ApplyVerticalGrid(LONG axisKind, BYTE scaleFlag, BYTE& majorStyle, BYTE& minorStyle) const {
    if (axisKind == 3) {
        majorStyle = minorStyle = 0;
        return;
    }
    const std::size_t first = scaleFlag ? 4 : 6;
    majorStyle = AxisStyle(m_gridFlags[first], m_majorStyle);
    minorStyle = AxisStyle(m_gridFlags[first + 1], m_minorStyle);
}

INT CDefaults::OnCommand(zEvent* event) {
    switch (event->id) {
    case kEditOptionsCommand:
        EditOptions();
        break;
    case kFillHistCommand:
        // Changed in memory only; the new value reaches the INI file at the next Save, for
        // instance after the options dialog.
        m_fillHist = m_fillHist ? 0 : 1;
        break;
    default:
        return 0;
    }
    PostMessage(MainWindow(), kSettingsChangedMessage, 0, 0);
    return 1;
}

INT CDefaults::ToggleServiceMode(zEvent* /*event*/) {
    if (m_serviceMode) {
        EndServiceMode();
        return 1;
    }
    // The key is read afresh at each switch-on; when it is not 0, the password dialog is not
    // shown.
    int startInServiceMode = 0;
    m_ini->GetInt(INI_PRIVATE, CStr(u"StartServiceMode"), startInServiceMode, 0);
    const bool granted =
        startInServiceMode != 0 || AskServiceModePassword(AfxGetMainWnd(), CStr(kIdsProgramName));
    if (granted)
        StartServiceMode();
    else
        ClearOptionKeyFlag(kOptionKeyServiceMode);
    return 1;
}

void CDefaults::StartServiceMode() {
    m_serviceMode = 1;
    // Kept because KillTimer must name the same window that SetTimer was given, even if the main
    // window has changed by then.
    m_timerWindow = MainWindow();
    m_serviceTimer = SetTimer(m_timerWindow, kServiceModeTimer, kServiceModeTimerPeriod, nullptr);
    SetOptionKeyFlag(kOptionKeyServiceMode);
    m_serviceStart = NPlatform::CurrentClock().Now();
}

void CDefaults::EndServiceMode() {
    m_serviceMode = 0;
    ClearOptionKeyFlag(kOptionKeyServiceMode);
    // Zero means there is no timer to stop, for instance when the mode came from the INI file at
    // start.
    if (m_serviceTimer)
        KillTimer(m_timerWindow, kServiceModeTimer);
    m_serviceTimer = 0;
    m_timerWindow = nullptr;
}

// With a start at 1000, a check at 263799 sees a span of 262799 and leaves the mode on; at 263800
// the span is 262800 and the mode ends. When the mode is already off, EndServiceMode runs again,
// which only repeats the clearing.
void CDefaults::CheckServiceModeTimeout() {
    // A clock set back gives a negative span, which counts as still within the limit.
    if (m_serviceMode && NPlatform::CurrentClock().Now() - m_serviceStart < kServiceModeSeconds)
        return;
    EndServiceMode();
}

CDefaults* GetProgramDefaults() {
    return ProgramDefaultsSlot();
}

// The pointer is only stored, not owned: whoever deletes the object has to set null here first, or
// GetProgramDefaults would hand out a dead pointer.
void SetProgramDefaults(CDefaults* defaults) {
    ProgramDefaultsSlot() = defaults;
}
