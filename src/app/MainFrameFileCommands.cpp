// The File menu's document commands on the main frame: New Sample, Open, Save, Save All, Save As,
// Close and Edit Default Sample. They work from the registry of document kinds, so that the frame
// needs to know no document class; what only samples do goes through the sample services.
#include "app/FileCommandIds.h"
#include "app/MainFrameBase.h"
#include "app/MainFrameContainerShell.h"
#include "app/ReportServices.h"
#include "app/SampleServices.h"
#include "core/catalogue/FileManager.h"
#include "core/catalogue/FileSelectorInfo.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/catalogue/SubsetFactory.h"
#include "core/runtime/MessageServiceLayer.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/CoordSubset.h"
#include "core/storage/SubsetFile.h"
#include "core/storage/SubsetFileFormat.h"
#include "forms/editors/Container.h"
#include "forms/editors/Editor.h"
#include "forms/fields/MMField.h"
#include "forms/files/FileSelector.h"
#include "forms/files/FileTypeTable.h"
#include "platform/runtime/RegularFile.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/FolderNamesLook.h"
#include "platform/window/RedrawSuspender.h"
#include "platform/window/WaitCursor.h"

#include <boost/format.hpp>

#include <algorithm>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr WORD kSettingsType = 338;
constexpr int kOpenMode = 4;
constexpr int kRebindMode = 10;
constexpr int kSelectorInfoKey = 1;
constexpr int kMethodSelectorInfo = 2;
constexpr int kOpenRecord = 3;
constexpr int kSampleSaveAsRecord = 15;
constexpr int kOtherSaveAsRecord = 16;
constexpr int kCompactPathChars = 54;
constexpr int kStatusNotWritten = 8;
constexpr const WCHAR* kMethodMask = u"*.MTH";

constexpr UINT kIdsAllDocuments = 1330;
constexpr UINT kIdsNotBound = 1397;
constexpr UINT kIdsSaveAsFailed = 1398;
constexpr UINT kIdsOtherModel = 1400;
constexpr UINT kIdsNoDocumentType = 1406;
constexpr UINT kIdsOpenCaption = 1613;
constexpr UINT kIdsSaveMethodCaption = 2850;
constexpr UINT kIdsExportCaption = 1602;
constexpr UINT kIdsExportDescription = 2427;
constexpr UINT kIdsListCaption = 1603;
constexpr UINT kIdsListDescription = 2425;
constexpr UINT kIdsReportCaption = 1618;
constexpr UINT kIdsReportDescription = 3443;
constexpr UINT kIdsOpenReportsCaption = 1590;
constexpr int kListRecord = 7;
constexpr int kReportRecord = 5;
constexpr int kOpenReportsRecord = 1;
constexpr int kReportFolderKey = 10;
constexpr int kExportFolderKey = 14;
constexpr const WCHAR* kListFileName = u"LIST.LST";
constexpr const WCHAR* kListFilesTitle = u"List Files";
constexpr UINT kIdsAskSaveChanges = 1710;
constexpr UINT kIdsFieldErrors = 1711;
constexpr UINT kIdsDefaultFile = 1772;
constexpr UINT kIdsNotADocument = 2719;
constexpr UINT kIdsOpenElsewhere = 3364;
constexpr UINT kIdsReadFailedNotSaved = 3365;
constexpr UINT kIdsReadFailedShownReadOnly = 3366;
constexpr UINT kIdsNotOurFile = 3367;

// The model codes of the application attribute check: files of an older model are renamed to its
// successor, and an installation of the first pair warns about files of the second.
constexpr const WCHAR* kRenamedModel = u"4101";
constexpr const WCHAR* kRenamedModelTo = u"4110";
constexpr const WCHAR* kInstallationModels[] = {u"4201", u"4202"};
constexpr const WCHAR* kForeignModels[] = {u"4301", u"4302"};

// Sample statuses whose files are expected to be unreadable as documents (no message).
constexpr int kSampleStatusImported = 4;
constexpr int kSampleStatusConverted = 5;

constexpr UINT kIdsNewSampleFolderNotAnswering = 1571;

void ShowMessage(UINT id, const CStr& value) {
    PostUserMessage(CStr(FormatFromResource(id) % value.ToWide()));
}

// The sample mask in a folder: what a file selector opened on that folder proposes.
CFileSpec SampleMaskIn(const CStr& folder) {
    CFileSpec spec(folder);
    spec.SetNameFromPath(CStr(kSampleMask));
    return spec;
}

std::string LocalFolderOf(const CStr& folder) {
    CFileSpec spec;
    spec.SetFolder(folder);
    return spec.GetLocalFolder();
}

// How long the file system may stay silent about the folder a new sample goes to (or the Open dialog
// proposes one in) before the command gives up on it: a share that keeps answering, however slowly,
// is waited for to the end. One step of the look may be several calls of a share (a listing's first
// part looks its entries up), each of which a slow share answers late.
constexpr std::chrono::milliseconds kFolderNamesSilence{5000};

// The names of the folder's entries, read on a thread of a look's from the moment it is made: the
// command that asks never looks at a file of the folder itself, and waits for the names with the
// program's loop turning, until the folder has answered or stayed silent for the bound.
class CFolderNames {
public:
    explicit CFolderNames(const CStr& folder) : m_folder(LocalFolderOf(folder)) {
        if (!m_folder.empty())
            m_look.emplace(m_folder);
    }

    // Whether the thread has answered, without waiting for it.
    bool Answered() const {
        return !m_look || m_look->AnswerNow() != NPlatform::CFolderNamesLook::EAnswer::kNoAnswer;
    }
    // Waits for the answer until the folder has been silent for the bound; false when it did not
    // answer.
    bool Wait() {
        if (!m_look || m_waited)
            return m_answered;
        m_waited = true;
        const NPlatform::CFolderNamesLook::EAnswer answer = m_look->Wait(kFolderNamesSilence);
        m_answered = answer != NPlatform::CFolderNamesLook::EAnswer::kNoAnswer;
        m_read = answer == NPlatform::CFolderNamesLook::EAnswer::kNames;
        const std::vector<std::string> names = m_look->Names();
        m_names.insert(names.begin(), names.end());
        return m_answered;
    }
    // Whether a name is taken in the folder, as the thread read it; empty where it could not read the
    // folder though the folder answered (a folder it may not list, or none): the files themselves are
    // looked at. Lives no longer than this.
    ISampleServices::TTakenName Taken() const {
        if (!m_read)
            return {};
        return [this](const CStr& name) { return m_names.contains(NPlatform::Utf16ToUtf8(name.Value())); };
    }
    const std::string& LocalFolder() const { return m_folder; }

private:
    std::string m_folder;
    std::optional<NPlatform::CFolderNamesLook> m_look;
    bool m_waited = false;
    bool m_answered = true;
    bool m_read = false;
    std::set<std::string> m_names;
};

CStr NameWithoutExtension(const CFileSpec& spec) {
    return spec.GetName();
}

// Removes a file that an operation created and could not use.
void RemoveCreatedFile(const CFileSpec& spec, bool existedBefore) {
    if (existedBefore || spec.GetPath().IsEmpty())
        return;
    // Through the spec: its path is stored in the system-neutral form, not the local one.
    CFileSpec(spec).Remove();
}

// The written file names this program as its writer: through the file itself when the document
// moved to it, else through the catalogue.
void NameWritingApplication(CCoordSubset& written, const CFileSpec& file, const CStr& application) {
    CSubsetFile* own = written.GetSubsetFile();
    if (own && written.GetFileSpec() == file) {
        if (own->GetAttribute(0) != application) {
            own->SetAttribute(0, application);
            own->Commit();
        }
        return;
    }
    if (CFileManager* catalogue = GetFileCatalogue();
        catalogue && catalogue->GetFileAttribute(file, 0) != application)
        catalogue->SetFileAttribute(file, 0, application);
}

// Watches what the user is told while an operation runs, passing every message on: an operation
// that failed and said why needs no second message that guesses.
class CToldWatch : public CMessageServiceLayer {
public:
    int Show(int kind, const CStr& text, HWND parent, DWORD flags) override {
        if (kind != UMK_LOG)
            m_told = true;
        return CMessageServiceLayer::Show(kind, text, parent, flags);
    }
    bool Told() const { return m_told; }

private:
    bool m_told = false;
};

bool Contains(const WCHAR* const (&list)[2], const CStr& text) {
    for (const WCHAR* entry : list) {
        if (text == CStr(entry))
            return true;
    }
    return false;
}

// The Save As captions that name a document kind in the singular, by file-type descriptor; other
// kinds are named by their descriptor's title.
struct SSaveAsCaption {
    int descriptorId;
    UINT captionId;
};
constexpr UINT kIdsSaveKindCaption = 5240;
constexpr SSaveAsCaption kSaveAsCaptions[] = {
    {4, 5241}, {6, 5242}, {11, 5243}, {40, 5244}, {15, 5245}, {20, 5245}, {5, 5246}, {8, 5247}, {7, 2665},
};

// The caption of the Save As of a document that is neither a sample nor a method: the kind of
// document saved; empty where no kind is known (the record's own caption stays).
CStr SaveAsCaption(const CStr& mask) {
    const FileDescriptor& descriptor = FindFileDescriptor(CFileSpec(mask));
    for (const SSaveAsCaption& caption : kSaveAsCaptions) {
        if (caption.descriptorId == descriptor.id)
            return CStr(caption.captionId);
    }
    if (descriptor.id == 0 || descriptor.GetTitle().IsEmpty())
        return CStr();
    return CStr(FormatFromResource(kIdsSaveKindCaption) % descriptor.GetTitle().ToWide());
}

} // namespace

// --- command entries ------------------------------------------------------------------------

INT CMainFrameBase::OnNewSampleCommand(zEvent* /*event*/) {
    return OnNewSample();
}

INT CMainFrameBase::OnOpenCommand(zEvent* /*event*/) {
    return OnOpen();
}

INT CMainFrameBase::OnMethodWizardCommand(zEvent* /*event*/) {
    return RunApplicationHook(0);
}

INT CMainFrameBase::OnSaveCommand(zEvent* /*event*/) {
    return OnSave();
}

INT CMainFrameBase::OnSaveAllCommand(zEvent* /*event*/) {
    return OnSaveAll();
}

INT CMainFrameBase::OnSaveAsCommand(zEvent* /*event*/) {
    return OnSaveAs();
}

INT CMainFrameBase::OnCloseDocumentCommand(zEvent* /*event*/) {
    return OnCloseDocument();
}

INT CMainFrameBase::OnEditDefaultSampleCommand(zEvent* /*event*/) {
    return OnEditDefaultSample();
}

INT CMainFrameBase::OnExportCommand(zEvent* /*event*/) {
    return OnExport();
}

INT CMainFrameBase::OnListFilesCommand(zEvent* /*event*/) {
    return OnListFiles();
}

INT CMainFrameBase::OnReportSamplesCommand(zEvent* /*event*/) {
    return OnReportSamples();
}

INT CMainFrameBase::OnOpenReportsCommand(zEvent* /*event*/) {
    return OnOpenReports();
}

// --- helpers --------------------------------------------------------------------------------

CContainer* CMainFrameBase::GetContainerOf(CDocumentWindow* window) const {
    return m_containerShell ? m_containerShell->FindContainer(window) : nullptr;
}

CFileSpec CMainFrameBase::ProposeSampleFile(WORD type, const CStr& folder,
                                            const std::function<bool(const CStr& fileName)>& taken) const {
    CFileSpec spec = SampleMaskIn(folder);
    ISampleServices* samples = GetSampleServices();
    CStr name;
    if (samples)
        name = taken ? samples->GetNextFreeSampleNameAmong(type, folder, taken)
                     : samples->GetNextFreeSampleName(type, folder);
    if (name.IsEmpty()) {
        // A kind without a default sample: a free numbered name with the type's own extension.
        const CStr mask = GetDocumentTypeMask(type);
        for (int number = 1; number < 100000; ++number) {
            CFileSpec candidate(folder);
            candidate.SetNameFromPath(CStr(FormatFromText(u"NEW%1$04d") % number));
            candidate.SetExtension(mask.IsEmpty() ? CStr(kSampleMask) : mask);
            const bool exists = taken ? taken(candidate.GetFileName()) : candidate.FileExists();
            if (!exists && !IsDocumentOpen(candidate))
                return candidate;
        }
        return spec;
    }
    spec.SetNameFromPath(name);
    return spec;
}

CContainer* CMainFrameBase::OpenDocumentWindow(std::unique_ptr<CCoordSubset> document, bool readOnly) {
    if (!document)
        return nullptr;
    CContainer* window = readOnly ? document->OpenReadOnlyEditorFrame() : document->OpenEditorFrame();
    if (!window)
        return nullptr;
    // The window owns its document from now on.
    window->SetOwnsDataObject(true);
    document.release();
    return window;
}

// --- New ------------------------------------------------------------------------------------

int CMainFrameBase::OnNewSample() {
    bool ok = false;
    const WORD type = ChooseSampleKindForNew(ok);
    if (!ok)
        return 0;
    NewDocument(type);
    return 1;
}

CContainer* CMainFrameBase::NewDocument(WORD type) {
    CFileSubsystem* files = GetFileSubsystem();
    if (!files)
        return nullptr;
    const CStr folder = files->FindSelectorInfo(kSelectorInfoKey).GetFolder();
    CFolderNames names(folder);
    if (!names.Wait()) {
        // Nothing of the folder is touched: the look the share holds stays with its thread.
        ShowMessage(kIdsNewSampleFolderNotAnswering, CStr(NPlatform::Utf8ToUtf16(names.LocalFolder())));
        return nullptr;
    }
    const ISampleServices::TTakenName taken = names.Taken();
    const CFileSpec proposed = ProposeSampleFile(type, folder, taken);
    files->GetCatalogue().OpenDefaultFile(type);
    const bool existedBefore = taken ? taken(proposed.GetFileName()) : proposed.FileExists();
    const CToldWatch watch;
    std::unique_ptr<CCoordSubset> document;
    {
        // The document is made in memory (its file comes with its first save), yet its making
        // still asks the share about its file and folder several times, each call answered late
        // on a slow share. The user sees that the program is at work meanwhile. Whether the file
        // exists is what the look at the folder's names said.
        const NPlatform::CWaitCursor busy;
        document = CreateCoordSubset(type, proposed, kOpenMode, true, existedBefore);
        if (document && document->IsBound()) {
            ISampleServices* samples = GetSampleServices();
            if (samples && samples->IsSample(*document))
                samples->TakeNextIdentifier(type, *document);
            const CStr path = document->GetFileSpec().GetPath();
            if (CSubsetFile* file = document->GetSubsetFile(); file && file->GetAttributes())
                AddPendingFileAttributes(path, *file->GetAttributes());
            if (CContainer* window = OpenDocumentWindow(std::move(document))) {
                window->SetUntitled(true);
                // Made from its type's default file, it holds nothing of the operator's yet: closed
                // untouched it asks nothing (its Save As stays on offer).
                window->SetModified(false);
                return window;
            }
            RemovePendingFileAttributes(path);
        }
        // Released before the file goes, so that nothing holds it open.
        document.reset();
        RemoveCreatedFile(proposed, existedBefore);
    }
    if (!watch.Told())
        ShowMessage(kIdsNotBound, NameWithoutExtension(proposed));
    return nullptr;
}

// --- Open -----------------------------------------------------------------------------------

int CMainFrameBase::OnOpen() {
    CFileSubsystem* files = GetFileSubsystem();
    const FileTypeRecord* shared = FindFileTypeRecord(kOpenRecord);
    if (!files || !shared)
        return 1;
    const CFileSpec sampleMask{CStr(kSampleMask)};
    bool found = false;
    const WORD sampleType = FindDocumentTypeForPath(sampleMask.GetExtension(), &found, nullptr);
    // The folder is the one kept for the group of sample files (the file-type table's entry for
    // the extension); a document type names no group, and a proposal without a folder would
    // never equal the path the operator accepts.
    const CStr folder = files->GetGroupSelectorInfo(FindFileDescriptor(sampleMask).id).GetFolder();
    // The proposal comes from the folder's names, which a thread reads while the dialog opens at
    // once: a share that does not answer holds the thread, and the dialog's list says so.
    CFolderNames names(folder);
    // The dialog opens on the sample files of that folder with no name in its name box: a name
    // that no file has yet belongs to New Sample. The next free name, typed, still makes a sample.
    CFileSpec shown = SampleMaskIn(folder);

    FileTypeRecord record = *shared;
    record.title = CStr(FormatFromResource(kIdsOpenCaption));
    record.showsApplicationColumn = 1;
    record.showsExtraColumn = 1;
    CFileSelector selector(record, shown.GetPath(), &files->FindSelectorInfo(kSelectorInfoKey), 0, CStr(),
                           this);
    // Every kind a window can be opened for is offered, the service tests and their parts too: a
    // file whose type is not listed would have the listed type's extension added to its name.
    for (const auto& [type, entry] : m_documentTypes)
        selector.AddFileTypeByMask(entry.mask);
    selector.AddCombinedFileType(CStr(FormatFromResource(kIdsAllDocuments)));
    selector.AddAllFilesFilter();
    const bool ran = selector.Run();
    const std::vector<CStr> chosen = ran ? selector.GetChosenPaths() : std::vector<CStr>();
    // The proposal counts only for one file chosen in that folder; for that it is waited for (a
    // share that did not answer the whole dialog long would hold the opening of the file anyway).
    // Otherwise it is made where the names are in, as it always was; where they are not, the
    // command ends without it.
    const bool inFolder = chosen.size() == 1 && !names.LocalFolder().empty() &&
                          CFileSpec(chosen.front()).GetLocalFolder() == names.LocalFolder();
    bool proposed = false;
    if (inFolder ? names.Wait() : names.Answered() && names.Wait()) {
        const CFileSpec initial = ProposeSampleFile(sampleType, folder, names.Taken());
        proposed = inFolder && CFileSpec(chosen.front()) == initial;
    }
    if (!ran)
        return 1;
    for (const CStr& path : chosen)
        OpenPath(CFileSpec(path), proposed);
    return 1;
}

void CMainFrameBase::OpenPath(const CFileSpec& spec, bool proposed) {
    if (CDocumentWindow* open = FindDocumentWindow(spec)) {
        open->Activate();
        return;
    }
    CFileSubsystem* files = GetFileSubsystem();
    if (!files)
        return;
    if (spec.FileExists()) {
        if (const WORD defaultType = files->FindDefaultType(spec); defaultType != 0) {
            CCoordSubset* object = files->GetDefaultObject(defaultType);
            if (object && object->IsBound()) {
                if (CContainer* window = object->OpenEditorFrame())
                    window->SetOwnsDataObject(false);
            }
            return;
        }
    }
    std::unique_ptr<CCoordSubset> document;
    bool created = false;
    bool readOnly = false;
    bool readFailed = false;
    // Whatever the attempt tells the user (a file error, a refusal, a damaged part) is its reason;
    // the frame adds a message only where nothing was said.
    const CToldWatch watch;
    if (spec.FileExists()) {
        // A file this user may not write is opened for reading, or the catalogue refuses it.
        document = CreateCoordSubsetFromFile(spec, spec.IsWritable(false) ? kOpenMode : HUB_READ, true);
        if (document && document->IsBound()) {
            CSubsetFile* file = document->GetSubsetFile();
            const bool isSample = spec.HasExtensionOf(CStr(kSampleMask));
            // A file the program may not write (no write access, another writer holds it), or
            // whose read failed, is shown read-only and left exactly as it is.
            ISampleServices* services = GetSampleServices();
            readFailed = services && services->HasReadFailed(*document);
            // A document that refuses edits once read (a service test with a damaged part) says
            // so itself and is never written back.
            readOnly = readFailed || !document->IsEditable() || !file || file->IsReadOnly() ||
                       !spec.IsWritable(false);
            // The status is set in memory only: it lands with the next save, so that a file only
            // looked at (a calibration file, say) keeps its bytes and its time.
            if (file && !isSample && !readOnly && ParseAttributeInt(CStr(u"3"), file->GetAttribute(3)) == 0)
                file->SetNumericAttribute3(kStatusNotWritten);
        } else {
            if (!watch.Told())
                TellWhyNotOpened(spec);
            return;
        }
    } else {
        bool ok = false;
        const WORD type = ChooseSampleKind(spec, false, ok);
        if (!ok || type == 0) {
            // A kind choice the operator cancelled is answer enough; a name no kind lists is not.
            if (!m_documentTypes.empty() && FindCandidateKinds(spec).empty())
                ShowMessage(kIdsNoDocumentType, spec.GetFileName());
            return;
        }
        document = CreateCoordSubset(type, spec, kOpenMode, true);
        created = true;
        if (document && document->IsBound()) {
            if (CSubsetFile* file = document->GetSubsetFile(); file && file->GetAttributes())
                AddPendingFileAttributes(spec.GetPath(), *file->GetAttributes());
        }
    }
    ISampleServices* samples = GetSampleServices();
    if (document && document->IsBound() && samples && samples->IsSample(*document)) {
        const WORD type = document->GetSubsetType();
        bool found = false;
        const WORD generalType =
            FindDocumentTypeForPath(CFileSpec(CStr(kSampleMask)).GetExtension(), &found, nullptr);
        if (proposed && type == generalType && !readOnly)
            samples->TakeNextIdentifier(type, *document);
        // A file shown read-only keeps the identity it has: no new number goes into it, nor is
        // one spent on it.
        if (!readOnly && GetDocumentTypeMask(kSettingsType) != GetDocumentTypeMask(type))
            samples->RefreshInformationFields(*document);
    }
    if (document && document->IsBound()) {
        const CStr before = document->GetSubsetFile() ? document->GetSubsetFile()->GetAttribute(0) : CStr();
        if (OpenDocumentWindow(std::move(document), readOnly)) {
            // What a failed read left is not the file's content: the operator is told so, by the
            // document itself where it named what it could not read.
            if (readFailed && !watch.Told())
                ShowMessage(kIdsReadFailedShownReadOnly, spec.GetFileName());
            CheckApplicationAttribute(spec, before, !readOnly);
            return;
        }
    }
    // What the attempt said already, with its reason, is not said again in other words.
    if (!watch.Told()) {
        if (document && samples && samples->IsSample(*document)) {
            const int status = samples->GetSampleStatus(*document);
            if (status != kSampleStatusImported && status != kSampleStatusConverted)
                ShowMessage(kIdsNotBound, NameWithoutExtension(spec));
        } else if (!document || created) {
            ShowMessage(kIdsNotBound, NameWithoutExtension(spec));
        }
    }
    document.reset();
    if (created) {
        RemovePendingFileAttributes(spec.GetPath());
        RemoveCreatedFile(spec, false);
    }
}

void CMainFrameBase::TellWhyNotOpened(const CFileSpec& spec) {
    // A file that can be read but is no document of any kind this program has is someone else's,
    // or damaged past its header; one that cannot even be read is a file-system matter, told with
    // the system's reason.
    int openError = 0;
    if (const std::unique_ptr<std::iostream> file =
            NPlatform::OpenRegularFile(spec.GetLocalPath(), false, openError)) {
        int readError = 0;
        if (ReadFileBeginning(*file, readError) == EFileBeginning::ReadFailed)
            PostFileErrorMessage(readError, spec);
        else
            ShowMessage(kIdsNotOurFile, spec.GetCompactPath(kCompactPathChars));
        return;
    }
    const CFileManager* catalogue = GetFileCatalogue();
    const int code = catalogue ? catalogue->GetLastError() : 0;
    if (code != 0)
        PostFileErrorMessage(code, spec);
    else
        ShowMessage(kIdsNotADocument, spec.GetCompactPath(kCompactPathChars));
}

void CMainFrameBase::CheckApplicationAttribute(const CFileSpec& spec, const CStr& fileModel, bool writable) {
    CFileManager* catalogue = GetFileCatalogue();
    if (!catalogue)
        return;
    if (fileModel == CStr(kRenamedModel) && writable && spec.IsWritable(false))
        catalogue->SetFileAttribute(spec, 0, CStr(kRenamedModelTo));
    CStr installation;
    if (CFileSubsystem* files = GetFileSubsystem()) {
        bool found = false;
        const WORD sampleType =
            FindDocumentTypeForPath(CFileSpec(CStr(kSampleMask)).GetExtension(), &found, nullptr);
        if (const CCoordSubset* general = files->GetDefaultObject(sampleType);
            general && general->GetSubsetFile())
            installation = general->GetSubsetFile()->GetAttribute(0);
    }
    if (Contains(kInstallationModels, installation) && Contains(kForeignModels, fileModel))
        ShowMessage(kIdsOtherModel, installation);
}

// --- Save, Save All, Close ------------------------------------------------------------------

int CMainFrameBase::OnSave() {
    CContainer* window = GetContainerOf(GetActiveDocumentWindow(0, false));
    if (!window)
        return 0;
    window->Save(false);
    return 1;
}

int CMainFrameBase::OnCloseDocument() {
    CContainer* window = GetContainerOf(GetActiveDocumentWindow(0, false));
    if (!window)
        return 0;
    window->Close(false);
    return 1;
}

int CMainFrameBase::OnSaveAll() {
    const std::vector<CDocumentWindow*> windows = m_documentWindows;
    for (CDocumentWindow* listed : windows) {
        CContainer* window = GetContainerOf(listed);
        if (!window)
            continue;
        // The text still being typed belongs to the document being saved.
        if (Editor* page = window->GetCurrentPage()) {
            if (CMMField* field = page->GetCurrentField(); field && field->IsDirty()) {
                if (field->Validate() == FIELD_ERROR_NONE)
                    field->CommitChange();
            }
        }
        window->Save(false);
    }
    return 1;
}

// --- Save As --------------------------------------------------------------------------------

int CMainFrameBase::OnSaveAs() {
    CDocumentWindow* top = GetActiveDocumentWindow(0, false);
    CContainer* window = GetContainerOf(top);
    if (!window)
        return 1;
    if (window->HasErrors()) {
        PostUserMessageId(kIdsFieldErrors);
        return 1;
    }
    const CCoordSubset* data = window->GetDataObject();
    if (!data)
        return 1;
    bool found = false;
    FindDocumentTypeForPath(data->GetFileSpec().GetExtension(), &found, nullptr);
    if (!found) {
        ShowMessage(kIdsNoDocumentType, data->GetFileSpec().GetFileName());
        return 1;
    }
    if (CContainer* asIs = GetContainerOf(GetActiveDocumentWindow(0, true)); asIs && asIs->GetDataObject())
        window = asIs;
    const bool untitled = window->IsUntitled();
    switch (SaveDocumentAs(window, true)) {
    case 1:
        if (untitled)
            window->SetUntitled(false);
        break;
    case 2:
        window->Close(true);
        Invalidate();
        break;
    default:
        break;
    }
    return 1;
}

bool CMainFrameBase::SaveWindowAs(CContainer* window, bool replace) {
    const CCoordSubset* data = window ? window->GetDataObject() : nullptr;
    if (!data || GetDocumentTypeMask(data->GetSubsetType()).IsEmpty())
        return false;
    const int result = SaveDocumentAs(window, replace);
    // A window on the new file took the document over: the old one goes, as after File > Save As.
    // Its caller is still at work in it, so it closes once that call has returned.
    if (result == 2 && replace) {
        window->SetModified(false);
        window->Close(false);
    }
    return result == 1 || result == 2;
}

int CMainFrameBase::SaveDocumentAs(CContainer* window, bool replace) {
    if (!window)
        return 0;
    window->MDIActivate();
    CCoordSubset* document = window->GetDataObject();
    if (!document || GetDocumentTypeMask(document->GetSubsetType()).IsEmpty())
        return 0;
    // What a failed read left is not the file's content: writing it anywhere would pass it off
    // as the document.
    if (ISampleServices* samples = GetSampleServices(); samples && samples->HasReadFailed(*document)) {
        ShowMessage(kIdsReadFailedNotSaved, document->GetFileSpec().GetFileName());
        return 0;
    }
    const CFileSpec chosen = ChooseSaveAsFile(*document);
    if (chosen.GetPath().IsEmpty())
        return 0;
    CFileManager* catalogue = GetFileCatalogue();
    if (catalogue && catalogue->IsOpenDefaultFile(chosen)) {
        ShowMessage(kIdsDefaultFile, chosen.GetFileName());
        return 0;
    }
    const CFileSpec previous = document->GetFileSpec();
    // Another window holds that file: writing over it would pull its document from under it.
    if (chosen != previous && IsDocumentOpen(chosen)) {
        ShowMessage(kIdsOpenElsewhere, chosen.GetFileName());
        return 0;
    }
    bool found = false;
    const WORD target = FindDocumentTypeForPath(chosen.GetExtension(), &found, document);
    if (!found) {
        ShowMessage(kIdsNoDocumentType, chosen.GetFileName());
        return 0;
    }
    CCoordSubset* written = document;
    if (!document->IsSubsetType(target)) {
        written = document->FindChildOfType(target);
        if (!written)
            return 0;
    }
    const WORD ownType = document->GetSubsetType();
    // Only a part is written and the window gives way to it: its other edits are asked about as a
    // close would ask, never dropped silently.
    if (written != document && replace && window->IsModified()) {
        const int answer = AskUserYesNoCancel(
            CStr(FormatFromResource(kIdsAskSaveChanges) % document->GetFileSpec().GetFileName().ToWide()),
            GetSafeHwnd());
        if (answer == 2)
            return 0;
        if (answer == 0 && !window->Save(false))
            return 0;
    }
    if (!WriteDocumentTo(*written, chosen))
        return 0;
    RemovePendingFileAttributes(chosen.GetPath());
    if (chosen == previous) {
        window->SetModified(false);
        window->NotifySavedAs();
        return 1;
    }
    if (GetDocumentTypeMask(target).IsEmpty()) {
        window->SetTitle(CStr());
        window->RefreshAll();
        window->SetModified(false);
        return 2;
    }
    if (catalogue)
        NameWritingApplication(*written, chosen, catalogue->GetAppName(target));
    if (!replace)
        return 2;
    if (written == document && !document->IsFileOfDefaultObject() && document->GetFileSpec() != previous)
        document->RebindToFile(previous, kRebindMode);
    CCoordSubset* replacement = ReplaceDocumentWindow(window, target, chosen);
    if (replacement && target != ownType)
        replacement->WriteToFile(chosen);
    return 2;
}

bool CMainFrameBase::WriteDocumentTo(CCoordSubset& document, const CFileSpec& file) {
    const CToldWatch watch;
    if (document.WriteToFile(file))
        return true;
    // A write that failed and said why (a full disk, a refused write) is not told a second time
    // with a guessed reason.
    if (watch.Told())
        return false;
    if (file.IsWritable(false))
        ShowMessage(kIdsSaveAsFailed, file.GetDisplayPath());
    else
        PostUserMessage(NotWritableMessage(file));
    return false;
}

CFileSpec CMainFrameBase::ChooseSaveAsFile(CCoordSubset& document) {
    CFileSubsystem* files = GetFileSubsystem();
    if (!files)
        return CFileSpec();
    const WORD type = document.GetSubsetType();
    const CStr mask = GetDocumentTypeMask(type);
    CFileSpec proposal = document.GetFileSpec();
    if (!mask.IsEmpty())
        proposal.SetExtension(mask);
    const bool sample = IsSampleFilePath(proposal);
    const bool method = CFileSpec(mask).HasExtensionOf(CStr(kMethodMask));
    const FileTypeRecord* shared =
        FindFileTypeRecord(sample || method ? kSampleSaveAsRecord : kOtherSaveAsRecord);
    if (!shared)
        return CFileSpec();
    FileTypeRecord record = *shared;
    CFileSelectorInfo* info = &files->FindSelectorInfo(kSelectorInfoKey);
    if (sample) {
        record.showsApplicationColumn = 1;
        record.showsExtraColumn = 1;
    } else if (method) {
        // A method goes where the method lists look, under a caption that says what is saved.
        record.title = CStr(kIdsSaveMethodCaption);
        info = &files->FindSelectorInfo(kMethodSelectorInfo);
    } else {
        info = &files->GetGroupSelectorInfo(type);
        if (const CStr caption = SaveAsCaption(mask); !caption.IsEmpty())
            record.title = caption;
    }
    CFileSelector selector(record, proposal.GetPath(), info, 0, CStr(), this);
    AddSaveAsTypes(document, &selector);
    if (!selector.Run() || selector.GetChosenPaths().empty())
        return CFileSpec();
    return CFileSpec(selector.GetChosenPaths().front());
}

CCoordSubset* CMainFrameBase::ReplaceDocumentWindow(CContainer* old, WORD type, const CFileSpec& file) {
    if (!old)
        return nullptr;
    CCoordSubset* raw = nullptr;
    CContainer* window = nullptr;
    {
        // The frame shows the swap at once, not the steps in between.
        NPlatform::CRedrawSuspender suspended(this);
        window = OpenReplacement(old, type, file, raw);
    }
    if (window)
        window->NotifySavedAs();
    return raw;
}

CContainer* CMainFrameBase::OpenReplacement(CContainer* old, WORD type, const CFileSpec& file,
                                            CCoordSubset*& raw) {
    RECT place{};
    old->GetWindowRect(&place);
    ScreenToClient(&place);
    old->SetModified(false);
    std::unique_ptr<CCoordSubset> document = CreateCoordSubset(type, file, kOpenMode, true);
    if (!document || !document->IsBound())
        return nullptr;
    raw = document.get();
    CContainer* window = OpenDocumentWindow(std::move(document));
    if (!window) {
        raw = nullptr;
        return nullptr;
    }
    old->NotifyReplaced(window);
    window->SetWindowPos(nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
    if (ISampleServices* samples = GetSampleServices();
        samples && samples->IsSample(*raw) && GetDocumentTypeMask(kSettingsType) == GetDocumentTypeMask(type))
        samples->PrepareForNewFile(*raw);
    return window;
}

// --- Edit Default Sample --------------------------------------------------------------------

int CMainFrameBase::OnEditDefaultSample() {
    CFileSubsystem* files = GetFileSubsystem();
    if (!files)
        return 1;
    for (const auto& [type, entry] : m_documentTypes) {
        const CCoordSubset* object = files->GetDefaultObject(type);
        if (!object || !object->IsBound())
            continue;
        if (CDocumentWindow* window = FindDocumentWindow(object->GetFileSpec())) {
            window->Activate();
            return 1;
        }
    }
    bool ok = false;
    const WORD type = ChooseSampleKindForDefaults(ok);
    if (!ok)
        return 1;
    CCoordSubset* object = files->GetDefaultObject(type);
    if (object && object->IsBound()) {
        if (CContainer* window = object->OpenEditorFrame())
            window->SetOwnsDataObject(false);
    }
    return 1;
}

// --- Export ---------------------------------------------------------------------------------

int CMainFrameBase::OnExport() {
    CFileSubsystem* files = GetFileSubsystem();
    const FileTypeRecord* shared = FindFileTypeRecord(kOpenRecord);
    if (m_exporters.empty() || !files || !shared)
        return 1;
    CFileSelectorInfo& info = files->FindSelectorInfo(kSelectorInfoKey);
    CFileSpec proposed = SampleMaskIn(info.GetFolder());
    // An analysed sample in the active window is the likely one to export.
    const CContainer* active = GetContainerOf(GetActiveDocumentWindow(0, false));
    const CCoordSubset* data = active ? active->GetDataObject() : nullptr;
    if (ISampleServices* samples = GetSampleServices();
        data && samples && samples->IsSample(*data) && samples->GetSampleStatus(*data) != 0)
        proposed = data->GetFileSpec();

    FileTypeRecord record = *shared;
    record.title = CStr(FormatFromResource(kIdsExportCaption));
    record.hasDestination = 0;
    record.mustExist = 1;
    record.showsApplicationColumn = 1;
    CFileSelector selector(record, proposed.GetPath(), &info, 0,
                           CStr(FormatFromResource(kIdsExportDescription)), this);
    for (const auto& [type, entry] : m_documentTypes) {
        if (FindFileDescriptor(CFileSpec(entry.mask)).kind != kNoDocumentKind)
            selector.AddFileTypeByMask(entry.mask);
    }
    selector.AddCombinedFileType(CStr(FormatFromResource(kIdsAllDocuments)));
    selector.AddAllFilesFilter();
    if (!selector.Run())
        return 1;
    std::vector<CFileSpec> chosen;
    for (const CStr& path : selector.GetChosenPaths())
        chosen.emplace_back(path);
    ExportFiles(chosen);
    return 1;
}

CFileSpec CMainFrameBase::ExportFolder() const {
    CFileSpec folder;
    const CFileSubsystem* files = GetFileSubsystem();
    if (!files)
        return folder;
    CStr path = files->FindSelectorInfo(kExportFolderKey).GetFolder();
    if (path.IsEmpty())
        path = files->FindSelectorInfo(kSelectorInfoKey).GetFolder();
    folder.SetFolder(path);
    return folder;
}

void CMainFrameBase::ExportFiles(const std::vector<CFileSpec>& chosen) {
    // Files of a program without an exporter have nobody to export them.
    std::map<DWORD, std::vector<CFileSpec>> groups;
    for (const CFileSpec& spec : chosen) {
        const DWORD code = GetFileApplicationCode(spec);
        if (m_exporters.contains(code))
            groups[code].push_back(spec);
    }
    // One destination and one set of options for the whole export: what the user chooses for
    // the first program's files stays for the next. The files go to the folder the settings name
    // for exports; a destination without one would offer the user nothing that can be accepted.
    CReportDest destination(kDestScreen, ExportFolder(), 1, 1, kExportRep, 1);
    CExportOptions options(1, 0, 1, 0, 0, 1, 0);
    for (const auto& [code, list] : groups) {
        if (!m_exporters.at(code)(list, destination, options))
            return;
    }
}

// --- List Files, Report, Open Report Files --------------------------------------------------

int CMainFrameBase::OnListFiles() {
    CFileSubsystem* files = GetFileSubsystem();
    const FileTypeRecord* shared = FindFileTypeRecord(kListRecord);
    IReportServices* reports = GetReportServices();
    if (!files || !shared || !reports)
        return 1;
    CFileSpec proposed = SampleMaskIn(files->FindSelectorInfo(kSelectorInfoKey).GetFolder());
    const CContainer* active = GetContainerOf(GetActiveDocumentWindow(0, false));
    const CCoordSubset* data = active ? active->GetDataObject() : nullptr;
    if (data && data->GetFileSpec().GetExtension().CompareNoCase(proposed.GetExtension()) == 0 &&
        !data->GetFileSpec().GetName().IsEmpty())
        proposed = data->GetFileSpec();
    CFileSpec listFile = proposed;
    listFile.SetFileName(CStr(kListFileName));

    FileTypeRecord record = *shared;
    record.title = CStr(FormatFromResource(kIdsListCaption));
    record.showsApplicationColumn = 1;
    record.showsExtraColumn = 1;
    CFileSelector selector(record, listFile.GetPath(), &files->FindSelectorInfo(kListRecord), 0,
                           CStr(FormatFromResource(kIdsListDescription)), this);
    // The list is written as the list file unless the user names another.
    selector.GetDestination().SetFileSpec(listFile);
    for (const auto& [type, entry] : m_documentTypes) {
        if (FindFileDescriptor(CFileSpec(entry.mask)).kind != kNoDocumentKind)
            selector.AddFileTypeByMask(entry.mask);
    }
    if (!selector.Run())
        return 1;
    std::vector<CFileSpec> chosen;
    for (const CStr& path : selector.GetChosenPaths())
        chosen.emplace_back(path);
    reports->RunFileList(chosen, selector.GetDestination(), CStr(kListFilesTitle));
    return 1;
}

int CMainFrameBase::OnReportSamples() {
    CFileSubsystem* files = GetFileSubsystem();
    const FileTypeRecord* shared = FindFileTypeRecord(kReportRecord);
    ISampleServices* samples = GetSampleServices();
    if (!files || !shared || !samples || m_reportFlags.empty())
        return 1;
    CFileSelectorInfo& info = files->FindSelectorInfo(kSelectorInfoKey);
    CFileSpec proposed = SampleMaskIn(info.GetFolder());
    // An analysed sample in the active window whose kind reports it is the likely one.
    const CContainer* active = GetContainerOf(GetActiveDocumentWindow(0, false));
    const CCoordSubset* data = active ? active->GetDataObject() : nullptr;
    if (data && samples->IsSample(*data)) {
        for (const auto& [kind, types] : m_sampleKinds) {
            const DWORD flags = GetReportFlags(kind);
            const bool ofKind = std::any_of(types.begin(), types.end(), [data](const auto& entry) {
                return data->IsSubsetType(entry.second);
            });
            if (ofKind && (flags & static_cast<DWORD>(samples->GetSampleStatus(*data))) != 0)
                proposed = data->GetFileSpec();
        }
    }
    FileTypeRecord record = *shared;
    record.title = CStr(FormatFromResource(kIdsReportCaption));
    // The sample files of the lowest sample kind that reports (a kind also lists its method and
    // part files, which have no report of their own).
    for (const auto& [kind, flags] : m_reportFlags) {
        const auto found = m_sampleKinds.find(kind);
        if (flags == 0 || found == m_sampleKinds.end() || found->second.empty())
            continue;
        record.mask = found->second.begin()->first;
        for (const auto& [mask, type] : found->second) {
            const auto entry = m_documentTypes.find(type);
            if (entry != m_documentTypes.end() && entry->second.sampleFile != 0) {
                record.mask = mask;
                break;
            }
        }
        break;
    }
    // The name field proposes what the list shows, the samples to report.
    CFileSpec initial(proposed.GetFolder());
    initial.SetNameFromPath(record.mask);
    record.multiSelect = 1;
    record.showsApplicationColumn = 1;
    record.showsExtraColumn = 1;
    CFileSelector selector(record, initial.GetPath(), &info, static_cast<int>(m_reportFlagsUnion),
                           CStr(FormatFromResource(kIdsReportDescription)), this);
    selector.AddFileTypeByMask(record.mask);
    selector.SetSkipStatusCheck();
    if (!selector.Run())
        return 1;
    std::vector<CFileSpec> chosen;
    for (const CStr& path : selector.GetChosenPaths())
        chosen.emplace_back(path);
    samples->ReportSampleFiles(chosen, m_reportFlagsUnion, selector.GetDestination());
    return 1;
}

int CMainFrameBase::OnOpenReports() {
    const NPlatform::CWaitCursor wait;
    CFileSubsystem* files = GetFileSubsystem();
    const FileTypeRecord* shared = FindFileTypeRecord(kOpenReportsRecord);
    if (!files || !shared || !GetReportServices())
        return 1;
    CFileSelectorInfo& info = files->FindSelectorInfo(kReportFolderKey);
    CFileSpec initial(info.GetFolder());
    initial.SetNameFromPath(CStr(u"*.REP"));
    // A copy: the shared record stays as it is.
    FileTypeRecord record = *shared;
    record.title = CStr(FormatFromResource(kIdsOpenReportsCaption));
    record.mask = CStr(u"*.REP");
    record.mustExist = 1;
    CFileSelector selector(record, initial.GetPath(), &info, 0, CStr(), this);
    if (!selector.Run())
        return 1;
    for (const CStr& path : selector.GetChosenPaths())
        OpenReportFile(CFileSpec(path));
    return 1;
}

bool CMainFrameBase::OpenReportFile(const CFileSpec& file) {
    IReportServices* reports = GetReportServices();
    return reports && reports->OpenReportFile(file);
}
