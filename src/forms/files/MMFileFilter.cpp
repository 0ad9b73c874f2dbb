/*
 * Turns a selector's masks, status mask and application lists into a yes or no for each file. A
 * file passes through the checks in order: extension, first bytes, then the status and application
 * texts held by the catalogue. IncludeItem first brings the file's folder up to date in the
 * catalogue; the other entry points rely on the caller having done so or passing the texts in.
 * Without a catalogue the refreshes do nothing and both texts read as empty.
 */
#include "forms/files/MMFileFilter.h"

#include "core/catalogue/FileManager.h"
#include "core/catalogue/FolderAttrCache.h"
#include "core/storage/SubsetFileFormat.h"
#include "forms/files/FileSelector.h"
#include "forms/files/HeldMessages.h"
#include "platform/runtime/RegularFile.h"

#include <algorithm>
#include <istream>
#include <memory>

namespace {

constexpr int kNoStatus = 255;
// A document of a kind that keeps no status (a penetrometer, a material) reads as status 0, as
// its status property reads empty: nothing about it is hidden, and no status filter takes it.
constexpr int kNoStatusKept = 0;
constexpr int kHiddenStatusBit = 0x80;

// Only entries with id 0 are compared by name; an entry with another id never matches here.
bool Names(const std::vector<CAppNameEntry>& list, const CStr& application) {
    return std::any_of(list.begin(), list.end(), [&](const CAppNameEntry& entry) {
        return entry.id == 0 && entry.text.CompareNoCase(application) == 0;
    });
}

int ReadStatus(const CStr& text) {
    if (text.IsEmpty())
        return kNoStatusKept;
    // stoi takes leading digits, so "3 x" reads as 3. Text without a leading number, or one too
    // large for an int, throws and becomes 255.
    try {
        return std::stoi(text.GetNarrow());
    } catch (...) {
        return kNoStatus;
    }
}

// The mask's size picks the rule: 0 refuses only statuses whose mapped code has the hidden bit, 1
// to 255 tests the mapped code, and larger masks test the unmapped status. With mask 768, status
// 256 passes because they share bit 256, while status 255 shares none and fails.
bool PassesStatusMask(int statusMask, int status) {
    const int mapped = MapStatusCode(status);
    if (statusMask == 0)
        return (mapped & kHiddenStatusBit) == 0;
    if (statusMask < 256)
        return (mapped & statusMask) != 0;
    return (status & statusMask) != 0;
}

} // namespace

bool StatusTextPasses(int statusMask, const CStr& status) {
    return PassesStatusMask(statusMask, ReadStatus(status));
}

std::vector<CFileSpec> MaskParts(const CStr& mask) {
    std::vector<CFileSpec> parts;
    int start = 0;
    // The bound includes the length so that the last part is taken too. "*.SMP; *.MTH" has length
    // 12: the parts run from 0 to 5 and from 6 to 12, then start becomes 13 and the loop ends.
    // Empty parts, as after a trailing semicolon, are dropped.
    while (start <= mask.GetLength()) {
        int end = mask.Find(u';', start);
        if (end < 0)
            end = mask.GetLength();
        CStr part = mask.Mid(start, end - start);
        part.Trim();
        if (!part.IsEmpty())
            parts.emplace_back(part);
        start = end + 1;
    }
    return parts;
}

bool MaskHasExtensionOf(const CStr& mask, const CFileSpec& spec) {
    const std::vector<CFileSpec> parts = MaskParts(mask);
    return std::any_of(parts.begin(), parts.end(),
                       [&](const CFileSpec& part) { return spec.HasSameExtension(part); });
}

std::vector<CStr> RefreshCatalogueFolder(const CFileSpec& spec) {
    CFileManager* catalogue = GetFileCatalogue();
    if (!catalogue)
        return {};
    CFileSpec folder;
    folder.SetFolder(spec.GetFolder());
    std::vector<CatalogRecord> records;
    // Must be installed before the walk starts. The returned list is copied before this object is
    // destroyed.
    CHeldMessages held;
    catalogue->CollectFileData(folder, records, {}, {}, EWalkQuestion::Quiet);
    return held.Held();
}

std::vector<CStr> RefreshCatalogueFile(const CFileSpec& spec, EStore store) {
    CFileManager* catalogue = GetFileCatalogue();
    if (!catalogue)
        return {};
    CHeldMessages held;
    catalogue->RefreshFileData(spec, store);
    return held.Held();
}

bool BeginsAsDocument(const CFileSpec& spec) {
    int error = 0;
    return ReadBeginningOf(spec, error) == EFileBeginning::Subset;
}

EFileBeginning ReadBeginningOf(const CFileSpec& spec, int& error) {
    // Through the plain-file open, as every file of the program: a pipe is never waited on.
    error = 0;
    const std::unique_ptr<std::iostream> file = NPlatform::OpenRegularFile(spec.GetLocalPath(), false, error);
    if (file)
        return ReadFileBeginning(*file, error);
    // A pipe, a socket or a device is no document; a file the system would not open is its matter.
    if (error == NPlatform::kNotRegularFile || error == 0) {
        error = 0;
        return EFileBeginning::Other;
    }
    return EFileBeginning::ReadFailed;
}

// The selector is kept by reference and must outlive the filter; later changes to its lists take
// effect at once.
CMMFileFilter::CMMFileFilter(const CFileSelector& selector, int statusMask)
    : m_selector(selector), m_statusMask(statusMask) {}

bool CMMFileFilter::IncludeItem(const CFileSpec& spec, bool isFolder) const {
    if (isFolder)
        return true;
    // The extension is tested first, so a folder without offered files is never walked. The insert
    // succeeds only for the first such file of a folder, which keeps the walk to one per folder.
    if (MatchesOfferedType(spec) && m_refreshed.insert(spec.GetFolder()).second)
        RefreshCatalogueFolder(spec);
    return IncludeCatalogued(spec);
}

bool CMMFileFilter::IncludeCatalogued(const CFileSpec& spec) const {
    // Links pass before the type and content checks, which they would otherwise have to meet.
    if (spec.HasExtensionOf(CStr(u"*.LNK")))
        return true;
    // Another program's file under a document's name is no choice, whatever the status filter.
    return MatchesOfferedType(spec) && BeginsAsDocument(spec) && PassesCatalogued(spec);
}

bool CMMFileFilter::PassesCatalogued(const CFileSpec& spec) const {
    CFileManager* catalogue = GetFileCatalogue();
    const CStr application = catalogue ? catalogue->GetFileAttribute(spec, 0) : CStr();
    const CStr status = catalogue ? catalogue->GetFileAttribute(spec, 3) : CStr();
    return PassesAttributes(application, status);
}

bool CMMFileFilter::IncludeDocument(const CFileSpec& spec, const CStr& application,
                                    const CStr& status) const {
    return MatchesOfferedType(spec) && PassesAttributes(application, status);
}

bool CMMFileFilter::PassesAttributes(const CStr& application, const CStr& status) const {
    return StatusTextPasses(m_statusMask, status) && PassesApplication(application);
}

std::vector<CFileSpec> CMMFileFilter::OfferedTypes() const {
    std::vector<CFileSpec> types;
    for (const FileFilterEntry& entry : m_selector.GetFilters().entries) {
        // The parts belong to a temporary list, so they can be moved out. A pattern offered by two
        // entries appears twice.
        for (CFileSpec& part : MaskParts(entry.mask))
            types.push_back(std::move(part));
    }
    return types;
}

bool CMMFileFilter::PassesStatus(int status) const {
    return PassesStatusMask(m_statusMask, status);
}

bool CMMFileFilter::PassesApplication(const CStr& application) const {
    // A file without an application name passes even if the lists name others.
    if (application.IsEmpty())
        return true;
    // Exclusion is checked first and so wins over both the catalogue's known applications and the
    // include list.
    const bool excluded = Names(m_selector.GetExcludeList(), application);
    if (excluded)
        return false;
    CFileManager* catalogue = GetFileCatalogue();
    if (catalogue && catalogue->IsKnownApplication(application))
        return true;
    return Names(m_selector.GetIncludeList(), application);
}

// With no filter entries nothing matches, so only folders and links are listed.
bool CMMFileFilter::MatchesOfferedType(const CFileSpec& spec) const {
    const auto& entries = m_selector.GetFilters().entries;
    return std::any_of(entries.begin(), entries.end(),
                       [&](const FileFilterEntry& entry) { return MaskHasExtensionOf(entry.mask, spec); });
}
