#pragma once
// Decides for the file dialog which files of a folder are listed: folders and links always,
// other files only when their extension is one of the offered types, they are documents, their
// status passes the selector's status mask and their application is one this program accepts.
#include "core/catalogue/FolderAttrCache.h"
#include "core/storage/FileSpec.h"
#include "core/storage/SubsetFileFormat.h"
#include "core/text/Str.h"

#include <set>
#include <vector>

class CFileSelector;

// The patterns of a mask ("*.SMP" or "*.SMP; *.MTH").
std::vector<CFileSpec> MaskParts(const CStr& mask);
// Whether spec's extension is one of mask's, without case.
bool MaskHasExtensionOf(const CStr& mask, const CFileSpec& spec);
// Brings the catalogue's attribute cache of the spec's folder up to date with the disk. A file of
// the folder that cannot be read is no reason to stop whoever looks at the folder with a box: what
// reading them would have shown is held back and returned (each message names its file). Nor is
// it asked whether to read on when many documents are new: the walk reads as many as it would have
// read before asking and leaves the rest to the next listing.
std::vector<CStr> RefreshCatalogueFolder(const CFileSpec& spec);
// As RefreshCatalogueFolder for the one file only: the folder is not walked again.
std::vector<CStr> RefreshCatalogueFile(const CFileSpec& spec, EStore store = EStore::Now);
// Whether the file's first bytes are a document's: another program's file under a document's name
// (a text, an empty file) is none.
bool BeginsAsDocument(const CFileSpec& spec);
// As BeginsAsDocument, for a check that tells the user: a file the system would not open or read
// is told with the system's error number in `error`, not as another program's file.
EFileBeginning ReadBeginningOf(const CFileSpec& spec, int& error);

// The status check on the text of a file's status attribute, as CMMFileFilter makes it with the
// mask: it reads nothing else, so a judging thread may call it.
bool StatusTextPasses(int statusMask, const CStr& status);

class CMMFileFilter {
public:
    CMMFileFilter(const CFileSelector& selector, int statusMask);

    bool IncludeItem(const CFileSpec& spec, bool isFolder) const;
    // IncludeItem for a file, from what the catalogue holds of it now: its folder is not walked
    // (the caller had the catalogue read the file).
    bool IncludeCatalogued(const CFileSpec& spec) const;
    // IncludeItem for a file known to be a document, with its application and status attributes
    // (attributes 0 and 3) as the catalogue holds them: nothing is read from the disk.
    bool IncludeDocument(const CFileSpec& spec, const CStr& application, const CStr& status) const;
    // The status and application checks on a file's attributes 3 and 0 (255 and "" when the
    // file has none).
    bool PassesStatus(int status) const;
    bool PassesApplication(const CStr& application) const;
    // Both checks on the attributes' texts as the catalogue keeps them.
    bool PassesAttributes(const CStr& application, const CStr& status) const;
    int GetStatusMask() const { return m_statusMask; }
    const CFileSelector& GetSelector() const { return m_selector; }
    // The offered types, one pattern ("*.SMP") each: a file matches the offered types when its
    // extension is one of theirs.
    std::vector<CFileSpec> OfferedTypes() const;
    // Whether the extension is one of the offered types'.
    bool MatchesOfferedType(const CFileSpec& spec) const;

private:
    // The status and application checks on the attributes the catalogue holds of the file.
    bool PassesCatalogued(const CFileSpec& spec) const;

    const CFileSelector& m_selector;
    int m_statusMask;
    // Folders whose attribute cache this filter brought up to date: once per folder and run.
    mutable std::set<CStr> m_refreshed;
};
