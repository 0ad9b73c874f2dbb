/*
 * Drives printing of the report view from the command to the finished job. Callbacks are queued in
 * runner before a print is started, because the dialog runs inside that call; each callback works
 * the controls and answers for the user. Printed pages land in printerFile, which is read back as
 * PDF text, while messages collects what the user would be told. The tests cover page order and
 * numbering, the dialog's choice of report types, the ways a job ends without printing, and the
 * preview. Whatever the end of a job, the view has to leave its printing state.
 */
#include "platform/controls/ListConst.h"
#include "platform/controls/ListCtrl.h"
#include "platform/print/PrintPreview.h"
#include "reportsys/gui/RSPrintDlg.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "tests/reportsys/PrintFixture.h"
#include "tests/support/PdfReader.h"

#include <iostream>

namespace {

namespace fs = std::filesystem;

// The names of the rows selected in the dialog's report list, in list order.
std::vector<std::u16string> SelectedRows(CDialog& dialog) {
    // A dialog without the list gives an empty result, the same as a list with nothing selected.
    std::vector<std::u16string> rows;
    auto* list = dynamic_cast<CListCtrl*>(dialog.GetDlgItem(CRSPrintDlg::kReportList));
    if (!list)
        return rows;
    for (int i = 0; i < list->GetItemCount(); ++i) {
        if (list->GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED)
            rows.push_back(list->GetItemText(i, 0));
    }
    return rows;
}

// Sends the dialog the WM_COMMAND that a clicked button sends: the id in the low word, BN_CLICKED
// in the high word and the button's window as the other parameter. The dialog has handled it by
// the time SendMessage returns.
void Click(CDialog& dialog, int id) {
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                       reinterpret_cast<LPARAM>(static_cast<HWND>(dialog.GetDlgItem(id))));
}

void SelectOnly(CDialog& dialog, std::initializer_list<int> rows) {
    auto* list = dynamic_cast<CListCtrl*>(dialog.GetDlgItem(CRSPrintDlg::kReportList));
    // ASSERT_NE leaves only this helper; the test that called it goes on with the rows as they
    // were.
    ASSERT_NE(list, nullptr);
    // The list allows several selected rows at once, so earlier selections have to be cleared row
    // by row.
    for (int i = 0; i < list->GetItemCount(); ++i)
        list->SetItemState(i, 0, LVIS_SELECTED);
    for (int row : rows)
        list->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
}

class RSysViewPrintTest : public PrintFixture {
protected:
    // Prints through the dialog, choosing the rows given (none: the dialog's own choice).
    void PrintChoosing(std::initializer_list<int> rows) {
        // An initializer_list does not own its elements; the vector lets the callback hold its own
        // copy.
        const std::vector<int> chosen(rows);
        // Queued before the command is sent, since the dialog opens and closes inside SendMessage.
        runner.OnNextDialog([chosen](CDialog& dialog) -> INT_PTR {
            if (!chosen.empty()) {
                auto* list = dynamic_cast<CListCtrl*>(dialog.GetDlgItem(CRSPrintDlg::kReportList));
                for (int i = 0; list && i < list->GetItemCount(); ++i)
                    list->SetItemState(i, 0, LVIS_SELECTED);
                for (int row : chosen)
                    list->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
            }
            Click(dialog, IDOK);
            return IDOK;
        });
        // The menu command is sent instead of calling StartPrint, so that the way from the command
        // to the job is covered too.
        view->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT, 0), 0);
    }
};

TEST_F(RSysViewPrintTest, TypesOfTwoAndThreePagesPrintFivePagesNumberedThroughTheJob) {
    if (!NPdfReader::Available())
        GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) are not installed";
    AddType(u"Summary", 2);
    AddType(u"Intrusion", 3);
    CreateView();
    // With no rows given the dialog's own choice is printed, here both types: 2 + 3 = 5 pages.
    PrintChoosing({});
    ASSERT_EQ(runner.Dialogs(), std::vector<UINT>{CRSPrintDlg::kTemplate});
    EXPECT_EQ(view->GetLastPrintOutcome(), CView::EPrintOutcome::kPrinted);
    EXPECT_EQ(NPdfReader::Pages(printerFile), 5);
    for (int page = 1; page <= 5; ++page) {
        const std::string text = NPdfReader::PageText(printerFile, page);
        EXPECT_NE(text.find("Page " + std::to_string(page) + " of 5"), std::string::npos) << page << "\n"
                                                                                          << text;
    }
    // The second type starts with its own first item on page 3.
    EXPECT_NE(NPdfReader::PageText(printerFile, 1).find("Table of Summary"), std::string::npos);
    // Page 2 continues the first type, whose table title is not repeated.
    EXPECT_EQ(NPdfReader::PageText(printerFile, 2).find("Table of"), std::string::npos);
    EXPECT_NE(NPdfReader::PageText(printerFile, 3).find("Table of Intrusion"), std::string::npos);
    // The job's state is gone.
    EXPECT_FALSE(view->IsPrinting());
    EXPECT_EQ(view->GetPrintWindowCount(), 0);
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(RSysViewPrintTest, OnlyTheChosenTypesPrintInModelOrderAndAnEmptyTypeTakesAPage) {
    if (!NPdfReader::Available())
        GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) are not installed";
    AddType(u"Summary", 2);
    AddType(u"Skipped", 1);
    AddType(u"Empty", 0);
    AddType(u"Last", 1);
    CreateView();
    // Chosen out of order in the list: the job follows the model.
    PrintChoosing({3, 2, 0});
    // Summary takes 2 pages, Empty 1 and Last 1; page 3 is the one of the type without items.
    EXPECT_EQ(NPdfReader::Pages(printerFile), 4);
    EXPECT_NE(NPdfReader::PageText(printerFile, 1).find("Table of Summary"), std::string::npos);
    EXPECT_EQ(NPdfReader::PageText(printerFile, 3).find("Table of"), std::string::npos);
    EXPECT_NE(NPdfReader::PageText(printerFile, 4).find("Table of Last"), std::string::npos);
    EXPECT_NE(NPdfReader::PageText(printerFile, 4).find("Page 4 of 4"), std::string::npos);
    // Skipped is row 1, which was not chosen, so its name may appear on no page.
    for (int page = 1; page <= 4; ++page)
        EXPECT_EQ(NPdfReader::PageText(printerFile, page).find("Skipped"), std::string::npos);
}

TEST_F(RSysViewPrintTest, TheDialogsButtonsChooseRows) {
    AddType(u"First", 1);
    AddType(u"Hidden", 1, false);
    AddType(u"Third", 1);
    CreateView();
    // Makes the third type the current one; the button for the type in the upper pane must then
    // pick that row alone.
    view->SelectTab(model.GetReportTypes().back().get());
    struct SCase {
        const char* what;
        int button;
        std::vector<std::u16string> expected;
    };
    const SCase cases[] = {
        {"initial choice: the shown types", 0, {u"First", u"Third"}},
        {"1009 selects all", CRSPrintDlg::kSelectAll, {u"First", u"Hidden", u"Third"}},
        {"1010 selects none", CRSPrintDlg::kSelectNone, {}},
        {"1011 selects the shown types", CRSPrintDlg::kSelectShown, {u"First", u"Third"}},
        {"1013 selects the type in the upper pane", CRSPrintDlg::kSelectCurrent, {u"Third"}},
    };
    for (const SCase& c : cases) {
        std::vector<std::u16string> rows;
        // The rows are copied out while the dialog exists and compared after StartPrint has
        // returned.
        runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
            // A row the case does not expect, so that every button shows what it changes.
            SelectOnly(dialog, {1});
            Click(dialog, c.button == 0 ? CRSPrintDlg::kSelectShown : c.button);
            rows = SelectedRows(dialog);
            // Cancelling keeps the cases from printing, which the check after the loop confirms.
            return IDCANCEL;
        });
        view->StartPrint(false);
        EXPECT_EQ(rows, c.expected) << c.what;
    }
    EXPECT_FALSE(fs::exists(printerFile));
}

TEST_F(RSysViewPrintTest, TheDialogOpensWithTheShownTypesAndItsListCaption) {
    AddType(u"First", 1);
    AddType(u"Hidden", 1, false);
    CreateView();
    std::vector<std::u16string> rows;
    std::u16string caption;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        // Read before anything touches the list, so these are the rows the dialog selected by
        // itself.
        rows = SelectedRows(dialog);
        auto* list = dynamic_cast<CListCtrl*>(dialog.GetDlgItem(CRSPrintDlg::kReportList));
        LVCOLUMN column{};
        WCHAR text[64] = {};
        // LVCF_TEXT asks for the caption only. It is copied into the caller's buffer, whose 64
        // characters include the terminating zero.
        column.mask = LVCF_TEXT;
        column.pszText = text;
        column.cchTextMax = 64;
        if (list && list->GetColumn(0, &column))
            caption = text;
        // The printer is the default one.
        auto* combo = dialog.GetDlgItem(CPrintDialog::kPrinterCombo);
        // ASSERT_NE returns without a value, so it cannot stand in a callback that returns
        // INT_PTR; the if below guards the pointer instead.
        EXPECT_NE(combo, nullptr);
        if (combo) {
            EXPECT_EQ(combo->GetWindowText(), u"Office printer");
        }
        dialog.ShowWindow(SW_SHOW);
        const std::string shot = ::testing::TempDir() + "hgporo-print-dialog.png";
        EXPECT_TRUE(dialog.SaveImage(shot));
        std::cout << "print dialog screenshot: " << shot << "\n";
        return IDCANCEL;
    });
    view->StartPrint(false);
    EXPECT_EQ(rows, std::vector<std::u16string>{u"First"});
    EXPECT_EQ(caption, std::u16string(CStr(CRSPrintDlg::kListCaption).Value()));
}

TEST_F(RSysViewPrintTest, OkWithNothingChosenSaysSoAndKeepsTheDialog) {
    AddType(u"First", 1);
    CreateView();
    bool stillOpen = false;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        Click(dialog, CRSPrintDlg::kSelectNone);
        Click(dialog, IDOK);
        // OK with nothing selected must leave the dialog running, so the callback has to cancel it
        // afterwards.
        stillOpen = !dialog.HasEnded();
        return IDCANCEL;
    });
    view->StartPrint(false);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(HasMessage(std::u16string(CStr(CRSPrintDlg::kNothingChosen).Value()), UMK_OK));
    EXPECT_FALSE(fs::exists(printerFile));
}

TEST_F(RSysViewPrintTest, CancelNoPrinterAndASecondCommandPrintNothing) {
    AddType(u"First", 1);
    CreateView();
    // Cancel.
    runner.AnswerDialog(IDCANCEL);
    view->StartPrint(false);
    EXPECT_EQ(view->GetLastPrintOutcome(), CView::EPrintOutcome::kCancelled);
    EXPECT_FALSE(fs::exists(printerFile));
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_FALSE(view->IsPrinting());

    // A print command while the job is being prepared.
    runner.OnNextDialog([&](CDialog&) -> INT_PTR {
        // The view counts as printing as soon as the dialog is open, not only once pages are
        // drawn. A print command that arrives now must therefore be ignored.
        EXPECT_TRUE(view->IsPrinting());
        view->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT, 0), 0);
        return IDCANCEL;
    });
    view->StartPrint(false);
    // One dialog for the cancelled print and one for this print; the command sent from inside the
    // callback opened no third.
    EXPECT_EQ(runner.Dialogs().size(), 2u);
    EXPECT_FALSE(fs::exists(printerFile));

    // No printer: said once, nothing printed, no dialog.
    UsePdfPrinter("");
    view->StartPrint(false);
    EXPECT_EQ(runner.Dialogs().size(), 2u);
    EXPECT_EQ(view->GetLastPrintOutcome(), CView::EPrintOutcome::kNoPrinter);
    // Neither the cancelled print nor the ignored command adds a message, so the missing printer's
    // is the only one.
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text.Value(), CStr(CRSysView::kNoPrinterMessage).Value());
    EXPECT_FALSE(view->IsPrinting());
}

TEST_F(RSysViewPrintTest, ADirectPrintTakesEveryTypeWithoutADialog) {
    if (!NPdfReader::Available())
        GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) are not installed";
    AddType(u"Summary", 1);
    AddType(u"Hidden", 2, false);
    CreateView();
    EXPECT_TRUE(CRSysView::IsPrinterAvailable());
    EXPECT_TRUE(view->PrintReport());
    EXPECT_TRUE(runner.Dialogs().empty());
    EXPECT_TRUE(view->IsDirectPrint());
    // A direct print also takes types that are not shown: 1 page of Summary and 2 of Hidden, which
    // therefore starts on page 2.
    EXPECT_EQ(NPdfReader::Pages(printerFile), 3);
    EXPECT_NE(NPdfReader::PageText(printerFile, 2).find("Table of Hidden"), std::string::npos);

    UsePdfPrinter("");
    EXPECT_FALSE(CRSysView::IsPrinterAvailable());
    EXPECT_FALSE(view->PrintReport());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].kind, UMK_OK);
}

TEST_F(RSysViewPrintTest, AJobThatCannotStartSaysSo) {
    AddType(u"Summary", 1);
    CreateView();
    // The folder does not exist, so the output file cannot be made and the job fails at its start.
    const std::string unwritable = home.Path() + "/missing/printed.pdf";
    UsePdfPrinter(unwritable);
    EXPECT_FALSE(view->PrintReport());
    EXPECT_EQ(view->GetLastPrintOutcome(), CView::EPrintOutcome::kStartFailed);
    EXPECT_TRUE(HasMessage(u"Office printer", UMK_OK));
    // A job that failed at its start must clean up like a finished one; a view still marked as
    // printing would ignore the next print command.
    EXPECT_FALSE(view->IsPrinting());
    EXPECT_EQ(view->GetPrintWindowCount(), 0);
}

TEST_F(RSysViewPrintTest, ThePreviewShowsAsManyPagesAsTheJobPrints) {
    if (!NPdfReader::Available())
        GTEST_SKIP() << "poppler-utils (pdfinfo) are not installed";
    AddType(u"Summary", 2);
    AddType(u"Hidden", 2, false);
    AddType(u"Intrusion", 3);
    CreateView();
    view->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT_PREVIEW, 0), 0);
    NPlatform::CPrintPreview* preview = view->GetPrintPreview();
    ASSERT_NE(preview, nullptr);
    // The preview takes the shown types only: 2 + 3 pages, without the 2 of Hidden.
    EXPECT_EQ(preview->PageCount(), 5);
    EXPECT_EQ(preview->CurrentPage(), 1);
    preview->NextPage();
    EXPECT_EQ(preview->CurrentPage(), 2);
    preview->PreviousPage();
    // The factor is compared with its own earlier value, so the test does not depend on the zoom
    // the preview opens with.
    const double zoom = preview->ZoomFactor();
    preview->ZoomIn();
    EXPECT_GT(preview->ZoomFactor(), zoom);
    preview->ZoomOut();
    const std::string shot = ::testing::TempDir() + "hgporo-print-preview.png";
    EXPECT_TRUE(preview->SaveWindowPng(shot));
    std::cout << "preview screenshot: " << shot << "\n";
    // An open preview is not a running job; if it counted as one, the print started from it below
    // would be refused.
    EXPECT_FALSE(view->IsPrinting());

    // Print from the preview: the dialog opens on the shown types and the job matches the preview.
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        Click(dialog, IDOK);
        return IDOK;
    });
    preview->Print();
    // Printing from the preview closes it, so the pointer held here must not be used after Print.
    EXPECT_EQ(view->GetPrintPreview(), nullptr);
    EXPECT_EQ(NPdfReader::Pages(printerFile), 5);
}

TEST_F(RSysViewPrintTest, APreviewWithoutAPrinterShowsA4Pages) {
    AddType(u"Summary", 1);
    CreateView();
    UsePdfPrinter("");
    view->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_PRINT_PREVIEW, 0), 0);
    NPlatform::CPrintPreview* preview = view->GetPrintPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->PageCount(), 1);
    // An A4 sheet at 300 dpi: 2480 pixels wide at most.
    EXPECT_LE(preview->PageWidth(), 2480);
    EXPECT_GT(preview->PageWidth(), 2200);
    preview->Close();
    EXPECT_EQ(view->GetPrintPreview(), nullptr);
    // Unlike a print, a preview does not need a printer, so nothing is said about the missing one.
    EXPECT_TRUE(messages.messages.empty());
}

} // namespace
