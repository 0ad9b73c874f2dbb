#pragma once
// Pieces the service-test tests share: recording blocks built field by field as a unit sends them,
// and a small test document holding recorded data and a sample log over a real catalogue.
#include "core/storage/SubsetFile.h"
#include "link/ScrRecBlockSet.h"
#include "sample/log/SampleLog.h"
#include "service/recorded/ScrCollDataBlock.h"
#include "service/recorded/ScrCollTableData.h"
#include "service/recorded/ScrCollectedData.h"
#include "tests/core/CatalogueTestSupport.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace NServiceTest {

// The time of record i of a test recording, and its value j.
inline DWORD TimeOf(UINT i) {
    return 1000 * i;
}
inline float ValueOf(UINT i, UINT j) {
    return static_cast<float>(i) + 0.5f * static_cast<float>(j);
}

// A recording block as the unit sends it, holding records 0 .. records-1 counted from `first`.
inline std::vector<BYTE> MakeBlock(WORD table, WORD values, WORD number, WORD records, bool full,
                                   UINT first = 0) {
    std::vector<BYTE> block(NScrRecBlock::kBlockSize, 0);
    NScrRecBlock::SHeader header;
    header.array = table;
    header.channels = values;
    header.full = full ? 1 : 0;
    header.number = number;
    header.records = records;
    NScrRecBlock::WriteHeader(block.data(), header);
    for (UINT r = 0; r < records; ++r) {
        BYTE* record = ScrRecBlockRecordAt(block.data(), values, r);
        if (record + NScrRecBlock::RecordSize(values) > block.data() + block.size())
            break;
        const DWORD time = TimeOf(first + r);
        std::memcpy(record, &time, 4);
        for (UINT j = 0; j < values; ++j) {
            const float value = ValueOf(first + r, j);
            std::memcpy(record + 4 + 4 * j, &value, 4);
        }
    }
    block.resize(NScrRecBlock::UsedSize(records, values));
    return block;
}

inline DWORD RecordTimeAt(const BYTE* record) {
    DWORD time = 0;
    std::memcpy(&time, record, 4);
    return time;
}
inline float RecordValueAt(const BYTE* record, UINT j) {
    float value = 0;
    std::memcpy(&value, record + 4 + 4 * j, 4);
    return value;
}

// Sends records first .. first+count-1 of the test recording to the table in full blocks of 28
// records, as a unit sends them.
template <class TData> void SendTestRecords(TData& data, WORD table, WORD values, UINT count, UINT first) {
    WORD number = 0;
    for (UINT sent = 0; sent < count; sent += 28, ++number) {
        const WORD records = static_cast<WORD>(std::min<UINT>(28, count - sent));
        const auto block = MakeBlock(table, values, number, records, true, first + sent);
        data.AppendRecordingBlock(block.data(), static_cast<UINT>(block.size()));
    }
}

// Whether the table's first records are records 0 .. count-1 of the test recording, in order.
inline ::testing::AssertionResult HoldsFirstRecords(CScrCollTableData& table, DWORD count, UINT values) {
    for (DWORD i = 0; i < count; ++i) {
        const BYTE* record = table.GetRecord(i);
        if (record == nullptr)
            return ::testing::AssertionFailure() << "record " << i << " missing";
        if (RecordTimeAt(record) != TimeOf(i))
            return ::testing::AssertionFailure() << "record " << i << " has time " << RecordTimeAt(record);
        for (UINT j = 0; j < values; ++j) {
            if (RecordValueAt(record, j) != ValueOf(i, j))
                return ::testing::AssertionFailure() << "record " << i << " value " << j;
        }
    }
    return ::testing::AssertionSuccess();
}

// Whether the table holds exactly records 0 .. count-1 of the test recording, each once and in order.
inline ::testing::AssertionResult HoldsRecords(CScrCollTableData& table, DWORD count, UINT values) {
    if (table.RecordCount != count)
        return ::testing::AssertionFailure() << "record count " << table.RecordCount << ", wanted " << count;
    return HoldsFirstRecords(table, count, values);
}

// A subset no document reads: test files are made with one, so that they are complete files.
inline constexpr WORD kFillerType = 777;
inline constexpr WORD kTestDocType = 1050;

// A root document with recorded data and a sample log, saved as the test document saves: a full
// write in an editing status, the recorded data and the log only while a run writes (status 5).
class CRecordingDoc : public CCoordSubset {
public:
    CRecordingDoc(Hub* hub, const CFileSpec& spec, int mode) : CCoordSubset(hub, spec, mode, 1) {
        BindNoRead();
        collected = std::make_unique<CScrCollectedData>(this);
        log = std::make_shared<CSampleLog>(this);
        collected->SetSampleLog(log);
    }
    ~CRecordingDoc() override {
        collected.reset();
        log.reset();
    }

    WORD GetSubsetType() const override { return kTestDocType; }
    void Clear() override {}
    std::size_t GetSize() const override { return 1; }

    bool WriteSubset(CSubsetFile* file) override {
        return CCoordSubset::WriteSubset(file) && collected->WriteSubset(file) && log->WriteSubset(file);
    }
    bool WriteToFile(const CFileSpec& spec) override {
        CSubsetFile* file = GetSubsetFile();
        if (file && (spec.IsNull() || spec == file->GetFileSpec()) && GetFileStatus() == kRunWriteStatus) {
            ++runSaves;
            return collected->WriteSubset(file) && log->WriteSubset(file) && file->Commit();
        }
        return CCoordSubset::WriteToFile(spec);
    }
    // Everything into the own file, then the commit.
    bool Save() {
        CSubsetFile* file = GetSubsetFile();
        if (GetFileStatus() == kRunWriteStatus)
            return WriteToFile(CFileSpec::NullSpec());
        return WriteSubset(file) && file->Commit();
    }

    std::unique_ptr<CScrCollectedData> collected;
    std::shared_ptr<CSampleLog> log;
    int runSaves = 0;

protected:
    WORD ReadBody(std::istream&) override { return 1; }
    WORD WriteBody(std::ostream&) override { return 1; }
};

class CRecordingFileTest : public NCatalogueTest::CCatalogueTest {
protected:
    CFileSpec NewTestFile(const std::string& name) {
        MakeFile(name, {{kFillerType, ""}}, {{1, "V01.00"}});
        return Spec(name);
    }
    std::unique_ptr<CRecordingDoc> Open(const std::string& name, int mode) {
        return std::make_unique<CRecordingDoc>(&catalogue, Spec(name), mode);
    }
};

} // namespace NServiceTest
