// The service-test document.

#include "service/document/ScrSample.h"

#include "core/catalogue/FileManager.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/SubsetFile.h"
#include "forms/editors/Container.h"
#include "hgreports/header/SampleHeaderInfo.h"
#include "reportsys/build/ColumnTableBuilder.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/ReportHeaderData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTextData.h"
#include "reportsys/model/ReportTypeData.h"
#include "sample/base/SampleBaseStrings.h"
#include "sample/ident/NewSampleIDControl.h"
#include "sample/log/SampleLog.h"
#include "service/ServiceStrings.h"
#include "service/document/ScrAnalysisCond.h"
#include "service/document/ScrReportOpt.h"
#include "service/document/ScrSampleInfo.h"
#include "service/editors/ScrSimpleSampleEditor.h"
#include "service/recorded/ScrCollDataBlock.h"
#include "service/recorded/ScrCollectedData.h"
#include "service/sections/ScrRptList.h"

#include <boost/format.hpp>

#include <vector>

namespace {

// Joins information, conditions, report options, recorded data and log into one service-test
// document over one subset file, and builds its reports. The constructor makes the parts in a
// chain, each only when the one before it is bound, so later methods have to reckon with missing
// parts. Reading and writing go through the parts in the same fixed order and stop at the first
// failure. The m_damaged mark links loading to saving: once set, the document refuses edits and
// saves over its own file until it has moved to another one.
constexpr int kCompactPathChars = 54;
constexpr UINT kIdsTestNotReadNow = 2197;
// The one status in which ImportSettings lets the settings be replaced.
constexpr WORD kClearedStatus = 8;

// Statuses for which AddContents leaves the recorded data out of the listing.
bool IsListingWithoutData(WORD status) {
    return status == 8 || status == 32 || status == 64;
}

// The row value of an item verdict, first match wins.
UINT VerdictText(const SScrItemVerdict& verdict) {
    const bool failed = verdict.GetFlag(1) != 0;
    const bool warned = verdict.GetFlag(2) != 0;
    if (failed && warned)
        return kIdsScrFailedWarned;
    if (failed)
        return kIdsScrFailed;
    if (warned)
        return kIdsScrWarned;
    // Looked at last, so an item with flags 1 and 3 both set reads as failed, not as not
    // evaluated.
    if (verdict.GetFlag(3) != 0)
        return kIdsScrNotEvaluated;
    return kIdsScrPassed;
}

void AddAllPassedRow(CSummaryTableBuilder& table) {
    table.SetNarrow(true);
    table.SetValueCentred(true);
    table.AddRowId(0, CStr(kIdsScrAllPassed));
}

// A run that was stopped or lost records can never pass: what its items judged passed was judged on
// incomplete data and is not evaluated; what failed or warned stays so.
SScrSectionVerdict JudgedOnIncompleteData(const SScrSectionVerdict& verdict) {
    SScrSectionVerdict judged(verdict.GetTitle());
    for (const SScrItemVerdict& item : verdict.GetItems()) {
        // Flag 0 is turned into flag 3. An item with flag 0 alone comes out with flag 3 alone and
        // reads as not evaluated; one with flags 0 and 1 comes out with 1 and 3 and still reads as
        // failed.
        const bool notEvaluated = item.GetFlag(0) != 0 || item.GetFlag(3) != 0;
        judged.Add(
            SScrItemVerdict(item.GetText(), 0, item.GetFlag(1), item.GetFlag(2), notEvaluated ? 1 : 0));
    }
    return judged;
}

} // namespace

CScrSample::CScrSample(int variant, Hub* hub, const CFileSpec& spec, int mode, bool reportErrors)
    : CSampleBase(hub, spec, mode), m_variant(variant) {
    SetSegmentThreshold();
    if (!IsOpenRefused()) {
        // Each step needs the one before it to be bound. If the conditions do not bind, the report
        // options and recorded data stay null, no log is made and BindNoRead is not reached.
        m_info = std::make_unique<CScrSampleInfo>(variant, this);
        if (m_info->IsBound())
            m_conditions = std::make_unique<CScrAnalysisCond>(variant, this);
        if (m_conditions && m_conditions->IsBound())
            m_reportOptions = std::make_unique<CScrReportOpt>(variant, this);
        if (m_reportOptions && m_reportOptions->IsBound())
            m_recorded = std::make_unique<CScrCollectedData>(this);
        if (m_recorded && m_recorded->IsBound() && CreateSampleLog()) {
            m_info->SetSampleLog(GetSampleLog());
            m_recorded->SetSampleLog(GetSampleLog());
            // The list is given the address of the collector inside the conditions' script, so the
            // conditions have to outlive the report options.
            m_reportOptions->GetList().SetRecordings(&m_conditions->GetScript().GetCollector());
            // The document's own record is its version byte alone; a file without it (an older
            // one) must not clear the parts just read.
            BindNoRead();
        }
    }
    // A caller that passes false gets no message for a file that does not bind and has to ask
    // IsBound itself.
    if (reportErrors && !IsBound()) {
        ReportFileError();
        return;
    }
    SetSegmentThreshold();
    CheckDamage();
}

CScrSample::~CScrSample() {
    // Released in the reverse order of their making; the report options refer to the collector in
    // the conditions and so go before them.
    m_recorded.reset();
    m_reportOptions.reset();
    m_conditions.reset();
    m_info.reset();
}

WORD CScrSample::GetFileType() const {
    return m_variant == 1 ? kScrSampleType067 : kScrSampleType;
}

CStr CScrSample::GetKindTag() const {
    return CStr(u"SVT");
}

void CScrSample::SetSegmentThreshold() {
    if (CSubsetFile* file = GetSubsetFile())
        file->SetSequentialThreshold(kScrSegmentThreshold);
}

void CScrSample::CheckDamage() {
    CSubsetFile* file = GetSubsetFile();
    if (!IsBound() || !file)
        return;
    // From here on something failed. The steps are one more read where that can help, then a mark
    // that blocks writing, chosen by the kind of failure.
    if (!HasFailedPart(*file))
        return;
    // Bytes found damaged stay damaged; a read the system failed is made once more while nothing
    // was edited yet that it could take away.
    if (file->GetUnreadableTypes().empty() && !file->GetReadFailedTypes().empty()) {
        const CHeldReadReports held(file);
        // The second read counts only if every part answers true and no failure is left on record;
        // then the document stays unmarked and editable.
        if (ReadParts(file) && !HasFailedPart(*file))
            return;
    }
    // The lists are asked again because the second read may have changed them. One unreadable type
    // is enough for the damaged mark, and so is a part that failed while both lists are empty.
    if (file->GetUnreadableTypes().empty() && !file->GetReadFailedTypes().empty())
        MarkNotReadNow(*file);
    else
        MarkDamaged();
}

bool CScrSample::HasFailedPart(const CSubsetFile& file) const {
    // A part's own failure flag and the file's two lists are separate signs, and one of them is
    // enough.
    const bool partFailed = (m_conditions && m_conditions->IsReadFailed()) ||
                            (m_reportOptions && m_reportOptions->IsReadFailed());
    return partFailed || !file.GetUnreadableTypes().empty() || !file.GetReadFailedTypes().empty();
}

void CScrSample::MarkNotReadNow(const CSubsetFile& file) {
    // The first mark wins: a document marked by this method or by MarkDamaged gets no second
    // message.
    if (m_damaged)
        return;
    // What stands in for the parts is not the file's content, so nothing is written; but the file
    // is not called damaged for a read the system failed.
    m_damaged = true;
    // Takes the error of the first failed type only. The set must not be empty, which both callers
    // check before they call.
    const int error = file.GetReadError(*file.GetReadFailedTypes().begin());
    PostUserMessage(CStr(FormatFromResource(kIdsTestNotReadNow) % GetFileSpec().GetDisplayPath() %
                         FileErrorText(error).ToWide()));
}

void CScrSample::MarkDamaged() {
    if (m_damaged)
        return;
    m_damaged = true;
    PostUserMessage(CStr(FormatFromResource(kIdsSampleDamaged) % GetFileSpec().GetDisplayPath()));
}

bool CScrSample::IsEditable() const {
    return !m_damaged && CSampleBase::IsEditable();
}

bool CScrSample::FlushIfExclusive() {
    return !m_damaged && CSampleBase::FlushIfExclusive();
}

void CScrSample::ReportFileError() {
    if (IsBound())
        return;
    const CFileSpec& spec = GetFileSpec();
    // A refused open has its own message, without an error number, and is therefore sorted out
    // first.
    if (IsOpenRefused()) {
        PostUserMessage(CStr(FormatFromResource(kIdsScrFileRefused) % spec.GetDisplayPath()));
        return;
    }
    const CFileManager* catalogue = GetCatalogue();
    // The catalogue's last error comes first; the document's own file error is used when there is
    // no catalogue or it answers 0.
    int error = catalogue ? catalogue->GetLastError() : 0;
    if (error == 0)
        error = GetFileError();
    PostUserMessage(CStr(FormatFromResource(kIdsScrFileError) % spec.GetDisplayPath() % error));
}

// ---------------------------------------------------------------------------------------------
// Parts

CSampleInformationBase* CScrSample::GetSampleInfo() {
    return m_info.get();
}

const CSampleInformationBase* CScrSample::GetSampleInfo() const {
    return m_info.get();
}

CollectedDataBase* CScrSample::GetCollectedData() {
    return m_recorded.get();
}

const CollectedDataBase* CScrSample::GetCollectedData() const {
    return m_recorded.get();
}

int CScrSample::CountSelectedReports() const {
    return m_reportOptions ? m_reportOptions->GetList().CountEnabled() : 0;
}

void CScrSample::MakeIdControlForFile(NewSampleIDControl& result, const CFileSpec& /*templateSpec*/,
                                      const CFileSpec& /*spec*/) {
    result.SetDefaults();
}

void CScrSample::SetDefaults() {
    CSampleBase::SetDefaults();
    if (m_info)
        m_info->Clear();
    if (m_conditions)
        m_conditions->Clear();
    if (m_reportOptions)
        m_reportOptions->Clear();
    if (m_recorded)
        m_recorded->Clear();
}

// ---------------------------------------------------------------------------------------------
// Reading and writing

bool CScrSample::ReadParts(CSubsetFile* file) {
    // All parts and the log must exist before anything is read, so an incompletely built document
    // is not partly refilled.
    if (!m_info || !m_conditions || !m_reportOptions || !m_recorded || !GetSampleLog())
        return false;
    // The document's own record comes first, then the parts. The chain stops at the first failure:
    // if the conditions fail, the report options, recorded data and log are not read and keep what
    // they held.
    return CCoordSubset::ReadSubset(file) && m_info->ReadSubset(file) && m_conditions->ReadSubset(file) &&
           m_reportOptions->ReadSubset(file) && m_recorded->ReadSubset(file) &&
           GetSampleLog()->ReadSubset(file);
}

bool CScrSample::ReadSubset(CSubsetFile* file) {
    const bool read = ReadParts(file);
    // What failed to read is never written back over the file as defaults.
    if (file && (!read || !file->GetUnreadableTypes().empty() || !file->GetReadFailedTypes().empty())) {
        // The same choice as in CheckDamage: only system read failures, with no unreadable bytes,
        // give the milder message.
        if (file->GetUnreadableTypes().empty() && !file->GetReadFailedTypes().empty())
            MarkNotReadNow(*file);
        else
            MarkDamaged();
    } else if (!read) {
        // Reached only with a null file, which has no failure lists to ask.
        MarkDamaged();
    }
    return read;
}

bool CScrSample::WriteSubset(CSubsetFile* file) {
    if (file == nullptr)
        return false;
    file->SetSequentialThreshold(kScrSegmentThreshold);
    // The parts are written in the order ReadParts reads them, and the first failure skips the
    // rest.
    const bool written = m_info && m_conditions && m_reportOptions && m_recorded && GetSampleLog() &&
                         CCoordSubset::WriteSubset(file) && m_info->WriteSubset(file) &&
                         m_conditions->WriteSubset(file) && m_reportOptions->WriteSubset(file) &&
                         m_recorded->WriteSubset(file) && GetSampleLog()->WriteSubset(file);
    // Only a root document puts its application name on the file; without a catalogue the name is
    // empty.
    if (IsRoot()) {
        const CFileManager* catalogue = GetCatalogue();
        file->SetAttribute(0, catalogue ? catalogue->GetAppName(GetFileType()) : CStr());
    }
    if (!written)
        return false;
    // The script and the list the file named before are given up only now that everything that
    // replaces them is written.
    if (file == GetSubsetFile()) {
        m_conditions->ReleaseReplacedSegment();
        m_reportOptions->ReleaseReplacedSegment();
    }
    return CSampleBase::WriteSubset(file);
}

bool CScrSample::WriteRecordedData(CSubsetFile* file) {
    return m_recorded && m_recorded->WriteSubset(file);
}

bool CScrSample::WriteToFile(const CFileSpec& spec) {
    if (!IsBound())
        return false;
    CSubsetFile* file = GetSubsetFile();
    // A null spec means the document's own file, just as its own path does.
    const bool ownFile = spec.IsNull() || (file && spec == file->GetFileSpec());
    // The mark blocks only a save over the own file. Saving under another path goes on below.
    if (ownFile && m_damaged) {
        PostUserMessage(CStr(FormatFromResource(kIdsSampleNotSaved) % GetFileSpec().GetDisplayPath()));
        return false;
    }
    if (ownFile && file) {
        SetSegmentThreshold();
        const int status = GetFileStatus();
        // A save that failed part-way is undone at once: left in the file, its writes would land
        // with whatever commits the file next.
        if (status == kFullWriteStatus || status == HUB_EDIT_WRITE)
            return file->RollbackUnless(WriteSubset(file));
        // In this status only the recorded data and the log are written; information, conditions
        // and report options are left as the file has them. Only a root document commits here.
        if (status == kRunWriteStatus) {
            const bool written = m_recorded && GetSampleLog() && m_recorded->WriteSubset(file) &&
                                 GetSampleLog()->WriteSubset(file);
            return written && (!IsRoot() || file->Commit());
        }
    }
    // Reached for another target, for an own file in a status not handled above, and when there is
    // no open file.
    const bool written = CSampleBase::WriteToFile(spec);
    CSubsetFile* now = GetSubsetFile();
    // True only if the document now stands on the new file. A copy that leaves it on the old one
    // changes neither its segments nor its mark.
    if (written && !ownFile && now && now->GetFileSpec() == spec) {
        // Moved to the new file: the segments it names are those written there, and the blocks
        // held in memory are all in it.
        m_conditions->ReadSubset(now);
        m_reportOptions->ReadSubset(now);
        m_recorded->LetBlocksGo();
        // The mark belonged to the file left behind. A marked document refused under its own path
        // can be saved under a new one, and after the move its next plain save is accepted.
        m_damaged = false;
    }
    return written;
}

void CScrSample::ClearForNewRun() {
    // Needs the recorded data to exist, as there is no null check. Information, conditions and
    // report options stay for the next run.
    m_recorded->Clear();
    SetStatus(SAMPLE_NO_DATA);
}

bool CScrSample::ImportSettings(const CFileSpec& spec, int /*flag*/) {
    // Settings are replaced only in the cleared status and only when all three parts that take
    // them exist.
    if (GetStatus() != kClearedStatus || !m_info || !m_conditions || !m_reportOptions)
        return false;
    {
        // A source that cannot be read whole gives nothing.
        CScrSample source(m_variant, GetHub(), spec, HUB_READ, false);
        // The trial document lives only in this block, so it is gone before the parts below open
        // the same file themselves.
        if (!source.IsBound() || source.IsDamaged())
            return false;
    }
    return m_info->ReadFromFile(spec, HUB_READ) && m_conditions->ReadFromFile(spec, HUB_READ) &&
           m_reportOptions->ReadFromFile(spec, HUB_READ);
}

bool CScrSample::ChooseReports(CWnd* parent) {
    return m_reportOptions && m_reportOptions->ChooseReports(parent);
}

bool CScrSample::CanReport() const {
    // The choice changes only the switches of this copy's sections, never the file.
    return m_reportOptions && m_reportOptions->ChooseReports(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Reports

void CScrSample::AddReportHeader(CReportTypeData& reportType, bool withNote) {
    CReportHeaderData* header = reportType.AddHeader();
    header->SetTitleShown(true);
    header->SetTitle(CStr(kIdsScrReportTitle));
    header->SetTable1Column1(GetSampleHeaderProgramName());
    header->SetTable1Column2Counts(m_recorded ? m_recorded->GetInstrumentText() : CStr(), CStr(), 0, 0);
    header->SetTable1Column3Number(1);
    if (m_info) {
        // Identification text 1 gets a row without a check, while texts 2 and 3 appear only when
        // they are not hidden.
        header->AddTable2Row(m_info->GetCaption(1), m_info->GetIdentText(1));
        for (int n = 2; n <= 3; ++n) {
            if (!m_info->IsTextHidden(n))
                header->AddTable2Row(m_info->GetCaption(n), m_info->GetIdentText(n));
        }
    }
    CDateTime start = m_recorded ? m_recorded->GetStartTime() : CDateTime();
    CDateTime end = m_recorded ? m_recorded->GetEndTime() : CDateTime();
    // A new CDateTime holds the current time, as the printing time below relies on. Without
    // recorded data both times are cleared so that the report does not show the present as the
    // time of the run.
    if (!m_recorded) {
        start.Clear();
        end.Clear();
    }
    CDateTime now;
    header->AddTable3Pair(CStr(kIdsScrHeaderStart), start.FormatDateTime());
    header->AddTable3Pair(CStr(kIdsScrHeaderEnd), end.FormatDateTime());
    header->AddTable3Pair(CStr(kIdsScrHeaderPrinted), now.FormatDateTime());
    header->AddTable2Row(CStr(kIdsScrPathRow), GetFileSpec().GetCompactPath(kCompactPathChars));
    if (m_recorded && m_recorded->IsRunIncomplete())
        header->AddTable2Row(CStr(kIdsScrRunRow), ScrRunMarksText(m_recorded->GetRunMarks()));
    if (withNote && m_info)
        header->SetNoteText(m_info->GetNotes());
}

void CScrSample::AddResultSummary(CReportModel& model) {
    if (!m_reportOptions || !m_conditions || !m_recorded)
        return;
    const CScrRptList& list = m_reportOptions->GetList();
    const bool incomplete = m_recorded->IsRunIncomplete();
    // Verdicts are collected before anything is added to the model, so that no empty summary page
    // is left when there is nothing to say.
    std::vector<SScrSectionVerdict> taken;
    for (std::size_t n = 0; n < list.GetCount(); ++n) {
        CScrRpt* section = list.GetAt(n);
        if (!section->IsEnabled() || !section->HasShownItems(m_recorded.get()))
            continue;
        SScrSectionVerdict verdict = section->GetVerdicts(list.GetRecordings(), m_recorded.get());
        // A section without a flagged text has judged nothing and gets no table.
        if (!verdict.AnyTextFlagged())
            continue;
        // Adjusted before the all-passed test below, which then sees the items as not evaluated
        // instead of passed.
        taken.push_back(incomplete ? JudgedOnIncompleteData(verdict) : std::move(verdict));
    }
    // An incomplete run says so even when it judges nothing.
    if (taken.empty() && !incomplete)
        return;
    CReportTypeData* type = model.AddReportType(CStr(kIdsScrSummaryTitle));
    AddReportHeader(*type, true);
    CReportTextData* heading = type->AddText();
    ReportFontStyle font = heading->GetFont();
    font.style.size = 18;
    font.style.effects = static_cast<BYTE>(font.style.effects | REPORT_FONT_BOLD);
    font.useDefault = 0;
    heading->SetFont(font);
    heading->ClearAnchors();
    heading->SetLayoutFlags();
    heading->SetText(CStr(kIdsScrSummaryTitle));
    heading->SetRect(RECT{30, 0, 775, 20}, true);
    // Starts false for an incomplete run, so neither unmarked sections nor an empty collection can
    // lead to the all-passed row.
    bool allPassed = !incomplete;
    for (const SScrSectionVerdict& verdict : taken)
        allPassed = allPassed && verdict.AllTextsUnmarked();
    CSummaryTableBuilder results(type, heading, CStr(kIdsScrSummaryTable), 75, 775, &model);
    // One row stands for everything when no section has a marked text. With three sections and one
    // of them marked, three tables follow instead, two of them holding just the all-passed row.
    if (allPassed) {
        AddAllPassedRow(results);
        return;
    }
    if (incomplete)
        results.AddRow(CStr(kIdsScrRunRow), ScrRunMarksText(m_recorded->GetRunMarks()));
    CReportDataItemBase* after = results.GetTable();
    for (const SScrSectionVerdict& verdict : taken) {
        CSummaryTableBuilder table(type, after, verdict.GetTitle(), 75, 775, &model);
        if (verdict.AllTextsUnmarked()) {
            AddAllPassedRow(table);
        } else {
            for (const SScrItemVerdict& item : verdict.GetItems()) {
                // In a section with marks, items without a flag get no row.
                if (item.HasAnyFlag())
                    table.AddRow(CStr(item.GetText(), CStr(u":")), CStr(VerdictText(item)));
            }
        }
        // The next section's table is placed after this one; without this step all of them would
        // be anchored to the results table.
        after = table.GetTable();
    }
}

CReportDataItemBase* CScrSample::BuildTestReport(CReportModel& model) {
    AddResultSummary(model);
    // The summary is already in the model here, so a null answer does not mean that the report is
    // empty.
    if (!m_reportOptions || m_reportOptions->GetList().GetCount() == 0)
        return nullptr;
    const CScrRptList& list = m_reportOptions->GetList();
    CReportDataItemBase* last = nullptr;
    for (std::size_t n = 0; n < list.GetCount(); ++n) {
        CScrRpt* section = list.GetAt(n);
        // Skips the same sections as the summary: those switched off and those with no items to
        // show.
        if (!section->IsEnabled() || !section->HasShownItems(m_recorded.get()))
            continue;
        CStr name;
        section->GetName(name);
        // The number is the place in the list, not a count of printed sections. With the second of
        // three switched off, the titles end in 1 and 3.
        CStr title = CStr(boost::wformat(L"%s - %d") % name.ToWide() % (n + 1));
        CReportTypeData* type = model.AddReportType(title);
        AddReportHeader(*type, n == 0);
        // Each section has a report type of its own, so its items start with nothing before them.
        // The answer is the last item of the last section printed.
        last = section->AddResultItems(type, &model, nullptr, list.GetRecordings(), m_recorded.get(),
                                       GetSampleLog());
    }
    return last;
}

CReportDataItemBase* CScrSample::AddContents(CReportTypeData* reportType, CReportModel* model,
                                             CReportDataItemBase* after, bool labelledPath) {
    CReportHeaderData* header = reportType->AddHeader();
    header->SetTitleShown(true);
    header->SetImageShown(false);
    header->SetTitle(CStr(kIdsScrContentsTitle));
    header->SetTable1Column1(GetSampleHeaderProgramName());
    header->SetTable1Column2Counts(m_recorded ? m_recorded->GetInstrumentText() : CStr(), CStr(), 0, 0);
    if (m_info)
        header->AddTable2Row(m_info->GetCaption(1), m_info->GetIdentText(1));
    const CStr path = GetFileSpec().GetCompactPath(kCompactPathChars);
    if (labelledPath)
        header->AddTable2Row(CStr(kIdsScrPathRow), path);
    else
        header->AddTable2ValueRow(path, CStr());
    CDateTime now;
    header->AddTable3Pair(CStr(kIdsScrHeaderPrinted), now.FormatDateTime());
    // Each part takes the item to follow and returns its own last one. A missing part leaves the
    // value alone, and the next part joins on to what came before.
    if (m_info)
        after = m_info->AddReportItems(reportType, model, after);
    if (m_conditions)
        after = m_conditions->AddReportItems(reportType, model, after);
    if (m_reportOptions)
        after = m_reportOptions->AddReportItems(reportType, model, after);
    // In the statuses without data the listing goes straight from the settings to the log.
    if (m_recorded && !IsListingWithoutData(GetStatus()))
        after = m_recorded->AddReportItems(reportType, model, after);
    if (const std::shared_ptr<CSampleLog> log = GetSampleLog()) {
        const std::unique_ptr<CColumnTableBuilder> table = log->CreateLogTable(reportType, model, after);
        after = table->GetTable();
    }
    return after;
}

void CScrSample::BuildContentsReport(CReportModel& model) {
    CStr name = CStr(boost::wformat(L"%s  :  %s") % CStr(kIdsScrContentsOf).ToWide() %
                     GetFileSpec().GetFileName().ToWide());
    // The same text serves as the title of the model and as the name of its only report type.
    model.SetTitle(name);
    CReportTypeData* type = model.AddReportType(name);
    AddContents(type, &model, nullptr, true);
}

CReportDataItemBase* CScrSample::AddSummaryReportItems(CReportTypeData* reportType, CReportModel* model,
                                                       int /*options*/, CReportDataItemBase* after) {
    // The option is not used; the path appears as a bare value here, not under a caption as in
    // BuildContentsReport.
    return AddContents(reportType, model, after, false);
}

void CScrSample::AddSummaryItems(CReportTypeData& reportType, CReportModel& model, int option) {
    AddSummaryReportItems(&reportType, &model, option, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Factories

std::unique_ptr<CCoordSubset> CreateScrSampleVariant0(const CFileSpec& spec, int mode) {
    // Variant 0 makes GetFileType answer kScrSampleType, and variant 1 kScrSampleType067. Both
    // factories report a file that does not bind, but still return the object, so the caller has
    // to check IsBound.
    return std::make_unique<CScrSample>(0, GetFileCatalogue(), spec, mode, true);
}

std::unique_ptr<CCoordSubset> CreateScrSampleVariant1(const CFileSpec& spec, int mode) {
    return std::make_unique<CScrSample>(1, GetFileCatalogue(), spec, mode, true);
}

// ---------------------------------------------------------------------------------------------
// Editors

bool CScrSample::OpenAlternateEditor(HWND parent) {
    return CreateScrSimpleSampleEditor(*this, dynamic_cast<CContainer*>(parent));
}

bool CScrSample::OpenEditor(HWND parent) {
    // A parent that is not a CContainer becomes null in the cast, and OpenEditors answers false
    // for it.
    return OpenEditors(dynamic_cast<CContainer*>(parent));
}

bool CScrSample::OpenEditors(CContainer* container) {
    if (!container || !m_info || !m_conditions || !m_reportOptions)
        return false;
    // The pages that can be made are shown; the set stands only when all three were made.
    const bool info = m_info->OpenEditor(container);
    const bool conditions = m_conditions->OpenEditor(container);
    const bool options = m_reportOptions->OpenEditor(container);
    // Joined only after all three calls were made; calling them inside this expression would skip
    // the later pages once one failed. A false answer can therefore leave some pages open.
    return info && conditions && options;
}
