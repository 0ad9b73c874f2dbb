// The sample-log and options items in a sample's report: the log table with its captions and one
// row per entry, nothing for a sample without a log, and the options page with the information and
// conditions sections, read from the file or, when the file is gone, from the sample in memory.
#include "ModelSamplesBT.h"

#include "hgreports/lists/HgReportList.h"
#include "hgreports/models/samplelog/HGOptionsReportType.h"
#include "hgreports/models/samplelog/SampleLogReport.h"
#include "reduction/prepared/T2PreparedData.h"
#include "sample/log/SampleLog.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace NModelTest;

// String-table ids. The tests turn them into text with CStr instead of spelling the words out, so
// a reworded caption does not break the comparison.
constexpr UINT kLogTitle = 2158;
constexpr UINT kInfoCaption = 1821;
constexpr UINT kConditionsCaption = 1835;

// The tests share one pattern: WriteWith writes a.smp with one report item enabled, the file is
// opened again, and BuildReport fills a model whose pages are read back. The test without a log
// builds its data in memory instead.
class SampleLogOptionsTest : public CModelSampleBTFixture {
protected:
    // The item is chosen by position alone; the kind is unnamed and only makes the calls readable.
    // The lambda runs while the sample is being written, and more comes last, after the item is
    // enabled. A failed ASSERT in it returns from the lambda only, which is why the tests check
    // the opened sample themselves.
    void WriteWith(EHgReportItem /*kind*/, WORD position, const std::function<void(CT2Sample&)>& more = {}) {
        WriteModelSample("a.smp", SampleA(), [&](CT2Sample& sample) {
            CT2Report* item = GetHgReportList(*sample.GetReportOptions())->GetReport(position);
            ASSERT_NE(item, nullptr);
            item->SetEnabled(1);
            if (more)
                more(sample);
        });
    }
    // PageItems marks a text item by the prefix TEXT: in its title. The whole title must match, so
    // a caption that is only part of a longer text does not count.
    static bool HasText(const CReportTypeData& page, UINT id) {
        for (const auto& item : NSummaryTest::PageItems(page))
            if (item.title == std::string("TEXT:") + CStr(id).GetNarrow())
                return true;
        return false;
    }
};

TEST_F(SampleLogOptionsTest, LogTableHasItsCaptionsAndOneRowPerEntry) {
    WriteWith(EHgReportItem::SampleLog, POSITION_SAMPLE_LOG);
    std::unique_ptr<CT2Sample> sample = OpenSample("a.smp");
    ASSERT_TRUE(sample && sample->IsBound());
    // This is the sample's own log and not a copy: emptying it further down changes what the next
    // report of the same sample shows.
    std::shared_ptr<CSampleLog> log = sample->GetSampleLog();
    ASSERT_NE(log, nullptr);
    CReportModel model;
    m_reports.BuildReport(*sample, model);
    std::vector<const CReportTypeData*> pages = Pages(model);
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<const CReportTableData*> tables = PageTables(*pages[0]);
    ASSERT_EQ(tables.size(), 1u);
    NSummaryTest::STable table = NSummaryTest::ReadTable(*tables[0]);
    EXPECT_EQ(table.title, CStr(kLogTitle).GetNarrow());
    EXPECT_EQ(table.captions, (std::vector<std::string>{CStr(2036).GetNarrow(), CStr(2037).GetNarrow(),
                                                        CStr(2038).GetNarrow()}));
    // The expected number comes from the log itself, so the test does not depend on how many
    // entries writing the file leaves there.
    EXPECT_EQ(table.rows.size(), log->GetItems().size());

    // The same sample with an emptied log: the titled table, its captions, no rows.
    log->SetDefaults();
    ASSERT_TRUE(log->GetItems().empty());
    // A second model keeps the page count below to this build alone.
    CReportModel empty;
    m_reports.BuildReport(*sample, empty);
    pages = Pages(empty);
    ASSERT_EQ(pages.size(), 1u);
    table = NSummaryTest::ReadTable(*PageTables(*pages[0]).at(0));
    EXPECT_EQ(table.title, CStr(kLogTitle).GetNarrow());
    EXPECT_EQ(table.captions.size(), 3u);
    EXPECT_TRUE(table.rows.empty());
}

TEST_F(SampleLogOptionsTest, ASampleWithoutLogGivesNoItem) {
    CSampleParts parts;
    NSummaryTest::SetUpParts(parts);
    NSummaryTest::FillParts(parts, SampleA().Curve(K()));
    // Data made straight from parts, with no file behind it, is how the test gets a sample that
    // has no log. The next check on GetSampleLog makes sure of that before the item is tried.
    std::unique_ptr<CT2PreparedData> data = parts.Make();
    data->Prepare();
    ASSERT_EQ(data->GetSampleLog(), nullptr);
    CSampleLogReport item;
    CReportModel model;
    CReportTypeData* page = model.AddReportType(CStr(u"Log"));
    // The page exists before the call, so two things are checked: the null result, and that no
    // empty table was left on the page.
    EXPECT_EQ(item.Generate(0, *data, page, &model, nullptr), nullptr);
    EXPECT_TRUE(page->GetItems().empty());
    EXPECT_EQ(item.GetOutputCount(), 1);
    EXPECT_FALSE(item.HasEditor());
    EXPECT_EQ(item.GetInteractiveEditorCount(), 0);
}

TEST_F(SampleLogOptionsTest, OptionsPageComesFromTheFileOrFromTheSampleInMemory) {
    WriteWith(EHgReportItem::OptionsReport, POSITION_OPTIONS);
    std::unique_ptr<CT2Sample> sample = OpenSample("a.smp");
    ASSERT_TRUE(sample && sample->IsBound());
    CReportModel model;
    m_reports.BuildReport(*sample, model);
    std::vector<const CReportTypeData*> pages = Pages(model);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(HasText(*pages[0], kInfoCaption));
    EXPECT_TRUE(HasText(*pages[0], kConditionsCaption));
    // The items are held by value, so they can be compared with those of the second build after
    // pages has been refilled.
    const std::vector<NSummaryTest::STable> fromFile = NSummaryTest::PageItems(*pages[0]);

    // The file is deleted after the sample was opened: the page is the same.
    std::filesystem::remove(PathOf("a.smp"));
    CReportModel again;
    m_reports.BuildReport(*sample, again);
    pages = Pages(again);
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<NSummaryTest::STable> fromMemory = NSummaryTest::PageItems(*pages[0]);
    // Equal sizes are required first, because the loop indexes both lists with one counter.
    ASSERT_EQ(fromMemory.size(), fromFile.size());
    for (std::size_t i = 0; i < fromFile.size(); ++i) {
        EXPECT_EQ(fromMemory[i].title, fromFile[i].title) << i;
        EXPECT_EQ(fromMemory[i].rows, fromFile[i].rows) << i;
    }
    EXPECT_FALSE(std::filesystem::exists(PathOf("a.smp"))) << "the missing file is not made again";
}

TEST_F(SampleLogOptionsTest, OptionWordDoesNotChangeThePage) {
    WriteWith(EHgReportItem::OptionsReport, POSITION_OPTIONS);
    std::unique_ptr<CT2Sample> sample = OpenSample("a.smp");
    ASSERT_TRUE(sample && sample->IsBound());
    CReportModel before;
    m_reports.BuildReport(*sample, before);
    // The cast gives null when another type of item stands at this position. The pointer leads
    // into the open sample's own list, so the new word is in place for the next report without
    // saving.
    auto* options = dynamic_cast<CHGOptionsReportType*>(
        GetHgReportList(*sample->GetReportOptions())->GetReport(POSITION_OPTIONS));
    ASSERT_NE(options, nullptr);
    options->optionWord = 0x1234;
    CReportModel after;
    m_reports.BuildReport(*sample, after);
    const auto a = NSummaryTest::PageItems(*Pages(before).at(0));
    const auto b = NSummaryTest::PageItems(*Pages(after).at(0));
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i].rows, b[i].rows) << i;
}

} // namespace
