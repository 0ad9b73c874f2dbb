#include "forms/files/QuietFileListing.h"

#include "core/catalogue/FileManager.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/SubsetFileFormat.h"
#include "core/storage/SubsetFileImage.h"
#include "forms/files/FileSelector.h"
#include "forms/files/MMFileFilter.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/runtime/RegularFile.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/FolderReader.h"

#include <boost/format.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>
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
// do not wait for a database of a hundred thousand documents. The dialog never waits for the
// reading: one the system holds (a database on a share that stopped answering) is let go, owns
// what it uses and ends on its own.
class CQuietFileListing::CFolderReading {
public:
    explicit CFolderReading(const CFileSpec& folder) : m_state(std::make_shared<SState>(folder)) {
        NPlatform::StartFolderThread([state = m_state] { state->Read(); });
    }
    // The judges' connections to the database are closed in a thread of their own: closing a
    // database on a share that stopped answering waits for the share.
    ~CFolderReading() {
        m_state->stopped.store(true, std::memory_order_relaxed);
        auto readers =
            std::make_shared<std::vector<std::unique_ptr<CCatalogDocumentReader>>>(m_state->TakeReaders());
        if (!readers->empty())
            NPlatform::StartFolderThread([readers] { readers->clear(); });
    }
    CFolderReading(const CFolderReading&) = delete;
    CFolderReading& operator=(const CFolderReading&) = delete;

    bool IsDone() const { return m_state->done.load(std::memory_order_acquire); }
    // Once done: nullptr where the database could not be read.
    std::shared_ptr<const CatalogFileStates> States() const { return m_state->States(); }

    // The document as the database holds it; nullptr where it holds none. A document looked up on
    // its own is put in scratch.
    const CatalogFileState* Find(const std::u16string& name, CatalogFileState& scratch) {
        if (IsDone()) {
            // The state keeps the table for as long as the reading lives.
            const std::shared_ptr<const CatalogFileStates> states = States();
            const auto found = states ? states->find(name) : CatalogFileStates::const_iterator();
            return states && found != states->end() ? &found->second : nullptr;
        }
        std::unique_ptr<CCatalogDocumentReader> reader = m_state->TakeReader();
        const bool read = reader->Read(name, scratch);
        m_state->GiveBack(std::move(reader));
        return read ? &scratch : nullptr;
    }

private:
    struct SState {
        explicit SState(const CFileSpec& from) : folder(from) {}

        void Read() {
            auto read = std::make_shared<CatalogFileStates>();
            const bool whole = ReadCatalogFileStates(
                folder, *read, [this] { return stopped.load(std::memory_order_relaxed); });
            {
                const std::lock_guard lock(mutex);
                if (whole)
                    states = std::move(read);
            }
            done.store(true, std::memory_order_release);
        }

        std::shared_ptr<const CatalogFileStates> States() const {
            const std::lock_guard lock(mutex);
            return states;
        }

        // A connection for each judging thread that looks up at the same time.
        std::unique_ptr<CCatalogDocumentReader> TakeReader() {
            {
                const std::lock_guard lock(mutex);
                if (!readers.empty()) {
                    std::unique_ptr<CCatalogDocumentReader> reader = std::move(readers.back());
                    readers.pop_back();
                    return reader;
                }
            }
            return std::make_unique<CCatalogDocumentReader>(folder);
        }
        std::vector<std::unique_ptr<CCatalogDocumentReader>> TakeReaders() {
            const std::lock_guard lock(mutex);
            return std::exchange(readers, {});
        }
        void GiveBack(std::unique_ptr<CCatalogDocumentReader> reader) {
            const std::lock_guard lock(mutex);
            readers.push_back(std::move(reader));
        }

        const CFileSpec folder;
        std::atomic<bool> stopped{false};
        std::atomic<bool> done{false};
        mutable std::mutex mutex;
        std::shared_ptr<const CatalogFileStates> states;
        std::vector<std::unique_ptr<CCatalogDocumentReader>> readers;
    };

    // Shared with the reading's thread.
    std::shared_ptr<SState> m_state;
};

// What the list's rows show of each file (its application, its status, why it cannot be read), as
// it was found when the file was judged: a row is drawn from here without a look at the disk or at
// the folder's database, which a share that stopped answering would hold. Shared with the judging
// threads, which may outlive the listing.
class CQuietFileListing::CRowTexts {
public:
    struct STexts {
        std::u16string application;
        std::u16string status;
        std::u16string problem;
        // Another program's file: listed only where every plain file is.
        bool notADocument = false;
    };

    void Set(const std::u16string& path, STexts texts) {
        const std::lock_guard lock(m_mutex);
        m_texts[path] = std::move(texts);
    }
    std::optional<STexts> Get(const std::u16string& path) const {
        const std::lock_guard lock(m_mutex);
        const auto found = m_texts.find(path);
        return found == m_texts.end() ? std::nullopt : std::optional<STexts>(found->second);
    }
    std::size_t Size() const {
        const std::lock_guard lock(m_mutex);
        return m_texts.size();
    }

private:
    mutable std::mutex m_mutex;
    std::unordered_map<std::u16string, STexts> m_texts;
};

// What OK's threads found of the paths OK may choose, by path, the latest look of each; shared with
// those threads, which may outlive the listing.
class CQuietFileListing::CChosenLooks {
public:
    struct SFound {
        SChosenFile file;
        std::optional<CatalogEntry> read;
        // When the look began: an older look that answers late replaces nothing.
        std::chrono::steady_clock::time_point began;
    };

    void Keep(const std::u16string& path, SFound found) {
        const std::lock_guard lock(m_mutex);
        const auto [kept, first] = m_found.try_emplace(path);
        if (first || kept->second.began <= found.began)
            kept->second = std::move(found);
    }
    // Taken once: the catalogue gets what was read of the file with it.
    std::optional<SFound> Take(const std::u16string& path) {
        const std::lock_guard lock(m_mutex);
        const auto found = m_found.find(path);
        if (found == m_found.end())
            return std::nullopt;
        SFound taken = std::move(found->second);
        m_found.erase(found);
        return taken;
    }

private:
    std::mutex m_mutex;
    std::unordered_map<std::u16string, SFound> m_found;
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

} // namespace

// A folder's documents as the catalogue held them when the dialog entered it (or as its judge
// reads them from the database), and the filter's word on them; read by judging threads only.
struct CQuietFileListing::SFolderDocuments {
    std::u16string folder;
    std::shared_ptr<const CatalogFileStates> states;
    std::shared_ptr<CQuietFileListing::CFolderReading> reading;
    // Where the judge leaves what a row shows of each document it judged.
    std::shared_ptr<CQuietFileListing::CRowTexts> rows;
    // Every plain file is listed (a save dialog's list); the filter below is not asked.
    bool listsAll = false;
    std::vector<CFileSpec> offered;
    int statusMask = 0;
    // The filter's word on each application name the catalogue or the selector names, asked on
    // the dialog's thread; on any other name it says othersPass. A name that only differs in case
    // from a named one is left to the dialog, which compares names as the user's language does.
    std::unordered_map<std::u16string, bool> applications;
    std::unordered_set<std::u16string> foldedNames;
    bool othersPass = false;
    std::mutex readMutex;
    std::vector<CatalogEntry> read;

    bool Offers(const CFileSpec& spec) const {
        return std::any_of(offered.begin(), offered.end(),
                           [&](const CFileSpec& type) { return spec.HasSameExtension(type); });
    }

    std::optional<bool> PassesApplication(const std::u16string& name) const {
        if (const auto named = applications.find(name); named != applications.end())
            return named->second;
        const std::optional<std::u16string> folded = FoldedAscii(name);
        if (!folded || foldedNames.count(*folded) != 0)
            return std::nullopt;
        return othersPass;
    }

    // What the judges read of files the folder's database does not hold as they are now, for the
    // catalogue once the dialog is over.
    void KeepRead(CatalogEntry entry) {
        const std::lock_guard lock(readMutex);
        read.push_back(std::move(entry));
    }
    std::vector<CatalogEntry> TakeRead() {
        const std::lock_guard lock(readMutex);
        return std::exchange(read, {});
    }

    const CatalogFileState* Find(const std::u16string& name, CatalogFileState& scratch) const {
        if (!states)
            return reading ? reading->Find(name, scratch) : nullptr;
        const auto found = states->find(name);
        return found == states->end() ? nullptr : &found->second;
    }
};

namespace {

using SFolderDocuments = CQuietFileListing::SFolderDocuments;

// What a judge read of a file the folder's database does not hold as it is now: read here, in
// the judge's thread, as the catalogue would read it, so that the dialog's thread never waits for
// the file (a share that stopped answering holds the read).
struct SFileRead {
    enum class EKind { Document, Damaged, NotADocument, Undecided };
    EKind kind = EKind::Undecided;
    CFAttrGroup attributes;
    CStr problem;
    // The file's first bytes are a document's.
    bool begins = false;
};

CStr FileProblemText(const CFileSpec& spec, int code) {
    return CStr(FormatFromResource(kIdsFileError) % spec.GetDisplayPath() % code % FileErrorText(code));
}

SFileRead ReadInJudge(const CFileSpec& spec, const std::string& local) {
    SFileRead read;
    int openError = 0;
    const std::unique_ptr<std::iostream> file = NPlatform::OpenRegularFile(local, false, openError);
    if (!file) {
        read.kind = SFileRead::EKind::Damaged;
        read.problem = FileProblemText(spec, openError);
        return read;
    }
    CSubsetFileImage image = ReadSubsetFileImage(*file);
    read.begins = true;
    if (image.valid) {
        read.kind = SFileRead::EKind::Document;
        read.attributes = std::move(*image.attributes);
        return read;
    }
    // Only the attributes failed: the catalogue may take them from elsewhere, and it decides.
    if (image.directoryRead)
        return read;
    file->clear();
    file->seekg(0);
    // Another program's file beside the documents is simply not listed; only a file that begins as
    // a document and cannot be read is damaged. One whose first bytes the system failed to read is
    // neither: it is listed with the system's reason.
    int beginningError = 0;
    switch (ReadFileBeginning(*file, beginningError)) {
    case EFileBeginning::Other:
        read.kind = SFileRead::EKind::NotADocument;
        read.begins = false;
        return read;
    case EFileBeginning::ReadFailed:
        read.kind = SFileRead::EKind::Damaged;
        read.begins = false;
        read.problem = FileProblemText(spec, beginningError);
        return read;
    case EFileBeginning::Subset:
        break;
    }
    read.kind = SFileRead::EKind::Damaged;
    read.problem = FileProblemText(spec, image.error);
    return read;
}

// The filter's word on a document by its application and status; nullopt where only the dialog
// can say.
std::optional<NPlatform::EFileJudgment> JudgeAttributes(const SFolderDocuments& documents,
                                                        const CFileSpec& spec, const CStr& application,
                                                        const CStr& status) {
    using NPlatform::EFileJudgment;
    if (documents.listsAll)
        return EFileJudgment::Listed;
    if (!documents.Offers(spec))
        return EFileJudgment::Refused;
    const std::optional<bool> passes = documents.PassesApplication(application.Value());
    if (!passes)
        return std::nullopt;
    // A copy of the text: the shared one is not converted in this thread.
    const bool listed = *passes && StatusTextPasses(documents.statusMask, CStr(status.Value()));
    return listed ? EFileJudgment::Listed : EFileJudgment::Refused;
}

// What CQuietFileListing::Lists says of a file, judged in a judge's thread: a file the database
// does not hold as it is now is read here.
NPlatform::EFileJudgment JudgeDocument(SFolderDocuments& documents, const std::u16string& name) {
    using NPlatform::EFileJudgment;
    const CFileSpec spec{CStr(documents.folder + name)};
    std::error_code ec;
    NPlatform::EEntryKind kind = NPlatform::EEntryKind::Regular;
    std::int64_t time = 0;
    std::int64_t timeNs = 0;
    const std::string local = spec.GetLocalPath();
    if (local.empty())
        return EFileJudgment::Unknown;
    // Gone since the folder was listed: nothing to list; the folder's next look brings it back.
    if (!NPlatform::EntryKindAndWriteTime(local, kind, time, ec, &timeNs))
        return EFileJudgment::Refused;
    if (kind == NPlatform::EEntryKind::Other)
        return EFileJudgment::Refused;
    if (kind != NPlatform::EEntryKind::Regular)
        return EFileJudgment::Unknown;
    const std::u16string& path = spec.GetPath().Value();
    CatalogFileState scratch;
    if (const CatalogFileState* file = documents.Find(spec.GetFileName().Value(), scratch);
        file && file->IsCurrent(time, timeNs)) {
        documents.rows->Set(path, {file->appName.Value(), file->status.Value(), {}});
        return JudgeAttributes(documents, spec, file->appName, file->status).value_or(EFileJudgment::Unknown);
    }
    SFileRead read = ReadInJudge(spec, local);
    switch (read.kind) {
    case SFileRead::EKind::Document: {
        const CStr application = read.attributes.GetAttributeText(FATTR_APPNAME);
        const CStr status = read.attributes.GetAttributeText(FATTR_STATUS);
        documents.rows->Set(path, {application.Value(), status.Value(), {}});
        documents.KeepRead(CatalogEntry{spec.GetFileName(), time, timeNs, std::move(read.attributes)});
        return JudgeAttributes(documents, spec, application, status).value_or(EFileJudgment::Unknown);
    }
    case SFileRead::EKind::Damaged:
        documents.rows->Set(path, {{}, {}, read.problem.Value()});
        return documents.listsAll || documents.Offers(spec) ? EFileJudgment::Listed : EFileJudgment::Refused;
    case SFileRead::EKind::NotADocument:
        documents.rows->Set(path, {{}, {}, {}, true});
        return documents.listsAll ? EFileJudgment::Listed : EFileJudgment::Refused;
    case SFileRead::EKind::Undecided:
        break;
    }
    return EFileJudgment::Unknown;
}

// What OK's thread found of one path, with what it read of a document for the catalogue.
struct SChosenLook {
    SChosenFile file;
    std::optional<CatalogEntry> read;
};

SChosenLook LookAtChosen(const CFileSpec& spec) {
    SChosenLook look;
    const std::string local = spec.GetLocalPath();
    if (local.empty())
        return look;
    std::error_code ec;
    const std::string folder = spec.GetLocalFolder();
    look.file.folderExists = !folder.empty() && NPlatform::IsDirectory(folder, ec);
    NPlatform::EEntryKind kind = NPlatform::EEntryKind::Regular;
    std::int64_t time = 0;
    std::int64_t timeNs = 0;
    if (!NPlatform::EntryKindAndWriteTime(local, kind, time, ec, &timeNs))
        return look;
    using EKind = SChosenFile::EKind;
    look.file.kind = kind == NPlatform::EEntryKind::Folder
                         ? EKind::Folder
                         : (kind == NPlatform::EEntryKind::Other ? EKind::Other : EKind::File);
    if (look.file.kind != EKind::File)
        return look;
    SFileRead read = ReadInJudge(spec, local);
    look.file.beginsAsDocument = read.begins;
    look.file.problem = read.problem;
    if (read.kind == SFileRead::EKind::Document) {
        look.file.application = read.attributes.GetAttributeText(FATTR_APPNAME);
        look.file.status = read.attributes.GetAttributeText(FATTR_STATUS);
        look.read = CatalogEntry{spec.GetFileName(), time, timeNs, std::move(read.attributes)};
    }
    return look;
}

constexpr UINT kTakeReads = WM_APP + 0x0C51;

// Hands what the threads of ReadAgainAside read to the catalogue, on the program's thread: the
// threads post to it, and it lives for the whole run, as the queue it is posted to does.
class CReadsForCatalogue : public NPlatform::CMsgTarget {
public:
    void Hand(const CFileSpec& file, CatalogEntry read) {
        const std::lock_guard lock(m_mutex);
        CFileSpec folder;
        folder.SetFolder(file.GetFolder());
        m_due.emplace_back(std::move(folder), std::move(read));
        if (!m_posted)
            m_posted = ::PostMessage(this, kTakeReads, 0, 0) != FALSE;
    }

    LRESULT WindowProc(UINT msg, WPARAM, LPARAM) override {
        if (msg != kTakeReads)
            return 0;
        std::vector<std::pair<CFileSpec, CatalogEntry>> due;
        {
            const std::lock_guard lock(m_mutex);
            due.swap(m_due);
            m_posted = false;
        }
        CFileManager* catalogue = GetFileCatalogue();
        for (auto& [folder, read] : due) {
            if (catalogue)
                catalogue->TakeListingReads(folder, {std::move(read)});
        }
        return 0;
    }

private:
    std::mutex m_mutex;
    std::vector<std::pair<CFileSpec, CatalogEntry>> m_due;
    bool m_posted = false;
};

CReadsForCatalogue& ReadsForCatalogue() {
    static auto* target = new CReadsForCatalogue;
    return *target;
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

void ReadAgainAside(const std::vector<CFileSpec>& files) {
    if (files.empty())
        return;
    // Made here, on the program's thread, before any thread posts to it.
    CReadsForCatalogue& reads = ReadsForCatalogue();
    NPlatform::StartFolderThread([files, &reads] {
        for (const CFileSpec& file : files) {
            SChosenLook look = LookAtChosen(file);
            if (look.read)
                reads.Hand(file, std::move(*look.read));
        }
    });
}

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

CQuietFileListing::CQuietFileListing()
    : m_rowTexts(std::make_shared<CRowTexts>()), m_chosenLooks(std::make_shared<CChosenLooks>()) {}

std::function<void(const std::vector<std::u16string>& paths)>
CQuietFileListing::ChosenLook(std::vector<CStr> extensions) const {
    return [looks = m_chosenLooks,
            extensions = std::move(extensions)](const std::vector<std::u16string>& paths) {
        const auto began = std::chrono::steady_clock::now();
        // Kept by the path in the program's form, as the checks name it.
        const auto keep = [&](const CFileSpec& spec) {
            SChosenLook look = LookAtChosen(spec);
            looks->Keep(spec.GetPath().Value(), {std::move(look.file), std::move(look.read), began});
        };
        for (const std::u16string& path : paths) {
            const CFileSpec spec{CStr(path)};
            keep(spec);
            // The name the checks complete with a type's extension, where it has none of them.
            if (spec.GetFileName().IsEmpty() ||
                std::any_of(extensions.begin(), extensions.end(), [&](const CStr& extension) {
                    return spec.GetExtension().CompareNoCase(extension) == 0;
                }))
                continue;
            for (const CStr& extension : extensions) {
                CFileSpec completed(spec);
                if (spec.GetExtension().IsEmpty())
                    completed.SetExtension(extension);
                else
                    completed.SetFileName(CStr(spec.GetFileName(), extension));
                keep(completed);
            }
        }
    };
}

std::optional<SChosenFile> CQuietFileListing::Chosen(const CFileSpec& spec) {
    const std::u16string& path = spec.GetPath().Value();
    if (const auto taken = m_chosenLooks->Take(path)) {
        m_chosen[path] = taken->file;
        // The row shows from now on what was found, and the catalogue takes what was read.
        m_rowTexts->Set(
            path, {taken->file.application.Value(), taken->file.status.Value(), taken->file.problem.Value()});
        if (CFileManager* catalogue = GetFileCatalogue(); catalogue && taken->read) {
            CFileSpec folder;
            folder.SetFolder(spec.GetFolder());
            catalogue->TakeListingReads(folder, {std::move(*taken->read)});
        }
    }
    const auto found = m_chosen.find(path);
    return found == m_chosen.end() ? std::nullopt : std::optional<SChosenFile>(found->second);
}

// A dialog over a folder of a hundred thousand documents leaves as many names here, which take
// tens of milliseconds to free: a thread of their own frees them, and the dialog's close does not
// wait for it.
CQuietFileListing::~CQuietFileListing() {
    constexpr std::size_t kFreedHere = 1000;
    if (m_read.size() < kFreedHere && m_rowTexts->Size() < kFreedHere)
        return;
    try {
        std::thread([read = std::move(m_read), rows = std::move(m_rowTexts)] { (void)read; }).detach();
    } catch (const std::system_error&) {
        // Freed here after all.
    }
}

void CQuietFileListing::StoreRead() {
    CFileManager* catalogue = GetFileCatalogue();
    if (!catalogue)
        return;
    for (const std::shared_ptr<SFolderDocuments>& documents : std::exchange(m_judged, {})) {
        std::vector<CatalogEntry> read = documents->TakeRead();
        if (read.empty())
            continue;
        CFileSpec folder;
        folder.SetFolder(CStr(documents->folder));
        catalogue->TakeListingReads(folder, std::move(read));
    }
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

std::shared_ptr<const CatalogFileStates> CQuietFileListing::Known(const CFileSpec& spec, bool& reading) {
    reading = false;
    const std::u16string& folder = spec.GetFolder().Value();
    if (const auto known = m_known.find(folder); known != m_known.end())
        return known->second;
    if (const auto judged = m_readings.find(folder); judged != m_readings.end()) {
        if (!judged->second->IsDone()) {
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

const CatalogFileState* CQuietFileListing::CurrentDocument(const CFileSpec& spec, bool& special) {
    special = false;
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
    // file new or changed since is read on its own. A judge's reading of the database still under
    // way is not waited for: the file is read on its own then too.
    bool reading = false;
    const std::shared_ptr<const CatalogFileStates> known = Known(spec, reading);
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
    const std::shared_ptr<SFolderDocuments> documents = FolderDocuments(folder);
    documents->offered = filter.OfferedTypes();
    documents->statusMask = filter.GetStatusMask();
    JudgeApplications(*documents, filter, *catalogue);
    return [documents](const std::u16string& name) { return JudgeDocument(*documents, name); };
}

NPlatform::FolderFileJudge CQuietFileListing::PlainFolderJudge(const CStr& folder) {
    if (!GetFileCatalogue())
        return {};
    const std::shared_ptr<SFolderDocuments> documents = FolderDocuments(folder);
    documents->listsAll = true;
    return [documents](const std::u16string& name) { return JudgeDocument(*documents, name); };
}

std::shared_ptr<SFolderDocuments> CQuietFileListing::FolderDocuments(const CStr& folder) {
    CFileSpec spec;
    const std::u16string& text = folder.Value();
    const bool separated = !text.empty() && (text.back() == u'/' || text.back() == u'\\');
    spec.SetFolder(separated ? folder : CStr(text + u"/"));
    auto documents = std::make_shared<SFolderDocuments>();
    documents->folder = spec.GetFolder().Value();
    documents->rows = m_rowTexts;
    m_judged.push_back(documents);
    const auto known = m_known.find(documents->folder);
    if (known != m_known.end()) {
        documents->states = known->second;
    } else if (GetFileCatalogue()->FindCache(spec)) {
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
    return documents;
}

CStr CQuietFileListing::Problem(const CFileSpec& spec) const {
    const std::optional<CRowTexts::STexts> texts = m_rowTexts->Get(spec.GetPath().Value());
    return texts ? CStr(texts->problem) : CStr();
}

CStr CQuietFileListing::ProblemNow(const CFileSpec& spec) {
    if (const std::optional<SChosenFile> chosen = Chosen(spec))
        return chosen->problem;
    RefreshCatalogueFile(spec);
    return NoteRead(spec);
}

CStr CQuietFileListing::NoteRead(const CFileSpec& spec) {
    CFileManager* catalogue = GetFileCatalogue();
    if (!catalogue)
        return CStr();
    CStr problem = catalogue->GetFileProblem(spec);
    CRowTexts::STexts texts{{}, {}, problem.Value()};
    if (problem.IsEmpty()) {
        texts.application = catalogue->GetFileAttribute(spec, kListingApplicationAttribute).Value();
        texts.status = catalogue->GetFileAttribute(spec, kListingStatusAttribute).Value();
    }
    m_rowTexts->Set(spec.GetPath().Value(), std::move(texts));
    return problem;
}

bool CQuietFileListing::ListsPlain(const CFileSpec& spec) {
    if (!GetFileCatalogue())
        return !IsSpecialFile(spec.GetPath());
    // Judged in a judge's thread: what it found says.
    if (m_rowTexts->Get(spec.GetPath().Value()))
        return true;
    bool special = false;
    if (const CatalogFileState* known = CurrentDocument(spec, special)) {
        m_rowTexts->Set(spec.GetPath().Value(), {known->appName.Value(), known->status.Value(), {}});
        return true;
    }
    if (special)
        return false;
    ReadFile(spec);
    NoteRead(spec);
    return true;
}

bool CQuietFileListing::Lists(const CMMFileFilter& filter, const CFileSpec& spec) {
    CFileManager* catalogue = GetFileCatalogue();
    // Judged in a judge's thread, which left the rest (an application name only the user's language
    // compares) to the filter: decided from what it found, without a look at the file.
    if (const std::optional<CRowTexts::STexts> texts =
            catalogue ? m_rowTexts->Get(spec.GetPath().Value()) : std::nullopt) {
        if (texts->notADocument)
            return false;
        if (!texts->problem.empty())
            return filter.MatchesOfferedType(spec);
        return filter.IncludeDocument(spec, CStr(texts->application), CStr(texts->status));
    }
    bool special = false;
    // A document the catalogue read as it is now is judged by what the catalogue holds.
    if (const CatalogFileState* known = catalogue ? CurrentDocument(spec, special) : nullptr) {
        m_rowTexts->Set(spec.GetPath().Value(), {known->appName.Value(), known->status.Value(), {}});
        return filter.IncludeDocument(spec, known->appName, known->status);
    }
    if (special)
        return false;
    if (!catalogue)
        return filter.IncludeCatalogued(spec);
    ReadFile(spec);
    const CStr problem = NoteRead(spec);
    if (!problem.IsEmpty())
        return filter.MatchesOfferedType(spec);
    return filter.IncludeCatalogued(spec);
}

CStr CQuietFileListing::Attribute(const CFileSpec& spec, WORD id) const {
    const std::optional<CRowTexts::STexts> texts = m_rowTexts->Get(spec.GetPath().Value());
    if (!texts)
        return CStr();
    if (id == kListingApplicationAttribute)
        return CStr(texts->application);
    return id == kListingStatusAttribute ? CStr(texts->status) : CStr();
}

// --- a folder listed in a thread ------------------------------------------------------------------

struct CFolderListingRead::SState {
    explicit SState(const CFileSpec& spec) : folder(spec) {}

    void Run() {
        SFolderListing found = List();
        const std::lock_guard lock(mutex);
        listing = std::move(found);
        done.store(true, std::memory_order_release);
    }

    SFolderListing List() const {
        SFolderListing found;
        const std::string local = folder.GetLocalFolder();
        if (local.empty())
            return found;
        std::vector<CatalogEntry> held;
        ReadCatalogEntries(folder, held, [this] { return Stopped(); });
        std::unordered_map<std::u16string, CatalogEntry> known;
        for (CatalogEntry& entry : held) {
            std::u16string name = entry.name.Value();
            known.emplace(std::move(name), std::move(entry));
        }
        std::error_code ec;
        const std::vector<std::string> names = NPlatform::ListFolder(local, ec);
        if (ec)
            return found;
        for (const std::string& localName : names) {
            if (Stopped())
                return SFolderListing{};
            Take(CStr(NPlatform::Utf8ToUtf16(localName)), local + localName, known, found);
        }
        return found;
    }

    // The cache's own files and names without an extension are never documents of a listing.
    static bool MayBeDocument(const CStr& name) {
        const std::u16string& text = name.Value();
        if (text == CFolderAttrCache::kDatabaseName || text == CFolderAttrCache::kLegacyCacheName ||
            text == std::u16string(CFolderAttrCache::kDatabaseName) + u"-journal")
            return false;
        const int dot = name.ReverseFind(u'.');
        return dot > 0 && dot < name.GetLength() - 1;
    }

    void Take(const CStr& name, const std::string& path,
              std::unordered_map<std::u16string, CatalogEntry>& known, SFolderListing& found) const {
        if (!MayBeDocument(name))
            return;
        std::error_code ec;
        NPlatform::EEntryKind kind = NPlatform::EEntryKind::Other;
        std::int64_t time = 0;
        std::int64_t timeNs = 0;
        // Only plain files: a pipe would hold the listing until something wrote to it.
        if (!NPlatform::EntryKindAndWriteTime(path, kind, time, ec, &timeNs) ||
            kind != NPlatform::EEntryKind::Regular)
            return;
        const auto held = known.find(name.Value());
        if (held != known.end() &&
            CatalogFileState{held->second.lastWriteTime, held->second.lastWriteTimeNs, {}, {}}.IsCurrent(
                time, timeNs)) {
            found.documents.push_back(std::move(held->second));
            return;
        }
        CFileSpec spec(folder);
        spec.SetFileName(name);
        SFileRead read = ReadInJudge(spec, path);
        if (read.kind == SFileRead::EKind::Damaged) {
            CatalogRecord record;
            record.fileName = name;
            record.lastWriteTime = time;
            record.problem = read.problem;
            found.unreadable.push_back(std::move(record));
            return;
        }
        // Another program's file is not listed; one whose attributes only the catalogue could make
        // out is left to its next walk.
        if (read.kind != SFileRead::EKind::Document)
            return;
        CatalogEntry entry{name, time, timeNs, std::move(read.attributes)};
        found.documents.push_back(entry);
        found.read.push_back(std::move(entry));
    }

    bool Stopped() const { return stopped.load(std::memory_order_relaxed); }

    const CFileSpec folder;
    std::atomic<bool> stopped{false};
    std::atomic<bool> done{false};
    std::mutex mutex;
    SFolderListing listing;
};

CFolderListingRead::CFolderListingRead(const CFileSpec& folder) : m_state(std::make_shared<SState>(folder)) {
    NPlatform::StartFolderThread([state = m_state] { state->Run(); });
}

CFolderListingRead::~CFolderListingRead() {
    m_state->stopped.store(true, std::memory_order_relaxed);
}

bool CFolderListingRead::IsDone() const {
    return m_state->done.load(std::memory_order_acquire);
}

SFolderListing CFolderListingRead::Take() {
    const std::lock_guard lock(m_state->mutex);
    return std::move(m_state->listing);
}
