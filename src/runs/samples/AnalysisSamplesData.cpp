#include "runs/samples/AnalysisSamplesData.h"

#include "app/MainFrameBase.h"
#include "app/instlog/InstLog.h"
#include "core/catalogue/BaseRequest.h"
#include "core/catalogue/FileManager.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/catalogue/Hub.h"
#include "core/catalogue/SubsetFactory.h"
#include "core/data/ByteStream.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/SubsetFile.h"
#include "core/storage/SubsetOptions.h"
#include "forms/editors/Container.h"
#include "forms/files/FileSelector.h"
#include "forms/files/FileTypeTable.h"
#include "instrument/windows/InstrumentControllerBase.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/FolderNamesLook.h"
#include "runs/RunStrings.h"
#include "runs/samples/HeldUserMessages.h"
#include "runs/samples/UnfinishedRuns.h"
#include "sample/base/SampleBase.h"
#include "sample/document/T2Sample.h"
#include "sample/measured/CollectedDataBase.h"
#include "sample/measured/T2CollectedData.h"

#include <algorithm>
#include <boost/format.hpp>
#include <chrono>

#include <cstdlib>
#include <istream>
#include <ostream>
#include <set>
#include <string>

namespace {

constexpr BYTE kSubVersion = 1;
constexpr int kCompactPathChars = 54;
// Modeless notices of this data go out with this flag.
constexpr DWORD kNoticeFlag = 1;
constexpr int kOpenModeRead = 3;
constexpr int kOpenModeEdit = 4;
// The file-selector records: 1 gives the default data folder, 3 chooses sample files.
constexpr int kDataFolderRecord = 1;
constexpr int kSampleSelectorRecord = 3;
// How long the file system may stay silent about the data folder before Browse gives up proposing
// a name in it: a share that keeps answering, however slowly, is waited for to the end. One step of
// the look may be several calls of a share, each of which a slow share answers late.
constexpr std::chrono::milliseconds kFolderNamesSilence{5000};
// File types by the category of the application that wrote a file.
constexpr WORD kCategory1Type = 501;
constexpr WORD kCategory2Type = 300;

const CStr kSampleMask{u"*.SMP"};

void ShowMessage(UINT id, const CStr& argument) {
    PostUserMessage(CStr(FormatFromResource(id) % argument));
}

void ShowNotice(UINT id, const CStr& argument) {
    PostUserNotice(CStr(FormatFromResource(id) % argument), kNoticeFlag);
}

CStr DecimalText(UINT value) {
    CStr text;
    text = std::to_string(value);
    return text;
}

// Gives the proposed file the next free name of the type's numbering, from the names of its folder
// as a look's thread reads them: the window waits for them with the program's loop turning, under
// the busy cursor, for as long as the folder keeps answering, and looks at no file of the folder
// itself. A folder silent for the whole bound gets no name: the chooser opens on it with the mask
// and says there that the folder does not answer.
void ProposeFreeName(CFileSpec& proposed, WORD fileType) {
    const std::string folder = proposed.GetLocalFolder();
    if (folder.empty()) {
        OpenDocumentFile(proposed, fileType);
        return;
    }
    NPlatform::CFolderNamesLook look(folder);
    const NPlatform::CFolderNamesLook::EAnswer answer = look.Wait(kFolderNamesSilence);
    if (answer == NPlatform::CFolderNamesLook::EAnswer::kNoAnswer)
        return;
    // A folder that answers but may not be listed: its files are looked at one by one.
    if (answer == NPlatform::CFolderNamesLook::EAnswer::kFolderUnread) {
        OpenDocumentFile(proposed, fileType);
        return;
    }
    const std::vector<std::string> read = look.Names();
    const std::set<std::string> names(read.begin(), read.end());
    OpenDocumentFile(proposed, fileType, [&names](const CStr& name) {
        return names.contains(NPlatform::Utf16ToUtf8(name.Value()));
    });
}

} // namespace

CAnalysisSamplesData::CAnalysisSamplesData(WORD fileType, UINT slotCount, DWORD clearMask, DWORD acceptMask)
    : m_clearMask(clearMask), m_acceptMask(acceptMask), m_slotCount(slotCount), m_files(slotCount),
      m_entries(slotCount), m_checkWords(slotCount, 0), m_stateWords(slotCount, 0),
      m_placed(slotCount, false), m_reserved1(slotCount, 0), m_reserved2(slotCount, 0), m_fileType(fileType),
      m_singleSlot(slotCount == 1 ? 1 : 0), m_runHolds(slotCount) {
    CAnalysisSamplesData::Clear();
}

CAnalysisSamplesData::~CAnalysisSamplesData() {
    SaveOrLetGoUnsaved();
    ReleaseSamples();
}

void CAnalysisSamplesData::Clear() {
    SaveOrLetGoUnsaved();
    ReleaseSamples();
    for (UINT i = 0; i < m_slotCount; ++i) {
        m_runHolds[i] = SRunHold();
        m_files[i] = CFileSpec();
        m_entries[i].reset();
        m_checkWords[i] = 0;
        m_stateWords[i] = 0;
        m_reserved1[i] = 0;
        m_reserved2[i] = 0;
        m_placed[i] = false;
    }
    m_samplesFlag = 0;
}

std::size_t CAnalysisSamplesData::GetSize() const {
    std::size_t size = 4;
    for (const CFileSpec& spec : m_files)
        size += spec.GetSize();
    return size;
}

bool CAnalysisSamplesData::IsActiveSlot(UINT i) const {
    return i < m_slotCount && (m_singleSlot == 0 || i == m_selectedSlot);
}

std::weak_ptr<CSampleBase> CAnalysisSamplesData::GetEntry(UINT i) const {
    if (i >= m_entries.size())
        return {};
    return m_entries[i];
}

UINT CAnalysisSamplesData::CountLoadedSamples() const {
    UINT count = 0;
    for (const auto& entry : m_entries)
        count += entry ? 1 : 0;
    return count;
}

const CFileSpec& CAnalysisSamplesData::GetSlotFile(UINT i) const {
    return i < m_slotCount ? m_files[i] : CFileSpec::NullSpec();
}

std::vector<SRunPort> CAnalysisSamplesData::GetRunPorts() const {
    std::vector<SRunPort> ports;
    for (UINT i = 0; i < m_slotCount; ++i) {
        if (IsActiveSlot(i) && !m_files[i].GetFileName().IsEmpty())
            ports.push_back({i + 1, m_files[i]});
    }
    return ports;
}

WORD CAnalysisSamplesData::GetSampleState(UINT i) const {
    return IsActiveSlot(i) ? m_stateWords[i] : 0;
}

void CAnalysisSamplesData::SetSampleState(UINT i, WORD state) {
    if (IsActiveSlot(i))
        m_stateWords[i] = state;
}

bool CAnalysisSamplesData::AnySlotInState(WORD state) const {
    for (UINT i = 0; i < m_slotCount; ++i) {
        if (IsActiveSlot(i) && m_stateWords[i] == state)
            return true;
    }
    return false;
}

WORD& CAnalysisSamplesData::GetCheckWord(UINT i) {
    static WORD dummy = 0;
    if (IsActiveSlot(i))
        return m_checkWords[i];
    dummy = 0;
    return dummy;
}

void CAnalysisSamplesData::SetCheckWord(UINT i, WORD value) {
    if (IsActiveSlot(i))
        m_checkWords[i] = value;
}

bool CAnalysisSamplesData::IsSlotChecked(UINT i) const {
    return IsActiveSlot(i) && m_checkWords[i] != 0;
}

bool CAnalysisSamplesData::IsPlaced(UINT i) const {
    return i < m_slotCount && m_placed[i];
}

void CAnalysisSamplesData::ClearPlaced(UINT i) {
    if (i < m_slotCount)
        m_placed[i] = false;
}

bool CAnalysisSamplesData::HasAnyDocument() const {
    return CountLoadedSamples() != 0;
}

void CAnalysisSamplesData::SetEntry(UINT i, std::shared_ptr<CSampleBase> document) {
    if (!IsActiveSlot(i))
        return;
    if (!HasAnyDocument())
        m_samplesFlag = 1;
    m_entries[i] = std::move(document);
    if (m_entries[i]) {
        if ((m_entries[i]->GetStatus() & m_clearMask) != 0)
            m_samplesFlag = 0;
        m_files[i] = m_entries[i]->GetFileSpec();
    } else {
        m_files[i] = CFileSpec();
    }
    if (!HasAnyDocument())
        m_samplesFlag = 0;
}

CContainer* CAnalysisSamplesData::FindEditor(const CFileSpec& spec) {
    CMainFrameBase* frame = CMainFrameBase::GetMainFrame();
    if (!frame || spec.IsNull())
        return nullptr;
    CDocumentWindow* window = frame->FindDocumentWindow(spec);
    return window ? frame->GetContainerOf(window) : nullptr;
}

CDocumentWindow* CAnalysisSamplesData::FindSampleWindow(UINT i) const {
    CMainFrameBase* frame = CMainFrameBase::GetMainFrame();
    if (!frame || !IsActiveSlot(i) || m_files[i].IsNull())
        return nullptr;
    return frame->FindDocumentWindow(m_files[i]);
}

void CAnalysisSamplesData::OpenSample(UINT i, const CFileSpec& spec, int openMode, bool requireExisting,
                                      WORD fileType) {
    if (!m_contextName.IsEmpty())
        SelectFileContext(m_contextName);
    if (!IsActiveSlot(i) || m_entries[i] || spec.IsNull())
        return;
    if (!spec.FolderExists()) {
        ShowMessage(NRunStrings::kFolderMissing, spec.GetDisplayPath());
        return;
    }
    CFileManager* catalogue = GetFileCatalogue();
    if (catalogue && catalogue->IsOpenDefaultFile(spec)) {
        ShowMessage(NRunStrings::kOpenDefaultFile, spec.GetFileName());
        return;
    }
    if (openMode != kOpenModeRead && !spec.IsWritable(false)) {
        PostUserMessage(NotWritableMessage(spec));
        return;
    }
    if (CContainer* editor = FindEditor(spec)) {
        // The editor's sample without data is taken over rather than opened a second time.
        auto* shown = dynamic_cast<CSampleBase*>(editor->GetDataObject());
        if (shown && shown->GetStatus() == 8) {
            editor->SetOwnsDataObject(false);
            SetEntry(i, std::shared_ptr<CSampleBase>(shown));
            return;
        }
    }
    std::shared_ptr<CSampleBase> sample;
    {
        CHeldUserMessages held;
        if (!requireExisting || spec.FileExists())
            sample = MakeSample(spec, openMode, fileType);
        // A run saves its data into the sample as it comes; one that cannot take them is not taken,
        // and the operator hears why in one message, not what the opening found on the way.
        const bool opened = sample && sample->IsBound() && !sample->IsOpenRefused();
        if (opened && openMode != kOpenModeRead && UnwritableReason(*sample) != 0) {
            held.Drop();
            RefuseUnwritable(*sample);
            SetEntry(i, nullptr);
            return;
        }
        held.Release();
    }
    if (!sample || !sample->IsBound() || sample->IsOpenRefused()) {
        ShowNotice(NRunStrings::kNotASample, spec.GetName());
        sample.reset();
    }
    SetEntry(i, std::move(sample));
}

std::shared_ptr<CSampleBase> CAnalysisSamplesData::MakeSample(const CFileSpec& spec, int openMode,
                                                              WORD fileType) const {
    WORD type = fileType;
    if (type == 0) {
        CFileSubsystem* files = GetFileSubsystem();
        if (files && files->IsFileOfAppCategory(spec, 1))
            type = kCategory1Type;
        else if (files && files->IsFileOfAppCategory(spec, 2))
            type = kCategory2Type;
        else
            type = m_fileType;
    }
    std::unique_ptr<CCoordSubset> made = CreateCoordSubset(type, spec, openMode, true);
    auto* asSample = dynamic_cast<CSampleBase*>(made.get());
    if (!asSample)
        return nullptr;
    made.release();
    std::shared_ptr<CSampleBase> sample(asSample);
    if (!spec.FileExists())
        sample->ResetIdFromDefault();
    return sample;
}

bool CAnalysisSamplesData::RefuseUnwritable(const CSampleBase& sample) {
    const UINT reason = UnwritableReason(sample);
    if (reason == 0)
        return false;
    ShowMessage(reason, sample.GetFileSpec().GetDisplayPath());
    return true;
}

UINT CAnalysisSamplesData::UnwritableReason(const CSampleBase& sample) {
    const auto* t2 = dynamic_cast<const CT2Sample*>(&sample);
    const CSubsetFile* file = sample.GetSubsetFile();
    if ((t2 && t2->IsDamaged()) || (file && file->IsDamaged()))
        return NRunStrings::kDamagedNotTaken;
    if (!file || file->IsReadOnly())
        return NRunStrings::kReadOnlyNotTaken;
    return 0;
}

bool CAnalysisSamplesData::OpenSamples(int openMode) {
    for (UINT i = 0; i < m_slotCount; ++i) {
        if (IsActiveSlot(i))
            OpenSample(i, m_files[i], openMode, true, 0);
    }
    m_samplesFlag = HasAnyDocument() ? 1 : 0;
    return m_samplesFlag != 0;
}

void CAnalysisSamplesData::ReleaseSample(UINT i) {
    if (!IsActiveSlot(i) || !m_entries[i] || m_runHolds[i].unsaved)
        return;
    // The run's data are in the file: nothing is left to put back.
    ForgetRun(i);
    CContainer* editor = FindEditor(m_files[i]);
    if (editor) {
        auto* shown = dynamic_cast<CSampleBase*>(editor->GetDataObject());
        if (shown == m_entries[i].get()) {
            // The window must not outlive the document it shows without owning it.
            editor->SetOwnsDataObject(false);
            editor->CloseForRelease();
            editor = nullptr;
        }
    }
    Hub* hub = m_entries[i]->GetHub();
    const CHubKey key = m_entries[i]->GetFileKey();
    const bool runHeld = m_entries[i]->GetFileStatus() == kRunWriteStatus;
    const std::weak_ptr<CSampleBase> released = m_entries[i];
    m_entries[i].reset();
    if (runHeld && released.expired())
        FollowRunLetGo(hub, key, editor);
}

void CAnalysisSamplesData::FollowRunLetGo(Hub* hub, const CHubKey& key, CContainer* editor) {
    if (!hub || key.IsEmpty())
        return;
    // Every other holder of the file reads what the run held (its measured data, the penetrometer)
    // again, and may edit it now. A window keeps what its operator typed in the other parts, and
    // shows it unsaved.
    const bool edited = editor && editor->IsModified();
    CBaseRequest notice(kFileReadAgainNotice, 0, 0);
    hub->NotifyHolders(key, notice);
    if (!editor)
        return;
    editor->RefreshAll();
    editor->SetModified(edited);
}

int CAnalysisSamplesData::ReleaseSamples() {
    if (!HasAnyDocument())
        return 0;
    for (UINT i = 0; i < m_slotCount; ++i)
        ReleaseSample(i);
    return 1;
}

void CAnalysisSamplesData::OpenSampleEditor(UINT i) {
    if (!IsActiveSlot(i))
        return;
    if (CDocumentWindow* window = FindSampleWindow(i)) {
        window->Activate();
        return;
    }
    CSampleBase* sample = m_entries[i].get();
    if (!sample)
        return;
    if (!sample->GetFileSpec().FileExists())
        sample->WriteToFile(CFileSpec::NullSpec());
    if (CContainer* editor = sample->OpenEditorFrame())
        editor->SetOwnsDataObject(false);
}

bool CAnalysisSamplesData::CloseSampleEditors() {
    for (UINT i = 0; i < m_slotCount; ++i) {
        if (!CloseFileWindow(m_files[i]))
            return false;
    }
    return true;
}

bool CAnalysisSamplesData::CloseFileWindow(const CFileSpec& spec) {
    CMainFrameBase* frame = CMainFrameBase::GetMainFrame();
    if (!frame || spec.IsNull())
        return true;
    CDocumentWindow* window = frame->FindDocumentWindow(spec);
    return !window || window->Close(true);
}

// The operator's window on a chosen file is left as it is, and the operator is told to close it.
// Closing it unasked lost the window without a word; and a document shared with a window still
// held the file when the window went, so the run could neither reopen nor write it.
bool CAnalysisSamplesData::MayTakeFromWindow(const CFileSpec& spec) const {
    const CContainer* editor = FindEditor(spec);
    if (!editor)
        return true;
    // The slot's own window (its row's Edit) shows the slot's document: choosing again closes it.
    const CCoordSubset* shown = editor->GetDataObject();
    if (shown && std::any_of(m_entries.begin(), m_entries.end(),
                             [shown](const auto& entry) { return entry.get() == shown; }))
        return true;
    ShowMessage(NRunStrings::kCloseWindowFirst, spec.GetDisplayPath());
    return false;
}

bool CAnalysisSamplesData::CheckNotDuplicate(UINT i, const CFileSpec& spec) {
    if (!IsActiveSlot(i))
        return false;
    for (UINT j = 0; j < m_slotCount; ++j) {
        if (j == i)
            continue;
        const CFileSpec& other = IsActiveSlot(j) ? m_files[j] : CFileSpec::NullSpec();
        if (!other.IsNull() && other == spec) {
            ShowMessage(NRunStrings::kAlreadyChosen, spec.GetFileName());
            return false;
        }
    }
    return true;
}

DWORD CAnalysisSamplesData::ReadStatusAttribute(const CFileSpec& spec) {
    CFileManager* catalogue = GetFileCatalogue();
    const CStr text = catalogue ? catalogue->GetFileAttribute(spec, 3) : CStr();
    if (text.IsEmpty())
        return 8;
    // Decimal, "0x" hexadecimal or leading-0 octal; the number stops at the first other character.
    return static_cast<DWORD>(std::strtoul(text.GetNarrow(), nullptr, 0));
}

bool CAnalysisSamplesData::SetSlotFile(UINT i, const CFileSpec& spec) {
    if (!IsActiveSlot(i) || !CheckNotDuplicate(i, spec))
        return false;
    if ((ReadStatusAttribute(spec) & m_acceptMask) == 0) {
        ShowMessage(NRunStrings::kStatusNotAccepted, spec.GetDisplayPath());
        return false;
    }
    ReleaseSample(i);
    m_files[i] = spec;
    OpenSample(i, spec, kOpenModeEdit, false, 0);
    CSampleBase* sample = m_entries[i].get();
    if (!sample)
        return false;
    sample->ApplyGeneratedID(CStr());
    sample->WriteToFile(CFileSpec::NullSpec());
    m_placed[i] = true;
    return true;
}

bool CAnalysisSamplesData::BrowseSamples(UINT i, bool allowSeveral) {
    if (!IsActiveSlot(i))
        return false;
    CFileSubsystem* files = GetFileSubsystem();
    const CStr dataFolder = files ? files->FindSelectorInfo(kDataFolderRecord).GetFolder() : CStr();
    CFileSpec proposed;
    proposed.SetFolder(dataFolder);
    proposed.SetFileName(kSampleMask);
    // A new name is proposed only where a new sample (one without data yet) may be chosen; a
    // Browse for samples that hold data lists them and proposes none.
    if ((m_acceptMask & SAMPLE_NO_DATA) != 0)
        ProposeFreeName(proposed, m_fileType);

    const FileTypeRecord* shared = FindFileTypeRecord(kSampleSelectorRecord);
    if (!shared)
        return false;
    FileTypeRecord record = *shared;
    record.title = CStr(NRunStrings::kSampleBrowseCaption);
    record.mask = kSampleMask;
    record.multiSelect = (allowSeveral && i == 0 && m_slotCount > 1) ? 1 : 0;
    record.showsExtraColumn = m_attributeColumns.empty() ? 0 : 1;
    CFileSelectorInfo* info = files ? &files->FindSelectorInfo(kDataFolderRecord) : nullptr;
    CFileSelector selector(record, proposed.GetPath(), info, static_cast<int>(m_acceptMask), CStr());
    selector.AddFileTypeByMask(kSampleMask);
    if (!selector.Run())
        return false;
    const std::vector<CStr> chosen = selector.GetChosenPaths();
    if (i + chosen.size() > m_slotCount) {
        ShowMessage(NRunStrings::kTooManyChosen, DecimalText(m_slotCount));
        return false;
    }
    UINT slot = i;
    for (const CStr& path : chosen) {
        const CFileSpec spec(path);
        const UINT target = slot++;
        if (!MayTakeFromWindow(spec))
            continue;
        const bool made = !spec.FileExists();
        if (!SetSlotFile(target, spec) || !made)
            continue;
        // A new sample took the next number, under the proposed name or one the operator typed: the
        // sequence moves on, or the next new sample would get the same number.
        if (files) {
            if (auto* defaults = dynamic_cast<CSampleBase*>(files->GetDefaultObject(m_fileType)))
                defaults->AssignSampleID(true, CStr());
        }
    }
    return true;
}

WORD CAnalysisSamplesData::ReadBody(std::istream& is) {
    BYTE subVersion = 0;
    if (!NStream::Read(is, subVersion) || subVersion != kSubVersion)
        return 0;
    if (!NStream::Read(is, m_samplesFlag))
        return 0;
    for (UINT i = 0; i < m_slotCount; ++i) {
        CFileSpec spec;
        if (spec.Read(is) == 0)
            return 0;
        if (!spec.IsNull() && !spec.FileExists()) {
            ShowNotice(NRunStrings::kStoredFileGone, spec.GetCompactPath(kCompactPathChars));
            spec = CFileSpec();
        }
        m_files[i] = spec;
    }
    return is ? 1 : 0;
}

WORD CAnalysisSamplesData::WriteBody(std::ostream& os) {
    NStream::Write(os, kSubVersion);
    NStream::Write(os, m_samplesFlag);
    for (CFileSpec& spec : m_files)
        spec.Write(os);
    return os ? 1 : 0;
}

// --- the data a run could not save -------------------------------------------------------------

void CAnalysisSamplesData::NoteRunStart(UINT i) {
    if (!IsActiveSlot(i))
        return;
    SRunHold& hold = m_runHolds[i];
    // A sample still held from an earlier run keeps what that run noted.
    if (hold.unsaved || !m_entries[i])
        return;
    ForgetRun(i);
    hold = SRunHold();
    const std::string path = m_entries[i]->GetFileSpec().GetLocalPath();
    hold.identity = NPlatform::FileIdentityOf(path);
    hold.statusBefore = m_entries[i]->GetStatus();
    if (const auto* t2 = dynamic_cast<const CT2Sample*>(m_entries[i].get()))
        hold.pointsBefore =
            const_cast<CT2Sample*>(t2)->GetT2CollectedData()->GetIntrusionData().GetPointCount();
    const CUnfinishedRuns::SBegun begun = CUnfinishedRuns().Begin(path, hold.identity, EventLogPath(), i + 1);
    hold.copy = begun.copy;
    if (begun.noted)
        hold.notedPath = path;
}

std::string CAnalysisSamplesData::EventLogPath() const {
    const std::shared_ptr<NInstLog::CInstLogBase> log = m_eventLog.lock();
    const auto* unitLog = dynamic_cast<const CInstLog*>(log.get());
    return unitLog ? unitLog->GetLogFileSpec().GetLocalPath() : std::string();
}

bool CAnalysisSamplesData::IsFileReplaced(UINT i) const {
    return IsActiveSlot(i) && m_entries[i] && m_runHolds[i].replaced;
}

bool CAnalysisSamplesData::SaveRunSample(UINT i) {
    if (!IsActiveSlot(i) || !m_entries[i])
        return false;
    SRunHold& hold = m_runHolds[i];
    CSampleBase& sample = *m_entries[i];
    const NPlatform::SFileIdentity now = NPlatform::FileIdentityOf(sample.GetFileSpec().GetLocalPath());
    if (hold.replaced || now.IsOtherFile(hold.identity)) {
        hold.unsaved = true;
        hold.replaced = true;
        NoteSaved(i, false);
        return false;
    }
    // A path out of reach for a moment (a share that does not answer, a folder mounted over) may
    // name the file again soon: a failed save, tried again with the next data. Writing through the
    // handle now could put the data into a file that was removed.
    if (!now.known) {
        hold.unsaved = true;
        hold.error = now.error;
        NoteSaved(i, false);
        return false;
    }
    // A sample whose file could not be looked at when the run took it is known from here on.
    if (!hold.identity.known)
        hold.identity = now;
    // A failed save was undone in the file, the status the run had set with it: it goes again
    // with the data it belongs to.
    CSubsetFile* file = sample.GetSubsetFile();
    if (hold.unsaved && file)
        file->SetAttribute(SAMPLE_ATTR_STATUS, DecimalText(sample.GetStatus()));
    // No box: a run saves between two batches of the unit, and a box's loop would go on turning
    // the run. The caller tells the failure.
    const bool saved = WriteRunSample(sample);
    hold.unsaved = !saved;
    hold.error = saved ? 0 : sample.GetFileError();
    NoteSaved(i, saved);
    return saved;
}

bool CAnalysisSamplesData::WriteRunSample(CSampleBase& sample) {
    const CHeldErrorReports held(sample.GetSubsetFile());
    return sample.WriteToFile(CFileSpec::NullSpec());
}

void CAnalysisSamplesData::NoteSaved(UINT i, bool saved) {
    const SRunHold& hold = m_runHolds[i];
    if (!hold.notedPath.empty())
        CUnfinishedRuns().Mark(hold.notedPath,
                               saved ? CUnfinishedRuns::EState::Saved : CUnfinishedRuns::EState::Unsaved);
}

void CAnalysisSamplesData::ForgetRun(UINT i) {
    SRunHold& hold = m_runHolds[i];
    if (!hold.notedPath.empty())
        CUnfinishedRuns().End(hold.notedPath);
    hold = SRunHold();
}

bool CAnalysisSamplesData::IsUnsaved(UINT i) const {
    return i < m_slotCount && m_runHolds[i].unsaved && m_entries[i];
}

bool CAnalysisSamplesData::AnyUnsaved() const {
    for (UINT i = 0; i < m_slotCount; ++i) {
        if (IsUnsaved(i))
            return true;
    }
    return false;
}

CStr CAnalysisSamplesData::GetUnsavedReason(UINT i) const {
    if (!IsUnsaved(i))
        return CStr();
    if (m_runHolds[i].replaced)
        return CStr(NRunStrings::kFileReplacedReason);
    return FileErrorText(m_runHolds[i].error);
}

CStr CAnalysisSamplesData::DescribeUnsaved() const {
    CStr lines;
    for (UINT i = 0; i < m_slotCount; ++i) {
        if (!IsUnsaved(i))
            continue;
        if (!lines.IsEmpty())
            lines += CStr(u"\n");
        lines += CStr(FormatFromResource(NRunStrings::kUnsavedSampleLine) %
                      m_entries[i]->GetFileSpec().GetFileName() % DecimalText(i + 1) % GetUnsavedReason(i));
    }
    return lines;
}

bool CAnalysisSamplesData::SaveUnsavedAs(UINT i, const CFileSpec& spec) {
    if (!IsUnsaved(i) || spec.IsNull())
        return false;
    CSampleBase& sample = *m_entries[i];
    const CFileSpec own = sample.GetFileSpec();
    // The path of a replaced file is the sample's own name to the document, which would write on
    // into the file that went.
    if (m_runHolds[i].replaced && spec.GetPath() == own.GetPath()) {
        ShowMessage(NRunStrings::kChooseAnotherName, spec.GetDisplayPath());
        return false;
    }
    if (IsOwnFile(i, spec))
        return SaveInPlace(i);
    const bool hasCopy = m_runHolds[i].copy.IsMade();
    if (!hasCopy)
        PutBackStatus(i);
    if (!sample.WriteToFile(spec))
        return false;
    // The whole sample went to the new file; the sample's own file holds again what it held
    // before the run. One that cannot be put back now keeps its note: the next start tries again,
    // or tells the operator why it cannot.
    const int error = hasCopy ? PutBackFile(i, own) : 0;
    if (error > 0 || error == CUnfinishedRuns::kNoCopy)
        m_runHolds[i].notedPath.clear();
    ForgetRun(i);
    m_files[i] = sample.GetFileSpec();
    return true;
}

bool CAnalysisSamplesData::IsOwnFile(UINT i, const CFileSpec& spec) const {
    const CFileSpec& own = m_entries[i]->GetFileSpec();
    if (spec.GetPath() == own.GetPath())
        return true;
    // Another spelling of the same path names the same file.
    const NPlatform::SFileIdentity chosen = NPlatform::FileIdentityOf(spec.GetLocalPath());
    return chosen.known && m_runHolds[i].identity.known && chosen == m_runHolds[i].identity;
}

bool CAnalysisSamplesData::SaveInPlace(UINT i) {
    if (!SaveRunSample(i)) {
        ShowMessage(NRunStrings::kStillUnsaved, DescribeUnsaved());
        return false;
    }
    // The run's data are the file's now: the copy before the run and its note go.
    ForgetRun(i);
    return true;
}

int CAnalysisSamplesData::PutBackFile(UINT i, const CFileSpec& own) {
    const SRunHold& hold = m_runHolds[i];
    // A replaced file is another's now; the file that went is nobody's.
    if (hold.replaced)
        return CUnfinishedRuns::kOtherFile;
    const int error = CUnfinishedRuns::PutBack(own.GetLocalPath(), hold.identity, hold.copy);
    // The next start tries again, on the file as it is now and on nothing saved over it since.
    if (error > 0 && !hold.notedPath.empty())
        CUnfinishedRuns().Mark(hold.notedPath, CUnfinishedRuns::EState::Unsaved);
    if (error > 0)
        PostUserNotice(CStr(FormatFromResource(NRunStrings::kRunDataNotPutBack) % own.GetDisplayPath() %
                            FileErrorText(error)),
                       kNoticeFlag);
    if (error == 0)
        FollowPutBack(own);
    return error;
}

void CAnalysisSamplesData::FollowPutBack(const CFileSpec& own) {
    // A window opened during the run still holds the file: it reads what the run held again from
    // the file as put back, so that nothing it kept of the run's file is written back, and shows
    // it. What its operator typed in the other parts stays, unsaved.
    CContainer* editor = FindEditor(own);
    const bool edited = editor && editor->IsModified();
    if (CFileManager* catalogue = GetFileCatalogue())
        catalogue->FollowPutBack(own);
    if (!editor)
        return;
    editor->RefreshAll();
    editor->SetModified(edited);
}

void CAnalysisSamplesData::PutBackStatus(UINT i) {
    const SRunHold& hold = m_runHolds[i];
    CSubsetFile* file = m_entries[i] ? m_entries[i]->GetSubsetFile() : nullptr;
    // A replaced file is another's now; the file that went is nobody's.
    if (hold.replaced || !file)
        return;
    file->SetAttribute(SAMPLE_ATTR_STATUS, DecimalText(hold.statusBefore));
    const CHeldErrorReports held(file);
    if (!file->Commit())
        ShowMessage(NRunStrings::kStatusNotPutBack, m_entries[i]->GetFileSpec().GetDisplayPath());
}

UINT CAnalysisSamplesData::RunPointCount(UINT i) const {
    const auto* t2 = dynamic_cast<const CT2Sample*>(m_entries[i].get());
    if (!t2)
        return 0;
    const UINT held = const_cast<CT2Sample*>(t2)->GetT2CollectedData()->GetIntrusionData().GetPointCount();
    return held > m_runHolds[i].pointsBefore ? held - m_runHolds[i].pointsBefore : 0;
}

void CAnalysisSamplesData::TellLetGo(UINT i, const CFileSpec& own, const SLetGo& what) {
    CStr text;
    if (what.putBackError == 0)
        text = CStr(FormatFromResource(NRunStrings::kRunDataLetGo) % own.GetFileName() % DecimalText(i + 1) %
                    DecimalText(what.points));
    else
        text = CStr(FormatFromResource(NRunStrings::kRunDataLetGoNotPutBack) % own.GetFileName() %
                    DecimalText(i + 1) % DecimalText(what.points) %
                    CUnfinishedRuns::PutBackErrorText(what.putBackError));
    CStr logged = text;
    logged += CStr(u" (");
    logged += own.GetDisplayPath();
    logged += CStr(u")");
    PostLogMessage(logged);
    if (const std::shared_ptr<NInstLog::CInstLogBase> log = m_eventLog.lock())
        log->AddAnalysisEntry(CDateTime(), text, 0);
}

void CAnalysisSamplesData::SaveOrLetGoUnsaved() {
    // Whoever lets the samples go unasked (the program closing on a signal, a unit that went) gets
    // one more save of data not saved; what still does not save goes.
    for (UINT i = 0; i < m_slotCount; ++i) {
        if (IsUnsaved(i) && !SaveRunSample(i))
            LetGoUnsaved(i, ELetGo::Unasked);
    }
}

void CAnalysisSamplesData::LetGoUnsaved(UINT i, ELetGo how) {
    if (!IsUnsaved(i))
        return;
    const CFileSpec own = m_entries[i]->GetFileSpec();
    SLetGo what;
    what.points = RunPointCount(i);
    what.unsavedReason = GetUnsavedReason(i);
    const bool hasCopy = m_runHolds[i].copy.IsMade();
    if (!hasCopy)
        PutBackStatus(i);
    SRunHold hold = m_runHolds[i];
    m_runHolds[i] = SRunHold();
    if (m_beforeLetGo)
        m_beforeLetGo();
    // The document lets go of the file before the copy takes its place.
    ReleaseSample(i);
    m_runHolds[i] = std::move(hold);
    what.putBackError = hasCopy ? PutBackFile(i, own) : CUnfinishedRuns::kNoCopy;
    TellLetGo(i, own, what);
    const bool noted = !m_runHolds[i].notedPath.empty();
    // The note stays "unsaved": the next start puts the file back, or tells why it cannot.
    if (what.putBackError > 0 || (what.putBackError != 0 && how == ELetGo::Unasked)) {
        m_runHolds[i] = SRunHold();
        return;
    }
    if (how == ELetGo::Unasked && noted) {
        // The next start tells the operator, who was not asked.
        CUnfinishedRuns().Mark(m_runHolds[i].notedPath, CUnfinishedRuns::EState::LetGoUnasked);
        m_runHolds[i] = SRunHold();
        return;
    }
    ForgetRun(i);
}
