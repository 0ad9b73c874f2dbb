#include "forms/files/QuietFileListing.h"

#include "core/catalogue/FileManager.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/SubsetFileFormat.h"
#include "forms/files/MMFileFilter.h"
#include "platform/runtime/RegularFile.h"

#include <boost/format.hpp>

#include <algorithm>
#include <map>
#include <utility>

namespace {

constexpr UINT kIdsFileError = 1392;
constexpr WORD kListingApplicationAttribute = 0;
constexpr WORD kListingStatusAttribute = 3;

// A folder's documents as the catalogue held them when the dialog entered it, and the filter's
// word on them; read by a judging thread only.
struct SFolderDocuments {
    std::u16string folder;
    std::shared_ptr<const CatalogFileStates> states;
    std::vector<CFileSpec> offered;
    std::map<std::pair<std::u16string, std::u16string>, bool> passes;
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
    const auto file = documents.states->find(spec.GetFileName().Value());
    if (kind != NPlatform::EEntryKind::Regular || file == documents.states->end() ||
        !file->second.IsCurrent(time, timeNs))
        return EFileJudgment::Unknown;
    const bool offered = std::any_of(documents.offered.begin(), documents.offered.end(),
                                     [&](const CFileSpec& type) { return spec.HasSameExtension(type); });
    const auto passes = documents.passes.find({file->second.appName.Value(), file->second.status.Value()});
    return offered && passes != documents.passes.end() && passes->second ? EFileJudgment::Listed
                                                                         : EFileJudgment::Refused;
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

void CQuietFileListing::ReadFolder(const CFileSpec& spec) {
    if (!m_readFolders.insert(spec.GetFolder()).second)
        return;
    RefreshCatalogueFolder(spec);
    CollectKnown(spec);
}

void CQuietFileListing::CollectKnown(const CFileSpec& spec) {
    CFileManager* catalogue = GetFileCatalogue();
    if (!catalogue)
        return;
    auto states = std::make_shared<CatalogFileStates>();
    catalogue->CollectFileStates(spec, *states);
    m_known[spec.GetFolder().Value()] = std::move(states);
}

std::shared_ptr<const CatalogFileStates> CQuietFileListing::Known(const CFileSpec& spec) {
    auto folder = m_known.find(spec.GetFolder().Value());
    if (folder == m_known.end()) {
        CollectKnown(spec);
        folder = m_known.find(spec.GetFolder().Value());
    }
    return folder == m_known.end() ? nullptr : folder->second;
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
    // What the catalogue holds already, without a walk of the folder; the walk comes when a file
    // is new or changed.
    const std::shared_ptr<const CatalogFileStates> known = Known(spec);
    if (!known)
        return nullptr;
    const auto file = known->find(spec.GetFileName().Value());
    if (file == known->end() || !file->second.IsCurrent(time, timeNs))
        return nullptr;
    return &file->second;
}

NPlatform::FolderFileJudge CQuietFileListing::FolderJudge(const CMMFileFilter& filter, const CStr& folder) {
    CFileSpec spec;
    const std::u16string& text = folder.Value();
    const bool separated = !text.empty() && (text.back() == u'/' || text.back() == u'\\');
    spec.SetFolder(separated ? folder : CStr(text + u"/"));
    std::shared_ptr<const CatalogFileStates> known = Known(spec);
    if (!known)
        return {};
    auto documents = std::make_shared<SFolderDocuments>();
    documents->folder = spec.GetFolder().Value();
    documents->offered = filter.OfferedTypes();
    for (const auto& [name, state] : *known)
        documents->passes.try_emplace({state.appName.Value(), state.status.Value()},
                                      filter.PassesAttributes(state.appName, state.status));
    documents->states = std::move(known);
    return [documents](const std::u16string& name) { return JudgeDocument(*documents, name); };
}

CStr CQuietFileListing::Problem(const CFileSpec& spec) {
    CFileManager* catalogue = GetFileCatalogue();
    if (!catalogue)
        return CStr();
    bool special = false;
    if (CurrentDocument(spec, special))
        return CStr();
    ReadFolder(spec);
    return catalogue->GetFileProblem(spec);
}

CStr CQuietFileListing::ProblemNow(const CFileSpec& spec) {
    RefreshCatalogueFile(spec);
    CFileManager* catalogue = GetFileCatalogue();
    return catalogue ? catalogue->GetFileProblem(spec) : CStr();
}

bool CQuietFileListing::Lists(const CMMFileFilter& filter, const CFileSpec& spec) {
    bool special = false;
    // A document the catalogue read as it is now is judged by what the catalogue holds.
    if (const CatalogFileState* known = CurrentDocument(spec, special))
        return filter.IncludeDocument(spec, known->appName, known->status);
    if (special)
        return false;
    if (!Problem(spec).IsEmpty())
        return filter.MatchesOfferedType(spec);
    return filter.IncludeItem(spec, false);
}

CStr CQuietFileListing::Attribute(const CFileSpec& spec, WORD id) {
    CFileManager* catalogue = GetFileCatalogue();
    if (!catalogue)
        return CStr();
    bool special = false;
    const CatalogFileState* known = CurrentDocument(spec, special);
    if (known && id == kListingApplicationAttribute)
        return known->appName;
    if (known && id == kListingStatusAttribute)
        return known->status;
    return Problem(spec).IsEmpty() ? catalogue->GetFileAttribute(spec, id) : CStr();
}
