#include "core/catalogue/FileManager.h"

#include "core/catalogue/BaseRequest.h"
#include "core/catalogue/FolderAttrCache.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/SubsetFile.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <unordered_set>

namespace {

// The product family whose files every program of the family accepts.
const WCHAR* const kFamilyNames[] = {u"Lumivex", u"LumivexHP", u"LumivexLP"};

CFileManager*& InstalledCatalogue() {
    static CFileManager* catalogue = nullptr;
    return catalogue;
}

// Clears a flag when the call it guards ends, however it ends.
class CReentryGuard {
public:
    explicit CReentryGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    ~CReentryGuard() { m_flag = false; }
    CReentryGuard(const CReentryGuard&) = delete;
    CReentryGuard& operator=(const CReentryGuard&) = delete;

private:
    bool& m_flag;
};

// The later listing read its files later: its entry of a file is the one kept. One pass over each
// list, so that a folder of tens of thousands listed again does not hold the dialog's close. The
// later list becomes the kept one, joined by the earlier entries of files it did not read (usually
// none): an entry's attributes are copied when it moves, and copying every later read into the
// older list left, at each listing, a new copy of the folder's reads spread among the dialog's
// freed memory, which the process could not give back.
void ReplaceReads(std::vector<CatalogEntry>& kept, std::vector<CatalogEntry> later) {
    if (kept.empty()) {
        kept = std::move(later);
        return;
    }
    std::unordered_set<std::u16string_view> readAgain;
    readAgain.reserve(later.size());
    for (const CatalogEntry& entry : later)
        readAgain.insert(entry.name.Value());
    std::vector<std::size_t> notReadAgain;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (readAgain.count(kept[i].name.Value()) == 0)
            notReadAgain.push_back(i);
    }
    // The names looked at are the later entries' own: gone before the later list grows.
    readAgain.clear();
    later.reserve(later.size() + notReadAgain.size());
    for (const std::size_t i : notReadAgain)
        later.push_back(std::move(kept[i]));
    kept = std::move(later);
}

} // namespace

CFileManager* GetFileCatalogue() {
    return InstalledCatalogue();
}

CFileManager::CFileManager(const CStr& appName) {
    m_appNames[0] = {appName};
    if (!InstalledCatalogue())
        InstalledCatalogue() = this;
}

CFileManager::~CFileManager() {
    ReleaseDefaultFiles();
    m_currentDefault = nullptr;
    m_defaultFiles.clear();
    m_files.RemoveAll();
    m_currentCache = nullptr;
    m_caches.clear();
    if (InstalledCatalogue() == this)
        InstalledCatalogue() = nullptr;
}

void CFileManager::ReleaseDefaultFiles() {
    for (auto& [code, file] : m_defaultFiles) {
        CSubsetFile* held = file;
        file = nullptr;
        if (!held)
            continue;
        const bool othersHoldIt = held->GetUserCount() > 1;
        ReleaseFile(nullptr, held);
        if (othersHoldIt)
            return;
    }
}

// ---------------------------------------------------------------------------------------------
// Application names

void CFileManager::RegisterAppName(int code, const CStr& name) {
    const CStr own = GetAppName(0);
    std::vector<CStr>& names = m_appNames[code];
    if (std::find(names.begin(), names.end(), name) == names.end()) {
        if (name == own)
            names.insert(names.begin(), name);
        else
            names.push_back(name);
    }
    m_knownApps.insert(name);
}

void CFileManager::AddKnownApplication(const CStr& name) {
    m_knownApps.insert(name);
}

CStr CFileManager::GetAppName(int code) const {
    for (int wanted : {code, 0}) {
        const auto found = m_appNames.find(wanted);
        if (found != m_appNames.end() && !found->second.empty())
            return found->second.front();
    }
    return CStr();
}

bool CFileManager::IsProductFamilyType(int code) const {
    const CStr name = GetAppName(code);
    return std::any_of(std::begin(kFamilyNames), std::end(kFamilyNames),
                       [&](const WCHAR* family) { return name == family; });
}

bool CFileManager::IsKnownApplication(const CStr& name) const {
    return IsProductFamilyType(0) || m_knownApps.count(name) != 0;
}

std::vector<CStr> CFileManager::GetApplicationNames() const {
    std::vector<CStr> names(m_knownApps.begin(), m_knownApps.end());
    for (const auto& [code, registered] : m_appNames)
        names.insert(names.end(), registered.begin(), registered.end());
    return names;
}

void CFileManager::SetIncludeList(const std::vector<CAppNameEntry>& list) {
    m_includeList = list;
}

void CFileManager::SetAppDisplayName(const CStr& name, const CStr& shown) {
    if (shown.IsEmpty())
        m_appDisplayNames.erase(name);
    else
        m_appDisplayNames[name] = shown;
}

CStr CFileManager::GetAppDisplayName(const CStr& name) const {
    const auto found = m_appDisplayNames.find(name);
    return found == m_appDisplayNames.end() ? name : found->second;
}

// ---------------------------------------------------------------------------------------------
// Opening and releasing

CSubsetFile* CFileManager::OpenFile(CBaseMMI* user, const CFileSpec& spec, int mode, int flag) {
    return OpenFile(SOpenFileRequest{user, spec, mode, flag, OPEN_KIND_READ_WRITE});
}

CSubsetFile* CFileManager::OpenFile(const SOpenFileRequest& request) {
    m_lastError = FM_ERR_NONE;
    // An empty path has no key of its own: it would read as a refusal of the hub.
    if (request.spec.GetPath().IsEmpty()) {
        m_lastError = ENOENT;
        return nullptr;
    }
    // Reading attributes writes nothing: a write-protected file answers like any other.
    if (request.kind != OPEN_KIND_READ_ONLY && request.mode != HUB_ATTRIBUTES_ONLY &&
        !request.spec.IsWritable(false)) {
        m_lastError = FM_ERR_REFUSED;
        return nullptr;
    }
    return OpenAndRegister(request);
}

CSubsetFile* CFileManager::OpenAndRegister(const SOpenFileRequest& request) {
    FileData* open = m_files.FindBySpec(request.spec);
    const CHubKey key{0, request.spec.GetPath()};
    const bool wasRegistered = request.user && open && IsRegistered(request.user, open->key);
    // A user who holds the file already keeps it, with the access it had, whatever becomes of a
    // second open: its document still has to be saved into the file.
    const int heldStatus = wasRegistered ? GetStatus(request.user, open->key) : HUB_NONE;
    if (request.user && Register(request.user, key.kind, key.name, request.mode).IsEmpty()) {
        m_lastError = FM_ERR_HUB;
        return nullptr;
    }
    if (NeedsCache(request, open) && !GetCache(request.spec)) {
        m_lastError = m_cacheError;
        DropUser(request.user, key, heldStatus);
        return nullptr;
    }
    if (open)
        return ShareOpenFile(request, *open, heldStatus, key);
    return OpenNewFile(request, key);
}

bool CFileManager::NeedsCache(const SOpenFileRequest& request, const FileData* open) const {
    // Nothing read-only ever commits to the cache; a folder where none can be made (a write-protected
    // share) still lets its files be read.
    if (request.flag == 0 || request.mode == HUB_ATTRIBUTES_ONLY || request.kind == OPEN_KIND_READ_ONLY)
        return false;
    return open || !IsMadeInMemory(request);
}

bool CFileManager::IsMadeInMemory(const SOpenFileRequest& request) const {
    // A document that is not on the disk yet is made in memory and written by its first save, which
    // makes the folder's catalogue then: building it now would look at every file of the folder (on
    // a share, hundreds of calls) for a file that is not there.
    return request.kind == OPEN_KIND_READ_WRITE && !request.spec.FileExists();
}

CSubsetFile* CFileManager::ShareOpenFile(const SOpenFileRequest& request, FileData& entry, int heldStatus,
                                         const CHubKey& key) {
    const int mode = request.mode;
    // The catalogue's own reading (no user: the default files) never writes, so an editor's
    // exclusive hold does not keep it out; otherwise the default objects, which edit the defaults
    // file exclusively, would leave no default file to read missing subsets from.
    const bool ownReading = !request.user && request.kind != OPEN_KIND_READ_WRITE;
    const bool shareable =
        ownReading || mode == HUB_ATTRIBUTES_ONLY || mode == HUB_READ || mode == HUB_EDIT_DETACHED;
    if (shareable || !IsHeldExclusively(entry.key, request.user)) {
        if (heldStatus == HUB_NONE)
            entry.file->AddUser();
        return entry.file.get();
    }
    // Held for exclusive editing by someone else: in use, which is not a matter of permissions.
    m_lastError = FM_ERR_IN_USE;
    DropUser(request.user, key, heldStatus);
    return nullptr;
}

CSubsetFile* CFileManager::OpenNewFile(const SOpenFileRequest& request, const CHubKey& key) {
    const bool writable = request.mode != HUB_ATTRIBUTES_ONLY && request.spec.IsWritable(false);
    const int kind = writable ? request.kind : OPEN_KIND_READ_ONLY;
    auto file = std::make_unique<CSubsetFile>(this, request.spec, key, kind, this);
    if (!file->IsValid()) {
        m_lastError = file->GetLastError() != 0 ? file->GetLastError() : NSubsetFile::ERR_INVALID;
        DropUser(request.user, key, HUB_NONE);
        return nullptr;
    }
    file->AddUser();
    return m_files.Add(std::make_unique<FileData>(request.spec, std::move(file), key))->file.get();
}

bool CFileManager::IsHeldExclusively(const CHubKey& key, const CBaseMMI* user) const {
    return IsHeldByOther(user, key, HUB_EXCLUSIVE);
}

void CFileManager::DropUser(CBaseMMI* user, const CHubKey& key, int heldStatus) {
    if (!user)
        return;
    if (heldStatus != HUB_NONE)
        SetStatus(user, key, heldStatus);
    else
        Unregister(user, key);
}

void CFileManager::ReleaseFile(CBaseMMI* user, CSubsetFile* file) {
    FileData* entry = m_files.FindByFile(file);
    if (!entry)
        return;
    if (user) {
        if (!IsRegistered(user, entry->key))
            return;
        Unregister(user, entry->key);
    }
    if (entry->file->ReleaseUser() > 0)
        return;
    CloseFile(entry);
}

void CFileManager::ReleaseAll(CBaseMMI* user) {
    std::vector<CSubsetFile*> held;
    for (std::size_t i = 0; i < m_files.GetCount(); ++i) {
        const FileData* entry = m_files.GetAt(i);
        if (IsRegistered(user, entry->key))
            held.push_back(entry->file.get());
    }
    for (CSubsetFile* file : held)
        ReleaseFile(user, file);
}

void CFileManager::CloseFile(FileData* entry) {
    // No default-file slot may point at a file that is gone.
    CSubsetFile* file = entry->file.get();
    for (auto& [code, open] : m_defaultFiles) {
        if (open == file)
            open = nullptr;
    }
    if (m_currentDefault == file)
        m_currentDefault = nullptr;
    // The close is the user's interface thread's: it never waits for the disk, which may be a
    // share that stopped answering. The file is out of the list first, so that a second open
    // meanwhile makes a handle of its own (which waits a little for the closing one's lock, and is
    // read-only where that close is still held).
    std::unique_ptr<CSubsetFile> closing = std::move(entry->file);
    m_files.Remove(entry);
    CSubsetFile::CloseWithoutWaiting(std::move(closing));
}

// ---------------------------------------------------------------------------------------------
// Default files

void CFileManager::SetDefaultFile(const CFileSpec& spec, WORD code) {
    m_defaultSpecs[code] = spec;
    OpenDefaultFile(code);
}

CSubsetFile* CFileManager::OpenDefaultFile(WORD code) {
    const auto open = m_defaultFiles.find(code);
    if (open != m_defaultFiles.end() && open->second) {
        CSubsetFile* old = open->second;
        if (old == m_currentDefault)
            m_currentDefault = nullptr;
        open->second = nullptr;
        ReleaseFile(nullptr, old);
    }
    const auto recorded = m_defaultSpecs.find(code);
    if (recorded == m_defaultSpecs.end())
        return nullptr;
    CSubsetFile* file = OpenFile(SOpenFileRequest{nullptr, recorded->second, 1, 1, OPEN_KIND_READ});
    m_defaultFiles[code] = file;
    if (m_lastError != FM_ERR_REFUSED && m_lastError != FM_ERR_IN_USE)
        m_currentDefault = file;
    return file;
}

bool CFileManager::IsOpenDefaultFile(const CFileSpec& spec) const {
    return std::any_of(m_defaultFiles.begin(), m_defaultFiles.end(),
                       [&](const auto& slot) { return slot.second && slot.second->GetFileSpec() == spec; });
}

const CFileSpec& CFileManager::GetDefaultFileSpec(WORD code) const {
    const auto found = m_defaultSpecs.find(code);
    return found == m_defaultSpecs.end() ? CFileSpec::NullSpec() : found->second;
}

WORD CFileManager::ReadFromDefaultFile(CSubsetItem& item, WORD type) {
    // One guard for the process: reading from a default file can end up here again.
    static bool running = false;
    if (running || !m_currentDefault)
        return 0;
    const CDirectory* directory = m_currentDefault->GetDirectory();
    if (!directory || directory->FindEntry(type).type == 0)
        return 0;
    CReentryGuard guard(running);
    return m_currentDefault->ReadSubset(item, true);
}

// ---------------------------------------------------------------------------------------------
// Listings and attributes

CFolderAttrCache* CFileManager::GetCache(const CFileSpec& spec) {
    if (m_currentCache && m_currentCache->IsForFolder(spec))
        return m_currentCache;
    if (CFolderAttrCache* found = FindCache(spec)) {
        m_currentCache = found;
        return m_currentCache;
    }
    auto cache = std::make_unique<CFolderAttrCache>(this, spec, m_includeList);
    if (!cache->IsValid()) {
        m_cacheError = cache->GetLastError();
        m_currentCache = nullptr;
        return nullptr;
    }
    m_currentCache = cache.get();
    m_caches.push_back(std::move(cache));
    if (auto read = m_listingReads.extract(spec.GetFolder().Value()); !read.empty()) {
        m_currentCache->TakeRead(std::move(read.mapped()));
        m_currentCache->StoreRead();
    }
    return m_currentCache;
}

CFolderAttrCache* CFileManager::FindCache(const CFileSpec& spec) const {
    const auto found = std::find_if(m_caches.begin(), m_caches.end(),
                                    [&](const auto& cache) { return cache->IsForFolder(spec); });
    return found == m_caches.end() ? nullptr : found->get();
}

int CFileManager::CollectFileData(const CFileSpec& spec, std::vector<CatalogRecord>& out,
                                  const std::vector<CAppNameEntry>& include,
                                  const std::vector<CAppNameEntry>& exclude, EWalkQuestion question) {
    if (m_libraries && m_libraries->IsLibrary(spec))
        return CollectLibrary(spec, out, include, exclude, question);
    CFolderAttrCache* cache = GetCache(spec);
    if (!cache)
        return CFolderAttrCache::kNoFolder;
    return ListFolder(*cache, spec.GetFolder(), out, include, exclude, question);
}

int CFileManager::ListFolder(CFolderAttrCache& cache, const CStr& folder, std::vector<CatalogRecord>& out,
                             const std::vector<CAppNameEntry>& include,
                             const std::vector<CAppNameEntry>& exclude, EWalkQuestion question) {
    const int result = cache.ReloadAndRefresh(out, include, exclude, question);
    for (CatalogRecord& record : out)
        record.folder = folder;
    return result;
}

int CFileManager::CollectLibrary(const CFileSpec& spec, std::vector<CatalogRecord>& out,
                                 const std::vector<CAppNameEntry>& include,
                                 const std::vector<CAppNameEntry>& exclude, EWalkQuestion question) {
    std::vector<CStr> folders;
    if (!m_libraries->Expand(spec, folders) || folders.empty())
        return CFolderAttrCache::kNoFolder;
    out.clear();
    int result = CFolderAttrCache::kNoFolder;
    for (const CStr& folder : folders) {
        CFileSpec folderSpec;
        folderSpec.SetFolder(folder);
        CFolderAttrCache* cache = GetCache(folderSpec);
        if (!cache) {
            out.clear();
            return CFolderAttrCache::kNoFolder;
        }
        std::vector<CatalogRecord> records;
        result = ListFolder(*cache, folderSpec.GetFolder(), records, include, exclude, question);
        out.insert(out.end(), records.begin(), records.end());
    }
    return result;
}

void CFileManager::RefreshFileData(const CFileSpec& spec, EStore store) {
    if (CFolderAttrCache* cache = GetCache(spec))
        cache->RefreshFile(spec, store);
}

void CFileManager::FollowPutBack(const CFileSpec& spec) {
    if (FileData* open = m_files.FindBySpec(spec)) {
        // The cache reads a file through its open handle: that one has to hold the disk's content
        // first.
        open->file->ReadAgainFromDisk();
        const CHubKey key = open->key;
        CBaseRequest notice(kFileReadAgainNotice, 0, 0);
        NotifyHolders(key, notice);
    }
    RefreshFileData(spec);
}

void CFileManager::StoreFileData(const CFileSpec& spec) {
    if (CFolderAttrCache* cache = FindCache(spec))
        cache->StoreRead();
}

void CFileManager::TakeListingReads(const CFileSpec& folder, std::vector<CatalogEntry> entries) {
    CFolderAttrCache* cache = FindCache(folder);
    if (!cache) {
        ReplaceReads(m_listingReads[folder.GetFolder().Value()], std::move(entries));
        return;
    }
    cache->TakeRead(std::move(entries));
    cache->StoreRead();
}

std::size_t CFileManager::CountListingReads(const CFileSpec& folder) const {
    const auto found = m_listingReads.find(folder.GetFolder().Value());
    return found == m_listingReads.end() ? 0 : found->second.size();
}

void CFileManager::LogListingProblem(const CatalogRecord& record) {
    const std::u16string key = CStr(record.folder, record.fileName).Value();
    const auto found = m_toldListingProblems.find(key);
    if (found != m_toldListingProblems.end() && found->second.first == record.lastWriteTime &&
        found->second.second == record.problem)
        return;
    m_toldListingProblems[key] = {record.lastWriteTime, record.problem};
    PostLogMessage(record.problem);
}

void CFileManager::CollectUnreadable(const CFileSpec& spec, std::vector<CatalogRecord>& out) {
    out.clear();
    std::vector<CStr> folders;
    if (!m_libraries || !m_libraries->IsLibrary(spec) || !m_libraries->Expand(spec, folders))
        folders = {spec.GetFolder()};
    for (const CStr& folder : folders) {
        CFileSpec folderSpec;
        folderSpec.SetFolder(folder);
        CFolderAttrCache* cache = GetCache(folderSpec);
        if (!cache)
            continue;
        std::vector<CatalogRecord> records;
        cache->CollectUnreadable(records);
        for (CatalogRecord& record : records) {
            record.folder = folderSpec.GetFolder();
            out.push_back(std::move(record));
        }
    }
}

CStr CFileManager::GetFileProblem(const CFileSpec& spec) {
    CFolderAttrCache* cache = GetCache(spec);
    return cache ? cache->GetProblem(spec) : CStr();
}

CStr CFileManager::GetFileAttribute(const CFileSpec& spec, WORD id) {
    CFolderAttrCache* cache = GetCache(spec);
    return cache ? cache->GetAttributeText(spec, id) : CStr();
}

void CFileManager::GetFileAttributes(const CFileSpec& spec, std::vector<CAppNameEntry>& out) {
    if (CFolderAttrCache* cache = GetCache(spec))
        cache->GetAttributes(spec, out);
}

void CFileManager::CollectFileStates(const CFileSpec& spec, CatalogFileStates& out) {
    out.clear();
    if (CFolderAttrCache* cache = GetCache(spec))
        cache->CollectFileStates(out);
}

std::int64_t CFileManager::GetFileLastModified(const CFileSpec& spec) {
    CFolderAttrCache* cache = GetCache(spec);
    return cache ? cache->GetLastModified(spec) : 0;
}

bool CFileManager::SetFileAttribute(const CFileSpec& spec, WORD id, const CStr& text) {
    CFolderAttrCache* cache = GetCache(spec);
    if (!cache)
        return false;
    cache->UpdateAttributes(spec, {CAppNameEntry(id, text, 0)});
    return true;
}

void CFileManager::UpdateAttributeCache(const CFileSpec& spec, const CFAttrGroup& attributes,
                                        std::int64_t lastWriteTime) {
    if (CFolderAttrCache* cache = GetCache(spec))
        cache->SetFileAttributes(spec, attributes, lastWriteTime);
}

IShellLibraryExpander* CFileManager::SetShellLibraryExpander(IShellLibraryExpander* expander) {
    IShellLibraryExpander* previous = m_libraries;
    m_libraries = expander;
    return previous;
}
