#include "forms/files/QuietFileListing.h"

#include "core/catalogue/FileManager.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/SubsetFileFormat.h"
#include "forms/files/FileSelector.h"
#include "forms/files/MMFileFilter.h"
#include "platform/runtime/RegularFile.h"

#include <boost/format.hpp>

#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

constexpr UINT kIdsFileError = 1392;
constexpr WORD kListingApplicationAttribute = 0;
constexpr WORD kListingStatusAttribute = 3;

} // namespace

// Read in a thread of its own from the moment the dialog enters the folder. Until the whole
// database is read, the judging threads look each document up on its own, so that the first rows
// do not wait for a database of a hundred thousand documents.
class CQuietFileListing::CFolderReading {
public:
    explicit CFolderReading(const CFileSpec& folder)
        : m_folder(folder), m_read(m_promise.get_future().share()),
          m_reader([this](const std::stop_token& stop) { Read(stop); }) {}

    // Waits for the reading; nullptr where the database could not be read.
    const std::shared_ptr<const CatalogFileStates>& States() const { return m_read.get(); }
    bool IsDone() const { return m_done.load(std::memory_order_acquire); }

    // The document as the database holds it; nullptr where it holds none. A document looked up on
    // its own is put in scratch.
    const CatalogFileState* Find(const std::u16string& name, CatalogFileState& scratch) {
        if (IsDone()) {
            const std::shared_ptr<const CatalogFileStates>& states = States();
            const auto found = states ? states->find(name) : CatalogFileStates::const_iterator();
            return states && found != states->end() ? &found->second : nullptr;
        }
        std::unique_ptr<CCatalogDocumentReader> reader = TakeReader();
        const bool read = reader->Read(name, scratch);
        GiveBack(std::move(reader));
        return read ? &scratch : nullptr;
    }

private:
    void Read(const std::stop_token& stop) {
        auto states = std::make_shared<CatalogFileStates>();
        const bool read = ReadCatalogFileStates(m_folder, *states, [&stop] { return stop.stop_requested(); });
        m_promise.set_value(read ? std::move(states) : nullptr);
        m_done.store(true, std::memory_order_release);
    }

    // A connection for each judging thread that looks up at the same time.
    std::unique_ptr<CCatalogDocumentReader> TakeReader() {
        {
            const std::lock_guard lock(m_readersMutex);
            if (!m_readers.empty()) {
                std::unique_ptr<CCatalogDocumentReader> reader = std::move(m_readers.back());
                m_readers.pop_back();
                return reader;
            }
        }
        return std::make_unique<CCatalogDocumentReader>(m_folder);
    }
    void GiveBack(std::unique_ptr<CCatalogDocumentReader> reader) {
        const std::lock_guard lock(m_readersMutex);
        m_readers.push_back(std::move(reader));
    }

    const CFileSpec m_folder;
    std::promise<std::shared_ptr<const CatalogFileStates>> m_promise;
    std::shared_future<std::shared_ptr<const CatalogFileStates>> m_read;
    std::atomic<bool> m_done{false};
    std::mutex m_readersMutex;
    std::vector<std::unique_ptr<CCatalogDocumentReader>> m_readers;
    // Last: the reading uses all the above, and ends before they go.
    std::jthread m_reader;
};

namespace {

// The name in capitals where it is plain ASCII; nothing otherwise.
std::optional<std::u16string> FoldedAscii(const std::u16string& name) {
    std::u16string folded(name);
    for (char16_t& c : folded) {
        if (c >= 0x80)
            return std::nullopt;
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    }
    return folded;
}

// A folder's documents as the catalogue held them when the dialog entered it (or as its judge
// reads them from the database), and the filter's word on them; read by judging threads only.
struct SFolderDocuments {
    std::u16string folder;
    std::shared_ptr<const CatalogFileStates> states;
    std::shared_ptr<CQuietFileListing::CFolderReading> reading;
    std::vector<CFileSpec> offered;
    int statusMask = 0;
    // The filter's word on each application name the catalogue or the selector names, asked on
    // the dialog's thread; on any other name it says othersPass. A name that only differs in case
    // from a named one is left to the dialog, which compares names as the user's language does.
    std::unordered_map<std::u16string, bool> applications;
    std::unordered_set<std::u16string> foldedNames;
    bool othersPass = false;

    std::optional<bool> PassesApplication(const std::u16string& name) const {
        if (const auto named = applications.find(name); named != applications.end())
            return named->second;
        const std::optional<std::u16string> folded = FoldedAscii(name);
        if (!folded || foldedNames.count(*folded) != 0)
            return std::nullopt;
        return othersPass;
    }

    const CatalogFileState* Find(const std::u16string& name, CatalogFileState& scratch) const {
        if (!states)
            return reading ? reading->Find(name, scratch) : nullptr;
        const auto found = states->find(name);
        return found == states->end() ? nullptr : &found->second;
    }
};

// What CQuietFileListing::Lists says of a file the catalogue read as it is now.
NPlatform::EFileJudgment JudgeDocument(const SFolderDocuments& documents, const std::u16string& name) {
    using NPlatform::EFileJudgment;
    const CFileSpec spec{CStr(documents.folder + name)};
    std::error_code ec;
    NPlatform::EEntryKind kind = NPlatform::EEntryKind::Regular;
    std::int64_t time = 0;
    std::int64_t timeNs = 0;
    const std::string local = spec.GetLocalPath();
    if (local.empty() || !NPlatform::EntryKindAndWriteTime(local, kind, time, ec, &timeNs))
        return EFileJudgment::Unknown;
    if (kind == NPlatform::EEntryKind::Other)
        return EFileJudgment::Refused;
    CatalogFileState scratch;
    const CatalogFileState* file = documents.Find(spec.GetFileName().Value(), scratch);
    if (kind != NPlatform::EEntryKind::Regular || !file || !file->IsCurrent(time, timeNs))
        return EFileJudgment::Unknown;
    const bool offered = std::any_of(documents.offered.begin(), documents.offered.end(),
                                     [&](const CFileSpec& type) { return spec.HasSameExtension(type); });
    if (!offered)
        return EFileJudgment::Refused;
    const std::optional<bool> application = documents.PassesApplication(file->appName.Value());
    if (!application)
        return EFileJudgment::Unknown;
    // A copy of the text: the shared one is not converted in this thread.
    const bool passes = *application && StatusTextPasses(documents.statusMask, CStr(file->status.Value()));
    return passes ? EFileJudgment::Listed : EFileJudgment::Refused;
}

// The filter's word on the application names the catalogue and the selector name, and on none;
// any other name is accepted only where the catalogue accepts every name.
void JudgeApplications(SFolderDocuments& documents, const CMMFileFilter& filter,
                       const CFileManager& catalogue) {
    std::vector<CStr> names = catalogue.GetApplicationNames();
    for (const auto* list : {&filter.GetSelector().GetIncludeList(), &filter.GetSelector().GetExcludeList()})
        for (const CAppNameEntry& entry : *list)
            names.push_back(entry.text);
    for (const CStr& name : names) {
        documents.applications.try_emplace(name.Value(), filter.PassesApplication(name));
        if (const std::optional<std::u16string> folded = FoldedAscii(name.Value()))
            documents.foldedNames.insert(*folded);
    }
    documents.applications.try_emplace(std::u16string(), filter.PassesApplication(CStr()));
    documents.othersPass = catalogue.IsProductFamilyType(0);
}

} // namespace

bool IsSpecialFile(const CStr& path) {
    const std::string local = CFileSpec(path).GetLocalPath();
    std::error_code ec;
    NPlatform::EEntryKind kind = NPlatform::EEntryKind::Regular;
    std::int64_t lastWriteTime = 0;
    return !local.empty() && NPlatform::EntryKindAndWriteTime(local, kind, lastWriteTime, ec) &&
           kind == NPlatform::EEntryKind::Other;
}

CStr SpecialFileMessage(const CStr& path) {
    constexpr int code = NSubsetFile::ERR_NOT_A_FILE;
    return CStr(FormatFromResource(kIdsFileError) % CFileSpec(path).GetDisplayPath() % code %
                FileErrorText(code));
}

// A walk of the folder would stop after a hundred new documents (where a walk that may ask asks),
// and reading them all at once would hold the dialog: the list reads its files as it judges them.
void CQuietFileListing::ReadFile(const CFileSpec& spec) {
    std::error_code ec;
    NPlatform::EEntryKind kind = NPlatform::EEntryKind::Regular;
    std::pair<std::int64_t, std::int64_t> time;
    const std::string local = spec.GetLocalPath();
    if (local.empty() || !NPlatform::EntryKindAndWriteTime(local, kind, time.first, ec, &time.second))
        return;
    const auto [read, first] = m_read.try_emplace(spec.GetPath().Value(), time);
    if (!first && read->second == time)
        return;
    read->second = time;
    m_readFolders.insert(spec.GetFolder());
    RefreshCatalogueFile(spec, EStore::Later);
}

// A dialog over a folder of a hundred thousand documents leaves as many names here, which take
// tens of milliseconds to free: a thread of their own frees them, and the dialog's close does not
// wait for it.
CQuietFileListing::~CQuietFileListing() {
    constexpr std::size_t kFreedHere = 1000;
    if (m_read.size() < kFreedHere)
        return;
    try {
        std::thread([read = std::move(m_read)] { (void)read; }).detach();
    } catch (const std::system_error&) {
        // Freed here after all.
    }
}

void CQuietFileListing::StoreRead() {
    CFileManager* catalogue = GetFileCatalogue();
    if (!catalogue)
        return;
    for (const CStr& folder : std::exchange(m_readFolders, {})) {
        CFileSpec spec;
        spec.SetFolder(folder);
        catalogue->StoreFileData(spec);
    }
}

void CQuietFileListing::CollectKnown(const CFileSpec& spec) {
    CFileManager* catalogue = GetFileCatalogue();
    if (!catalogue)
        return;
    auto states = std::make_shared<CatalogFileStates>();
    catalogue->CollectFileStates(spec, *states);
    m_known[spec.GetFolder().Value()] = std::move(states);
}

std::shared_ptr<const CatalogFileStates> CQuietFileListing::Known(const CFileSpec& spec, bool wait,
                                                                  bool& reading) {
    reading = false;
    const std::u16string& folder = spec.GetFolder().Value();
    if (const auto known = m_known.find(folder); known != m_known.end())
        return known->second;
    if (const auto judged = m_readings.find(folder); judged != m_readings.end()) {
        if (!wait && !judged->second->IsDone()) {
            reading = true;
            return nullptr;
        }
        // The judge's reading becomes the listing's; where the database could not be read, the
        // catalogue answers.
        std::shared_ptr<const CatalogFileStates> states = judged->second->States();
        m_readings.erase(judged);
        if (states) {
            m_known[folder] = states;
            return states;
        }
    }
    CollectKnown(spec);
    const auto known = m_known.find(folder);
    return known == m_known.end() ? nullptr : known->second;
}

const CatalogFileState* CQuietFileListing::CurrentDocument(const CFileSpec& spec, bool wait, bool& special,
                                                           bool& reading) {
    special = false;
    reading = false;
    const std::string local = spec.GetLocalPath();
    std::error_code ec;
    NPlatform::EEntryKind kind = NPlatform::EEntryKind::Regular;
    std::int64_t time = 0;
    std::int64_t timeNs = 0;
    if (local.empty() || !NPlatform::EntryKindAndWriteTime(local, kind, time, ec, &timeNs))
        return nullptr;
    special = kind == NPlatform::EEntryKind::Other;
    if (kind != NPlatform::EEntryKind::Regular)
        return nullptr;
    // What the catalogue held when the dialog entered the folder, without a walk of the folder; a
    // file new or changed since is read on its own.
    const std::shared_ptr<const CatalogFileStates> known = Known(spec, wait, reading);
    if (!known)
        return nullptr;
    const auto file = known->find(spec.GetFileName().Value());
    if (file == known->end() || !file->second.IsCurrent(time, timeNs))
        return nullptr;
    return &file->second;
}

NPlatform::FolderFileJudge CQuietFileListing::FolderJudge(const CMMFileFilter& filter, const CStr& folder) {
    CFileManager* catalogue = GetFileCatalogue();
    if (!catalogue)
        return {};
    CFileSpec spec;
    const std::u16string& text = folder.Value();
    const bool separated = !text.empty() && (text.back() == u'/' || text.back() == u'\\');
    spec.SetFolder(separated ? folder : CStr(text + u"/"));
    auto documents = std::make_shared<SFolderDocuments>();
    documents->folder = spec.GetFolder().Value();
    documents->offered = filter.OfferedTypes();
    documents->statusMask = filter.GetStatusMask();
    JudgeApplications(*documents, filter, *catalogue);
    const auto known = m_known.find(documents->folder);
    if (known != m_known.end()) {
        documents->states = known->second;
    } else if (catalogue->FindCache(spec)) {
        // Taken up already: a copy of what it holds now.
        CollectKnown(spec);
        documents->states = m_known[documents->folder];
    } else {
        // Taking the folder up here would read its whole database before the dialog shows.
        auto& reading = m_readings[documents->folder];
        if (!reading)
            reading = std::make_shared<CFolderReading>(spec);
        documents->reading = reading;
    }
    return [documents](const std::u16string& name) { return JudgeDocument(*documents, name); };
}

CStr CQuietFileListing::Problem(const CFileSpec& spec) {
    CFileManager* catalogue = GetFileCatalogue();
    if (!catalogue)
        return CStr();
    bool special = false;
    bool reading = false;
    if (CurrentDocument(spec, false, special, reading) || reading)
        return CStr();
    ReadFile(spec);
    return catalogue->GetFileProblem(spec);
}

CStr CQuietFileListing::ProblemNow(const CFileSpec& spec) {
    RefreshCatalogueFile(spec);
    CFileManager* catalogue = GetFileCatalogue();
    return catalogue ? catalogue->GetFileProblem(spec) : CStr();
}

bool CQuietFileListing::Lists(const CMMFileFilter& filter, const CFileSpec& spec) {
    bool special = false;
    bool reading = false;
    // A document the catalogue read as it is now is judged by what the catalogue holds.
    if (const CatalogFileState* known = CurrentDocument(spec, true, special, reading))
        return filter.IncludeDocument(spec, known->appName, known->status);
    if (special)
        return false;
    if (!Problem(spec).IsEmpty())
        return filter.MatchesOfferedType(spec);
    return filter.IncludeCatalogued(spec);
}

CStr CQuietFileListing::Attribute(const CFileSpec& spec, WORD id) {
    CFileManager* catalogue = GetFileCatalogue();
    if (!catalogue)
        return CStr();
    bool special = false;
    bool reading = false;
    const CatalogFileState* known = CurrentDocument(spec, false, special, reading);
    if (known && id == kListingApplicationAttribute)
        return known->appName;
    if (known && id == kListingStatusAttribute)
        return known->status;
    if (reading)
        return CStr();
    return Problem(spec).IsEmpty() ? catalogue->GetFileAttribute(spec, id) : CStr();
}
