// The curve, axis, legend and title dialogs of report graphs, driven through their controls with
// the test's dialog runner answering them (and the colour and font dialogs they open).
#include "platform/controls/ComboBox.h"
#include "platform/controls/ListConst.h"
#include "platform/window/ColorDialog.h"
#include "platform/window/FontDialog.h"
#include "platform/window/ModalDlgManager.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "reportsys/gui/RptFontDialog.h"
#include "reportsys/gui/graph/RSGraphAxisDlg.h"
#include "reportsys/gui/graph/RSGraphAxisView.h"
#include "reportsys/gui/graph/RSGraphCurveDlg.h"
#include "reportsys/gui/graph/RSGraphLegendDlg.h"
#include "reportsys/gui/graph/RSGraphTitleDlg.h"
#include "reportsys/model/RSGraphCurveData.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportTextData.h"

#include "ReportTestSupport.h"
#include "tests/support/SelfDeletingModalOwner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using NPlatform::CScriptedDialogRunner;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Each test starts with a real parent window, a modal dialog manager and a scripted runner. A test
// first queues one answer per dialog with OnNextDialog, in the order the dialogs will open, then
// calls the Edit function. The queued lambda plays the user while that modal call is running, so
// anything it captures by reference only has to live until the call returns.
class GraphDialogsTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes googletest skip the test body, so no dialog is ever opened
    // over a window that could not be created.
    void SetUp() override {
        ASSERT_TRUE(
            top.CreateEx(0, nullptr, u"Graph", WS_OVERLAPPEDWINDOW, CRect(10, 10, 510, 410), nullptr, 0));
    }

    // A control that is missing from the dialog reads as disabled, the same as one that is greyed.
    static bool Enabled(CDialog& dialog, int id) {
        CWnd* control = dialog.GetDlgItem(id);
        return control && control->IsWindowEnabled();
    }
    // Setting a combo box selection from code sends no CBN_SELCHANGE, so the helper sends the
    // notification itself, as the list would after a user's choice. Without it the dialog would
    // not react, for instance by enabling other controls.
    static void Choose(CDialog& dialog, int list, int index) {
        auto* combo = dynamic_cast<CComboBox*>(dialog.GetDlgItem(list));
        // The assertion leaves only this helper when it fails; the calling lambda goes on with its
        // next step.
        ASSERT_NE(combo, nullptr);
        combo->SetCurSel(index);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(list, CBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
    }
    // Gives -2 when the list is missing, which stays distinct from the -1 that GetCurSel returns
    // for a list with no selection.
    static int Selected(CDialog& dialog, int list) {
        auto* combo = dynamic_cast<CComboBox*>(dialog.GetDlgItem(list));
        return combo ? combo->GetCurSel() : -2;
    }
    static void Click(CDialog& dialog, int id) { NPlatform::SimulateClick(dialog.GetDlgItem(id)); }
    // Replaces the whole text of the control; it does not append to what is there.
    static void Type(CDialog& dialog, int id, const char16_t* text) { dialog.SetDlgItemText(id, text); }

    // The next colour dialog picks red, green and blue and confirms.
    void AnswerColour(COLORREF colour) {
        // The colour is captured by value because the lambda runs only when the colour dialog
        // opens, long after AnswerColour has returned.
        runner.OnNextDialog([colour](CDialog& dialog) -> INT_PTR {
            // Decimal digits are plain ASCII, so widening each char to char16_t is a complete
            // conversion.
            const auto number = [](int value) {
                const std::string digits = std::to_string(value);
                return std::u16string(digits.begin(), digits.end());
            };
            dialog.SetDlgItemText(CColorDialog::kRedEdit, number(GetRValue(colour)).c_str());
            dialog.SetDlgItemText(CColorDialog::kGreenEdit, number(GetGValue(colour)).c_str());
            dialog.SetDlgItemText(CColorDialog::kBlueEdit, number(GetBValue(colour)).c_str());
            NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
            // The click on OK has already ended the dialog, and that result is the one the caller
            // gets. The lambda's return value counts only when nothing in it ended the dialog.
            // Returning the opposite of the clicked button lets a test notice when the click had
            // no effect.
            return IDCANCEL;
        });
    }

    // A line curve in red with one linked curve.
    std::unique_ptr<CRSGraphCurveData> MakeCurve(COLORREF linkedColour) {
        auto curve = std::make_unique<CRSGraphCurveData>();
        curve->SetName(CStr(u"Intrusion"));
        curve->SetGraphType(GRAPH_LINE);
        curve->SetColor(kRed);
        // Default width is switched off so that the curve's own width of 2 applies and the width
        // field can be edited for the line types.
        curve->SetDefaultWidth(0);
        curve->SetLineWidth(2);
        auto linked = std::make_unique<CRSGraphCurveData>();
        linked->SetColor(linkedColour);
        // Ownership of the linked curve moves into the main curve, so tests reach it through
        // GetLinkedCurve and must not outlive the main curve with that pointer.
        curve->AddLinkedCurve(std::move(linked));
        return curve;
    }

    // The order of these members matters, since they are built from top to bottom and destroyed in
    // reverse. The report home exists before the window and outlasts it, and the runner outlives
    // the scope object that refers to it.
    CReportHome home;
    CWnd top;
    CModalDlgManager manager;
    CScriptedDialogRunner runner;
    // Must stay below runner, because it binds a reference to it on construction and lets go of it
    // first on destruction.
    NPlatform::CScopedDialogRunner scoped{runner};
};

TEST_F(GraphDialogsTest, ALinkedCurveFollowsAColourItShared) {
    struct SCase {
        const char* name;
        COLORREF linkedBefore;
        COLORREF linkedAfter;
    };
    // MakeCurve paints the main curve red. A red linked curve therefore shares its colour and must
    // turn blue with it, while the green one has a colour of its own and must keep it.
    const SCase cases[] = {{"same colour follows", kRed, kBlue},
                           {"own colour stays", RGB(0, 128, 0), RGB(0, 128, 0)}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CRSGraphCurveData> curve = MakeCurve(c.linkedBefore);
        // Clicking the colour button opens the colour dialog inside this callback, so the answer
        // for that dialog has to be in the queue before EditCurveSettings is called.
        runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
            Click(dialog, CRSGraphCurveDlg::kLineColourButton);
            Click(dialog, IDOK);
            return IDCANCEL;
        });
        // Queued second because the colour dialog opens second; swapping the two would hand the
        // colour answer to the curve dialog.
        AnswerColour(kBlue);
        EXPECT_EQ(EditCurveSettings(&top, manager, *curve, false), IDOK);
        EXPECT_EQ(curve->GetColor(), kBlue);
        EXPECT_EQ(curve->GetLinkedCurve()->GetColor(), c.linkedAfter);
        // Checked in each round, since an answer left over here would be taken by the first dialog
        // of the next case.
        EXPECT_TRUE(runner.AllAnswersUsed());
    }
    // The runner keeps its record across the loop, so two cases with a curve dialog and a colour
    // dialog each give four entries.
    EXPECT_EQ(runner.Dialogs(), (std::vector<UINT>{CRSGraphCurveDlg::kTemplate, CColorDialog::kTemplate,
                                                   CRSGraphCurveDlg::kTemplate, CColorDialog::kTemplate}));
}

TEST_F(GraphDialogsTest, TheGraphTypeDecidesWhichControlsAreEnabled) {
    struct SCase {
        // Used both as the graph type and as the position in the type list, so the list's entries
        // must stay in the order of the GRAPH_ values.
        int type;
        bool line, markers, fill;
    };
    const SCase cases[] = {{GRAPH_HISTOGRAM, false, false, true},
                           {GRAPH_LINE, true, false, false},
                           {GRAPH_POINTS, false, true, false},
                           {GRAPH_LINE_POINTS, true, true, false}};
    std::unique_ptr<CRSGraphCurveData> curve = MakeCurve(kRed);
    // With the default fill on, the fill list would be greyed for a histogram as well, and the
    // first row's expectation could not hold.
    curve->SetDefaultFill(0);
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        // All types are chosen in one open dialog, so each row after the first also checks that
        // the controls of the previous type are updated. Going from histogram to line, for
        // example, has to grey the fill controls again.
        for (const SCase& c : cases) {
            SCOPED_TRACE(c.type);
            Choose(dialog, CRSGraphCurveDlg::kTypeList, c.type);
            EXPECT_EQ(Enabled(dialog, CRSGraphCurveDlg::kLineStyleList), c.line);
            EXPECT_EQ(Enabled(dialog, CRSGraphCurveDlg::kLineStyleLabel), c.line);
            EXPECT_EQ(Enabled(dialog, CRSGraphCurveDlg::kSmoothingList), c.line);
            EXPECT_EQ(Enabled(dialog, CRSGraphCurveDlg::kMarkerList), c.markers);
            EXPECT_EQ(Enabled(dialog, CRSGraphCurveDlg::kMarkerLabel), c.markers);
            // Colour and width serve the line and the markers alike, so either one is enough to
            // enable them; only the histogram row greys them.
            EXPECT_EQ(Enabled(dialog, CRSGraphCurveDlg::kLineColourButton), c.line || c.markers);
            EXPECT_EQ(Enabled(dialog, CRSGraphCurveDlg::kWidthEdit), c.line || c.markers);
            EXPECT_EQ(Enabled(dialog, CRSGraphCurveDlg::kDefaultFillCheck), c.fill);
            EXPECT_EQ(Enabled(dialog, CRSGraphCurveDlg::kFillList), c.fill);
            EXPECT_EQ(Enabled(dialog, CRSGraphCurveDlg::kFillColourButton), c.fill);
            EXPECT_FALSE(Enabled(dialog, CRSGraphCurveDlg::kLabelPositionList)) << "no point labels";
        }
        // The default boxes grey their own controls.
        Choose(dialog, CRSGraphCurveDlg::kTypeList, GRAPH_HISTOGRAM);
        // The box starts unchecked, so this click checks it. The list goes grey but the box itself
        // stays enabled, otherwise the choice could not be undone.
        Click(dialog, CRSGraphCurveDlg::kDefaultFillCheck);
        EXPECT_FALSE(Enabled(dialog, CRSGraphCurveDlg::kFillList));
        EXPECT_TRUE(Enabled(dialog, CRSGraphCurveDlg::kDefaultFillCheck));
        Choose(dialog, CRSGraphCurveDlg::kTypeList, GRAPH_LINE);
        // The default width box starts unchecked too, because MakeCurve switched the default width
        // off.
        Click(dialog, CRSGraphCurveDlg::kDefaultWidthCheck);
        EXPECT_FALSE(Enabled(dialog, CRSGraphCurveDlg::kWidthEdit));
        EXPECT_FALSE(Enabled(dialog, CRSGraphCurveDlg::kWidthLabel));
        // No button was clicked, so this value ends the dialog and becomes the result expected
        // below.
        return IDCANCEL;
    });
    EXPECT_EQ(EditCurveSettings(&top, manager, *curve, false), IDCANCEL);
    // The curve is still a line curve, because the first dialog was cancelled. Only the last
    // argument of EditCurveSettings differs now, and it alone decides whether the label position
    // list is enabled.
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        EXPECT_TRUE(Enabled(dialog, CRSGraphCurveDlg::kLabelPositionList));
        return IDCANCEL;
    });
    EditCurveSettings(&top, manager, *curve, true);
}

TEST_F(GraphDialogsTest, OkStoresEveryValueThroughTheListsMappings) {
    std::unique_ptr<CRSGraphCurveData> curve = MakeCurve(kRed);
    // Stored fills are not list positions: a fill of 2 must show up as list entry 1.
    curve->SetFill(2);
    curve->SetLineStyle(7); // not a style: shown as solid
    // Differs from the main curve's style 7, so the linked curve does not share the style and must
    // keep 1 after OK.
    curve->GetLinkedCurve()->SetLineStyle(1);
    std::vector<int> shown;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        // Read before anything is changed, so these are the positions the dialog derived from the
        // stored values.
        shown = {Selected(dialog, CRSGraphCurveDlg::kTypeList), Selected(dialog, CRSGraphCurveDlg::kFillList),
                 Selected(dialog, CRSGraphCurveDlg::kLineStyleList)};
        Type(dialog, CRSGraphCurveDlg::kNameEdit, u"Extrusion");
        Choose(dialog, CRSGraphCurveDlg::kTypeList, GRAPH_LINE_POINTS);
        Choose(dialog, CRSGraphCurveDlg::kMarkerList, 6);
        Choose(dialog, CRSGraphCurveDlg::kSmoothingList, 0);
        Choose(dialog, CRSGraphCurveDlg::kLineStyleList, 4);
        Choose(dialog, CRSGraphCurveDlg::kLabelPositionList, 7);
        // The type chosen above greys the fill list, yet its selection can still be set from code,
        // and OK stores it all the same.
        Choose(dialog, CRSGraphCurveDlg::kFillList, 5);
        // The highest width the dialog accepts.
        Type(dialog, CRSGraphCurveDlg::kWidthEdit, u"9");
        Click(dialog, IDOK);
        return IDCANCEL;
    });
    // Fatal, because the stored values below say nothing unless OK really closed the dialog.
    ASSERT_EQ(EditCurveSettings(&top, manager, *curve, true), IDOK);
    // The line type at its own position, fill 2 at entry 1, and the unknown line style 7 at entry
    // 0.
    EXPECT_EQ(shown, (std::vector<int>{GRAPH_LINE, 1, 0}));
    EXPECT_EQ(curve->GetName(), CStr(u"Extrusion"));
    EXPECT_EQ(curve->GetGraphType(), GRAPH_LINE_POINTS);
    EXPECT_EQ(curve->GetMarker(), 6);
    EXPECT_EQ(curve->GetStyleFlag(), 0);
    EXPECT_EQ(curve->GetLineStyle(), 4u);
    EXPECT_EQ(curve->pointLabelPosition, 7);
    EXPECT_EQ(curve->GetFill(), 0) << "list entry 5 is the horizontal hatch";
    EXPECT_EQ(curve->GetLineWidth(), 9);
    // Typing a width does not switch the default width back on.
    EXPECT_EQ(curve->GetDefaultWidth(), 0);
    EXPECT_EQ(curve->GetLinkedCurve()->GetLineStyle(), 1u) << "the linked curve held another style";
}

TEST_F(GraphDialogsTest, AWidthOutsideOneDigitIsRefusedAndTheDialogStaysOpen) {
    std::unique_ptr<CRSGraphCurveData> curve = MakeCurve(kRed);
    // The neighbours of the accepted range 1 to 9, another two-digit number, an empty field and
    // text that is no number.
    const char16_t* widths[] = {u"0", u"10", u"12", u"", u"x"};
    for (const char16_t* width : widths) {
        bool openAfterOk = false;
        runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
            Type(dialog, CRSGraphCurveDlg::kWidthEdit, width);
            // The name is valid by itself. Changing it along with the width shows that a refused
            // OK stores none of the fields, not just that it leaves out the bad one.
            Type(dialog, CRSGraphCurveDlg::kNameEdit, u"Changed");
            Click(dialog, IDOK);
            // Has to be read here, between the two clicks, because Cancel ends the dialog right
            // after.
            openAfterOk = !dialog.HasEnded();
            Click(dialog, IDCANCEL);
            return IDOK;
        });
        EXPECT_EQ(EditCurveSettings(&top, manager, *curve, false), IDCANCEL);
        EXPECT_TRUE(openAfterOk);
    }
    // One message per refused text, counted over the whole loop; this must hold before the first
    // message is indexed.
    ASSERT_EQ(runner.MessageBoxes().size(), std::size(widths));
    EXPECT_EQ(runner.MessageBoxes()[0].text, u"Enter a whole number from 1 to 9.");
    EXPECT_EQ(curve->GetLineWidth(), 2);
    EXPECT_EQ(curve->GetName(), CStr(u"Intrusion"));
}

TEST_F(GraphDialogsTest, TheAxisDialogOffersTheDisplayedMaximumAndStoresItUnused) {
    CRSGraphAxisData axis(GRAPH_AXIS_LEFT, 1, CStr(u"Volume"));
    // A manual maximum far from both the data and the displayed end, so the test can tell whether
    // it was replaced.
    axis.manualMaximum = 1234;
    CRSGraphAxisView view(&axis);
    view.SetDataRange(-3.2, 47.5);
    // The data ends at 47.5, and the chosen steps carry the displayed end up to 48. The two values
    // differ on purpose of the checks below, which need to tell them apart.
    view.ChooseSteps(8);
    ASSERT_DOUBLE_EQ(view.GetDisplayedMaximum(), 48);
    std::u16string maximumText;
    // Starts as true so that the expectation of false fails if the callback never ran.
    bool maximumEnabled = true;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        maximumText = dialog.GetDlgItemText(CRSGraphAxisDlg::kMaximumEdit);
        maximumEnabled = Enabled(dialog, CRSGraphAxisDlg::kMaximumEdit);
        Click(dialog, IDOK);
        return IDCANCEL;
    });
    ASSERT_EQ(view.EditAxis(&top, manager), IDOK);
    EXPECT_EQ(maximumText, u"48");
    EXPECT_FALSE(maximumEnabled);
    EXPECT_EQ(axis.autoMaximum, 1) << "still automatic";
    EXPECT_DOUBLE_EQ(axis.manualMaximum, 48) << "the displayed end stored as the manual one";
    double low = 0;
    double high = 0;
    // While the maximum is automatic, this range follows the data and returns 47.5, neither the 48
    // just stored nor the old 1234.
    view.GetDisplayRange(low, high);
    EXPECT_DOUBLE_EQ(high, 47.5) << "and not used while automatic";
}

TEST_F(GraphDialogsTest, TheAxisDialogEnablesItsRangeFieldsAndStoresOnOk) {
    CRSGraphAxisData axis(GRAPH_AXIS_BOTTOM, 1, CStr(u"Pore diameter"));
    axis.manualMinimum = 0.01;
    axis.manualMaximum = 500;
    ReportFontStyle label = axis.labelStyle;
    // The labels get a font style of their own with blue 200, which the axis colour is compared
    // with after OK.
    label.useDefault = 0;
    label.style.effects = 0;
    label.style.red = 0;
    label.style.green = 0;
    label.style.blue = 200;
    axis.labelStyle = label;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        EXPECT_FALSE(Enabled(dialog, CRSGraphAxisDlg::kMinimumEdit));
        // The automatic box starts checked, so one click clears it and frees the field beside it.
        Click(dialog, CRSGraphAxisDlg::kAutoMinimumCheck);
        EXPECT_TRUE(Enabled(dialog, CRSGraphAxisDlg::kMinimumEdit));
        Click(dialog, CRSGraphAxisDlg::kAutoMaximumCheck);
        EXPECT_TRUE(Enabled(dialog, CRSGraphAxisDlg::kMaximumEdit));
        Type(dialog, CRSGraphAxisDlg::kMinimumEdit, u"0.003");
        // Surrounding blanks and an exponent are accepted: the text is read as 400.
        Type(dialog, CRSGraphAxisDlg::kMaximumEdit, u" 4e2 ");
        Type(dialog, CRSGraphAxisDlg::kCaptionEdit, u"Pore size");
        Click(dialog, CRSGraphAxisDlg::kLogarithmicRadio);
        Click(dialog, CRSGraphAxisDlg::kReversedCheck);
        Choose(dialog, CRSGraphAxisDlg::kMajorGridList, 1);
        Choose(dialog, CRSGraphAxisDlg::kMinorGridList, 2);
        Click(dialog, IDOK);
        return IDCANCEL;
    });
    // The limits passed here, 0.1 and 1000, match neither the old manual limits nor the typed
    // ones, so the values checked below can only have come from the fields.
    ASSERT_EQ(EditAxisSettings(&top, manager, axis, 0.1, 1000), IDOK);
    EXPECT_EQ(axis.autoMinimum, 0);
    EXPECT_EQ(axis.autoMaximum, 0);
    EXPECT_DOUBLE_EQ(axis.manualMinimum, 0.003);
    EXPECT_DOUBLE_EQ(axis.manualMaximum, 400);
    EXPECT_EQ(axis.caption, CStr(u"Pore size"));
    EXPECT_EQ(axis.linear, 0);
    EXPECT_EQ(axis.reversed, 1);
    EXPECT_EQ(axis.majorGrid, 1);
    EXPECT_EQ(axis.minorGrid, 2);
    EXPECT_EQ(axis.colour, RGB(0, 0, 200)) << "the axis takes its labels' colour";
}

TEST_F(GraphDialogsTest, RangeFieldsRefuseWhatIsNoFiniteNumber) {
    CRSGraphAxisData axis(GRAPH_AXIS_LEFT, 1, CStr(u"Volume"));
    // The maximum is manual here, so its field is enabled and OK has to check its text.
    axis.autoMaximum = 0;
    axis.manualMaximum = 10;
    // Common number parsers read the spellings of infinity and NaN as valid numbers, let 1e999
    // overflow to infinity, and stop at the comma in 1,5 with the value 1. A test for "something
    // was parsed" would let these through.
    const char16_t* texts[] = {u"inf", u"-inf", u"nan", u"INF", u"1e999", u"abc", u"", u"1,5"};
    for (const char16_t* text : texts) {
        bool openAfterOk = false;
        runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
            Type(dialog, CRSGraphAxisDlg::kMaximumEdit, text);
            Click(dialog, IDOK);
            openAfterOk = !dialog.HasEnded();
            Click(dialog, IDCANCEL);
            return IDOK;
        });
        EXPECT_EQ(EditAxisSettings(&top, manager, axis, 0, 10), IDCANCEL);
        EXPECT_TRUE(openAfterOk);
    }
    ASSERT_EQ(runner.MessageBoxes().size(), std::size(texts));
    EXPECT_EQ(runner.MessageBoxes()[0].text, u"Enter a number.");
    EXPECT_DOUBLE_EQ(axis.manualMaximum, 10);

    // A limit read from a damaged file as NaN, behind a checked automatic box, does not lock the
    // dialog: the field cannot be corrected, so OK keeps the value.
    axis.autoMaximum = 1;
    axis.manualMaximum = std::nan("");
    // The minimum is automatic as well, so neither limit can hold up OK.
    axis.autoMinimum = 1;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        // Text can be set from code even in a greyed field, so OK certainly meets a text that it
        // refused above when the maximum was manual.
        Type(dialog, CRSGraphAxisDlg::kMaximumEdit, u"nan");
        Click(dialog, IDOK);
        return IDCANCEL;
    });
    EXPECT_EQ(EditAxisSettings(&top, manager, axis, 0, 10), IDOK);
}

TEST_F(GraphDialogsTest, TheLegendDialogSetsPositionAndAFontWithoutEffects) {
    CReportGraphData graph;
    graph.legend.position = LEGEND_RIGHT;
    graph.legend.font.useDefault = 0;
    // A recognisable colour value, used at the end to see whether the font dialog touched the
    // colour.
    graph.legend.font.style.red = 10;
    int checked = -1;
    bool colourHidden = false;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        // The radio buttons are listed in the order of the LEGEND_ values, so the index of the
        // checked one is the stored position.
        for (int i = 0; i < 6; ++i) {
            if (dialog.IsDlgButtonChecked(CRSGraphLegendDlg::kPositionRadios[i]) == BST_CHECKED)
                checked = i;
        }
        Click(dialog, CRSGraphLegendDlg::kPositionRadios[LEGEND_TOP2]);
        // Opens the font dialog within this callback; the answer queued next serves it, and the
        // click on OK below runs only after it has closed.
        Click(dialog, CRSGraphLegendDlg::kFontButton);
        Click(dialog, IDOK);
        return IDCANCEL;
    });
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        CWnd* colour = dialog.GetDlgItem(CFontDialog::kColourList);
        CWnd* underline = dialog.GetDlgItem(CFontDialog::kUnderline);
        // Both controls must exist and be invisible, so a dialog that lacks one of them does not
        // pass as hiding it.
        colourHidden = colour && !colour->IsWindowVisible() && underline && !underline->IsWindowVisible();
        auto* sizes = dynamic_cast<CComboBox*>(dialog.GetDlgItem(CFontDialog::kSizeList));
        // The -1 makes the search start at the top of the list.
        sizes->SelectString(-1, u"14");
        Click(dialog, IDOK);
        return IDCANCEL;
    });
    ASSERT_EQ(EditLegendSettings(&top, manager, graph.legend), IDOK);
    EXPECT_EQ(checked, LEGEND_RIGHT);
    EXPECT_EQ(graph.legend.position, static_cast<DWORD>(LEGEND_TOP2));
    EXPECT_TRUE(colourHidden);
    EXPECT_EQ(graph.legend.font.style.red, 10) << "the legend font keeps its colour";
    EXPECT_EQ(runner.Dialogs(), (std::vector<UINT>{CRSGraphLegendDlg::kTemplate, CRptFontDialog::kTemplate}));
}

TEST_F(GraphDialogsTest, TheTitleDialogEditsTheTitleItemOnly) {
    CReportGraphData graph;
    graph.SetTitle(CStr(u"Cumulative intrusion"));
    // Set only so that the test can see it stay as it is when the title changes.
    graph.SetSubtitle(CStr(u"Sample 7"));
    std::u16string shown;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        shown = dialog.GetDlgItemText(CRSGraphTitleDlg::kTitleEdit);
        Type(dialog, CRSGraphTitleDlg::kTitleEdit, u"Log differential intrusion");
        Click(dialog, IDOK);
        return IDCANCEL;
    });
    ASSERT_EQ(EditGraphTitle(&top, manager, graph), IDOK);
    EXPECT_EQ(shown, u"Cumulative intrusion");
    EXPECT_EQ(graph.GetTitleItem()->GetText(), CStr(u"Log differential intrusion"));
    EXPECT_EQ(graph.GetSubtitleItem()->GetText(), CStr(u"Sample 7"));
}

TEST_F(GraphDialogsTest, CancelChangesNothingInAnyDialog) {
    std::unique_ptr<CRSGraphCurveData> curve = MakeCurve(kRed);
    CRSGraphAxisData axis(GRAPH_AXIS_LEFT, 1, CStr(u"Volume"));
    CReportGraphData graph;
    graph.SetTitle(CStr(u"Title"));
    graph.legend.position = LEGEND_LEFT;
    // Each dialog gets everything changed, a colour or font picked, then Cancel.
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        Type(dialog, CRSGraphCurveDlg::kNameEdit, u"Other");
        // The colour comes before the change of type, because choosing the histogram greys the
        // line colour button.
        Click(dialog, CRSGraphCurveDlg::kLineColourButton);
        Choose(dialog, CRSGraphCurveDlg::kTypeList, GRAPH_HISTOGRAM);
        Click(dialog, IDCANCEL);
        return IDOK;
    });
    // Answers the colour dialog that the curve callback opens. It is confirmed with OK, so the
    // blue does reach the curve dialog before Cancel discards it.
    AnswerColour(kBlue);
    EXPECT_EQ(EditCurveSettings(&top, manager, *curve, false), IDCANCEL);
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        Type(dialog, CRSGraphAxisDlg::kCaptionEdit, u"Other");
        Click(dialog, CRSGraphAxisDlg::kLogarithmicRadio);
        // Clears the automatic maximum, which must be back at 1 in the checks below.
        Click(dialog, CRSGraphAxisDlg::kAutoMaximumCheck);
        Click(dialog, IDCANCEL);
        return IDOK;
    });
    EXPECT_EQ(EditAxisSettings(&top, manager, axis, 0, 10), IDCANCEL);
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        Click(dialog, CRSGraphLegendDlg::kPositionRadios[LEGEND_BOTTOM]);
        Click(dialog, IDCANCEL);
        return IDOK;
    });
    EXPECT_EQ(EditLegendSettings(&top, manager, graph.legend), IDCANCEL);
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        Type(dialog, CRSGraphTitleDlg::kTitleEdit, u"Other");
        Click(dialog, IDCANCEL);
        return IDOK;
    });
    EXPECT_EQ(EditGraphTitle(&top, manager, graph), IDCANCEL);

    EXPECT_EQ(curve->GetName(), CStr(u"Intrusion"));
    EXPECT_EQ(curve->GetGraphType(), GRAPH_LINE);
    EXPECT_EQ(curve->GetColor(), kRed) << "a colour picked before Cancel is dropped";
    EXPECT_EQ(axis.caption, CStr(u"Volume"));
    // This and the automatic maximum are the values the axis was constructed with.
    EXPECT_EQ(axis.linear, 1);
    EXPECT_EQ(axis.autoMaximum, 1);
    EXPECT_EQ(graph.legend.position, static_cast<DWORD>(LEGEND_LEFT));
    EXPECT_EQ(graph.GetTitleItem()->GetText(), CStr(u"Title"));
    EXPECT_TRUE(runner.AllAnswersUsed());
}

TEST_F(GraphDialogsTest, OneDialogAtATimeOverAWindow) {
    std::unique_ptr<CRSGraphCurveData> curve = MakeCurve(kRed);
    INT_PTR nested = 0;
    runner.OnNextDialog([&](CDialog&) -> INT_PTR {
        // The outer dialog is still open under the same manager, so this call must return -1 at
        // once without creating a dialog. No second answer is queued for one.
        nested = EditCurveSettings(&top, manager, *curve, false);
        return IDCANCEL;
    });
    EXPECT_EQ(EditCurveSettings(&top, manager, *curve, false), IDCANCEL);
    EXPECT_EQ(nested, -1);
    // Only the outer dialog reached the runner; the refused one left no entry.
    EXPECT_EQ(runner.Dialogs().size(), 1u);
}

} // namespace

namespace {

// A graph-like window that owns itself and its axis view: destroyed while its axis dialog is
// open, it goes only after the dialog has returned.
class CAxisOwnerWnd : public CSelfDeletingModalOwner {
public:
    // The view keeps a pointer to the axis, so it is built from the member next to it and both go
    // together with the window.
    explicit CAxisOwnerWnd(bool* deleted) : CSelfDeletingModalOwner(deleted), view(&axis) {}

    // Declared before view so that the axis is constructed by the time the view receives its
    // address, and is destroyed after the view.
    CRSGraphAxisData axis{GRAPH_AXIS_LEFT, 1, CStr(u"Volume")};
    CRSGraphAxisView view;
};

TEST(GraphDialogsWindow, DestroyingTheWindowUnderItsAxisDialogEndsItWithThree) {
    CReportHome home;
    CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scoped{runner};
    // Lives on the test's stack and outlasts the window, so the window can report its own deletion
    // here.
    bool deleted = false;
    // There is no matching delete because the window deletes itself once it has been destroyed and
    // its dialog has returned.
    auto* owner = new CAxisOwnerWnd(&deleted);
    ASSERT_TRUE(
        owner->CreateEx(0, nullptr, u"Graph", WS_OVERLAPPEDWINDOW, CRect(10, 10, 310, 210), nullptr, 0));
    bool deletedWhileOpen = true;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        dialog.SetDlgItemText(CRSGraphAxisDlg::kCaptionEdit, u"Changed");
        // Destroys the parent while EditAxis is still on the call stack. Were the object deleted
        // at once, that call would return into a view that no longer exists.
        owner->DestroyWindow();
        // A snapshot taken while the dialog is still open, since the flag itself is set by the
        // time the test checks it.
        deletedWhileOpen = deleted;
        return IDOK;
    });
    // The owner is gone when this call returns, so nothing after it may use the pointer. The
    // result also shows that the destruction outweighs the IDOK returned by the callback.
    EXPECT_EQ(owner->view.EditAxis(owner, owner->manager), CModalDlgManager::kEndedByDestroy);
    EXPECT_FALSE(deletedWhileOpen);
    EXPECT_TRUE(deleted);
}

} // namespace
