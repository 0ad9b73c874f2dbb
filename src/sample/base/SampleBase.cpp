// The sample-file base: status word, file attributes, log, numbering control and the hub answers
// every sample-like document shares, with the observer told of every saved sample.

#include "sample/base/SampleBase.h"

#include "core/catalogue/BaseRequest.h"
#include "core/catalogue/FileManager.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/catalogue/Hub.h"
#include "core/catalogue/SubsetFactory.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/FAttrGroup.h"
#include "core/storage/SubsetFile.h"
#include "forms/editors/CodeRequest.h"
#include "forms/files/ComboAddBrowseCtrl.h"
#include "platform/window/WaitCursor.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTextData.h"
#include "reportsys/style/ReportFontStyle.h"
#include "sample/base/SampleBaseStrings.h"
#include "sample/info/SampleInformationBase.h"
#include "sample/log/SampleLog.h"
#include "sample/measured/CollectedDataBase.h"

#include <boost/format.hpp>
#include <cerrno>
#include <utility>

namespace {

const WCHAR* const kFormatTag = u"V01.00";
const WCHAR* const kSampleTag = u"Sample";

CSampleBaseEvtNotify*& NotifyHead() {
    static CSampleBaseEvtNotify* head = nullptr;
    return head;
}

CStr StatusText(WORD status) {
    CStr text;
    text = std::to_string(status);
    return text;
}

// Modes in which this holder answers status questions and applies status orders.
bool AnswersStatus(int mode) {
    return mode == HUB_EXCLUSIVE || mode == HUB_EDIT_DETACHED;
}

} // namespace

int LeadingInteger(const CStr& text) {
    long long value = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        const WCHAR ch = text.GetAt(i);
        if (ch < u'0' || ch > u'9')
            break;
        value = value * 10 + (ch - u'0');
        if (value > 0x7FFFFFFF)
            return 0x7FFFFFFF;
    }
    return static_cast<int>(value);
}

// ---------------------------------------------------------------------------------------------
// Observers

CSampleBaseEvtNotify::CSampleBaseEvtNotify() : m_next(NotifyHead()) {
    NotifyHead() = this;
}

CSampleBaseEvtNotify::~CSampleBaseEvtNotify() {
    for (CSampleBaseEvtNotify** link = &NotifyHead(); *link; link = &(*link)->m_next) {
        if (*link == this) {
            *link = m_next;
            return;
        }
    }
}

void CSampleBaseEvtNotify::NotifyAll(const CFileSpec& sampleSpec, const CFileSpec& writtenSpec) {
    for (CSampleBaseEvtNotify* observer = NotifyHead(); observer; observer = observer->m_next)
        observer->OnSampleSaved(sampleSpec, writtenSpec);
}

// ---------------------------------------------------------------------------------------------
// Life cycle

CSampleBase::CSampleBase(Hub* hub, const CFileSpec& spec, int mode)
    : CCoordSubset(hub, spec, mode, 1), m_idControl(this) {
    if (GetSubsetFile() || !hub)
        return;
    const bool full = mode == kRunWriteStatus || mode == kFullWriteStatus;
    const bool edit = mode == HUB_EXCLUSIVE || mode == HUB_EDIT_WRITE;
    if (!full && !edit)
        return;
    // Nobody else holding the file means the file itself failed, which is no refusal.
    const CHubKey key = hub->FindKey(0, spec.GetPath());
    if (key == Hub::EmptyKey())
        return;
    CBaseRequest request(full ? SAMPLE_REQUEST_OPEN_FULL : SAMPLE_REQUEST_OPEN_EDIT, mode, 0);
    if (hub->QueryAll(this, key, request) != HUB_REFUSE)
        return;
    m_openState = OPEN_REFUSED;
    m_refusal = full ? REFUSED_FULL : REFUSED_EDIT;
}

CSampleBase::~CSampleBase() {
    CSubsetFile* file = GetSubsetFile();
    // A status changed and never saved must not outlive the sample in the file: the file may have been
    // committed meanwhile by a flush. One that never reached the disk goes with the file's closing,
    // which leaves the file as it is.
    if (m_savedStatus != 0 && file && IsRoot()) {
        const CStr saved = StatusText(m_savedStatus);
        file->SetAttribute(SAMPLE_ATTR_STATUS, saved);
        if (!(file->GetCommittedAttributes().GetAttributeText(SAMPLE_ATTR_STATUS) == saved))
            file->Commit();
    }
    m_log.reset();
}

void CSampleBase::SetDefaults() {
    m_status = SAMPLE_NO_DATA;
    CSubsetFile* file = GetSubsetFile();
    if (IsRoot() && file && GetFileStatus() == HUB_EXCLUSIVE) {
        file->SetAttribute(SAMPLE_ATTR_STATUS, StatusText(SAMPLE_NO_DATA));
        file->SetAttribute(SAMPLE_ATTR_IDENT, GetText());
        file->SetAttribute(SAMPLE_ATTR_FORMAT, kFormatTag);
        file->SetAttribute(SAMPLE_ATTR_KIND, GetKindTag());
        if (const CSampleInformationBase* info = GetSampleInfo())
            file->SetAttribute(SAMPLE_ATTR_METHOD, info->GetMethodText());
    }
    if (m_log)
        m_log->SetDefaults();
}

CStr CSampleBase::GetKindTag() const {
    return kSampleTag;
}

WORD CSampleBase::ReadBody(std::istream& /*is*/) {
    OnBound(GetSubsetFile());
    return 1;
}

WORD CSampleBase::WriteBody(std::ostream& /*os*/) {
    return 1;
}

void CSampleBase::OnBound(CSubsetFile* file) {
    if (!file)
        return;
    // Old files read with the legacy meaning of their stored status, so that a status filter sees them
    // as it sees the file.
    const WORD stored = GetStoredStatus();
    m_status = stored == 0 ? WORD{SAMPLE_NO_DATA} : stored;
}

// ---------------------------------------------------------------------------------------------
// Status

WORD CSampleBase::GetStoredStatus() const {
    const CSubsetFile* file = GetSubsetFile();
    if (!file)
        return 0;
    const CStr& text = file->GetAttribute(SAMPLE_ATTR_STATUS);
    const CStr& app = file->GetAttribute(0);
    if (app.GetLength() > 0 && app.GetAt(0) == u'9') {
        if (text == u"16")
            return SAMPLE_LEGACY_LOW_PRESSURE;
        if (text == u"32")
            return SAMPLE_LEGACY_HIGH_PRESSURE;
    }
    return static_cast<WORD>(LeadingInteger(text));
}

bool CSampleBase::MatchesStatusMask(WORD mask) const {
    return (m_status & mask) != 0 || (GetStoredStatus() & mask) != 0;
}

void CSampleBase::WriteStatusAttribute(CSubsetFile& file, WORD status) {
    file.SetAttribute(SAMPLE_ATTR_STATUS, StatusText(status));
}

void CSampleBase::SetStatus(WORD status) {
    m_status = status;
    CSubsetFile* file = GetSubsetFile();
    Hub* hub = GetHub();
    const int mode = GetFileStatus();
    if (mode == HUB_EXCLUSIVE || mode == HUB_EDIT_WRITE || mode == kFullWriteStatus) {
        if (IsRoot() && file) {
            if (m_savedStatus == 0)
                m_savedStatus = static_cast<WORD>(LeadingInteger(file->GetAttribute(SAMPLE_ATTR_STATUS)));
            WriteStatusAttribute(*file, status);
        }
        CodeRequest notice(0, SAMPLE_REQUEST_STATUS_SET);
        notice.SetCode(status);
        if (hub)
            hub->Notify(this, GetFileKey(), notice);
        return;
    }
    if (mode == kRunWriteStatus && hub) {
        CodeRequest order(0, SAMPLE_REQUEST_SET_STATUS);
        order.SetCode(status);
        const int answer = hub->Query(this, GetFileKey(), order);
        if ((answer == HUB_ACCEPT || answer == HUB_NO_OBJECTION) && IsRoot() && file)
            WriteStatusAttribute(*file, status);
    }
}

// A status another holder ordered (a run) is the file's, saved by that holder: this one shows it
// and has no change of its own to put back when it closes, whatever it changed before.
void CSampleBase::TakeOrderedStatus(WORD status) {
    m_status = status;
    m_savedStatus = 0;
    const int mode = GetFileStatus();
    if (mode != HUB_EXCLUSIVE && mode != HUB_EDIT_WRITE)
        return;
    CSubsetFile* file = GetSubsetFile();
    if (IsRoot() && file)
        WriteStatusAttribute(*file, status);
    CodeRequest notice(0, SAMPLE_REQUEST_STATUS_SET);
    notice.SetCode(status);
    if (Hub* hub = GetHub())
        hub->Notify(this, GetFileKey(), notice);
}

// ---------------------------------------------------------------------------------------------
// Hub

int CSampleBase::AnswerOpenRequest(int asked, int baseAnswer) const {
    const int own = GetFileStatus();
    switch (asked) {
    case HUB_EXCLUSIVE:
        return own == HUB_EXCLUSIVE || own == kFullWriteStatus ? HUB_REFUSE : baseAnswer;
    case kRunWriteStatus:
        if (own == kRunWriteStatus || (own == HUB_EXCLUSIVE && !HasSharedAccess()))
            return HUB_REFUSE;
        return HUB_ACCEPT;
    case kFullWriteStatus:
        if (own == HUB_EXCLUSIVE)
            return HasSharedAccess() ? HUB_ACCEPT : HUB_REFUSE;
        return own == kFullWriteStatus ? HUB_REFUSE : HUB_ACCEPT;
    case HUB_EDIT_WRITE:
        return own == HUB_EDIT_WRITE || own == kFullWriteStatus ? HUB_REFUSE : baseAnswer;
    default:
        return baseAnswer;
    }
}

int CSampleBase::OnQuery(const CHubKey& key, CBaseRequest& request) {
    const int base = CCoordSubset::OnQuery(key, request);
    const int own = GetFileStatus();
    switch (request.GetKind()) {
    case REQUEST_ACCESS:
    case SAMPLE_REQUEST_OPEN_FULL:
    case SAMPLE_REQUEST_OPEN_EDIT:
        return AnswerOpenRequest(static_cast<int>(request.GetMode()), base);
    case SAMPLE_REQUEST_STATUS:
    case SAMPLE_REQUEST_SET_STATUS: {
        auto* code =
            request.GetSubKind() == CODE_REQUEST_SUB_KIND ? dynamic_cast<CodeRequest*>(&request) : nullptr;
        if (!code)
            return base;
        if (!AnswersStatus(own))
            return HUB_NO_OBJECTION;
        if (request.GetKind() == SAMPLE_REQUEST_STATUS)
            code->SetCode(m_status);
        else
            TakeOrderedStatus(code->GetCode());
        return HUB_ACCEPT;
    }
    default:
        return base;
    }
}

void CSampleBase::OnNotify(const CHubKey& key, CBaseRequest& event) {
    CCoordSubset::OnNotify(key, event);
    if (event.GetKind() != kFileReadAgainNotice || !(key == GetFileKey()) || !IsRoot() || !IsBound())
        return;
    // The run that held the file let it go, or a copy was put over it. What the run held (its
    // measured data with the penetrometer, the log, the status) this copy reads again: saved, it
    // would write the run's data back over the file as it was before the run. Nor is there a
    // status of its own to put back. The parts the run did not hold keep what the operator typed
    // and has not saved yet.
    m_savedStatus = 0;
    CSubsetFile* file = GetSubsetFile();
    OnBound(file);
    if (CollectedDataBase* collected = GetCollectedData())
        collected->FollowLetGo(file);
    if (m_log)
        m_log->ReadSubset(file);
}

void CSampleBase::ReportFileError() {
    if (m_openState == OPEN_OK || m_openState == 4 || m_refusal == REFUSED_NONE) {
        CCoordSubset::ReportFileError();
        return;
    }
    const UINT id = m_refusal == REFUSED_FULL ? kIdsSampleInUseFull : kIdsSampleInUseEdit;
    PostUserMessage(CStr(FormatFromResource(id) % GetFileSpec().GetDisplayPath()));
}

// ---------------------------------------------------------------------------------------------
// Saving

bool CSampleBase::FlushIfExclusive() {
    CSubsetFile* file = GetSubsetFile();
    const int mode = GetFileStatus();
    if (!IsBound() || !file || (mode != HUB_EXCLUSIVE && mode != kRunWriteStatus && mode != HUB_EDIT_WRITE))
        return false;
    return file->Flush();
}

void CSampleBase::WriteHeaderAttributes(CSubsetFile& file) {
    const int mode = GetFileStatus();
    // Another file the sample is saved into (Save As) takes its status whatever the own file's mode.
    if ((m_status == SAMPLE_ANALYSING && mode == kRunWriteStatus) || mode == HUB_EXCLUSIVE ||
        mode == HUB_EDIT_WRITE || &file != GetSubsetFile())
        WriteStatusAttribute(file, m_status);
    file.SetAttribute(SAMPLE_ATTR_IDENT, GetText());
    file.SetAttribute(SAMPLE_ATTR_FORMAT, kFormatTag);
    file.SetAttribute(SAMPLE_ATTR_KIND, GetKindTag());
    if (const CSampleInformationBase* info = GetSampleInfo())
        file.SetAttribute(SAMPLE_ATTR_METHOD, info->GetMethodText());
}

bool CSampleBase::WriteSubset(CSubsetFile* file) {
    if (!file)
        return false;
    bool committed = true;
    if (IsRoot()) {
        WriteHeaderAttributes(*file);
        committed = file->Commit();
    }
    if (Hub* hub = GetHub()) {
        CBaseRequest saved(SAMPLE_REQUEST_SAVED, 0, 0);
        hub->Notify(this, file->GetKey(), saved);
    }
    CSampleBaseEvtNotify::NotifyAll(GetFileSpec(), file->GetFileSpec());
    // A commit that did not reach the disk is no save.
    return committed;
}

bool CSampleBase::WriteToFile(const CFileSpec& spec) {
    if (!IsBound())
        return false;
    CSubsetFile* file = GetSubsetFile();
    const bool ownFile = spec.IsNull() || (file && spec.GetPath() == file->GetFileSpec().GetPath());
    if (ownFile && file) {
        const int mode = GetFileStatus();
        if (mode == kFullWriteStatus) {
            m_savedStatus = 0;
            return file->RollbackUnless(WriteSubset(file));
        }
        if (mode == kRunWriteStatus) {
            m_savedStatus = 0;
            const bool written = file->RollbackUnless(WriteRunData(file));
            if (written && IsRoot()) {
                WriteHeaderAttributes(*file);
                return file->RollbackUnless(file->Commit());
            }
            return written;
        }
    }
    if (ownFile && RefuseWhileRunHolds())
        return false;
    const bool written = CCoordSubset::WriteToFile(spec);
    // Saved in place, or moved to the new file: the status to put back belonged to a file the
    // sample has either written or left, so closing must not write it into the new one.
    const CSubsetFile* now = GetSubsetFile();
    if (written && (ownFile || (now && now->GetFileSpec() == spec)))
        m_savedStatus = 0;
    return written;
}

bool CSampleBase::RefuseWhileRunHolds() {
    Hub* hub = GetHub();
    CSubsetFile* file = GetSubsetFile();
    const int mode = GetFileStatus();
    if (!hub || !file || (mode != HUB_EXCLUSIVE && mode != HUB_EDIT_WRITE) ||
        !hub->IsHeldByOther(this, GetFileKey(), kRunWriteStatus))
        return false;
    // The run writes its points into the file as they come: this copy's would take their place,
    // and each part refused on its own would tell the operator once more.
    PostUserMessage(CStr(FormatFromResource(kIdsSampleHeldByRun) % GetFileSpec().GetDisplayPath()));
    file->NoteReportedError(EBUSY);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Information, log and collected data

CStr CSampleBase::GetText() const {
    const CSampleInformationBase* info = GetSampleInfo();
    return info ? info->GetText() : CStr();
}

void CSampleBase::SetText(const CStr& text) {
    if (CSampleInformationBase* info = GetSampleInfo())
        info->SetText(text);
}

int CSampleBase::GetNameSuffixIndex() const {
    return CSampleInformationBase::NameSuffixIndex(GetFileSpec().GetName());
}

void CSampleBase::AddLogEntry(const CDateTime& stamp, const CStr& text) {
    if (m_log)
        m_log->AddEntry(stamp, text);
}

bool CSampleBase::CreateSampleLog() {
    m_log = std::make_shared<CSampleLog>(this);
    return m_log->IsBound();
}

void CSampleBase::ApplyGeneratedID(const CStr& text) {
    CSampleInformationBase* info = GetSampleInfo();
    if (!info)
        return;
    const CStr value = text.IsEmpty() ? m_idControl.FormatSequence() : text;
    for (int n = 1; n <= 3; ++n)
        info->ReplaceIdPlaceholder(n, value);
}

void CSampleBase::ApplyMethodGeneratedID() {
    CSampleInformationBase* info = GetSampleInfo();
    if (!info)
        return;
    // A method saved from a sample holds that sample's ID as it was written, with no mark for a
    // number: every sample made from it would carry that one ID. The new sample is identified by
    // its own number instead.
    if (info->GetIdentText(1).Find(CStr(u"$")) < 0)
        info->SetIdentText(1, CStr(u"$"));
    ApplyGeneratedID(CStr());
}

const CDateTime* CSampleBase::GetDate1() const {
    const CollectedDataBase* data = GetCollectedData();
    return data ? &data->GetDate1() : nullptr;
}

const CDateTime* CSampleBase::GetDate2() const {
    const CollectedDataBase* data = GetCollectedData();
    return data ? &data->GetDate2() : nullptr;
}

CStr CSampleBase::GetPositionLetter() const {
    const CollectedDataBase* data = GetCollectedData();
    return data ? data->GetPositionLetter() : CStr();
}

WORD CSampleBase::GetDoneFlag() const {
    const CollectedDataBase* data = GetCollectedData();
    return data ? data->GetDoneFlag() : 0;
}

void CSampleBase::SetDate1FromTime(std::time_t time) {
    if (CollectedDataBase* data = GetCollectedData())
        data->SetDate1FromTime(time);
}

void CSampleBase::SetDate2FromTime(std::time_t time) {
    if (CollectedDataBase* data = GetCollectedData())
        data->SetDate2FromTime(time);
}

void CSampleBase::SetHeaderWord1(WORD value) {
    if (CollectedDataBase* data = GetCollectedData())
        data->SetHeaderWord1(value);
}

void CSampleBase::SetPositionCode(BYTE code) {
    if (CollectedDataBase* data = GetCollectedData())
        data->SetPositionCode(code);
}

void CSampleBase::SetHeaderText3(const CStr& text) {
    if (CollectedDataBase* data = GetCollectedData())
        data->SetHeaderText3(text);
}

void CSampleBase::MarkDone() {
    if (CollectedDataBase* data = GetCollectedData())
        data->SetDoneFlag(1);
}

// ---------------------------------------------------------------------------------------------
// Numbering

CStr CSampleBase::AssignSampleID(bool advance, const CStr& text) {
    const CStr id = m_idControl.NextSampleID(advance, text);
    // The advanced number must reach the file, or the next sample would get it again.
    if (advance)
        WriteToFile(CFileSpec::NullSpec());
    return id;
}

namespace {

CSampleBase* DefaultSampleOf(WORD fileType) {
    CFileSubsystem* files = GetFileSubsystem();
    return files ? dynamic_cast<CSampleBase*>(files->GetDefaultObject(fileType)) : nullptr;
}

} // namespace

void CSampleBase::ResetIdFromDefault() {
    if (CSampleInformationBase* info = GetSampleInfo())
        info->SetMethodText(CStr(kIdsDefaultMethod));
    const CSampleBase* defaults = DefaultSampleOf(GetSubsetType());
    if (!defaults)
        return;
    m_idControl.SelectSequence(defaults->GetFileSpec(), defaults->GetIdControl().GetSequence());
}

void CSampleBase::TakeMethodText(const CFileSpec& spec) {
    CSampleInformationBase* info = GetSampleInfo();
    if (!info)
        return;
    const CSampleBase* defaults = DefaultSampleOf(GetSubsetType());
    if (defaults && spec == defaults->GetFileSpec()) {
        info->SetMethodText(CStr(kIdsDefaultMethod));
        return;
    }
    // The method as the method lists name it: its file, and its description where that says more.
    // A method's own description is mostly its identification template ("$"), which told no two
    // methods apart.
    info->SetMethodText(BrowseDisplayName(spec));
}

void CSampleBase::CopyIdSequence(const NewSampleIDControl& other) {
    m_idControl.SetMask(other.GetMask());
    m_idControl.SelectSequence(GetFileSpec(), other.GetSequence());
}

void CSampleBase::MakeIdControlForFile(NewSampleIDControl& result, const CFileSpec& /*templateSpec*/,
                                       const CFileSpec& spec) {
    // The stored settings with their number, as the file holds them; the defaults when it holds none.
    CFileManager* catalogue = GetCatalogue();
    if (!catalogue)
        return;
    CSubsetFile* file = catalogue->OpenFile(SOpenFileRequest{this, spec, HUB_READ, 0, OPEN_KIND_READ_ONLY});
    if (!file)
        return;
    if (file->ReadItem(result) == 0)
        result.SetDefaults();
    catalogue->ReleaseFile(this, file);
}

bool CSampleBase::ApplyMethodFile(const CFileSpec& spec, bool ownSequence) {
    if (!ImportFromFile(spec, 0))
        return false;
    const CSampleBase* defaults = DefaultSampleOf(GetSubsetType());
    if (defaults && spec == defaults->GetFileSpec()) {
        ResetIdFromDefault();
    } else {
        TakeMethodText(spec);
        CFileSpec templateSpec;
        if (ownSequence && !m_idControl.HasSequenceFor(spec))
            templateSpec.SetFileName(CStr(u"*.SMP"));
        NewSampleIDControl stored(GetHub());
        MakeIdControlForFile(stored, templateSpec, spec);
        m_idControl = stored;
        if (stored.GetSequenceOption() != 0 && stored.GetNameOption() != 0) {
            m_idControl.SelectSequence(spec, stored.GetSequence());
        } else if (defaults) {
            m_idControl.SetMask(defaults->GetIdControl().GetMask());
            m_idControl.SelectSequence(defaults->GetFileSpec(), defaults->GetIdControl().GetSequence());
        }
    }
    ApplyMethodGeneratedID();
    return true;
}

DWORD OpenSubsetFile(CFileSpec& spec, CSampleBase* numbering, CSampleBase* templateSample,
                     const TTakenSampleName& taken) {
    CSampleBase* general = DefaultSampleOf(0);
    if (!numbering)
        numbering = general;
    if (!templateSample)
        templateSample = general;
    if (!numbering || !templateSample)
        return 0;
    const CStr idTemplate = templateSample->GetIdControl().GetIDTemplate();
    spec.SetName(numbering->AssignSampleID(false, idTemplate));
    CFileSpec tried;
    while (taken(spec.GetFileName()) && spec != tried) {
        tried = spec;
        spec.SetName(numbering->AssignSampleID(true, idTemplate));
    }
    return numbering->GetIdControl().GetSequence();
}

DWORD OpenSubsetFile(CFileSpec& spec, CSampleBase* numbering, CSampleBase* templateSample) {
    return OpenSubsetFile(spec, numbering, templateSample,
                          [&spec](const CStr&) { return spec.FileExists(); });
}

DWORD OpenDocumentFile(CFileSpec& spec, WORD fileType, const TTakenSampleName& taken) {
    CSampleBase* defaults = DefaultSampleOf(fileType);
    return defaults ? OpenSubsetFile(spec, defaults, defaults, taken) : 0;
}

DWORD OpenDocumentFile(CFileSpec& spec, WORD fileType) {
    CSampleBase* defaults = DefaultSampleOf(fileType);
    return defaults ? OpenSubsetFile(spec, defaults, defaults) : 0;
}

bool CSampleBase::IsFileManaged(CStr& text) const {
    const CSubsetFile* file = GetSubsetFile();
    const CStr writer = file ? file->GetAttribute(FATTR_TYPE_APPNAME) : CStr();
    const CFileManager* catalogue = GetCatalogue();
    if (catalogue && catalogue->IsKnownApplication(writer))
        return true;
    text += CStr(FormatFromResource(kIdsFileNotManaged) % GetFileSpec().GetDisplayPath() % writer);
    text += CStr(u"\r\n");
    return false;
}

// ---------------------------------------------------------------------------------------------
// Reports

namespace {

SampleReportSender& ReportSender() {
    static SampleReportSender sender;
    return sender;
}

bool SendReport(std::unique_ptr<CReportModel> model, const CReportDest& destination,
                const CFileSpec& source) {
    return ReportSender() && ReportSender()(std::move(model), destination, source);
}

// Shown at once, or kept for the caller that gathers the reasons of a batch.
void Tell(const CStr& text, bool notice, CStr* failure) {
    if (failure)
        *failure = text;
    else if (notice)
        PostUserNotice(text, 1);
    else
        PostUserMessage(text);
}

// The report font at 18 points: 25 hundredths of an inch.
constexpr std::int32_t kSectionTitleSize = 25;
constexpr int kPlaceBelow = 6;

} // namespace

SampleReportSender SetSampleReportSender(SampleReportSender sender) {
    return std::exchange(ReportSender(), std::move(sender));
}

CReportDest MakeSampleReportDestination(int destination, const CFileSpec& source) {
    CFileSpec spec;
    spec.SetFolder(source.GetFolder());
    spec.SetFileName(CStr(u"*.REP"));
    return CReportDest(static_cast<WORD>(destination), spec, 1, 1, kExportRep, 1);
}

CReportDataItemBase* CSampleBase::AddSectionTitle(UINT stringId, CReportTypeData& reportType,
                                                  const CStr& itemName, CReportDataItemBase* anchor) {
    CReportTextData* title = reportType.AddText();
    if (!title)
        return anchor;
    ReportFontStyle font;
    font.SetFace(font.style.face, kSectionTitleSize, 0);
    font.useDefault = 0;
    title->SetFont(font);
    title->SetText(CStr(stringId));
    title->SetName(itemName);
    title->SetRect(RECT{30, 0, 775, 20}, false);
    if (anchor)
        title->AnchorTo(anchor, kPlaceBelow);
    return title;
}

void CSampleBase::SendSummaryReport(int destination, int option) {
    SendSummaryReport(MakeSampleReportDestination(destination, GetFileSpec()), option);
}

void CSampleBase::SendSummaryReport(const CReportDest& destination, int option) {
    const CStr title(FormatFromResource(kIdsSummaryTitle) % GetFileSpec().GetFileName());
    auto model = std::make_unique<CReportModel>();
    model->SetTitle(title);
    CReportTypeData* reportType = model->AddReportType(title);
    if (reportType)
        AddSummaryItems(*reportType, *model, option);
    SendReport(std::move(model), destination, GetFileSpec());
}

void ReportSampleFile(std::unique_ptr<CSampleBase> sample, int destination, bool checkOptions) {
    if (!sample)
        return;
    const CReportDest target = MakeSampleReportDestination(destination, sample->GetFileSpec());
    ReportSampleFile(std::move(sample), target, checkOptions);
}

void OpenSampleFileAndApply(const CFileSpec& spec, int destination, bool checkOptions) {
    OpenSampleFileAndApply(spec, MakeSampleReportDestination(destination, spec), checkOptions);
}

bool ReportSampleFile(std::unique_ptr<CSampleBase> sample, const CReportDest& destination, bool checkOptions,
                      CStr* failure) {
    if (!sample)
        return false;
    // A sample that is not to be reported is no failure.
    if (checkOptions && !sample->CanReport())
        return true;
    const CFileSpec spec = sample->GetFileSpec();
    if (sample->CountSelectedReports() == 0) {
        Tell(CStr(FormatFromResource(kIdsNothingToReport) % spec.GetFileName()), true, failure);
        return false;
    }
    NPlatform::CWaitCursor wait;
    auto model = std::make_unique<CReportModel>();
    CStr title(kIdsReportTitle);
    title += spec.GetCompactPath(54);
    model->SetTitle(title);
    sample->BuildReport(*model);
    if (model->GetReportTypes().empty()) {
        Tell(CStr(FormatFromResource(kIdsEmptyReport) % spec.GetDisplayPath()), false, failure);
        return false;
    }
    return SendReport(std::move(model), destination, spec);
}

bool OpenSampleFileAndApply(const CFileSpec& spec, const CReportDest& destination, bool checkOptions,
                            CStr* failure) {
    std::unique_ptr<CCoordSubset> opened = CreateCoordSubsetFromFile(spec, HUB_READ, true);
    auto* sample = dynamic_cast<CSampleBase*>(opened.get());
    if (!sample || !sample->IsBound()) {
        Tell(CStr(FormatFromResource(kIdsNotASample) % spec.GetFileName()), true, failure);
        return false;
    }
    opened.release();
    return ReportSampleFile(std::unique_ptr<CSampleBase>(sample), destination, checkOptions, failure);
}
