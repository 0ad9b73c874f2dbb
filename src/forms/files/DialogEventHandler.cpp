/*
 * Applies a file selector's rules to the events of a platform file dialog. Changes of folder,
 * selection and type keep the dialog's name, type and folder in step with the selector, with a
 * first-change flag and a remembered name carried from event to event. On OK, OnFileOk sends each
 * path through CheckFile, which may complete the name before it checks document, application and
 * status. Facts about a file come from the m_chosen lookup when that has an answer, otherwise from
 * the disk or the catalogue. The list's columns are loaded from and saved to the program's profile
 * independently of these events.
 */
#include "forms/files/DialogEventHandler.h"

#include "core/catalogue/FileManager.h"
#include "core/catalogue/FileSelectorInfo.h"
#include "core/runtime/UserMessage.h"
#include "forms/files/FileSelector.h"
#include "forms/files/FileTypeTable.h"
#include "forms/files/MMFileFilter.h"
#include "forms/views/ProgramSettings.h"
#include "platform/runtime/Profile.h"
#include "platform/runtime/TextCodec.h"

#include <boost/format.hpp>

#include <algorithm>
#include <string>

namespace {

// From this kind on, OnFileOk accepts the paths without any check, and a selection change may put
// the remembered name back.
constexpr int kFirstSaveKind = 14;
// This kind has no type to complete names with and no file ID column.
constexpr int kNoFileIdKind = 10;
constexpr int kFolderKind = 13;
// Limits both loading and saving, so a larger count in the profile is cut to 20.
constexpr std::size_t kMaxColumns = 20;
// What a file holds: no data yet is the status of every new file.
constexpr int kNewFileStatus = 8;
constexpr UINT kIdsStatusRefused = 1518;
constexpr UINT kIdsHoldsNoData = 1519;
constexpr UINT kIdsNotOurFile = 3367;
constexpr UINT kIdsFileError = 1392;
constexpr int kCompactPathChars = 54;
constexpr std::u16string_view kSection = u"FileSelector";

std::string ProfilePath() {
    return ProgramSettingsPath();
}

// The index follows the stem directly and counts from zero: stem "ColumnUID" and index 3 give
// "ColumnUID3".
CStr Key(const char16_t* stem, std::size_t index) {
    return CStr(std::u16string(stem) + std::u16string(CStr(FormatFromText(u"%1%") % index).Value()));
}

// The kinds whose list shows only the program's documents (the item filter's kinds).
bool ListsDocumentsOnly(int kind) {
    // Leaves out kinds 0 to 2 and kind 10, so 9 and 11 give true but 10 gives false.
    return (kind >= 3 && kind <= 9) || kind >= 11;
}

// std::stoi throws when the text does not start with a number or the number is too large, and both
// end as 0. Status 0 shares no bit with any mask, so CheckStatusOf refuses it whenever a mask is
// in force.
int ParseStatus(const CStr& text) {
    try {
        return std::stoi(text.GetNarrow());
    } catch (...) {
        return 0;
    }
}

} // namespace

// A folder without a local form is returned as it was given, so the dialog still gets a text to
// work with.
std::u16string LocalFolderText(const CStr& folder) {
    CFileSpec spec;
    spec.SetFolder(folder);
    const std::string local = spec.GetLocalFolder();
    return local.empty() ? folder.Value() : NPlatform::Utf8ToUtf16(local);
}

// A column is identified by the pair of format ID and property number: the name and date columns
// share their format ID and differ only in 10 and 14.
const SDialogColumn CDialogEventHandler::kNameColumn{CStr(u"{B725F130-47EF-101A-A5F1-02608C9EEBAC}"), 10};
const SDialogColumn CDialogEventHandler::kFileIdColumn{CStr(u"{3BA5D24E-A8A5-4D08-9C1F-ED8E3523F1B2}"), 9};
const SDialogColumn CDialogEventHandler::kStatusColumn{CStr(u"{D73652B0-49BC-4CD1-99BE-8334B872A8C6}"), 3};
const SDialogColumn CDialogEventHandler::kDateColumn{CStr(u"{B725F130-47EF-101A-A5F1-02608C9EEBAC}"), 14};

CDialogEventHandler::CDialogEventHandler(CFileSelector& selector, HWND dialog)
    : m_selector(selector), m_dialog(dialog) {}

// The name box is hidden at every folder change, but the OK button is made the default only at the
// first. Clearing m_firstChange also allows OnTypeChange to alter the dialog from then on.
void CDialogEventHandler::OnFolderChange(NPlatform::IFileDialogView& dialog) {
    if (m_selector.GetRecord().kind == kFolderKind)
        dialog.HideFileNameBox();
    if (!m_firstChange)
        return;
    dialog.MakeOkDefault();
    m_firstChange = 0;
}

void CDialogEventHandler::OnSelectionChange(NPlatform::IFileDialogView& dialog) {
    const int kind = m_selector.GetRecord().kind;
    const bool overwritePrompt = kind >= kFirstSaveKind || kind == 2;
    if (overwritePrompt && m_pendingOk && !m_rememberedName.GetFileName().IsEmpty())
        dialog.SetFileNameText(m_rememberedName.GetFileName().Value());
    // Cleared whether or not the name was put back, so a remembered name serves for one selection
    // change at most.
    m_rememberedName = CFileSpec();
    m_pendingOk = 0;
}

// The index counts from 1, so 1 is the first filter entry; 0 or a number past the end gives an
// empty spec. Of a mask such as "*.SMP;*.ADP" only the first part is used, which gives "*.SMP".
CFileSpec CDialogEventHandler::TypeSpecOfIndex(int index) const {
    const auto& entries = m_selector.GetFilters().entries;
    if (m_selector.GetRecord().kind == kNoFileIdKind || index < 1 || index > static_cast<int>(entries.size()))
        return CFileSpec();
    CStr mask = entries[static_cast<std::size_t>(index - 1)].mask;
    const int semicolon = mask.Find(u';');
    if (semicolon >= 0)
        mask = mask.Mid(0, semicolon);
    mask.Trim();
    CFileSpec spec(mask);
    // "All files" completes names as samples.
    if (spec.GetExtension() == CStr(u".*"))
        spec.SetExtension(CFileSpec(CStr(u"*.SMP")).GetExtension());
    spec.SetName(CStr(u"*"));
    return spec;
}

void CDialogEventHandler::OnTypeChange(NPlatform::IFileDialogView& dialog) {
    CFileSpec spec = TypeSpecOfIndex(dialog.GetTypeIndex());
    // An empty extension means there is no usable type, and neither the selector nor the dialog is
    // changed.
    if (spec.GetExtension().IsEmpty())
        return;
    // CurrentTypeExtension reads this mask later, so names completed at OK get the extension of
    // the type chosen here.
    m_selector.GetFilters().currentMask = CStr(u"*", spec.GetExtension());
    // Keeps the user's name and changes only its extension: "Test.SMP" becomes "Test.ADP" when
    // that type is picked.
    spec.SetName(GetDialogNamePart(dialog));
    // Before the first folder change only the selector's state is updated; the dialog's name and
    // folder are left alone.
    if (!m_firstChange)
        dialog.SetFileNameText(spec.GetFileName().Value());
    m_selector.SelectGroupForType(spec);
    // Asked for after the group has been selected, since the folder shown must belong to the new
    // type.
    CFileSelectorInfo* info = m_selector.GetInfo();
    if (!m_firstChange && info)
        dialog.SetFolder(LocalFolderText(info->GetFolder()));
}

// The typed name comes first, then the selector's own, then "*", so the result is never empty.
CStr CDialogEventHandler::GetDialogNamePart(const NPlatform::IFileDialogView& dialog) const {
    const CStr typed = CFileSpec(CStr(dialog.GetFileNameText())).GetName();
    if (!typed.IsEmpty())
        return typed;
    const CStr own = CFileSpec(m_selector.GetFileName()).GetName();
    return own.IsEmpty() ? CStr(u"*") : own;
}

// One refused path refuses the whole choice. Paths accepted before it may already have been
// rewritten in the vector.
bool CDialogEventHandler::OnFileOk(std::vector<CStr>& paths) {
    if (m_selector.GetRecord().kind >= kFirstSaveKind)
        return true;
    for (CStr& path : paths) {
        CFileSpec candidate(path);
        if (candidate.GetFileName().IsEmpty() || IsFolder(path))
            continue; // folders pass
        if (!CheckFile(candidate))
            return false;
        // CheckFile may have completed the name, so the caller must get the checked path and not
        // the typed one.
        path = candidate.GetPath();
    }
    return true;
}

// Each false follows a message or a cancelled question, so the caller need not explain the
// refusal. The order matters: the name is completed before the document, application and status
// checks, which must look at the file that will really be used.
bool CDialogEventHandler::CheckFile(CFileSpec& candidate) {
    if (!FolderOfExists(candidate)) {
        PostUserMessage(CStr(FormatFromResource(1932) % candidate.GetFolder().ToWide()));
        return false;
    }
    const FileTypeRecord& record = m_selector.GetRecord();
    // Taken from the name as typed, because AdjustChosenName needs to know whether that name
    // already had a listed type.
    const bool typeMatches = TypeMatches(candidate);
    // A file of a type the dialog does not offer is never taken for one it does (a dialog for any
    // file has no such type).
    const bool otherTypesFile =
        !CurrentTypeExtension().IsEmpty() && Exists(candidate) && !candidate.GetExtension().IsEmpty();
    // In a dialog for .SMP files an existing A.TXT is refused here. A new A.TXT goes on if the
    // file need not exist, and becomes A.TXT.SMP below.
    if (!typeMatches && (record.mustExist || otherTypesFile)) {
        PostUserMessageId(1423, m_dialog);
        return false;
    }
    // The completed name is what the user's OK would have chosen on the next round.
    if (!record.mustExist)
        candidate = AdjustChosenName(candidate, typeMatches);
    // The selector's own folder is not looked at again.
    if (candidate.GetFolder() != m_selector.GetFolder())
        m_selector.ChangeFolder(candidate);
    // Only the chosen file is read again: its folder may hold tens of thousands. A thread that
    // looked at it read it already.
    if (!Found(candidate))
        RefreshCatalogueFile(candidate);
    if (!CheckDocument(candidate) || !CheckApplication(candidate))
        return false;
    // Asked again for the completed name: "A" names no file, but "A.SMP" may exist.
    const bool exists = Exists(candidate);
    // A new file holds no data yet: where the choice needs data, it is refused before it is offered.
    if (!exists && !CheckStatusOf(candidate, kNewFileStatus))
        return false;
    // Kind 2 takes a new name without asking; for the others, cancelling the question keeps the
    // dialog open.
    if (record.kind != 2 && !exists) {
        const CStr question(FormatFromResource(1501) % candidate.GetFileName().ToWide());
        if (AskUserOkCancel(question, m_dialog).IsCancel())
            return false;
    }
    // A new file's status was already checked above, so only an existing file's recorded status is
    // read.
    return !exists || CheckStatus(candidate);
}

bool CDialogEventHandler::CheckDocument(const CFileSpec& candidate) const {
    // A file that does not exist has no first bytes to judge and passes; CheckFile deals with new
    // names itself.
    if (!ListsDocumentsOnly(m_selector.GetRecord().kind) || !Exists(candidate))
        return true;
    const CStr problem = BeginningProblem(candidate);
    if (problem.IsEmpty())
        return true;
    PostUserMessage(problem, m_dialog);
    return false;
}

// Empty for a file whose first bytes are a document's; the system's reason for one whose read
// failed, which says nothing of its bytes; else that it is no file of this program.
CStr CDialogEventHandler::BeginningProblem(const CFileSpec& candidate) const {
    const CStr notOurs(FormatFromResource(kIdsNotOurFile) %
                       candidate.GetCompactPath(kCompactPathChars).ToWide());
    // When the lookup has an answer the file is not opened here, and the reason recorded with it,
    // if any, takes the place of the general message.
    if (const std::optional<SChosenFile> found = Found(candidate)) {
        if (found->beginsAsDocument)
            return {};
        return found->problem.IsEmpty() ? notOurs : found->problem;
    }
    int error = 0;
    // The error number is filled in by the call and is used only for the message about a failed
    // read.
    switch (ReadBeginningOf(candidate, error)) {
    case EFileBeginning::Subset:
        return {};
    case EFileBeginning::ReadFailed:
        return CStr(FormatFromResource(kIdsFileError) % candidate.GetDisplayPath() % error %
                    FileErrorText(error));
    case EFileBeginning::Other:
        break;
    }
    return notOurs;
}

bool CDialogEventHandler::CheckApplication(const CFileSpec& candidate) const {
    if (m_selector.GetRecord().acceptAnyApplication || !Exists(candidate))
        return true;
    const CStr application = Attribute(candidate, 0);
    // The same filter class that judges listed files decides here, so a typed name cannot get
    // round a rule the list follows.
    if (CMMFileFilter(m_selector, m_selector.GetStatusMask()).PassesApplication(application))
        return true;
    const CStr text(FormatFromResource(1418) % candidate.GetFileName().ToWide() %
                    DescribeFileApplication(candidate).ToWide());
    PostUserMessage(text, m_dialog);
    return false;
}

bool CDialogEventHandler::CheckStatus(const CFileSpec& candidate) const {
    const CStr status = Attribute(candidate, 3);
    // A file without a recorded status passes, while a text that is no number is checked as status
    // 0.
    return status.IsEmpty() || CheckStatusOf(candidate, ParseStatus(status));
}

// As the selector's own form: the message says why, not which filter refused.
bool CDialogEventHandler::CheckStatusOf(const CFileSpec& candidate, int status) const {
    const int mask = m_selector.GetStatusMask();
    // One shared bit among the low 16 is enough. With mask 12, status 8 passes because 12 & 8 is
    // 8; with mask 4 it is refused because 4 & 8 is 0. A mask of 0 means no status filter.
    if (m_selector.GetSkipStatusCheck() || mask == 0 || (mask & status & 0xFFFF) != 0)
        return true;
    const UINT reason = status == kNewFileStatus ? kIdsHoldsNoData : kIdsStatusRefused;
    PostUserMessage(CStr(FormatFromResource(reason) % candidate.GetFileName().ToWide()), m_dialog);
    return false;
}

// No answer, either because no lookup is set or because it does not know the file, makes the
// helpers below ask the disk or the catalogue themselves.
std::optional<SChosenFile> CDialogEventHandler::Found(const CFileSpec& spec) const {
    return m_chosen ? m_chosen(spec) : std::nullopt;
}

bool CDialogEventHandler::FolderOfExists(const CFileSpec& spec) const {
    if (const std::optional<SChosenFile> found = Found(spec))
        return found->folderExists;
    return CFileSpec(spec.GetFolder()).FolderExists();
}

bool CDialogEventHandler::IsFolder(const CStr& path) const {
    if (const std::optional<SChosenFile> found = Found(CFileSpec(path)))
        return found->kind == SChosenFile::EKind::Folder;
    // The added slash makes the whole path count as a folder, rather than its last part as a file
    // name.
    return CFileSpec(CStr(path, u"/")).FolderExists();
}

// As CFileSpec::FileExists: a name without an extension, or with a wildcard, names no file.
bool CDialogEventHandler::Exists(const CFileSpec& spec) const {
    const std::optional<SChosenFile> found = Found(spec);
    if (!found)
        return spec.FileExists();
    if (spec.GetName().IsEmpty() || spec.GetExtension().IsEmpty() || spec.HasWildcards())
        return false;
    // Other counts as existing too, so that such an item is put through the checks for existing
    // files and not offered as a new one. A folder does not count.
    return found->kind == SChosenFile::EKind::File || found->kind == SChosenFile::EKind::Other;
}

CStr CDialogEventHandler::Attribute(const CFileSpec& spec, WORD id) const {
    // A found file carries only its application (0) and status (3). Any other attribute comes back
    // empty, without a look in the catalogue.
    if (const std::optional<SChosenFile> found = Found(spec))
        return id == 0 ? found->application : (id == 3 ? found->status : CStr());
    CFileManager* catalogue = GetFileCatalogue();
    return catalogue ? catalogue->GetFileAttribute(spec, id) : CStr();
}

// The record alone decides; the message appears only on refusal.
bool CDialogEventHandler::OnOverwrite(const CFileSpec& item) {
    if (m_selector.GetRecord().overwriteAllowed)
        return true;
    PostUserMessage(CStr(FormatFromResource(1503) % item.GetFileName().ToWide()), m_dialog);
    return false;
}

// With no filter entries nothing matches.
bool CDialogEventHandler::TypeMatches(const CFileSpec& spec) const {
    const auto& entries = m_selector.GetFilters().entries;
    return std::any_of(entries.begin(), entries.end(),
                       [&](const FileFilterEntry& entry) { return MaskHasExtensionOf(entry.mask, spec); });
}

CStr CDialogEventHandler::CurrentTypeExtension() const {
    return CurrentTypeExtensionOf(m_selector);
}

// An empty result stands for any type: CheckFile then refuses no existing file for its type alone,
// and AdjustChosenName leaves names as they are. "*.SMP;*.ADP" gives ".SMP", and "*.*" gives an
// empty text.
CStr CDialogEventHandler::CurrentTypeExtensionOf(const CFileSelector& selector) {
    CStr mask = selector.GetFilters().currentMask;
    if (mask.IsEmpty())
        mask = selector.GetRecord().mask;
    const int semicolon = mask.Find(u';');
    if (semicolon >= 0)
        mask = mask.Mid(0, semicolon);
    mask.Trim();
    const CStr extension = CFileSpec(mask).GetExtension();
    return extension == CStr(u".*") ? CStr() : extension;
}

CFileSpec CDialogEventHandler::AdjustChosenName(const CFileSpec& chosen, bool typeMatches) const {
    const CStr extension = CurrentTypeExtension();
    if (extension.IsEmpty())
        return chosen;
    CFileSpec adjusted(chosen);
    // "Test" becomes "Test.SMP" when .SMP is the current type.
    if (chosen.GetExtension().IsEmpty()) {
        adjusted.SetExtension(extension);
        return adjusted;
    }
    // A name of a listed type names that file; a new name of any other type takes the current type's
    // extension, so that the file made is one this dialog lists again. (An existing file of another
    // type never gets here: it is refused.)
    if (typeMatches)
        return chosen;
    // The extension is added after the whole name and replaces nothing, so "v1.2" becomes
    // "v1.2.SMP" and keeps its "2".
    adjusted.SetFileName(CStr(chosen.GetFileName(), extension));
    return adjusted;
}

CStr CDialogEventHandler::DescribeFileApplication(const CFileSpec& spec) const {
    CFileManager* catalogue = GetFileCatalogue();
    if (!catalogue)
        return CStr();
    CStr text = Attribute(spec, 0);
    // The extra text is added only when the catalogue names an application for both types, 300 and
    // 501, and the product family test also holds.
    const bool mixed = !catalogue->GetAppName(300).IsEmpty() && !catalogue->GetAppName(501).IsEmpty();
    if (mixed && catalogue->IsProductFamilyType(2))
        text += CStr(static_cast<UINT>(1383));
    return text;
}

// The order here is the order of the list. Kind 10 without a status filter gets just name and
// date.
std::vector<SDialogColumn> CDialogEventHandler::DefaultColumns(int kind, bool hasStatusFilter) {
    std::vector<SDialogColumn> columns{kNameColumn};
    if (kind != kNoFileIdKind)
        columns.push_back(kFileIdColumn);
    if (hasStatusFilter)
        columns.push_back(kStatusColumn);
    columns.push_back(kDateColumn);
    return columns;
}

std::vector<SDialogColumn> CDialogEventHandler::LoadColumns() const {
    const std::string path = ProfilePath();
    const int count = NPlatform::GetPrivateProfileInt(kSection, u"ColumnCount", 0, path);
    const FileTypeRecord& record = m_selector.GetRecord();
    // A missing, zero or negative count gives the default columns. It also keeps a negative number
    // from the cast below, which would turn it into a huge one.
    if (count <= 0)
        return DefaultColumns(record.kind, record.hasStatusFilter != 0);
    std::vector<SDialogColumn> columns;
    for (std::size_t i = 0; i < std::min<std::size_t>(static_cast<std::size_t>(count), kMaxColumns); ++i) {
        std::u16string id;
        // A braced identifier such as kNameColumn's has 38 characters, which fits within the 39
        // given here.
        NPlatform::GetPrivateProfileString(kSection, Key(u"ColumnUID", i).Value(), u"", id, 39, path);
        const int pid = NPlatform::GetPrivateProfileInt(kSection, Key(u"ColumnPID", i).Value(), 0, path);
        columns.push_back({CStr(id), static_cast<DWORD>(pid)});
    }
    return columns;
}

void CDialogEventHandler::SaveColumns(const std::vector<SDialogColumn>& columns) {
    const std::string path = ProfilePath();
    // Columns after the twentieth are not saved. An empty list writes a count of 0, so the next
    // load returns the defaults.
    const std::size_t count = std::min(columns.size(), kMaxColumns);
    NPlatform::WritePrivateProfileString(kSection, u"ColumnCount",
                                         CStr(FormatFromText(u"%1%") % count).Value(), path);
    // Entries left from a longer earlier list stay in the profile, but LoadColumns stops at the
    // new count and does not read them.
    for (std::size_t i = 0; i < count; ++i) {
        NPlatform::WritePrivateProfileString(kSection, Key(u"ColumnUID", i).Value(),
                                             columns[i].formatId.Value(), path);
        NPlatform::WritePrivateProfileString(kSection, Key(u"ColumnPID", i).Value(),
                                             CStr(FormatFromText(u"%1%") % columns[i].propertyId).Value(),
                                             path);
    }
}
