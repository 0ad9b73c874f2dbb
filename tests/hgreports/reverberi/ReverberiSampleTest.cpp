// Sample R written as the program writes a sample file, with the Reverberi item switched on in its
// report options: the item's settings survive saving and reopening, the sample's report holds the
// item's four pages over the item's own range, and the report file's XML passes an outside reader.
#include "../SampleFixture.h"
#include "SampleRFile.h"
#include "hgreports/lists/ReportItemFactory.h"
#include "hgreports/reverberi/ReverberiIds.h"
#include "hgreports/reverberi/ReverberiReport.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/model/TableColumnInfo.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace NSampleR;

// Registers the real item for the length of each test, so that the sample files written and opened
// here contain it.
class ReverberiSampleTest : public CHgSampleFixture {
protected:
    // Setting an empty maker returns the one in place, which is kept for the destructor; it has to
    // happen before the registration overwrites it.
    ReverberiSampleTest() : m_previousMaker(SetReportItemMaker(EHgReportItem::Reverberi, {})) {
        RegisterReverberiReport();
    }
    ~ReverberiSampleTest() override { SetReportItemMaker(EHgReportItem::Reverberi, m_previousMaker); }

    // A failed ASSERT returns only from this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE; otherwise they would go on to open a file that was not written.
    void WriteSampleR(const std::string& name, const std::function<void(CReverberiReport&)>& configure,
                      const SSampleR& cycles = {}) {
        ASSERT_TRUE(WriteSampleRFile(Spec(name), configure, cycles));
    }
    static CReverberiReport* Item(CT2Sample& sample) { return ReverberiOf(sample); }

private:
    ReportItemMaker m_previousMaker;
};

// The items of one class, in page order; entries of other classes are skipped. The pointers are
// borrowed from the report type, so the model has to outlive them.
template <class T> std::vector<const T*> ItemsOf(const CReportTypeData& type) {
    std::vector<const T*> items;
    for (const auto& entry : type.GetItems()) {
        if (auto* item = dynamic_cast<const T*>(entry.GetItem()))
            items.push_back(item);
    }
    return items;
}

TEST_F(ReverberiSampleTest, TheReportHoldsTheItemsPagesOverItsOwnRange) {
    ASSERT_NO_FATAL_FAILURE(WriteSampleR("R.SMP", [](CReverberiReport& item) {
        item.SetEnabled(1);
        item.EnableAllOutputs();
        *item.AllStartSizesRef(0) = 1;
        *item.AllStartSizesRef(1) = 1;
        *item.AllStartSizesRef(2) = 1;
        // The range ends above the pressure of 1,000 A, which cuts cycle 3 there.
        TRange range = item.GetPressureRange();
        range.second.SetValue(1808.0);
        item.SetPressureRange(range.first, range.second);
    }));
    std::unique_ptr<CT2Sample> sample = OpenSample("R.SMP");
    ASSERT_TRUE(sample && sample->IsBound());
    CReverberiReport* item = Item(*sample);
    ASSERT_NE(item, nullptr);
    // From here on the item is the one read back from the file, so these checks cover the saving
    // of its settings.
    EXPECT_TRUE(item->IsEnabled());
    EXPECT_EQ(item->GetOutputCount(), 4);
    EXPECT_DOUBLE_EQ(item->GetPressureRange().second.GetValue(), 1808.0);

    CReportModel model;
    sample->BuildReport(model);
    std::vector<const CReportTypeData*> pages;
    for (const auto& type : model.GetReportTypes()) {
        // The graph pages are known by their graphs; the table page has none and is found by a
        // name that begins with the item's title.
        if (!ItemsOf<CReportGraphData>(*type).empty() ||
            type->GetName().Find(CStr(IDS_REVERBERI_PAGE_TITLE)) == 0)
            pages.push_back(type.get());
    }
    ASSERT_EQ(pages.size(), 4u);
    for (WORD p = 0; p < 4; ++p)
        EXPECT_EQ(pages[p]->GetName(), item->GetPageTitle(p)) << p;
    // One table; its steps end where the range ends, near 1,000 A.
    const std::vector<const CReportTableData*> tables = ItemsOf<CReportTableData>(*pages[0]);
    ASSERT_EQ(tables.size(), 1u);
    const int rows = tables[0]->GetColumn(0)->column->GetValueCount();
    // Down to 1,000 A there are 62 rows: the start row plus steps 0 to 60. The bounds leave a
    // little room for where the range cuts, but stay far from the 82 rows of the full sample.
    EXPECT_GE(rows, 60);
    EXPECT_LE(rows, 63);
    const std::vector<const CReportGraphData*> surface = ItemsOf<CReportGraphData>(*pages[3]);
    ASSERT_EQ(surface.size(), 1u);
    ASSERT_NE(surface[0]->GetSurface(), nullptr);
    EXPECT_EQ(surface[0]->GetSurface()->GetColumnCount(), 1);

    const std::string path = PathOf("R.rpt");
    ASSERT_TRUE(model.SaveFile(path));
    // The XML is written from the reloaded copy, so it also depends on what the report file kept.
    CReportModel read;
    ASSERT_TRUE(read.LoadFile(path));
    EXPECT_EQ(read.GetReportTypes().size(), model.GetReportTypes().size());
    const std::string xml = PathOf("R.xml");
    ASSERT_TRUE(read.SaveXmlFile(xml));
    // The quotes keep a path with spaces together; with --noout xmllint prints no document and
    // returns 0 when the XML is well-formed.
    const std::string command = "xmllint --noout '" + xml + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST_F(ReverberiSampleTest, AnItemWithTooFewCyclesReportsWhy) {
    ASSERT_NO_FATAL_FAILURE(WriteSampleR(
        "R.SMP",
        [](CReverberiReport& item) {
            item.SetEnabled(1);
            *item.TableOutputRef() = 1;
        },
        [] {
            // Two intrusions with their extrusions: no pair of re-intrusions.
            SSampleR two;
            // Four data sets, one fewer than a comparison needs.
            two.laterCycles = 1;
            two.finalExtrusion = true;
            return two;
        }()));
    std::unique_ptr<CT2Sample> sample = OpenSample("R.SMP");
    ASSERT_TRUE(sample && sample->IsBound());
    CReportModel model;
    sample->BuildReport(model);
    // Looks through the tables of all pages, since the place of the error table in the report does
    // not matter here.
    bool found = false;
    for (const auto& type : model.GetReportTypes()) {
        for (const CReportTableData* table : ItemsOf<CReportTableData>(*type)) {
            // A table without columns gives null and is passed over.
            const STableColumnInfo* column = table->GetColumnCount() > 0 ? table->GetColumn(0) : nullptr;
            if (column &&
                const_cast<STableColumnInfo*>(column)->GetCellText(0) == CStr(IDS_REVERBERI_NO_RESULTS))
                found = true;
        }
    }
    EXPECT_TRUE(found);
}

} // namespace
