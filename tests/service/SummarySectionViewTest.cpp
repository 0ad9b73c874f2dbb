// The live view of a summary section: its entries are the sub-reports, and the chosen one is shown
// over the recorded data once a variable's recording is known.
#include "SummaryTestSupport.h"
#include "forms/lists/MMComboBoxField.h"
#include "service/sections/ScrRptDataView.h"
#include "service/summary/ScrSummarySubRptView.h"
#include "support/ViewFrameRig.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace NSummaryTest;

// The list has no window in these tests, so its rows are read from the items it holds pending.
std::vector<std::string> PendingTexts(const CMMComboBoxField& list) {
    std::vector<std::string> texts;
    for (const PendingListItem& item : list.GetPendingItems())
        texts.push_back(item.text.GetNarrow());
    return texts;
}

class SummarySectionViewTest : public CSummaryFileTest {
protected:
    // MeanT = 20.25 gives Temperature "20.2500" at four decimals and Doubled "40.5" at one, so
    // both the title and the value text tell which entry is on screen. The pointer to MeanT is
    // kept so that a test can send the variable to another recording.
    SummarySectionViewTest() {
        summary.SetTitle(CStr(u"Summary"));
        mean = AddVariable(u"MeanT");
        mean->SetShown(true);
        CScrSummarySubRpt* temperature = AddFormula(u"Temperature", u"MeanT");
        temperature->SetDecimals(4);
        AddFormula(u"Doubled", u"MeanT * 2")->SetDecimals(1);
        given.Set("MeanT", 20.25);
        rig.Open([](NViewFrameTest::CTestFrame&) {}, CRect(0, 0, 800, 400));
    }
    // The view goes first, while its parent window still exists. The last pump handles messages
    // left by the destruction before the base fixture releases the document.
    ~SummarySectionViewTest() override {
        view.reset();
        if (rig.frame)
            rig.frame->DestroyWindow();
        rig.frame = nullptr;
        rig.Pump();
    }

    // Null both when the section view is of another kind and when it has no entry open, as a
    // dynamic_cast of null gives null.
    CScrSummarySubRptView* Shown() const {
        auto* dataView = dynamic_cast<CScrRptDataView*>(view.get());
        return dataView ? dynamic_cast<CScrSummarySubRptView*>(dataView->GetEntryView()) : nullptr;
    }
    // Row 0 holds the formula and row 1 the value. The placeholder makes a search for a number
    // fail with readable output instead of indexing past the end.
    std::string ValueRow() const {
        const Rows rows = Shown() ? TableRows(Shown()->GetTable()) : Rows{};
        return rows.size() > 1 ? rows[1].second : "<none>";
    }
    // On a second call the new view is built before the assignment destroys the old one.
    void MakeView() { view = summary.CreateView(rig.frame, SScrRect{}, &recordings, Data(), doc->log); }

    NViewFrameTest::CFrameRig rig;
    CScrRptSummaryVar* mean = nullptr;
    std::unique_ptr<CScrRptView> view;
    CMMComboBoxField entries{2253};
};

TEST_F(SummarySectionViewTest, TheSubReportsAreTheEntriesAndTheChosenOneFollowsTheData) {
    MakeView();
    ASSERT_NE(dynamic_cast<CScrRptDataView*>(view.get()), nullptr);
    // The second argument is the row to select and the result is the number of entries, here two.
    EXPECT_EQ(view->FillEntryList(&entries, 1), 2);
    EXPECT_EQ(PendingTexts(entries), (std::vector<std::string>{"Temperature", "Doubled"}));
    EXPECT_EQ(entries.GetCurSel(), 1);

    view->ShowSelectedEntry(&entries, nullptr);
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->GetTable()->GetTitle(), CStr(u"Doubled"));
    EXPECT_NE(ValueRow().find("40.5"), std::string::npos) << ValueRow();

    entries.SelectIndex(0, true);
    view->ShowSelectedEntry(&entries, nullptr);
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->GetTable()->GetTitle(), CStr(u"Temperature"));
    EXPECT_NE(ValueRow().find("20.2500"), std::string::npos) << ValueRow();
    CRect client;
    rig.frame->GetClientRect(&client);
    CRect shown;
    Shown()->GetClientRect(&shown);
    EXPECT_EQ(shown.Width(), client.Width()) << "without a host the entry fills the parent";

    // The new value alone redraws nothing. The 20 records that follow the fixture's 40 are what
    // make the view compute again, once the messages are pumped.
    given.Set("MeanT", 19.5);
    NServiceTest::SendTestRecords(*Data(), 0, kSummaryValues, 20, 40);
    rig.Pump();
    EXPECT_NE(ValueRow().find("19.5000"), std::string::npos) << "appended blocks rebuild: " << ValueRow();
    rig.Pump();
    const std::filesystem::path picture =
        std::filesystem::current_path() / "service_summary_section_view.png";
    // An image left by an earlier run must not pass for this one; removing a file that is not
    // there is no error.
    std::filesystem::remove(picture);
    EXPECT_TRUE(rig.frame->SaveImage(picture.string()));

    // Closing the section view closes the entry; later blocks reach no view (ASan watches).
    view.reset();
    NServiceTest::SendTestRecords(*Data(), 0, kSummaryValues, 20, 60);
    // 40 records from the fixture and two blocks of 20: the data goes on collecting after the view
    // is closed.
    EXPECT_EQ(Data()->GetTable(0)->RecordCount, 80u);
}

TEST_F(SummarySectionViewTest, TheFirstVariableOfAKnownRecordingDecidesWhetherAnythingIsShown) {
    // MeanT is the only variable so far, and its new recording is not among those the view was
    // given.
    mean->SetRecordingName(CStr(u"Elsewhere"));
    MakeView();
    view->FillEntryList(&entries, 0);
    view->ShowSelectedEntry(&entries, nullptr);
    EXPECT_EQ(Shown(), nullptr) << "no variable's recording is known";

    // The same view is asked again, so the test for a known recording is made at each call.
    // Neither formula uses SoakT and its table is empty; that its recording is known is enough.
    AddVariable(u"SoakT", u"Soak");
    view->ShowSelectedEntry(&entries, nullptr);
    ASSERT_NE(Shown(), nullptr) << "a later variable's recording is known";
    EXPECT_EQ(Shown()->GetTable()->GetTitle(), CStr(u"Temperature"));

    entries.SelectIndex(-1, true);
    view->ShowSelectedEntry(&entries, nullptr);
    EXPECT_NE(Shown(), nullptr) << "no row chosen keeps the entry shown";

    // With an empty list of recordings even SoakT, which opened the entry above, no longer counts
    // as known.
    CScrNamedValues none(0);
    view = summary.CreateView(rig.frame, SScrRect{}, &none, Data(), doc->log);
    view->FillEntryList(&entries, 0);
    view->ShowSelectedEntry(&entries, nullptr);
    EXPECT_EQ(Shown(), nullptr) << "a script without recordings";
}

} // namespace
