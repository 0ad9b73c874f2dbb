#pragma once
// What the report items' tests share: a recording sent into a test file open for the run with the
// results graph of a graph or histogram item over it, an item's current stored form read back the
// same with every shorter cut refused, and an item made again from the script's report-item stream
// by its type code.
#include "ServiceTestSupport.h"
#include "core/catalogue/ScriptFamily.h"
#include "core/text/Str.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "scripts/report/ScrRptItem.h"
#include "service/report/ScrRptItemBase.h"
#include "tests/sample/ReportTextSupport.h"
#include "tests/sample/SampleTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace NServiceTest {

// The recording "Readings" of variables 0 .. values - 1 into table 0 of a test file open for the
// run; record i (counted from `first`) holds i + 0.5 j for variable j at i seconds.
class CChartItemTest : public CRecordingFileTest {
protected:
    CChartItemTest(WORD values, UINT first) : m_values(values), m_first(first) {}
    ~CChartItemTest() override { doc.reset(); }

    // Call once the family is registered.
    void OpenRecording(const std::string& file) {
        recording = recordings.Add(CStr(u"Readings"));
        for (WORD v = 0; v < m_values; ++v)
            recording->GetValues().push_back(v);
        NewTestFile(file);
        doc = Open(file, kRunWriteStatus);
    }
    // The table after that many more records.
    CScrCollTableData& Table(UINT records) {
        SendTestRecords(*doc->collected, 0, m_values, records, m_first);
        return *doc->collected->GetTable(0);
    }
    // The item's results graph over the table, on a page of its own.
    CReportGraphData& Graph(CScrRptItemBase& item, CScrCollTableData& table) {
        CReportTypeData* type = model.AddReportType(CStr(u"page"));
        auto* graph = dynamic_cast<CReportGraphData*>(
            item.AddResultItems(type, &model, nullptr, recording, &table, nullptr, nullptr));
        EXPECT_NE(graph, nullptr);
        return *graph;
    }

    // The item's settings listing on a page of its own, row by row.
    std::vector<NReportText::Row> ListingRows(CScrRptItemBase& item) {
        CReportTypeData* type = model.AddReportType(CStr(u"contents"));
        auto* listing = dynamic_cast<CReportTableData*>(item.AddReportItems(type, &model, nullptr));
        EXPECT_NE(listing, nullptr);
        return listing ? NReportText::Rows(listing) : std::vector<NReportText::Row>{};
    }
    static std::string VariableName(WORD id) {
        return std::string(
            CStr(static_cast<UINT>(GetScriptVariableTable(0).GetVariable(id)->nameId)).GetNarrow());
    }

    CScrNamedValues recordings{0};
    CScrNamedEntry* recording = nullptr;
    std::unique_ptr<CRecordingDoc> doc;
    CReportModel model;

private:
    WORD m_values;
    UINT m_first;
};

// The item's current form is as long as it says and reads back the same; every shorter cut is
// refused and leaves a fresh item's defaults (its title back to the default title).
template <class TItem> void ExpectRoundTripAndEveryCutFails(TItem& item, const CStr& defaultTitle) {
    const std::string bytes = WriteRecord(item);
    EXPECT_EQ(bytes.size(), item.GetSize());
    TItem back(0);
    ASSERT_NE(ReadRecord(back, bytes), 0);
    EXPECT_EQ(WriteRecord(back), bytes);
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        TItem partial(0);
        partial.SetTitle(CStr(u"before"));
        EXPECT_EQ(ReadRecord(partial, bytes.substr(0, cut)), 0) << cut;
        CStr title;
        EXPECT_EQ(partial.GetTitle(title), defaultTitle) << "a failed read leaves the defaults, cut " << cut;
    }
}

// The item written with its framing and made again by the makers registered for the type codes.
inline void RemakeReportItem(CScrRptItem& item, std::unique_ptr<CScrRptItem>& made) {
    std::ostringstream os;
    ASSERT_TRUE(WriteScriptReportItem(os, &item));
    std::istringstream is(os.str());
    ASSERT_TRUE(ReadScriptReportItem(0, is, made));
}

} // namespace NServiceTest
