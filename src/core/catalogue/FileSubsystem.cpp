/*
 * Holds the program-wide state around files: the catalogue, the directory records, the user
 * options, the default objects and the menu commands that change the options. Construction builds
 * the records and then reads the options, which also loads the records' folders through one probe;
 * destruction writes the options back and takes the default objects down before the catalogue.
 * Lookups by directory kind, file type or subset type fall back to a general record or object.
 * Menu commands write their change to the INI file at once, without waiting for the destructor.
 */
#include "core/catalogue/FileSubsystem.h"

#include "core/catalogue/FileManager.h"
#include "core/catalogue/Hub.h"
#include "core/runtime/DeferredCallQueue.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/CoordSubset.h"
#include "platform/runtime/FolderProbe.h"
#include "platform/runtime/TextCodec.h"

#include <boost/format.hpp>

#include <chrono>
#include <string>
#include <utility>

namespace {

CFileSubsystem* g_fileSubsystem = nullptr;

// A row's position in kDirectoryRows is its directory kind. kPlainKinds, kLibraryKinds and kGroups
// refer to rows by that number, so moving a row means changing them too.
struct SDirectoryRow {
    const WCHAR* key;
    const WCHAR* subfolder;
    const WCHAR* mask;
    int messageId;
};

// By directory kind, 0 to 20; kind 0 is the general record.
constexpr SDirectoryRow kDirectoryRows[CFileSubsystem::kDirectoryKinds] = {
    {u"", u"", u"*.*", 1944},
    {u"SampleDirectoryInfo", u"data", u"*.SMP", 1944},
    {u"MethodDirectoryInfo", u"param", u"*.MTH", 1944},
    {u"ScriptDirectoryInfo", u"service", u"*.SVT", 2063},
    {u"ScriptUserDiagDirectoryInfo", u"service\\userdiag", u"*.SVT", 2063},
    {u"ScriptTemplateDirectoryInfo", u"service\\template", u"*.SVT", 2063},
    {u"TemplateDirectoryInfo", u"service\\template", u"*.*", 1944},
    {u"ParamDirectoryInfo", u"param", u"*.*", 1945},
    {u"ZTableDirectoryInfo", u"", u"*.*", 1951},
    {u"LibraryDirectoryInfo", u"Libraries", u"*.*", 1943},
    {u"StartDirectoryInfo", u"data", u"*.REP", 1947},
    {u"ReferenceDirectoryInfo", u"referenc", u"*.REF", 1949},
    {u"DeveloperDirectoryInfo", u"param", u"*.*", 1945},
    {u"ImportDirectoryInfo", u"data", u"*.*", 1945},
    {u"ExportDirectoryInfo", u"data", u"*.*", 1945},
    {u"ConvertDirectoryInfo", u"data", u"*.MGD", 1952},
    {u"UserPythonScriptDirectoryInfo", u"scripts", u"*.PY", 1941},
    {u"ProbDiagDirectoryInfo", u"", u"*.zip", 1940},
    {u"MassSpecDirectoryInfo", u"", u"", 3317},
    {u"RepositoryDirectoryInfo", u"", u"*.*", 1945},
    {u"BasicModeExportDataDirInfo", u"", u"*.*", 1950},
};

// The kinds whose settings are read as plain records, then those read as library records; saved in
// the two orders one after the other.
constexpr int kPlainKinds[] = {1, 15, 2, 3, 4, 5, 10, 18, 12};
// The two lists together hold kinds 1 to 20 once each; kind 0 is in neither, so the general record
// is not loaded or saved. Kind 9 has to stay in this list, since LoadLibraryRecord is what gives
// it its fixed folder.
constexpr int kLibraryKinds[] = {7, 11, 6, 13, 14, 19, 20, 8, 9, 16, 17};

// Both ends belong to the range. Codes in no range, such as 3 or 14, get the general record from
// GetGroupSelectorInfo.
struct SGroupRange {
    int first;
    int last;
    int kind;
};

// File-type codes of the file-type table and the directory kind of their group.
constexpr SGroupRange kGroups[] = {
    {1, 1, 1},    {2, 2, 2},   {4, 8, 7},   {11, 12, 7},  {40, 40, 7},  {13, 13, 10},
    {24, 28, 10}, {15, 17, 3}, {20, 22, 3}, {31, 32, 16}, {46, 46, 11}, {50, 54, 18},
};

constexpr int kDefaultObjectMode = HUB_EXCLUSIVE;

// How long the file system may stay silent about the folders the records name at a start: a folder
// on a share that does not answer must not keep the program's window from coming, while a slow share
// that answers one folder after another is waited for.
constexpr std::chrono::milliseconds kSettingFolderAnswerBound{2000};

// The units keep their files in this folder of the program folder.
constexpr const WCHAR* kUnitFilesSubfolder = u"Hardware/";
constexpr UINT kIdsUnitFilesNotAnswering = 1570;

// A destination the report system does not know falls back to the screen.
WORD ValidDestination(WORD value) {
    // An INI value of -1 wraps to 65535 in the cast to WORD and becomes 0 here, as 3 does; 0, 1
    // and 2 pass unchanged.
    return value <= 2 ? value : 0;
}

} // namespace

CFileSubsystem* GetFileSubsystem() {
    return g_fileSubsystem;
}

CFileSubsystem::CFileSubsystem(const CStr& familyName, const CFileSpec& iniSpec)
    : m_catalogue(std::make_unique<CFileManager>(familyName)), m_ini(iniSpec),
      m_repositoryInfo(CStr(u"RepositoryDirectoryInfo"), CStr(), CStr(u"*.*"), 0, 1945) {
    // Has to be set before ReadOptions: loading a record calls CFileSelectorInfo::SetFolder, which
    // looks up the general record through GetFileSubsystem. A second subsystem leaves the pointer
    // to the first one alone.
    if (!g_fileSubsystem)
        g_fileSubsystem = this;
    for (std::size_t i = 0; i < m_queues.size(); ++i)
        m_queues[i] = std::make_unique<CDeferredCallQueue>(kQueueOwners[i]);
    // The records must exist before the options are read, because FindSelectorInfo falls back to
    // m_records[0] without checking that there is one.
    BuildDirectoryRecords();
    ReadOptions();
    m_valid = 1;
}

CFileSubsystem::~CFileSubsystem() {
    for (auto& queue : m_queues)
        queue.reset();
    // Needs the records and the INI file, so it runs while both are still there.
    SaveOptions();
    // The default objects are clients of the catalogue's hub and go first.
    m_defaultsByType.clear();
    // This pointer and the type map do not own their objects, so both are emptied before
    // m_defaultObjects destroys what they point to.
    m_generalDefault = nullptr;
    m_defaultObjects.clear();
    m_catalogue.reset();
    if (g_fileSubsystem == this)
        g_fileSubsystem = nullptr;
}

void CFileSubsystem::BuildDirectoryRecords() {
    // Rows are appended in table order, which makes the index the kind.
    m_records.reserve(kDirectoryKinds);
    for (const SDirectoryRow& row : kDirectoryRows)
        m_records.push_back(std::make_unique<CFileSelectorInfo>(CStr(row.key), CStr(row.subfolder),
                                                                CStr(row.mask), 0, row.messageId));
}

// --- options --------------------------------------------------------------------------------------

int CFileSubsystem::ReadInt(const WCHAR* key, int defaultValue) const {
    int value = defaultValue;
    m_ini.GetInt(INI_PRIVATE, CStr(key), value, defaultValue);
    return value;
}

// The order of the steps matters: the folders are all asked about first, then the records are
// loaded, and the notices are told when told is complete. Loading a record before the last
// question is put would add its wait to the others.
void CFileSubsystem::ReadOptions() {
    m_userType = ReadInt(u"UserType", 0) == 1 ? 1 : 0;
    m_restricted = ReadInt(u"RestrictUser", 0) != 0 ? 1 : 0;
    m_showDegasConditions = ReadInt(u"ShowDegasConditions", 1) != 0 ? 1 : 0;
    m_warnIfNoShield = ReadInt(u"WarnIfNoShield", 1) != 0 ? 1 : 0;
    m_reportDest = static_cast<WORD>(ReadInt(u"ReportDest", 0));
    m_listDest = static_cast<WORD>(ReadInt(u"ListDest", 0));
    m_printDest = static_cast<WORD>(ReadInt(u"PrintDest", 0));
    m_exportDest = static_cast<WORD>(ReadInt(u"ExportDest", 2));
    // The folders the records name are asked about side by side, so that folders on a share that
    // does not answer hold the start for one bound, not one each.
    NPlatform::CFolderProbe probe(kSettingFolderAnswerBound);
    for (int kind : kPlainKinds)
        FindSelectorInfo(kind).AskFolders(m_ini, probe);
    for (int kind : kLibraryKinds)
        FindSelectorInfo(kind).AskFolders(m_ini, probe);
    CFileSpec unitFiles;
    unitFiles.SetFolder(CStr(ProgramFolderText(), kUnitFilesSubfolder));
    // Asked along with the records' folders, though its answer is needed last, so that it shares
    // their waiting time.
    probe.Ask(unitFiles.GetLocalFolder());
    FolderNoticesTold told;
    for (int kind : kPlainKinds)
        FindSelectorInfo(kind).Load(m_ini, probe, told);
    for (int kind : kLibraryKinds)
        FindSelectorInfo(kind).LoadLibraryRecord(m_ini, probe, told);
    // A unit started while its files do not answer would hold the program at its first file.
    const std::string unitFolder = unitFiles.GetLocalFolder();
    // A folder that does not exist counts as an answer here; silence alone makes the flag false.
    m_unitFilesAnswer = probe.Answer(unitFolder) != NPlatform::EFolderAnswer::kNoAnswer;
    if (!m_unitFilesAnswer)
        told.emplace(unitFolder, CStr(FormatFromResource(kIdsUnitFilesNotAnswering) %
                                      CStr(NPlatform::Utf8ToUtf16(unitFolder))));
    TellFolderNotices(told);
    m_reportDest = ValidDestination(m_reportDest);
    m_listDest = ValidDestination(m_listDest);
    m_printDest = ValidDestination(m_printDest);
    m_exportDest = ValidDestination(m_exportDest);
}

// ShowSplash is not among the values written, since no member holds it; OnShowSplashCommand stores
// it directly.
void CFileSubsystem::SaveOptions() {
    WriteUserOptions();
    m_ini.WriteInt(INI_PRIVATE, CStr(u"ShowDegasConditions"), m_showDegasConditions);
    m_ini.WriteInt(INI_PRIVATE, CStr(u"WarnIfNoShield"), m_warnIfNoShield);
    for (int kind : kPlainKinds)
        FindSelectorInfo(kind).Save(m_ini);
    for (int kind : kLibraryKinds)
        FindSelectorInfo(kind).Save(m_ini);
    m_ini.WriteInt(INI_PRIVATE, CStr(u"ReportDest"), m_reportDest);
    m_ini.WriteInt(INI_PRIVATE, CStr(u"PrintDest"), m_printDest);
    m_ini.WriteInt(INI_PRIVATE, CStr(u"ListDest"), m_listDest);
    m_ini.WriteInt(INI_PRIVATE, CStr(u"ExportDest"), m_exportDest);
}

void CFileSubsystem::WriteUserOptions() {
    m_ini.WriteInt(INI_PRIVATE, CStr(u"UserType"), m_userType);
    m_ini.WriteInt(INI_PRIVATE, CStr(u"RestrictUser"), m_restricted != 0 ? 1 : 0);
}

bool CFileSubsystem::ShowSplash() const {
    // Read from the INI file at each call. The default of 1 shows the splash, while a stored value
    // other than 1, such as 2, does not.
    return ReadInt(u"ShowSplash", 1) == 1;
}

// --- default objects ------------------------------------------------------------------------------

bool CFileSubsystem::LoadDefaultObjects(IDefaultObjectSource& application) {
    const CFileSpec spec = application.GetDefaultsSpec();
    std::unique_ptr<CCoordSubset> first(
        application.CreateFirstDefaultObject(*m_catalogue, spec, kDefaultObjectMode));
    if (!first)
        return false;
    // Marks the first object of this call, so that a repeated call leaves the earlier objects in
    // place and checks just its own; the general default then moves to the first new one.
    const std::size_t start = m_defaultObjects.size();
    m_defaultObjects.push_back(std::move(first));
    while (CCoordSubset* next = application.CreateNextDefaultObject(*m_catalogue, spec, kDefaultObjectMode))
        m_defaultObjects.emplace_back(next);
    // The defaults file is made from the objects the first time the program runs.
    for (std::size_t i = start; i < m_defaultObjects.size(); ++i) {
        if (!m_defaultObjects[i]->GetFileSpec().FileExists())
            m_defaultObjects[i]->WriteToFile(CFileSpec::NullSpec());
    }
    m_generalDefault = m_defaultObjects[start].get();
    for (std::size_t i = start; i < m_defaultObjects.size(); ++i) {
        if (!m_defaultObjects[i]->IsBound()) {
            // Example: of objects 0, 1 and 2 from a first call, 1 is not bound. Object 0 stays
            // registered and remains the general default, 1 and 2 are destroyed, and the result is
            // false. Had 0 been unbound, no general default would be left.
            DropDefaultObjectsFrom(i);
            return false;
        }
        RegisterDefaultObject(m_defaultObjects[i].get());
    }
    return true;
}

void CFileSubsystem::RegisterDefaultObject(CCoordSubset* object) {
    const WORD type = object->GetSubsetType();
    m_catalogue->SetDefaultFile(object->GetFileSpec(), type);
    // A later object of the same type takes the earlier one's place in the map, while
    // m_defaultObjects goes on owning both.
    m_defaultsByType[type] = object;
}

// Leaves m_defaultsByType alone. That suits LoadDefaultObjects, which drops objects it has not
// registered yet; dropping a registered one would leave its pointer dangling in the map.
void CFileSubsystem::DropDefaultObjectsFrom(std::size_t index) {
    for (std::size_t i = index; i < m_defaultObjects.size(); ++i) {
        if (m_defaultObjects[i].get() == m_generalDefault)
            m_generalDefault = nullptr;
    }
    m_defaultObjects.erase(m_defaultObjects.begin() + static_cast<std::ptrdiff_t>(index),
                           m_defaultObjects.end());
}

// Type 0 and types without an object of their own give the general default. That is null before
// loading and after the first object failed to bind, so callers must check the result.
CCoordSubset* CFileSubsystem::GetDefaultObject(WORD subsetType) const {
    const auto found = subsetType != 0 ? m_defaultsByType.find(subsetType) : m_defaultsByType.end();
    return found != m_defaultsByType.end() ? found->second : m_generalDefault;
}

CStr CFileSubsystem::GetDefaultFileTitle(WORD subsetType) const {
    const CCoordSubset* object = GetDefaultObject(subsetType);
    if (!object)
        return CStr();
    const CStr title = m_catalogue->GetFileAttribute(object->GetFileSpec(), 0);
    return !title.IsEmpty() ? title : m_catalogue->GetFileAttribute(object->GetFileSpec(), 8);
}

WORD CFileSubsystem::FindDefaultType(const CFileSpec& spec) const {
    for (const auto& [type, object] : m_defaultsByType) {
        if (object->GetFileSpec() == spec)
            return type;
    }
    // 0 stands for no match; handed on to GetDefaultObject, it gives the general default.
    return 0;
}

// --- directory records ----------------------------------------------------------------------------

const CFileSelectorInfo& CFileSubsystem::FindSelectorInfo(int kind) const {
    // A kind outside the table, such as -1 or 21, gets the general record instead of an error.
    if (kind < 0 || kind >= static_cast<int>(m_records.size()))
        return *m_records[0];
    return *m_records[static_cast<std::size_t>(kind)];
}

CFileSelectorInfo& CFileSubsystem::FindSelectorInfo(int kind) {
    // as_const selects the const overload; without it this method would call itself without end.
    return const_cast<CFileSelectorInfo&>(std::as_const(*this).FindSelectorInfo(kind));
}

CFileSelectorInfo& CFileSubsystem::GetGroupSelectorInfo(int fileType) {
    for (const SGroupRange& group : kGroups) {
        if (fileType >= group.first && fileType <= group.last)
            return FindSelectorInfo(group.kind);
    }
    return FindSelectorInfo(0);
}

CFileSelectorInfo& CFileSubsystem::GetFileSelectorInfo(int fileType) {
    // The hook may give a file type a record of its own. Without a hook, or when it returns null,
    // the group decides: type 26 lies in 24 to 28 and gets kind 10.
    if (m_fileTypeRecords) {
        if (CFileSelectorInfo* own = m_fileTypeRecords(fileType))
            return *own;
    }
    return GetGroupSelectorInfo(fileType);
}

CStr CFileSubsystem::GetFileSelectorFolder(int fileType) {
    return GetFileSelectorInfo(fileType).GetFolder();
}

bool CFileSubsystem::IsFileOfAppCategory(const CFileSpec& spec, int category) const {
    const CStr appName = m_catalogue->GetFileAttribute(spec, 0);
    for (const CAppNameEntry& entry : m_catalogue->GetIncludeList()) {
        // Both parts must match, so the search goes on past an entry with the same text in another
        // category.
        if (entry.category == category && entry.text == appName)
            return true;
    }
    return false;
}

// --- menu -----------------------------------------------------------------------------------------

void CFileSubsystem::SubscribeMenuCommands(IFileSubsystemMenu& menu) {
    // Kept as a plain pointer, and the handlers below capture this: the menu must outlive its use
    // here and must not call the handlers once the subsystem is gone.
    m_menu = &menu;
    menu.SubscribeMenuUpdate([this] { OnMenuUpdate(); });
    for (UINT id : {ID_USER_TYPE_TOGGLE, ID_USER_RESTRICTED, ID_USER_STANDARD, ID_USER_ADVANCED})
        menu.SubscribeCommand(id, [this, id] { OnUserTypeCommand(id); });
    menu.SubscribeCommand(ID_SHOW_SPLASH, [this] { OnShowSplashCommand(); });
    for (UINT id : {ID_SHOW_DEGAS_CONDITIONS, ID_WARN_IF_NO_SHIELD})
        menu.SubscribeCommand(id, [this, id] { OnFlagCommand(id); });
}

void CFileSubsystem::OnMenuUpdate() {
    if (!m_menu)
        return;
    // In the restricted mode neither the standard nor the advanced item is ticked; the toggle item
    // still shows m_userType.
    const bool restricted = IsRestricted();
    m_menu->CheckMenuItem(ID_USER_TYPE_TOGGLE, m_userType == 1);
    m_menu->CheckMenuItem(ID_USER_RESTRICTED, restricted);
    m_menu->CheckMenuItem(ID_USER_STANDARD, !restricted && m_userType == 0);
    m_menu->CheckMenuItem(ID_USER_ADVANCED, !restricted && m_userType == 1);
    m_menu->CheckMenuItem(ID_SHOW_SPLASH, ShowSplash());
    m_menu->CheckMenuItem(ID_SHOW_DEGAS_CONDITIONS, ShowDegasConditions());
    m_menu->CheckMenuItem(ID_WARN_IF_NO_SHIELD, WarnIfNoShield());
    m_menu->RegisterCommands(restricted);
}

bool CFileSubsystem::OnUserTypeCommand(UINT commandId) {
    const bool restricted = IsRestricted();
    // Entering the restricted mode asks for the password in mode 0; anything done under it, in mode 1.
    const bool askEntering = commandId == ID_USER_RESTRICTED && !restricted;
    const bool askLeaving = commandId != ID_USER_RESTRICTED && restricted;
    // Choosing the restricted mode again while in it asks nothing. Without a menu there is no way
    // to ask, so a change that needs the password is refused and the options stay as they were.
    if ((askEntering || askLeaving) && !(m_menu && m_menu->ConfirmOptionsPassword(askEntering ? 0 : 1)))
        return false;
    switch (commandId) {
    case ID_USER_TYPE_TOGGLE:
        // Leaves m_restricted as it is: under the restricted mode the user type changes after the
        // password, but the mode goes on.
        m_userType = m_userType == 1 ? 0 : 1;
        break;
    case ID_USER_RESTRICTED:
        m_userType = 0;
        m_restricted = 1;
        break;
    case ID_USER_STANDARD:
        m_userType = 0;
        m_restricted = 0;
        break;
    case ID_USER_ADVANCED:
        m_userType = 1;
        m_restricted = 0;
        break;
    default:
        return false;
    }
    WriteUserOptions();
    return true;
}

void CFileSubsystem::OnShowSplashCommand() {
    // The tick is not set here; it follows at the next menu update, which reads the stored value
    // again.
    m_ini.WriteInt(INI_PRIVATE, CStr(u"ShowSplash"), ShowSplash() ? 0 : 1);
}

void CFileSubsystem::OnFlagCommand(UINT commandId) {
    const bool degas = commandId == ID_SHOW_DEGAS_CONDITIONS;
    // A reference, so that the flip below lands in the chosen member. An id other than the degas
    // one is taken for the shield flag.
    BYTE& flag = degas ? m_showDegasConditions : m_warnIfNoShield;
    flag = flag != 0 ? 0 : 1;
    if (m_menu)
        m_menu->CheckMenuItem(commandId, flag != 0);
    m_ini.WriteInt(INI_PRIVATE, CStr(degas ? u"ShowDegasConditions" : u"WarnIfNoShield"), flag);
}
