#include "forms/files/QuietFileListing.h"

#include "core/catalogue/FileManager.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/SubsetFileFormat.h"
#include "forms/files/MMFileFilter.h"
#include "platform/runtime/RegularFile.h"

#include <boost/format.hpp>

namespace {

constexpr UINT kIdsFileError = 1392;
constexpr WORD kListingApplicationAttribute = 0;
constexpr WORD kListingStatusAttribute = 3;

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
    if (CFileManager* catalogue = GetFileCatalogue())
        catalogue->CollectFileStates(spec, m_known[spec.GetFolder().Value()]);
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
    auto folder = m_known.find(spec.GetFolder().Value());
    if (folder == m_known.end()) {
        CollectKnown(spec);
        folder = m_known.find(spec.GetFolder().Value());
    }
    if (folder == m_known.end())
        return nullptr;
    const CatalogFileStates& known = folder->second;
    const auto file = known.find(spec.GetFileName().Value());
    if (file == known.end() || !file->second.IsCurrent(time, timeNs))
        return nullptr;
    return &file->second;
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
