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
    if (m_readFolders.insert(spec.GetFolder()).second)
        RefreshCatalogueFolder(spec);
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
    if (IsSpecialFile(spec.GetPath()))
        return false;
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
