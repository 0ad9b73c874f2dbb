#pragma once
// The program's files as a whole: the file catalogue, the default data object of every document
// type, the user options that decide how much of the program a user sees, the current report, list,
// print and export destinations, the three deferred-call queues, and the directory records of the
// groups of files. The options live in the INI file's "private" section: read at construction,
// written at destruction, and the ones the menu changes written at once.
#include "core/catalogue/FileSelectorInfo.h"
#include "core/storage/FileSpec.h"
#include "core/storage/IniFile.h"
#include "core/text/Str.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class CCoordSubset;
class CDeferredCallQueue;
class CFileManager;

// The menu commands of the file subsystem.
enum EFileSubsystemCommand : UINT {
    ID_USER_TYPE_TOGGLE = 1092,
    ID_USER_RESTRICTED = 1093,
    ID_USER_STANDARD = 1094,
    ID_USER_ADVANCED = 1095,
    ID_SHOW_SPLASH = 1096,
    ID_SHOW_DEGAS_CONDITIONS = 1183,
    ID_WARN_IF_NO_SHIELD = 1184,
};

// What the file subsystem needs of the main frame and its command menu; the frame fills it in (over
// its event server) when it exists.
class IFileSubsystemMenu {
public:
    virtual ~IFileSubsystemMenu() = default;
    // The handler runs for one menu command and claims it.
    virtual void SubscribeCommand(UINT commandId, std::function<void()> handler) = 0;
    // The handler runs on every menu update pass.
    virtual void SubscribeMenuUpdate(std::function<void()> handler) = 0;
    virtual void CheckMenuItem(UINT commandId, bool checked) = 0;
    // The frame greys what the restricted mode forbids.
    virtual void RegisterCommands(bool restricted) = 0;
    // The options-password dialog: mode 0 to enter the restricted mode, 1 to leave it or change the
    // user type under it. True when the password was confirmed.
    virtual bool ConfirmOptionsPassword(int mode) = 0;
};

// The application's side of the default objects.
class IDefaultObjectSource {
public:
    virtual ~IDefaultObjectSource() = default;
    // The defaults file: the program's path with the application's name as Name and ".SMP".
    virtual CFileSpec GetDefaultsSpec() const = 0;
    // The default sample on the defaults file, then each further default object until none is
    // left; none at the end. The caller owns what it gets.
    virtual CCoordSubset* CreateFirstDefaultObject(CFileManager& catalogue, const CFileSpec& spec,
                                                   int mode) = 0;
    virtual CCoordSubset* CreateNextDefaultObject(CFileManager& catalogue, const CFileSpec& spec,
                                                  int mode) = 0;
};

class CFileSubsystem {
public:
    // Directory kinds of the records.
    static constexpr int kDirectoryKinds = 21;
    // Owner ids of the three deferred-call queues.
    static constexpr LONG kQueueOwners[3] = {2, 4, 8};

    // The catalogue for the family name; the options from the INI file. The first subsystem made
    // becomes the program's.
    CFileSubsystem(const CStr& familyName, const CFileSpec& iniSpec);
    // Pending deferred jobs are discarded; options and directory records are written; the default
    // objects and the catalogue go. The menu's subscriptions must have ended before.
    virtual ~CFileSubsystem();
    CFileSubsystem(const CFileSubsystem&) = delete;
    CFileSubsystem& operator=(const CFileSubsystem&) = delete;

    // Derived classes subscribe their own commands after calling this.
    virtual void SubscribeMenuCommands(IFileSubsystemMenu& menu);

    // Once during start-up; false when an object could not be made or bound (those before it stay).
    bool LoadDefaultObjects(IDefaultObjectSource& application);
    // Type 0, or a type without one, gives the general default object (none before loading).
    CCoordSubset* GetDefaultObject(WORD subsetType) const;
    CStr GetDefaultFileTitle(WORD subsetType) const;
    // 0 when no default object's file is the spec.
    WORD FindDefaultType(const CFileSpec& spec) const;

    // The record of a directory kind; the general record for a kind it does not know.
    const CFileSelectorInfo& FindSelectorInfo(int kind) const;
    CFileSelectorInfo& FindSelectorInfo(int kind);
    // The record of the group a file type belongs to.
    CFileSelectorInfo& GetGroupSelectorInfo(int fileType);
    // The file-type table's own record for the type when it has one, else the group's.
    CFileSelectorInfo& GetFileSelectorInfo(int fileType);
    CStr GetFileSelectorFolder(int fileType);
    CFileSelectorInfo& GetRepositoryInfo() { return m_repositoryInfo; }
    // The file-type table registers its records per type; null when it has none for the type.
    using FileTypeRecordLookup = std::function<CFileSelectorInfo*(int fileType)>;
    void SetFileTypeRecordLookup(FileTypeRecordLookup lookup) { m_fileTypeRecords = std::move(lookup); }

    // Attribute 0 of the file, as the catalogue has it, names an application entry of the category.
    bool IsFileOfAppCategory(const CFileSpec& spec, int category) const;
    // "ShowSplash" of "private" (default 1) is 1.
    bool ShowSplash() const;

    // Whether the program folder's "Hardware", where the units keep their files, answered at the
    // start; a unit is not started while it does not (a share that cannot be reached).
    bool UnitFilesAnswered() const { return m_unitFilesAnswer; }

    bool IsValid() const { return m_valid != 0; }
    CFileManager& GetCatalogue() const { return *m_catalogue; }
    CIniFile& GetIni() { return m_ini; }
    int GetUserType() const { return m_userType; }
    bool IsRestricted() const { return m_restricted != 0; }
    bool ShowDegasConditions() const { return m_showDegasConditions != 0; }
    bool WarnIfNoShield() const { return m_warnIfNoShield != 0; }
    WORD GetReportDest() const { return m_reportDest; }
    WORD GetPrintDest() const { return m_printDest; }
    WORD GetListDest() const { return m_listDest; }
    WORD GetExportDest() const { return m_exportDest; }
    void SetReportDest(WORD value) { m_reportDest = value; }
    void SetPrintDest(WORD value) { m_printDest = value; }
    void SetListDest(WORD value) { m_listDest = value; }
    void SetExportDest(WORD value) { m_exportDest = value; }
    CDeferredCallQueue& GetQueue4() const { return *m_queues[1]; }
    CDeferredCallQueue& GetQueue(int index) const { return *m_queues.at(static_cast<std::size_t>(index)); }

protected:
    // The command handlers. OnUserTypeCommand answers whether the user options changed.
    void OnMenuUpdate();
    bool OnUserTypeCommand(UINT commandId);
    void OnShowSplashCommand();
    void OnFlagCommand(UINT commandId);

    IFileSubsystemMenu* GetMenu() const { return m_menu; }

private:
    void BuildDirectoryRecords();
    void ReadOptions();
    void SaveOptions();
    int ReadInt(const WCHAR* key, int defaultValue) const;
    void WriteUserOptions();
    void RegisterDefaultObject(CCoordSubset* object);
    void DropDefaultObjectsFrom(std::size_t index);

    BYTE m_valid = 0;
    bool m_unitFilesAnswer = true;
    std::unique_ptr<CFileManager> m_catalogue;
    CIniFile m_ini;
    WORD m_reportDest = 0;
    WORD m_printDest = 0;
    WORD m_listDest = 0;
    WORD m_exportDest = 2;
    int m_userType = 0;
    WORD m_restricted = 0;
    // Every default object made, in the order made; the map and the general object point into it.
    std::vector<std::unique_ptr<CCoordSubset>> m_defaultObjects;
    CCoordSubset* m_generalDefault = nullptr;
    std::map<WORD, CCoordSubset*> m_defaultsByType;
    BYTE m_showDegasConditions = 1;
    BYTE m_warnIfNoShield = 1;
    std::array<std::unique_ptr<CDeferredCallQueue>, 3> m_queues;
    std::vector<std::unique_ptr<CFileSelectorInfo>> m_records; // by kind
    CFileSelectorInfo m_repositoryInfo;
    FileTypeRecordLookup m_fileTypeRecords;
    IFileSubsystemMenu* m_menu = nullptr;
};

// The program's file subsystem: the first one made, while it lives; null otherwise.
CFileSubsystem* GetFileSubsystem();
