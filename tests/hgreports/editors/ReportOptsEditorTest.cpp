// The report-options page on a stand-alone report-options file in its own frame, with the report
// list the program really makes, driven through its controls: ticks, the edit-item button, a unit
// change, loading another file, the header page and the report selection dialog.
#include "sample/conditions/CondEditorFixture.h"

#include "core/units/BaseUnits.h"
#include "core/units/UnitFamilies.h"
#include "forms/editors/Container.h"
#include "forms/lists/MMCheckListBoxField.h"
#include "hgreports/lists/ReportListData.h"
#include "sample/report/T2ReportOptions.h"
#include "sample/report/editors/NoviceReportOptionsSubEditor.h"
#include "sample/report/editors/ReportHeaderOptionsEditor.h"
#include "sample/report/editors/ReportListDlg.h"
#include "sample/report/editors/ReportOptsEditor.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

using namespace NCondEditorTest;

// Runs the report-options page through its real controls and compares the list's ticks with the
// items' own flags. Each test starts from a freshly written options file, opens it in a window and
// then clicks, types or selects; helpers read the flags, the enable states and the serialized
// options. File and modal dialogs are answered by runners that must be given their answer before
// the action that opens the dialog. The options pointer is shared by the helpers: it normally
// refers to the document of the window, but some tests point it at a local document and reset it
// before that goes away.
class ReportOptsEditorTest : public CCondEditorFixture {
protected:
    ReportOptsEditorTest() {
        // Runs before SetUp writes the first file, so the options made there already have the
        // program's report list. The previous factory is kept because the setting is static.
        previousFactory = CT2ReportOptions::SetReportListFactory(&MakeCurrentReportListData);
        catalogue.RegisterAppName(kReportOptionsType, Text("T410"));
    }
    ~ReportOptsEditorTest() override { CT2ReportOptions::SetReportListFactory(previousFactory); }

    void SetUp() override { WriteOptions("a.rpo"); }

    void WriteOptions(const std::string& name, const std::function<void(CT2ReportOptions&)>& change = {}) {
        // This document lives only for the call, so its exclusive hold has ended by the time a
        // test opens the same file in a window.
        CT2ReportOptions written(&catalogue, Spec(name), HUB_EXCLUSIVE);
        if (change)
            change(written);
        ASSERT_TRUE(written.WriteToFile(CFileSpec::NullSpec()));
    }

    CContainer* OpenOptions(const std::string& name, bool readOnly = false) {
        options = new CT2ReportOptions(&catalogue, Spec(name), HUB_EDIT_WRITE);
        auto* container = new CContainer(options, true);
        // Has to be set before the window is created, so that the page is already read-only when
        // its fields are attached.
        container->SetReadOnly(readOnly);
        container->AddObserver(&log);
        opened.push_back(container);
        // A window that cannot be created is taken off the list again, and the null result stops
        // the test at its first assertion.
        if (!container->Create(CRect(0, 0, 760, 480))) {
            opened.pop_back();
            return nullptr;
        }
        container->ActivateFrame();
        NPlatform::ActivateForTest(container);
        NPlatform::ProcessUiEvents();
        // Stays null when the current page is of another type; Ctl and On allow for that, while
        // List needs a page.
        page = dynamic_cast<CReportOptsEditor*>(container->GetCurrentPage());
        return container;
    }

    CWnd* Ctl(int id) { return page ? page->GetDlgItem(id) : nullptr; }
    // A missing page or control counts as off.
    bool On(int id) {
        CWnd* control = Ctl(id);
        return control && control->IsWindowEnabled();
    }
    void Press(int id) {
        NPlatform::SimulateClick(Ctl(id));
        NPlatform::ProcessUiEvents();
    }
    CMMCheckListBoxField& List() { return *page->GetReportListField(); }
    // The entry's stored data gives the item's index in the report list, so entry numbers and item
    // indices need not agree.
    IReportListItem* ItemOfEntry(int entry) {
        return options->GetReportList()->GetItem(List().GetItemData(entry));
    }
    // Highlights the entry and ticks or clears its box with the space bar, as the operator does.
    void ToggleEntry(int entry) {
        // The simulated key goes to the control with the focus, so the list must have it before
        // the space bar is sent.
        FocusControl(*page, 2233);
        List().SelectIndex(entry, true);
        NPlatform::ProcessUiEvents();
        NPlatform::SimulateKey(VK_SPACE);
        NPlatform::ProcessUiEvents();
    }
    // Null items are skipped, so a position in the result counts the items present and is not
    // always the item's index.
    std::vector<bool> Flags() {
        std::vector<bool> flags;
        IReportListData* list = options->GetReportList();
        for (std::size_t i = 0; i < list->GetItemCount(); ++i)
            if (IReportListItem* item = list->GetItem(i))
                flags.push_back(item->IsEnabled());
        return flags;
    }
    // The written bytes stand for the whole state of the options, so a comparison also catches
    // changes that no control shows.
    std::string Stream() const {
        std::ostringstream os(std::ios::binary);
        options->Write(os);
        return os.str();
    }

    CT2ReportOptions::ReportListFactory previousFactory = nullptr;
    CT2ReportOptions* options = nullptr;
    CReportOptsEditor* page = nullptr;
};

TEST_F(ReportOptsEditorTest, ListShowsEveryItemWithItsTickAndATickTogglesTheItem) {
    CContainer* container = OpenOptions("a.rpo");
    ASSERT_NE(container, nullptr);
    ASSERT_NE(page, nullptr);
    ASSERT_GT(List().GetCount(), 2);
    for (int entry = 0; entry < List().GetCount(); ++entry)
        EXPECT_EQ(List().IsChecked(entry), ItemOfEntry(entry)->IsEnabled()) << entry;
    // Filling the list sets the ticks from the items, and this must not count as a change by the
    // operator.
    EXPECT_FALSE(container->IsModified());

    const bool before = ItemOfEntry(1)->IsEnabled();
    ToggleEntry(1);
    EXPECT_EQ(ItemOfEntry(1)->IsEnabled(), !before);
    EXPECT_TRUE(container->IsModified());
    // A second toggle has to bring back the first state, which shows that the key flips the flag
    // and does not merely set it.
    ToggleEntry(1);
    EXPECT_EQ(ItemOfEntry(1)->IsEnabled(), before);
}

TEST_F(ReportOptsEditorTest, EditItemButtonFollowsWhetherTheHighlightedItemHasOptions) {
    ASSERT_NE(OpenOptions("a.rpo"), nullptr);
    // Guards against a loop that passes because no item has options and the button is never on.
    bool sawWith = false;
    for (int entry = 0; entry < List().GetCount(); ++entry) {
        List().SelectIndex(entry, true);
        NPlatform::ProcessUiEvents();
        const bool hasOptions = ItemOfEntry(entry)->HasOptions();
        sawWith = sawWith || hasOptions;
        EXPECT_EQ(On(2234), hasOptions) << entry;
    }
    EXPECT_TRUE(sawWith);
}

TEST_F(ReportOptsEditorTest, CumulativeUnitChangeRefillsTheListKeepingHighlightAndScroll) {
    ASSERT_NE(OpenOptions("a.rpo"), nullptr);
    // A short list, so that it scrolls.
    List().SetWindowPos(nullptr, 0, 0, 240, 60, SWP_NOMOVE | SWP_NOZORDER);
    const int last = List().GetCount() - 1;
    List().SelectIndex(last, true);
    // Two entries above the last, so that the highlighted entry can be in view together with a
    // scrolled top.
    List().SetTopIndex(last - 2);
    NPlatform::ProcessUiEvents();
    // Read back, not assumed, because the list box may limit how far it scrolls.
    const int top = List().GetTopIndex();
    ASSERT_GT(top, 0) << "the list scrolls";
    const short unit = CBaseUnits::Instance().GetActiveUnit(Cumulative_T::Instance());
    // Unit 7 changes to 8 and every other unit to 7, so a real change takes place and the list is
    // refilled.
    CBaseUnits::Instance().SetActiveUnit(Cumulative_T::Instance(), static_cast<short>(unit == 7 ? 8 : 7));
    NPlatform::ProcessUiEvents();
    EXPECT_EQ(List().GetCurSel(), last);
    EXPECT_EQ(List().GetTopIndex(), top);
    CBaseUnits::Instance().SetActiveUnit(Cumulative_T::Instance(), unit);
}

TEST_F(ReportOptsEditorTest, GoodFileInTheComboRefillsTheListAndMarksTheFormModified) {
    std::vector<bool> otherFlags;
    // The other file has every flag inverted, so after loading each item must differ; a single
    // item left unloaded would show up.
    WriteOptions("other.rpo", [&](CT2ReportOptions& o) {
        IReportListData* list = o.GetReportList();
        for (std::size_t i = 0; i < list->GetItemCount(); ++i)
            if (IReportListItem* item = list->GetItem(i))
                item->SetEnabled(!item->IsEnabled());
    });
    CContainer* container = OpenOptions("a.rpo");
    ASSERT_NE(container, nullptr);
    const std::vector<bool> before = Flags();
    // The file dialog's answer has to be ready before the End key goes to the combo, since the
    // last entry asks for a file.
    fileRunner.Choose({Text(PathOf("other.rpo")).Value()});
    FocusControl(*page, 139);
    NPlatform::SimulateKey(VK_END);
    NPlatform::ProcessUiEvents();
    const std::vector<bool> after = Flags();
    // The sizes must agree before the loop uses one index for both lists.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_NE(after[i], before[i]) << i;
    for (int entry = 0; entry < List().GetCount(); ++entry)
        EXPECT_EQ(List().IsChecked(entry), ItemOfEntry(entry)->IsEnabled()) << entry;
    EXPECT_TRUE(container->IsModified());
}

TEST_F(ReportOptsEditorTest, DamagedFileLeavesTheOptionsAsTheyWereAndNamesTheFile) {
    // The explicit length of 9 covers the two leading bytes and the seven letters.
    MakeFile("bad.rpo", {{kReportOptionsType, std::string("\x03\x01garbage", 9)}});
    CContainer* container = OpenOptions("a.rpo");
    ASSERT_NE(container, nullptr);
    // Makes the options differ from the file on disk. If a failed load fell back to reading that
    // file again, the streams would no longer match.
    ToggleEntry(0);
    // Clears the mark left by the toggle, so the later check speaks only about the load.
    container->SetModified(false);
    const std::string before = Stream();
    // Earlier messages are dropped, so a file name found below comes from this load.
    answers.shown.clear();
    fileRunner.Choose({Text(PathOf("bad.rpo")).Value()});
    FocusControl(*page, 139);
    NPlatform::SimulateKey(VK_END);
    NPlatform::ProcessUiEvents();
    // A comparison inside EXPECT_TRUE prints the message on failure, not two binary streams.
    EXPECT_TRUE(Stream() == before) << "the options' stream is byte for byte as it was";
    EXPECT_EQ(List().IsChecked(0), ItemOfEntry(0)->IsEnabled());
    EXPECT_FALSE(container->IsModified());
    bool named = false;
    for (const auto& shown : answers.shown)
        named = named || shown.second.Find(CStr(u"bad.rpo")) >= 0;
    EXPECT_TRUE(named);
}

TEST_F(ReportOptsEditorTest, HeaderButtonOpensItsPageOnceAndTheIntrusionButtonNothingWithoutItsPage) {
    CContainer* container = OpenOptions("a.rpo");
    ASSERT_NE(container, nullptr);
    Press(538);
    const int index = container->FindChildContainer(static_cast<int>(CReportHeaderOptionsEditor::kTemplate));
    ASSERT_GE(index, 0);
    const int pages = container->GetChildCount();
    Press(538);
    EXPECT_EQ(container->GetChildCount(), pages) << "the second press shows the open page";
    // The same index as before shows that the page was found again, not closed and replaced.
    EXPECT_EQ(container->FindChildContainer(static_cast<int>(CReportHeaderOptionsEditor::kTemplate)), index);
    // This fixture installs no opener for the intrusion page, so the button has nothing to open
    // and the number of pages stays the same.
    Press(539);
    EXPECT_EQ(container->GetChildCount(), pages);
}

TEST_F(ReportOptsEditorTest, HeaderFieldsFollowTheirCheckBoxes) {
    // Overwrites the file from SetUp with the text on and the logo off, so the two clicks below
    // test the enable rule in both directions.
    WriteOptions("a.rpo", [](CT2ReportOptions& o) {
        o.GetParams().showHeaderText = 1;
        o.GetParams().showLogo = 0;
    });
    CContainer* container = OpenOptions("a.rpo");
    ASSERT_NE(container, nullptr);
    Press(538);
    CContainer* child = container->GetChildContainer(
        container->FindChildContainer(static_cast<int>(CReportHeaderOptionsEditor::kTemplate)));
    ASSERT_NE(child, nullptr);
    Editor* header = child->FindPageByTemplate(static_cast<int>(CReportHeaderOptionsEditor::kTemplate));
    ASSERT_NE(header, nullptr);
    // Looks on the header page, whereas the fixture's On looks on the report-options page.
    const auto on = [&](int id) {
        CWnd* control = header->GetDlgItem(id);
        return control && control->IsWindowEnabled();
    };
    const auto click = [&](int id) {
        NPlatform::SimulateClick(header->GetDlgItem(id));
        NPlatform::ProcessUiEvents();
    };
    const int logoFields[] = {124, 125, 130, 127};
    EXPECT_TRUE(on(122));
    for (int id : logoFields)
        EXPECT_FALSE(on(id)) << id;
    // The first click clears the header text's box and the second ticks the logo's; both the
    // stored parameters and the dependent fields must follow.
    click(121);
    click(123);
    EXPECT_EQ(options->GetParams().showHeaderText, 0);
    EXPECT_EQ(options->GetParams().showLogo, 1);
    EXPECT_FALSE(on(122));
    for (int id : logoFields)
        EXPECT_TRUE(on(id)) << id;
    // The logo's size is in inches; the unit labels beside the two edits say so.
    for (int id : {132, 129}) {
        CWnd* label = header->GetDlgItem(id);
        ASSERT_NE(label, nullptr) << id;
        EXPECT_EQ(label->GetWindowText(), u"in") << id;
    }
    Snapshot(*child, "report_header_options.png");
}

TEST_F(ReportOptsEditorTest, SelectionDialogCancelPutsBackTheFlagsItFound) {
    CT2ReportOptions standing(&catalogue, Spec("a.rpo"), HUB_EXCLUSIVE);
    ASSERT_TRUE(standing.ReadFromFile(Spec("a.rpo"), 3));
    // No window is open in this test, so the helpers are pointed at the local document; the
    // pointer is cleared at the end because the fixture outlives it.
    options = &standing;
    const std::vector<bool> before = Flags();
    std::vector<bool> during;
    // The handler is registered first and runs while ChooseReports below shows the dialog.
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        auto& selection = dynamic_cast<CReportListDlg&>(dialog);
        // Entries 0 and 2 are flipped and entry 1 is left alone, so the cancel has more than one
        // change to undo.
        selection.GetListField()->SetCheckAndNotify(0, !selection.GetListField()->IsChecked(0));
        selection.GetListField()->SetCheckAndNotify(2, !selection.GetListField()->IsChecked(2));
        // Taken while the dialog is still open, to show that ticks reach the items before OK is
        // pressed.
        during = Flags();
        Snapshot(dialog, "report_selection_dialog.png");
        NPlatform::SimulateClick(dialog.GetDlgItem(IDCANCEL));
        NPlatform::ProcessUiEvents();
        return IDCANCEL;
    });
    EXPECT_FALSE(standing.ChooseReports(nullptr));
    // The list stays empty when the dialog never ran, so this stops the test before it is indexed.
    ASSERT_EQ(during.size(), before.size());
    EXPECT_NE(during[0], before[0]) << "a tick changes the item at once";
    EXPECT_NE(during[2], before[2]);
    EXPECT_EQ(Flags(), before);
    // The copy of the flags kept for the cancel must be gone once the dialog has closed.
    EXPECT_FALSE(standing.GetReportList()->HasSnapshot());

    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        auto& selection = dynamic_cast<CReportListDlg&>(dialog);
        selection.GetListField()->SetCheckAndNotify(0, !selection.GetListField()->IsChecked(0));
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        NPlatform::ProcessUiEvents();
        return IDOK;
    });
    EXPECT_TRUE(standing.ChooseReports(nullptr));
    // With OK the change to entry 0 stays, unlike the same change in the cancelled round.
    EXPECT_NE(Flags()[0], before[0]);
    options = nullptr;
}

TEST_F(ReportOptsEditorTest, OpenEditorStillRevertsToWhatItOpenedWithAfterACancelledSelection) {
    CContainer* container = OpenOptions("a.rpo");
    ASSERT_NE(container, nullptr);
    // Inside this test the name hides the fixture's list of open windows.
    const std::vector<bool> opened = Flags();
    // Changes an item before the dialog comes up. The cancel must undo only the dialog's own
    // change, and this one is left for the page's revert.
    ToggleEntry(1);
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        auto& selection = dynamic_cast<CReportListDlg&>(dialog);
        selection.GetListField()->SetCheckAndNotify(0, !selection.GetListField()->IsChecked(0));
        NPlatform::SimulateClick(dialog.GetDlgItem(IDCANCEL));
        NPlatform::ProcessUiEvents();
        return IDCANCEL;
    });
    EXPECT_FALSE(options->ChooseReports(container));
    // Entry 0 was changed only in the dialog, so after the cancel its box must show the state from
    // the opening again.
    EXPECT_EQ(List().IsChecked(0), opened[0]) << "the open page shows the flags again";
    // The revert restores the items and the refresh brings the controls into line with them; the
    // checks below cover both sides.
    page->RevertData();
    page->RefreshAll();
    EXPECT_EQ(Flags(), opened);
    for (int entry = 0; entry < List().GetCount(); ++entry)
        EXPECT_EQ(List().IsChecked(entry), ItemOfEntry(entry)->IsEnabled()) << entry;
}

TEST_F(ReportOptsEditorTest, TicksAreSavedAndReadBack) {
    CContainer* container = OpenOptions("a.rpo");
    ASSERT_NE(container, nullptr);
    ToggleEntry(2);
    const std::vector<bool> ticked = Flags();
    EXPECT_EQ(container->Save(false), 1);
    // The window goes away and its pending events run before the file is opened again with
    // exclusive access.
    container->DestroyWindow();
    NPlatform::ProcessUiEvents();
    CT2ReportOptions back(&catalogue, Spec("a.rpo"), HUB_EXCLUSIVE);
    // Lets Flags read the document loaded afresh from disk instead of the one that was edited.
    options = &back;
    EXPECT_EQ(Flags(), ticked);
    options = nullptr;
}

TEST_F(ReportOptsEditorTest, RunHoldingTheFileDisablesTheComboOnlyAndANoticeSwitchesIt) {
    // The holder exists before the window, so the page finds the file in use as soon as it
    // attaches.
    CStatusHolder run(&catalogue, Spec("a.rpo"), 2);
    ASSERT_NE(OpenOptions("a.rpo"), nullptr);
    EXPECT_FALSE(On(139));
    EXPECT_TRUE(On(2233));
    EXPECT_TRUE(On(538));
    // Notices reach the open page: 0 switches the combo on and 16 switches it off again, without
    // reopening the window.
    run.Notice(0);
    EXPECT_TRUE(On(139));
    run.Notice(16);
    EXPECT_FALSE(On(139));
}

TEST_F(ReportOptsEditorTest, ReadOnlyWindowKeepsEveryFieldDisabled) {
    CStatusHolder run(&catalogue, Spec("a.rpo"), 2);
    CContainer* container = OpenOptions("a.rpo", true);
    ASSERT_NE(container, nullptr);
    ASSERT_NE(page, nullptr);
    const int ids[] = {139, 2233, 2234, 538, 539};
    const auto expectAllOff = [&](const char* when) {
        for (int id : ids)
            EXPECT_FALSE(On(id)) << when << " " << id;
    };
    expectAllOff("after attaching");
    page->RefreshAll();
    expectAllOff("after a refresh");
    // In a writable window this notice switches combo 139 on; here read-only has to win.
    run.Notice(0);
    expectAllOff("after a mode notice");
    // A selection normally sets the edit-item button by whether the item has options, so this
    // tries that path in a read-only window.
    List().SelectIndex(1, true);
    NPlatform::ProcessUiEvents();
    expectAllOff("after a selection");
    // A refill rebuilds the entries, another point at which the list or its buttons could be
    // switched on by mistake.
    page->FillReportList();
    expectAllOff("after a refill");
}

TEST_F(ReportOptsEditorTest, PageLooksRight) {
    CContainer* container = OpenOptions("a.rpo");
    ASSERT_NE(container, nullptr);
    // Highlights an entry first, so the picture also shows a selected row.
    List().SelectIndex(2, true);
    NPlatform::ProcessUiEvents();
    Snapshot(*container, "report_options.png");
}

} // namespace

namespace {

// The basic editor's combo 1240, hosted by the report-options page for the test.
TEST_F(ReportOptsEditorTest, BasicEditorComboLoadsAGoodFileAndLeavesABadOneAlone) {
    WriteOptions("good.rpo", [](CT2ReportOptions& o) { o.GetParams().headerText = CStr(u"Good lab"); });
    // The same damaged content as for the page's own combo: two leading bytes and seven letters,
    // nine in all.
    MakeFile("bad.rpo", {{kReportOptionsType, std::string("\x03\x01garbage", 9)}});
    CContainer* container = OpenOptions("a.rpo");
    ASSERT_NE(container, nullptr);
    // The page owns its sub-editors.
    auto& sub = *new CNoviceReportOptionsSubEditor(page, options);
    // Taken after the sub-editor has been made, so only the effect of the load is compared.
    const std::string before = Stream();
    answers.shown.clear();
    // The bad file comes first, because the good one marks the window modified and the check that
    // a failed load does not would lose its meaning.
    EXPECT_FALSE(sub.LoadFromFile(Spec("bad.rpo")));
    EXPECT_TRUE(Stream() == before);
    EXPECT_FALSE(container->IsModified());
    bool named = false;
    for (const auto& shown : answers.shown)
        named = named || shown.second.Find(CStr(u"bad.rpo")) >= 0;
    EXPECT_TRUE(named);
    EXPECT_TRUE(sub.LoadFromFile(Spec("good.rpo")));
    // This text is set only in good.rpo, so finding it shows that the parameters came from that
    // file.
    EXPECT_TRUE(options->GetParams().headerText == CStr(u"Good lab"));
    EXPECT_TRUE(container->IsModified());
}

} // namespace
