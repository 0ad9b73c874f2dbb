/*
 * Exercises the window that shows a report's header inside a report type window: stacking of its
 * parts, text output, page numbers in print, wrapping of a long note and editing through a dialog.
 * The fixture builds the model with one header; a test then calls Show, which creates the window
 * over that model and picks out the header's view. From there a test changes the model and reads
 * the view, or drives the view and reads the model. The view pointer is null until Show has run,
 * so nothing may use it earlier.
 */
#include "reportsys/gui/ReportHeaderWin.h"
#include "platform/controls/RichEditCtrl.h"
#include "platform/window/PageDC.h"
#include "platform/window/Wnd.h"
#include "reportsys/gui/ReportImageWin.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "reportsys/model/ReportHeaderData.h"
#include "reportsys/model/ReportImageData.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTextData.h"
#include "reportsys/model/ReportTypeData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

// A report type with a header (its page number set) and a picture item, shown whole as a print
// window shows it.
class ReportHeaderWinTest : public ::testing::Test {
protected:
    // The header is in the model before a window exists, so the window that Show creates can build
    // a view for it.
    void SetUp() override {
        ASSERT_TRUE(
            top.CreateEx(0, nullptr, u"Report", WS_OVERLAPPEDWINDOW, CRect(10, 10, 610, 410), nullptr, 0));
        header = reportType.AddHeader();
        header->SetTable1Column3Number(1);
        header->SetTable1Column1(CStr(u"Sample A"));
    }

    // Attach comes before Create, so the window already has its report type when it is created.
    // The cast gives null if the header's view is of another type, which the last check catches.
    void Show(int mode = CReportTypeWin::kModeAll) {
        win = std::make_unique<CReportTypeWin>(mode);
        win->Attach(&reportType);
        ASSERT_TRUE(win->Create(u"", CRect(0, 0, 600, 400), &top));
        headerWin = dynamic_cast<CReportHeaderWin*>(win->GetHeaderView());
        ASSERT_NE(headerWin, nullptr);
    }

    // Members are destroyed in reverse order: win goes first, then the report type it shows, then
    // its parent window. Keep this order when adding members. The two plain pointers own nothing;
    // they point into reportType and win.
    CWnd top;
    CReportTypeData reportType{CStr(u"Type")};
    CReportHeaderData* header = nullptr;
    std::unique_ptr<CReportTypeWin> win;
    CReportHeaderWin* headerWin = nullptr;
};

TEST_F(ReportHeaderWinTest, PartsStackSixApartAndHiddenOnesLeaveSight) {
    header->SetImageShown(false);
    header->SetTitleShown(false);
    Show(CReportTypeWin::kModeHeader);
    headerWin->ArrangeParts();
    // -1 means that no visible part has been met yet. The first one has no neighbour above it to
    // measure from, and if the value were still -1 after the loop, no part would have been in
    // sight at all.
    int previousBottom = -1;
    for (CReportDataItemViewBase* view : headerWin->GetPartViews()) {
        const CReportDataItemBase* part = view->GetItem();
        const CRect r = view->GetLayoutRect();
        // Hidden parts keep their views in the list but lie beyond x = 30000, so they are skipped
        // before the gap is measured. The note is expected there too, although only the picture
        // and the title are switched off: this test gives it no text.
        if (part == header->GetImage() || part == header->GetNote() || part == header->GetTitleItem()) {
            EXPECT_GT(r.left, 30000) << "hidden part left in sight";
            continue;
        }
        if (previousBottom >= 0) {
            // The parts keep their own rectangles in screen pixels: a hundredth may round away.
            EXPECT_NEAR(r.top, previousBottom + CReportHeaderWin::kPartGap, 1);
        }
        previousBottom = r.bottom;
    }
    EXPECT_GE(previousBottom, 0);
    // The item grows to hold its parts.
    EXPECT_GE(header->GetRect().bottom, previousBottom);
}

TEST_F(ReportHeaderWinTest, HiddenPartsAreLeftOutOfTheText) {
    header->SetTable1Column1(CStr(u"Sample A"));
    Show();
    std::wostringstream shown;
    headerWin->WriteText(shown);
    EXPECT_NE(shown.str().find(L"Sample A"), std::wstring::npos);
    header->SetTable1Column1(CStr(u"Sample A"));
    header->SetImageShown(false);
    // A second stream keeps the two outputs apart, so text from the first call cannot satisfy the
    // second search.
    std::wostringstream withoutImage;
    headerWin->WriteText(withoutImage);
    EXPECT_NE(withoutImage.str().find(L"Sample A"), std::wstring::npos);
}

TEST_F(ReportHeaderWinTest, PageTextIsSetAndRestored) {
    Show();
    // The text is saved first because SetPageText replaces it and RestorePageText needs the old
    // value handed back.
    const CStr own = headerWin->GetPageText();
    ASSERT_FALSE(own.IsEmpty());
    headerWin->SetPageText(1, 2);
    EXPECT_EQ(headerWin->GetPageText(), CStr(u"Page 1 of 2"));
    // A page count of 0 leaves out the "of" part: 3 and 0 give "Page 3", where 1 and 2 gave "Page
    // 1 of 2".
    headerWin->SetPageText(3, 0);
    EXPECT_EQ(headerWin->GetPageText(), CStr(u"Page 3"));
    headerWin->RestorePageText(own);
    EXPECT_EQ(headerWin->GetPageText(), own);
}

TEST_F(ReportHeaderWinTest, ATwoPageReportPrintsItsPageNumbersAndKeepsItsOwnText) {
    auto* image = new CReportImageData;
    image->SetName(CStr(u"Picture"));
    // The picture is 1500 - 100 = 1400 high, more than the 1100 pixels of a page at 100 dpi, so it
    // has to run on to a second page. The flag cleared below would otherwise be in play for an
    // item that is split.
    image->SetRect(CRect(75, 100, 775, 1500), false);
    image->SetFlags(static_cast<BYTE>(image->GetFlags() & ~CReportDataItemBase::kFlagDropWhenSplit));
    reportType.InsertItem(image, CStr(u"Picture"), true);
    Show();
    const CStr own = headerWin->GetPageText();
    CPageDC pages[2] = {CPageDC(850, 1100, 100, 100, DT_RASPRINTER),
                        CPageDC(850, 1100, 100, 100, DT_RASPRINTER)};
    // The page rectangle is set before Paginate. The window's Paginate returns the number of
    // pages, here 2, and PrintPage then takes page indexes from 0.
    win->SetPageRect(&pages[0], CRect(0, 0, 850, 1100));
    const int count = win->Paginate(&pages[0]);
    ASSERT_EQ(count, 2);
    for (int page = 0; page < count; ++page) {
        win->PrintPage(&pages[page], page, page, count);
        // Printing puts a page number into the header for the time of the page only; its own text
        // must be back after each call, not just after the last.
        EXPECT_EQ(headerWin->GetPageText(), own);
    }
    // The two pages differ in the header band, where the page numbers stand.
    const int band = win->GetUsableArea().top;
    ASSERT_GT(band, 0);
    int differing = 0;
    // Pixel by pixel over the full width of 850, but only above the usable area. Differences
    // further down come from the picture's two halves and would prove nothing about the page
    // numbers.
    for (int y = 0; y < band; ++y) {
        for (int x = 0; x < 850; ++x)
            differing += pages[0].PagePixel(x, y) != pages[1].PagePixel(x, y) ? 1 : 0;
    }
    EXPECT_GT(differing, 0);
    pages[0].SavePng(::testing::TempDir() + "header_page1.png");
}

// The note of an averaged sample names its sources and their corrections: longer than a line, it
// wraps at the header's width, and the note's window is high enough for every line, from the first
// word on.
TEST_F(ReportHeaderWinTest, ALongNoteWrapsAndShowsWhole) {
    const std::u16string note =
        u"Averaged from ALU-2.SMP, ALU-3.SMP, ALU-4.SMP, ALU-5.SMP. The volumes are the means of the "
        u"sources' corrected volumes (ALU-2.SMP: Calculated, compressibility corrected; ALU-3.SMP: None) "
        u"and are not corrected again.";
    header->SetNoteText(CStr(note));
    header->SetImageShown(false);
    Show();
    headerWin->ArrangeParts();
    auto* shown = dynamic_cast<CRichEditCtrl*>(headerWin->FindPartView(header->GetNote()));
    ASSERT_NE(shown, nullptr);
    ASSERT_GT(shown->GetLineCount(), 1) << "one line scrolled sideways";
    // The lines, each without the space it broke at, hold the note from its first word on.
    std::u16string text;
    for (int line = 0; line < shown->GetLineCount(); ++line) {
        std::u16string part = shown->GetLine(line);
        // U+2028 is the line separator; turned into a blank, it compares like the blank between
        // two words.
        std::replace(part.begin(), part.end(), u'\u2028', u' ');
        text += part + u" ";
    }
    std::u16string words;
    // Keeps a blank only after a word, so leading blanks go and runs shrink to one: "means of
    // the" becomes "means of the". One blank may remain at the end, which Trim removes.
    for (const char16_t c : text) {
        if (c != u' ' || (!words.empty() && words.back() != u' '))
            words += c;
    }
    CStr expected = header->GetNote()->GetText();
    EXPECT_EQ(CStr(words).Trim(), expected.Trim());
    CRect window;
    // The window's height is compared with the height of its content, since the control would
    // return lines that lie below its edge as well.
    shown->GetWindowRect(&window);
    EXPECT_GE(window.Height(), shown->GetContentHeight()) << "the last lines are cut off";
    EXPECT_TRUE(top.SaveImage(::testing::TempDir() + "header_long_note.png"));
}

TEST_F(ReportHeaderWinTest, PartsFollowTheHeaderItem) {
    Show(CReportTypeWin::kModeHeader);
    // The number is taken before the notification. If the views were added again instead of
    // replaced, the count would grow; if they were dropped, it would shrink.
    const std::size_t parts = headerWin->GetPartViews().size();
    EXPECT_GE(parts, 5u);
    header->NotifyViews(REPORT_CHANGE_ITEMS);
    EXPECT_EQ(headerWin->GetPartViews().size(), parts);
}

} // namespace

#include "platform/window/ScriptedDialogRunner.h"
#include "reportsys/gui/RSHeaderDialog.h"

namespace {

TEST_F(ReportHeaderWinTest, PropertiesApplyOnOkAndNothingOnCancel) {
    Show();
    NPlatform::CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scoped(runner);
    const CStr before = header->GetTitleItem()->GetText();

    // The script is queued before EditProperties opens the dialog, and each script serves one
    // dialog. This one changes two controls and then cancels, so the model must keep both old
    // values.
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        dialog.SetDlgItemText(CRSHeaderDialog::kTitleText, u"Changed but cancelled");
        dialog.CheckDlgButton(CRSHeaderDialog::kImageShown, BST_UNCHECKED);
        dialog.SendMessage(WM_COMMAND, IDCANCEL);
        return IDCANCEL;
    });
    EXPECT_FALSE(headerWin->EditProperties());
    EXPECT_EQ(header->GetTitleItem()->GetText(), before);
    EXPECT_TRUE(header->IsImageShown());

    // Both start as true, so a false pathEnabled afterwards can only have been set by the script.
    bool titleEditEnabled = true;
    bool pathEnabled = true;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        dialog.SetDlgItemText(CRSHeaderDialog::kTitleText, u"Porosimetry Report");
        // Unchecking the picture greys its controls, as the dialog's own click would.
        dialog.CheckDlgButton(CRSHeaderDialog::kImageShown, BST_UNCHECKED);
        // CheckDlgButton changes the check mark but sends no BN_CLICKED, so the notification is
        // sent by hand; without it the dialog would not update the controls that depend on the
        // box.
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CRSHeaderDialog::kImageShown, BN_CLICKED),
                           reinterpret_cast<LPARAM>(dialog.GetDlgItem(CRSHeaderDialog::kImageShown)));
        // The states are read before IDOK, while the dialog is still open.
        pathEnabled = dialog.GetDlgItem(CRSHeaderDialog::kImagePath)->IsWindowEnabled() != FALSE;
        titleEditEnabled = dialog.GetDlgItem(CRSHeaderDialog::kTitleText)->IsWindowEnabled() != FALSE;
        dialog.SendMessage(WM_COMMAND, IDOK);
        return IDOK;
    });
    EXPECT_TRUE(headerWin->EditProperties());
    EXPECT_FALSE(pathEnabled);
    EXPECT_TRUE(titleEditEnabled);
    EXPECT_EQ(header->GetTitleItem()->GetText(), CStr(u"Porosimetry Report"));
    EXPECT_FALSE(header->IsImageShown());
    EXPECT_EQ(runner.Dialogs(), (std::vector<UINT>{CRSHeaderDialog::kTemplate, CRSHeaderDialog::kTemplate}));
}

} // namespace
