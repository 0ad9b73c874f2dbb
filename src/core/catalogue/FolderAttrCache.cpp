#include "core/catalogue/FolderAttrCache.h"

#include "core/catalogue/FileManager.h"
#include "core/runtime/MessageServiceLayer.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/SubsetFile.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/runtime/RegularFile.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/WaitCursor.h"

#include <algorithm>
#include <boost/format.hpp>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <istream>
#include <memory>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <sstream>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

constexpr UINT kIdsContinueReading = 1395;
constexpr UINT kIdsDatabaseError = 2492;
constexpr UINT kIdsFileError = 1392;
constexpr UINT kIdsNotADocument = 2493;
constexpr UINT kIdsKeptInMemory = 2494;
constexpr UINT kIdsDatabaseRebuilt = 2498;

// Reading attributes only, with no hub user and nothing written: a write-protected document is
// listed like any other.
constexpr int kAttributesMode = 512;
constexpr int kAttributesFlag = 1;
// After this many files read in one walk the user is asked whether to go on.
constexpr int kFilesBeforeAsking = 100;

// The cached entry holds the file as it is now; an entry read from the database knows the seconds
// only, as the folder walk judges it.
bool IsCurrentEntry(const CatalogEntry& entry, std::int64_t time, std::int64_t timeNs) {
    return CatalogFileState{entry.lastWriteTime, entry.lastWriteTimeNs, {}, {}}.IsCurrent(time, timeNs);
}

// The cache holds the file as it was written at the read's time or later: the program wrote it again
// since a listing read it, and the listing's read is old.
bool IsLaterOrSame(const CatalogEntry& held, const CatalogEntry& read) {
    if (held.lastWriteTime != read.lastWriteTime)
        return held.lastWriteTime > read.lastWriteTime;
    return held.lastWriteTimeNs != 0 && held.lastWriteTimeNs >= read.lastWriteTimeNs;
}

// The journal that SQLite keeps beside the database in truncate mode; it is never a document.
constexpr const WCHAR* kJournalName = u"QVNDIR.DB3-journal";

constexpr const char16_t* kTableTestSql = u"SELECT name FROM sqlite_master WHERE type='table' AND name=?";
constexpr const char* kCreateAttributesSql =
    "CREATE TABLE Attributes (FileName VARCHAR NOT NULL, AttributeID INTEGER, Value VARCHAR,   "
    "PRIMARY KEY(FileName, AttributeID))";
constexpr const char* kCreateLastModifiedSql = "CREATE TABLE LastModified (FileName VARCHAR NOT NULL, "
                                               "TimeStamp INTEGER,  PRIMARY KEY(FileName, TimeStamp))";
constexpr const char16_t* kMigrationRowSql = u"INSERT INTO Attributes  VALUES (?, ?, ?)";
constexpr const char16_t* kLoadSql =
    u"SELECT Attributes.FileName, Attributes.AttributeID, Attributes.Value, LastModified.TimeStamp FROM "
    u"Attributes, LastModified WHERE Attributes.FileName = LastModified.FileName ORDER BY "
    u"Attributes.FileName;";
// One document's rows of the same, and its finer time.
constexpr const char16_t* kLoadDocumentSql =
    u"SELECT Attributes.AttributeID, Attributes.Value, LastModified.TimeStamp FROM Attributes, LastModified "
    u"WHERE Attributes.FileName = ?1 AND LastModified.FileName = ?1;";
constexpr const char16_t* kLoadDocumentFinerTimeSql =
    u"SELECT Nanoseconds FROM LastModifiedNs WHERE FileName = ?1";
constexpr const char16_t* kDeleteAttributesSql = u"DELETE FROM Attributes WHERE FileName = ?";
constexpr const char16_t* kInsertAttributeSql =
    u"INSERT INTO Attributes (FileName, AttributeID , Value) VALUES (?, ?, ?)";
constexpr const char16_t* kDeleteLastModifiedSql = u"DELETE FROM LastModified where FileName=?";
constexpr const char16_t* kInsertLastModifiedSql =
    u"INSERT INTO LastModified (FileName, TimeStamp) VALUES (?, ?)";
// The files' last-write times in nanoseconds, beside the seconds of LastModified.
constexpr const char* kCreateFinerTimeSql =
    "CREATE TABLE IF NOT EXISTS LastModifiedNs (FileName VARCHAR NOT NULL PRIMARY KEY, Nanoseconds INTEGER)";
constexpr const char16_t* kDeleteFinerTimeSql = u"DELETE FROM LastModifiedNs WHERE FileName = ?";
constexpr const char16_t* kInsertFinerTimeSql =
    u"INSERT INTO LastModifiedNs (FileName, Nanoseconds) VALUES (?, ?)";
constexpr const char16_t* kLoadFinerTimesSql = u"SELECT FileName, Nanoseconds FROM LastModifiedNs";

// Rounded down, without negating: a damaged database may hold any 64-bit value.
std::int64_t SecondsOf(std::int64_t ns) {
    constexpr std::int64_t kSecond = 1'000'000'000;
    const std::int64_t seconds = ns / kSecond;
    return ns % kSecond < 0 ? seconds - 1 : seconds;
}

IPendingAttributeSource* g_pendingSource = nullptr;

bool IsCorruptCode(int result) {
    const int primary = result & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool IsSuccess(int result) {
    return result == SQLITE_OK || result == SQLITE_ROW || result == SQLITE_DONE;
}

// Failures that no retry mends while the program runs: the folder or the database may not be
// written, the disk is full, the device fails. A busy or locked database is another program's
// transaction and passes.
bool CannotBeKept(int result) {
    switch (result & 0xFF) {
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_FULL:
    case SQLITE_IOERR:
        return true;
    default:
        return false;
    }
}

// The C library's code for a failure, so that the user reads the reason the rest of the program
// gives for it ("No space left on device" rather than SQLite's wording).
int ErrorCodeOf(sqlite3* db, int result) {
    const int primary = result & 0xFF;
    if (primary == SQLITE_IOERR && db && sqlite3_system_errno(db) != 0)
        return sqlite3_system_errno(db);
    switch (primary) {
    case SQLITE_FULL:
        return ENOSPC;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return EBUSY;
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return EACCES;
    case SQLITE_NOMEM:
        return ENOMEM;
    default:
        return EIO;
    }
}

int BindText(sqlite3_stmt* statement, int index, const CStr& text) {
    const std::u16string& value = text.Value();
    return sqlite3_bind_text16(statement, index, value.data(),
                               static_cast<int>(value.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
}

CStr ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(statement, column));
    if (!text)
        return CStr();
    const int bytes = sqlite3_column_bytes16(statement, column);
    return CStr(std::u16string(text, static_cast<std::size_t>(bytes) / sizeof(char16_t)));
}

CStr ErrorText(sqlite3* db) {
    if (!db)
        return CStr();
    const auto* text = static_cast<const char16_t*>(sqlite3_errmsg16(db));
    return text ? CStr(std::u16string(text)) : CStr();
}

// The status attribute read the way the C library's atoi reads it.
// Names of plain ASCII letters compare without the locale's case mapping, which a listing would
// otherwise pay twice for every file.
bool SameNameInCapitals(const CStr& a, const CStr& b) {
    const std::u16string& x = a.Value();
    const std::u16string& y = b.Value();
    const auto ascii = [](const std::u16string& text) {
        return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
    };
    if (ascii(x) && ascii(y)) {
        const auto upper = [](char16_t c) {
            return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
        };
        return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), [&](char16_t l, char16_t r) {
                   return upper(l) == upper(r);
               });
    }
    CStr left(a);
    CStr right(b);
    left.MakeUpper();
    right.MakeUpper();
    return left.Value() == right.Value();
}

WORD StatusOf(const CFAttrGroup& attributes) {
    return static_cast<WORD>(ParseAttributeInt(CStr(), attributes.GetAttributeText(FATTR_STATUS)));
}

// While a listing reads one file, the boxes that opening it would show are kept back: a folder of
// damaged files would otherwise stop every listing at one box per file. Questions, status lines and
// log lines pass through.
class CQuietRead : public CMessageServiceLayer {
public:
    int Show(int kind, const CStr& text, HWND parent, DWORD flags) override {
        if (!IsPlainBox(kind))
            return CMessageServiceLayer::Show(kind, text, parent, flags);
        m_kept.push_back(text);
        return UnshownAnswer(kind);
    }

    const std::vector<CStr>& Kept() const { return m_kept; }

private:
    std::vector<CStr> m_kept;
};

// Reads through the catalogue, so that the file is shared with whoever else holds it.
class CCatalogueReader : public IFileAttributeReader {
public:
    explicit CCatalogueReader(CFileManager* catalogue) : m_catalogue(catalogue) {}

    int GetLastError() const override { return m_catalogue ? m_catalogue->GetLastError() : 0; }

    bool ReadAttributes(const CFileSpec& spec, CFAttrGroup& attributes) override {
        if (!m_catalogue)
            return false;
        SOpenFileRequest request{nullptr, spec, kAttributesMode, kAttributesFlag, OPEN_KIND_READ_ONLY};
        CSubsetFile* file = m_catalogue->OpenFile(request);
        if (!file)
            return false;
        // A document open in a window may hold changes it has not saved.
        attributes = file->GetCommittedAttributes();
        m_catalogue->ReleaseFile(nullptr, file);
        return true;
    }

private:
    CFileManager* m_catalogue;
};

} // namespace

IPendingAttributeSource* InstallPendingAttributeSource(IPendingAttributeSource* source) {
    IPendingAttributeSource* previous = g_pendingSource;
    g_pendingSource = source;
    return previous;
}

namespace {

// How long a reading connection waits for another program's transaction to end.
constexpr int kReaderBusyWaitMs = 1000;

// Never destroyed: a reading the system held may end while the program ends.
struct SReadHookRegistry {
    std::mutex mutex;
    CatalogueReadHook hook;
};

SReadHookRegistry& ReadHooks() {
    static auto* registry = new SReadHookRegistry;
    return *registry;
}

SReadHookRegistry& CloseHooks() {
    static auto* registry = new SReadHookRegistry;
    return *registry;
}

void CallHook(SReadHookRegistry& registry, const std::string& database) {
    CatalogueReadHook hook;
    {
        const std::lock_guard lock(registry.mutex);
        hook = registry.hook;
    }
    if (hook)
        hook(database);
}

void CallReadHook(const std::string& database) {
    CallHook(ReadHooks(), database);
}

using ReadingConnection = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;
using ReadingStatement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

ReadingStatement PrepareReading(sqlite3* db, const char16_t* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare16_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        statement = nullptr;
    }
    return ReadingStatement(statement, sqlite3_finalize);
}

// A finer time counts only within the second LastModified holds (see ReadFinerTimes).
void ReadFinerStates(sqlite3* db, CatalogFileStates& out) {
    const ReadingStatement statement = PrepareReading(db, kLoadFinerTimesSql);
    if (!statement)
        return;
    while (sqlite3_step(statement.get()) == SQLITE_ROW) {
        const auto found = out.find(ColumnText(statement.get(), 0).Value());
        if (found == out.end())
            continue;
        const std::int64_t ns = sqlite3_column_int64(statement.get(), 1);
        if (SecondsOf(ns) == found->second.lastWriteTime)
            found->second.lastWriteTimeNs = ns;
        else
            found->second.lastWriteTime = 0;
    }
}

// The folder's database, opened to be read only; none where it cannot be.
ReadingConnection OpenForReading(const CFileSpec& folder) {
    CFileSpec database(folder);
    database.SetFileName(CFolderAttrCache::kDatabaseName);
    const std::string path = database.GetLocalPath();
    if (path.empty())
        return ReadingConnection(nullptr, sqlite3_close);
    CallReadHook(path);
    sqlite3* handle = nullptr;
    const int opened = sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr);
    ReadingConnection db(handle, sqlite3_close);
    if (opened != SQLITE_OK)
        return ReadingConnection(nullptr, sqlite3_close);
    sqlite3_busy_timeout(db.get(), kReaderBusyWaitMs);
    return db;
}

// Rows read between two looks at whether the reading is to end.
constexpr int kRowsBetweenStopChecks = 1024;

// Hands each row of the folder's catalogue (one attribute of one file), in name order, to `row`
// with its attribute id. Gives back the open connection for what is read after the rows, or none
// when the catalogue could not be read whole or the reading was told to end.
ReadingConnection WalkCatalogRows(const CFileSpec& folder, const std::function<bool()>& stopped,
                                  const std::function<void(sqlite3_stmt*, WORD)>& row) {
    ReadingConnection db = OpenForReading(folder);
    if (!db)
        return db;
    const ReadingStatement statement = PrepareReading(db.get(), kLoadSql);
    if (!statement)
        return ReadingConnection(nullptr, sqlite3_close);
    int result = SQLITE_ROW;
    for (int rows = 1; (result = sqlite3_step(statement.get())) == SQLITE_ROW; ++rows) {
        if (stopped && rows % kRowsBetweenStopChecks == 1 && stopped()) {
            result = SQLITE_INTERRUPT;
            break;
        }
        const WORD id = static_cast<WORD>(sqlite3_column_int(statement.get(), 1));
        if (id == FATTR_MIGRATION)
            continue;
        row(statement.get(), id);
    }
    if (result != SQLITE_DONE)
        return ReadingConnection(nullptr, sqlite3_close);
    return db;
}

} // namespace

CatalogueReadHook InstallCatalogueReadHook(CatalogueReadHook hook) {
    SReadHookRegistry& registry = ReadHooks();
    const std::lock_guard lock(registry.mutex);
    return std::exchange(registry.hook, std::move(hook));
}

CatalogueReadHook InstallCatalogueCloseHook(CatalogueReadHook hook) {
    SReadHookRegistry& registry = CloseHooks();
    const std::lock_guard lock(registry.mutex);
    return std::exchange(registry.hook, std::move(hook));
}

bool ReadCatalogFileStates(const CFileSpec& folder, CatalogFileStates& out,
                           const std::function<bool()>& stopped) {
    out.clear();
    const ReadingConnection db = WalkCatalogRows(folder, stopped, [&out](sqlite3_stmt* row, WORD id) {
        CatalogFileState& state = out[ColumnText(row, 0).Value()];
        state.lastWriteTime = sqlite3_column_int64(row, 3);
        if (id == FATTR_APPNAME)
            state.appName = ColumnText(row, 2);
        else if (id == FATTR_STATUS)
            state.status = ColumnText(row, 2);
    });
    if (!db) {
        out.clear();
        return false;
    }
    ReadFinerStates(db.get(), out);
    return true;
}

bool ReadCatalogEntries(const CFileSpec& folder, std::vector<CatalogEntry>& out,
                        const std::function<bool()>& stopped) {
    out.clear();
    // Rows come sorted by their exact characters, so one file's rows are together.
    const ReadingConnection db = WalkCatalogRows(folder, stopped, [&out](sqlite3_stmt* row, WORD id) {
        CStr name = ColumnText(row, 0);
        if (out.empty() || out.back().name.Value() != name.Value())
            out.push_back(CatalogEntry{std::move(name), sqlite3_column_int64(row, 3), 0, {}});
        out.back().attributes.SetAttribute(id, ColumnText(row, 2));
    });
    if (!db) {
        out.clear();
        return false;
    }
    CatalogFileStates times;
    for (const CatalogEntry& entry : out)
        times.emplace(entry.name.Value(), CatalogFileState{entry.lastWriteTime, 0, {}, {}});
    ReadFinerStates(db.get(), times);
    for (CatalogEntry& entry : out) {
        const CatalogFileState& time = times[entry.name.Value()];
        entry.lastWriteTime = time.lastWriteTime;
        entry.lastWriteTimeNs = time.lastWriteTimeNs;
    }
    return true;
}

struct CCatalogDocumentReader::SConnection {
    std::string database;
    ReadingConnection db{nullptr, sqlite3_close};
    ReadingStatement document{nullptr, sqlite3_finalize};
    ReadingStatement finerTime{nullptr, sqlite3_finalize};
};

CCatalogDocumentReader::CCatalogDocumentReader(const CFileSpec& folder)
    : m_connection(std::make_unique<SConnection>()) {
    m_connection->db = OpenForReading(folder);
    if (!m_connection->db)
        return;
    CFileSpec database(folder);
    database.SetFileName(CFolderAttrCache::kDatabaseName);
    m_connection->database = database.GetLocalPath();
    m_connection->document = PrepareReading(m_connection->db.get(), kLoadDocumentSql);
    m_connection->finerTime = PrepareReading(m_connection->db.get(), kLoadDocumentFinerTimeSql);
}

CCatalogDocumentReader::~CCatalogDocumentReader() {
    if (m_connection->db)
        CallHook(CloseHooks(), m_connection->database);
}

bool CCatalogDocumentReader::Read(const std::u16string& name, CatalogFileState& out) {
    sqlite3_stmt* document = m_connection->document.get();
    sqlite3_stmt* finerTime = m_connection->finerTime.get();
    if (!document || !finerTime)
        return false;
    out = CatalogFileState{};
    bool found = false;
    BindText(document, 1, CStr(name));
    int result = SQLITE_ROW;
    while ((result = sqlite3_step(document)) == SQLITE_ROW) {
        const WORD id = static_cast<WORD>(sqlite3_column_int(document, 0));
        if (id == FATTR_MIGRATION)
            continue;
        found = true;
        out.lastWriteTime = sqlite3_column_int64(document, 2);
        if (id == FATTR_APPNAME)
            out.appName = ColumnText(document, 1);
        else if (id == FATTR_STATUS)
            out.status = ColumnText(document, 1);
    }
    sqlite3_reset(document);
    if (result != SQLITE_DONE || !found)
        return false;
    BindText(finerTime, 1, CStr(name));
    result = sqlite3_step(finerTime);
    if (result == SQLITE_ROW) {
        const std::int64_t ns = sqlite3_column_int64(finerTime, 0);
        if (SecondsOf(ns) == out.lastWriteTime)
            out.lastWriteTimeNs = ns;
        else
            out.lastWriteTime = 0;
    }
    sqlite3_reset(finerTime);
    return result == SQLITE_ROW || result == SQLITE_DONE;
}

namespace {

// --- the store's writing thread -------------------------------------------------------------------

// How long a store waits for another program's transaction: as long as the cache's own statements
// wait, in all. The writing thread may wait; the program does not wait for it.
constexpr int kStoreBusyWaitMs = CFolderAttrCache::kMaxBusyRetries * CFolderAttrCache::kBusyPauseMs;
// The store's pages stay in memory until the commit, so that the database is locked against its
// readers (the program's own listings among them) only for the commit itself.
constexpr const char* kStoreCacheSizeSql = "PRAGMA cache_size = -262144";
// How much of the program's thread a store's copy of the map takes at a time, and how often.
constexpr std::chrono::milliseconds kCopySlice{4};
constexpr UINT kCopyTimerMs = 10;

} // namespace

// The documents a store writes, copied from the cache's map so that the writing thread touches
// nothing the program changes meanwhile. Every text lies in one buffer: a copy of tens of thousands
// of documents is then a few appends each, not an allocation per text.
class CStoredDocuments {
public:
    struct SText {
        std::size_t at = 0;
        std::size_t length = 0;
    };
    struct SAttribute {
        int id = 0;
        SText text;
    };
    struct SDocument {
        SText name;
        // The database is to hold no rows of it.
        bool remove = false;
        std::int64_t lastWriteTime = 0;
        std::int64_t lastWriteTimeNs = 0;
        std::size_t firstAttribute = 0;
        std::size_t attributeCount = 0;
    };

    void Reserve(std::size_t documents) {
        m_documents.reserve(documents);
        m_attributes.reserve(documents * kAttributesExpected);
        m_text.reserve(documents * kTextExpected);
    }

    // entry: nullptr for a document whose rows go.
    void Add(const CStr& name, const CatalogEntry* entry) {
        SDocument document{Append(name.Value()), entry == nullptr, 0, 0, m_attributes.size(), 0};
        if (entry) {
            document.lastWriteTime = entry->lastWriteTime;
            document.lastWriteTimeNs = entry->lastWriteTimeNs;
            const CFAttrGroup& attributes = entry->attributes;
            for (WORD index = 0; index < attributes.GetCount(); ++index)
                m_attributes.push_back(
                    {attributes.GetIdAt(index), Append(attributes.GetTextAt(index).Value())});
            document.attributeCount = attributes.GetCount();
        }
        m_documents.push_back(document);
    }

    const std::vector<SDocument>& Documents() const { return m_documents; }
    const SAttribute& Attribute(std::size_t index) const { return m_attributes[index]; }
    const char16_t* Text(const SText& text) const { return m_text.data() + text.at; }

private:
    // A sample's attributes and the length of their texts, roughly: the buffers grow once or twice.
    static constexpr std::size_t kAttributesExpected = 6;
    static constexpr std::size_t kTextExpected = 96;

    SText Append(const std::u16string& text) {
        const SText placed{m_text.size(), text.size()};
        m_text += text;
        return placed;
    }

    std::u16string m_text;
    std::vector<SDocument> m_documents;
    std::vector<SAttribute> m_attributes;
};

namespace {

// What a writing thread is given and what it answers. The cache reads the answer once done is set.
struct SStoreWrite {
    std::string databasePath;
    std::string folderPath;
    CStoredDocuments documents;
    // The store handed over before: written first, so that the later state of a document wins.
    std::shared_ptr<SStoreWrite> previous;
    // The folder's time as the cache last read the database; 0 when it did not see it.
    std::int64_t seenStamp = 0;

    std::mutex mutex;
    std::condition_variable doneSignal;
    bool done = false;
    int result = SQLITE_OK;
    std::u16string errorText;
    std::int64_t stampAfter = 0;
    // The folder's change since the cache read the database was this store's (and the earlier
    // stores') alone.
    bool ownChange = false;
};

std::int64_t FolderStampOf(const std::string& folder) {
    std::error_code ec;
    const std::int64_t stamp = NPlatform::LastWriteTimeNs(folder, ec);
    return ec ? 0 : stamp;
}

using OwnedStatement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

OwnedStatement PrepareStore(sqlite3* db, const char16_t* sql, int& result) {
    sqlite3_stmt* statement = nullptr;
    result = sqlite3_prepare16_v2(db, sql, -1, &statement, nullptr);
    return OwnedStatement(statement, sqlite3_finalize);
}

// Binds the text for the statement's next run; the text outlives it.
int BindStored(sqlite3_stmt* statement, int index, const CStoredDocuments& documents,
               const CStoredDocuments::SText& text) {
    return sqlite3_bind_text16(statement, index, documents.Text(text),
                               static_cast<int>(text.length * sizeof(char16_t)), SQLITE_STATIC);
}

int RunOnce(sqlite3_stmt* statement) {
    const int result = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return result == SQLITE_DONE || result == SQLITE_ROW ? SQLITE_OK : result;
}

// The statements of a store, prepared once for all its documents: the rows each document has
// in the three tables, as the cache writes them one document at a time.
class CStoreStatements {
public:
    int Prepare(sqlite3* db) {
        int result = SQLITE_OK;
        m_deleteAttributes = PrepareStore(db, kDeleteAttributesSql, result);
        if (result == SQLITE_OK)
            m_insertAttribute = PrepareStore(db, kInsertAttributeSql, result);
        if (result == SQLITE_OK)
            m_deleteLastModified = PrepareStore(db, kDeleteLastModifiedSql, result);
        if (result == SQLITE_OK)
            m_insertLastModified = PrepareStore(db, kInsertLastModifiedSql, result);
        if (result != SQLITE_OK)
            return result;
        // Without the finer times' table only the seconds are kept.
        int finer = sqlite3_exec(db, kCreateFinerTimeSql, nullptr, nullptr, nullptr);
        if (finer == SQLITE_OK)
            m_deleteFinerTime = PrepareStore(db, kDeleteFinerTimeSql, finer);
        if (finer == SQLITE_OK)
            m_insertFinerTime = PrepareStore(db, kInsertFinerTimeSql, finer);
        if (finer != SQLITE_OK) {
            m_deleteFinerTime.reset();
            m_insertFinerTime.reset();
        }
        return SQLITE_OK;
    }

    int Write(const CStoredDocuments& documents, const CStoredDocuments::SDocument& document) {
        int result = Delete(m_deleteAttributes.get(), documents, document.name);
        for (std::size_t i = 0; result == SQLITE_OK && i < document.attributeCount; ++i) {
            const CStoredDocuments::SAttribute& attribute = documents.Attribute(document.firstAttribute + i);
            BindStored(m_insertAttribute.get(), 1, documents, document.name);
            sqlite3_bind_int(m_insertAttribute.get(), 2, attribute.id);
            BindStored(m_insertAttribute.get(), 3, documents, attribute.text);
            result = RunOnce(m_insertAttribute.get());
        }
        if (result == SQLITE_OK)
            result = Delete(m_deleteLastModified.get(), documents, document.name);
        if (result == SQLITE_OK && !document.remove) {
            BindStored(m_insertLastModified.get(), 1, documents, document.name);
            sqlite3_bind_int64(m_insertLastModified.get(), 2, document.lastWriteTime);
            result = RunOnce(m_insertLastModified.get());
        }
        if (result == SQLITE_OK)
            WriteFinerTime(documents, document);
        return result;
    }

private:
    static int Delete(sqlite3_stmt* statement, const CStoredDocuments& documents,
                      const CStoredDocuments::SText& name) {
        BindStored(statement, 1, documents, name);
        return RunOnce(statement);
    }

    // As the cache keeps it: a failure leaves only the seconds.
    void WriteFinerTime(const CStoredDocuments& documents, const CStoredDocuments::SDocument& document) {
        if (!m_deleteFinerTime || !m_insertFinerTime)
            return;
        Delete(m_deleteFinerTime.get(), documents, document.name);
        if (document.remove || document.lastWriteTimeNs == 0)
            return;
        BindStored(m_insertFinerTime.get(), 1, documents, document.name);
        sqlite3_bind_int64(m_insertFinerTime.get(), 2, document.lastWriteTimeNs);
        RunOnce(m_insertFinerTime.get());
    }

    OwnedStatement m_deleteAttributes{nullptr, sqlite3_finalize};
    OwnedStatement m_insertAttribute{nullptr, sqlite3_finalize};
    OwnedStatement m_deleteLastModified{nullptr, sqlite3_finalize};
    OwnedStatement m_insertLastModified{nullptr, sqlite3_finalize};
    OwnedStatement m_deleteFinerTime{nullptr, sqlite3_finalize};
    OwnedStatement m_insertFinerTime{nullptr, sqlite3_finalize};
};

int WriteDocuments(sqlite3* db, const CStoredDocuments& documents) {
    CStoreStatements statements;
    int result = statements.Prepare(db);
    const std::vector<CStoredDocuments::SDocument>& all = documents.Documents();
    for (auto document = all.begin(); result == SQLITE_OK && document != all.end(); ++document)
        result = statements.Write(documents, *document);
    return result;
}

// Every document in one transaction: the database holds all of them or, where the write fails or
// the program ends before the commit, none (its journal rolls it back at the next open).
int WriteStore(const SStoreWrite& store, std::u16string& errorText) {
    sqlite3* handle = nullptr;
    int result = sqlite3_open_v2(store.databasePath.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr);
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(handle, sqlite3_close);
    if (result == SQLITE_OK) {
        sqlite3_busy_timeout(db.get(), kStoreBusyWaitMs);
        sqlite3_exec(db.get(), "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
        sqlite3_exec(db.get(), "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
        sqlite3_exec(db.get(), kStoreCacheSizeSql, nullptr, nullptr, nullptr);
        result = sqlite3_exec(db.get(), "BEGIN IMMEDIATE TRANSACTION", nullptr, nullptr, nullptr);
    }
    if (result != SQLITE_OK) {
        errorText = ErrorText(db.get()).Value();
        return result;
    }
    result = WriteDocuments(db.get(), store.documents);
    if (result == SQLITE_OK)
        result = sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr);
    if (result != SQLITE_OK) {
        errorText = ErrorText(db.get()).Value();
        sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return result;
}

void RunStoreWrite(const std::shared_ptr<SStoreWrite>& store) {
    bool followsOwnChange = true;
    std::int64_t expected = store->seenStamp;
    if (const std::shared_ptr<SStoreWrite> previous = std::exchange(store->previous, nullptr)) {
        std::unique_lock lock(previous->mutex);
        previous->doneSignal.wait(lock, [&] { return previous->done; });
        followsOwnChange = previous->result == SQLITE_OK && previous->ownChange;
        expected = previous->stampAfter;
    }
    const std::int64_t before = FolderStampOf(store->folderPath);
    std::u16string errorText;
    const int result = WriteStore(*store, errorText);
    const std::int64_t after = FolderStampOf(store->folderPath);
    {
        const std::lock_guard lock(store->mutex);
        store->result = result;
        store->errorText = std::move(errorText);
        store->stampAfter = after;
        store->ownChange = result == SQLITE_OK && followsOwnChange && expected != 0 && expected == before;
        store->done = true;
    }
    store->doneSignal.notify_all();
}

} // namespace

struct CFolderAttrCache::SStoreJob : SStoreWrite {
    // The cache's own, never touched by the writing thread: the names handed over, and the first
    // of them not copied yet.
    std::set<CStr, SNameOrder> names;
    std::set<CStr, SNameOrder>::const_iterator nextToCopy;
    // Still copying, on the program's thread: no writing thread has it yet.
    bool copying = true;

    bool IsDone() {
        const std::lock_guard lock(mutex);
        return done;
    }
};

// Copies a slice of the cache's stores each time it fires, while there is any to copy.
class CFolderAttrCache::CCopyTimer : public NPlatform::CMsgTarget {
public:
    explicit CCopyTimer(CFolderAttrCache& cache) : m_cache(cache) {}

    // False where no timer can be had.
    bool Start() {
        if (!m_running)
            m_running = ::SetTimer(this, kTimerId, kCopyTimerMs, nullptr) != 0;
        return m_running;
    }
    void Stop() {
        if (m_running)
            ::KillTimer(this, kTimerId);
        m_running = false;
    }

    LRESULT WindowProc(UINT msg, WPARAM, LPARAM) override {
        if (msg == WM_TIMER)
            m_cache.CopyTurn();
        return 0;
    }

private:
    static constexpr UINT_PTR kTimerId = 1;
    CFolderAttrCache& m_cache;
    bool m_running = false;
};

// A prepared statement, finalized when it goes out of scope.
class CFolderAttrCache::CStatement {
public:
    CStatement() = default;
    ~CStatement() { Finalize(); }
    CStatement(const CStatement&) = delete;
    CStatement& operator=(const CStatement&) = delete;

    void Finalize() {
        sqlite3_finalize(handle);
        handle = nullptr;
    }

    sqlite3_stmt* handle = nullptr;
};

bool CFolderAttrCache::SNameOrder::operator()(const CStr& a, const CStr& b) const {
    const int order = a.Compare(b);
    if (order != 0)
        return order < 0;
    return a.Value() < b.Value();
}

CFolderAttrCache::CFolderAttrCache(CFileManager* catalogue, const CFileSpec& folder,
                                   const std::vector<CAppNameEntry>& include)
    : m_ownedReader(std::make_unique<CCatalogueReader>(catalogue)), m_reader(m_ownedReader.get()),
      m_dbSpec(folder), m_include(include) {
    Initialise();
}

CFolderAttrCache::CFolderAttrCache(IFileAttributeReader& reader, const CFileSpec& folder,
                                   const std::vector<CAppNameEntry>& include, std::function<void()> busyPause)
    : m_reader(&reader), m_dbSpec(folder), m_include(include), m_busyPause(std::move(busyPause)) {
    Initialise();
}

// A store still running goes on without the cache: it owns copies of what it writes, and the
// cache's end (the program's, mostly) does not wait for it, since the system may hold it (a
// database on a share that stopped answering). A store cut short by the program's end leaves the
// database as it was: it is one transaction.
CFolderAttrCache::~CFolderAttrCache() {
    FinishCopies();
    Close();
}

void CFolderAttrCache::Initialise() {
    if (!m_busyPause)
        m_busyPause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(kBusyPauseMs)); };
    m_dbSpec.SetFileName(kDatabaseName);
    m_localFolder = m_dbSpec.GetLocalFolder();
    if (!m_localFolder.empty() && m_localFolder.back() != '/')
        m_localFolder += '/';
    if (!m_dbSpec.FolderExists()) {
        m_valid = false;
        m_error = ENOENT;
        return;
    }
    // A database that is only locked or busy now is left as it is; a corrupt one was rebuilt by Open.
    m_valid = Connect();
    Close();
    if (m_valid)
        m_valid = Load() == kListed;
}

bool CFolderAttrCache::IsForFolder(const CFileSpec& spec) const {
    // Exactly the same characters: names that only collate alike ("Café" composed and decomposed)
    // are different folders on this file system.
    return spec.GetFolder().Value() == m_dbSpec.GetFolder().Value();
}

// --- connection -----------------------------------------------------------------------------------

bool CFolderAttrCache::Open() {
    if (m_inMemory)
        return false;
    m_createdDatabase = false;
    EOpen result = TryOpen();
    if (result == EOpen::Corrupt) {
        DiscardDatabase();
        result = TryOpen();
    }
    // Still damaged: it could not be removed, so no new one can take its place.
    if (result == EOpen::Corrupt)
        KeepInMemory();
    const bool ready = result == EOpen::Ready && !m_inMemory;
    if (!ready)
        Close();
    if (m_inMemory)
        RemoveEmptyDatabase();
    return ready;
}

bool CFolderAttrCache::Connect() {
    return m_inMemory || Open() || m_inMemory;
}

void CFolderAttrCache::NoteFailure(int result) {
    m_corrupt = m_corrupt || IsCorruptCode(result);
    m_error = ErrorCodeOf(m_db, result);
    // SQLite says only that it may not write; the file system says why (a read-only mount is no
    // missing permission).
    if (m_error == EACCES) {
        if (const int refusal = NPlatform::WriteRefusal(m_dbSpec.GetLocalPath()); refusal != 0)
            m_error = refusal;
    }
    if (CannotBeKept(result))
        KeepInMemory();
}

void CFolderAttrCache::KeepInMemory() {
    if (m_inMemory)
        return;
    m_inMemory = true;
    // Said once for the folder: its listings go on from the files without another word.
    PostLogMessage(CStr(FormatFromResource(kIdsKeptInMemory) % m_dbSpec.GetDisplayPath() % m_error %
                        FileErrorText(m_error)));
}

CFolderAttrCache::EOpen CFolderAttrCache::TryOpen() {
    m_corrupt = false;
    if (!OpenDatabase())
        return m_corrupt ? EOpen::Corrupt : EOpen::Failed;
    const ETable attributes = TableExists(u"Attributes");
    const ETable lastModified = attributes == ETable::Failed ? ETable::Failed : TableExists(u"LastModified");
    if (attributes == ETable::Present && lastModified == ETable::Present)
        return EOpen::Ready;
    Close();
    if (attributes == ETable::Failed || lastModified == ETable::Failed)
        return m_corrupt ? EOpen::Corrupt : EOpen::Failed;
    if (!CreateTables())
        return m_corrupt ? EOpen::Corrupt : EOpen::Failed;
    return OpenDatabase() ? EOpen::Ready : EOpen::Failed;
}

void CFolderAttrCache::RemoveEmptyDatabase() {
    if (!m_createdDatabase)
        return;
    m_createdDatabase = false;
    Close();
    std::error_code ec;
    const std::string path = m_dbSpec.GetLocalPath();
    if (std::filesystem::file_size(path, ec) != 0 || ec)
        return;
    NPlatform::RemoveFile(path, ec);
    NPlatform::RemoveFile(LocalPath(kJournalName), ec);
}

bool CFolderAttrCache::OpenDatabase() {
    Close();
    std::error_code ec;
    if (!NPlatform::PathExists(m_dbSpec.GetLocalPath(), ec) && !ec)
        m_createdDatabase = true;
    const std::u16string path = NPlatform::Utf8ToUtf16(m_dbSpec.GetLocalPath());
    const int result = sqlite3_open16(path.c_str(), &m_db);
    if (result != SQLITE_OK) {
        NoteFailure(result);
        Close();
        return false;
    }
    // Results ignored: a database that cannot take them still works, only slower or less safely.
    // The rollback journal is deleted at the end of each transaction, so that no empty journal
    // file is left in every folder the catalogue has seen; a crash mid-transaction still leaves
    // the journal that rolls the database back at its next open.
    sqlite3_exec(m_db, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
    sqlite3_exec(m_db, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    return true;
}

void CFolderAttrCache::Close() {
    if (!m_db)
        return;
    sqlite3_close(m_db);
    m_db = nullptr;
}

CFolderAttrCache::ETable CFolderAttrCache::TableExists(const char16_t* name) {
    CStatement statement;
    int result = Prepare(kTableTestSql, statement);
    if (result == SQLITE_OK)
        result = BindText(statement.handle, 1, CStr(name));
    if (result == SQLITE_OK)
        result = Step(statement.handle);
    if (result == SQLITE_ROW)
        return ETable::Present;
    if (result == SQLITE_DONE)
        return ETable::Missing;
    NoteFailure(result);
    return ETable::Failed;
}

bool CFolderAttrCache::CreateTables() {
    Close();
    const bool legacyFound = ReadLegacyMigration();
    if (!OpenDatabase())
        return false;
    const ETable attributes = TableExists(u"Attributes");
    if (attributes == ETable::Failed || (attributes == ETable::Missing && !CreateAttributesTable())) {
        Close();
        return false;
    }
    const ETable lastModified = TableExists(u"LastModified");
    if (lastModified == ETable::Failed ||
        (lastModified == ETable::Missing && !CheckResult(Exec(kCreateLastModifiedSql), true))) {
        Close();
        return false;
    }
    Close();
    if (legacyFound) {
        std::error_code ignored;
        NPlatform::RemoveFile(LocalPath(kLegacyCacheName), ignored);
    }
    return true;
}

bool CFolderAttrCache::CreateAttributesTable() {
    if (!CheckResult(Exec(kCreateAttributesSql), true))
        return false;
    CStatement statement;
    if (!CheckResult(Prepare(kMigrationRowSql, statement), true))
        return false;
    BindText(statement.handle, 1, CStr(kDatabaseName));
    sqlite3_bind_int(statement.handle, 2, FATTR_MIGRATION);
    sqlite3_bind_int(statement.handle, 3, m_migration);
    return CheckResult(Step(statement.handle), true);
}

bool CFolderAttrCache::ReadLegacyMigration() {
    const std::string path = LocalPath(kLegacyCacheName);
    std::error_code ec;
    if (!NPlatform::PathExists(path, ec) || NPlatform::IsDirectory(path, ec))
        return false;
    int openError = 0;
    const std::unique_ptr<std::iostream> opened = NPlatform::OpenRegularFile(path, false, openError);
    std::istringstream nothing;
    std::istream& file = opened ? static_cast<std::istream&>(*opened) : nothing;
    const std::string header(kLegacyHeader, std::char_traits<char>::length(kLegacyHeader) + 1);
    std::string bytes(header.size(), '\0');
    unsigned char value[4] = {};
    // A file shorter than the header and its value gives no migration value, but is still replaced.
    if (file.read(bytes.data(), static_cast<std::streamsize>(bytes.size())) && bytes == header &&
        file.read(reinterpret_cast<char*>(value), sizeof value)) {
        const std::uint32_t raw =
            value[0] | (value[1] << 8) | (value[2] << 16) | (std::uint32_t(value[3]) << 24);
        m_migration = static_cast<std::int32_t>(raw);
    }
    return true;
}

// Only for a database that SQLite itself calls corrupt or not a database: the next open starts a new
// one, and every document is read again.
void CFolderAttrCache::DiscardDatabase() {
    Close();
    // Said once per rebuild: the documents of the folder are read again, which the user may notice.
    std::string folder = m_localFolder;
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    PostLogMessage(CStr(FormatFromResource(kIdsDatabaseRebuilt) % CStr(NPlatform::Utf8ToUtf16(folder))));
    std::error_code ignored;
    NPlatform::RemoveFile(m_dbSpec.GetLocalPath(), ignored);
    NPlatform::RemoveFile(LocalPath(kJournalName), ignored);
    m_corrupt = false;
}

// --- statements -----------------------------------------------------------------------------------

int CFolderAttrCache::Prepare(const char16_t* sql, CStatement& statement) {
    if (!m_db)
        return SQLITE_ERROR;
    statement.Finalize();
    int result = sqlite3_prepare16_v2(m_db, sql, -1, &statement.handle, nullptr);
    // Reading the schema needs the same lock as a step does.
    for (int retries = 0; result == SQLITE_BUSY && retries < kMaxBusyRetries; ++retries) {
        WaitWhileBusy();
        statement.Finalize();
        result = sqlite3_prepare16_v2(m_db, sql, -1, &statement.handle, nullptr);
    }
    return result;
}

int CFolderAttrCache::Step(sqlite3_stmt* statement) {
    if (!m_db || !statement)
        return SQLITE_ERROR;
    int result = sqlite3_step(statement);
    for (int retries = 0; result == SQLITE_BUSY && retries < kMaxBusyRetries; ++retries) {
        WaitWhileBusy();
        result = sqlite3_step(statement);
    }
    return result;
}

int CFolderAttrCache::Exec(const char* sql) {
    if (!m_db)
        return SQLITE_ERROR;
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
}

bool CFolderAttrCache::CheckResult(int result, bool report) {
    if (!m_db)
        return false;
    if (IsSuccess(result))
        return true;
    NoteFailure(result);
    // A database sent to memory has said why once; its statements' failures are not told again.
    if (report && !m_inMemory)
        PostLogMessage(
            CStr(FormatFromResource(kIdsDatabaseError) % m_dbSpec.GetDisplayPath() % ErrorText(m_db)));
    return false;
}

void CFolderAttrCache::WaitWhileBusy() {
    if (m_busyPause)
        m_busyPause();
}

// --- loading --------------------------------------------------------------------------------------

int CFolderAttrCache::Load() {
    // Kept in memory, the map is the only copy there is.
    if (m_inMemory)
        return kListed;
    CollectStores();
    const std::int64_t folderTime = FolderStamp();
    if (m_folderTime != 0 && m_folderTime == folderTime)
        return kListed;
    // Read since the database was written, or handed to a store not known to be done: newer than
    // what the database holds.
    EntryMap unstored;
    const auto take = [&](const CStr& name) {
        if (auto entry = m_entries.extract(name))
            unstored.insert(std::move(entry));
    };
    std::for_each(m_unstored.begin(), m_unstored.end(), take);
    for (const std::shared_ptr<SStoreJob>& store : m_stores)
        std::for_each(store->names.begin(), store->names.end(), take);
    const struct SKeepUnstored {
        EntryMap& from;
        EntryMap& into;
        ~SKeepUnstored() {
            for (auto& [name, entry] : from)
                into.insert_or_assign(name, std::move(entry));
        }
    } keep{unstored, m_entries};
    m_entries.clear();
    // Until a load succeeds, the next one must read the database again.
    m_folderTime = 0;
    if (!Open())
        return m_inMemory ? kListed : kUnusable;
    std::vector<CStr> vanished;
    int result = ReadRows(vanished);
    if (result != SQLITE_OK && m_corrupt) {
        // Whatever was read from a damaged database is not trusted; every document is read again.
        m_entries.clear();
        vanished.clear();
        DiscardDatabase();
        result = Open() ? SQLITE_OK : SQLITE_ERROR;
    }
    if (result != SQLITE_OK) {
        m_entries.clear();
        Close();
        return m_inMemory ? kListed : kUnusable;
    }
    ReadFinerTimes();
    for (const CStr& name : vanished)
        DeleteFileAttributes(name);
    Close();
    return kListed;
}

int CFolderAttrCache::ReadRows(std::vector<CStr>& vanished) {
    CStatement statement;
    int result = Prepare(kLoadSql, statement);
    if (!CheckResult(result, true))
        return result == SQLITE_OK ? SQLITE_ERROR : result;
    CatalogEntry entry;
    bool exists = false;
    while ((result = Step(statement.handle)) == SQLITE_ROW) {
        const CStr name = ColumnText(statement.handle, 0);
        const WORD id = static_cast<WORD>(sqlite3_column_int(statement.handle, 1));
        if (id == FATTR_MIGRATION) {
            m_migration = sqlite3_column_int(statement.handle, 2);
            continue;
        }
        // Rows come sorted by their exact characters, so one file's rows are together.
        if (name.Value() != entry.name.Value()) {
            FinishEntry(entry, exists, vanished);
            entry = CatalogEntry{name, 0, 0, {}};
            exists = FileIsOnDisk(name);
            if (exists)
                entry.lastWriteTime = sqlite3_column_int64(statement.handle, 3);
        }
        entry.attributes.SetAttribute(id, ColumnText(statement.handle, 2));
    }
    if (!CheckResult(result, true))
        return result;
    FinishEntry(entry, exists, vanished);
    return SQLITE_OK;
}

void CFolderAttrCache::FinishEntry(CatalogEntry& entry, bool exists, std::vector<CStr>& vanished) {
    if (entry.name.IsEmpty())
        return;
    if (!exists) {
        vanished.push_back(entry.name);
        return;
    }
    // The rows come in the order of their characters, which is mostly the map's: placed after the
    // last entry, a folder of tens of thousands costs a comparison or two per file instead of a
    // search in the user's collation. Each name comes once (its rows are together).
    m_entries.emplace_hint(m_entries.end(), entry.name, std::move(entry));
}

// --- listing --------------------------------------------------------------------------------------

int CFolderAttrCache::ReloadAndRefresh(std::vector<CatalogRecord>& out,
                                       const std::vector<CAppNameEntry>& include,
                                       const std::vector<CAppNameEntry>& exclude, EWalkQuestion question) {
    out.clear();
    if (!m_dbSpec.FolderExists())
        return kNoFolder;
    // Walking the folder without the database's contents would read every document again.
    const int loaded = Load();
    const int listed = loaded != kListed ? loaded : Refresh(out, include, exclude, question);
    StoreWhatWaited();
    return listed;
}

int CFolderAttrCache::Refresh(std::vector<CatalogRecord>& out, const std::vector<CAppNameEntry>& include,
                              const std::vector<CAppNameEntry>& exclude, EWalkQuestion question) {
    if (!m_valid || !Connect())
        return kUnusable;
    std::error_code ec;
    const std::vector<std::string> names = NPlatform::ListFolder(m_localFolder, ec);
    ++m_walk;
    int filesRead = 0;
    bool stop = false;
    // Looked up by exact name: the map's collating order costs a locale comparison per step, and
    // a warm listing asks once for every file of the folder. The names are the map's own (its
    // entries stay where they are while files are read into it).
    std::unordered_map<std::u16string_view, SKnownFile> known;
    known.reserve(m_entries.size());
    for (const auto& [cachedName, entry] : m_entries)
        known.emplace(cachedName.Value(), SKnownFile{entry.lastWriteTime, entry.lastWriteTimeNs, false});
    // Reading documents is what makes a cold listing slow; a warm one never shows the cursor.
    std::optional<NPlatform::CWaitCursor> busy;
    for (const std::string& localName : names) {
        const CStr name(NPlatform::Utf8ToUtf16(localName));
        std::int64_t lastWriteTime = 0;
        std::int64_t lastWriteTimeNs = 0;
        if (!IsListable(name, localName, lastWriteTime, lastWriteTimeNs))
            continue;
        const auto cached = known.find(name.Value());
        if (cached != known.end()) {
            cached->second.seen = true;
            if (cached->second.IsCurrent(lastWriteTime, lastWriteTimeNs))
                continue;
        }
        if (!busy)
            busy.emplace();
        ReadFile(name, lastWriteTime, lastWriteTimeNs, filesRead, stop, question);
        if (stop)
            break;
    }
    // A file the walk did not see is gone (or no longer a document): it leaves the listing.
    if (!stop && !ec) {
        DropUnseen(known);
        std::erase_if(m_unreadable, [this](const auto& file) { return file.second.walk != m_walk; });
    }
    ForgetUnreadableEntries();
    Close();
    if (m_corrupt && !m_inMemory) {
        // The next listing starts from a new database.
        DiscardDatabase();
        m_folderTime = 0;
    } else {
        m_folderTime = FolderStamp();
    }
    CollectResults(out, include, exclude);
    return kListed;
}

void CFolderAttrCache::DropUnseen(const std::unordered_map<std::u16string_view, SKnownFile>& known) {
    // A file new to this walk was seen; of the others, those the walk marked.
    std::vector<CStr> gone;
    for (const auto& [name, file] : known) {
        if (!file.seen)
            gone.push_back(CStr(std::u16string(name)));
    }
    for (const CStr& name : gone) {
        m_entries.erase(name);
        DeleteFileAttributes(name);
    }
}

std::int64_t CFolderAttrCache::FolderStamp() const {
    // In nanoseconds: a file removed or added within the second of the last listing still shows.
    std::error_code ec;
    const std::int64_t stamp = NPlatform::LastWriteTimeNs(m_localFolder, ec);
    return ec ? 0 : stamp;
}

bool CFolderAttrCache::IsListable(const CStr& name, const std::string& localName, std::int64_t& lastWriteTime,
                                  std::int64_t& lastWriteTimeNs) const {
    // The cache's own files, by their exact names.
    const std::u16string& text = name.Value();
    if (text == kDatabaseName || text == kLegacyCacheName || text == kJournalName)
        return false;
    const int dot = name.ReverseFind(u'.');
    if (dot <= 0 || dot >= name.GetLength() - 1)
        return false;
    // Only plain files: a pipe would hold the listing until something wrote to it, and a device
    // or a socket is no document either.
    std::error_code ec;
    NPlatform::EEntryKind kind = NPlatform::EEntryKind::Other;
    return NPlatform::EntryKindAndWriteTime(m_localFolder + localName, kind, lastWriteTime, ec,
                                            &lastWriteTimeNs) &&
           kind == NPlatform::EEntryKind::Regular;
}

void CFolderAttrCache::ReadFile(const CStr& name, std::int64_t lastWriteTime, std::int64_t lastWriteTimeNs,
                                int& filesRead, bool& stop, EWalkQuestion question, EStore store) {
    if (filesRead > kFilesBeforeAsking) {
        if (!ReadsOn(question)) {
            stop = true;
            return;
        }
        filesRead = 0;
    }
    CatalogEntry entry{name, lastWriteTime, lastWriteTimeNs, {}};
    if (!m_reader)
        return;
    ++m_filesReadCount;
    CStr problem;
    if (!ReadQuietly(name, entry.attributes, problem)) {
        if (!problem.IsEmpty())
            NoteUnreadable(name, lastWriteTime, problem);
        else
            m_unreadable.erase(name);
        return;
    }
    // What opening a readable file had to say (a damaged entry left out) reaches the log once: the
    // file is not read again until it changes.
    if (!problem.IsEmpty())
        PostLogMessage(problem);
    m_unreadable.erase(name);
    ++filesRead;
    m_entries[name] = entry;
    if (store == EStore::Later) {
        m_unstored.insert(name);
        return;
    }
    m_unstored.erase(name);
    StoreAttributes(entry);
}

void CFolderAttrCache::DropEntry(const CStr& name, EStore store) {
    if (m_entries.erase(name) == 0)
        return;
    if (store == EStore::Later) {
        m_unstored.insert(name);
        return;
    }
    m_unstored.erase(name);
    DeleteFileAttributes(name);
}

// Asked once for the folder while the program runs, and the answer holds: a folder of tens of
// thousands of new documents would otherwise ask after every hundred, at every listing. After a No
// each listing reads its share of them.
bool CFolderAttrCache::ReadsOn(EWalkQuestion question) {
    if (m_readOn != EReadOn::NotAsked)
        return m_readOn == EReadOn::All;
    if (question == EWalkQuestion::Quiet)
        return false;
    m_readOn = AskUserYesNoId(kIdsContinueReading).IsNo() ? EReadOn::Some : EReadOn::All;
    return m_readOn == EReadOn::All;
}

bool CFolderAttrCache::ReadQuietly(const CStr& name, CFAttrGroup& attributes, CStr& problem) {
    const CFileSpec spec = FileSpecOf(name);
    CQuietRead quiet;
    const bool read = m_reader->ReadAttributes(spec, attributes);
    if (!quiet.Kept().empty()) {
        problem = quiet.Kept().front();
        return read;
    }
    if (read)
        return true;
    // Another program's file beside the documents (a script, a log, an INI file) is simply not
    // listed, as always; only a file that begins as a document and cannot be read is damaged. One
    // whose first bytes the system failed to read is neither, and is told with the system's reason.
    int beginningError = 0;
    const EFileBeginning beginning = ReadBeginning(name, beginningError);
    if (beginning == EFileBeginning::Other)
        return false;
    const int code = beginning == EFileBeginning::ReadFailed ? beginningError : m_reader->GetLastError();
    if (code != 0)
        problem =
            CStr(FormatFromResource(kIdsFileError) % spec.GetDisplayPath() % code % FileErrorText(code));
    else
        problem = CStr(FormatFromResource(kIdsNotADocument) % spec.GetDisplayPath());
    return false;
}

EFileBeginning CFolderAttrCache::ReadBeginning(const CStr& name, int& error) const {
    error = 0;
    int openError = 0;
    const std::unique_ptr<std::iostream> file = NPlatform::OpenRegularFile(LocalPath(name), false, openError);
    return file ? ReadFileBeginning(*file, error) : EFileBeginning::Other;
}

// Once the walk is over (its look-up names the map's own keys): a file that was a document and no
// longer reads is no longer listed as one.
void CFolderAttrCache::ForgetUnreadableEntries() {
    for (const auto& [name, file] : m_unreadable) {
        if (file.walk == m_walk && m_entries.erase(name) > 0)
            DeleteFileAttributes(name);
    }
}

void CFolderAttrCache::NoteUnreadable(const CStr& name, std::int64_t lastWriteTime, const CStr& problem) {
    SUnreadable& file = m_unreadable[name];
    const bool told = file.walk != 0 && file.lastWriteTime == lastWriteTime && file.problem == problem;
    file = SUnreadable{lastWriteTime, problem, m_walk};
    if (!told)
        PostLogMessage(problem);
}

namespace {

// The lines of a listing of the entries, which come in collation order.
template <class Entries>
void CollectListed(const Entries& entries, const std::vector<CAppNameEntry>& include,
                   const std::vector<CAppNameEntry>& exclude,
                   const std::vector<CAppNameEntry>& catalogueInclude, std::vector<CatalogRecord>& out) {
    out.clear();
    out.reserve(entries.size());
    const CStr* previous = nullptr;
    for (const auto& [name, entry] : entries) {
        const CFAttrGroup& attributes = entry.attributes;
        if (!exclude.empty() && !attributes.NoneMatch(exclude, false))
            continue;
        if (attributes.NoneMatch(include, true) && attributes.NoneMatch(catalogueInclude, true))
            continue;
        if (previous && SameNameInCapitals(*previous, name))
            continue;
        previous = &name;
        CatalogRecord record;
        record.fileName = name;
        record.description = attributes.GetAttributeText(FATTR_DESCRIPTION);
        record.appName = attributes.GetAttributeText(FATTR_APPNAME);
        record.identification = attributes.GetAttributeText(FATTR_IDENTIFICATION);
        record.lastWriteTime = entry.lastWriteTime;
        record.status = StatusOf(attributes);
        out.push_back(std::move(record));
    }
}

} // namespace

void CFolderAttrCache::CollectResults(std::vector<CatalogRecord>& out,
                                      const std::vector<CAppNameEntry>& include,
                                      const std::vector<CAppNameEntry>& exclude) const {
    CollectListed(m_entries, include, exclude, m_include, out);
}

void CFolderAttrCache::ListEntries(std::vector<CatalogEntry> entries,
                                   const std::vector<CAppNameEntry>& include,
                                   const std::vector<CAppNameEntry>& exclude,
                                   const std::vector<CAppNameEntry>& catalogueInclude,
                                   std::vector<CatalogRecord>& out) {
    EntryMap listed;
    for (CatalogEntry& entry : entries) {
        const CStr name = entry.name;
        listed.insert_or_assign(name, std::move(entry));
    }
    CollectListed(listed, include, exclude, catalogueInclude, out);
}

// --- storing: the map already holds the entry, and stays ahead of the database when a store fails --

bool CFolderAttrCache::Store(const CatalogEntry& entry) {
    CollectStores();
    if (!Connect())
        return false;
    const bool stored = StoreAttributes(entry) || m_inMemory;
    Close();
    if (m_corrupt && !m_inMemory) {
        DiscardDatabase();
        m_folderTime = 0;
    }
    StoreWhatWaited();
    return stored;
}

bool CFolderAttrCache::StoreAttributes(const CatalogEntry& entry) {
    if (!m_db || m_inMemory)
        return false;
    if (StorePending()) {
        StoreLater(entry.name);
        return true;
    }
    // Another writer's lock makes this fail at once; the entry is stored again with its next change.
    if (!CheckResult(Exec("BEGIN IMMEDIATE TRANSACTION"), true))
        return false;
    if (!WriteEntry(entry)) {
        Exec("ROLLBACK");
        return false;
    }
    if (!CheckResult(Exec("COMMIT"), true)) {
        Exec("ROLLBACK");
        return false;
    }
    return true;
}

bool CFolderAttrCache::WriteEntry(const CatalogEntry& entry) {
    return DeleteRows(kDeleteAttributesSql, entry.name) && InsertAttributes(entry) && SetLastModified(entry);
}

// One transaction for every file read since: one change of the folder for the lot.
void CFolderAttrCache::StoreRead() {
    CollectStores();
    if (m_unstored.empty())
        return;
    std::set<CStr, SNameOrder> names = std::exchange(m_unstored, {});
    // Kept in memory, the map is all there is.
    if (!m_valid || m_inMemory)
        return;
    auto store = std::make_shared<SStoreJob>();
    store->databasePath = m_dbSpec.GetLocalPath();
    store->folderPath = m_localFolder;
    store->seenStamp = m_folderTime;
    store->previous = m_stores.empty() ? nullptr : m_stores.back();
    store->names = std::move(names);
    store->nextToCopy = store->names.begin();
    store->documents.Reserve(store->names.size());
    m_stores.push_back(std::move(store));
    if (!m_copyTimer)
        m_copyTimer = std::make_unique<CCopyTimer>(*this);
    if (!m_copyTimer->Start())
        FinishCopies();
}

void CFolderAttrCache::TakeRead(std::vector<CatalogEntry> entries) {
    if (!m_valid)
        return;
    for (CatalogEntry& entry : entries) {
        const auto held = m_entries.find(entry.name);
        if (held != m_entries.end() && IsLaterOrSame(held->second, entry))
            continue;
        const CStr name = entry.name;
        m_unreadable.erase(name);
        m_entries[name] = std::move(entry);
        m_unstored.insert(name);
    }
}

// Tens of thousands of documents take tens of milliseconds to copy: a few milliseconds of it at a
// time, on the program's timer. An entry changed meanwhile is copied as it is then, and one changed
// after it was copied goes with the next store (every change of an entry hands its name over
// again).
void CFolderAttrCache::CopyTurn() {
    const auto copying = std::find_if(m_stores.begin(), m_stores.end(),
                                      [](const std::shared_ptr<SStoreJob>& store) { return store->copying; });
    if (copying == m_stores.end()) {
        m_copyTimer->Stop();
        return;
    }
    if (CopySlice(**copying, kCopySlice))
        StartWriting(*copying);
}

// The names and the map run in the same order: one walk finds every name's entry. A name meets an
// entry of the same characters at once (a dialog's store, which names most of the map); only where
// they differ does the order, a locale comparison, say which goes on.
bool CFolderAttrCache::CopySlice(SStoreJob& store, std::chrono::steady_clock::duration limit) const {
    constexpr int kNamesBetweenLooks = 256;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end =
        limit == Clock::duration::max() ? Clock::time_point::max() : Clock::now() + limit;
    const SNameOrder before;
    auto& name = store.nextToCopy;
    auto entry = name == store.names.end() ? m_entries.end() : m_entries.lower_bound(*name);
    for (int count = 1; name != store.names.end(); ++name, ++count) {
        while (entry != m_entries.end() && entry->first.Value() != name->Value() &&
               before(entry->first, *name))
            ++entry;
        const bool found = entry != m_entries.end() && entry->first.Value() == name->Value();
        store.documents.Add(*name, found ? &entry->second : nullptr);
        if (found)
            ++entry;
        if (count % kNamesBetweenLooks == 0 && Clock::now() > end) {
            ++name;
            break;
        }
    }
    return name == store.names.end();
}

void CFolderAttrCache::StartWriting(const std::shared_ptr<SStoreJob>& store) {
    store->copying = false;
    try {
        std::thread([store] { RunStoreWrite(store); }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: written here, as the cache wrote before it had one.
        RunStoreWrite(store);
    }
}

// What is still to be copied is copied at once: for a caller that waits for the stores, and at the
// cache's end.
void CFolderAttrCache::FinishCopies() {
    for (const std::shared_ptr<SStoreJob>& store : m_stores) {
        if (!store->copying)
            continue;
        CopySlice(*store, std::chrono::steady_clock::duration::max());
        StartWriting(store);
    }
}

bool CFolderAttrCache::WaitForStore(std::chrono::milliseconds limit) {
    if (limit > std::chrono::milliseconds::zero())
        FinishCopies();
    if (!m_stores.empty()) {
        SStoreJob& last = *m_stores.back();
        std::unique_lock lock(last.mutex);
        last.doneSignal.wait_for(lock, limit, [&] { return last.done; });
    }
    CollectStores();
    return m_stores.empty();
}

// The stores end in the order they were handed over: each waits for the one before.
void CFolderAttrCache::CollectStores() {
    while (!m_stores.empty() && m_stores.front()->IsDone()) {
        const std::shared_ptr<SStoreJob> store = m_stores.front();
        m_stores.erase(m_stores.begin());
        TakeStoreResult(*store, m_stores.empty());
    }
}

void CFolderAttrCache::TakeStoreResult(const SStoreJob& store, bool last) {
    if (store.result == SQLITE_OK) {
        // The folder changed by the stores alone since the cache read the database, which holds
        // what the map holds: nothing to read again.
        if (last && store.ownChange && m_folderTime == store.seenStamp && FolderStamp() == store.stampAfter)
            m_folderTime = store.stampAfter;
        return;
    }
    // Handed over again with the next store (a name given since is there already).
    m_unstored.insert(store.names.begin(), store.names.end());
    std::error_code ec;
    // A database gone since the cache last opened it is made again at its next open.
    if ((store.result & 0xFF) == SQLITE_CANTOPEN && !NPlatform::PathExists(store.databasePath, ec))
        return;
    NoteFailure(store.result);
    if (!m_inMemory)
        PostLogMessage(
            CStr(FormatFromResource(kIdsDatabaseError) % m_dbSpec.GetDisplayPath() % CStr(store.errorText)));
    if (m_corrupt && !m_inMemory) {
        DiscardDatabase();
        m_folderTime = 0;
    }
}

bool CFolderAttrCache::StorePending() const {
    return !m_stores.empty() && !m_stores.back()->IsDone();
}

void CFolderAttrCache::StoreLater(const CStr& name) {
    m_unstored.insert(name);
    m_storeWhenDone = true;
}

void CFolderAttrCache::StoreWhatWaited() {
    if (std::exchange(m_storeWhenDone, false))
        StoreRead();
}

bool CFolderAttrCache::InsertAttributes(const CatalogEntry& entry) {
    CStatement statement;
    if (!CheckResult(Prepare(kInsertAttributeSql, statement), true))
        return false;
    CheckResult(BindText(statement.handle, 1, entry.name), true);
    const CFAttrGroup& attributes = entry.attributes;
    for (WORD index = 0; index < attributes.GetCount(); ++index) {
        CheckResult(sqlite3_bind_int(statement.handle, 2, attributes.GetIdAt(index)), true);
        CheckResult(BindText(statement.handle, 3, attributes.GetTextAt(index)), true);
        if (!CheckResult(Step(statement.handle), true))
            return false;
        CheckResult(sqlite3_reset(statement.handle), true);
    }
    return true;
}

// The time stored is the one the attributes were read at, so that a file changed since is read again.
bool CFolderAttrCache::SetLastModified(const CatalogEntry& entry) {
    if (!DeleteRows(kDeleteLastModifiedSql, entry.name))
        return false;
    CStatement statement;
    if (!CheckResult(Prepare(kInsertLastModifiedSql, statement), true))
        return false;
    BindText(statement.handle, 1, entry.name);
    sqlite3_bind_int64(statement.handle, 2, entry.lastWriteTime);
    if (!CheckResult(Step(statement.handle), true))
        return false;
    SetFinerTime(entry);
    return true;
}

// LastModified keeps whole seconds, as every program sharing the database reads them; the finer
// time goes into a table of its own, which a program that does not know it leaves alone. Where that
// table cannot be had, only the seconds are kept.
void CFolderAttrCache::SetFinerTime(const CatalogEntry& entry) {
    if (Exec(kCreateFinerTimeSql) != SQLITE_OK)
        return;
    CStatement remove;
    if (Prepare(kDeleteFinerTimeSql, remove) == SQLITE_OK &&
        BindText(remove.handle, 1, entry.name) == SQLITE_OK)
        Step(remove.handle);
    if (entry.lastWriteTimeNs == 0)
        return;
    CStatement insert;
    if (Prepare(kInsertFinerTimeSql, insert) != SQLITE_OK)
        return;
    BindText(insert.handle, 1, entry.name);
    sqlite3_bind_int64(insert.handle, 2, entry.lastWriteTimeNs);
    Step(insert.handle);
}

// A finer time counts only while it lies within the second that LastModified holds. One outside it
// is damaged, or a program that knows only the seconds stored the file since: either way the time
// the attributes were read at is not known, and the file is read again.
// Matched by exact name in one pass: the map's collating order would cost a locale comparison per
// step for every file of a large folder.
void CFolderAttrCache::ReadFinerTimes() {
    CStatement statement;
    if (Prepare(kLoadFinerTimesSql, statement) != SQLITE_OK)
        return;
    std::unordered_map<std::u16string, std::int64_t> times;
    while (Step(statement.handle) == SQLITE_ROW)
        times.emplace(ColumnText(statement.handle, 0).Value(), sqlite3_column_int64(statement.handle, 1));
    if (times.empty())
        return;
    for (auto& [name, entry] : m_entries) {
        const auto found = times.find(name.Value());
        if (found == times.end())
            continue;
        if (SecondsOf(found->second) == entry.lastWriteTime)
            entry.lastWriteTimeNs = found->second;
        else
            entry.lastWriteTime = 0;
    }
}

bool CFolderAttrCache::DeleteRows(const char16_t* sql, const CStr& name) {
    CStatement statement;
    if (!CheckResult(Prepare(sql, statement), true))
        return false;
    BindText(statement.handle, 1, name);
    return CheckResult(Step(statement.handle), true);
}

void CFolderAttrCache::DeleteFileAttributes(const CStr& name) {
    if (!m_db || m_inMemory)
        return;
    if (StorePending()) {
        StoreLater(name);
        return;
    }
    if (!CheckResult(Exec("BEGIN TRANSACTION"), true))
        return;
    Exec(DeleteEntry(name) ? "COMMIT" : "ROLLBACK");
}

bool CFolderAttrCache::DeleteEntry(const CStr& name) {
    if (!DeleteRows(kDeleteAttributesSql, name) || !DeleteRows(kDeleteLastModifiedSql, name))
        return false;
    CStatement finer;
    if (Prepare(kDeleteFinerTimeSql, finer) == SQLITE_OK && BindText(finer.handle, 1, name) == SQLITE_OK)
        Step(finer.handle);
    return true;
}

// --- questions about one file ---------------------------------------------------------------------

void CFolderAttrCache::GetAttributes(const CFileSpec& spec, std::vector<CAppNameEntry>& out) const {
    const auto found = m_entries.find(spec.GetFileName());
    if (found != m_entries.end())
        found->second.attributes.ToRecords(out);
}

CStr CFolderAttrCache::GetAttributeText(const CFileSpec& spec, WORD id) const {
    if (!FileIsOnDisk(spec.GetFileName()))
        return g_pendingSource ? g_pendingSource->GetPendingAttribute(spec.GetPath(), id) : CStr();
    const auto found = m_entries.find(spec.GetFileName());
    return found != m_entries.end() ? found->second.attributes.GetAttributeText(id) : CStr();
}

CStr CFolderAttrCache::GetProblem(const CFileSpec& spec) const {
    const auto found = m_unreadable.find(spec.GetFileName());
    if (found == m_unreadable.end())
        return CStr();
    std::error_code ec;
    NPlatform::EEntryKind kind = NPlatform::EEntryKind::Other;
    std::int64_t lastWriteTime = 0;
    const bool same = NPlatform::EntryKindAndWriteTime(LocalPath(found->first), kind, lastWriteTime, ec) &&
                      lastWriteTime == found->second.lastWriteTime;
    return same ? found->second.problem : CStr();
}

void CFolderAttrCache::CollectUnreadable(std::vector<CatalogRecord>& out) const {
    out.clear();
    for (const auto& [name, file] : m_unreadable) {
        CatalogRecord record;
        record.fileName = name;
        record.lastWriteTime = file.lastWriteTime;
        record.problem = file.problem;
        out.push_back(std::move(record));
    }
}

void CFolderAttrCache::CollectFileStates(CatalogFileStates& out) const {
    out.clear();
    out.reserve(m_entries.size());
    for (const auto& [name, entry] : m_entries)
        out.emplace(name.Value(), CatalogFileState{entry.lastWriteTime, entry.lastWriteTimeNs,
                                                   entry.attributes.GetAttributeText(FATTR_APPNAME),
                                                   entry.attributes.GetAttributeText(FATTR_STATUS)});
}

std::int64_t CFolderAttrCache::GetLastModified(const CFileSpec& spec) const {
    const auto found = m_entries.find(spec.GetFileName());
    return found != m_entries.end() ? found->second.lastWriteTime : 0;
}

void CFolderAttrCache::UpdateAttributes(const CFileSpec& spec, const std::vector<CAppNameEntry>& records) {
    if (!m_valid)
        return;
    const CStr name = spec.GetFileName();
    auto found = m_entries.find(name);
    if (found == m_entries.end())
        found = m_entries.emplace(name, CatalogEntry{name, 0, 0, {}}).first;
    found->second.attributes.SetAttributes(records);
    Store(found->second);
}

void CFolderAttrCache::SetFileAttributes(const CFileSpec& spec, const CFAttrGroup& attributes,
                                         std::int64_t lastWriteTime) {
    if (!m_valid)
        return;
    const CStr name = spec.GetFileName();
    CatalogEntry& entry = m_entries[name];
    entry.name = name;
    entry.attributes = attributes;
    entry.lastWriteTime = lastWriteTime;
    // The finer time of the file as the commit left it, when it is the time given.
    std::error_code ec;
    NPlatform::EEntryKind kind = NPlatform::EEntryKind::Other;
    std::int64_t seconds = 0;
    std::int64_t ns = 0;
    const bool known =
        NPlatform::EntryKindAndWriteTime(LocalPath(name), kind, seconds, ec, &ns) && seconds == lastWriteTime;
    entry.lastWriteTimeNs = known ? ns : 0;
    Store(entry);
}

// --- one file -------------------------------------------------------------------------------------

void CFolderAttrCache::RefreshFile(const CFileSpec& spec, EStore store) {
    const CStr name = spec.GetFileName();
    if (name.IsEmpty() || !m_dbSpec.FolderExists() || Load() != kListed || !m_valid)
        return;
    // Nothing is written now without a connection.
    if (store == EStore::Now && !Connect())
        return;
    std::int64_t lastWriteTime = 0;
    std::int64_t lastWriteTimeNs = 0;
    if (!IsListable(name, NPlatform::Utf16ToUtf8(name.Value()), lastWriteTime, lastWriteTimeNs)) {
        // Gone, or no plain file: it leaves the listing, as the folder walk would leave it out.
        m_unreadable.erase(name);
        DropEntry(name, store);
    } else if (const auto cached = m_entries.find(name);
               cached == m_entries.end() || !IsCurrentEntry(cached->second, lastWriteTime, lastWriteTimeNs)) {
        int filesRead = 0;
        bool stop = false;
        ReadFile(name, lastWriteTime, lastWriteTimeNs, filesRead, stop, EWalkQuestion::Quiet, store);
        // A document that no longer reads is no longer listed as one.
        const auto unreadable = m_unreadable.find(name);
        if (unreadable != m_unreadable.end() && unreadable->second.lastWriteTime == lastWriteTime)
            DropEntry(name, store);
    }
    Close();
    if (m_corrupt && !m_inMemory) {
        DiscardDatabase();
        m_folderTime = 0;
    } else {
        // The map holds the database as loaded and this file as stored: the folder's change by the
        // store is no reason to load the database again for the next file (a dialog reads a folder
        // of new documents one file at a time).
        m_folderTime = FolderStamp();
    }
    StoreWhatWaited();
}

// --- paths ----------------------------------------------------------------------------------------

std::string CFolderAttrCache::LocalPath(const CStr& name) const {
    return m_localFolder + NPlatform::Utf16ToUtf8(name.Value());
}

// Asked of the file system directly: a name may hold characters that a path object takes for a mask.
bool CFolderAttrCache::FileIsOnDisk(const CStr& name) const {
    if (name.IsEmpty() || m_localFolder.empty())
        return false;
    std::error_code ec;
    const std::string path = LocalPath(name);
    return NPlatform::PathExists(path, ec) && !NPlatform::IsDirectory(path, ec);
}

CFileSpec CFolderAttrCache::FileSpecOf(const CStr& name) const {
    return CFileSpec(CStr(m_dbSpec.GetFolder().Value() + name.Value()));
}
