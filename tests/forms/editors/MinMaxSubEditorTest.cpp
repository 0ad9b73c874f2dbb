// The minimum/maximum pair driven through its two edit controls: equal ends are accepted, a
// minimum typed above the maximum is marked with code 5, and putting the maximum right clears the
// mark from both fields.
#include "FormFixtures.h"
#include "FormTestSupport.h"

#include "forms/editors/MMMinMaxSubEditor.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

using NPlatform::ProcessUiEvents;

// Two numbers of the test form (its pressure and limit edits) kept in order.
class CRangeForm : public CMessageFormDlg {
public:
    // The form keeps no copy of the numbers: the fields work on the caller's objects, which
    // therefore have to outlive the form.
    CRangeForm(TFormattedNumeric<double>& minimum, TFormattedNumeric<double>& maximum)
        : CMessageFormDlg(nullptr, IDD_TEST_FORM) {
        minField = new CMMNumericEditField<double>(IDC_TEST_PRESSURE, &minimum);
        maxField = new CMMNumericEditField<double>(IDC_TEST_LIMIT, &maximum);
        // The pair also puts both fields in the form's list, which is why the constructor makes no
        // AddField call of its own.
        pair = new CMMMinMaxSubEditor<double>(this, minField, maxField);
    }
    void Open() {
        // A modeless dialog returns at once, so the test can go on to type into its controls.
        CreateModeless(nullptr);
        NPlatform::ActivateForTest(this);
    }

    // These pointers are kept for the tests to look through; this class does not delete what they
    // point to.
    CMMNumericEditField<double>* minField;
    CMMNumericEditField<double>* maxField;
    CMMMinMaxSubEditor<double>* pair;
};

class MinMaxSubEditorTest : public CFormWindowsTest {
protected:
    // As fixture members the numbers outlive the form that each test makes as a local, so the
    // fields never point at a number already gone.
    TFormattedNumeric<double> minimum{TestPressureFormatter()};
    TFormattedNumeric<double> maximum{TestPressureFormatter()};
};

TEST_F(MinMaxSubEditorTest, TheFieldsBelongToTheFormAndThePair) {
    CRangeForm form(minimum, maximum);
    EXPECT_EQ(form.FindField(IDC_TEST_PRESSURE), form.minField);
    EXPECT_EQ(form.FindField(IDC_TEST_LIMIT), form.maxField);
    EXPECT_EQ(form.pair->GetFields().size(), 2u);
}

TEST_F(MinMaxSubEditorTest, EqualEndsAreAccepted) {
    minimum.SetValue(1);
    maximum.SetValue(9);
    CRangeForm form(minimum, maximum);
    form.Open();

    // The range goes from 1..9 to 5..9 and then to 5..5, so the order is checked once with
    // distinct ends and once with equal ones.
    TypeInto(form, IDC_TEST_PRESSURE, u"5");
    FocusControl(form, IDC_TEST_LIMIT);
    TypeInto(form, IDC_TEST_LIMIT, u"5");
    // Moving back takes the focus off the limit edit, so its focus-loss handling has run before
    // the values are read.
    FocusControl(form, IDC_TEST_PRESSURE);

    EXPECT_EQ(form.minField->GetErrorCode(), FIELD_ERROR_NONE);
    EXPECT_EQ(form.maxField->GetErrorCode(), FIELD_ERROR_NONE);
    EXPECT_DOUBLE_EQ(minimum.GetValue(), 5);
    EXPECT_DOUBLE_EQ(maximum.GetValue(), 5);
}

TEST_F(MinMaxSubEditorTest, MinimumAboveMaximumIsMarkedUntilTheMaximumIsRaised) {
    minimum.SetValue(1);
    maximum.SetValue(5);
    CRangeForm form(minimum, maximum);
    form.Open();

    TypeInto(form, IDC_TEST_PRESSURE, u"6");
    // 6 is above the maximum of 5. The mark goes to the field that was typed into, and the other
    // field stays clear.
    EXPECT_EQ(form.minField->GetErrorCode(), FIELD_ERROR_WARNING);
    EXPECT_EQ(form.minField->GetErrorText(), CStr(static_cast<UINT>(IDS_FIELD_WARNING)));
    EXPECT_TRUE(form.HasErrors());
    EXPECT_EQ(form.maxField->GetErrorCode(), FIELD_ERROR_NONE);

    // The range is now 6..7. The edit is in the maximum, yet the mark to be cleared sits on the
    // minimum, so the check has to update both fields.
    TypeInto(form, IDC_TEST_LIMIT, u"7");
    FocusControl(form, IDC_TEST_PRESSURE);
    EXPECT_EQ(form.minField->GetErrorCode(), FIELD_ERROR_NONE);
    EXPECT_EQ(form.maxField->GetErrorCode(), FIELD_ERROR_NONE);
    EXPECT_FALSE(form.HasErrors());
    EXPECT_DOUBLE_EQ(maximum.GetValue(), 7);
}

TEST_F(MinMaxSubEditorTest, MaximumBelowMinimumIsMarkedOnTheMaximum) {
    minimum.SetValue(4);
    maximum.SetValue(8);
    CRangeForm form(minimum, maximum);
    form.Open();

    // 3 is below the minimum of 4, so here the maximum, being the end just typed, takes the mark.
    // Typing 2 as the minimum then gives 2..3 and clears it from the other side.
    TypeInto(form, IDC_TEST_LIMIT, u"3");
    EXPECT_EQ(form.maxField->GetErrorCode(), FIELD_ERROR_WARNING);
    EXPECT_EQ(form.minField->GetErrorCode(), FIELD_ERROR_NONE);

    TypeInto(form, IDC_TEST_PRESSURE, u"2");
    EXPECT_EQ(form.maxField->GetErrorCode(), FIELD_ERROR_NONE);
    EXPECT_EQ(form.minField->GetErrorCode(), FIELD_ERROR_NONE);
}

TEST_F(MinMaxSubEditorTest, ARangeOutOfOrderIsMarkedWhenThePairIsMadeAndOnRefresh) {
    minimum.SetValue(6);
    maximum.SetValue(5);
    CRangeForm form(minimum, maximum);
    form.Open();
    // No edit says which end is at fault, so for 6 and 5 the mark lands on the minimum.
    form.pair->Refresh();
    EXPECT_EQ(form.minField->GetErrorCode(), FIELD_ERROR_WARNING);

    // The number is changed directly, without passing through its edit control, so Refresh is what
    // makes the pair compare again, now 6 against 9.
    maximum.SetValue(9);
    form.pair->Refresh();
    EXPECT_EQ(form.minField->GetErrorCode(), FIELD_ERROR_NONE);
}

TEST_F(MinMaxSubEditorTest, AnotherErrorIsNotReplacedByTheOrderMark) {
    minimum.SetValue(1);
    maximum.SetValue(20);
    CRangeForm form(minimum, maximum);
    form.Open();

    // Beyond the formatter's limit (100) and above the maximum: the limit error stays.
    TypeInto(form, IDC_TEST_PRESSURE, u"150");
    EXPECT_EQ(form.minField->GetErrorCode(), FIELD_ERROR_NUMBER);
    // Refresh repeats the order check. The number error must survive it, or the user would lose
    // the message about the limit.
    form.pair->Refresh();
    EXPECT_EQ(form.minField->GetErrorCode(), FIELD_ERROR_NUMBER);
}

} // namespace
