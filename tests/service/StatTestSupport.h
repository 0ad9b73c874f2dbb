#pragma once
// Pieces the statistics items' tests share: a recorded table filled with chosen records, and the
// recording that names its variables.
#include "ServiceTestSupport.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/TableColumnInfo.h"
#include "scripts/steps/ScrStepFamily.h"
#include "service/report/ScrRptItemBase.h"
#include "service/stats/ScrRpt1DStat.h"
#include "service/stats/ScrRpt2DStat.h"

#include <cstring>
#include <string>
#include <vector>

namespace NStatTest {

struct SRecord {
    DWORD time;
    std::vector<float> values;
};

constexpr WORD kStatTable = 4;
// The recording's variables: variable 1 in column 0, 3 in column 1, 7 in column 2.
constexpr WORD kVarA = 1;
constexpr WORD kVarB = 3;
constexpr WORD kVarC = 7;
constexpr WORD kNotRecorded = 5;

using Rows = std::vector<std::pair<std::string, std::string>>;

// The label and value of every row of a label/value table.
inline Rows RowsOf(const CReportTableData* table) {
    Rows rows;
    if (!table)
        return rows;
    auto* labels = table->GetColumn(0);
    auto* values = table->GetColumn(1);
    const int count = labels && labels->column ? labels->column->GetValueCount() : 0;
    for (int i = 0; i < count; ++i)
        rows.emplace_back(labels->GetCellText(i).GetNarrow(),
                          values ? values->GetCellText(i).GetNarrow() : "");
    return rows;
}

inline std::string Text(UINT id) {
    return CStr(id).GetNarrow();
}

// A report type with a label/value builder on it, as the items' results use.
struct SResultTable {
    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"Results"));
    CSummaryTableBuilder builder{type, nullptr, CStr(u"Item"), 75, 775, &model};
};

class CStatTableTest : public NServiceTest::CRecordingFileTest {
protected:
    CStatTableTest() {
        RegisterStepPrototypesT300();
        recording = recordings.Add(CStr(u"Readings"));
        recording->GetValues() = {kVarA, kVarB, kVarC};
        NewTestFile("s.SVT");
        doc = Open("s.SVT", kRunWriteStatus);
    }
    ~CStatTableTest() override { doc.reset(); }

    CScrCollTableData& Table() { return *doc->collected->GetTable(kStatTable); }

    // A fresh table of the records (the table is emptied first).
    CScrCollTableData& Fill(const std::vector<SRecord>& records) {
        CScrCollTableData& table = Table();
        table.DropLoadedBlock();
        table.Clear();
        for (const SRecord& r : records)
            Append(r);
        return table;
    }
    void Append(const SRecord& r) {
        std::vector<BYTE> bytes(4 + 4 * r.values.size());
        std::memcpy(bytes.data(), &r.time, 4);
        std::memcpy(bytes.data() + 4, r.values.data(), 4 * r.values.size());
        ASSERT_TRUE(Table().AppendRecord(bytes.data(), static_cast<WORD>(r.values.size())));
    }
    // Records of three values at the times, with the column's values as given and the others 0.
    CScrCollTableData& FillColumn(std::size_t column, const std::vector<DWORD>& times,
                                  const std::vector<float>& values) {
        std::vector<SRecord> records;
        for (std::size_t i = 0; i < times.size(); ++i) {
            SRecord r{times[i], {0.f, 0.f, 0.f}};
            r.values[column] = values[i];
            records.push_back(r);
        }
        return Fill(records);
    }
    // Records of x in column 0 and y in column 2, one a minute.
    CScrCollTableData& FillXY(const std::vector<float>& x, const std::vector<float>& y) {
        std::vector<SRecord> records;
        for (std::size_t i = 0; i < x.size(); ++i)
            records.push_back({static_cast<DWORD>(60000 * i), {x[i], 0.f, y[i]}});
        return Fill(records);
    }

    CScrNamedValues recordings{0};
    CScrNamedEntry* recording = nullptr;
    std::unique_ptr<NServiceTest::CRecordingDoc> doc;
};

// Both statistics items over the third variable, each reporting one statistic, and the test
// recording sent to the table block by block as a unit does.
class CStatItemsLiveTest : public CStatTableTest {
protected:
    static constexpr WORD kLiveValues = 3;

    CStatItemsLiveTest() {
        one.GetChoice().variable = kVarC;
        one.GetEntry(CScrRpt1DStat::MEAN).selected = 1;
        one.GetEntry(CScrRpt1DStat::MEAN).decimals = CStr(u"3");
        two.GetPair().xMode = CScr2DComboBoxData::X_ELAPSED;
        two.GetPair().yVariable = kVarC;
        two.GetEntry(0).selected = 1;
    }
    // Sends the next records of the test recording (value i + 0.5 j at i seconds), in blocks.
    void Send(UINT count) {
        NServiceTest::SendTestRecords(*doc->collected, kStatTable, kLiveValues, count, sent);
        sent += count;
    }

    CScrRpt1DStat one{0};
    CScrRpt2DStat two{0};
    UINT sent = 0;
};

} // namespace NStatTest
