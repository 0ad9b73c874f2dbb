/*
 * Carries a window's placement between the window, a copy in memory and one INI line. Init reads
 * the line into the copy, Restore applies it to a window and remembers that window, and Save takes
 * the window's current placement back to the line. Saving works only while a window is attached,
 * so Detach and the destructor save before they let it go. FormatValue and ParseValue must agree
 * on the field order that PlacementFields sets.
 */
#include "app/WindowPlacementRecord.h"

#include "core/storage/IniFile.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/Wnd.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

constexpr int kFieldCount = 11;
constexpr int kReadBufferSize = 512;
// The Win32 size of the structure: three 4-byte fields, two 8-byte points and a 16-byte rectangle,
// 12 + 16 + 16 = 44.
constexpr UINT kPlacementLength = 44;

// A show command the system knows; anything else shows the window normally.
bool IsShowCommand(UINT command) {
    // The value is unsigned, so a stored -1 arrives as 4294967295 and is refused too.
    return command <= static_cast<UINT>(SW_RESTORE);
}

// The stored value's fields in their order: the open flag, then the placement's.
std::array<long, kFieldCount> PlacementFields(WORD openFlag, const WINDOWPLACEMENT& p) {
    return {openFlag,
            static_cast<long>(p.flags),
            static_cast<long>(p.showCmd),
            p.ptMinPosition.x,
            p.ptMinPosition.y,
            p.ptMaxPosition.x,
            p.ptMaxPosition.y,
            p.rcNormalPosition.left,
            p.rcNormalPosition.top,
            p.rcNormalPosition.right,
            p.rcNormalPosition.bottom};
}

void InvalidateMainWindow() {
    if (CWnd* main = AfxGetMainWnd())
        main->Invalidate(TRUE);
}

} // namespace

CWindowPlacementRecord::CWindowPlacementRecord(const CFileSpec& iniFile, const CStr& section, const CStr& key,
                                               WORD openFlag) {
    Init(iniFile, section, key, openFlag);
}

CWindowPlacementRecord::~CWindowPlacementRecord() {
    // An attached window must still exist here, since Save asks it for its placement.
    if (m_wnd)
        Save();
}

void CWindowPlacementRecord::Init(const CFileSpec& iniFile, const CStr& section, const CStr& key,
                                  WORD openFlag) {
    m_iniFile = iniFile;
    m_section = section;
    m_key = key;
    m_open = openFlag;
    // The former window is dropped without a save; call Detach first to keep its placement.
    m_wnd = nullptr;
    Read();
}

void CWindowPlacementRecord::Read() {
    CStr text;
    CIniFile(m_iniFile).GetString(m_section, m_key, text, kReadBufferSize, CStr());
    m_valid = text.IsEmpty() ? 0 : 1;
    if (!m_valid)
        return;
    // The flag given to Init is already in m_open, so it stands when the text yields no integer.
    ParseValue(text, m_open, m_placement);
    m_placement.length = kPlacementLength;
}

void CWindowPlacementRecord::Restore(CWnd* wnd, bool show, int firstShow) {
    m_open = 1;
    m_wnd = wnd;
    if (!wnd)
        return;
    if (m_valid) {
        // Works on a copy, so that a forced show command does not alter the stored placement.
        WINDOWPLACEMENT placement = m_placement;
        // A stored hidden or unknown state must not keep a window the user asked for out of sight.
        if (!show)
            placement.showCmd = SW_HIDE;
        else if (placement.showCmd == static_cast<UINT>(SW_HIDE) || !IsShowCommand(placement.showCmd))
            placement.showCmd = SW_SHOWNORMAL;
        SetWindowPlacement(wnd, &placement);
    } else if (show) {
        wnd->ShowWindow(firstShow);
    }
    if (!show)
        return;
    InvalidateMainWindow();
    Save();
}

void CWindowPlacementRecord::Detach(bool keepOpenFlag) {
    // Cleared before Save, which writes the flag into the line. Without a window it changes only
    // in memory and the INI line keeps its old flag.
    if (!keepOpenFlag)
        m_open = 0;
    if (!m_wnd)
        return;
    Save();
    m_wnd = nullptr;
    InvalidateMainWindow();
}

void CWindowPlacementRecord::Save() {
    if (!m_wnd)
        return;
    WINDOWPLACEMENT placement;
    if (!GetWindowPlacement(m_wnd, &placement))
        return;
    m_placement = placement;
    CIniFile(m_iniFile).WriteString(m_section, m_key, FormatValue(m_open, m_placement));
    m_valid = 1;
}

CStr CWindowPlacementRecord::FormatValue(WORD openFlag, const WINDOWPLACEMENT& p) {
    const std::array<long, kFieldCount> fields = PlacementFields(openFlag, p);
    std::string text;
    for (const long field : fields) {
        if (!text.empty())
            text += ' ';
        text += std::to_string(field);
    }
    return CStr(NPlatform::Utf8ToUtf16(text));
}

int CWindowPlacementRecord::ParseValue(const CStr& text, WORD& openFlag, WINDOWPLACEMENT& p) {
    // Fields the text does not hold keep their current values.
    const std::array<long, kFieldCount> current = PlacementFields(openFlag, p);
    // The %i conversions write through int pointers, and long may be wider than int.
    std::array<int, kFieldCount> fields{};
    std::transform(current.begin(), current.end(), fields.begin(),
                   [](long field) { return static_cast<int>(field); });
    const std::string narrow = NPlatform::Utf16ToUtf8(text.Value());
    // Reading stops at the first text that is no integer: "1 0 3 x" sets the open flag to 1, flags
    // to 0 and the show command to 3, leaves the other eight and answers 3.
    const int read = std::sscanf(narrow.c_str(), "%i %i %i %i %i %i %i %i %i %i %i", &fields[0], &fields[1],
                                 &fields[2], &fields[3], &fields[4], &fields[5], &fields[6], &fields[7],
                                 &fields[8], &fields[9], &fields[10]);
    openFlag = static_cast<WORD>(fields[0]);
    p.flags = static_cast<UINT>(fields[1]);
    p.showCmd = static_cast<UINT>(fields[2]);
    p.ptMinPosition = POINT{fields[3], fields[4]};
    p.ptMaxPosition = POINT{fields[5], fields[6]};
    p.rcNormalPosition = RECT{fields[7], fields[8], fields[9], fields[10]};
    // A text of blanks alone makes sscanf answer EOF, a negative number, which counts as 0 fields
    // read.
    return read < 0 ? 0 : read;
}
