// The sample's report walks its report list: which items take part, the range their prepared data
// are reduced over, one page per output named by title and numbering suffix, the header on every
// page, and the name of a page whose calculation failed.
#include "SampleFixture.h"

#include "hgreports/items/ReportItemIds.h"
#include "hgreports/items/T2Report.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTypeData.h"

#include <string>
#include <vector>

namespace {

// An item standing in for the kinds of the list: it notes what the report asked of it.
class CNotingItem : public CT2Report {
public:
    // The defaults describe a plain item that is not linked, has one page and calculates
    // successfully, so a test names just the trait it needs. The item starts enabled; a test that
    // wants it off calls SetEnabled(0) afterwards.
    explicit CNotingItem(const char16_t* title, bool linked = false, int pages = 1, bool calculates = true)
        : m_linked(linked), m_pages(pages), m_calculates(calculates) {
        SetTitle(CStr(title));
        SetEnabled(1);
    }
    // Linked items of equal title get a number after their name. Two linked items "Graph" become
    // "Graph 1" and "Graph 2", while the unlinked "Main" stays bare.
    bool HasGraphData() const override { return m_linked; }
    int GetOutputCount() const override { return m_pages; }
    // Later pages get a different title from page 0, which shows that the report asks for a title
    // per page and puts the item's number behind it, as in "Graph (more) 2".
    CStr GetPageTitle(WORD page) const override {
        return page == 0 ? GetTitle() : CStr(GetTitle(), CStr(u" (more)"));
    }
    // The state and range are copied at the moment of the call, so a later reduction for another
    // item cannot change what was noted. Returning false drives the report down its path for
    // failed calculations.
    bool OnCalculate(CT2PreparedData& data) override {
        ++calculations;
        preparedState = data.GetState();
        reducedLow = data.GetRangePressureLow();
        return m_calculates;
    }
    // The header is looked for during the call, so it has to be on the page before the item
    // generates its content. The item adds nothing itself and returns null; the report must hand
    // it a null anchor on every page.
    CReportDataItemBase* OnGenerate(WORD page, CT2PreparedData& /*data*/, CReportTypeData* type,
                                    CReportModel* /*model*/, CReportDataItemBase* anchor) override {
        pages.push_back(page);
        hadHeader.push_back(type && type->GetHeader() != nullptr);
        EXPECT_EQ(anchor, nullptr);
        return nullptr;
    }

    int calculations = 0;
    DWORD preparedState = 0;
    double reducedLow = 0;
    std::vector<WORD> pages;
    std::vector<bool> hadHeader;

private:
    bool m_linked;
    int m_pages;
    bool m_calculates;
};

// An item that finds fault in its calculation and on each of its two pages, and notes the error
// list each page starts with.
class CComplainingItem : public CT2Report {
public:
    CComplainingItem() {
        SetTitle(CStr(u"Complaining"));
        SetEnabled(1);
    }
    int GetOutputCount() const override { return 2; }
    // It returns true in spite of the error, so the report goes on to generate both pages.
    bool OnCalculate(CT2PreparedData& /*data*/) override {
        AddError(CStr(u"calculation"));
        return true;
    }
    CReportDataItemBase* OnGenerate(WORD page, CT2PreparedData& /*data*/, CReportTypeData* /*type*/,
                                    CReportModel* /*model*/, CReportDataItemBase* anchor) override {
        // The size is taken before this page adds its own message, so it counts what was already
        // in the list when the page began.
        seenAtStart.push_back(GetErrors().size());
        AddError(CStr(page == 0 ? u"page 0" : u"page 1"));
        return anchor;
    }
    std::vector<std::size_t> seenAtStart;
};

// Names come in the order the model holds the pages, so comparing the vector checks order and
// number of pages as well as the names.
std::vector<std::string> PageNames(const CReportModel& model) {
    std::vector<std::string> names;
    for (const auto& type : model.GetReportTypes())
        names.emplace_back(type->GetName().GetNarrow());
    return names;
}

// The tests swap items into the report list of a sample reopened from its file and then build the
// report. The list pointer comes from the sample's report options, so it must not be used after
// the sample is gone.
class SampleReportTest : public CHgSampleFixture {
protected:
    void SetUp() override {
        // A fatal assertion inside the helper leaves just the helper; this wrapper makes SetUp
        // stop too, before it opens a file that may not exist.
        ASSERT_NO_FATAL_FAILURE(MakeBundleSample("bundle.SMP", SBundle{}));
        sample = OpenSample("bundle.SMP");
        ASSERT_TRUE(sample && sample->IsBound());
        list = GetHgReportList(*sample->GetReportOptions());
        ASSERT_NE(list, nullptr);
    }

    // Replaces the item at that position and hands back the same pointer with its own type, so the
    // test can read the notes after the report is built. The tests do not delete the item
    // themselves.
    template <class T> T* Put(WORD position, T* item) {
        list->SetAt(position, item);
        return item;
    }

    std::unique_ptr<CT2Sample> sample;
    CHgReportListBase* list = nullptr;
};

// The number belongs to the item and not to the page: the item at position 7 is the second
// "Graph", so both of its pages end in 2. The disabled item at 5 gets neither a page nor a
// calculation.
TEST_F(SampleReportTest, EnabledItemsGetOnePagePerOutputWithHeaderAndSuffix) {
    auto* main = Put(POSITION_MAIN_GRAPH, new CNotingItem(u"Main"));
    auto* first = Put(3, new CNotingItem(u"Graph", true));
    auto* second = Put(7, new CNotingItem(u"Graph", true, 2));
    auto* off = Put(5, new CNotingItem(u"Off"));
    off->SetEnabled(0);
    DT2Pressure low, high;
    low.SetValue(20);
    high.SetValue(30000);
    main->SetPressureRange(low, high);

    CReportModel model;
    sample->BuildReport(model);

    EXPECT_EQ(PageNames(model), (std::vector<std::string>{"Main", "Graph 1", "Graph 2", "Graph (more) 2"}));
    // One calculation serves all pages of an item; the item with two pages also counts 1.
    for (CNotingItem* item : {main, first, second})
        EXPECT_EQ(item->calculations, 1);
    EXPECT_EQ(off->calculations, 0);
    EXPECT_EQ(second->pages, (std::vector<WORD>{0, 1}));
    EXPECT_EQ(second->hadHeader, (std::vector<bool>{true, true}));
    EXPECT_GE(main->preparedState, static_cast<DWORD>(PREPARED_REDUCED_OLD));
    // The linked graphs are reduced over the main graph's range.
    EXPECT_DOUBLE_EQ(first->reducedLow, 20);
    EXPECT_DOUBLE_EQ(main->reducedLow, 20);
}

// The main graph is disabled but still carries a range starting at 20. The item's own range starts
// at 5, so noting 5 shows that its own range wins.
TEST_F(SampleReportTest, AnItemWithItsOwnRangeIsReducedOverIt) {
    auto* main = Put(POSITION_MAIN_GRAPH, new CNotingItem(u"Main"));
    main->SetEnabled(0);
    DT2Pressure low, high;
    low.SetValue(20);
    high.SetValue(30000);
    main->SetPressureRange(low, high);
    auto* own = Put(POSITION_MAYER_STOWE, new CNotingItem(u"Own"));
    low.SetValue(5);
    own->SetPressureRange(low, high);
    CReportModel model;
    sample->BuildReport(model);
    EXPECT_DOUBLE_EQ(own->reducedLow, 5);
    EXPECT_EQ(main->calculations, 0);
}

// Reports of an open sample made one after another: each calculation starts with an empty error
// list and each page with the calculation's errors only.
TEST_F(SampleReportTest, EveryReportStartsWithFreshErrorLists) {
    // If nothing cleared the list, the six pages would start with 1, 2, 4, 5, 7 and 8 errors. With
    // clearing, every page finds just the calculation's message, and after a report the list holds
    // that and the last page's message.
    auto* item = Put(POSITION_COMPRESSIBILITY, new CComplainingItem);
    for (int report = 0; report < 3; ++report) {
        CReportModel model;
        sample->BuildReport(model);
        std::vector<std::string> errors;
        for (const CStr& error : item->GetErrors())
            errors.push_back(error.GetNarrow());
        EXPECT_EQ(errors, (std::vector<std::string>{"calculation", "page 1"})) << report;
    }
    EXPECT_EQ(item->seenAtStart, (std::vector<std::size_t>{1, 1, 1, 1, 1, 1}));
}

// The item offers three pages, yet after the failure page 0 alone is generated, and its name is
// the title, " : " and the failure text.
TEST_F(SampleReportTest, AFailedCalculationStillGivesOneNamedPage) {
    auto* failing = Put(POSITION_COMPRESSIBILITY, new CNotingItem(u"Compressibility", false, 3, false));
    CReportModel model;
    sample->BuildReport(model);
    const std::string expected = std::string("Compressibility : ") + CStr(IDS_CALCULATION_FAILED).GetNarrow();
    EXPECT_EQ(PageNames(model), (std::vector<std::string>{expected}));
    EXPECT_EQ(failing->pages, (std::vector<WORD>{0}));
}

// The user-defined report needs the summary's results, so a disabled summary is calculated but
// gets no page. The count staying at 1 after the second report shows that this depends on the
// user-defined item being enabled.
TEST_F(SampleReportTest, TheSummaryIsCalculatedForTheUserDefinedReportWithoutAPage) {
    auto* summary = Put(POSITION_SUMMARY, new CNotingItem(u"Summary"));
    summary->SetEnabled(0);
    auto* userDefined = Put(POSITION_USER_DEFINED, new CNotingItem(u"User"));
    CReportModel model;
    sample->BuildReport(model);
    EXPECT_EQ(summary->calculations, 1);
    EXPECT_TRUE(summary->pages.empty());
    EXPECT_EQ(PageNames(model), (std::vector<std::string>{"User"}));
    EXPECT_EQ(userDefined->calculations, 1);

    // Without the user-defined report a disabled summary is left alone.
    userDefined->SetEnabled(0);
    CReportModel again;
    sample->BuildReport(again);
    EXPECT_EQ(summary->calculations, 1);
    EXPECT_TRUE(again.GetReportTypes().empty());
}

class CPagedItem : public CNotingItem {
public:
    using CNotingItem::CNotingItem;
    int GetInteractiveEditorCount() const override { return count; }
    // The index becomes one digit character, so the names are right for indexes 0 to 9.
    CStr GetInteractiveEditorName(int index) const override {
        return CStr(GetTitle(), CStr(std::u16string(1, static_cast<char16_t>(u'0' + index))));
    }
    // Notes the index within this item, not the sample's running page number, so the test can
    // check the conversion between the two.
    bool OpenInteractiveEditor(CWnd* /*parent*/, Hub* /*hub*/, CT2Sample* s, int index) override {
        opened.push_back(index);
        openedFor = s;
        return true;
    }
    int count = 0;
    std::vector<int> opened;
    CT2Sample* openedFor = nullptr;
};

// Pages are numbered through the list by position: A at 2 has page 0, B at 14 has pages 1 and 2.
// Sample page 2 is therefore B's index 1, and page 3 is past the end, giving an empty title and no
// editor.
TEST_F(SampleReportTest, InteractiveEditorPagesRunThroughTheItems) {
    // Only the two items below have interactive pages.
    for (WORD p : {POSITION_MAYER_STOWE, POSITION_PORE_THROAT_RATIO, POSITION_FRACTAL_DIMENSION})
        Put(p, new CNotingItem(u"Plain"));
    auto* a = Put(2, new CPagedItem(u"A"));
    auto* b = Put(14, new CPagedItem(u"B"));
    a->count = 1;
    b->count = 2;
    EXPECT_EQ(sample->GetEditorPageCount(), 3);
    EXPECT_EQ(sample->GetEditorPageTitle(0), CStr(u"A0"));
    EXPECT_EQ(sample->GetEditorPageTitle(2), CStr(u"B1"));
    EXPECT_EQ(sample->GetEditorPageTitle(3), CStr());
    EXPECT_TRUE(sample->CreateEditorPage(nullptr, 2));
    EXPECT_EQ(b->opened, (std::vector<int>{1}));
    EXPECT_EQ(b->openedFor, sample.get());
    EXPECT_FALSE(sample->CreateEditorPage(nullptr, 3));
}

} // namespace
