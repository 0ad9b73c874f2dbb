/*
 * Holds the settings of one unit, read from the program INI file section named after its number.
 * The constructor reads the strings and colours and then derives the hardware file names, so the
 * serial number must be known before BuildFileNames runs. Later calls read and write single keys
 * through ReadUnitString and WriteUnitString. Changes of the busy and manual-control states go to
 * two lists of registered observers, which may change while they are being notified.
 */
#include "instrument/InstConfigBase.h"

#include "app/ProgramFile.h"
#include "core/storage/IniFile.h"
#include "forms/views/EventServer.h"
#include "instrument/InstConfigData.h"
#include "instrument/InstConfigNotify.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

namespace {

constexpr UINT kIdsProgramName = 1;
constexpr UINT kIdsDisplayName = 1991;
constexpr const WCHAR* kSectionFormat = u"Unit %d";

// sscanf's "%d %d %d": components that do not parse keep what they held.
COLORREF ParseColour(const CStr& text, int red, int green, int blue) {
    // Scanning stops at the first component that fails, so the later ones keep their defaults too:
    // "10 x 30" with defaults of 255 gives 10, 255, 255.
    std::sscanf(text.GetNarrow(), "%d %d %d", &red, &green, &blue);
    // Only the low byte of each component counts, so 300 becomes 44.
    return RGB(static_cast<BYTE>(red & 0xFF), static_cast<BYTE>(green & 0xFF),
               static_cast<BYTE>(blue & 0xFF));
}

// The leading decimal digits as an unsigned number; 0 when there are none.
DWORD ParseUnsigned(const CStr& text) {
    // "12a" gives 12, while "-5" and " 5" give 0, because the first character already ends the
    // scan. Values too large for a DWORD wrap around.
    DWORD value = 0;
    for (const WCHAR ch : text.Value()) {
        if (ch < u'0' || ch > u'9')
            break;
        value = value * 10 + static_cast<DWORD>(ch - u'0');
    }
    return value;
}

bool IsLetter(WCHAR ch, WCHAR upper) {
    // The second argument must be a capital A to Z, since the small letter is computed from it: D
    // - A + a = d.
    return ch == upper || ch == static_cast<WCHAR>(upper - u'A' + u'a');
}

template <class T> void RemoveFrom(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

template <class T> void AddOnce(std::vector<T*>& list, T* item) {
    // Null and an observer already in the list are ignored, so one removal is enough however often
    // it was added. New entries go to the end, which keeps the order of notification.
    if (item && std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

} // namespace

CInstConfigBase::CInstConfigBase(WORD unit, int commandBase, CEventServer* commandServer)
    : m_unit(unit), m_commandBase(commandBase != 0 ? commandBase : kDefaultCommandBase),
      m_applicationName(kIdsProgramName), m_section(FormatFromText(kSectionFormat) % m_unit) {
    // The section name is already set in the initialiser list, which these reads depend on.
    ReadUnitString(u"Serial", m_serial, CStr(), nullptr, true);
    ReadUnitString(u"Port", m_port, CStr());
    ReadUnitString(u"XAPIToken", m_accessToken, CStr());
    ReadColours();
    BuildFileNames();
    if (commandServer) {
        m_commandServer = commandServer;
        // The info command is numbered relative to this unit's command base, where a base of 0 was
        // replaced by the default.
        const auto command = static_cast<DWORD>(GetCommandBase() + kInfoCommandOffset);
        commandServer->Subscribe(this, &CInstConfigBase::OnInfoCommand, kCommandEvent, command, 0);
    }
}

CInstConfigBase::~CInstConfigBase() {
    // Ends the subscription made in the constructor, so the server does not call an object that is
    // gone. The server must therefore outlive this object.
    if (m_commandServer)
        m_commandServer->Unsubscribe(this, kCommandEvent);
}

void CInstConfigBase::ReadColours() {
    CStr text;
    ReadUnitString(u"BackColor", text, u"255 255 255");
    m_backColor = ParseColour(text, 255, 255, 255);
    ReadUnitString(u"ForeColor", text, u"0 0 0");
    m_textColor = ParseColour(text, 0, 0, 0);
}

CFileSpec CInstConfigBase::HardwareFile(const CStr& name, const WCHAR* extension) const {
    // Works on a copy of the folder, so m_hardwareFolder itself never receives a name or
    // extension.
    CFileSpec spec(m_hardwareFolder);
    spec.SetName(name);
    spec.SetExtension(extension);
    return spec;
}

void CInstConfigBase::BuildFileNames() {
    // The folder comes first, because HardwareFile builds on it. With serial 123 the names below
    // become 123.sst, cal123.dat and 123.cfg; the firmware image takes the program's own name
    // instead.
    m_hardwareFolder.SetFolder(CStr(GetProgramFileSpec().GetFolder(), u"Hardware\\"));
    m_firmwareImage = HardwareFile(GetExecutableName(), u"BIN");
    m_stateFile = HardwareFile(m_serial, u"sst");
    m_calibrationFile = HardwareFile(CStr(u"cal", m_serial), u"dat");
    m_unitConfigFile = HardwareFile(m_serial, u"cfg");
    m_schedDiagFile = HardwareFile(CStr(u"scheddiagtests", m_serial), u"dat");
    m_probDiagFile = HardwareFile(CStr(u"probdiag", m_serial), u"dat");
}

CStr CInstConfigBase::GetDisplayName() const {
    return CStr(FormatFromResource(kIdsDisplayName) % m_unit % m_serial);
}

CFileSpec CInstConfigBase::GetInfoFileSpec() const {
    return HardwareFile(CStr(u"info", m_serial), u"dat");
}

CFileSpec CInstConfigBase::GetIniFileSpec() const {
    return GetProgramIniSpec();
}

void CInstConfigBase::SetIdentTexts(const CStr& text1, const CStr& text2) {
    m_identText1 = text1;
    m_identText2 = text2;
}

bool CInstConfigBase::IsDemoSerial(const CStr& serial) {
    // Ensures that the three characters read below exist. Upper and lower case both match: "dem01"
    // is accepted, "DE" is not.
    if (serial.GetLength() <= 2)
        return false;
    return IsLetter(serial.GetAt(0), u'D') && IsLetter(serial.GetAt(1), u'E') &&
           IsLetter(serial.GetAt(2), u'M');
}

void CInstConfigBase::ReadUnitString(const CStr& key, CStr& out, const CStr& defaultText, const CIniFile* ini,
                                     bool keepEmpty) const {
    // The program INI file is named only when no file is given: naming it parses its path.
    std::optional<CIniFile> programIni;
    if (!ini)
        programIni.emplace(GetProgramIniSpec());
    const CIniFile& file = ini ? *ini : *programIni;
    file.GetString(m_section, key, out, kMaxValueLength + 1, defaultText);
    // A key that is present but empty also yields the default, unless the caller wants to keep the
    // empty text.
    if (out.IsEmpty() && !keepEmpty)
        out = defaultText;
}

void CInstConfigBase::WriteUnitString(const CStr& key, const CStr& value, CIniFile* ini) const {
    if (ini) {
        ini->WriteString(m_section, key, value);
        return;
    }
    CIniFile programIni(GetProgramIniSpec());
    programIni.WriteString(m_section, key, value);
}

void CInstConfigBase::SetSessionID(DWORD session) {
    CStr text;
    ReadUnitString(u"SessionID", text, u"0");
    // The stored number must be read and compared before the new one overwrites it. With 17
    // stored, session 18 sets the flag and 17 clears it. A missing key reads as 0, so session 0
    // then counts as unchanged.
    m_sessionChanged = ParseUnsigned(text) != session ? 1 : 0;
    WriteUnitString(u"SessionID", CStr(FormatFromText(u"%u") % session));
}

void CInstConfigBase::SetBusy() {
    // The flag is set before IsBusy is asked, and observers get that answer rather than the flag.
    // Unlike ClearBusy, a repeated call notifies them again.
    m_busy = 1;
    const bool busy = IsBusy();
    ForEachDataObserver([busy](CInstConfigData& observer) { observer.OnBusyChanged(busy); });
}

void CInstConfigBase::ClearBusy() {
    // Without a preceding SetBusy nothing changes and no observer is called.
    if (!m_busy)
        return;
    m_busy = 0;
    const bool busy = IsBusy();
    ForEachDataObserver([busy](CInstConfigData& observer) { observer.OnBusyChanged(busy); });
}

void CInstConfigBase::SetManualControl(bool on) {
    m_manualControl = on ? 1 : 0;
    // The loop runs over a copy, because an observer may add or remove entries while it is called.
    // The search in the live list skips one removed in the meantime, which may already be deleted;
    // one added during the loop is not called this time.
    const std::vector<CInstConfigNotify*> snapshot = m_notifyObservers;
    for (CInstConfigNotify* observer : snapshot) {
        if (std::find(m_notifyObservers.begin(), m_notifyObservers.end(), observer) !=
            m_notifyObservers.end())
            observer->OnManualControl(on);
    }
}

INT CInstConfigBase::OnInfoCommand(zEvent* /*event*/) {
    ShowInfoDialog();
    return 1;
}

void CInstConfigBase::ForEachDataObserver(const std::function<void(CInstConfigData&)>& call) {
    // Uses the same copy-and-check scheme as SetManualControl, so a callback may call
    // RemoveDataObserver, even for itself.
    const std::vector<CInstConfigData*> snapshot = m_dataObservers;
    for (CInstConfigData* observer : snapshot) {
        if (std::find(m_dataObservers.begin(), m_dataObservers.end(), observer) != m_dataObservers.end())
            call(*observer);
    }
}

void CInstConfigBase::AddDataObserver(CInstConfigData* observer) {
    AddOnce(m_dataObservers, observer);
}

void CInstConfigBase::RemoveDataObserver(CInstConfigData* observer) {
    // Removing an observer that is not in the list does nothing.
    RemoveFrom(m_dataObservers, observer);
}

void CInstConfigBase::AddNotifyObserver(CInstConfigNotify* observer) {
    AddOnce(m_notifyObservers, observer);
}

void CInstConfigBase::RemoveNotifyObserver(CInstConfigNotify* observer) {
    RemoveFrom(m_notifyObservers, observer);
}
