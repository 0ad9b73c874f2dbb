#pragma once
// The process-wide tables the file dialogs describe their questions with: the file descriptors
// (one per file type the program knows: mask, title string, document kind), the selector records
// (which question a selector asks and which controls its form shows), and the registry of the
// system's folder-gathering libraries per document kind.
//
// This system has no such libraries: no path counts as one, the registry stays empty and every
// library operation answers "not a library" (kNotALibrary) or an empty result. Folders named in a
// user's configuration are therefore never touched.
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"
#include "platform/runtime/WinTypes.h"

#include <vector>

class CFileSelectorInfo;
class CWnd;

// A document kind of 9 belongs to no library.
constexpr int kNoDocumentKind = 9;
constexpr int kDocumentKindCount = 9;

struct FileDescriptor {
    int id = 0;
    CStr mask;
    int titleId = 0;
    int kind = 0;

    // The title string's text; empty for a title id of 0 or below.
    CStr GetTitle() const;
};

// The descriptor rows in their fixed order, ending with the empty row.
class CFileTypeData {
public:
    virtual ~CFileTypeData() = default;
    static const std::vector<FileDescriptor>& Rows();
};

// Each answers the first row found in table order, or the row of id 0.
const FileDescriptor& FindFileDescriptor(const CFileSpec& spec);
const FileDescriptor& FindFileDescriptorById(int id);
const FileDescriptor& FindFileDescriptorByKind(int kind);
const FileDescriptor& FindFileDescriptorByTitle(const CStr& text);

// The name a document kind's library file carries; empty for kinds outside 0 to 8.
const CStr& GetLibraryName(int kind);

// One question of a file selector. Copied by value: callers copy a table record and change single
// fields before building a selector.
struct FileTypeRecord {
    int kind = 0;
    int templateId = 0;
    CStr title; // empty keeps the template's or the system dialog's caption
    CStr okLabel;
    CStr destinationMask;
    CStr mask;
    BYTE hasDestination = 0;
    BYTE hasNameField = 0;
    BYTE hasDescriptionField = 0;
    BYTE hasStatusFilter = 0;
    BYTE hasFolderField = 0;
    BYTE hasChoiceCombo = 0;
    BYTE multiSelect = 0;
    BYTE mustExist = 0;
    BYTE overwriteAllowed = 0;
    BYTE showsApplicationColumn = 0;
    BYTE showsExtraColumn = 0;
    int acceptAnyApplication = 0;
};

// The 16 selector records, built on first use.
const std::vector<FileTypeRecord>& FileTypeRecords();
// The first record of that kind; null when none.
const FileTypeRecord* FindFileTypeRecord(int kind);

// Library operations answer this when the path is not a library (and always on this system).
constexpr int kNotALibrary = 1;

bool IsVersion6OrLater();
// Once per run; the map of libraries stays empty here.
void SetUpShellLibraries(const std::vector<int>& kinds, bool listedOnly);
bool HasLibrary(int kind);
// A shared empty record when the kind has none.
const CFileSelectorInfo& GetLibraryRecord(int kind);
const CStr& GetLibraryPath(int kind);
const CStr& GetLibraryPathOfRecord(const CFileSelectorInfo& record);
// The library path for a library group, else the remembered folder.
CStr GetRecordLocationText(const CFileSelectorInfo& record);
// kNoDocumentKind when no library of that name is registered.
int FindLibraryKindByName(const CStr& name);
bool LibraryFileExists(int kind);
bool IsLibraryUsable(int kind);
bool AnyLibraryUsable();
// A path that is a library file of this system (never, here).
bool IsSystemLibraryFile(const CFileSpec& spec);

// kNotALibrary, leaving folders alone, for anything that is not a library.
int CollectLibraryFolders(const CFileSpec& spec, std::vector<CFileSpec>& folders);
int ReconcileLibraryFolders(const CFileSpec& spec);
// The null path when the kind has no library.
CFileSpec GetLibraryDefaultSaveFolder(int kind);
int ShowManageLibrary(const CFileSpec& spec, CWnd* parent);
