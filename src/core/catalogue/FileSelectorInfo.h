#pragma once
// The directory record of one group of files (samples, methods, scripts, ...): the folder the user
// last chose for the group with the group's file mask, and the status filter and sort order of the
// file selector's list. The records are made by the file subsystem at start, read from the INI
// section named by their key and written back there at exit.
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"

#include <chrono>
#include <map>
#include <string>

class CIniFile;
namespace NPlatform {
class CFolderProbe;
}

// The folders found not to answer at this start (local paths), with what the user is to be told of
// each: a folder several settings name is told of once, though each of them falls back, and so is a
// share that holds several of the folders (one inside another).
using FolderNoticesTold = std::map<std::string, CStr>;
// Tells the user of the folders that do not answer: once for each, and not of a folder inside one
// told of already.
void TellFolderNotices(const FolderNoticesTold& told);

class CFileSelectorInfo {
public:
    // The location starts as the default subfolder with the mask as its file name.
    CFileSelectorInfo(const CStr& key, const CStr& defaultSubfolder, const CStr& mask, int statusFilter,
                      int missingFolderMessageId);
    virtual ~CFileSelectorInfo() = default;

    // "Status", "SortColumn", "SortAscending" and "Directory" from the key's section; a remembered
    // folder that is gone, or that does not answer in the probe's time (a share that cannot be
    // reached), is replaced as EnsureFolder does, after the record's message. One that does not
    // answer gets 1567, or 1569 when the default subfolder does not answer either and the program
    // folder stands in, unless told holds the very text already. The setting itself stays as the
    // lab made it: Save writes it back unless the user chose another folder, so that a share not
    // mounted or not reached at one start is used again once it is there. The boxes about folders
    // that do not answer are left in told, for TellFolderNotices.
    void Load(const CIniFile& ini, NPlatform::CFolderProbe& probe, FolderNoticesTold& told);
    // As Load; the library group always lives in the program folder's "Libraries".
    void LoadLibraryRecord(const CIniFile& ini, NPlatform::CFolderProbe& probe, FolderNoticesTold& told);
    // Asks the probe about the folders Load may take (the setting's and the default's), so that the
    // records' folders are asked side by side before one of them is waited for.
    void AskFolders(const CIniFile& ini, NPlatform::CFolderProbe& probe) const;
    void Save(CIniFile& ini) const;
    // Nothing for the general record and for a record that points at a shell library file.
    void SetFolder(const CStr& folder);

    const CStr& GetKey() const { return m_key; }
    const CFileSpec& GetLocation() const { return m_location; }
    const CStr& GetFolder() const { return m_location.GetFolder(); }
    const CStr& GetDefaultSubfolder() const { return m_defaultSubfolder; }
    int GetStatusFilter() const { return m_statusFilter; }
    void SetStatusFilter(int value) { m_statusFilter = value; }
    int GetMissingFolderMessageId() const { return m_missingFolderMessageId; }
    int GetSortColumn() const { return m_sortColumn; }
    void SetSortColumn(int column) { m_sortColumn = column; }
    int GetSortAscending() const { return m_sortAscending; }
    void SetSortAscending(int ascending) { m_sortAscending = ascending; }

    // Same key, location, status filter and message.
    bool SameAs(const CFileSelectorInfo& other) const;

private:
    int ReadInt(const CIniFile& ini, const WCHAR* key) const;
    // The folder the settings name for the record, else the default subfolder of the program folder.
    CStr SettingFolder(const CIniFile& ini) const;
    void ReadCommon(const CIniFile& ini);

    CStr m_key;
    CFileSpec m_location;
    int m_statusFilter = 0;
    int m_missingFolderMessageId = 0;
    int m_sortColumn = 0;
    int m_sortAscending = 0;
    CStr m_defaultSubfolder;
    // The folder of the settings that was missing when they were read, and the folder used in its
    // place; both empty when the setting was used as it stands.
    CStr m_missingSetting;
    CStr m_standIn;
};

// The program folder as a folder text, with its trailing separator.
CStr ProgramFolderText();

// Leaves the spec alone when its folder exists. Otherwise tells the user (messageId, or 1566 when 0,
// with the folder as this system writes it) and moves the spec to the program folder's subfolder, or to the
// program folder itself when that subfolder is missing too.
void EnsureFolder(CFileSpec& spec, int messageId, const CStr& subfolder);

// How long a command waits for the file system to answer about a folder it is to show or use before
// it goes on without the answer: a share that stopped answering holds a thread of a probe, never
// the command.
inline constexpr std::chrono::milliseconds kCommandFolderAnswerBound{500};

// As EnsureFolder, with the folder asked on a thread for at most the bound: a folder that does not
// answer in that time is left as it is (whoever shows it says that it does not answer).
void EnsureFolderIfAnswering(CFileSpec& spec, int messageId, const CStr& subfolder,
                             std::chrono::milliseconds bound = kCommandFolderAnswerBound);

// A file of the system's folder-gathering kind ("*.library-ms") that exists.
bool IsShellLibraryFile(const CFileSpec& spec);
