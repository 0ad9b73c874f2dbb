// A sample made, edited, saved and opened again through the running program's File menu, with
// the sample documents registered as the program registers them.
#include "tests/sample/document/SampleAppFixture.h"

#include "forms/editors/TabPanel.h"
#include "platform/controls/TabCtrl.h"
#include "sample/conditions/editors/AnlCondEditor.h"
#include "sample/document/HgPoroBasicSampleEditor.h"
#include "sample/info/T2SampleInfo.h"

#include <gtest/gtest.h>

namespace {

using namespace NSampleAppTest;

class SampleWindowTest : public CSampleAppFixture {};

// The whole round trip of one sample: made from the menu, filled in through the page's controls,
// saved, closed, then read back from disk into a new window. Each stage is checked both in the
// document and on the screen, so a value that only lingers in a control does not pass.
TEST_F(SampleWindowTest, NewSampleOpensTheBasicViewAndTypedValuesReadBackAfterSaveAndOpen) {
    ASSERT_TRUE(Menu(kNewSample));
    CContainer* window = ActiveContainer();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsUntitled());
    auto* sample = dynamic_cast<CT2Sample*>(window->GetDataObject());
    ASSERT_NE(sample, nullptr);
    auto* page = dynamic_cast<CHgPoroBasicSampleEditor*>(window->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    // A new sample has no data: reading another sample into it is allowed.
    ASSERT_NE(page->GetDlgItem(CHgPoroBasicSampleEditor::kImportButton), nullptr);
    EXPECT_TRUE(page->GetDlgItem(CHgPoroBasicSampleEditor::kImportButton)->IsWindowEnabled());

    // Status 8 (no data yet) shares a bit with the assembly mass's mode mask 14.
    ASSERT_NE(page->GetDlgItem(1102), nullptr);
    // With the mode at 8 and the mask at 14 (8 + 4 + 2), 8 & 14 gives 8, not zero, and the control
    // is expected to be disabled on that overlap.
    EXPECT_FALSE(page->GetDlgItem(1102)->IsWindowEnabled());
    EXPECT_EQ(page->GetMode(), 8);
    TypeInto(*page, 1012, u"Quartz A");
    TypeInto(*page, 1110, u"1.25");
    // Moves the focus off 1110, the last field typed into, before the sample's data is read below.
    FocusControl(*page, 1012);
    CT2SampleInfo* info = sample->GetT2SampleInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetIdentText(1), CStr(u"Quartz A"));
    EXPECT_DOUBLE_EQ(info->GetMasses().sampleMass.GetValue(), 1.25);
    EXPECT_TRUE(window->IsModified());
    Snapshot(*window, "sample_basic_view.png");

    // Copied out of the sample because it is needed again after the window is closed. Giving the
    // dialog this same path makes the save land where the FileExists check looks.
    const CFileSpec spec = sample->GetFileSpec();
    files.Choose({spec.GetPath().Value()});
    ASSERT_TRUE(Menu(kSave));
    ASSERT_TRUE(spec.FileExists());
    window = ActiveContainer();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->IsModified());
    // The pointers taken from this window are not used past this point; everything later comes
    // from the reopened one. Events and messages are run before asking for the active window, so
    // that work queued by the close is done.
    ASSERT_EQ(window->CloseForRelease(), 1);
    NPlatform::ProcessUiEvents();
    NPlatform::PumpMessages();
    EXPECT_EQ(ActiveContainer(), nullptr);

    CContainer* reopened = OpenSampleWindow(spec);
    ASSERT_NE(reopened, nullptr);
    auto* again = dynamic_cast<CHgPoroBasicSampleEditor*>(reopened->GetCurrentPage());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(ControlText(*again, 1012), u"Quartz A");
    auto* read = dynamic_cast<CT2Sample*>(reopened->GetDataObject());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetT2SampleInfo()->GetIdentText(1), CStr(u"Quartz A"));
    EXPECT_DOUBLE_EQ(read->GetT2SampleInfo()->GetMasses().sampleMass.GetValue(), 1.25);
    Snapshot(*reopened, "sample_reopened.png");
    // The typed 1.25 is shown with four decimals. A search instead of an equality leaves room for
    // other text around the number.
    EXPECT_NE(ControlText(*again, 1110).find(u"1.2500"), std::u16string::npos);
    EXPECT_FALSE(reopened->IsModified());
}

TEST_F(SampleWindowTest, AllPagesShowTheConditionsEditorOnTheSamplesConditions) {
    ASSERT_TRUE(Menu(kNewSample));
    CContainer* window = ActiveContainer();
    ASSERT_NE(window, nullptr);
    auto* sample = dynamic_cast<CT2Sample*>(window->GetDataObject());
    ASSERT_NE(sample, nullptr);
    // Index 1 brings up the tabbed pages and index 0, further down, the basic view. The conditions
    // page is looked up only after the switch and its events.
    window->SelectSubPage(1);
    NPlatform::ProcessUiEvents();
    auto* conditions = dynamic_cast<CAnlCondEditor*>(window->FindPageByTemplate(CAnlCondEditor::kTemplate));
    ASSERT_NE(conditions, nullptr);
    // One tab per page, labelled with the page's title.
    const CTabPanel* tabs = window->GetTabPanel();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->GetTabCount(), 3);
    EXPECT_EQ(tabs->GetTabText(0), CStr(u"Sample Information"));
    EXPECT_EQ(tabs->GetTabText(1), CStr(u"Analysis Conditions"));
    EXPECT_EQ(tabs->GetTabText(2), CStr(u"Report Options"));
    ASSERT_NE(tabs->GetStrip(), nullptr);
    // The panel's own texts were checked above; this asks the strip control inside it, so the
    // labels must have reached what is drawn.
    ASSERT_EQ(tabs->GetStrip()->GetItemCount(), 3);
    EXPECT_EQ(CStr(tabs->GetStrip()->GetItemText(1)), CStr(u"Analysis Conditions"));
    Snapshot(*window, "sample_all_pages.png");
    // Back to the basic view.
    window->SelectSubPage(0);
    NPlatform::ProcessUiEvents();
    EXPECT_NE(dynamic_cast<CHgPoroBasicSampleEditor*>(window->GetCurrentPage()), nullptr);
}

} // namespace
