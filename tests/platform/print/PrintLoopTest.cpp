/*
 * Sends print commands to a view and compares the order of its hooks, the outcome code and the PDF
 * files that appear. The fixture puts a scripted runner in place of real dialogs and a lookup in
 * place of the machine's printers, so a printer here is a PDF file in a temporary home. The view
 * writes each hook down as a short word with the page number, and the page count it announces
 * decides where the loop ends. Choices that a finished print job no longer shows are read from a
 * CPrintDialog run directly.
 */
#include "platform/controls/ComboBox.h"
#include "platform/print/PrintDialog.h"
#include "platform/print/PrintInfo.h"
#include "platform/print/PrinterDC.h"
#include "platform/print/PrinterSettings.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/View.h"
#include "tests/support/PdfReader.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using NPlatform::SPrinterSet;

// A print template with the standard controls (the report print dialog's).
constexpr UINT kTemplate = 1022;

// The lookup holds its own copy of the folder and builds a new set at each call, so it can outlive
// the arguments. The office printer is the greyscale one. A defaultIndex of -1 gives two printers
// of which none is the default.
NPlatform::TPrinterLookup TwoPrinters(const std::string& folder, int defaultIndex) {
    return [folder, defaultIndex] {
        SPrinterSet set;
        set.printers.push_back({u"Lab printer", folder + "/lab.pdf", false});
        set.printers.push_back({u"Office printer", folder + "/office.pdf", true});
        set.defaultIndex = defaultIndex;
        return set;
    };
}

// A view that notes the steps of the print loop and prints pages numbered as it is told.
class CRecordingView : public CView {
public:
    BOOL OnPreparePrinting(CPrintInfo* info) override {
        steps.push_back("prepare");
        // Both settings must be in place before DoPreparePrinting, since that is where the dialog
        // is shown and where a direct print picks the default printer.
        info->m_pPD->m_pd.printTemplate = kTemplate;
        info->m_pPD->m_pd.Flags |= PD_NOPAGENUMS;
        return DoPreparePrinting(info);
    }
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override {
        steps.push_back("begin");
        width = dc->GetDeviceCaps(HORZRES);
        // With -1 no maximum is set, so the loop is not told where the job ends. With 0 the job is
        // known to be empty and no page is prepared.
        if (pages >= 0)
            info->SetMaxPage(static_cast<UINT>(pages));
    }
    void OnPrepareDC(CDC* dc, CPrintInfo* info) override {
        steps.push_back("dc" + std::to_string(info->m_nCurPage));
        // The base class ends a job of unknown length when page 2 is prepared. Without this call
        // such a job would not stop after its first page.
        CView::OnPrepareDC(dc, info);
    }
    void OnPrint(CDC* dc, CPrintInfo* info) override {
        steps.push_back("print" + std::to_string(info->m_nCurPage));
        CFont font;
        // CreatePointFont counts in tenths of a point, so 120 is 12 points at 96 dpi. On a printer
        // of 300 dpi the scaling gives 120 * 300 / 96 = 375, which keeps the printed size the
        // same.
        font.CreatePointFont(120 * dc->GetDeviceCaps(LOGPIXELSY) / 96, u"Arial");
        dc->SelectObject(&font);
        // The page number is made from a single digit, which holds for pages 1 to 9.
        dc->TextOut(100, 100,
                    u"Printed page " + std::u16string(1, static_cast<char16_t>(u'0' + info->m_nCurPage)));
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { steps.push_back("end"); }

    // -1: the last page is not known.
    int pages = 3;
    int width = 0;
    std::vector<std::string> steps;
};

// The order of the members matters. The printer lookup needs the home folder's path and the scoped
// runner refers to the runner, so both come after what they use. Destruction runs backwards: the
// view goes first, then the replacements are taken back, then the runner and the folder go.
class PrintLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(view.CreateEx(0, nullptr, u"Printed view", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200),
                                  nullptr, 0));
    }

    CTempHome home;
    NPlatform::CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scoped{runner};
    // Index 1 makes the office printer the default, so a job that lands in lab.pdf proves that
    // somebody chose that printer.
    NPlatform::CScopedPrinterLookup printers{TwoPrinters(home.Path(), 1)};
    CRecordingView view;
};

TEST_F(PrintLoopTest, ADirectPrintRunsTheHooksInOrderOnTheDefaultPrinter) {
    // SendMessage returns after the command has been handled, so the whole job is over when the
    // checks below run.
    view.SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT_DIRECT, 0), 0);
    const std::vector<std::string> expected = {"prepare", "begin", "dc1",    "print1", "dc2",
                                               "print2",  "dc3",   "print3", "end"};
    EXPECT_EQ(view.steps, expected);
    EXPECT_TRUE(runner.Dialogs().empty());
    EXPECT_EQ(view.GetLastPrintOutcome(), CView::EPrintOutcome::kPrinted);
    EXPECT_TRUE(fs::exists(home.Path() + "/office.pdf"));
    EXPECT_FALSE(fs::exists(home.Path() + "/lab.pdf"));
    // Without poppler the test still checks the hook order and that the file exists; the page
    // count and the text are left out.
    if (NPdfReader::Available()) {
        EXPECT_EQ(NPdfReader::Pages(home.Path() + "/office.pdf"), 3);
        EXPECT_NE(NPdfReader::PageText(home.Path() + "/office.pdf", 2).find("Printed page 2"),
                  std::string::npos);
    }
}

TEST_F(PrintLoopTest, AJobOfUnknownLengthPrintsOnePageAndAnEmptyJobNothing) {
    struct SCase {
        int pages;
        std::vector<std::string> steps;
        bool file;
    };
    const SCase cases[] = {
        // The second page's preparation ends the job.
        {-1, {"prepare", "begin", "dc1", "print1", "dc2", "end"}, true},
        {0, {"prepare", "begin", "end"}, false},
    };
    for (const SCase& c : cases) {
        // A file left by the case before would make the empty job look as if it had printed.
        // Removing a file that does not exist is no error.
        fs::remove(home.Path() + "/office.pdf");
        view.steps.clear();
        view.pages = c.pages;
        view.SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT_DIRECT, 0), 0);
        EXPECT_EQ(view.steps, c.steps) << c.pages;
        EXPECT_EQ(fs::exists(home.Path() + "/office.pdf"), c.file) << c.pages;
    }
}

TEST_F(PrintLoopTest, TheDialogChoosesPrinterCopiesAndCollation) {
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        auto* combo = dynamic_cast<CComboBox*>(dialog.GetDlgItem(CPrintDialog::kPrinterCombo));
        // ASSERT cannot be used in a lambda that returns a value, so a missing control is noted
        // here and the dialog is then cancelled by hand.
        EXPECT_NE(combo, nullptr);
        if (!combo)
            return IDCANCEL;
        EXPECT_EQ(combo->GetCurSel(), 1);
        combo->SetCurSel(0);
        dialog.SetDlgItemText(CPrintDialog::kCopies, u"3");
        dialog.CheckDlgButton(CPrintDialog::kCollate, BST_UNCHECKED);
        // This is the command a click on OK sends, so the dialog's own handling runs with the
        // controls as they were just set.
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return IDOK;
    });
    view.SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT, 0), 0);
    ASSERT_EQ(runner.Dialogs(), std::vector<UINT>{kTemplate});
    EXPECT_TRUE(fs::exists(home.Path() + "/lab.pdf"));
    EXPECT_FALSE(fs::exists(home.Path() + "/office.pdf"));

    // The job's own dialog cannot be asked once the command is done, so copies and collation are
    // checked on a dialog run directly.
    CPrintDialog dialog(FALSE, PD_NOPAGENUMS);
    dialog.m_pd.printTemplate = kTemplate;
    runner.OnNextDialog([](CDialog& d) -> INT_PTR {
        d.SetDlgItemText(CPrintDialog::kCopies, u"4");
        d.CheckDlgButton(CPrintDialog::kCollate, BST_UNCHECKED);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return IDOK;
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetCopies(), 4);
    EXPECT_FALSE(dialog.PrintCollate());
    // The lab printer picked in the earlier dialog is not carried over: a new dialog starts at the
    // default printer again.
    EXPECT_EQ(dialog.GetDeviceName(), u"Office printer");
}

TEST_F(PrintLoopTest, PropertiesChangeThePaperThroughThePageSetup) {
    // The runner that was installed before is kept, so that it can be put back once the dialog has
    // closed.
    NPlatform::TPageSetupRunner previous =
        NPlatform::InstallPageSetupRunner([](HWND, NPlatform::SPrinterSettings& settings) {
            // Orientation 1 is landscape here, as the check of width against height below shows.
            settings.orientation = 1;
            return true;
        });
    CPrintDialog dialog(FALSE, PD_NOPAGENUMS);
    dialog.m_pd.printTemplate = kTemplate;
    runner.OnNextDialog([](CDialog& d) -> INT_PTR {
        // The page setup is opened while the dialog is still up, and OK follows it, so the changed
        // orientation belongs to the settings the dialog ends with.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CPrintDialog::kProperties, BN_CLICKED), 0);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return IDOK;
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    NPlatform::InstallPageSetupRunner(std::move(previous));
    EXPECT_EQ(dialog.GetSettings().orientation, 1);
    std::unique_ptr<CPrinterDC> dc = dialog.CreatePrinterDC();
    ASSERT_NE(dc, nullptr);
    // Landscape: wider than high.
    EXPECT_GT(dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
    // The office printer prints in shades of grey.
    EXPECT_EQ(dc->GetDeviceCaps(NUMCOLORS), 2);
}

TEST_F(PrintLoopTest, WithoutPrintersNothingIsShownOrPrinted) {
    struct SCase {
        const char* what;
        NPlatform::TPrinterLookup lookup;
        UINT command;
    };
    const SCase cases[] = {
        {"no printer, print", [] { return SPrinterSet(); }, ID_FILE_PRINT},
        {"no printer, direct", [] { return SPrinterSet(); }, ID_FILE_PRINT_DIRECT},
        {"no default printer, direct", TwoPrinters(home.Path(), -1), ID_FILE_PRINT_DIRECT},
    };
    for (const SCase& c : cases) {
        // Covers the fixture's two printers for one turn of the loop; the end of the turn brings
        // them back.
        NPlatform::CScopedPrinterLookup scopedLookup(c.lookup);
        view.steps.clear();
        view.SendMessage(WM_COMMAND, MAKEWPARAM(c.command, 0), 0);
        // A job without a printer ends in the preparation, so neither the begin hook nor the end
        // hook runs.
        EXPECT_EQ(view.steps, std::vector<std::string>{"prepare"}) << c.what;
        EXPECT_EQ(view.GetLastPrintOutcome(), CView::EPrintOutcome::kNoPrinter) << c.what;
        CPrintDialog dialog(FALSE, 0);
        // GetDefaults fails in the third case too, where two printers exist but none is the
        // default.
        EXPECT_FALSE(dialog.GetDefaults()) << c.what;
    }
    EXPECT_TRUE(runner.Dialogs().empty());
    EXPECT_FALSE(fs::exists(home.Path() + "/office.pdf"));
    EXPECT_FALSE(fs::exists(home.Path() + "/lab.pdf"));
}

TEST_F(PrintLoopTest, ACancelledDialogPrintsNothing) {
    runner.AnswerDialog(IDCANCEL);
    view.SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT, 0), 0);
    // Cancelling ends the job before it begins, so OnEndPrinting is not called either; a view must
    // not count on it to undo work done in OnPreparePrinting.
    EXPECT_EQ(view.steps, std::vector<std::string>{"prepare"});
    EXPECT_EQ(view.GetLastPrintOutcome(), CView::EPrintOutcome::kCancelled);
    EXPECT_FALSE(fs::exists(home.Path() + "/office.pdf"));
}

} // namespace
