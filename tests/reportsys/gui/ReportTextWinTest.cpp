/*
 * Exercises a rich-edit control by itself, then the window that shows one text item of a report
 * type. The control tests load plain text, send keys or messages, and read the format of a chosen
 * range back. The item tests work in both directions: they change the item and look at its window,
 * or act on the window and look at the item. Simulated typing goes to the window with the focus,
 * so focus is set and pending events run before keys are sent. The printing tests paint a page in
 * memory and look for pixels that are not white.
 */
#include "reportsys/gui/ReportTextWin.h"
#include "platform/window/PageDC.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/Wnd.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "reportsys/gui/RptRichEditCtrl.h"
#include "reportsys/model/ReportTextData.h"
#include "reportsys/model/ReportTypeData.h"

#include "ReportTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

constexpr UINT kVkAdd = 0x6B;
constexpr UINT kVkSubtract = 0x6D;
// In a WM_KEYDOWN lParam, bit 30 says the key was already down before this message, which marks a
// keyboard repeat; the low 16 bits hold the repeat count.
constexpr LPARAM kRepeat = LPARAM{1} << 30;

// A report rich-edit control in a shown top-level window, holding the focus.
class RptRichEditTest : public ::testing::Test {
protected:
    // The edit control is a child of the top-level window, so that window comes first. Activation
    // precedes SetFocus, and the pending events run last, so a test starts with the focus settled
    // and its first simulated key reaches the control.
    void SetUp() override {
        ASSERT_TRUE(
            top.CreateEx(0, nullptr, u"Report", WS_OVERLAPPEDWINDOW, CRect(10, 10, 510, 310), nullptr, 0));
        ASSERT_TRUE(edit.Create(CRect(10, 10, 400, 200), &top));
        NPlatform::ActivateForTest(&top);
        edit.SetFocus();
        NPlatform::ProcessUiEvents();
    }

    // Reads the format by moving the selection to the range and leaves it there. A test that goes
    // on to send a formatting key must therefore select its own range again.
    CHARFORMAT2W Format(long start, long end) {
        edit.SetSel(start, end);
        CHARFORMAT2W format;
        edit.GetSelectionCharFormat(format);
        return format;
    }

    // Replaces the text and gives all of it one height in twips, a twentieth of a point: 200 is 10
    // points. Only attributes named in the mask are applied; CFM_BOLD is named while no bold
    // effect is set, so a test starts from text that is not bold.
    void SetPlain(const char16_t* text, LONG twips) {
        edit.SetWindowText(text);
        CHARFORMAT2W format;
        format.dwMask = CFM_SIZE | CFM_BOLD;
        format.yHeight = twips;
        edit.SetCharFormatAll(format);
    }

    // Members are destroyed in reverse order, so the child control goes before its parent window.
    CWnd top;
    CRptRichEditCtrl edit;
};

TEST_F(RptRichEditTest, CreationSetsTheDefaultFormatAndText) {
    EXPECT_EQ(edit.GetWindowText(), u"My Rich Edit Window");
    CHARFORMAT2W format;
    edit.GetDefaultCharFormat(format);
    // 144 twips are 7.2 points.
    EXPECT_EQ(format.yHeight, 144);
    EXPECT_FALSE(format.dwEffects & CFE_BOLD);
}

TEST_F(RptRichEditTest, CtrlBTwiceRestoresTheSelection) {
    SetPlain(u"alpha beta", 200);
    edit.SetSel(0, 5);
    // The second argument is Shift and the third is Ctrl, so this is Ctrl+B.
    NPlatform::SimulateKey('B', false, true);
    EXPECT_TRUE(Format(0, 5).dwEffects & CFE_BOLD);
    EXPECT_FALSE(Format(6, 10).dwEffects & CFE_BOLD);
    // The Format calls above left the selection at 6 to 10; without this line the second Ctrl+B
    // would act on "beta".
    edit.SetSel(0, 5);
    NPlatform::SimulateKey('B', false, true);
    EXPECT_FALSE(Format(0, 5).dwEffects & CFE_BOLD);
}

TEST_F(RptRichEditTest, WholeTextFormattingTogglesEverything) {
    SetPlain(u"alpha beta", 200);
    // With this switch on, a formatting key acts on the whole text: below only two characters are
    // selected, yet bold must reach "beta" at 6 to 10 as well.
    edit.SetWholeTextFormatting(true);
    edit.SetSel(0, 2);
    NPlatform::SimulateKey('B', false, true);
    EXPECT_TRUE(Format(0, 5).dwEffects & CFE_BOLD);
    EXPECT_TRUE(Format(6, 10).dwEffects & CFE_BOLD);
    // The selection comes back.
    long start = 0;
    long end = 0;
    edit.SetSel(0, 2);
    NPlatform::SimulateKey('I', false, true);
    edit.GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 2);
}

TEST_F(RptRichEditTest, ARepeatingKeyTogglesOnce) {
    SetPlain(u"alpha", 200);
    edit.SetSel(0, 5);
    NPlatform::SimulateKey('B', false, true);
    ASSERT_TRUE(Format(0, 5).dwEffects & CFE_BOLD);
    edit.SetSel(0, 5);
    // Ctrl is still down as of the last key; the keyboard repeats B.
    edit.SendMessage(WM_KEYDOWN, 'B', 1 | kRepeat);
    edit.SendMessage(WM_KEYDOWN, 'B', 1 | kRepeat);
    EXPECT_TRUE(Format(0, 5).dwEffects & CFE_BOLD);
}

TEST_F(RptRichEditTest, NumericPadSizesAndStopsAtOnePoint) {
    SetPlain(u"alpha", 200);
    edit.SetSel(0, 5);
    NPlatform::SimulateKey('I', false, true);
    edit.SetSel(0, 5);
    NPlatform::SimulateKey(kVkAdd, false, true);
    // The height starts at 200 twips, or 10 points, and one Ctrl+plus must bring it to 272 twips:
    // 272 / 20 = 13.6. Heights are whole twips, so the tiny tolerance only absorbs floating-point
    // error.
    EXPECT_NEAR(Format(0, 5).yHeight / 20.0, 13.6, 1e-9);
    // Ten steps down from 272 twips are enough to reach the lower limit, and the steps left over
    // must stay on it instead of going below. The selection is set again each round because the
    // keys act on it.
    for (int i = 0; i < 10; ++i) {
        edit.SetSel(0, 5);
        NPlatform::SimulateKey(kVkSubtract, false, true);
    }
    EXPECT_EQ(Format(0, 5).yHeight, CRptRichEditCtrl::kSmallestHeight);
}

TEST_F(RptRichEditTest, AutoScrollOptionsSwitch) {
    edit.SetAutoHScroll(false);
    // The second identical call must leave the option off; code that flipped the option instead of
    // setting it would turn it back on here.
    edit.SetAutoHScroll(false);
    EXPECT_FALSE(edit.GetOptions() & ECO_AUTOHSCROLL);
    edit.SetAutoHScroll(true);
    EXPECT_TRUE(edit.GetOptions() & ECO_AUTOHSCROLL);
    edit.SetAutoVScroll(false);
    EXPECT_FALSE(edit.GetOptions() & ECO_AUTOVSCROLL);
}

TEST_F(RptRichEditTest, RtfGoesFromOneControlToAnother) {
    SetPlain(u"first line", 240);
    edit.SetSel(0, 5);
    NPlatform::SimulateKey('B', false, true);
    // Gives the source three things to carry over: bold on the first word, a height of 240 twips
    // and a centred paragraph. The second control is checked for each of them, and for the text
    // itself.
    edit.AlignCenter();
    CStr rtf;
    edit.GetRtf(rtf);
    ASSERT_FALSE(rtf.IsEmpty());
    CRptRichEditCtrl other;
    ASSERT_TRUE(other.Create(CRect(10, 220, 400, 280), &top));
    other.SetRtf(rtf);
    EXPECT_EQ(other.GetWindowText(), u"first line");
    other.SetSel(0, 5);
    CHARFORMAT2W format;
    other.GetSelectionCharFormat(format);
    EXPECT_TRUE(format.dwEffects & CFE_BOLD);
    EXPECT_EQ(format.yHeight, 240);
    PARAFORMAT paragraph;
    other.GetParaFormat(paragraph);
    EXPECT_EQ(paragraph.wAlignment, PFA_CENTER);
    // An empty text leaves the content alone.
    other.SetRtf(CStr());
    EXPECT_EQ(other.GetWindowText(), u"first line");
}

// A text item in a report-type window.
class ReportTextWinTest : public ::testing::Test {
protected:
    // Builds two text items, one above the other, before a window exists, then attaches the report
    // type and creates the window. The item views are there to be found only after Create. The
    // cast yields null if the view found is of another class, and the assertion then ends the
    // set-up before a test can use it.
    void SetUp() override {
        ASSERT_TRUE(
            top.CreateEx(0, nullptr, u"Report", WS_OVERLAPPEDWINDOW, CRect(10, 10, 610, 410), nullptr, 0));
        text = reportType.AddText();
        text->SetRect(CRect(75, 10, 775, 200), false);
        auto* other = reportType.AddText();
        other->SetRect(CRect(75, 300, 775, 400), false);
        win = std::make_unique<CReportTypeWin>(CReportTypeWin::kModeItems);
        win->Attach(&reportType);
        ASSERT_TRUE(win->Create(u"", CRect(0, 0, 600, 400), &top));
        view = dynamic_cast<CReportTextWin*>(win->FindItemView(text->GetId(), text->GetName()));
        ASSERT_NE(view, nullptr);
        otherView = dynamic_cast<CReportTextWin*>(win->FindItemView(other->GetId(), other->GetName()));
        ASSERT_NE(otherView, nullptr);
    }

    // The order of these members matters on the way out: the report-type window is destroyed
    // before the report type it shows and before its parent window. The raw pointers refer to
    // objects obtained from the report type and the window, and the fixture does not delete them.
    CReportHome home;
    CWnd top;
    CReportTypeData reportType{CStr(u"Type")};
    CReportTextData* text = nullptr;
    std::unique_ptr<CReportTypeWin> win;
    CReportTextWin* view = nullptr;
    CReportTextWin* otherView = nullptr;
};

TEST_F(ReportTextWinTest, PlainTextAfterRichTextShowsInTheItemFont) {
    // Bold rich text goes in first, so the plain text that follows would show it if the old
    // formatting stayed behind.
    text->SetRichText(CStr(u"{\\rtf1 {\\b rich}}"));
    EXPECT_EQ(view->GetWindowText(), u"rich");
    text->SetText(CStr(u"plain"));
    EXPECT_EQ(view->GetWindowText(), u"plain");
    view->SetSel(0, 5);
    CHARFORMAT2W format;
    view->GetSelectionCharFormat(format);
    // The expected format is derived from the item's own font, so the test holds whatever that
    // font is. Both bold tests are reduced to true or false before they are compared.
    SRichCharFormat expected;
    text->GetFont().ToCharFormat(expected);
    EXPECT_EQ(format.yHeight, expected.yHeight);
    EXPECT_EQ((format.dwEffects & CFE_BOLD) != 0, (expected.dwEffects & CFE_BOLD) != 0);
}

TEST_F(ReportTextWinTest, AnEmptyRichItemShowsNothing) {
    text->SetText(CStr(u"before"));
    // Empty rich text must clear the window here, unlike an empty SetRtf on the bare control,
    // which leaves the content as it was.
    text->SetRichText(CStr());
    EXPECT_EQ(view->GetWindowText(), u"");
}

TEST_F(ReportTextWinTest, AlignmentThreeKeepsTheControlsAlignment) {
    text->SetText(CStr(u"centred"));
    text->SetAlignRight();
    PARAFORMAT paragraph;
    view->SetSel(0, 1);
    view->GetParaFormat(paragraph);
    EXPECT_EQ(paragraph.wAlignment, PFA_RIGHT);
    // An item read with alignment 3 leaves the text as the control has it.
    std::stringstream common;
    ASSERT_TRUE(text->WriteCommonPart(common));
    std::stringstream record;
    ASSERT_TRUE(text->Write(record));
    std::string bytes = record.str();
    // Finds the byte to patch: the item's record starts with its common part, whose length is
    // measured by writing that part alone, and the alignment sits in the low two bits of the byte
    // 4 positions after it. The size check keeps the index inside the record.
    const std::size_t flags = common.str().size() + 4;
    ASSERT_LT(flags, bytes.size());
    // Clears the two alignment bits and sets both, leaving the upper six alone: 0x41 would become
    // 0x43. The cast to unsigned char avoids sign extension.
    bytes[flags] = static_cast<char>((static_cast<unsigned char>(bytes[flags]) & ~3u) | 3u);
    std::stringstream patched(bytes);
    ASSERT_TRUE(text->Read(patched));
    ASSERT_EQ(text->GetAlignment(), CReportTextData::kAlignKeep);
    // The control is centred directly, behind the item's back. Centre differs from the right
    // alignment set earlier, so finding it after OnAlignmentChanged shows that the call left the
    // paragraph alone.
    view->AlignCenter();
    view->OnAlignmentChanged();
    view->SetSel(0, 1);
    view->GetParaFormat(paragraph);
    EXPECT_EQ(paragraph.wAlignment, PFA_CENTER);
}

TEST_F(ReportTextWinTest, TypingIntoANewItemIsKeptWhenLeaving) {
    text->SetRichText(CStr());
    NPlatform::ActivateForTest(&top);
    view->SetFocus();
    NPlatform::ProcessUiEvents();
    NPlatform::SimulateTyping(u"Sample note");
    NPlatform::ProcessUiEvents();
    EXPECT_TRUE(view->IsEdited());
    // Moving the focus to the other item is what makes the edited window store its text. The
    // events must run before the item is read.
    otherView->SetFocus();
    NPlatform::ProcessUiEvents();
    EXPECT_FALSE(text->IsPlainText());
    SRichDocument stored;
    const CStr& rtf = text->GetText();
    std::string bytes;
    // The stored text is RTF held in 16-bit units, while ReadRtf takes bytes. RTF is written in
    // 7-bit characters, so narrowing each unit loses nothing.
    for (int i = 0; i < rtf.GetLength(); ++i)
        bytes.push_back(static_cast<char>(rtf.c_str()[i]));
    ASSERT_TRUE(ReadRtf(bytes, stored));
    EXPECT_EQ(stored.PlainText(), u"Sample note");
}

TEST_F(ReportTextWinTest, WriteTextEndsEveryLine) {
    text->SetText(CStr(u"one\ntwo\nthree"));
    std::wostringstream os;
    view->WriteText(os);
    // The output opens with a line break and then ends each line with one, the last line included,
    // although the text itself has no break after "three".
    EXPECT_EQ(os.str(), L"\r\none\r\ntwo\r\nthree\r\n");
}

TEST_F(ReportTextWinTest, CommandsReachTheItem) {
    text->SetText(CStr(u"x"));
    // SendMessage returns after the command has been handled, so the item can be read at once
    // without running pending events.
    view->SendMessage(WM_COMMAND, CReportTextWin::kCentre);
    EXPECT_EQ(text->GetAlignment(), CReportTextData::kAlignCentre);
    view->SendMessage(WM_COMMAND, CReportTextWin::kAlignRight);
    EXPECT_EQ(text->GetAlignment(), CReportTextData::kAlignRight);
}

TEST_F(ReportTextWinTest, PrintsIntoItsSegment) {
    text->SetText(CStr(u"Printed text"));
    // A page of 850 by 1100 pixels at 100 dots per inch. Item coordinates are hundredths of an
    // inch, so one unit is one pixel here and the item's rectangle serves directly as the range of
    // pixels to search.
    CPageDC dc(850, 1100, 100, 100, DT_RASPRINTER);
    win->SetPageRect(&dc, CRect(0, 0, 850, 1099));
    // A print window holds every item.
    CReportTypeWin print(CReportTypeWin::kModeAll);
    print.Attach(&reportType);
    ASSERT_TRUE(print.Create(u"", CRect(0, 0, 0, 0), &top));
    print.SetPageRect(&dc, CRect(0, 0, 850, 1099));
    ASSERT_GE(print.Paginate(&dc), 1);
    print.PrintPage(&dc, 0, 0, 1);
    int dark = 0;
    for (int y = 10; y < 200; ++y) {
        for (int x = 75; x < 775; ++x)
            dark += dc.PagePixel(x, y) != RGB(255, 255, 255) ? 1 : 0;
    }
    // The item covers 700 by 190 pixels. More than 20 that are not white is a low bar: it shows
    // that something was drawn, not what the letters look like.
    EXPECT_GT(dark, 20);
}

// A text of two lines keeps both on paper: the print window's own text control, made at no
// size, must not shrink the item the screen window sized.
TEST_F(ReportTextWinTest, APrintedTextKeepsItsSecondLine) {
    text->SetText(CStr(u"First line of the note\nSecond line of the note"));
    // A report opened with the text: its screen window sizes the item to the two lines.
    CReportTypeWin screen(CReportTypeWin::kModeItems);
    screen.Attach(&reportType);
    ASSERT_TRUE(screen.Create(u"", CRect(0, 0, 600, 400), &top));
    // Taken as a copy, so it still holds the old size when the item is compared with it after the
    // print window is made.
    const CRect onScreen(text->GetRect());
    EXPECT_GE(onScreen.Height(), 30) << "two lines, not one";
    CPageDC dc(850, 1100, 100, 100, DT_RASPRINTER);
    CReportTypeWin print(CReportTypeWin::kModeAll);
    print.Attach(&reportType);
    ASSERT_TRUE(print.Create(u"", CRect(0, 0, 0, 0), &top));
    EXPECT_EQ(CRect(text->GetRect()), onScreen) << "making the print window leaves the item alone";
    print.SetPageRect(&dc, CRect(0, 0, 850, 1099));
    ASSERT_GE(print.Paginate(&dc), 1);
    print.PrintPage(&dc, 0, 0, 1);
    // Bands of inked rows in the text's column: one per line.
    int bands = 0;
    bool inBand = false;
    // Walks down the page and counts a band wherever a row with ink follows a blank one: blank,
    // ink, ink, blank, ink gives 2. The inner loop stops at the first inked pixel, as one is
    // enough to mark the row.
    for (int y = 0; y < 300; ++y) {
        bool inked = false;
        for (int x = 75; x < 775 && !inked; ++x)
            inked = dc.PagePixel(x, y) != RGB(255, 255, 255);
        bands += inked && !inBand ? 1 : 0;
        inBand = inked;
    }
    EXPECT_EQ(bands, 2);
}

} // namespace

#include "platform/controls/ComboBox.h"
#include "platform/window/FontDialog.h"
#include "platform/window/ScriptedDialogRunner.h"

namespace {

TEST_F(RptRichEditTest, CtrlFAppliesTheChosenFontToTheSelection) {
    SetPlain(u"alpha beta", 200);
    NPlatform::CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scoped(runner);
    // The handler is registered before the key is sent, because it runs while the font dialog is
    // open. It picks size 18 and the second style in the list, then confirms as a user would.
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        dynamic_cast<CComboBox*>(dialog.GetDlgItem(CFontDialog::kSizeList))->SelectString(-1, u"18");
        dynamic_cast<CComboBox*>(dialog.GetDlgItem(CFontDialog::kStyleList))->SetCurSel(1);
        dialog.SendMessage(WM_COMMAND, IDOK);
        return IDOK;
    });
    edit.SetSel(0, 5);
    NPlatform::SimulateKey('F', false, true);
    EXPECT_EQ(runner.Dialogs(), std::vector<UINT>{CFontDialog::kOwnTemplate});
    const CHARFORMAT2W chosen = Format(0, 5);
    // 18 points are 360 twips. The unselected "beta" must keep its 200.
    EXPECT_EQ(chosen.yHeight, 360);
    EXPECT_TRUE(chosen.dwEffects & CFE_ITALIC);
    EXPECT_EQ(Format(6, 10).yHeight, 200);
}

} // namespace

namespace {

TEST_F(ReportTextWinTest, TheReportTypeWritesItsItemsInOrderOfTheirTops) {
    // The first item sits below the second one.
    text->SetText(CStr(u"lower"));
    // Reverses the vertical order: the item added first moves to top 500 and the second to top 10.
    // Output in order of insertion would put "lower" first.
    text->SetRect(CRect(75, 500, 775, 600), true);
    ASSERT_EQ(win->GetItemViews().size(), 2u);
    reportType.GetItems().back().GetItem()->SetRect(CRect(75, 10, 775, 100), true);
    otherView->GetTextItem()->SetText(CStr(u"upper"));
    std::wostringstream os;
    win->WriteText(os);
    // Each item contributes its own text, which opens and closes with a line break, followed by
    // one more break. Two items thus leave three breaks in a row between "upper" and "lower".
    EXPECT_EQ(os.str(), L"\r\nupper\r\n\r\n\r\nlower\r\n\r\n");
}

} // namespace
