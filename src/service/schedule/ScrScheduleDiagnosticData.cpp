/*
 * Holds four schedule entries with their run flags and moves them to and from a subset file.
 * OpenUnitSchedule makes the object, whose constructor clears it and then binds it to the file; a
 * file that did not exist before is written at once. The dialog started by Edit changes the
 * entries in memory, and saving them is a separate WriteToFile. For a run, PrepareTestCopy puts a
 * copy of a test into the folder of the current frequency, and ClearPassedRunFlags releases an
 * entry once its window is over.
 */
#include "service/schedule/ScrScheduleDiagnosticData.h"

#include "core/catalogue/FileManager.h"
#include "core/catalogue/Hub.h"
#include "core/data/ByteStream.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/SubsetFile.h"
#include "instrument/InstConfigBase.h"
#include "instrument/InstrumentSystemT300.h"
#include "platform/runtime/Clock.h"
#include "service/document/ScrSample.h"
#include "service/document/ScrTestFiles.h"
#include "service/schedule/ScheduleFolders.h"
#include "service/schedule/ScheduleStrings.h"
#include "service/schedule/ScrSchedDiagDlg.h"

#include <boost/format.hpp>

#include <stdexcept>

namespace {

constexpr int kSchedulePathChars = 54;
constexpr WORD kScheduleDescriptionAttribute = 4;
// Two 8-byte times, the 4-byte test count, then prompt, time-out and run flag with 2 bytes each:
// 16 + 4 + 6 = 26. The trailer is the 4-byte frequency and two 2-byte days. 1 + 4 * 26 + 8 = 113,
// so a field added to WriteBody has to be counted here and in kFixedSize.
constexpr std::size_t kScheduleEntryFixedBytes = 26;
constexpr std::size_t kScheduleTrailerBytes = 8;
static_assert(CScrScheduleDiagnosticData::kFixedSize ==
              1 + IScheduleDiagnostics::kEntries * kScheduleEntryFixedBytes + kScheduleTrailerBytes);

// Drops the date, so that an entry kept on 1 January 1971 can be compared with today: 22:30:00
// gives 81000 on either day.
int ScheduleSecondsOfDay(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

// Whether a time of day lies in the window from start to end, both ends included; a window whose
// end lies before its start runs over midnight.
bool ScheduleWindowHolds(int start, int end, int now) {
    // Equal ends make a window of a single second: a reset entry holds only at 00:00:00.
    if (start <= end)
        return start <= now && now <= end;
    // For 22:00 to 06:00 (79200 to 21600), 02:00 is 7200 and lies before the end, so it is inside;
    // 12:00 is 43200 and meets neither condition.
    return now >= start || now <= end;
}

const SScheduleEntry& NoScheduleEntry() {
    // GetEntry returns a reference, so the empty entry has to outlive the call.
    static const SScheduleEntry none;
    return none;
}

} // namespace

CScrScheduleDiagnosticData::CScrScheduleDiagnosticData(Hub* hub, const CFileSpec& file,
                                                       std::shared_ptr<CInstConfigBase> config)
    : CCoordSubset(hub, file, kScheduleOpenMode, 0), m_config(std::move(config)),
      m_variant(CInstrumentSystemBase::kServiceTestVariant) {
    // Clearing comes before binding, because binding reads an existing schedule over the cleared
    // values; the other way round would wipe what was read. Where nothing is read, the reset
    // entries remain.
    Clear();
    Bind();
    if (!IsBound())
        PostUserStatus(
            CStr(FormatFromResource(kIdsScheduleUnbound) % file.GetCompactPath(kSchedulePathChars).ToWide()));
}

std::time_t CScrScheduleDiagnosticData::ResetTime() {
    std::tm reset{};
    reset.tm_year = 71;
    reset.tm_mon = 0;
    reset.tm_mday = 1;
    reset.tm_isdst = -1;
    const std::time_t time = std::mktime(&reset);
    if (time == static_cast<std::time_t>(-1))
        throw std::invalid_argument("the schedule's reset time cannot be made");
    return time;
}

void CScrScheduleDiagnosticData::Clear() {
    for (int k = 0; k < kEntries; ++k)
        ResetEntry(k);
    m_frequency = kFreqMonthly;
    m_dayOfWeek = 0;
    m_dayOfMonth = 0;
}

void CScrScheduleDiagnosticData::ResetEntry(int k) {
    if (!IsEntry(k))
        return;
    SScheduleEntry& entry = m_entries[static_cast<std::size_t>(k)];
    // ResetTime may throw, and it does so before the first assignment, so the entry is then still
    // as it was.
    entry.start = entry.end = ResetTime();
    entry.tests.clear();
    entry.prompt = 0;
    entry.promptTimeout = kResetPromptTimeout;
    m_runFlags[static_cast<std::size_t>(k)] = 0;
}

void CScrScheduleDiagnosticData::ClearOnceEntry() {
    ResetEntry(kOnce);
}

std::size_t CScrScheduleDiagnosticData::GetSize() const {
    // Has to agree with what WriteBody puts out: the fixed part, which includes the container's
    // version byte, plus each test's own size.
    std::size_t size = kFixedSize;
    for (const SScheduleEntry& entry : m_entries)
        for (const CFileSpec& test : entry.tests)
            size += test.GetSize();
    return size;
}

bool CScrScheduleDiagnosticData::WriteSubset(CSubsetFile* file) {
    // The commit is tried only after the subset was written, and a failure of either answers
    // false.
    return CCoordSubset::WriteSubset(file) && file->Commit();
}

// The version byte (1) is the container's.
WORD CScrScheduleDiagnosticData::WriteBody(std::ostream& os) {
    // ReadBody takes the fields back in exactly this order and width. The times are written as 64
    // bits whatever the size of time_t, so the layout does not depend on the platform.
    for (std::size_t k = 0; k < m_entries.size(); ++k) {
        const SScheduleEntry& entry = m_entries[k];
        NStream::Write(os, static_cast<std::int64_t>(entry.start));
        NStream::Write(os, static_cast<std::int64_t>(entry.end));
        NStream::Write(os, static_cast<DWORD>(entry.tests.size()));
        // Write is called on a copy of each file specification, which leaves the entry itself
        // untouched.
        for (CFileSpec test : entry.tests)
            test.Write(os);
        NStream::Write(os, static_cast<short>(entry.prompt));
        NStream::Write(os, static_cast<short>(entry.promptTimeout));
        NStream::Write(os, m_runFlags[k]);
    }
    NStream::Write(os, static_cast<std::int32_t>(m_frequency));
    NStream::Write(os, m_dayOfWeek);
    NStream::Write(os, m_dayOfMonth);
    return os ? 1 : 0;
}

WORD CScrScheduleDiagnosticData::ReadBody(std::istream& is) {
    for (std::size_t k = 0; k < m_entries.size() && is; ++k) {
        SScheduleEntry& entry = m_entries[k];
        std::int64_t start = 0;
        std::int64_t end = 0;
        DWORD count = 0;
        NStream::Read(is, start);
        NStream::Read(is, end);
        NStream::Read(is, count);
        entry.start = static_cast<std::time_t>(start);
        entry.end = static_cast<std::time_t>(end);
        entry.tests.clear();
        // The count comes from the file, so the loop also ends with the stream: a count larger
        // than the data stops at the first test that cannot be read. That sets the fail bit, which
        // ends the outer loop as well and makes the method answer 0.
        for (DWORD i = 0; i < count && is; ++i) {
            CFileSpec test;
            if (test.Read(is) == 0)
                is.setstate(std::ios::failbit);
            else
                entry.tests.push_back(test);
        }
        short prompt = 0;
        short timeout = 0;
        NStream::Read(is, prompt);
        NStream::Read(is, timeout);
        NStream::Read(is, m_runFlags[k]);
        entry.prompt = prompt;
        // A time-out the dialog cannot give would skip a test before anyone could answer (0) or
        // keep the unit busy for weeks (negative): the reset value stands for it.
        entry.promptTimeout = timeout >= 1 && timeout <= kMaxPromptTimeout ? timeout : kResetPromptTimeout;
    }
    // Read with the 32-bit width WriteBody uses. The value is kept without a range check, so code
    // that uses it as an index has to check it, as the dialog does.
    std::int32_t frequency = 0;
    NStream::Read(is, frequency);
    NStream::Read(is, m_dayOfWeek);
    NStream::Read(is, m_dayOfMonth);
    m_frequency = frequency;
    return is ? 1 : 0;
}

const SScheduleEntry& CScrScheduleDiagnosticData::GetEntry(int k) const {
    return IsEntry(k) ? m_entries[static_cast<std::size_t>(k)] : NoScheduleEntry();
}

SScheduleEntry& CScrScheduleDiagnosticData::EditEntry(int k) {
    // Unlike GetEntry, an index outside 0..3 yields the monthly entry here and not an empty one,
    // so a caller has to check its index before writing.
    return m_entries[static_cast<std::size_t>(IsEntry(k) ? k : 0)];
}

int CScrScheduleDiagnosticData::GetTestCount(int k) const {
    return static_cast<int>(GetEntry(k).tests.size());
}

bool CScrScheduleDiagnosticData::IsEmpty() const {
    for (const SScheduleEntry& entry : m_entries)
        if (!entry.tests.empty())
            return false;
    return true;
}

bool CScrScheduleDiagnosticData::IsPromptEnabled(int k) const {
    return GetEntry(k).prompt != 0;
}

bool CScrScheduleDiagnosticData::GetRunFlag(int k) const {
    return IsEntry(k) && m_runFlags[static_cast<std::size_t>(k)] != 0;
}

void CScrScheduleDiagnosticData::SetRunFlag(int k, bool value) {
    if (IsEntry(k))
        m_runFlags[static_cast<std::size_t>(k)] = value ? 1 : 0;
}

void CScrScheduleDiagnosticData::ClearPassedRunFlags() {
    // One reading of the clock serves all entries. A flag goes only when a call falls outside the
    // window: for 22:00 to 06:00 it stays at 05:00 and is cleared at 07:00. Without a call between
    // two windows, the flag would still be set in the next one.
    const int now = ScheduleSecondsOfDay(NPlatform::CurrentClock().Now());
    for (std::size_t k = 0; k < m_entries.size(); ++k) {
        const SScheduleEntry& entry = m_entries[k];
        if (!ScheduleWindowHolds(ScheduleSecondsOfDay(entry.start), ScheduleSecondsOfDay(entry.end), now))
            m_runFlags[k] = 0;
    }
}

CStr CScrScheduleDiagnosticData::GetTestFilePath() const {
    // The current frequency decides, not the entry a test belongs to, so Frequency() has to be set
    // before PrepareTestCopy is called for an entry's tests.
    return ScheduleFolderOf(m_frequency);
}

bool CScrScheduleDiagnosticData::WriteToFile() {
    return IsBound() && CCoordSubset::WriteToFile(CFileSpec::NullSpec());
}

bool CScrScheduleDiagnosticData::ReadFromFile() {
    return IsBound() && CCoordSubset::ReadFromFile(CFileSpec::NullSpec(), 0);
}

CFileSpec CScrScheduleDiagnosticData::PrepareTestCopy(const CFileSpec& test, int& runningNumber,
                                                      const CStr& serial) {
    CFileManager* catalogue = GetFileCatalogue();
    if (!catalogue || !test.IsRegularFile())
        return CFileSpec();
    CScrSample sample(m_variant, catalogue, test, HUB_READ, false);
    // A test whose read failed is not copied: its copy would run what could not be read.
    if (!sample.IsBound() || sample.IsDamaged() || !sample.GetInfo())
        return CFileSpec();
    CFileSpec copy;
    // The naming function gets a WORD of its own, as the caller's number is an int.
    WORD counter = static_cast<WORD>(runningNumber);
    if (!MakeUniqueTestFileName(sample, copy, counter, serial, GetTestFilePath()))
        return CFileSpec();
    // The number moves on before the copy is written, so one whose writing failed is not offered
    // again. If the counter comes back as 6, the next call starts at 7.
    runningNumber = counter + 1;
    if (!sample.WriteToFile(copy) || !copy.FileExists())
        return CFileSpec();
    return copy;
}

CStr CScrScheduleDiagnosticData::GetTestDescription(const CFileSpec& test) const {
    CFileManager* catalogue = GetFileCatalogue();
    return catalogue ? catalogue->GetFileAttribute(test, kScheduleDescriptionAttribute) : CStr();
}

int CScrScheduleDiagnosticData::Edit() {
    // The dialog works on this object itself and does not write the file. After 1 the caller has
    // to save; after 0 the edits are still in memory until ReadFromFile replaces them.
    CScrSchedDiagDlg dialog(AfxGetMainWnd(), *this);
    return dialog.DoModal() == IDOK ? 1 : 0;
}

std::unique_ptr<CScrScheduleDiagnosticData> OpenUnitSchedule(const std::shared_ptr<CInstConfigBase>& config) {
    CFileManager* catalogue = GetFileCatalogue();
    if (!config || !catalogue || config->GetSchedDiagFileSpec().GetPath().IsEmpty())
        return nullptr;
    const CFileSpec& file = config->GetSchedDiagFileSpec();
    // Asked before the object is made, since afterwards it could no longer be told whether the
    // file was there already. Only a new file gets the cleared schedule; an existing one is not
    // overwritten, even if its schedule could not be read.
    const bool existed = file.FileExists();
    // Binding reads the schedule of an existing file.
    auto schedule = std::make_unique<CScrScheduleDiagnosticData>(catalogue, file, config);
    if (!existed && schedule->IsBound())
        schedule->WriteToFile();
    CreateScheduleFolders();
    // The object is returned even when binding failed; WriteToFile and ReadFromFile then answer
    // false.
    return schedule;
}
