#include "forms/files/QuietFileListing.h"

#include "core/catalogue/FileManager.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/SubsetFileFormat.h"
#include "forms/files/MMFileFilter.h"
#include "platform/runtime/RegularFile.h"

#include <boost/format.hpp>

namespace {

constexpr UINT kIdsFileError = 1392;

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
    if (CFileManager* catalogue = GetFileCatalogue())
        catalogue->CollectFileStates(spec, m_known[spec.GetFolder()]);
}

const CatalogFileState* CQuietFileListing::KnownDocument(const CFileSpec& spec, std::int64_t time,
                                                         std::int64_t timeNs) const {
    const auto folder = m_known.find(spec.GetFolder());
    if (folder == m_known.end())
        return nullptr;
    const auto file = folder->second.find(spec.GetFileName().Value());
    if (file == folder->second.end() || !file->second.IsCurrent(time, timeNs))
        return nullptr;
    return &file->second;
}

CStr CQuietFileListing::Problem(const CFileSpec& spec) {
    CFileManager* catalogue = GetFileCatalogue();
    if (!catalogue)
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
    const std::string local = spec.GetLocalPath();
    std::error_code ec;
    NPlatform::EEntryKind kind = NPlatform::EEntryKind::Regular;
    std::int64_t time = 0;
    std::int64_t timeNs = 0;
    const bool found = !local.empty() && NPlatform::EntryKindAndWriteTime(local, kind, time, ec, &timeNs);
    if (found && kind == NPlatform::EEntryKind::Other)
        return false;
    ReadFolder(spec);
    // A document the catalogue read as it is now is judged by what the catalogue holds.
    if (const CatalogFileState* known = found ? KnownDocument(spec, time, timeNs) : nullptr)
        return filter.IncludeDocument(spec, known->appName, known->status);
    if (!Problem(spec).IsEmpty())
        return filter.MatchesOfferedType(spec);
    return filter.IncludeItem(spec, false);
}

CStr CQuietFileListing::Attribute(const CFileSpec& spec, WORD id) {
    CFileManager* catalogue = GetFileCatalogue();
    if (!catalogue)
        return CStr();
    return Problem(spec).IsEmpty() ? catalogue->GetFileAttribute(spec, id) : CStr();
}
