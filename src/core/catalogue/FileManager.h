#pragma once
// The file catalogue: the one object through which subset files are opened, shared among the data
// objects that use them, released and listed. It is the change hub of the running program: every
// user of a file is registered under the file's key {0, full path} with the mode it opened the file
// in. It keeps one attribute cache per folder for listings and attribute questions, the application
// names under which files are accepted, and one default file per document type whose subsets stand
// in for subsets a file lacks.
#include "core/catalogue/AppNameEntry.h"
#include "core/catalogue/FileDataList.h"
#include "core/catalogue/FolderAttrCache.h"
#include "core/catalogue/Hub.h"

#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

struct CatalogRecord;
class CFAttrGroup;
class CFolderAttrCache;
class CSubsetFile;

// The errors of an open besides the subset file's own codes.
enum EFileManagerError : int {
    FM_ERR_NONE = 0,
    FM_ERR_REFUSED = 13,  // not writable
    FM_ERR_HUB = 1000,    // another holder refused the mode
    FM_ERR_IN_USE = 1008, // another holder edits the file exclusively
};

// The catalogue's notice to every holder of a file over which a copy was put (FollowPutBack): the
// open file holds what the disk holds now, and what a holder read of the file before is not the
// file's any more.
inline constexpr DWORD kFileReadAgainNotice = 40;

// Open kinds (how the subset file is opened).
enum EOpenKind : int {
    OPEN_KIND_READ = 1, // read-only, but the file must be writable
    OPEN_KIND_READ_WRITE = 2,
    OPEN_KIND_READ_ONLY = 3,
};

struct SOpenFileRequest {
    CBaseMMI* user = nullptr; // none: the catalogue's own use
    CFileSpec spec;
    int mode = HUB_READ; // the hub status asked for; 512 = attributes only
    int flag = 0;        // set: the file's folder must have an attribute cache
    int kind = OPEN_KIND_READ_WRITE;
};

// Folders listed through a shell library file; the shell-library support installs one.
class IShellLibraryExpander {
public:
    virtual ~IShellLibraryExpander() = default;
    virtual bool IsLibrary(const CFileSpec& spec) const = 0;
    // False when the library cannot be read.
    virtual bool Expand(const CFileSpec& spec, std::vector<CStr>& folders) const = 0;
};

class CFileManager : public Hub, public ISubsetFileCatalogue {
public:
    // Code 0's application name. The first catalogue made becomes the program's catalogue.
    explicit CFileManager(const CStr& appName);
    // Releases the open default files, then closes every file still open and drops the caches.
    ~CFileManager() override;

    // Application names.
    void RegisterAppName(int code, const CStr& name);
    void AddKnownApplication(const CStr& name);
    // The code's first name, else code 0's first name, else empty.
    CStr GetAppName(int code) const;
    bool IsProductFamilyType(int code) const;
    // Whether a file whose attribute 0 is the name belongs to this program.
    bool IsKnownApplication(const CStr& name) const;
    // Every application name the catalogue was told of: the registered and the known ones.
    std::vector<CStr> GetApplicationNames() const;
    void SetIncludeList(const std::vector<CAppNameEntry>& list);
    // What file lists show for a file whose attribute 0 is the name: the stored name stays what
    // filters and checks compare, but the user knows the family by the models of the units. An
    // empty text shows the stored name again.
    void SetAppDisplayName(const CStr& name, const CStr& shown);
    CStr GetAppDisplayName(const CStr& name) const;
    const std::vector<CAppNameEntry>& GetIncludeList() const { return m_includeList; }

    // Opening and releasing. Null on failure, with GetLastError telling why.
    CSubsetFile* OpenFile(const SOpenFileRequest& request);
    CSubsetFile* OpenFile(CBaseMMI* user, const CFileSpec& spec, int mode, int flag);
    void ReleaseFile(CBaseMMI* user, CSubsetFile* file);
    void ReleaseAll(CBaseMMI* user);
    int GetLastError() const { return m_lastError; }
    const FileDataList& GetOpenFiles() const { return m_files; }

    // Default files.
    void SetDefaultFile(const CFileSpec& spec, WORD code);
    CSubsetFile* OpenDefaultFile(WORD code);
    bool IsOpenDefaultFile(const CFileSpec& spec) const;
    // The spec recorded for the type; the null spec when none is.
    const CFileSpec& GetDefaultFileSpec(WORD code) const;
    CSubsetFile* GetCurrentDefaultFile() const { return m_currentDefault; }
    WORD ReadFromDefaultFile(CSubsetItem& item, WORD type) override;

    // Listings and attributes, from the folder's cache. CollectFileData: 0 done, 1 no folder or no
    // cache, 5 the cache database is unusable. A quiet listing never asks whether to read on.
    int CollectFileData(const CFileSpec& spec, std::vector<CatalogRecord>& out,
                        const std::vector<CAppNameEntry>& include, const std::vector<CAppNameEntry>& exclude,
                        EWalkQuestion question = EWalkQuestion::MayAsk);
    // The one file read again when it changed since its folder's cache last saw it; the folder is
    // not walked.
    void RefreshFileData(const CFileSpec& spec, EStore store = EStore::Now);
    // A copy was put over the file (a run's data let go): the open file, while a holder has it,
    // drops what it kept of the file that was there and reads the file again, every holder is
    // told (kFileReadAgainNotice), and the folder's cache reads the file as it now is.
    void FollowPutBack(const CFileSpec& spec);
    // Writes to the database of the spec's folder what RefreshFileData read there with
    // EStore::Later.
    void StoreFileData(const CFileSpec& spec);
    // What a listing read of the folder's files in threads of its own: into the folder's cache, and
    // from there its database, where the catalogue holds the folder; else kept until it takes the
    // folder up (taking it up here would read its whole database on the program's thread).
    // A listing's read of a file replaces what an earlier listing read of it: a folder listed again
    // and again, its cache never made, keeps one read of each file.
    void TakeListingReads(const CFileSpec& folder, std::vector<CatalogEntry> entries);
    // How many files' reads the catalogue keeps for the spec's folder until it takes the folder up.
    std::size_t CountListingReads(const CFileSpec& folder) const;
    // The files of the spec's folder (a library's folders) that the last listing could not read as
    // documents, each with its folder and the problem that says why; nothing is read here.
    void CollectUnreadable(const CFileSpec& spec, std::vector<CatalogRecord>& out);
    // Why a listing could not read a file reaches the log once per change of the file, however
    // often its folder is listed, as the catalogue's own walk tells it.
    void LogListingProblem(const CatalogRecord& record);
    // Why the last listing of the file's folder could not read it; empty when it could.
    CStr GetFileProblem(const CFileSpec& spec);
    CStr GetFileAttribute(const CFileSpec& spec, WORD id);
    void GetFileAttributes(const CFileSpec& spec, std::vector<CAppNameEntry>& out);
    std::int64_t GetFileLastModified(const CFileSpec& spec);
    // The cached documents of the spec's folder by exact name (see CFolderAttrCache); empty when the
    // folder has no cache.
    void CollectFileStates(const CFileSpec& spec, CatalogFileStates& out);
    bool SetFileAttribute(const CFileSpec& spec, WORD id, const CStr& text);
    // The cache of the spec's folder, made when needed; null when none can be had (the folder is
    // missing, or its database is held by another program).
    CFolderAttrCache* GetCache(const CFileSpec& spec);
    // The cache of the spec's folder when one was made before; never makes one (making one reads
    // the folder's whole database).
    CFolderAttrCache* FindCache(const CFileSpec& spec) const;
    void UpdateAttributeCache(const CFileSpec& spec, const CFAttrGroup& attributes,
                              std::int64_t lastWriteTime) override;

    // Not owned; null removes it. Returns the previous one.
    IShellLibraryExpander* SetShellLibraryExpander(IShellLibraryExpander* expander);

private:
    CSubsetFile* OpenAndRegister(const SOpenFileRequest& request);
    CSubsetFile* ShareOpenFile(const SOpenFileRequest& request, FileData& entry, int heldStatus,
                               const CHubKey& key);
    CSubsetFile* OpenNewFile(const SOpenFileRequest& request, const CHubKey& key);
    bool NeedsCache(const SOpenFileRequest& request, const FileData* open) const;
    bool IsMadeInMemory(const SOpenFileRequest& request) const;
    // Another user of the key edits it exclusively.
    bool IsHeldExclusively(const CHubKey& key, const CBaseMMI* user) const;
    // A refused open: a user who held the file gets its access back (heldStatus), anyone else is
    // taken off the key.
    void DropUser(CBaseMMI* user, const CHubKey& key, int heldStatus);
    void CloseFile(FileData* entry);
    int ListFolder(CFolderAttrCache& cache, const CStr& folder, std::vector<CatalogRecord>& out,
                   const std::vector<CAppNameEntry>& include, const std::vector<CAppNameEntry>& exclude,
                   EWalkQuestion question);
    int CollectLibrary(const CFileSpec& spec, std::vector<CatalogRecord>& out,
                       const std::vector<CAppNameEntry>& include, const std::vector<CAppNameEntry>& exclude,
                       EWalkQuestion question);
    void ReleaseDefaultFiles();

    FileDataList m_files;
    std::vector<std::unique_ptr<CFolderAttrCache>> m_caches;
    CFolderAttrCache* m_currentCache = nullptr;
    // What listings read of folders no cache held then, by folder, one entry a file: the cache made
    // for the folder takes it (and it is gone from here), so that its first walk does not read those
    // files again.
    std::unordered_map<std::u16string, std::vector<CatalogEntry>> m_listingReads;
    // The problems listings logged, by path: the file's time and the problem told.
    std::unordered_map<std::u16string, std::pair<std::int64_t, CStr>> m_toldListingProblems;
    int m_lastError = FM_ERR_NONE;
    // Why the last folder cache could not be had (a C library error code).
    int m_cacheError = ENOENT;
    std::vector<CAppNameEntry> m_includeList;
    std::map<WORD, CSubsetFile*> m_defaultFiles;
    CSubsetFile* m_currentDefault = nullptr;
    std::map<int, std::vector<CStr>> m_appNames;
    std::set<CStr> m_knownApps;
    std::map<CStr, CStr> m_appDisplayNames;
    std::map<WORD, CFileSpec> m_defaultSpecs;
    IShellLibraryExpander* m_libraries = nullptr;
};

// The program's catalogue (the first one made that still lives); null before one is made.
CFileManager* GetFileCatalogue();
