#include "forms/files/ShellFileDialog.h"

#include "core/catalogue/FileManager.h"
#include "core/catalogue/FileSelectorInfo.h"
#include "core/runtime/UserMessage.h"
#include "forms/files/DialogEventHandler.h"
#include "forms/files/MMFileFilter.h"
#include "forms/files/PlaceLooks.h"
#include "forms/files/QuietFileListing.h"
#include "platform/runtime/Environment.h"
#include "platform/runtime/ProgramFolder.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/FileDialog.h"

#include <boost/format.hpp>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr int kFolderKind = 13;
constexpr int kNoTypesKind = 10;
constexpr UINT kSaveLabelId = 2422;
constexpr UINT kIdsReplaceFile = 1520;
constexpr UINT kFileIdTitleId = 1640;
constexpr UINT kStatusTitleId = 1639;
constexpr WORD kApplicationAttribute = 0;
constexpr WORD kStatusAttribute = 3;

using NPlatform::EFileDialogColumn;
using NPlatform::SFileDialogColumn;

struct SColumnKey {
    const SDialogColumn& key;
    EFileDialogColumn kind;
    UINT titleId;
};

const SColumnKey kColumnKeys[] = {
    {CDialogEventHandler::kNameColumn, EFileDialogColumn::Name, 0},
    {CDialogEventHandler::kFileIdColumn, EFileDialogColumn::FileId, kFileIdTitleId},
    {CDialogEventHandler::kStatusColumn, EFileDialogColumn::Status, kStatusTitleId},
    {CDialogEventHandler::kDateColumn, EFileDialogColumn::DateModified, 0},
};

// Saved columns this dialog cannot show are left out.
std::vector<SFileDialogColumn> ToDialogColumns(const std::vector<SDialogColumn>& layout) {
    std::vector<SFileDialogColumn> columns;
    for (const SDialogColumn& column : layout) {
        for (const SColumnKey& known : kColumnKeys) {
            if (known.key.propertyId == column.propertyId &&
                known.key.formatId.CompareNoCase(column.formatId) == 0)
                columns.push_back(
                    {known.kind, known.titleId ? CStr(known.titleId).Value() : std::u16string()});
        }
    }
    return columns;
}

std::vector<SDialogColumn> FromDialogColumns(const std::vector<SFileDialogColumn>& columns) {
    std::vector<SDialogColumn> layout;
    for (const SFileDialogColumn& column : columns) {
        for (const SColumnKey& known : kColumnKeys) {
            if (known.kind == column.kind)
                layout.push_back(known.key);
        }
    }
    return layout;
}

// The application under the name the user knows it by, and the status by its name.
std::u16string ColumnText(CQuietFileListing& listing, const std::u16string& path, EFileDialogColumn column) {
    const CFileSpec spec{CStr(path)};
    if (column == EFileDialogColumn::Status)
        return FileStatusText(listing.Attribute(spec, kStatusAttribute)).Value();
    const CStr application = listing.Attribute(spec, kApplicationAttribute);
    const CFileManager* catalogue = GetFileCatalogue();
    return (catalogue ? catalogue->GetAppDisplayName(application) : application).Value();
}

// A folder, as OK's thread found it, or as it is now where none looked.
bool IsChosenFolder(CQuietFileListing& listing, const std::u16string& path) {
    if (const std::optional<SChosenFile> chosen = listing.Chosen(CFileSpec(CStr(path))))
        return chosen->kind == SChosenFile::EKind::Folder;
    return CFileSpec(CStr(CStr(path), u"/")).FolderExists();
}

// Why the chosen files cannot be opened: said now, once per file, and the dialog stays open.
bool ChosenFilesReadable(CQuietFileListing& listing, const std::vector<std::u16string>& paths) {
    bool readable = true;
    for (const std::u16string& path : paths) {
        if (IsChosenFolder(listing, path))
            continue;
        const CStr problem = listing.ProblemNow(CFileSpec(CStr(path)));
        if (problem.IsEmpty())
            continue;
        PostUserMessage(problem);
        readable = false;
    }
    return readable;
}

// A pipe, a socket or a device is never chosen, for reading or for writing: opening a pipe would
// wait for a writer, and a device has no end.
bool ChosenArePlainFiles(const std::vector<std::u16string>& paths, CQuietFileListing* listing = nullptr) {
    bool plain = true;
    for (const std::u16string& path : paths) {
        const std::optional<SChosenFile> chosen =
            listing ? listing->Chosen(CFileSpec(CStr(path))) : std::nullopt;
        if (!(chosen ? chosen->kind == SChosenFile::EKind::Other : IsSpecialFile(CStr(path))))
            continue;
        PostUserMessage(SpecialFileMessage(CStr(path)));
        plain = false;
    }
    return plain;
}

bool IsSaveKind(int kind) {
    return kind > kFolderKind || kind == 2;
}

bool ChosenFileExists(CQuietFileListing& listing, const CFileSpec& spec) {
    if (const std::optional<SChosenFile> chosen = listing.Chosen(spec))
        return chosen->kind == SChosenFile::EKind::File || chosen->kind == SChosenFile::EKind::Other;
    return spec.FileExists();
}

// The extensions of the offered types ("*.SMP" gives ".SMP"), each once.
std::vector<CStr> OfferedExtensions(const CFileSelector& selector) {
    std::vector<CStr> extensions;
    for (const FileFilterEntry& entry : selector.GetFilters().entries) {
        for (const CFileSpec& part : MaskParts(entry.mask)) {
            const CStr extension = part.GetExtension();
            if (extension.IsEmpty() || extension.Find(u'*') >= 0 || extension.Find(u'?') >= 0)
                continue;
            if (std::none_of(extensions.begin(), extensions.end(),
                             [&](const CStr& known) { return known.CompareNoCase(extension) == 0; }))
                extensions.push_back(extension);
        }
    }
    return extensions;
}

// The look OK's thread makes for the checks: a name the checks complete with a type's extension is
// looked at as completed too, where the file need not exist.
std::function<void(const std::vector<std::u16string>&)> OkLook(const CQuietFileListing& listing,
                                                               const CFileSelector& selector, bool save) {
    const bool completes = save || !selector.GetRecord().mustExist;
    return listing.ChosenLook(completes ? OfferedExtensions(selector) : std::vector<CStr>());
}

bool FiltersItems(int kind) {
    return (kind >= 3 && kind <= 9) || kind >= 11;
}

bool OffersTypes(int kind, bool save) {
    return save || kind == 1 || (kind >= 3 && kind <= 9);
}

std::vector<CStr> FromPaths(const std::vector<std::u16string>& paths) {
    std::vector<CStr> texts;
    for (const std::u16string& path : paths)
        texts.emplace_back(path);
    return texts;
}

CStr DefaultExtension(const CFileSelector& selector) {
    const CStr own = selector.GetInitialFile().GetExtensionNoDot();
    return own.IsEmpty() ? CFileSpec(selector.GetRecord().mask).GetExtensionNoDot() : own;
}

int TypeIndex(const CFileSelector& selector) {
    const CFileSpec current(CStr(u"*", CDialogEventHandler::CurrentTypeExtensionOf(selector)));
    const auto& entries = selector.GetFilters().entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (MaskHasExtensionOf(entries[i].mask, current))
            return static_cast<int>(i) + 1;
    }
    return 1;
}

// A name typed with blanks before or after it ("S1 ") is the name without them, as it is on the
// systems where the lab's files come from; the extension the dialog added stays.
std::vector<std::u16string> WithoutBlanksAroundNames(const std::vector<std::u16string>& paths) {
    std::vector<std::u16string> named;
    for (const std::u16string& path : paths) {
        CFileSpec spec{CStr(path)};
        CStr name = spec.GetName();
        name.Trim();
        if (name.IsEmpty() || name == spec.GetName()) {
            named.push_back(path);
            continue;
        }
        spec.SetName(name);
        named.push_back(spec.GetPath().Value());
    }
    return named;
}

// The program folder's folders that hold the lab's samples and its parameter files, as the
// directory records name them.
constexpr const char* kPlaceSubfolders[] = {"data", "param"};

// A folder is one place however it is named; an empty name is none.
void AddPlace(std::vector<std::string>& places, const std::string& path) {
    if (path.empty())
        return;
    std::string folder = std::filesystem::path(path).lexically_normal().string();
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (std::find(places.begin(), places.end(), folder) == places.end())
        places.push_back(std::move(folder));
}

bool AskReplace(const CFileSpec& file) {
    return AskUserYesNo(CStr(FormatFromResource(kIdsReplaceFile) % file.GetFileName().ToWide())).IsYes();
}

// A chosen path without extension takes the current type's.
CFileSpec WithTypeExtension(const CFileSelector& selector, const CStr& path) {
    CFileSpec spec(path);
    if (spec.GetExtension().IsEmpty() && !spec.GetFileName().IsEmpty())
        spec.SetExtension(CDialogEventHandler::CurrentTypeExtensionOf(selector));
    return spec;
}

NPlatform::SFileDialogOptions ItemOptions(const CFileSelector& selector, const CStr& title) {
    const FileTypeRecord& record = selector.GetRecord();
    const bool save = IsSaveKind(record.kind);
    NPlatform::SFileDialogOptions options;
    options.mode = save ? NPlatform::EFileDialogMode::Save
                        : (record.kind == kFolderKind ? NPlatform::EFileDialogMode::Folder
                                                      : NPlatform::EFileDialogMode::Open);
    options.okLabel = save ? CStr(kSaveLabelId).Value() : record.okLabel.Value();
    options.defaultExtension = DefaultExtension(selector).Value();
    options.title = title.Value();
    options.multiSelect = !save && record.multiSelect;
    options.mustExist = record.mustExist != 0;
    // The handler refuses existing files itself where overwriting is not allowed.
    options.overwritePrompt = save && record.overwriteAllowed;
    options.folder = LocalFolderText(selector.GetFolder());
    options.fileName = selector.GetFileName().Value();
    if (options.multiSelect)
        for (const CStr& path : selector.GetInitialEntries())
            options.initialFiles.push_back(path.Value());
    if (OffersTypes(record.kind, save) && record.kind != kNoTypesKind) {
        for (const FileFilterEntry& entry : selector.GetFilters().entries)
            options.types.push_back({entry.title.Value(), entry.mask.Value()});
        if (record.kind != kFolderKind)
            options.typeIndex = TypeIndex(selector);
    }
    return options;
}

} // namespace

std::vector<std::string> DialogPlaceFolders() {
    std::vector<std::string> places;
    // The program's libraries would come first; this system has none.
    const std::string program = NPlatform::ProgramFolder();
    AddPlace(places, program);
    for (const char* subfolder : kPlaceSubfolders)
        AddPlace(places, (std::filesystem::path(program) / subfolder).string());
    // Of the system's known places: the user's own folder and the computer (the file-system root).
    AddPlace(places, NPlatform::GetEnvironment("HOME").value_or(std::string()));
    AddPlace(places, "/");
    return places;
}

void AddDialogPlaces(NPlatform::SFileDialogOptions& options) {
    // Any of them may lie on a share that does not answer: each is looked at on a thread of its
    // own, and shows once it is found to be a folder.
    options.placesToCome = [folders = DialogPlaceFolders()](const auto& show) {
        for (std::size_t rank = 0; rank < folders.size(); ++rank) {
            NPlatform::SFileDialogPlace place{NPlatform::Utf8ToUtf16(folders[rank]), false};
            AskWhetherPlaceIsFolder(folders[rank], [show, place, rank](bool folder) {
                if (folder)
                    show(place, static_cast<int>(rank));
            });
        }
    };
}

int RunItemDialog(CFileSelector& selector, CFileSpec& resultSpec, CStr& resultPath, const CStr& title,
                  std::vector<CStr>& chosen) {
    const FileTypeRecord& record = selector.GetRecord();
    const bool save = IsSaveKind(record.kind);
    NPlatform::SFileDialogOptions options = ItemOptions(selector, title);
    CDialogEventHandler handler(selector);
    AddDialogPlaces(options);
    options.columns = ToDialogColumns(handler.LoadColumns());
    // Shared with the options' handlers, which a runner may keep beyond this call.
    const auto listing = std::make_shared<CQuietFileListing>();
    options.columnText = [listing](const std::u16string& path, EFileDialogColumn column) {
        return ColumnText(*listing, path, column);
    };
    options.fileNote = [listing](const std::u16string& path) {
        return listing->Problem(CFileSpec(CStr(path))).Value();
    };
    options.onTypeChange = [&handler](NPlatform::IFileDialogView& dialog) { handler.OnTypeChange(dialog); };
    options.onFolderChange = [&handler](NPlatform::IFileDialogView& dialog) {
        handler.OnFolderChange(dialog);
    };
    options.onSelectionChange = [&handler](NPlatform::IFileDialogView& dialog) {
        handler.OnSelectionChange(dialog);
    };
    const CMMFileFilter filter(selector, selector.GetStatusMask());
    if (!save && FiltersItems(record.kind)) {
        options.showFile = [&filter, listing](const std::u16string& path) {
            return listing->Lists(filter, CFileSpec(CStr(path)));
        };
        options.folderJudge = [&filter, listing](const std::u16string& folder) {
            return listing->FolderJudge(filter, CStr(folder));
        };
    } else {
        options.showFile = [listing](const std::u16string& path) {
            return listing->ListsPlain(CFileSpec(CStr(path)));
        };
        options.folderJudge = [listing](const std::u16string& folder) {
            return listing->PlainFolderJudge(CStr(folder));
        };
    }
    // What OK decides on is read by the dialog's thread that looks at what OK names; the checks
    // below decide from what it found, without a look at the disk of their own.
    options.okLook = OkLook(*listing, selector, save);
    handler.SetChosenFiles([listing](const CFileSpec& spec) { return listing->Chosen(spec); });
    std::vector<CStr> checked;
    options.okCheck = [&](const std::vector<std::u16string>& given) {
        const std::vector<std::u16string> paths = save ? WithoutBlanksAroundNames(given) : given;
        if (!ChosenArePlainFiles(paths, listing.get()))
            return false;
        if (!save && !ChosenFilesReadable(*listing, paths))
            return false;
        checked = FromPaths(paths);
        if (save && checked.size() == 1 && ChosenFileExists(*listing, CFileSpec(checked.front()))) {
            if (!handler.OnOverwrite(CFileSpec(checked.front())))
                return false;
            // The dialog asked about replacing the name as typed, blanks and all: the file it names
            // without them is asked about here.
            if (paths != given && !AskReplace(CFileSpec(checked.front())))
                return false;
        }
        return handler.OnFileOk(checked);
    };
    const NPlatform::SFileDialogResult answer = NPlatform::RunFileDialog(options);
    listing->StoreRead();
    if (answer.result != IDOK)
        return 2;
    if (!answer.columns.empty())
        CDialogEventHandler::SaveColumns(FromDialogColumns(answer.columns));
    const std::vector<CStr> paths = checked.empty() ? FromPaths(answer.paths) : checked;
    if (options.multiSelect) {
        for (const CStr& path : paths) {
            const CFileSpec spec = WithTypeExtension(selector, path);
            if (!spec.GetPath().IsEmpty())
                chosen.push_back(spec.GetPath());
        }
        resultPath = chosen.empty() ? CStr() : chosen.front();
        return 1;
    }
    resultPath = paths.empty() ? CStr() : paths.front();
    if (record.kind == kFolderKind) {
        resultSpec = CFileSpec();
        resultSpec.SetFolder(resultPath);
    } else {
        resultSpec = WithTypeExtension(selector, resultPath);
    }
    chosen.push_back(record.kind == kFolderKind ? resultPath : resultSpec.GetPath());
    return 1;
}

int RunExplorerDialog(CFileSelector& selector, CFileSpec& resultSpec, CStr& resultPath, const CStr& title,
                      std::vector<CStr>& chosen) {
    const FileTypeRecord& record = selector.GetRecord();
    NPlatform::SFileDialogOptions options;
    const bool save = record.kind == 2 || record.kind > 14;
    options.mode = save ? NPlatform::EFileDialogMode::Save : NPlatform::EFileDialogMode::Open;
    options.multiSelect = record.multiSelect != 0;
    options.mustExist = record.mustExist != 0;
    options.overwritePrompt = record.overwriteAllowed != 0;
    options.types.push_back({record.mask.Value(), record.mask.Value()});
    options.folder = LocalFolderText(selector.GetFolder());
    options.fileName = selector.GetFileName().Value();
    options.title = (record.title.IsEmpty() ? title : record.title).Value();
    options.okLabel = record.okLabel.Value();
    options.showFile = [](const std::u16string& path) { return !IsSpecialFile(CStr(path)); };
    options.okCheck = [](const std::vector<std::u16string>& paths) { return ChosenArePlainFiles(paths); };
    const NPlatform::SFileDialogResult answer = NPlatform::RunFileDialog(options);
    if (answer.result != IDOK)
        return IDCANCEL;
    for (const CStr& path : FromPaths(answer.paths)) {
        chosen.push_back(path);
        resultSpec = CFileSpec(path);
    }
    resultPath = chosen.empty() ? CStr() : chosen.front();
    return IDOK;
}

int CShellFileDialog::Ask(CFileSelector& selector, std::vector<CStr>& chosen) {
    CFileSpec spec;
    CStr path;
    return RunItemDialog(selector, spec, path, selector.GetRecord().title, chosen);
}
