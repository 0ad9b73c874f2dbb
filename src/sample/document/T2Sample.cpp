// The porosimetry sample document, the default sample and the method document, with their
// factories.

#include "sample/document/T2Sample.h"

#include "core/catalogue/BaseRequest.h"
#include "core/catalogue/FileManager.h"
#include "core/catalogue/SubsetFactory.h"
#include "core/data/ExportOptions.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/FAttrGroup.h"
#include "core/storage/SubsetFile.h"
#include "core/storage/SubsetOptions.h"
#include "forms/editors/Container.h"
#include "platform/window/WinConst.h"
#include "platform/window/Wnd.h"
#include "reportsys/build/ColumnTableBuilder.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "sample/base/SampleBaseStrings.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/document/FileFamilies.h"
#include "sample/document/HgPoroBasicSampleEditor.h"
#include "sample/ident/NewSampleIDControl.h"
#include "sample/info/HgPoroDefaultMethodEditor.h"
#include "sample/info/HgPoroSampleInfoEditor.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/log/SampleLog.h"
#include "sample/material/MaterialStrings.h"
#include "sample/material/T2MaterialProp.h"
#include "sample/measured/MeasuredStrings.h"
#include "sample/measured/T2CollectedData.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "sample/report/ReportStrings.h"
#include "sample/report/T2ReportOptions.h"

#include <boost/format.hpp>

#include <iterator>
#include <set>
#include <utility>

namespace {

const WCHAR* const kMethodTag = u"Method";
const WCHAR* const kSampleTag = u"Sample";
const WCHAR* const kDirtyTag = u"Dirty";
const WCHAR* const kMethodPattern = u"*.MTH";

CStr NumberText(int value) {
    CStr text;
    text = std::to_string(value);
    return text;
}

constexpr UINT kIdsSamplePartsDamaged = 2206;
constexpr UINT kIdsSampleNotReadNow = 2197;
constexpr UINT kIdsSampleRecord = 2200;
constexpr UINT kIdsIdSettings = 2198;
constexpr UINT kIdsOtherPart = 2199;
constexpr UINT kIdsFileError = 1392;

// The parts of a sample file by subset type, under the names its pages and reports give them.
struct SPartName {
    WORD type;
    UINT name;
};
constexpr SPartName kPartNames[] = {
    {kSampleDocumentType, kIdsSampleRecord},        {kMethodDocumentType, kIdsSampleRecord},
    {kSampleIDControlType, kIdsIdSettings},         {kT2SampleInfoType, kIdsInfoCaption},
    {kMaterialPropType, kIdsMaterialTitle},         {kAnalysisCondFileType, kIdsConditionsCaption},
    {kPenetrometerFileType, kIdsPenTitle},          {kReportOptionsType, kIdsReportOptionsDescription},
    {kCollectedDataType, kIdsCollectedDataCaption}, {kSampleLogType, kIdsLogTitle},
};

CStr PartName(WORD type) {
    for (const SPartName& part : kPartNames) {
        if (part.type == type)
            return CStr(part.name);
    }
    return CStr(FormatFromResource(kIdsOtherPart) % type);
}

// The parts that could not be read, in the order the file lists their types.
CStr UnreadablePartNames(const CSubsetFile& file) {
    CStr names;
    for (const WORD type : file.GetUnreadableTypes()) {
        if (!names.IsEmpty())
            names += CStr(u", ");
        names += PartName(type);
    }
    return names;
}

// Each part's own reason goes to the application log, for whoever looks into the file later.
void LogReadErrors(const CSubsetFile& file, const std::set<WORD>& types) {
    const CStr path = file.GetFileSpec().GetDisplayPath();
    for (const WORD type : types) {
        const int code = file.GetReadError(type);
        CStr reason = PartName(type);
        reason += CStr(u": ");
        reason += FileErrorText(code);
        PostLogMessage(CStr(FormatFromResource(kIdsFileError) % path.ToWide() % code % reason.ToWide()));
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Life cycle

CT2Sample::CT2Sample(Hub* hub, const CFileSpec& spec, int mode) : CSampleBase(hub, spec, mode) {
    // The parts read themselves as they are made; what they cannot read is told once, when the
    // sample is open.
    const CHeldReadReports held(GetSubsetFile());
    // Each part is made only when the one before it reached the file: a part without a file would
    // read and write nothing, and the sample is then incomplete and refuses to save.
    m_info = std::make_unique<CT2SampleInfo>(this);
    if (!m_info->IsBound())
        return;
    m_conditions = std::make_unique<CT2AnalysisCond>(this);
    if (!m_conditions->IsBound())
        return;
    m_reportOptions = std::make_unique<CT2ReportOptions>(this);
    if (!m_reportOptions->IsBound())
        return;
    m_collected = std::make_unique<CT2CollectedData>(this);
    if (m_collected->IsBound())
        CreateSampleLog();
}

CT2Sample::~CT2Sample() {
    m_info.reset();
    m_conditions.reset();
    m_reportOptions.reset();
    m_collected.reset();
}

bool CT2Sample::IsComplete() const {
    return m_info && m_info->IsBound() && m_conditions && m_conditions->IsBound() && m_reportOptions &&
           m_reportOptions->IsBound() && m_collected && m_collected->IsBound() && GetSampleLog();
}

void CT2Sample::CompleteOpen(bool bind) {
    const bool complete = IsComplete();
    CSubsetFile* file = GetSubsetFile();
    {
        const CHeldReadReports held(file);
        if (complete) {
            m_info->SetPenetrometerProp(m_collected->GetPenetrometerProp());
            m_info->SetSampleLog(GetSampleLog());
            if (bind)
                Bind();
            else
                BindNoRead();
        }
        if (complete && file && IsMethodFile(*file))
            ReadMethodPenetrometer(*file);
    }
    if (complete)
        ReadFailedPartsAgain(file);
    // The parts read themselves as they were made; one that failed stands in with other data.
    if (NoteUnreadableParts(file))
        return;
    if (complete)
        ApplyEnteredDataStatus();
}

void CT2Sample::ReadFailedPartsAgain(CSubsetFile* file) {
    if (!file || file->GetReadFailedTypes().empty() || !file->GetUnreadableTypes().empty())
        return;
    const CHeldReadReports held(file);
    if (ReadSampleParts(file) && IsMethodFile(*file))
        ReadMethodPenetrometer(*file);
}

bool CT2Sample::NoteUnreadableParts(const CSubsetFile* file) {
    if (!file || (file->GetUnreadableTypes().empty() && file->GetReadFailedTypes().empty()))
        return false;
    const bool damaged = !file->GetUnreadableTypes().empty();
    const std::set<WORD>& failed = damaged ? file->GetUnreadableTypes() : file->GetReadFailedTypes();
    // Information that could not be read stands in with the default sample's, whose identifier is
    // only a template: the sample keeps the identifier its file is listed under.
    if (failed.count(kT2SampleInfoType) != 0 && IsRoot())
        SetText(file->GetAttribute(SAMPLE_ATTR_IDENT));
    if (m_damaged)
        return true;
    m_damaged = true;
    // One message for the whole file, whatever number of parts failed and however often each was
    // read: which parts, and that the window is read-only. A read the system failed says nothing
    // of the file, which is not called damaged for it.
    LogReadErrors(*file, failed);
    if (damaged)
        PostUserMessage(CStr(FormatFromResource(kIdsSamplePartsDamaged) % GetFileSpec().GetDisplayPath() %
                             UnreadablePartNames(*file).ToWide()));
    else
        PostUserMessage(CStr(FormatFromResource(kIdsSampleNotReadNow) % GetFileSpec().GetDisplayPath() %
                             FileErrorText(file->GetReadError(*failed.begin())).ToWide()));
    return true;
}

bool CT2Sample::RefuseDamagedWrite() const {
    if (!m_damaged)
        return false;
    // A caller that holds the file's error reports (a run between two batches of the unit) tells
    // the refusal itself; a box here would stop it inside its own work.
    if (const CSubsetFile* file = GetSubsetFile(); file && file->AreErrorReportsHeld())
        return true;
    PostUserMessage(CStr(FormatFromResource(kIdsSampleNotSaved) % GetFileSpec().GetDisplayPath()));
    return true;
}

bool CT2Sample::IsEditable() const {
    return !m_damaged && CSampleBase::IsEditable();
}

bool CT2Sample::FlushIfExclusive() {
    return !m_damaged && CSampleBase::FlushIfExclusive();
}

WORD CT2Sample::GetDataEntryChoice() const {
    return m_info ? m_info->GetCollectedDataType() : WORD{COLLECTED_DATA_MEASURED};
}

void CT2Sample::ApplyEnteredDataStatus() {
    if (GetStatus() != SAMPLE_NO_DATA || GetDataEntryChoice() != COLLECTED_DATA_ENTERED)
        return;
    SetStatus(SAMPLE_ENTERED_DATA);
    if (CSubsetFile* file = GetSubsetFile(); file && IsRoot())
        file->SetAttribute(SAMPLE_ATTR_STATUS, NumberText(SAMPLE_ENTERED_DATA));
}

int CT2Sample::OnQuery(const CHubKey& key, CBaseRequest& request) {
    // The run's collected data ask the sample whether they may write; the sample itself never
    // stands in the way.
    if (key == GetFileKey() && request.GetKind() == REQUEST_ACCESS &&
        request.GetMode() == kCollectedWriteAccess)
        return HUB_ACCEPT;
    return CSampleBase::OnQuery(key, request);
}

// ---------------------------------------------------------------------------------------------
// Parts

CSampleInformationBase* CT2Sample::GetSampleInfo() {
    return m_info.get();
}

const CSampleInformationBase* CT2Sample::GetSampleInfo() const {
    return m_info.get();
}

CollectedDataBase* CT2Sample::GetCollectedData() {
    return m_collected.get();
}

const CollectedDataBase* CT2Sample::GetCollectedData() const {
    return m_collected.get();
}

CT2MaterialProp* CT2Sample::GetMaterialProp() const {
    return m_info ? m_info->GetMaterialProp().get() : nullptr;
}

CT2PenetrometerProp* CT2Sample::GetPenetrometerProp() const {
    return m_collected ? m_collected->GetPenetrometerProp().get() : nullptr;
}

int CT2Sample::CountSelectedReports() const {
    return m_reportOptions ? m_reportOptions->CountSelectedReports() : 0;
}

namespace {

IT2SampleReports*& InstalledReports() {
    static IT2SampleReports* reports = nullptr;
    return reports;
}

} // namespace

IT2SampleReports* SetT2SampleReports(IT2SampleReports* reports) {
    return std::exchange(InstalledReports(), reports);
}

void CT2Sample::BuildReport(CReportModel& model) {
    if (IT2SampleReports* reports = InstalledReports())
        reports->BuildReport(*this, model);
}

int CT2Sample::GetEditorPageCount() const {
    IT2SampleReports* reports = InstalledReports();
    return reports ? reports->GetEditorPageCount(*this) : CSampleBase::GetEditorPageCount();
}

CStr CT2Sample::GetEditorPageTitle(int index) const {
    IT2SampleReports* reports = InstalledReports();
    return reports ? reports->GetEditorPageTitle(*this, index) : CSampleBase::GetEditorPageTitle(index);
}

bool CT2Sample::CreateEditorPage(HWND parent, int index) {
    IT2SampleReports* reports = InstalledReports();
    return reports ? reports->CreateEditorPage(*this, parent, index)
                   : CSampleBase::CreateEditorPage(parent, index);
}

void CT2Sample::OnEditorRefresh(HWND window, WORD flags) {
    constexpr WORD kResetToOnePoint = 4;
    constexpr WORD kResetToNothing = 8;
    if ((flags & (kResetToOnePoint | kResetToNothing)) == 0 || !m_collected)
        return;
    CWnd* shown = window ? CWnd::FromHandle(window) : nullptr;
    if (shown)
        shown->ShowWindow(SW_HIDE);
    // A new kind of data starts without points, still in the penetrometer the lab chose.
    m_collected->ClearMeasurements();
    if (flags & kResetToOnePoint)
        m_collected->ResetToSinglePoint();
    if (shown)
        shown->ShowWindow(SW_SHOW);
}

void CT2Sample::SetDefaults() {
    CSampleBase::SetDefaults();
    if (m_info)
        m_info->SetDefaults();
    if (m_conditions)
        m_conditions->SetDefaults();
    if (m_reportOptions)
        m_reportOptions->SetDefaults();
    if (m_collected)
        m_collected->SetDefaults();
    CSubsetFile* file = GetSubsetFile();
    CFileManager* catalogue = GetCatalogue();
    if (IsRoot() && file && GetFileStatus() == HUB_EXCLUSIVE) {
        if (catalogue)
            file->SetAttribute(FATTR_APPNAME, catalogue->GetAppName(GetSubsetType()));
        file->SetAttribute(FATTR_CLEANLINESS, kDirtyTag);
    }
}

// ---------------------------------------------------------------------------------------------
// Reading

void CT2Sample::ReadMethodPenetrometer(CSubsetFile& file) {
    // The collected data of a method file are missing, and resetting them resets the penetrometer
    // that the method keeps beside them.
    CT2PenetrometerProp* penetrometer = GetPenetrometerProp();
    if (penetrometer && file.GetSubsetTypes().count(kPenetrometerFileType) != 0)
        penetrometer->ReadSubset(&file);
}

bool CT2Sample::IsMethodFile(const CSubsetFile& file) const {
    return file.GetFileSpec().HasExtensionOf(CStr(kMethodPattern));
}

bool CT2Sample::ReadSampleParts(CSubsetFile* file) {
    if (!file || !IsComplete())
        return false;
    // The sample's own record is empty; a method saved from a sample holds the sample's record
    // instead of the method's, and that is no failure.
    bool read = true;
    if (file->GetSubsetTypes().count(GetSubsetType()) != 0)
        read = CCoordSubset::ReadSubset(file);
    else
        OnBound(file);
    read = read && m_info->ReadSubset(file) && m_conditions->ReadSubset(file) &&
           m_reportOptions->ReadSubset(file);
    if (!read)
        return false;
    // A method file holds no measured data and no log by design; their absence is no failure.
    if (IsMethodFile(*file)) {
        m_collected->SetDefaults();
        GetSampleLog()->SetDefaults();
        ReadMethodPenetrometer(*file);
        return true;
    }
    return m_collected->ReadSubset(file) && GetSampleLog()->ReadSubset(file);
}

bool CT2Sample::ReadSubset(CSubsetFile* file) {
    bool read = false;
    {
        const CHeldReadReports held(file);
        read = ReadSampleParts(file);
    }
    NoteUnreadableParts(file);
    if (!read && !m_damaged)
        SetDefaults();
    ApplyEnteredDataStatus();
    return read;
}

bool CT2DefaultSample::ReadSubset(CSubsetFile* file) {
    if (!file || !IsComplete())
        return false;
    CT2PenetrometerProp* penetrometer = GetPenetrometerProp();
    return CCoordSubset::ReadSubset(file) && GetT2SampleInfo()->ReadSubset(file) &&
           GetAnalysisCond()->ReadSubset(file) && penetrometer && penetrometer->ReadSubset(file) &&
           GetReportOptions()->ReadSubset(file) && GetIdControl().ReadSubset(file);
}

bool CHgPoroMethod::ReadSubset(CSubsetFile* file) {
    bool read = false;
    {
        const CHeldReadReports held(file);
        read = GetIdControl().ReadSubset(file) && CT2Sample::ReadSubset(file);
    }
    // Numbering that failed to read stops the read before the sample's own parts could tell it.
    NoteUnreadableParts(file);
    return read;
}

bool CT2Sample::ImportMethodParts(const CFileSpec& source) {
    if (GetStatus() != SAMPLE_NO_DATA || !IsComplete())
        return false;
    const WORD choice = m_info->GetCollectedDataType();
    CT2PenetrometerProp* penetrometer = GetPenetrometerProp();
    const bool imported = m_info->ReadFromFile(source, HUB_READ) && penetrometer &&
                          penetrometer->ReadFromFile(source, HUB_READ) &&
                          m_conditions->ReadFromFile(source, HUB_READ) &&
                          m_reportOptions->ReadFromFile(source, HUB_READ);
    m_info->SetCollectedDataType(choice);
    GetIdControl().ReadFromFile(source, HUB_READ);
    return imported;
}

bool CT2Sample::ImportFromFile(const CFileSpec& spec, int /*mode*/) {
    return ImportMethodParts(spec);
}

// ---------------------------------------------------------------------------------------------
// Writing

bool CT2Sample::WriteRunData(CSubsetFile* file) {
    const std::shared_ptr<CSampleLog> log = GetSampleLog();
    return file && log && m_collected && log->WriteSubset(file) && m_collected->WriteSubset(file);
}

bool CT2Sample::WriteSampleParts(CSubsetFile* file) {
    if (!file || !IsComplete())
        return false;
    if (!CCoordSubset::WriteSubset(file) || !m_info->WriteSubset(file) || !m_conditions->WriteSubset(file) ||
        !m_reportOptions->WriteSubset(file))
        return false;
    m_writingMethod = IsMethodFile(*file);
    if (m_writingMethod) {
        // The method keeps its penetrometer as the template of new samples: a method saved without
        // it is not saved, and the file keeps what it held.
        CT2PenetrometerProp* penetrometer = GetPenetrometerProp();
        if (penetrometer && !penetrometer->WriteSubset(file)) {
            m_writingMethod = false;
            return false;
        }
    } else if (!m_collected->WriteSubset(file) || !GetSampleLog()->WriteSubset(file)) {
        return false;
    }
    const bool written = CSampleBase::WriteSubset(file);
    m_writingMethod = false;
    return written;
}

bool CT2Sample::WriteSubset(CSubsetFile* file) {
    // A method file always carries the numbering of the samples made from it.
    if (file && IsMethodFile(*file) && !GetIdControl().WriteSubset(file))
        return false;
    return WriteSampleParts(file);
}

bool CT2DefaultSample::WriteSubset(CSubsetFile* file) {
    return file && GetIdControl().WriteSubset(file) && WriteSampleParts(file);
}

bool CHgPoroMethod::WriteSubset(CSubsetFile* file) {
    return file && GetIdControl().WriteSubset(file) && WriteSampleParts(file);
}

CStr CT2Sample::GetKindTag() const {
    return kSampleTag;
}

CStr CHgPoroMethod::GetKindTag() const {
    return kMethodTag;
}

void CT2Sample::WriteHeaderAttributes(CSubsetFile& file) {
    CSampleBase::WriteHeaderAttributes(file);
    if (!IsRoot())
        return;
    CFileManager* catalogue = GetCatalogue();
    CSubsetFile* own = GetSubsetFile();
    if (m_writingMethod) {
        // Only the method file is a method: the sample being saved keeps its status and its file.
        file.SetAttribute(SAMPLE_ATTR_STATUS, NumberText(SAMPLE_NO_DATA));
        file.SetAttribute(SAMPLE_ATTR_KIND, kMethodTag);
    } else {
        if (catalogue && own && catalogue->IsProductFamilyType(GetSubsetType())) {
            if (own->GetAttribute(FATTR_TYPE_APPNAME).IsEmpty())
                own->SetAttribute(FATTR_TYPE_APPNAME, own->GetAttribute(FATTR_APPNAME));
            file.SetAttribute(FATTR_TYPE_APPNAME, own->GetAttribute(FATTR_TYPE_APPNAME));
        }
        WORD status = GetStatus();
        // A copy of a sample whose run is still going holds what was measured so far.
        if (status == SAMPLE_ANALYSING && GetFileStatus() != kRunWriteStatus && &file != own)
            status = m_collected && m_collected->GetLowPressurePointCount() != 0
                         ? WORD{SAMPLE_LOW_PRESSURE_DATA}
                         : WORD{SAMPLE_NO_DATA};
        file.SetAttribute(SAMPLE_ATTR_STATUS, NumberText(status));
        file.SetAttribute(SAMPLE_ATTR_KIND, GetKindTag());
    }
    if (catalogue)
        file.SetAttribute(FATTR_APPNAME, catalogue->GetAppName(GetSubsetType()));
    file.SetAttribute(SAMPLE_ATTR_IDENT, GetText());
    file.SetAttribute(FATTR_CLEANLINESS, kDirtyTag);
}

bool CT2Sample::WriteToFile(const CFileSpec& spec) {
    if (!IsBound())
        return false;
    CSubsetFile* file = GetSubsetFile();
    const bool ownFile = spec.IsNull() || (file && spec == file->GetFileSpec());
    if (ownFile && RefuseDamagedWrite())
        return false;
    if (ownFile && file && GetFileStatus() == kRunWriteStatus) {
        // The run's save in place: what a run changes, and nothing the operator owns.
        ForgetSavedStatus();
        CT2PenetrometerProp* penetrometer = GetPenetrometerProp();
        const bool written = WriteRunData(file) && m_info->WriteSubset(file) && penetrometer &&
                             penetrometer->WriteSubset(file) && m_conditions->WriteSubset(file) &&
                             GetSampleLog()->WriteSubset(file);
        if (!file->RollbackUnless(written))
            return false;
        if (!IsRoot())
            return true;
        // New data outdate whatever was computed from the old: values kept in the file (the
        // SPC values) are recomputed once the file no longer says "Clean".
        file->SetAttribute(FATTR_CLEANLINESS, kDirtyTag);
        if (!file->RollbackUnless(file->Commit()))
            return false;
        // A window opened on the file during the run holds the points it read then, and answers
        // every reader of the file with them: it reads the file again, once the points are there.
        m_collected->TellOthersWritten();
        return true;
    }
    const bool written = CSampleBase::WriteToFile(spec);
    // Saved whole under another name: the new file holds everything the sample shows.
    if (written && !ownFile && GetSubsetFile() && GetSubsetFile()->GetFileSpec() == spec)
        m_damaged = false;
    return written;
}

// ---------------------------------------------------------------------------------------------
// Factories

namespace {

constexpr int kSamplePriority = 3;
constexpr int kPartPriority = 1;
constexpr int kConditionsPriority = 2;
constexpr int kMethodPriority = 4;
// Between a section's caption and the measured data below it, as between the other sections.
constexpr int kCollectedDataGap = 6;

} // namespace

CReportDataItemBase* CT2Sample::AppendReportText(CReportTypeData* reportType, CReportModel* model,
                                                 CReportDataItemBase* previous) const {
    if (reportType == nullptr)
        return previous;
    CReportDataItemBase* last = previous;
    if (m_info) {
        last = AddSectionTitle(kIdsInfoCaption, *reportType, CStr(kIdsInfoCaption), last);
        last = m_info->AppendReportText(reportType, model, last);
    }
    if (m_conditions) {
        last = AddSectionTitle(kIdsConditionsCaption, *reportType, CStr(kIdsConditionsCaption), last);
        // The sample's settings text is the detailed one: the pressure table comes with it.
        SCondReportOptions options;
        options.pressureTable = true;
        last = m_conditions->AppendReportText(reportType, model, options, last);
    }
    if (m_reportOptions) {
        last = AddSectionTitle(kIdsReportOptionsDescription, *reportType, CStr(kIdsReportOptionsDescription),
                               last);
        last = m_reportOptions->AppendReportText(reportType, model, last);
    }
    return last;
}

CReportDataItemBase* CT2Sample::AppendExportReportText(CReportTypeData* reportType, CReportModel* model,
                                                       const CExportOptions& options,
                                                       CReportDataItemBase* previous) const {
    if (reportType == nullptr)
        return previous;
    CReportDataItemBase* last = previous;
    const auto caption = [&](UINT id) {
        if (options.captions)
            last = AddSectionTitle(id, *reportType, CStr(id), last);
    };
    if (options.settings) {
        if (m_info) {
            caption(kIdsInfoCaption);
            last = m_info->AppendReportText(reportType, model, last);
        }
        if (m_conditions) {
            caption(kIdsConditionsCaption);
            SCondReportOptions conditions;
            conditions.pressureTable = options.settingsDetail != 0;
            last = m_conditions->AppendReportText(reportType, model, conditions, last);
        }
        if (m_reportOptions) {
            caption(kIdsReportOptionsDescription);
            last = m_reportOptions->AppendReportText(reportType, model, last);
        }
    }
    const WORD status = GetStatus();
    const bool analysed = status == 16 || status == 32 || status == 4 || status == 2;
    if (analysed && m_collected && (options.pointTable || options.rawTable)) {
        caption(GetDataEntryChoice() == 0 ? kIdsCollectedDataCaption : kIdsEnteredDataCaption);
        SCollectedTextOptions text;
        text.style = options.captions;
        text.pointTable = options.pointTable != 0;
        text.rawTable = options.rawTable != 0;
        const std::size_t before = reportType->GetItems().size();
        m_collected->WriteTabularText(reportType, model, text);
        // The measured data's tables follow one another; the first goes below what came before.
        if (reportType->GetItems().size() > before) {
            CReportDataItemBase* first = std::next(reportType->GetItems().begin(), before)->GetItem();
            if (last && first)
                first->AnchorTo(last, kCollectedDataGap);
            last = reportType->GetItems().back().GetItem();
        }
    }
    const std::shared_ptr<CSampleLog> log = GetSampleLog();
    if (options.log && log) {
        caption(kIdsLogTitle);
        const std::unique_ptr<CColumnTableBuilder> table = log->CreateLogTable(reportType, model, last);
        if (table && table->GetTable())
            last = table->GetTable();
    }
    return last;
}

CReportDataItemBase* CT2Sample::AppendCollectedDataText(CReportTypeData& reportType, CReportModel& model,
                                                        CReportDataItemBase* previous) const {
    CExportOptions options;
    options.captions = 1;
    options.pointTable = 1;
    options.rawTable = 1;
    return AppendExportReportText(&reportType, &model, options, previous);
}

void CT2Sample::AddSummaryItems(CReportTypeData& reportType, CReportModel& model, int /*option*/) {
    AppendCollectedDataText(reportType, model, nullptr);
}

std::unique_ptr<CT2Sample> CreateT2Sample(const CFileSpec& spec, int mode) {
    CFileManager* catalogue = GetFileCatalogue();
    if (!catalogue)
        return nullptr;
    auto sample = std::make_unique<CT2Sample>(catalogue, spec, mode);
    sample->CompleteOpen(true);
    return sample;
}

std::unique_ptr<CT2Sample> CreateT2DefaultSample(Hub* hub, const CFileSpec& spec, const CStr& family,
                                                 int mode) {
    if (!hub)
        return nullptr;
    SelectFileContext(family);
    auto sample = std::make_unique<CT2DefaultSample>(hub, spec, mode);
    sample->CompleteOpen(true);
    return sample;
}

std::unique_ptr<CHgPoroMethod> CreateHgPoroMethod(const CFileSpec& spec, int mode, bool read) {
    CFileManager* catalogue = GetFileCatalogue();
    if (!catalogue)
        return nullptr;
    auto method = std::make_unique<CHgPoroMethod>(catalogue, spec, mode);
    method->CompleteOpen(read);
    if (read)
        method->ReadSubset(method->GetSubsetFile());
    return method;
}

std::unique_ptr<CCoordSubset> CreateHgPoroMethodDocument(const CFileSpec& spec, int mode) {
    CFileManager* catalogue = GetFileCatalogue();
    if (!catalogue)
        return nullptr;
    auto method = std::make_unique<CHgPoroMethod>(catalogue, spec, mode);
    method->CompleteOpen(false);
    return method;
}

namespace {

// A blank run read from a sample file: its points, its sample mass and its description.
class CSampleBlankFile : public IBlankSampleFile {
public:
    explicit CSampleBlankFile(std::unique_ptr<CT2Sample> sample) : m_sample(std::move(sample)) {}
    SBlankSample GetBlank() const override {
        SBlankSample blank;
        blank.points = &m_sample->GetT2CollectedData()->GetIntrusionData();
        blank.sampleMass = m_sample->GetT2SampleInfo()->GetSampleMassValue().GetValue();
        blank.description = m_sample->GetText();
        return blank;
    }

private:
    std::unique_ptr<CT2Sample> m_sample;
};

// What opened blanks before the sample document was there: the points alone.
BlankSampleOpener& PointsOnlyOpener() {
    static BlankSampleOpener opener = nullptr;
    return opener;
}

std::unique_ptr<IBlankSampleFile> OpenSampleBlank(const CFileSpec& spec) {
    // Only an existing file: a blank is never made by asking for it.
    if (!spec.FileExists())
        return nullptr;
    std::unique_ptr<CT2Sample> sample = CreateT2Sample(spec, HUB_READ);
    if (sample && sample->IsBound() && sample->IsComplete() && !sample->IsDamaged())
        return std::make_unique<CSampleBlankFile>(std::move(sample));
    sample.reset();
    // A file that is no whole sample may still hold a blank run.
    return PointsOnlyOpener() ? PointsOnlyOpener()(spec) : nullptr;
}

} // namespace

namespace {

// What a sample, a method or a stand-alone conditions file writes when it is exported.
CReportDataItemBase* WriteExportReportText(const CCoordSubset& document, CReportTypeData* reportType,
                                           CReportModel* model, const CExportOptions& options,
                                           CReportDataItemBase* previous) {
    if (const auto* sample = dynamic_cast<const CT2Sample*>(&document))
        return sample->AppendExportReportText(reportType, model, options, previous);
    if (const auto* conditions = dynamic_cast<const CT2AnalysisCond*>(&document))
        return conditions->AppendExportReportText(reportType, model, options, previous);
    return previous;
}

} // namespace

bool RegisterT2DocumentFactories() {
    SetExportReportText(WriteExportReportText);
    const BlankSampleOpener previous = CT2PenetrometerProp::SetBlankSampleOpener(OpenSampleBlank);
    if (previous != OpenSampleBlank)
        PointsOnlyOpener() = previous;
    const auto sample = [](const CFileSpec& spec, int mode) -> std::unique_ptr<CCoordSubset> {
        return CreateT2Sample(spec, mode);
    };
    bool all = RegisterCoordSubsetFactory(kSampleDocumentType, sample, kSamplePriority);
    all = RegisterCoordSubsetFactory(kMaterialPropType, CreateT2MaterialPropDocument, kPartPriority) && all;
    all =
        RegisterCoordSubsetFactory(kPenetrometerFileType, CreateT2PenetrometerPropDocument, kPartPriority) &&
        all;
    all = RegisterCoordSubsetFactory(kAnalysisCondFileType, CreateT2AnalysisCondDocument,
                                     kConditionsPriority) &&
          all;
    all = RegisterCoordSubsetFactory(kReportOptionsType, CreateT2ReportOptionsDocument, kPartPriority) && all;
    all = RegisterCoordSubsetFactory(kMethodDocumentType, CreateHgPoroMethodDocument, kMethodPriority) && all;
    return all;
}

void RegisterSampleDocuments() {
    RegisterFileFamilies(CStr(kCurrentFamilyName));
    RegisterT2DocumentFactories();
}

// ---------------------------------------------------------------------------------------------
// Editors

bool CT2Sample::OpenEditor(HWND parent) {
    return CreateEditors(dynamic_cast<CContainer*>(parent));
}

bool CT2Sample::OpenAlternateEditor(HWND parent) {
    return CreateMainEditor(dynamic_cast<CContainer*>(parent));
}

bool CT2Sample::CreateEditors(CContainer* container) {
    if (!container)
        return false;
    // The pages that can be made are shown; the set stands only when all three were made.
    const bool info = CreateInfoEditor(container);
    const bool conditions = m_conditions && m_conditions->CreateEditors(container);
    const bool options = m_reportOptions && m_reportOptions->OpenEditor(container);
    return info && conditions && options;
}

bool CT2Sample::CreateMainEditor(CContainer* container) {
    return CreateBasicSampleEditor(*this, container);
}

bool CT2Sample::CreateInfoEditor(CContainer* container) {
    return m_info && CreateSampleInfoEditor(*m_info, container);
}

bool CT2DefaultSample::CreateMainEditor(CContainer* container) {
    return CreateBasicDefaultMethodEditor(*this, container);
}

bool CT2DefaultSample::CreateInfoEditor(CContainer* container) {
    return CreateDefaultMethodEditor(*this, CHgPoroDefaultMethodEditor::kDefaultTemplate, container);
}

bool CHgPoroMethod::CreateMainEditor(CContainer* container) {
    return CreateBasicMethodEditor(*this, container);
}

bool CHgPoroMethod::CreateInfoEditor(CContainer* container) {
    return CreateDefaultMethodEditor(*this, CHgPoroDefaultMethodEditor::kMethodTemplate, container);
}
