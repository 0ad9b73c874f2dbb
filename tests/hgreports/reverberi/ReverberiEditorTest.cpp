// The Reverberi settings page on the report options' own item, driven through its controls: the
// enable rules, the size ranges kept in order, the pressure-range dialog, one page per item, the
// pore-size word of the control texts, and the item's undo point.
#include "../editors/ReportOptionsWindow.h"
#include "tests/hgreports/RangeDialogSteps.h"

#include "core/units/BaseUnits.h"
#include "core/units/UnitFamilies.h"
#include "forms/fields/MMNumericEditField.h"
#include "hgreports/items/ReportItemIds.h"
#include "hgreports/lists/HgReportList.h"
#include "hgreports/lists/HgReportListBase.h"
#include "hgreports/lists/ReportItemFactory.h"
#include "hgreports/reverberi/ReverberiIds.h"
#include "hgreports/reverberi/ReverberiReport.h"
#include "hgreports/reverberi/ReverberiReportEditor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace NCondEditorTest;

// Each test works on the Reverberi item of the options opened in the fixture's window. It opens
// the item's page, drives the controls by id and then reads the item or the controls back. The
// maker and the pore-size unit are global, so the fixture saves both and puts them back.
class ReverberiEditorTest : public CReportOptionsWindowFixture {
protected:
    // SetReportItemMaker hands back the maker it replaces. The empty one clears the place before
    // the item registers itself, and this happens in the constructor because SetUp already needs
    // the item in the list.
    ReverberiEditorTest() : m_previousMaker(SetReportItemMaker(EHgReportItem::Reverberi, {})) {
        RegisterReverberiReport();
    }
    // Putting the globals back in the destructor covers tests that an ASSERT ends early, such as
    // one that stops while the radius unit is active.
    ~ReverberiEditorTest() override {
        CBaseUnits::Instance().SetActiveUnit(CircleArea_T::Instance(), m_poreSizeCode);
        SetReportItemMaker(EHgReportItem::Reverberi, m_previousMaker);
    }
    void SetUp() override {
        OpenWindow([](CT2ReportOptions& written) {
            auto* written17 =
                dynamic_cast<CReverberiReport*>(GetHgReportList(written)->GetReport(POSITION_REVERBERI));
            ASSERT_NE(written17, nullptr);
            written17->SetEnabled(1);
        });
        // The item is looked up again in the fixture's options once the window is open; the lambda
        // above saw the options only while they were being written.
        item = dynamic_cast<CReverberiReport*>(GetHgReportList(*options)->GetReport(POSITION_REVERBERI));
        ASSERT_NE(item, nullptr);
    }
    // Null when the item refuses to be edited or no such page appears. A second call is allowed
    // and is what the one-page test relies on.
    CReverberiReportEditor* Open() {
        if (!item->Edit(container))
            return nullptr;
        NPlatform::ProcessUiEvents();
        return ChildPage<CReverberiReportEditor>(IDD_REVERBERI_EDITOR);
    }
    // A missing control also counts as not enabled. The switch test therefore expects each id to
    // be enabled at some point too, which proves that the control exists.
    static bool Enabled(CWnd& page, int id) {
        CWnd* control = page.GetDlgItem(id);
        return control && control->IsWindowEnabled();
    }
    // Texts of the direct children in window order. The unit test pairs two of these lists by
    // index, so it needs the page to keep its controls and their order.
    static std::vector<std::u16string> Texts(CWnd& page) {
        std::vector<std::u16string> texts;
        for (CWnd* child = page.GetTopWindow(); child; child = child->GetNextWindow())
            texts.push_back(child->GetWindowText());
        return texts;
    }

    CReverberiReport* item = nullptr;

private:
    ReportItemMaker m_previousMaker;
    // The initializer runs before the constructor's body and before any test changes the unit, so
    // it holds the code to go back to.
    short m_poreSizeCode = CBaseUnits::Instance().GetActiveUnit(CircleArea_T::Instance());
};

TEST_F(ReverberiEditorTest, TheSwitchesEnableTheirFields) {
    CReverberiReportEditor* page = Open();
    ASSERT_NE(page, nullptr);
    // The ids of the three graphs run in parallel. For k = 1 the switch is 2422, its boxes are
    // 2425 and 2428, and the first box closes the fields 2431 and 2437 while the second closes
    // 2434 and 2440.
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // Everything off: the per-graph boxes and labels follow the graph switch.
        for (int id : {2424 + k, 2427 + k, 2448 + k, 2451 + k})
            EXPECT_FALSE(Enabled(*page, id)) << id;
        Press(*page, 2421 + k);
        EXPECT_EQ(item->GetGraphOutput(k), 1);
        for (int id : {2424 + k, 2427 + k, 2448 + k, 2451 + k})
            EXPECT_TRUE(Enabled(*page, id)) << id;
        // Filters off: the ranges are open.
        for (int id : {2430 + k, 2436 + k, 2433 + k, 2439 + k})
            EXPECT_TRUE(Enabled(*page, id)) << id;
        Press(*page, 2424 + k);
        // The item has the new value as soon as the box is pressed; the page need not be closed
        // first.
        EXPECT_EQ(*item->AllStartSizesRef(k), 1);
        EXPECT_FALSE(Enabled(*page, 2430 + k));
        EXPECT_FALSE(Enabled(*page, 2436 + k));
        // The other pair of fields stays open: each box closes only its own range.
        EXPECT_TRUE(Enabled(*page, 2433 + k));
        Press(*page, 2424 + k);
        EXPECT_TRUE(Enabled(*page, 2430 + k));
        EXPECT_TRUE(Enabled(*page, 2436 + k));
        Press(*page, 2427 + k);
        EXPECT_FALSE(Enabled(*page, 2433 + k));
        EXPECT_FALSE(Enabled(*page, 2439 + k));
        Press(*page, 2427 + k);
        EXPECT_TRUE(Enabled(*page, 2433 + k));
        // The graph switch off again: its boxes, labels and ranges close.
        Press(*page, 2421 + k);
        for (int id : {2424 + k, 2427 + k, 2448 + k, 2451 + k, 2430 + k, 2436 + k, 2433 + k, 2439 + k})
            EXPECT_FALSE(Enabled(*page, id)) << id;
    }
    Press(*page, 2420);
    EXPECT_EQ(item->GetTableOutput(), 1);
    EXPECT_TRUE(page->IsModified());
}

TEST_F(ReverberiEditorTest, AStartSizeMinimumAboveItsMaximumIsMarked) {
    CReverberiReportEditor* page = Open();
    ASSERT_NE(page, nullptr);
    // The graph has to be switched on first, since its range fields are disabled until then.
    Press(*page, 2421);
    auto* minimum = dynamic_cast<CMMNumericEditField<double>*>(page->FindField(2430));
    ASSERT_NE(minimum, nullptr);
    TypeInto(*page, 2436, u"10");
    // Moving the focus away ends the entry in the field just typed into, so the value is in place
    // before the next step. With the maximum at 10, a minimum of 50 gives the warning and 5 clears
    // it.
    FocusControl(*page, 2433);
    TypeInto(*page, 2430, u"50");
    FocusControl(*page, 2433);
    EXPECT_EQ(minimum->GetErrorCode(), FIELD_ERROR_WARNING);
    TypeInto(*page, 2430, u"5");
    FocusControl(*page, 2433);
    EXPECT_EQ(minimum->GetErrorCode(), FIELD_ERROR_NONE);
}

TEST_F(ReverberiEditorTest, ThePressureButtonRunsTheRangeDialog) {
    CReverberiReportEditor* page = Open();
    ASSERT_NE(page, nullptr);
    // The handler has to be set before the button is pressed, because the dialog runs inside that
    // press.
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        TypePressureRange(dialog, u"3", u"300");
        PressRangeOk(dialog);
        return IDCANCEL;
    });
    Press(*page, 3160);
    ASSERT_EQ(runner.Dialogs().size(), 1u);
    EXPECT_EQ(runner.Dialogs()[0], IDD_PRESSURE_RANGE);
    const TRange range = item->GetPressureRange();
    // The item's values are turned back into display units, the ones typed into the dialog, before
    // they are compared with 3 and 300.
    EXPECT_DOUBLE_EQ(range.first.GetFormatter().ToDisplay(range.first.GetValue()), 3);
    EXPECT_DOUBLE_EQ(range.second.GetFormatter().ToDisplay(range.second.GetValue()), 300);
    EXPECT_TRUE(page->IsModified());
}

TEST_F(ReverberiEditorTest, OpeningTwiceShowsOnePage) {
    CReverberiReportEditor* first = Open();
    ASSERT_NE(first, nullptr);
    // Counted after the first opening, so a second page would show as one child more.
    const int pages = container->GetChildCount();
    CReverberiReportEditor* second = Open();
    EXPECT_EQ(second, first);
    EXPECT_EQ(container->GetChildCount(), pages);
}

TEST_F(ReverberiEditorTest, ThePoreSizeWordFollowsTheUnit) {
    CBaseUnits::Instance().SetActiveUnit(CircleArea_T::Instance(), 2);
    CReverberiReportEditor* page = Open();
    ASSERT_NE(page, nullptr);
    const std::vector<std::u16string> diameter = Texts(*page);
    std::size_t worded = 0;
    for (const std::u16string& text : diameter)
        worded += text.find(u"diameter") != std::u16string::npos ? 1 : 0;
    // Without this lower bound the comparisons below could pass on a page that has no such word at
    // all.
    ASSERT_GE(worded, 12u);
    CBaseUnits::Instance().SetActiveUnit(CircleArea_T::Instance(), 3);
    // The page is not opened again: the texts must change on the open page when the unit does.
    std::vector<std::u16string> radius = Texts(*page);
    for (std::size_t i = 0; i < radius.size(); ++i) {
        std::u16string expected = diameter[i];
        // Replaces each occurrence: the 8 letters of the old word give way to the new one and the
        // search goes on from the same place. The new word does not contain the old one, so the
        // loop ends.
        for (std::size_t at = expected.find(u"diameter"); at != std::u16string::npos;
             at = expected.find(u"diameter", at))
            expected.replace(at, 8, u"radius");
        // Unit labels change with the unit itself; the words of the other texts are swapped.
        if (diameter[i].find(u"diameter") != std::u16string::npos) {
            EXPECT_EQ(radius[i], expected);
        }
        EXPECT_EQ(radius[i].find(u"diameter"), std::u16string::npos) << i;
    }
    CBaseUnits::Instance().SetActiveUnit(CircleArea_T::Instance(), 2);
    const std::vector<std::u16string> back = Texts(*page);
    for (std::size_t i = 0; i < back.size(); ++i) {
        if (diameter[i].find(u"diameter") != std::u16string::npos) {
            EXPECT_EQ(back[i], diameter[i]) << i;
        }
    }
    // Another family's change leaves every text.
    const short pressure = CBaseUnits::Instance().GetActiveUnit(Pressure_T::Instance());
    // The new code must differ from the active one, or nothing would change: 3 becomes 4, and any
    // other code becomes 3.
    CBaseUnits::Instance().SetActiveUnit(Pressure_T::Instance(), pressure == 3 ? 4 : 3);
    const std::vector<std::u16string> after = Texts(*page);
    CBaseUnits::Instance().SetActiveUnit(Pressure_T::Instance(), pressure);
    EXPECT_EQ(after, back);
}

TEST_F(ReverberiEditorTest, ClosingThePageLeavesTheItemsUndoPoints) {
    // Taken before the page opens, because opening gives the item an undo point. Closing has to
    // bring back this state, whichever it was.
    const bool before = item->HasSnapshot();
    CReverberiReportEditor* page = Open();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(item->HasSnapshot());
    Snapshot(*page->GetContainer(), "reverberi_report_editor.png");
    const int index = container->FindChildContainer(IDD_REVERBERI_EDITOR);
    ASSERT_GE(index, 0);
    container->GetChildContainer(index)->Close(true);
    // The closing is carried through before the page is looked for. From here on page is not used;
    // item can be, since it belongs to the options and not to the page.
    NPlatform::ProcessUiEvents();
    NPlatform::PumpMessages();
    EXPECT_EQ(ChildPage<CReverberiReportEditor>(IDD_REVERBERI_EDITOR), nullptr);
    EXPECT_EQ(item->HasSnapshot(), before);
}

} // namespace
