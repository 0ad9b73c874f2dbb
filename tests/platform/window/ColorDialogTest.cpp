// The colour dialog, answered through its controls: opened with the current colour, a basic
// colour picked from the list, red, green and blue typed, bad fields refused.
#include "platform/window/ColorDialog.h"

#include "platform/controls/ListBox.h"
#include "platform/controls/ListConst.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"

#include <gtest/gtest.h>

namespace {

using NPlatform::CScriptedDialogRunner;

class ColorDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            top.CreateEx(0, nullptr, u"Graph", WS_OVERLAPPEDWINDOW, CRect(10, 10, 410, 310), nullptr, 0));
    }

    // SetDlgItemText replaces the whole content of the field at once, so a test sets a complete
    // value without clearing the old one first.
    static void Type(CDialog& dialog, int id, const char16_t* text) { dialog.SetDlgItemText(id, text); }
    static void ClickOk(CDialog& dialog) { NPlatform::SimulateClick(dialog.GetDlgItem(IDOK)); }

    CWnd top;
    // The scoped runner refers to this object, so the runner is declared first: it is built before
    // the scope and destroyed after it.
    CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scoped{runner};
};

TEST_F(ColorDialogTest, OpensWithTheCurrentColourAndKeepsTheTypedOneOnOk) {
    std::u16string red, green, blue;
    // Starts at a value the list is not expected to report, so the -1 checked below has to come
    // from GetCurSel.
    int basic = -2;
    // The script runs inside DoModal, on the live dialog. It returns IDCANCEL although the test
    // expects IDOK, which shows that the click on OK decides the result and the return value does
    // not override it.
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        red = dialog.GetDlgItemText(CColorDialog::kRedEdit);
        green = dialog.GetDlgItemText(CColorDialog::kGreenEdit);
        blue = dialog.GetDlgItemText(CColorDialog::kBlueEdit);
        basic = dynamic_cast<CListBox*>(dialog.GetDlgItem(CColorDialog::kBasicList))->GetCurSel();
        Type(dialog, CColorDialog::kRedEdit, u"12");
        // The blanks around the number are deliberate: " 34 " has to be accepted and give green
        // 34.
        Type(dialog, CColorDialog::kGreenEdit, u" 34 ");
        Type(dialog, CColorDialog::kBlueEdit, u"255");
        ClickOk(dialog);
        return IDCANCEL;
    });
    CColorDialog dialog(RGB(10, 200, 30), CC_RGBINIT | CC_SOLIDCOLOR, &top);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(red, u"10");
    EXPECT_EQ(green, u"200");
    EXPECT_EQ(blue, u"30");
    EXPECT_EQ(basic, -1) << "no basic colour matches";
    EXPECT_EQ(dialog.GetColor(), RGB(12, 34, 255));
    EXPECT_EQ(runner.Dialogs(), std::vector<UINT>{CColorDialog::kTemplate});
}

TEST_F(ColorDialogTest, ABasicColourFillsTheFields) {
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        auto* list = dynamic_cast<CListBox*>(dialog.GetDlgItem(CColorDialog::kBasicList));
        EXPECT_EQ(list->GetCount(), CColorDialog::kBasicCount);
        EXPECT_EQ(list->GetCurSel(), 12) << "blue is a basic colour";
        CRect item;
        // The item rectangle is in the list's own client coordinates, as is the click. Item 9 is
        // pure red, so the click turns the fields from 0, 0, 255 to 255, 0, 0.
        list->GetItemRect(9, &item);
        NPlatform::SimulateClickAt(list, item.CenterPoint());
        EXPECT_EQ(dialog.GetDlgItemText(CColorDialog::kRedEdit), u"255");
        EXPECT_EQ(dialog.GetDlgItemText(CColorDialog::kGreenEdit), u"0");
        ClickOk(dialog);
        return IDCANCEL;
    });
    CColorDialog dialog(RGB(0, 0, 255), CC_RGBINIT, &top);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetColor(), CColorDialog::BasicColour(9));
    EXPECT_EQ(dialog.GetColor(), RGB(255, 0, 0));
}

TEST_F(ColorDialogTest, RefusesFieldsOutsideZeroTo255AndStaysOpen) {
    // 256 and -1 lie just outside the range, the empty text has no number, 1.5, 12a and nan are
    // not whole numbers, and the fourteen nines exceed a 32-bit integer.
    const char16_t* bad[] = {u"256", u"-1", u"", u"1.5", u"12a", u"nan", u"99999999999999"};
    for (const char16_t* text : bad) {
        SCOPED_TRACE(testing::Message()
                     << std::string(text, text + std::char_traits<char16_t>::length(text)));
        bool openAfterOk = false;
        runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
            Type(dialog, CColorDialog::kGreenEdit, text);
            ClickOk(dialog);
            // Read between the two clicks, because the Cancel click that follows ends the dialog
            // in any case.
            openAfterOk = !dialog.HasEnded();
            NPlatform::SimulateClick(dialog.GetDlgItem(IDCANCEL));
            return IDOK;
        });
        CColorDialog dialog(RGB(1, 2, 3), CC_RGBINIT, &top);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_TRUE(openAfterOk);
        EXPECT_EQ(dialog.GetColor(), RGB(1, 2, 3)) << "Cancel keeps the colour it opened with";
    }
    // One message box for each refused text. The count is asserted because the next line indexes
    // the first entry.
    ASSERT_EQ(runner.MessageBoxes().size(), std::size(bad));
    EXPECT_EQ(runner.MessageBoxes()[0].text, u"Enter a whole number from 0 to 255.");
}

TEST_F(ColorDialogTest, TheSampleShowsTheColourOfTheFields) {
    COLORREF sample = CLR_INVALID;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        // OK is never clicked, so the sample has to follow the fields as they change. From white,
        // all three fields must take effect to give 0, 128, 0.
        Type(dialog, CColorDialog::kRedEdit, u"0");
        Type(dialog, CColorDialog::kGreenEdit, u"128");
        Type(dialog, CColorDialog::kBlueEdit, u"0");
        CWnd* box = dialog.GetDlgItem(CColorDialog::kSample);
        CRect client;
        box->GetClientRect(&client);
        sample = box->GetWindowPixel(client.CenterPoint().x, client.CenterPoint().y);
        return IDCANCEL;
    });
    CColorDialog dialog(RGB(255, 255, 255), CC_RGBINIT, &top);
    dialog.DoModal();
    EXPECT_EQ(sample, RGB(0, 128, 0));
}

} // namespace
