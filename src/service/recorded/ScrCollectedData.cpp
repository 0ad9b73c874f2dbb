// The recorded data of a service test.

#include "service/recorded/ScrCollectedData.h"

#include "core/catalogue/BaseRequest.h"
#include "core/catalogue/Hub.h"
#include "core/data/ByteStream.h"
#include "core/storage/SubsetFile.h"
#include "link/ScrRecBlockSet.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/ReportTableData.h"
#include "sample/log/SampleLog.h"
#include "service/ServiceStrings.h"
#include "service/recorded/ScrCollDataBlock.h"
#include "service/recorded/ScrCollDataNotify.h"
#include "service/recorded/ScrCollTableData.h"

#include <boost/format.hpp>

#include <algorithm>
#include <set>

namespace {

// Turns the recording blocks a unit sends into records of 128 tables, and reads, writes and
// reports the result. AppendRecordingBlock checks a block, passes its new records to the table it
// names and then tells the observers; the tables come back for fresh block ids and, before they
// release a block with unwritten records, for a save of the document. The main record holds
// counters, texts, times, step results and block tables, while the records themselves lie in
// separate block segments. WriteSubset therefore writes the main record first and the blocks after
// it, and ReadBody accepts the older layouts as well.
constexpr WORD kLegacyTables = 32;
constexpr int kLegacyTextBytes = 64;

bool IsWritingStatus(int status) {
    return status == HUB_EXCLUSIVE || status == kRunWriteStatus || status == kFullWriteStatus ||
           status == HUB_EDIT_WRITE;
}

// Zeroes the whole array before reading, so a version 1 record with 32 words leaves entries 32 to
// 127 at 0. The count must not exceed N.
template <std::size_t N> bool ReadWords(std::istream& is, std::array<WORD, N>& words, std::size_t count) {
    words.fill(0);
    for (std::size_t i = 0; i < count; ++i) {
        if (!NStream::Read(is, words[i]))
            return false;
    }
    return true;
}

} // namespace

CScrCollectedData::CScrCollectedData(CCoordSubset* parent) : CollectedDataBase(parent) {
    // The tables must exist before Bind, which reads the stored record into them.
    for (auto& table : m_tables)
        table = std::make_unique<CScrCollTableData>(this);
    if (CSubsetFile* file = GetSubsetFile())
        file->SetSequentialThreshold(kScrSegmentThreshold);
    Bind();
}

CScrCollectedData::~CScrCollectedData() {
    // The blocks are children of this subset and leave it first.
    LetBlocksGo();
}

CScrCollTableData* CScrCollectedData::GetTable(WORD index) const {
    return index < kTableCount ? m_tables[index].get() : nullptr;
}

short CScrCollectedData::GetStepResult(int step) const {
    const auto found = m_stepResults.find(step);
    return found == m_stepResults.end() ? 0 : found->second;
}

void CScrCollectedData::AddObserver(CScrCollDataNotify* observer) {
    m_observers.push_back(observer);
}

// Removes one entry per call, so an observer that was added twice is still told once more.
void CScrCollectedData::RemoveObserver(CScrCollDataNotify* observer) {
    const auto found = std::find(m_observers.begin(), m_observers.end(), observer);
    if (found != m_observers.end())
        m_observers.erase(found);
}

void CScrCollectedData::Log(const CStr& text) {
    if (const std::shared_ptr<CSampleLog> log = m_log.lock())
        log->AddEntry(CDateTime(), text);
}

// ---------------------------------------------------------------------------------------------
// Appending

EScrBlockAppend CScrCollectedData::AppendRecordingBlock(const BYTE* block, UINT length) {
    // A block fails here on a bad header or a table index of 128 or more. The sound flag also
    // guards the log text below, which names table 0 when the header cannot be relied on.
    NScrRecBlock::SHeader header;
    const bool sound = NScrRecBlock::ReadHeader(block, length, header) && header.array < kTableCount;
    CScrCollTableData* table = sound ? m_tables[header.array].get() : nullptr;
    if (table == nullptr || (table->RecordCount != 0 && table->ValueCount != header.channels)) {
        Log(CStr(FormatFromResource(kIdsScrBlockMalformed) % (sound ? header.array : 0) % length));
        MarkRun(kRecordsMissing);
        return EScrBlockAppend::Malformed;
    }
    const WORD t = header.array;
    // First block of an empty table: the counters start afresh, and the check that follows takes
    // over the block's own number if it is not 0.
    if (table->RecordCount == 0 && m_taken[t] == 0) {
        m_valuesPerRecord[t] = header.channels;
        m_sequence[t] = 0;
    }
    // m_sequence holds the number of the block being filled and m_taken how many of its records
    // are already stored. A different number means a different block, so its records are taken
    // from the first one.
    if (m_sequence[t] != header.number) {
        m_sequence[t] = header.number;
        m_taken[t] = 0;
    }
    bool dropped = false;
    // The same block may arrive again with more records. If number 5 came with 3 records and
    // returns with 7, only records 3 to 6 are appended.
    for (UINT i = m_taken[t]; i < header.records; ++i) {
        if (!table->AppendRecord(ScrRecBlockRecordAt(block, header.channels, i), header.channels))
            dropped = true;
    }
    // Dropped records count as taken too, so a repeat of the block does not try them again. The
    // maximum keeps a shorter repeat from lowering the count, which would store records twice.
    m_taken[t] = std::max(m_taken[t], header.records);
    if (dropped)
        MarkRun(kRecordsMissing);
    if (dropped && !m_dropLogged[t]) {
        m_dropLogged[t] = true;
        Log(CStr(FormatFromResource(kIdsScrRecordsDropped) % t));
    }
    table->NotifyObservers();
    // An observer may not change the list while it is told; a copy keeps the walk safe anyway.
    const std::vector<CScrCollDataNotify*> observers = m_observers;
    for (CScrCollDataNotify* observer : observers)
        observer->OnNewData();
    // A full block gets no more records, so the next number is expected with none taken.
    if (header.full != 0) {
        ++m_sequence[t];
        m_taken[t] = 0;
    }
    return dropped ? EScrBlockAppend::RecordsDropped : EScrBlockAppend::Appended;
}

// Takes one more than the highest last id of all tables, which works because ids rise within a
// table. With last ids 2004 and 2007 the result is 2008; once 2999 is in use it is 0. Gaps below
// the highest id are not filled.
WORD CScrCollectedData::NextFreeBlockId() const {
    DWORD next = CScrCollDataBlock::kFirstId;
    for (const auto& table : m_tables) {
        const WORD last = table->GetLastBlockId();
        if (last != 0 && static_cast<DWORD>(last) + 1 > next)
            next = static_cast<DWORD>(last) + 1;
    }
    return next <= CScrCollDataBlock::kLastId ? static_cast<WORD>(next) : 0;
}

bool CScrCollectedData::HoldsUnsavedRecords() const {
    return std::any_of(m_tables.begin(), m_tables.end(),
                       [](const auto& table) { return table->HoldsUnsavedRecords(); });
}

void CScrCollectedData::LetBlocksGo() {
    for (const auto& table : m_tables)
        table->DropLoadedBlock();
}

// The table does not look at the result: it asks the block itself whether its records reached the
// disk, and keeps it in memory if not.
bool CScrCollectedData::SaveDocumentForBlock() {
    if (!IsWritingStatus(GetFileStatus()))
        return false;
    return GetRoot()->WriteToFile(CFileSpec::NullSpec());
}

// ---------------------------------------------------------------------------------------------
// Writing and reading

bool CScrCollectedData::WriteSubset(CSubsetFile* file) {
    if (file == nullptr)
        return false;
    // Set before anything is written, since the target may be a file other than the one the
    // constructor prepared.
    file->SetSequentialThreshold(kScrSegmentThreshold);
    if (!CollectedDataBase::WriteSubset(file))
        return false;
    // Another file has none of the blocks yet, so all that hold records are copied; the own file
    // needs just those with unwritten records.
    if (file != GetSubsetFile())
        return CopyBlocksInto(file);
    for (const auto& table : m_tables) {
        if (!table->WriteLoadedBlock(file))
            return false;
    }
    return true;
}

bool CScrCollectedData::CopyBlocksInto(CSubsetFile* target) {
    for (const auto& table : m_tables) {
        const auto& blocks = table->GetBlocks();
        for (std::size_t entry = 0; entry < blocks.size(); ++entry) {
            if (blocks[entry].records == 0)
                continue;
            // The loaded block may hold records the own file has not seen yet.
            if (CScrCollDataBlock* loaded = table->GetLoadedBlock(entry)) {
                if (!target->WriteSubset(*loaded) || !target->Flush())
                    return false;
                continue;
            }
            // A block not in memory is read from the own file into a temporary one, so the copy
            // does not disturb the table's loaded block. A record count that differs from the
            // table's entry ends the copy with a failure.
            CScrCollDataBlock block(blocks[entry].id, blocks[entry].records, this);
            if (!block.IsBound() || block.GetRecordCount() != blocks[entry].records ||
                !target->WriteSubset(block) || !target->Flush())
                return false;
        }
    }
    return true;
}

bool CScrCollectedData::ReadSubset(CSubsetFile* file) {
    if (CCoordSubset::ReadSubset(file))
        return true;
    // ReadBody can fail halfway with some tables already filled; clearing keeps such a partial
    // state from being used.
    Clear();
    return false;
}

void CScrCollectedData::OnNotify(const CHubKey& key, CBaseRequest& event) {
    const int status = GetFileStatus();
    // HUB_EDIT_WRITE is a writing status for SaveDocumentForBlock but is not listed here, so in
    // that status the event goes to the base class.
    if (event.GetKind() == kCollectedWriteAccess && IsOwnSubsetKey(key) &&
        (status == HUB_EXCLUSIVE || status == kRunWriteStatus || status == kFullWriteStatus)) {
        // Another holder wrote the data: this copy takes the file's.
        ReadSubset(GetSubsetFile());
        return;
    }
    CollectedDataBase::OnNotify(key, event);
}

// Writes the main record alone; blocks in memory are not written by this call.
bool CScrCollectedData::SaveRecordedData(CSubsetFile* file) {
    return CollectedDataBase::WriteSubset(file);
}

void CScrCollectedData::Clear() {
    for (const auto& table : m_tables)
        table->Clear();
    m_valuesPerRecord.fill(0);
    m_sequence.fill(0);
    m_taken.fill(0);
    // Lets the next run log its dropped records again.
    m_dropLogged.fill(false);
    m_instrumentText.Empty();
    m_startTime.Clear();
    m_endTime.Clear();
    m_runMarks = 0;
}

std::size_t CScrCollectedData::GetSize() const {
    // Must agree with WriteBody: the fixed part includes 768 bytes for three arrays of 128 words,
    // and each step result adds 6, four for the step and two for the result.
    std::size_t size = 811 + m_instrumentText.GetStreamSize() + 6 * m_stepResults.size();
    for (const auto& table : m_tables)
        size += table->GetSize();
    return size;
}

// Each table checks just its own ids. An id shared by two tables would make both point at the same
// segment, so the whole set is compared here.
bool CScrCollectedData::AreBlockIdsUnique() const {
    std::set<WORD> ids;
    for (const auto& table : m_tables) {
        for (const auto& entry : table->GetBlocks()) {
            if (!ids.insert(entry.id).second)
                return false;
        }
    }
    return true;
}

WORD CScrCollectedData::ReadBody(std::istream& is) {
    const BYTE version = GetVersionByte();
    for (const auto& table : m_tables)
        table->Clear();
    // Version 1 stored 32 counters per array and 32 tables; the remaining tables stay empty as
    // cleared above.
    const std::size_t counters = version == 1 ? kLegacyTables : kTableCount;
    if (!ReadWords(is, m_valuesPerRecord, counters) || !ReadWords(is, m_sequence, counters) ||
        !ReadWords(is, m_taken, counters))
        return 0;
    // Up to version 2 the text is a narrow field of 64 bytes; later versions use the string's own
    // stored form.
    if (version <= 2)
        m_instrumentText.ReadNarrow(is, kLegacyTextBytes);
    else
        m_instrumentText.Read(is);
    if (!is)
        return 0;
    const std::size_t tables = version == 1 ? kLegacyTables : kTableCount;
    for (std::size_t i = 0; i < tables; ++i) {
        if (m_tables[i]->Read(is) == 0)
            return 0;
    }
    if (!m_startTime.Read(is) || !m_endTime.Read(is))
        return 0;
    if (version >= 4) {
        DWORD count = 0;
        // The count is checked against the bytes left, 6 per entry, before the loop relies on it.
        if (!NStream::Read(is, count) || !NStream::CanRead(is, 6ULL * count))
            return 0;
        for (DWORD i = 0; i < count; ++i) {
            std::int32_t step = 0;
            std::int16_t result = 0;
            if (!NStream::Read(is, step) || !NStream::Read(is, result))
                return 0;
            m_stepResults.emplace(step, result);
        }
    }
    // Records before version 5 carry no marks, so the value must not survive from earlier data.
    m_runMarks = 0;
    if (version >= 5 && !NStream::Read(is, m_runMarks))
        return 0;
    return AreBlockIdsUnique() ? 1 : 0;
}

// Writes the newest layout whatever version was read. The order of the fields must match ReadBody,
// and a change to it needs a new version number and a branch there.
WORD CScrCollectedData::WriteBody(std::ostream& os) {
    for (const auto* words : {&m_valuesPerRecord, &m_sequence, &m_taken}) {
        for (WORD word : *words)
            NStream::Write(os, word);
    }
    m_instrumentText.Write(os);
    for (const auto& table : m_tables) {
        if (table->Write(os) == 0)
            return 0;
    }
    m_startTime.Write(os);
    m_endTime.Write(os);
    NStream::Write(os, static_cast<DWORD>(m_stepResults.size()));
    for (const auto& [step, result] : m_stepResults) {
        NStream::Write(os, static_cast<std::int32_t>(step));
        NStream::Write(os, static_cast<std::int16_t>(result));
    }
    NStream::Write(os, m_runMarks);
    return os ? 1 : 0;
}

// Joins the texts of the marks that are set: 3 gives both, separated by a semicolon, and 0 gives
// an empty text. Other bits are ignored.
CStr ScrRunMarksText(WORD marks) {
    CStr text;
    const std::pair<WORD, UINT> kMarks[] = {{CScrCollectedData::kRunStopped, kIdsScrRunStopped},
                                            {CScrCollectedData::kRecordsMissing, kIdsScrRunRecordsMissing}};
    for (const auto& [mark, id] : kMarks) {
        if ((marks & mark) == 0)
            continue;
        if (!text.IsEmpty())
            text += CStr(u"; ");
        text += CStr(id);
    }
    return text;
}

CReportDataItemBase* CScrCollectedData::AddReportItems(CReportTypeData* reportType, CReportModel* model,
                                                       CReportDataItemBase* after) {
    CSummaryTableBuilder table(reportType, after, CStr(kIdsScrRecordedTitle), 75, 775, model);
    table.SetLabelWidthRatio(0.5);
    table.AddRowId(kIdsScrInstrumentRow, m_instrumentText);
    table.AddRowId(kIdsScrStartTime, m_startTime.FormatDateTime());
    table.AddRowId(kIdsScrEndTime, m_endTime.FormatDateTime());
    // The run row appears only for a run with marks, so a complete run's report has three rows.
    if (IsRunIncomplete())
        table.AddRowId(kIdsScrRunRow, ScrRunMarksText(m_runMarks));
    return table.GetTable();
}
