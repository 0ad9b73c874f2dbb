#pragma once
// Listens to the program's file dialog for one run of a file selector: follows the user's type
// and folder changes, checks the chosen file before the dialog may close, refuses to overwrite
// where the selector does not allow it, and keeps the dialog's column layout in the application
// profile (section "FileSelector").
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"
#include "forms/files/QuietFileListing.h"
#include "platform/runtime/WinTypes.h"
#include "platform/window/FileDialog.h"

#include <functional>
#include <optional>
#include <vector>

class CFileSelector;

// The dialog works on this system's paths; the program keeps its folders in its own form.
std::u16string LocalFolderText(const CStr& folder);

// A column of the file list, named by its property key.
struct SDialogColumn {
    CStr formatId; // registry GUID text, braces included
    DWORD propertyId = 0;
    bool operator==(const SDialogColumn& other) const = default;
};

class CDialogEventHandler {
public:
    explicit CDialogEventHandler(CFileSelector& selector, HWND dialog = nullptr);

    // The dialog's events. The first type and folder changes come while the dialog opens and
    // leave the name and folder the selector gave alone.
    void OnFolderChange(NPlatform::IFileDialogView& dialog);
    void OnTypeChange(NPlatform::IFileDialogView& dialog);
    void OnSelectionChange(NPlatform::IFileDialogView& dialog);
    // The name part of the file-name box; else of the selector's file name; else "*".
    CStr GetDialogNamePart(const NPlatform::IFileDialogView& dialog) const;

    // What a thread found of the paths OK may choose, where one looked: the checks decide from it
    // and look at nothing on the disk themselves. Without it, or where it knows nothing of a path,
    // the checks look at the disk.
    using ChosenFiles = std::function<std::optional<SChosenFile>(const CFileSpec& spec)>;
    void SetChosenFiles(ChosenFiles chosen) { m_chosen = std::move(chosen); }

    // The OK check over the chosen paths: false keeps the dialog open (the user was told why).
    // A name the check completed (type extension added) replaces the chosen path in paths.
    bool OnFileOk(std::vector<CStr>& paths);
    // False refuses the existing file (message 1503) unless the selector allows overwriting.
    bool OnOverwrite(const CFileSpec& item);
    // The chosen name with the current type's extension where it has none or one the dialog does
    // not list.
    CFileSpec AdjustChosenName(const CFileSpec& chosen, bool typeMatches) const;
    // The file's application, with string 1383 for category-2 files of a mixed catalogue.
    CStr DescribeFileApplication(const CFileSpec& spec) const;
    bool TypeMatches(const CFileSpec& spec) const;

    // The columns the list shows: the saved layout, else name, file id (not for kind 10),
    // status (with the status filter) and date modified.
    std::vector<SDialogColumn> LoadColumns() const;
    static void SaveColumns(const std::vector<SDialogColumn>& columns);
    static std::vector<SDialogColumn> DefaultColumns(int kind, bool hasStatusFilter);
    // The extension of the selector's current type (its record's when no type is current), the
    // first of several; empty for "*.*".
    static CStr CurrentTypeExtensionOf(const CFileSelector& selector);

    static const SDialogColumn kNameColumn;
    static const SDialogColumn kFileIdColumn;
    static const SDialogColumn kStatusColumn;
    static const SDialogColumn kDateColumn;

private:
    // Candidate checks in order; false stops at the first refusal.
    bool CheckFile(CFileSpec& candidate);
    // A file under the name of a document that is none (another program's, an empty one) is
    // refused with a message that says so, where the dialog lists documents only.
    bool CheckDocument(const CFileSpec& candidate) const;
    CStr BeginningProblem(const CFileSpec& candidate) const;
    bool CheckApplication(const CFileSpec& candidate) const;
    // The file's stored status against the selector's status mask; a file without one passes.
    bool CheckStatus(const CFileSpec& candidate) const;
    // False, with the reason said (no data yet, or a status not taken here), when the status mask
    // refuses the status.
    bool CheckStatusOf(const CFileSpec& candidate, int status) const;
    CStr CurrentTypeExtension() const;

    // The type the dialog's type index names, as "*" with its extension; empty when none.
    CFileSpec TypeSpecOfIndex(int index) const;

    // What the thread found of the file, where it looked.
    std::optional<SChosenFile> Found(const CFileSpec& spec) const;
    bool FolderOfExists(const CFileSpec& spec) const;
    bool IsFolder(const CStr& path) const;
    bool Exists(const CFileSpec& spec) const;
    // The catalogue's attribute of the file (application 0, status 3).
    CStr Attribute(const CFileSpec& spec, WORD id) const;

    CFileSelector& m_selector;
    HWND m_dialog;
    BYTE m_firstChange = 1;
    // A name to put back once the dialog applied a wildcard filter (see OnSelectionChange).
    BYTE m_pendingOk = 0;
    CFileSpec m_rememberedName;
    ChosenFiles m_chosen;
};
