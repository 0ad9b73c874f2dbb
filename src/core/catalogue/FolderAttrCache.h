#pragma once
// The attributes of a folder's documents, kept in a small database file in that folder, so that a
// folder of thousands of documents can be listed without opening every file. A file is read again
// only when it is new or its last-write time changed; the database is read again only when the
// folder itself changed. Several program instances may share one folder: the connection is open only
// while one operation runs, and a busy database is waited for rather than given up at once.
#include "core/catalogue/AppNameEntry.h"
#include "core/storage/FAttrGroup.h"
#include "core/storage/FileSpec.h"
#include "core/storage/SubsetFileFormat.h"
#include "core/text/Str.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CFileManager;
class CStoredDocuments;
struct sqlite3;
struct sqlite3_stmt;

// One cached file.
struct CatalogEntry {
    CStr name; // file name with extension, no folder
    std::int64_t lastWriteTime = 0;
    // The same time in nanoseconds, which tells apart two writes within one second; 0 when only the
    // seconds are known (an entry read from the database).
    std::int64_t lastWriteTimeNs = 0;
    CFAttrGroup attributes;
};

// One line of a folder listing.
struct CatalogRecord {
    CStr fileName;
    CStr folder; // filled by the catalogue
    CStr description;
    CStr appName;
    CStr identification;
    std::int64_t lastWriteTime = 0;
    // The status attribute as a number; 128 marks a record that was not filled from a file.
    WORD status = 128;
    // Kept for the file selector.
    BYTE selectorFlag = 0;
    CStr selectorText;
    // Why the file cannot be used; set only on the records of files a listing could not read, which
    // carry no attributes.
    CStr problem;
};

// What a listing needs of one cached document, looked up by its exact name: whether the file is
// still the one read (its last-write time) and the attributes that decide whether it is listed.
struct CatalogFileState {
    std::int64_t lastWriteTime = 0;
    // 0 when only the seconds are known.
    std::int64_t lastWriteTimeNs = 0;
    CStr appName;
    CStr status; // the status attribute's text
    // The file on the disk, last written at these times, is the one whose attributes are kept.
    bool IsCurrent(std::int64_t time, std::int64_t timeNs) const {
        return lastWriteTime == time && (lastWriteTimeNs == 0 || lastWriteTimeNs == timeNs);
    }
};
using CatalogFileStates = std::unordered_map<std::u16string, CatalogFileState>;

// What the folder's attribute database holds of each document, as CollectFileStates gives it,
// read through a connection of its own that only reads: it makes no database where there is none
// and changes nothing, so that a thread other than the program's may call it while the program
// goes on. An entry's time is 0 where its finer time no longer lies within its second. False,
// with nothing in out, when the folder has no database or it cannot be read now.
// stopped, when given, is asked now and then: true ends the reading, which then fails.
bool ReadCatalogFileStates(const CFileSpec& folder, CatalogFileStates& out,
                           const std::function<bool()>& stopped = {});

// Called with the database's path on the reading thread before a connection that only reads
// (ReadCatalogFileStates, CCatalogDocumentReader) opens it. Tests hold a reading with it, as a share
// that stopped answering holds it. Answers the hook in force before.
using CatalogueReadHook = std::function<void(const std::string& database)>;
CatalogueReadHook InstallCatalogueReadHook(CatalogueReadHook hook);
// The same, called before a CCatalogDocumentReader's connection closes: closing a database on a
// share that stopped answering waits for the share as well.
CatalogueReadHook InstallCatalogueCloseHook(CatalogueReadHook hook);

// What ReadCatalogFileStates reads of one document, looked up by its exact name through a
// connection of its own that only reads, opened with the reader: for a thread that wants a few
// documents at once while the whole database is still being read.
class CCatalogDocumentReader {
public:
    explicit CCatalogDocumentReader(const CFileSpec& folder);
    ~CCatalogDocumentReader();
    CCatalogDocumentReader(const CCatalogDocumentReader&) = delete;
    CCatalogDocumentReader& operator=(const CCatalogDocumentReader&) = delete;

    // False when the database does not hold the document or cannot be read now.
    bool Read(const std::u16string& name, CatalogFileState& out);

private:
    struct SConnection;
    std::unique_ptr<SConnection> m_connection;
};

// Every document the folder's attribute database holds, with all its attributes and its last-write
// time, read as ReadCatalogFileStates reads it: through a connection of its own that only reads,
// making and changing nothing, so that a thread other than the program's may call it. An entry's
// time is 0 where its finer time no longer lies within its second. False, with nothing in out, when
// the folder has no database or it cannot be read now; stopped as there.
bool ReadCatalogEntries(const CFileSpec& folder, std::vector<CatalogEntry>& out,
                        const std::function<bool()>& stopped = {});

// How the cache gets at a document's attributes when it has to read the file.
class IFileAttributeReader {
public:
    virtual ~IFileAttributeReader() = default;
    // False when the file cannot be had as a document now (locked, not a subset file, ...).
    virtual bool ReadAttributes(const CFileSpec& spec, CFAttrGroup& attributes) = 0;
    // The file error code of the last ReadAttributes that failed; 0 when unknown.
    virtual int GetLastError() const { return 0; }
};

// The main frame keeps the attributes of documents that are not on the disk yet; it installs this at
// start-up. Not owned; nullptr removes it. Returns the previous one.
class IPendingAttributeSource {
public:
    virtual ~IPendingAttributeSource() = default;
    // Empty when the frame has no such document.
    virtual CStr GetPendingAttribute(const CStr& fullPath, WORD id) = 0;
};
IPendingAttributeSource* InstallPendingAttributeSource(IPendingAttributeSource* source);

// Whether a walk that finds many new or changed documents may ask the user whether to go on
// reading them. A quiet walk (a list drawn inside a dialog, where no box may come) stops where it
// would have asked and leaves the question to a walk that may ask.
enum class EWalkQuestion { MayAsk, Quiet };

// Whether a file read on its own goes into the folder's database at once, or waits for StoreRead.
// A dialog reads a folder's new documents while it is open and writes them when it closes: every
// write changes the folder (the journal comes and goes), which the dialog's list would take for a
// change of the folder's files and list again.
enum class EStore { Now, Later };

class CFolderAttrCache {
public:
    static constexpr const WCHAR* kDatabaseName = u"QVNDIR.DB3";
    static constexpr const WCHAR* kLegacyCacheName = u"CACHE.QVN";
    static constexpr const char* kLegacyHeader = "QVN ATTRIBUTES";
    // Every statement that finds the database busy is tried again this often, kBusyPauseMs apart.
    static constexpr int kMaxBusyRetries = 500;
    static constexpr int kBusyPauseMs = 100;
    // Results of ReloadAndRefresh.
    static constexpr int kListed = 0;
    static constexpr int kNoFolder = 1;
    static constexpr int kUnusable = 5;

    // Files are read through the catalogue (attributes only, no hub user). The path names the folder;
    // its file part is ignored. A folder that is missing, or whose database is held busy by another
    // program, makes the cache not valid. Where the database cannot be created or written (a
    // write-protected folder or share, a full disk) the cache is kept in memory only, read from the
    // files themselves, and says so once in the log.
    CFolderAttrCache(CFileManager* catalogue, const CFileSpec& folder,
                     const std::vector<CAppNameEntry>& include);
    // As above, reading files through the given reader (not owned). busyPause, when given, replaces
    // the pause between two tries of a busy statement, so that tests need not wait.
    CFolderAttrCache(IFileAttributeReader& reader, const CFileSpec& folder,
                     const std::vector<CAppNameEntry>& include, std::function<void()> busyPause = {});
    ~CFolderAttrCache();
    CFolderAttrCache(const CFolderAttrCache&) = delete;
    CFolderAttrCache& operator=(const CFolderAttrCache&) = delete;

    bool IsValid() const { return m_valid; }
    // Why the cache is not valid, as a C library error code (ENOENT: no folder, EBUSY: the database
    // is held by another program); 0 when it is valid.
    int GetLastError() const { return m_valid ? 0 : m_error; }
    // The database is left alone and the folder's attributes live in memory only.
    bool IsInMemory() const { return m_inMemory; }
    bool IsForFolder(const CFileSpec& spec) const;
    const CFileSpec& GetDatabaseSpec() const { return m_dbSpec; }
    int GetMigrationValue() const { return m_migration; }

    // 0 listed, 1 the folder does not exist, 5 the database cannot be used now. Lists the files that
    // pass the filters, one line per name regardless of case, in collation order. The user is asked
    // once per folder whether to read on when many documents are new; a No holds: every later walk
    // reads as many as it would have read before asking, and no more.
    int ReloadAndRefresh(std::vector<CatalogRecord>& out, const std::vector<CAppNameEntry>& include,
                         const std::vector<CAppNameEntry>& exclude,
                         EWalkQuestion question = EWalkQuestion::MayAsk);

    // The lines a walk would list of these documents (one per name regardless of case, in
    // collation order, through the same filters), for a listing whose documents were read
    // elsewhere; catalogueInclude is the list a cache is made with. Nothing is read here.
    static void ListEntries(std::vector<CatalogEntry> entries, const std::vector<CAppNameEntry>& include,
                            const std::vector<CAppNameEntry>& exclude,
                            const std::vector<CAppNameEntry>& catalogueInclude,
                            std::vector<CatalogRecord>& out);

    // Reads the one file again when it is new or changed (or drops it when it is gone), without
    // walking the folder: for a file the user has just chosen in a folder of thousands. Never asks.
    void RefreshFile(const CFileSpec& spec, EStore store = EStore::Now);
    // Writes what RefreshFile read with EStore::Later in one transaction: copied from the map a few
    // milliseconds at a time on the program's timer, then written by a thread of its own with a
    // connection of its own (tens of thousands of documents take seconds to write, and the program
    // goes on meanwhile). Until that write is known to be done, the cache keeps what it hands over
    // through reloads of the database, and writes of its own to the database wait for it in the
    // cache (they follow it in a thread). A write that fails is handed over again with the next one.
    // The folder's change by the write is the cache's own: the next listing does not read the
    // database again for it. The cache's end does not wait for a write still running (the system may
    // hold it); one cut short by the program's end leaves the database as it was.
    void StoreRead();
    // Takes what a listing read of the folder's files in threads of its own (the file dialog's
    // judges), as RefreshFile with EStore::Later would have read it: an entry the cache holds of a
    // later write of the file is kept. Nothing is read or written here.
    void TakeRead(std::vector<CatalogEntry> entries);
    // Waits at most limit for the writes StoreRead handed over (what they still have to copy is
    // copied at once); true when none is left. A limit of 0 only asks.
    bool WaitForStore(std::chrono::milliseconds limit);

    // Appends the cached attributes of the file, {id, text, 0} in order.
    void GetAttributes(const CFileSpec& spec, std::vector<CAppNameEntry>& out) const;
    // For a file that is not on the disk, the main frame's pending document answers.
    CStr GetAttributeText(const CFileSpec& spec, WORD id) const;
    // Every cached document by its exact name, as the cache holds it now (no walk of the folder):
    // one look-up per file for a list of thousands.
    void CollectFileStates(CatalogFileStates& out) const;
    // 0 when the file is not cached.
    std::int64_t GetLastModified(const CFileSpec& spec) const;
    // Why the last listing could not read the file as a document; empty for a file it read, did
    // not see, or that has changed since.
    CStr GetProblem(const CFileSpec& spec) const;
    // One record (status 128, no attributes, the problem set) per file of the folder that the last
    // listing could not read, in collation order.
    void CollectUnreadable(std::vector<CatalogRecord>& out) const;
    // Merges the records into the file's cached attributes and stores them; the file is not touched.
    void UpdateAttributes(const CFileSpec& spec, const std::vector<CAppNameEntry>& records);
    // The subset file calls this when it commits: the whole group and the file's new time.
    void SetFileAttributes(const CFileSpec& spec, const CFAttrGroup& attributes, std::int64_t lastWriteTime);

    // How often the folder was walked and how many of its documents were read, since the cache was
    // made: what a listing cost.
    std::uint64_t GetWalkCount() const { return m_walk; }
    std::uint64_t GetFilesReadCount() const { return m_filesReadCount; }

private:
    enum class EOpen { Ready, Failed, Corrupt };
    // The user's word on reading many new documents of the folder, asked once while the program runs.
    enum class EReadOn { NotAsked, All, Some };
    enum class ETable { Missing, Present, Failed };
    // Orders file names by collation, and names that collate alike by their characters, so that two
    // different files never share one entry.
    struct SNameOrder {
        bool operator()(const CStr& a, const CStr& b) const;
    };
    using EntryMap = std::map<CStr, CatalogEntry, SNameOrder>;
    // A file a listing could not read: read again at every listing, told once per change.
    struct SUnreadable {
        std::int64_t lastWriteTime = 0;
        CStr problem;
        // The walk that last tried it.
        std::uint64_t walk = 0;
    };
    class CStatement;
    struct SStoreJob;
    class CCopyTimer;

    void Initialise();
    // Opens the connection with both tables in place, rebuilding a corrupt database once.
    bool Open();
    // At the start of an operation: true with a connection, or without one when the cache is kept
    // in memory; false when the database cannot be used now.
    bool Connect();
    // Remembers why SQLite failed; a database that cannot be created or written sends the cache
    // to memory.
    void NoteFailure(int result);
    void KeepInMemory();
    // The database file that this operation's open created and that holds nothing (a full disk
    // refused its tables) is not left behind in the folder.
    void RemoveEmptyDatabase();
    EOpen TryOpen();
    bool OpenDatabase();
    void Close();
    ETable TableExists(const char16_t* name);
    bool CreateTables();
    bool CreateAttributesTable();
    bool ReadLegacyMigration();
    void DiscardDatabase();

    int Load();
    // 0, or the SQLite code of the step that failed.
    int ReadRows(std::vector<CStr>& vanished);
    void FinishEntry(CatalogEntry& entry, bool exists, std::vector<CStr>& vanished);
    int Refresh(std::vector<CatalogRecord>& out, const std::vector<CAppNameEntry>& include,
                const std::vector<CAppNameEntry>& exclude, EWalkQuestion question);
    // localName: the name as the folder walk gave it.
    bool IsListable(const CStr& name, const std::string& localName, std::int64_t& lastWriteTime,
                    std::int64_t& lastWriteTimeNs) const;
    void ReadFile(const CStr& name, std::int64_t lastWriteTime, std::int64_t lastWriteTimeNs, int& filesRead,
                  bool& stop, EWalkQuestion question, EStore store = EStore::Now);
    // A file that no longer reads, or is gone, leaves the database now or with StoreRead.
    void DropEntry(const CStr& name, EStore store);
    // After as many files as a walk reads before asking: whether it reads on.
    bool ReadsOn(EWalkQuestion question);
    // Reads without a word to the user; problem: what the read would have shown, or its reason.
    bool ReadQuietly(const CStr& name, CFAttrGroup& attributes, CStr& problem);
    // Remembers a file that cannot be read, and writes the problem to the log once per change.
    void NoteUnreadable(const CStr& name, std::int64_t lastWriteTime, const CStr& problem);
    void ForgetUnreadableEntries();
    void CollectResults(std::vector<CatalogRecord>& out, const std::vector<CAppNameEntry>& include,
                        const std::vector<CAppNameEntry>& exclude) const;
    // Takes what the writes StoreRead handed over came to, for those that are done: at the start of
    // an operation, with no connection open.
    void CollectStores();
    void TakeStoreResult(const SStoreJob& job, bool last);
    // A write StoreRead handed over is still running: a write of the cache's own waits for it.
    bool StorePending() const;
    // Instead of writing now: the name goes with the next StoreRead, at the end of the operation.
    void StoreLater(const CStr& name);
    void StoreWhatWaited();
    // A store copies the map's entry of each name it was handed (or that there is none) in slices
    // on the program's timer, then writes them in its thread.
    void CopyTurn();
    // True once every name is copied; stops after limit.
    bool CopySlice(SStoreJob& store, std::chrono::steady_clock::duration limit) const;
    void StartWriting(const std::shared_ptr<SStoreJob>& store);
    void FinishCopies();
    bool Store(const CatalogEntry& entry);
    bool StoreAttributes(const CatalogEntry& entry);
    // The entry's rows, inside the caller's transaction.
    bool WriteEntry(const CatalogEntry& entry);
    bool InsertAttributes(const CatalogEntry& entry);
    bool SetLastModified(const CatalogEntry& entry);
    void SetFinerTime(const CatalogEntry& entry);
    void ReadFinerTimes();
    bool DeleteRows(const char16_t* sql, const CStr& name);
    void DeleteFileAttributes(const CStr& name);
    // The file's rows, inside the caller's transaction.
    bool DeleteEntry(const CStr& name);
    // Forgets every entry whose file the folder walk did not see.
    struct SKnownFile {
        std::int64_t lastWriteTime = 0;
        std::int64_t lastWriteTimeNs = 0;
        bool seen = false;
        // The cached attributes are those of the file as it is now.
        bool IsCurrent(std::int64_t time, std::int64_t timeNs) const {
            return lastWriteTime == time && (lastWriteTimeNs == 0 || lastWriteTimeNs == timeNs);
        }
    };
    void DropUnseen(const std::unordered_map<std::u16string_view, SKnownFile>& known);
    // The folder's modification time in nanoseconds; 0 when it cannot be read.
    std::int64_t FolderStamp() const;

    int Prepare(const char16_t* sql, CStatement& statement);
    int Step(sqlite3_stmt* statement);
    int Exec(const char* sql);
    bool CheckResult(int result, bool report);
    void WaitWhileBusy();

    std::string LocalPath(const CStr& name) const;
    // Whether the folder's file begins with a document's magic, or the system failed to read it
    // (its error number in `error`); a file it would not open is not looked at.
    EFileBeginning ReadBeginning(const CStr& name, int& error) const;
    bool FileIsOnDisk(const CStr& name) const;
    CFileSpec FileSpecOf(const CStr& name) const;

    std::unique_ptr<IFileAttributeReader> m_ownedReader;
    IFileAttributeReader* m_reader = nullptr;
    CFileSpec m_dbSpec;
    std::string m_localFolder; // with its trailing '/'
    EntryMap m_entries;
    // Files read or dropped with EStore::Later that the database does not know of yet: a new entry
    // for each one the map holds, no rows for the others.
    std::set<CStr, SNameOrder> m_unstored;
    // What StoreRead handed over, oldest first, until the cache has seen each one done.
    std::vector<std::shared_ptr<SStoreJob>> m_stores;
    // A write of the cache's own waited for a running store: StoreRead at the operation's end.
    bool m_storeWhenDone = false;
    std::unique_ptr<CCopyTimer> m_copyTimer;
    std::map<CStr, SUnreadable, SNameOrder> m_unreadable;
    std::uint64_t m_walk = 0;
    std::uint64_t m_filesReadCount = 0;
    EReadOn m_readOn = EReadOn::NotAsked;
    std::int64_t m_folderTime = 0;
    bool m_valid = true;
    // Why the database could not be used, as a C library error code.
    int m_error = 0;
    bool m_inMemory = false;
    // The database file did not exist before the running operation opened it.
    bool m_createdDatabase = false;
    sqlite3* m_db = nullptr;
    // Set when SQLite called the database corrupt or not a database in the running operation.
    bool m_corrupt = false;
    std::vector<CAppNameEntry> m_include;
    int m_migration = 0;
    std::function<void()> m_busyPause;
};
