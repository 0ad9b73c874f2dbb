/*
 * Drives the report section list through modal dialogs whose user is a scripted handler. A handler
 * queued with OnNextDialog runs when the next dialog opens, ticks rows and copies what it sees
 * into locals, which the test checks once the dialog has closed. One test puts a small dialog with
 * the extra empty row over the fixture's own list; the other goes through a sample's
 * ChooseReports, ended first by Cancel and then by OK.
 */
#include "TestSections.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "scripts/steps/ScrStepFamily.h"
#include "service/ServiceTests.h"
#include "service/demo/ServiceDemo.h"
#include "service/document/ScrReportChoiceDlg.h"
#include "service/document/ScrReportOpt.h"
#include "service/document/ScrSample.h"
#include "service/sections/ScrRptData.h"
#include "service/sections/ScrRptListField.h"
#include "service/sections/ScrRptLog.h"
#include "tests/core/CatalogueTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace NServiceTest;
using NCatalogueTest::Text;

// The choice dialog's form with a list field that has the empty row after the sections, as the
// report-options editor shows it.
class CEmptyRowDlg : public CMMFormDialog {
public:
    // The field works on the caller's list directly: a tick reaches it while the dialog is still
    // open, so the list has to outlive the dialog.
    explicit CEmptyRowDlg(CScrRptList* list) : CMMFormDialog(nullptr, CScrReportChoiceDlg::kTemplate) {
        field = new CScrRptListField(CScrReportChoiceDlg::kListControl, list, true);
        AddField(field);
    }
    // The rows are filled only after the base class has initialised the form, and its result is
    // passed on unchanged.
    BOOL OnInitDialog() override {
        const BOOL result = CMMFormDialog::OnInitDialog();
        field->Fill();
        return result;
    }
    CScrRptListField* field = nullptr;
};

class ReportChoiceTest : public NCatalogueTest::CCatalogueTest {
protected:
    // Builds an enabled Pressures, a disabled log and an enabled Verdicts, so a test can switch in
    // both directions: row 1 on and row 2 off.
    ReportChoiceTest() {
        RegisterStepPrototypesT300();
        // The demonstration test holds the program's data section.
        InstallServiceTests();
        list.InsertAt(std::make_unique<CTestSection>(CScrRpt::KIND_DATA, CStr(u"Pressures")), 0);
        auto log = std::make_unique<CScrRptLog>();
        log->SetEnabled(false);
        list.InsertAt(std::move(log), 1);
        list.InsertAt(std::make_unique<CTestSection>(CScrRpt::KIND_SUMMARY, CStr(u"Verdicts")), 2);
    }

    // One flag per section in list order. The empty row has none, so the fixture's list gives
    // three flags where Rows gives four entries.
    static std::vector<bool> Flags(const CScrRptList& sections) {
        std::vector<bool> flags;
        for (std::size_t i = 0; i < sections.GetCount(); ++i)
            flags.push_back(sections.GetAt(i)->IsEnabled());
        return flags;
    }
    // Joins a row's text and its tick, so a ticked section reads "Pressures [x]" and the empty row
    // just " [ ]".
    static std::vector<std::u16string> Rows(CScrRptListField& field) {
        std::vector<std::u16string> rows;
        for (int i = 0; i < field.GetCount(); ++i)
            rows.push_back(field.GetItemText(i).Value() + (field.IsChecked(i) ? u" [x]" : u" [ ]"));
        return rows;
    }

    CTestSectionMakers makers;
    CScrRptList list{0};
    // Declared before the scoped runner that refers to it: members are destroyed in reverse order,
    // so this one is still alive when the scope ends.
    NPlatform::CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scoped{runner};
};

TEST_F(ReportChoiceTest, TheRowsShowTheSectionsAndATickSwitchesASection) {
    std::vector<std::u16string> filled;
    std::vector<bool> afterTicks;
    // This and the index below start at values the test rejects, so a handler that never ran
    // cannot pass.
    bool emptyRowTicked = true;
    int selectedAfterRefresh = -1;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        CScrRptListField& field = *dynamic_cast<CEmptyRowDlg&>(dialog).field;
        filled = Rows(field);
        field.SetCheckAndNotify(1, true);
        field.SetCheckAndNotify(2, false);
        // The empty row has no section: it stays unticked and switches nothing.
        field.SetCheckAndNotify(3, true);
        emptyRowTicked = field.IsChecked(3);
        afterTicks = Flags(list);
        field.SelectIndex(2, true);
        field.Refresh();
        selectedAfterRefresh = field.GetCurSel();
        return IDOK;
    });
    CEmptyRowDlg dialog(&list);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(filled,
              (std::vector<std::u16string>{u"Pressures [x]", u"Sample log [ ]", u"Verdicts [x]", u" [ ]"}));
    EXPECT_EQ(afterTicks, (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(emptyRowTicked);
    EXPECT_EQ(selectedAfterRefresh, 2) << "a refresh keeps the selected row";
}

TEST_F(ReportChoiceTest, CancelPutsBackTheFlagsAndConfirmKeepsThem) {
    ASSERT_TRUE(WriteQuickCheck(catalogue, Text(PathOf("q.SVT"))));
    CScrSample test(0, &catalogue, Spec("q.SVT"), HUB_EXCLUSIVE, true);
    ASSERT_TRUE(test.IsBound());
    // The sample brings Summary, Readings and Sample log itself; inserting Pressures at 0 makes
    // four sections and moves those to rows 1 to 3.
    CScrRptList& sections = test.GetReportOptions()->GetList();
    auto pressures = std::make_unique<CScrRptData>(0);
    pressures->SetTitle(CStr(u"Pressures"));
    sections.InsertAt(std::move(pressures), 0);
    const std::vector<bool> before = Flags(sections);
    ASSERT_EQ(before, (std::vector<bool>{true, true, true, true}));

    std::vector<std::u16string> shown;
    std::vector<bool> during;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        auto& choice = dynamic_cast<CScrReportChoiceDlg&>(dialog);
        shown = Rows(*choice.GetListField());
        choice.GetListField()->SetCheckAndNotify(0, false);
        choice.GetListField()->SetCheckAndNotify(1, false);
        during = Flags(sections);
        const std::filesystem::path picture = std::filesystem::current_path() / "service_report_choice.png";
        // An image left by an earlier run is removed first; removing a file that does not exist is
        // no error.
        std::filesystem::remove(picture);
        EXPECT_TRUE(dialog.SaveImage(picture.string()));
        NPlatform::SimulateClick(dialog.GetDlgItem(IDCANCEL));
        // Pending events are processed before the handler returns, so the dialog can act on the
        // click while it is still open.
        NPlatform::ProcessUiEvents();
        return IDCANCEL;
    });
    EXPECT_FALSE(test.ChooseReports(nullptr));
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"Pressures [x]", u"Summary [x]", u"Readings [x]",
                                                  u"Sample log [x]"}))
        << "no empty row";
    EXPECT_EQ(during, (std::vector<bool>{false, false, true, true})) << "a tick changes the section at once";
    EXPECT_EQ(Flags(sections), before);
    EXPECT_FALSE(sections.HasSnapshot());
    EXPECT_EQ(test.CountSelectedReports(), 4);

    // The second round starts from the restored flags, so clearing row 1 alone must give true,
    // false, true, true and a count of 3. A row 0 still cleared from the cancelled round would
    // show up here.
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        auto& choice = dynamic_cast<CScrReportChoiceDlg&>(dialog);
        choice.GetListField()->SetCheckAndNotify(1, false);
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        NPlatform::ProcessUiEvents();
        return IDOK;
    });
    EXPECT_TRUE(test.ChooseReports(nullptr));
    EXPECT_EQ(Flags(sections), (std::vector<bool>{true, false, true, true}));
    EXPECT_FALSE(sections.HasSnapshot());
    EXPECT_EQ(test.CountSelectedReports(), 3);
}

} // namespace
