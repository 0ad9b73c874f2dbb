#pragma once
// The recorded data of a service test: up to 128 tables, one per recording of the test's script,
// filled from the recording blocks the unit sends while the test runs, with the instrument text,
// the start and end times of the run and the outcomes of the script's conditional steps.
#include "core/runtime/DateTime.h"
#include "sample/measured/CollectedDataBase.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

class CSampleLog;
class CScrCollDataNotify;
class CScrCollTableData;

inline constexpr WORD kScrCollectedDataType = 1054;

// What became of a recording block the unit sent.
enum class EScrBlockAppend {
    Appended,
    // Its header did not check (table index, record count against the bytes received, a changed
    // number of values per record); nothing was taken.
    Malformed,
    // Some of its records were dropped because all block ids of the test are in use.
    RecordsDropped,
};

// The marks of a run that was stopped or lost records (`CScrCollectedData::ERunMark`), as the
// test's log and reports show them.
CStr ScrRunMarksText(WORD marks);

class CScrCollectedData : public CollectedDataBase {
public:
    static constexpr WORD kTableCount = 128;
    using StepResults = std::map<int, short>;
    // What kept a run from recording all it should have; a run with any mark cannot pass.
    enum ERunMark : WORD {
        // The operator stopped the run.
        kRunStopped = 1,
        // Records the unit sent, or should have sent, are not in the tables.
        kRecordsMissing = 2,
    };

    // Builds the 128 empty tables and binds to the parent's file, reading the stored record.
    explicit CScrCollectedData(CCoordSubset* parent);
    ~CScrCollectedData() override;

    WORD GetSubsetType() const override { return kScrCollectedDataType; }
    // The log that hears of dropped blocks and records; none leaves them unlogged.
    void SetSampleLog(const std::shared_ptr<CSampleLog>& log) { m_log = log; }

    // None for an index of 128 or more.
    CScrCollTableData* GetTable(WORD index) const;
    // The block of `length` bytes received from the unit.
    EScrBlockAppend AppendRecordingBlock(const BYTE* block, UINT length);
    // 0 when all ids from 2,000 to 2,999 are taken.
    WORD NextFreeBlockId() const;

    void AddObserver(CScrCollDataNotify* observer);
    void RemoveObserver(CScrCollDataNotify* observer);

    void SetInstrumentText(const CStr& text) { m_instrumentText = text; }
    const CStr& GetInstrumentText() const { return m_instrumentText; }
    void SetStartTime(const CDateTime& time) { m_startTime = time; }
    void SetEndTime(const CDateTime& time) { m_endTime = time; }
    const CDateTime& GetStartTime() const { return m_startTime; }
    const CDateTime& GetEndTime() const { return m_endTime; }
    // 0 for a step without a stored result.
    // Stored with the data; a repeat's clearing takes them away with the records.
    void MarkRun(WORD marks) { m_runMarks = static_cast<WORD>(m_runMarks | marks); }
    WORD GetRunMarks() const { return m_runMarks; }
    bool IsRunIncomplete() const { return m_runMarks != 0; }
    short GetStepResult(int step) const;
    void SetStepResult(int step, short result) { m_stepResults[step] = result; }
    const StepResults& GetStepResults() const { return m_stepResults; }

    // The record, then the blocks: in its own file only the loaded blocks with new records, into
    // another file every block of every table, each flushed.
    bool WriteSubset(CSubsetFile* file) override;
    bool ReadSubset(CSubsetFile* file) override;
    bool ReloadFromFile(CSubsetFile* file) override { return ReadSubset(file); }
    void OnNotify(const CHubKey& key, CBaseRequest& event) override;
    bool SaveRecordedData(CSubsetFile* file);
    // Some table holds records that the document on the disk does not have yet.
    bool HoldsUnsavedRecords() const;
    // The blocks in memory go: the file, which the document just moved to, holds them all.
    void LetBlocksGo();
    // A loaded block is about to be dropped with records not yet written: the document writes
    // itself when its file status allows. False when it was not written.
    bool SaveDocumentForBlock();

    BYTE GetVersion() const override { return 5; }
    HG_DATA_CONTAINER_OVERRIDES

private:
    bool CopyBlocksInto(CSubsetFile* target);
    // Block ids unique over all tables.
    bool AreBlockIdsUnique() const;
    void Log(const CStr& text);

    std::vector<CScrCollDataNotify*> m_observers;
    std::array<std::unique_ptr<CScrCollTableData>, kTableCount> m_tables;
    std::array<WORD, kTableCount> m_valuesPerRecord{};
    std::array<WORD, kTableCount> m_sequence{};
    std::array<WORD, kTableCount> m_taken{};
    CStr m_instrumentText;
    CDateTime m_startTime;
    CDateTime m_endTime;
    StepResults m_stepResults;
    WORD m_runMarks = 0;
    std::weak_ptr<CSampleLog> m_log;
    // Dropped records are logged once per table and run.
    std::array<bool, kTableCount> m_dropLogged{};
};
