// The report parameters' buttons on the report-options page: the reference and spec-limit table
// pages (opened once, rows browsed and cleared, Cancel of the file form changing nothing) and the
// overlay chooser (a confirmed choice replaces the whole list, a cancelled one leaves it).
#include "ReportOptionsWindow.h"

#include "forms/files/FileListSelector.h"
#include "forms/files/FileSelector.h"
#include "sample/report/T2ReportOptions.h"
#include "sample/report/editors/RefFileTableEditor.h"
#include "sample/report/editors/RefFileTableSubEditor.h"
#include "sample/report/editors/ReportOptsEditor.h"
#include "sample/report/editors/ReptParmsSubEditor.h"

#include <gtest/gtest.h>

namespace {

using namespace NCondEditorTest;

// Both table pages are CRefFileTableEditor windows, so the template id is what tells TablePage
// which of the two to look for.
constexpr int kSpecTemplate = 19067;
constexpr int kRefTemplate = 19068;

class ReptParmsSubEditorTest : public CReportOptionsWindowFixture {
protected:
    // The tests rely on exactly these values: one overlay with its second text and one reference
    // file with an id. The spec files get nothing here, so the spec page test fills its own row.
    void SetUp() override {
        OpenWindow([](CT2ReportOptions& written) {
            written.GetParams().overlays.path[0] = Text("/data/first.smp");
            written.GetParams().overlays.second[0] = Text("first second text");
            written.GetParams().refFiles[0].spec = CFileSpec(Text("/data/ref.smp"));
            written.GetParams().refFiles[0].id = Text("Reference");
        });
    }

    CRefFileTableEditor* TablePage(int templateId) { return ChildPage<CRefFileTableEditor>(templateId); }
    // A control that doesn't exist reads as an empty string, so comparing it with an expected path
    // fails the check rather than crashing the test.
    std::u16string Text16(CWnd& form, int id) {
        CWnd* control = form.GetDlgItem(id);
        return control ? control->GetWindowText() : std::u16string();
    }
};

TEST_F(ReptParmsSubEditorTest, ReferencePageOpensOnceAndShowsTheRow) {
    // Checks that the written options reached the window before anything is pressed; the later
    // expectations mean nothing otherwise.
    ASSERT_EQ(options->GetParams().overlays.path[0], Text("/data/first.smp"));
    Press(*page, CReptParmsSubEditor::kReferenceButton);
    CRefFileTableEditor* table = TablePage(kRefTemplate);
    ASSERT_NE(table, nullptr);
    // Compares addresses, not contents: the page edits the table inside the options themselves.
    // That is why the other tests can read options->GetParams() right after a press.
    EXPECT_EQ(table->GetTable(), &options->GetParams().refFiles);
    ASSERT_EQ(table->GetRowsEditor()->GetRowCount(), 1);
    EXPECT_EQ(Text16(*table, 200), CFileSpec(Text("/data/ref.smp")).GetCompactPath(40).Value());
    // Control ids run from 200 by kind, then by row: paths, Browse buttons, Clear buttons. With
    // one row that gives 200 for the path, 201 for Browse and 202 for Clear.
    for (int id : {201, 202}) {
        CWnd* button = table->GetDlgItem(id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_TRUE(button->IsWindowEnabled()) << id;
    }
    // Counted after the first opening, so a second page for the same table would raise the number.
    const int pages = container->GetChildCount();
    Press(*page, CReptParmsSubEditor::kReferenceButton);
    EXPECT_EQ(container->GetChildCount(), pages) << "the open page comes forward instead";
    EXPECT_EQ(TablePage(kRefTemplate), table);
    Snapshot(*table, "reference_table_page.png");
}

TEST_F(ReptParmsSubEditorTest, SpecPageBrowseCancelledChangesNothingAndClearEmptiesTheRow) {
    // Set directly in the live options before the page opens. Loading this row must not count as
    // an edit, hence the unmodified check below.
    options->GetParams().specFiles[1].spec = CFileSpec(Text("/data/lower.smp"));
    Press(*page, CReptParmsSubEditor::kSpecButton);
    CRefFileTableEditor* table = TablePage(kSpecTemplate);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetRowsEditor()->GetRowCount(), 2);
    EXPECT_FALSE(container->IsModified());

    // The answer has to be in place before the press, because the file form runs inside it.
    fileRunner.Cancel();
    Press(*table, 203); // Browse of row 1
    // Proves that the form really opened; without this, a dead button would pass the unchanged
    // checks too.
    ASSERT_EQ(fileRunner.Runs().size(), 1u);
    EXPECT_EQ(options->GetParams().specFiles[1].spec, CFileSpec(Text("/data/lower.smp")));
    EXPECT_FALSE(container->IsModified());

    // With two rows the ids are 200 and 201 for the paths, 202 and 203 for Browse, 204 and 205 for
    // Clear, so row 1 owns 201, 203 and 205.
    Press(*table, 205); // Clear of row 1
    EXPECT_TRUE(options->GetParams().specFiles[1].spec.GetPath().IsEmpty());
    EXPECT_TRUE(options->GetParams().specFiles[1].id.IsEmpty());
    EXPECT_TRUE(Text16(*table, 201).empty());
    EXPECT_TRUE(container->IsModified());
}

TEST_F(ReptParmsSubEditorTest, BrowseTakesTheChosenFile) {
    Press(*page, CReptParmsSubEditor::kReferenceButton);
    CRefFileTableEditor* table = TablePage(kRefTemplate);
    ASSERT_NE(table, nullptr);
    // The dialog takes only this program's documents.
    WriteConditions("picked.smp");
    const CStr chosen = Text(PathOf("picked.smp"));
    fileRunner.Choose({chosen.Value()});
    Press(*table, 201);
    // The choice overwrites the reference file that SetUp stored in the same row.
    EXPECT_EQ(options->GetParams().refFiles[0].spec, CFileSpec(chosen));
    EXPECT_EQ(Text16(*table, 200), CFileSpec(chosen).GetCompactPath(40).Value());
    EXPECT_TRUE(container->IsModified());
}

TEST_F(ReptParmsSubEditorTest, ReadOnlyTableStartsWithItsButtonsDisabled) {
    // A copy of the live table's ids, so this table differs from the editable one in the read-only
    // flag and the options stay untouched.
    SRefTableIds ids = options->GetParams().refFiles.GetIds();
    ids.readOnly = 1;
    // Outlives the page, which the fixture closes after the test.
    static TRefDataFileTable table(ids, 1);
    // The page is put together by hand because the table it shows is not one of those in the
    // options.
    const int index = container->AddChildContainer(page, nullptr);
    ASSERT_GE(index, 0);
    auto* editor =
        new CRefFileTableEditor(&table, container->GetChildContainer(index), nullptr, CFileSpec::NullSpec());
    editor->SetRowsEditor(table.CreateRowsEditor(editor, 54));
    editor->AttachFields();
    container->ActivateChildContainer(index);
    NPlatform::ProcessUiEvents();
    // The same two ids are expected enabled in ReferencePageOpensOnceAndShowsTheRow; here the
    // read-only flag alone must turn them off.
    for (int id : {201, 202}) {
        CWnd* button = editor->GetDlgItem(id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_FALSE(button->IsWindowEnabled()) << id;
    }
}

TEST_F(ReptParmsSubEditorTest, OverlayChoiceConfirmedReplacesTheListAndCancelledKeepsIt) {
    OverlayList& overlays = options->GetParams().overlays;
    runner.AnswerDialog(IDCANCEL);
    Press(*page, CReptParmsSubEditor::kOverlayButton);
    EXPECT_EQ(overlays.path[0], Text("/data/first.smp"));
    EXPECT_EQ(overlays.second[0], Text("first second text"));
    EXPECT_FALSE(container->IsModified());

    // Confirmed with every file taken out: the whole list, second texts too, is empty.
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        // The cast is unchecked. The dialog ids compared at the end of the test confirm that a
        // file list selector was opened both times.
        auto& selector = static_cast<CFileListSelector&>(dialog);
        NPlatform::ActivateForTest(&selector);
        EXPECT_EQ(selector.GetEditedPaths().size(), 1u) << "the list offers the files it holds";
        EXPECT_EQ(selector.GetMaximum(), OverlayList::kMaxOverlays);
        if (CWnd* chosen = selector.GetDlgItem(IDC_FSEL_CHOSEN_LIST)) {
            // Home needs the focus in the chosen list; it moves to the first entry, which Remove
            // then takes out.
            chosen->SetFocus();
            NPlatform::ProcessUiEvents();
            NPlatform::SimulateKey(VK_HOME);
            NPlatform::ProcessUiEvents();
        }
        selector.Remove();
        NPlatform::SimulateClick(selector.GetDlgItem(IDC_FSEL_OK));
        NPlatform::ProcessUiEvents();
        return IDOK;
    });
    Press(*page, CReptParmsSubEditor::kOverlayButton);
    // Walks the full capacity, not just the one slot that was filled, so a stray entry further on
    // is caught as well.
    for (int i = 0; i < OverlayList::kMaxOverlays; ++i) {
        EXPECT_TRUE(overlays.path[static_cast<std::size_t>(i)].IsEmpty()) << i;
        EXPECT_TRUE(overlays.second[static_cast<std::size_t>(i)].IsEmpty()) << i;
    }
    EXPECT_TRUE(container->IsModified());
    // One entry for the cancelled press and one for the confirmed press.
    EXPECT_EQ(runner.Dialogs(), (std::vector<UINT>{IDD_FILE_LIST_SELECTOR, IDD_FILE_LIST_SELECTOR}));
}

} // namespace
