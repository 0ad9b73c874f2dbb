#include "service/run/ServiceTestSamplesData.h"

#include "app/instlog/InstLogBase.h"
#include "core/catalogue/FileManager.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/catalogue/SubsetFactory.h"
#include "core/runtime/DateTime.h"
#include "core/runtime/UserMessage.h"
#include "forms/files/FileSelector.h"
#include "forms/files/FileTypeTable.h"
#include "platform/runtime/FileSystem.h"
#include "platform/window/Wnd.h"
#include "runs/RunStrings.h"
#include "runs/samples/HeldUserMessages.h"
#include "service/document/ScrSample.h"

#include <boost/format.hpp>

#include <string>

namespace {

// The run's file choice: a test is put in the slot as it is when it has no recorded data left from
// an earlier run (status 8, or no status stored); one that ran before (ended, or left running by a
// run that was dropped) only after the operator agreed to clear its data, with a copy kept beside
// it. A test holding data clears the samples flag.
constexpr DWORD kTestClearMask = 1;
constexpr DWORD kTestAcceptMask = 8;
constexpr DWORD kTestNoticeFlag = 1;
// The selector record of single sample files, taken as the pattern of the test choice.
constexpr int kTestSelectorRecord = 3;

void ShowTestNotice(UINT id, const CStr& argument) {
    PostUserNotice(CStr(FormatFromResource(id) % argument), kTestNoticeFlag);
}

} // namespace

CServiceTestSamplesData::CServiceTestSamplesData(WORD subsetType, int variant)
    : CAnalysisSamplesData(variant == 1 ? kScrSampleType067 : kScrSampleType, 1, kTestClearMask,
                           kTestAcceptMask),
      m_subsetType(subsetType), m_variant(variant) {}

CServiceTestSamplesData::~CServiceTestSamplesData() {
    SaveOrLetGoUnsaved();
}

bool CServiceTestSamplesData::WriteRunSample(CSampleBase& sample) {
    CHeldUserMessages held;
    const bool written = sample.WriteToFile(CFileSpec::NullSpec());
    held.Drop();
    return written;
}

void CServiceTestSamplesData::TellLetGo(UINT /*i*/, const CFileSpec& own, const SLetGo& what) {
    const CStr text =
        what.putBackError == 0
            ? CStr(FormatFromResource(kIdsUnsavedLetGo) % own.GetDisplayPath() % what.unsavedReason)
            : CStr(FormatFromResource(kIdsUnsavedLetGoNotPutBack) % own.GetDisplayPath() %
                   what.unsavedReason % CUnfinishedRuns::PutBackErrorText(what.putBackError));
    PostLogMessage(text);
    if (const std::shared_ptr<NInstLog::CInstLogBase> log = GetEventLog())
        log->AddAnalysisEntry(CDateTime(), text, 1);
}

WORD CServiceTestSamplesData::GetTestFileType() const {
    return m_variant == 1 ? kScrSampleType067 : kScrSampleType;
}

CStr CServiceTestSamplesData::GetTestMask() const {
    return CStr(m_variant == 1 ? u"*.SVT-067" : u"*.SVT");
}

std::shared_ptr<CScrSample> CServiceTestSamplesData::GetTest() const {
    return std::dynamic_pointer_cast<CScrSample>(GetSample(0));
}

bool CServiceTestSamplesData::BrowseSamples(UINT i, bool /*allowSeveral*/) {
    return SelectFile(i);
}

bool CServiceTestSamplesData::SelectFile(UINT slot) {
    if (!IsActiveSlot(slot))
        return false;
    const FileTypeRecord* shared = FindFileTypeRecord(kTestSelectorRecord);
    if (!shared)
        return false;
    FileTypeRecord record = *shared;
    record.title = CStr(kIdsBrowseCaption);
    record.mask = GetTestMask();
    record.multiSelect = 0;
    // A name that does not exist yet makes a new test.
    record.mustExist = 0;
    CFileSubsystem* files = GetFileSubsystem();
    CFileSelectorInfo* info = files ? &files->FindSelectorInfo(kTestFolderEntry) : nullptr;
    CFileSpec start;
    if (info)
        start.SetFolder(info->GetFolder());
    start.SetFileName(GetTestMask());
    CFileSelector selector(record, start.GetPath(), info, 0, CStr());
    selector.AddFileTypeByMask(GetTestMask());
    if (!selector.Run())
        return false;
    const CFileSpec chosen(selector.GetSelectedPath());
    if (chosen.IsNull())
        return false;
    return TakeFile(slot, chosen);
}

bool CServiceTestSamplesData::TakeFile(UINT slot, const CFileSpec& spec) {
    // A name with a wildcard is the dialog's filter, never a test to create.
    if (!IsActiveSlot(slot) || spec.IsNull() || spec.HasWildcards() || !CloseFileWindow(spec))
        return false;
    const bool existed = spec.FileExists();
    const bool ranBefore = existed && (ReadStatusAttribute(spec) & GetAcceptMask()) == 0;
    CFileSpec kept;
    if (ranBefore && !AskToRunAgain(slot, spec, kept))
        return false;
    ReleaseSample(slot);
    if (ranBefore && !KeepCopy(spec, kept))
        return false;
    OpenSample(slot, spec, kOpenModeEdit, false, GetTestFileType());
    const std::shared_ptr<CSampleBase> test = GetSample(slot);
    if (!test)
        return false;
    if (ranBefore && !ClearForNewRun(slot, kept))
        return false;
    if (!existed)
        test->WriteToFile(CFileSpec::NullSpec());
    if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd())
        main->PostMessage(kSelectionChangedMessage, 0, 0);
    return true;
}

bool CServiceTestSamplesData::TakeOwnFileAgain(UINT slot, const CFileSpec& own, int openMode) {
    if (!IsActiveSlot(slot))
        return false;
    ReleaseSample(slot);
    OpenSample(slot, own, openMode, true, GetTestFileType());
    if (GetSample(slot))
        return true;
    // The slot names no file rather than the one the records went to, which a run must not clear.
    SetEntry(slot, nullptr);
    return false;
}

bool CServiceTestSamplesData::AskToRunAgain(UINT slot, const CFileSpec& spec, CFileSpec& kept) {
    // The slot's own hold of the file is no other user's.
    if (GetSlotFile(slot) == spec)
        ReleaseSample(slot);
    const DWORD status = ReadStatusAttribute(spec);
    CFileManager* catalogue = GetFileCatalogue();
    // A test still held elsewhere may be running in another window: its data stay as they are.
    const bool held = catalogue && catalogue->FindKey(0, spec.GetPath()) != Hub::EmptyKey();
    if (held || (status != SAMPLE_SERVICE_TEST && status != SAMPLE_ANALYSING)) {
        PostUserMessage(CStr(FormatFromResource(kIdsStatusNotAccepted) % spec.GetDisplayPath()));
        return false;
    }
    kept = KeptCopyName(spec);
    if (kept.IsNull())
        return false;
    return AskUserYesNo(CStr(FormatFromResource(kIdsRunAgain) % spec.GetDisplayPath() % kept.GetFileName()))
        .IsYes();
}

CFileSpec CServiceTestSamplesData::KeptCopyName(const CFileSpec& spec) {
    for (int count = 1; count < kMaxKeptCopies; ++count) {
        const std::string digits = std::to_string(count);
        CFileSpec copy(spec);
        copy.SetName(CStr(spec.GetName().Value() + u"-Copy" + std::u16string(digits.begin(), digits.end())));
        if (!copy.FileExists())
            return copy;
    }
    return CFileSpec();
}

bool CServiceTestSamplesData::KeepCopy(const CFileSpec& spec, const CFileSpec& kept) {
    std::error_code error;
    if (NPlatform::CopyFile(spec.GetLocalPath(), kept.GetLocalPath(), true, error))
        return true;
    CStr reason;
    reason = error.message();
    PostUserMessage(
        CStr(FormatFromResource(kIdsCopyFailed) % spec.GetDisplayPath() % kept.GetFileName() % reason));
    return false;
}

bool CServiceTestSamplesData::ClearForNewRun(UINT slot, const CFileSpec& kept) {
    const std::shared_ptr<CScrSample> test = std::dynamic_pointer_cast<CScrSample>(GetSample(slot));
    if (!test)
        return false;
    test->ClearForNewRun();
    test->AddLogEntry(CDateTime(), CStr(FormatFromResource(kIdsEarlierRunKept) % kept.GetFileName()));
    if (test->WriteToFile(CFileSpec::NullSpec()))
        return true;
    PostFileErrorMessage(test->GetWriteError(), test->GetFileSpec());
    ReleaseSample(slot);
    return false;
}

void CServiceTestSamplesData::OpenSample(UINT i, const CFileSpec& spec, int openMode, bool requireExisting,
                                         WORD /*fileType*/) {
    if (!IsActiveSlot(i) || GetSample(i) || spec.IsNull())
        return;
    if (requireExisting && !spec.FileExists()) {
        ShowTestNotice(kIdsFileMissing, spec.GetFileName());
        SetEntry(i, nullptr);
        return;
    }
    // A write-protected test is refused before it is opened, as an analysis sample is.
    if (openMode != kOpenModeRead && spec.FileExists() && !spec.IsWritable(false)) {
        PostUserMessage(NotWritableMessage(spec));
        SetEntry(i, nullptr);
        return;
    }
    CHeldUserMessages held;
    std::unique_ptr<CCoordSubset> made = CreateCoordSubset(GetTestFileType(), spec, openMode, true);
    auto* test = dynamic_cast<CScrSample*>(made.get());
    if (!test || !test->IsBound() || test->IsOpenRefused()) {
        held.Release();
        ShowTestNotice(kIdsNotOpened, spec.GetFileName());
        return;
    }
    // A test that could not be read whole opens read-only; a run must not write over it. The
    // operator hears why it was not taken, in one message; what the opening found goes to the log.
    const UINT reason = test->IsDamaged()           ? NRunStrings::kDamagedNotTaken
                        : openMode != kOpenModeRead ? UnwritableReason(*test)
                                                    : 0;
    if (reason != 0) {
        held.Drop();
        PostUserMessage(CStr(FormatFromResource(reason) % spec.GetDisplayPath()));
        return;
    }
    held.Release();
    made.release();
    SetEntry(i, std::shared_ptr<CSampleBase>(test));
}
