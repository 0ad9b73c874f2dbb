#pragma once
// Pieces the summary tests share: a stand-in for the statistics that answers the values a test
// gives each variable by name, the rows of a label/value table, and a test document with recorded
// data over the recordings "Readings" (table 0, with records) and "Soak" (table 1, empty).
#include "ServiceTestSupport.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/TableColumnInfo.h"
#include "scripts/steps/ScrStepFamily.h"
#include "service/ServiceTests.h"
#include "service/summary/ScrRptSummary.h"
#include "service/summary/ScrSummaryStrings.h"
#include "service/summary/ScrSummaryValue.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace NSummaryTest {

// The values the stand-in answers, by variable name; a name not given answers 0.
inline std::map<std::string, SScrSummaryValue>& GivenSummaryValues() {
    static std::map<std::string, SScrSummaryValue> values;
    return values;
}

inline SScrSummaryValue AnswerGivenSummaryValue(const CScrRptSummaryVar& variable,
                                                const CScrNamedEntry& /*recording*/,
                                                CScrCollTableData& /*table*/) {
    const auto found = GivenSummaryValues().find(variable.GetName().GetNarrow());
    return found == GivenSummaryValues().end() ? SScrSummaryValue{-1, 0.0} : found->second;
}

// Installs the stand-in for the life of the object.
class CGivenSummaryValues {
public:
    CGivenSummaryValues() : m_previous(SetScrSummaryValueComputer(AnswerGivenSummaryValue)) {
        GivenSummaryValues().clear();
    }
    ~CGivenSummaryValues() {
        SetScrSummaryValueComputer(m_previous);
        GivenSummaryValues().clear();
    }
    CGivenSummaryValues(const CGivenSummaryValues&) = delete;
    CGivenSummaryValues& operator=(const CGivenSummaryValues&) = delete;

    void Set(const std::string& name, double value) {
        GivenSummaryValues()[name] = SScrSummaryValue{-1, value};
    }
    void SetError(const std::string& name, int error) {
        GivenSummaryValues()[name] = SScrSummaryValue{error, 0.0};
    }

private:
    ScrSummaryValueComputer m_previous;
};

using Rows = std::vector<std::pair<std::string, std::string>>;

// The label/value rows of a table, in UTF-8.
inline Rows TableRows(const CReportTableData* table) {
    Rows rows;
    if (!table || table->GetColumnCount() < 2)
        return rows;
    const CDataSetColumn* labels = table->GetColumn(0)->column;
    const CDataSetColumn* values = table->GetColumn(1)->column;
    if (!labels || !values)
        return rows;
    for (std::size_t r = 0; r < labels->GetStrings().size() && r < values->GetStrings().size(); ++r)
        rows.emplace_back(labels->GetStrings()[r].GetNarrow(), values->GetStrings()[r].GetNarrow());
    return rows;
}

// A u32 in its little-endian bytes.
inline std::string SummaryLe32(std::uint32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// Passed, failed, warned, not evaluated.
inline std::vector<int> VerdictFlags(const SScrItemVerdict& verdict) {
    return {verdict.GetFlag(0), verdict.GetFlag(1), verdict.GetFlag(2), verdict.GetFlag(3)};
}

inline std::string Text(UINT id) {
    return CStr(id).GetNarrow();
}

inline constexpr WORD kSummaryValues = 3;
inline constexpr char kBlank[] = "  ";

class CSummaryFileTest : public NServiceTest::CRecordingFileTest {
protected:
    CSummaryFileTest() {
        RegisterStepPrototypesT300();
        InstallServiceTests();
        recordings.Add(CStr(u"Readings"))->GetValues() = {1, 3, 7};
        recordings.Add(CStr(u"Soak"))->GetValues() = {7};
        NewTestFile("t.SVT");
        doc = Open("t.SVT", kRunWriteStatus);
        NServiceTest::SendTestRecords(*doc->collected, 0, kSummaryValues, 40, 0);
    }
    ~CSummaryFileTest() override { doc.reset(); }

    // A variable of kind 0 over the recording's variable 7.
    CScrRptSummaryVar* AddVariable(const char16_t* name, const char16_t* recording = u"Readings") {
        CScrRptSummaryVar* variable = summary.AddVariable();
        variable->SetName(CStr(name));
        variable->SetLabel(CStr(name));
        variable->SetRecordingName(CStr(recording));
        variable->Get1D().variable = 7;
        return variable;
    }
    CScrSummarySubRpt* AddFormula(const char16_t* title, const char16_t* formula) {
        CScrSummarySubRpt* subReport = summary.AddSubReport();
        subReport->SetTitle(CStr(title));
        subReport->SetLabel(CStr(title));
        subReport->SetFormula(CStr(formula));
        return subReport;
    }
    CScrCollectedData* Data() { return doc->collected.get(); }

    CGivenSummaryValues given;
    CScrNamedValues recordings{0};
    CScrRptSummary summary{0};
    std::unique_ptr<NServiceTest::CRecordingDoc> doc;
};

} // namespace NSummaryTest
