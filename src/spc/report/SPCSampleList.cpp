/*
 * Keeps the sample files of an SPC report and the values one run draws from them, and turns these
 * into positions, a page header and a table. A run goes in a fixed order: CollectFolderSamples in
 * folder mode, StartRun, CollectSample for the samples, OrderSamples, then the output methods.
 * Records stay in the order of the file list; a separate index array gives the displayed order,
 * and the getters that take a position go through it. Problems met on the way are gathered as
 * texts for the run's closing message instead of stopping it.
 */
#include "spc/report/SPCSampleList.h"

#include "app/Defaults.h"
#include "app/MainFrameBase.h"
#include "core/catalogue/FileManager.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/catalogue/FolderAttrCache.h"
#include "core/data/ByteStream.h"
#include "core/runtime/DateTime.h"
#include "forms/files/FileListSelector.h"
#include "forms/files/FileSelector.h"
#include "forms/files/FileTypeTable.h"
#include "hgreports/header/SampleHeaderInfo.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Locale.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportHeaderData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "spc/report/SPCMessageGatherer.h"
#include "spc/values/T3SPCData.h"

#include <boost/format.hpp>

#include <algorithm>
#include <limits>
#include <numeric>
#include <string>

namespace {

constexpr WORD kIdentificationAttribute = 4;
constexpr WORD kStatusAttribute = 3;
constexpr int kSampleSelector = 1;
constexpr int kSampleListRecord = 11;
constexpr UINT kSampleFileType = 300;
constexpr double kSecondsPerDay = 86400.0;

// The listing holds every document of the folder; only sample files are wanted.
bool IsSampleFileName(const CStr& fileName) {
    // Upper case first, so that "run1.smp" passes as well as "RUN1.SMP"; names shorter than the
    // ending are refused before the comparison.
    CStr upper = fileName;
    upper.MakeUpper();
    const std::u16string& name = upper.Value();
    return name.size() >= 4 && name.compare(name.size() - 4, 4, u".SMP") == 0;
}

// A status whose low four bits, read as a signed number, are 4 or 5 means success.
bool IsSuccess(DWORD status) {
    // 0x25 has the low bits 5 and is a success; 0x0C gives 12, read as -4, and is a failure.
    const auto low = static_cast<int>(status & 0xF);
    const int signedLow = low >= 8 ? low - 16 : low;
    return signedLow == 4 || signedLow == 5;
}

constexpr UINT kIdsNoDate = 2293;
constexpr UINT kIdsNotWrittenLine = 19852;
constexpr UINT kIdsEarliest = 2294;
constexpr UINT kIdsLatest = 2295;
constexpr UINT kIdsReported = 2296;
constexpr UINT kIdsLeftOutLabel = 5220;
constexpr UINT kIdsLeftOut = 5221;
constexpr UINT kIdsNumber = 2289;
constexpr UINT kIdsFileName = 2290;
constexpr UINT kIdsIdentification = 2291;
constexpr UINT kIdsDate = 2292;

// Zero or less stands for "no date" and gives the resource text instead of a day in 1970.
CStr DateTimeText(std::int64_t time) {
    if (time <= 0)
        return CStr(kIdsNoDate);
    CDateTime date(static_cast<std::time_t>(time));
    return date.FormatDateTime();
}

// As DateTimeText but without the time of day, for the table's date column.
CStr DateText(std::int64_t time) {
    if (time <= 0)
        return CStr(kIdsNoDate);
    CDateTime date(static_cast<std::time_t>(time));
    return date.FormatDate();
}

// Null when the model gives no column or the table does not take it, so callers must test the
// answer before they append.
STableColumnInfo* AddColumn(CReportTableData& table, CReportModel& model, const CStr& caption, DWORD width,
                            bool right) {
    CDataSetColumn* column = model.NewColumn();
    if (!column)
        return nullptr;
    column->SetName(caption);
    STableColumnInfo* info = table.AddColumn(column->GetId(), caption, column);
    if (!info)
        return nullptr;
    info->displayWidth = width;
    // The centred flag is cleared in both cases; the right flag is then set or cleared, so that
    // nothing of the column's initial alignment remains.
    info->flags &= ~TABLE_COLUMN_CENTRED;
    info->flags = right ? (info->flags | TABLE_COLUMN_RIGHT) : (info->flags & ~TABLE_COLUMN_RIGHT);
    return info;
}

// One object that lasts as long as the program, so GetVariable can hand out its address instead of
// null.
const CBaseSPCVariable& EmptyVariable() {
    static const CBaseSPCVariable empty;
    return empty;
}

} // namespace

CSPCSampleList::CSPCSampleList(CMakeSPCData* maker) : m_maker(maker) {}

CSPCSampleList::~CSPCSampleList() = default;

// Empties the definition and the run data together; ReadBody relies on it to start from nothing.
void CSPCSampleList::Clear() {
    ClearRunData();
    m_files.RemoveAll();
    m_folderMode = 0;
    m_collectedFolder.Empty();
    m_unlisted.clear();
    m_leftOut = 0;
}

// The file list stays, since the definition needs it. The lists of missing, unreadable and
// unwritten samples stay as well; StartRun renews those.
void CSPCSampleList::ClearRunData() {
    m_variables.reset();
    m_order.clear();
    m_records.clear();
    m_earliest = 0;
    m_latest = 0;
}

// The 3 is the version byte and the two bytes of the folder mode; the rest is the file table.
std::size_t CSPCSampleList::GetSize() const {
    return m_files.GetSize() + 3;
}

// An index past the end gives the table's default entry, so the reference is valid for any i.
const CFileSpec& CSPCSampleList::GetSampleFile(WORD i) const {
    return i < m_files.GetCount() ? m_files[i] : m_files.GetDefault();
}

void CSPCSampleList::AddSampleFile(const CFileSpec& spec) {
    m_files.Add(spec);
}

// A stored number outside the known range falls back to the order by time, which keeps an invalid
// value out of the enum.
CSPCSampleList::ESort CSPCSampleList::SortFromStored(short stored) {
    return stored >= kSortByTime && stored <= kSortDays ? static_cast<ESort>(stored) : kSortByTime;
}

// The layout is the folder mode, in version 1 a text, then the file table. The text has to be read
// even though it is dropped, or the table would be read from the wrong place.
WORD CSPCSampleList::ReadBody(std::istream& is) {
    Clear();
    short folderMode = 0;
    if (!NStream::Read(is, folderMode))
        return 0;
    m_folderMode = folderMode;
    // Version 1 kept a text here that nothing uses.
    if (GetVersionByte() == 1) {
        CStr dropped;
        dropped.Read(is);
        if (!is)
            return 0;
    }
    return m_files.Read(is) != 0 && is ? 1 : 0;
}

// Writes the layout without the text of version 1.
WORD CSPCSampleList::WriteBody(std::ostream& os) {
    NStream::Write(os, m_folderMode);
    return m_files.Write(os) != 0 && os ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// The run

std::vector<int> CSPCSampleList::ExcludedCategories() const {
    // Without a maker this is 0, which matches no category, so all five are excluded. With 3 as
    // the maker's own category the result is 1, 2, 4, 5.
    const int own = m_maker ? m_maker->GetUnfilteredCategory() : 0;
    std::vector<int> categories;
    for (int category = 1; category <= 5; ++category) {
        if (category != own)
            categories.push_back(category);
    }
    return categories;
}

// The folder entry of a folder-mode list names its folder with the sample mask; no sample file
// has a wildcard in its name.
CStr CSPCSampleList::KeptFolder() const {
    // Looking at entry 0 is enough, because SelectSamples adds the folder entry before the single
    // files.
    if (m_files.GetCount() == 0 || !m_files[0].HasWildcards())
        return CStr();
    return m_files[0].GetFolder();
}

// The list's own folder comes first, then the one the sample selector remembers. The answer is
// empty when there is no file subsystem either.
CStr CSPCSampleList::GetListedFolder() const {
    const CStr kept = KeptFolder();
    if (!kept.IsEmpty())
        return kept;
    const CFileSubsystem* files = GetFileSubsystem();
    return files ? files->FindSelectorInfo(kSampleSelector).GetFolder() : CStr();
}

// The dialog works on local copies of the paths and the folder mode, so a cancel leaves the list
// exactly as it was. False also means that the file type record was not found.
bool CSPCSampleList::SelectSamples(const CStr& caption, CWnd* parent) {
    const FileTypeRecord* shared = FindFileTypeRecord(kSampleListRecord);
    if (!shared)
        return false;
    std::vector<CStr> paths;
    for (WORD i = 0; i < m_files.GetCount(); ++i) {
        // The folder entry is a mask and not a sample, so it is not offered as a chosen file.
        if (!m_files[i].HasWildcards())
            paths.push_back(m_files[i].GetPath());
    }
    CFileSelectorInfo* info = nullptr;
    if (CFileSubsystem* files = GetFileSubsystem())
        info = &files->FindSelectorInfo(kSampleSelector);
    const CDefaults* defaults = GetProgramDefaults();
    const CStr mask = defaults ? defaults->GetFileMask(kSampleFileType) : CStr(u"*.SMP");
    CFileSpec start{mask};
    // A folder-mode list reopens on its own folder.
    const CStr kept = m_folderMode != 0 ? KeptFolder() : CStr();
    if (!kept.IsEmpty())
        start.SetFolder(kept);
    else if (info)
        start.SetFolder(info->GetFolder());
    // Copied, because the caption, mask and label changes are meant for this one dialog and not
    // for the shared record.
    FileTypeRecord record = *shared;
    record.title = caption;
    record.mask = mask;
    record.okLabel.Empty();
    record.hasDescriptionField = 0;
    // The statuses the main window's file lists show.
    const CMainFrameBase* frame = CMainFrameBase::GetMainFrame();
    const int statusMask = frame ? static_cast<int>(frame->GetReportFlagsUnion()) : 0;
    bool folderMode = m_folderMode != 0;
    CFileListSelector selector(record, paths, &folderMode, statusMask, start.GetPath(), info, -1, parent);
    for (int category : ExcludedCategories())
        selector.ExcludeAppCategory(category);
    if (!selector.Run())
        return false;
    // From here on the old list is replaced. The folder entry must go in first, since KeptFolder
    // looks for it at index 0.
    m_files.RemoveAll();
    m_folderMode = folderMode ? 1 : 0;
    if (folderMode) {
        CFileSpec folder{mask};
        folder.SetFolder(selector.GetFolder());
        m_files.Add(folder);
    }
    for (const CStr& path : paths)
        m_files.Add(CFileSpec(path));
    return true;
}

void CSPCSampleList::CollectFolderSamples() {
    // The folder is worked out before the call, because the collection empties the file table that
    // GetListedFolder reads it from.
    if (m_folderMode != 0)
        CollectFolderSamples(GetListedFolder());
}

// Replaces the list by the samples found in the folder now. The folder entry goes too, so
// KeptFolder is empty afterwards; m_collectedFolder still holds the folder used. Without a
// catalogue the list ends up empty.
void CSPCSampleList::CollectFolderSamples(const CStr& folder) {
    if (m_folderMode == 0)
        return;
    m_collectedFolder = folder;
    CFileManager* catalogue = GetFileCatalogue();
    m_files.RemoveAll();
    m_unlisted.clear();
    m_leftOut = 0;
    if (!catalogue)
        return;
    CFileSpec mask;
    mask.SetFolder(folder);
    std::vector<CAppNameEntry> exclude{CAppNameEntry(kStatusAttribute, CStr(u"8"), 0)};
    // The same categories that the selection dialog hides, so that a folder run takes no sample
    // the user could not have picked there.
    for (int category : ExcludedCategories())
        CFileSelector::AddAppCategoryConditions(exclude, category);
    std::vector<CatalogRecord> records;
    catalogue->CollectFileData(mask, records, {}, exclude);
    for (const CatalogRecord& record : records) {
        if (!IsSampleFileName(record.fileName))
            continue;
        CFileSpec spec;
        spec.SetFolder(folder);
        spec.SetFileName(record.fileName);
        // The table counts in 16 bits; what does not fit is counted, never dropped without a word.
        if (m_files.Add(spec) < 0)
            ++m_leftOut;
    }
    // The listing told nobody about the files it could not read; the run's closing message does.
    catalogue->CollectUnreadable(mask, records);
    // The problem texts wait in m_unlisted until StartRun copies them into the run's list of
    // unreadable samples.
    for (const CatalogRecord& record : records) {
        if (IsSampleFileName(record.fileName))
            m_unlisted.push_back(record.problem);
    }
}

// Must follow the folder collection, because the records and the order are sized from the file
// list as it stands now, and must precede CollectSample, which refuses an index without a record.
// It takes the variable table over.
void CSPCSampleList::StartRun(std::unique_ptr<CSPCVarTable> variables) {
    ClearRunData();
    m_variables = std::move(variables);
    m_records.assign(m_files.GetCount(), SSPCSampleRecord{});
    m_notWritten.clear();
    // Copied and not moved, so that another run on the same listing names these files again. A
    // list of chosen files has no listing and starts empty.
    m_unreadable = m_folderMode != 0 ? m_unlisted : std::vector<CStr>{};
    m_missing.clear();
    // The identity order makes the display getters usable before OrderSamples has run.
    m_order.resize(m_files.GetCount());
    std::iota(m_order.begin(), m_order.end(), WORD{0});
}

// Here k is a place in the file list, not a displayed position. False means that no values were
// collected; the record then keeps its initial values, and the sample still has its row in the
// table.
bool CSPCSampleList::CollectSample(WORD k, const CBaseSPCVarList& list, bool force, bool save) {
    if (k >= m_records.size())
        return false;
    SSPCSampleRecord& record = m_records[k];
    const CFileSpec& spec = GetSampleFile(k);
    // Fetched before the data is made, so that a sample that fails below still shows its
    // identification.
    if (CFileManager* catalogue = GetFileCatalogue())
        record.identification = catalogue->GetFileAttribute(spec, kIdentificationAttribute);
    // A damaged sample would stop the run with its boxes until dismissed; the closing message
    // names them instead.
    CSPCMessageGatherer gathered;
    // The texts are copied into the member because the gatherer ends with this call.
    const auto keepGathered = [this, &gathered] {
        m_unreadable.insert(m_unreadable.end(), gathered.GetGathered().begin(), gathered.GetGathered().end());
    };
    DWORD status = kNoMaker;
    CBaseSPCData* made = nullptr;
    if (m_maker)
        m_maker->MakeSPCData(status, spec, made);
    // Owned before the status is tested, so an object that came with a failing status is freed as
    // well.
    std::unique_ptr<CBaseSPCData> data(made);
    if (!IsSuccess(status) || !data) {
        // A file deleted since it was chosen has nothing to say but that it is gone.
        if (!spec.HasWildcards() && !spec.FileExists()) {
            record.missing = true;
            m_missing.push_back(spec.GetDisplayPath());
            return false;
        }
        keepGathered();
        return false;
    }
    // The messages are kept after the update, so that those it causes are included with those from
    // making the data.
    data->UpdateValues(list, force, save);
    keepGathered();
    // Values that could not be written into the sample are noted for the user, but the sample
    // itself still counts and its values go into the report.
    if (!data->GetNotWrittenReason().IsEmpty())
        m_notWritten.emplace_back(CStr(FormatFromResource(kIdsNotWrittenLine) % spec.GetDisplayPath() %
                                       data->GetNotWrittenReason()));
    record.analysisTime = data->GetAnalysisTime();
    // A record has room for kMaxValues values; further variables are not collected.
    const WORD count = std::min<WORD>(GetVariableCount(), SSPCSampleRecord::kMaxValues);
    for (WORD v = 0; v < count; ++v) {
        const CBaseSPCVariable* variable = (*m_variables)[v];
        double value = 0.0;
        const bool found = variable && data->FindValue(*variable, value);
        // A value that was not found is stored as 0.0, which could also be a real result. The
        // present mark tells the two apart, so it has to be asked first.
        record.present[v] = found ? 1 : 0;
        record.values[v] = found ? value : 0.0;
    }
    // A time of 0 means undated and must not become the earliest. The times 0, 500 and 300 give
    // the latest 500 and the earliest 300; m_earliest at 0 means that no dated sample has come
    // yet.
    if (record.analysisTime != 0) {
        m_latest = std::max(m_latest, record.analysisTime);
        if (m_earliest == 0 || record.analysisTime < m_earliest)
            m_earliest = record.analysisTime;
    }
    return true;
}

// A stable sort: samples with equal keys keep the list's order, so that a run repeats itself.
void CSPCSampleList::OrderSamples(ESort type) {
    // Remembered for GetUndatedOnTimeAxis, which has to know the axis this order was made for.
    m_orderType = type;
    m_order.resize(m_records.size());
    std::iota(m_order.begin(), m_order.end(), WORD{0});
    // The names are compared by full path under the current locale, so samples from the same
    // folder stay together.
    if (type == kSortByName) {
        const NPlatform::ILocale& locale = NPlatform::CurrentLocale();
        std::stable_sort(m_order.begin(), m_order.end(), [this, &locale](WORD a, WORD b) {
            return locale.Compare(GetSampleFile(a).GetPath().Value(), GetSampleFile(b).GetPath().Value(),
                                  false) < 0;
        });
        return;
    }
    // The other types all sort by analysis time, with undated samples in front. The times 300, 0,
    // 200 give the order 1, 2, 0: the first displayed sample is file 1.
    std::stable_sort(m_order.begin(), m_order.end(), [this](WORD a, WORD b) {
        return m_records[a].analysisTime < m_records[b].analysisTime;
    });
}

WORD CSPCSampleList::GetVariableCount() const {
    return m_variables ? m_variables->GetCount() : 0;
}

// Does not answer null: a bad index, or an empty place in the table, gives the shared empty
// variable, so callers may use the result directly.
const CBaseSPCVariable* CSPCSampleList::GetVariable(WORD v) const {
    const CBaseSPCVariable* variable = v < GetVariableCount() ? (*m_variables)[v] : nullptr;
    return variable ? variable : &EmptyVariable();
}

// Turns a displayed position into an index of the file list. A position past the order comes back
// unchanged and is then caught by the range checks of the record and file getters.
WORD CSPCSampleList::GetDisplayedFile(WORD i) const {
    return i < m_order.size() ? m_order[i] : i;
}

const SSPCSampleRecord& CSPCSampleList::GetDisplayedRecord(WORD i) const {
    // Stands in for positions without a record, so the reference outlives the call.
    static const SSPCSampleRecord none;
    const WORD file = GetDisplayedFile(i);
    return file < m_records.size() ? m_records[file] : none;
}

bool CSPCSampleList::HasValue(WORD i, WORD v) const {
    // The range tests come first and guard the array access. A variable beyond the table has no
    // value even where the record has room for it.
    return v < SSPCSampleRecord::kMaxValues && v < GetVariableCount() &&
           GetDisplayedRecord(i).present[v] != 0;
}

// Gives 0.0 for an absent value as well as for a true zero; ask HasValue where the difference
// matters.
double CSPCSampleList::GetValue(WORD i, WORD v) const {
    return v < SSPCSampleRecord::kMaxValues ? GetDisplayedRecord(i).values[v] : 0.0;
}

// Converts the stored value into the display form of the variable's own formatter, so the charts
// and the table must not convert it again.
double CSPCSampleList::GetDisplayValue(WORD i, WORD v) const {
    return GetVariable(v)->MakeNumeric().GetFormatter().ToDisplay(GetValue(i, v));
}

namespace {

// The two other types place samples by their number, so a sample without a date still has a place
// there.
bool IsTimeAxis(CSPCSampleList::ESort type) {
    return type == CSPCSampleList::kSortDate || type == CSPCSampleList::kSortMinutes ||
           type == CSPCSampleList::kSortDays;
}

} // namespace

// To be asked before GetXPosition on a time axis, where an undated sample would land far to the
// left of the dated ones.
bool CSPCSampleList::IsOnAxis(ESort type, WORD i) const {
    return !IsTimeAxis(type) || GetDisplayedRecord(i).analysisTime > 0;
}

std::vector<CStr> CSPCSampleList::GetUndatedOnTimeAxis() const {
    std::vector<CStr> files;
    if (!IsTimeAxis(m_orderType))
        return files;
    for (WORD i = 0; i < m_records.size(); ++i) {
        // Missing files are left out because CollectSample has already put them into a list of
        // their own. The rest come in displayed order.
        if (!IsOnAxis(m_orderType, i) && !GetDisplayedRecord(i).missing)
            files.push_back(GetSampleFile(GetDisplayedFile(i)).GetDisplayPath());
    }
    return files;
}

// The minute and day axes count from m_earliest, so the positions are final only when the last
// sample has been collected.
double CSPCSampleList::GetXPosition(ESort type, WORD i) const {
    const auto t = static_cast<double>(GetDisplayedRecord(i).analysisTime);
    const auto t0 = static_cast<double>(m_earliest);
    switch (type) {
    case kSortDate:
        // Gives a decimal year: 63072000 seconds are 730 days, the start of 1972 in Unix time. A
        // time 31557600 seconds later, 365.25 days, gives 1973.0.
        return (t - 63072000.0) / kSecondsPerDay / 365.25 + 1972.0;
    case kSortMinutes:
        // The earliest sample stands at 1 and not at 0: with t0 = 1000, a time of 1120 gives 3.0.
        // The day axis works alike, so a sample one day later stands at 2.0.
        return (t - t0) / 60.0 + 1.0;
    case kSortDays:
        return (t - t0) / kSecondsPerDay + 1.0;
    case kSortByTime:
    case kSortByName:
        break;
    }
    // The samples are evenly spaced by displayed position, counted from 1.
    return static_cast<double>(i) + 1.0;
}

// ---------------------------------------------------------------------------------------------
// Output

void CSPCSampleList::AddReportHeader(CReportTypeData& type, bool showTitle, const CStr& title, bool showLogo,
                                     const CStr& logoFile, double logoHeight, double logoWidth) const {
    CReportHeaderData* header = type.AddHeader();
    if (!header)
        return;
    header->SetTitleShown(showTitle);
    header->SetTitle(title);
    header->SetImageShown(showLogo);
    // The image file is set only when the logo is wanted and exists; the shown flag and the size
    // are set regardless.
    const CFileSpec logo = FindHeaderLogo(logoFile);
    if (showLogo && logo.FileExists())
        header->SetImageFile(logo.GetPath());
    header->SetImageSize(logoHeight, logoWidth);
    header->SetTable1Column1(GetSampleHeaderProgramName());
    header->SetTable1Column3Number(1);
    // Both times come from the collected samples, so the header has to be added after the
    // collection. With no dated sample they print the "no date" text.
    header->AddTable3Pair(CStr(kIdsEarliest), DateTimeText(m_earliest));
    header->AddTable3Pair(CStr(kIdsLatest), DateTimeText(m_latest));
    header->AddTable3Pair(CStr(kIdsReported), DateTimeText(NPlatform::CurrentClock().Now()));
    if (m_leftOut > 0)
        header->AddTable3Pair(CStr(kIdsLeftOutLabel), LeftOutText());
}

// Empty when the whole folder fitted into the table; otherwise the text gives the number left out
// and the number taken.
CStr CSPCSampleList::LeftOutText() const {
    if (m_leftOut == 0)
        return CStr();
    return CStr(FormatFromResource(kIdsLeftOut) % m_leftOut % GetSampleCount());
}

// One row per sample in displayed order. Each column gets an entry for each row, also where a
// value is absent, because the columns are filled separately and would otherwise slip against each
// other. Null when the type gives no table.
CReportTableData* CSPCSampleList::AddValueTable(CReportTypeData& type, CReportModel& model,
                                                CReportDataItemBase* anchor, const CStr& title) const {
    CReportTableData* table = type.AddTable();
    if (!table)
        return nullptr;
    table->SetTitle(title);
    table->SetShowTitle(true);
    table->SetRect(RECT{30, 0, 775, 14}, true);
    // With an anchor the table is tied to that item with a distance of 6; without one, any anchors
    // it has are removed.
    if (anchor)
        table->AnchorTo(anchor, 6);
    else
        table->ClearAnchors();
    table->SetOptionBit1(false);
    table->SetShowHeader(true);
    table->SetOptionBit2(false);
    const WORD n = GetSampleCount();
    STableColumnInfo* number = AddColumn(*table, model, CStr(kIdsNumber), 35, true);
    STableColumnInfo* name = AddColumn(*table, model, CStr(kIdsFileName), 100, false);
    // The date column is wide enough for a date on one line ("11 Jan 2026"); the identification
    // gives up the room.
    STableColumnInfo* ident = AddColumn(*table, model, CStr(kIdsIdentification), 160, false);
    STableColumnInfo* date = AddColumn(*table, model, CStr(kIdsDate), 105, true);
    for (WORD i = 0; i < n; ++i) {
        const SSPCSampleRecord& record = GetDisplayedRecord(i);
        if (number) {
            CStr position;
            // Rows are numbered from 1, which matches the x positions of the axes that go by
            // number.
            position = std::to_string(i + 1);
            number->column->AppendString(position);
        }
        if (name)
            name->column->AppendString(GetSampleFile(GetDisplayedFile(i)).GetFileName());
        if (ident)
            ident->column->AppendString(record.identification);
        if (date)
            date->column->AppendString(DateText(record.analysisTime));
    }
    const WORD variables = std::min<WORD>(GetVariableCount(), SSPCSampleRecord::kMaxValues);
    for (WORD v = 0; v < variables; ++v) {
        const CBaseSPCVariable& variable = *GetVariable(v);
        // The variables share 345 evenly: three get 115 each, four get 86 by whole division. With
        // the 400 of the four fixed columns that fills the table's width of 745, from 30 to 775,
        // so a change to one width calls for a change to another. The division is inside the loop,
        // so the count is at least 1.
        STableColumnInfo* info = AddColumn(*table, model, variable.GetColumnText(), 345 / variables, true);
        if (!info)
            continue;
        std::vector<double> values;
        // NaN holds the row of an absent value; a 0.0 would look like a measured result.
        for (WORD i = 0; i < n; ++i)
            values.push_back(HasValue(i, v) ? GetDisplayValue(i, v)
                                            : std::numeric_limits<double>::quiet_NaN());
        info->column->AppendNumbers(values.data(), static_cast<int>(values.size()));
        const TFormattedNumeric<double> first = variable.MakeNumeric();
        // The first displayed sample decides the number format of the whole column. If it has no
        // value, or there are no samples, the format is chosen from a zero.
        const double shown = n > 0 ? GetDisplayValue(0, v) : 0.0;
        CReportTableData::ApplyColumnFormat(info, first.GetFormatter().ResolveDisplayFormat(shown));
    }
    return table;
}
