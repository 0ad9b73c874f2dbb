// The axis sub-editor on a form of its own: the limits follow the automatic check box, the pair
// keeps them in order, the kind radio is there only when asked for, and exponent-style limits are
// left unpaired.
#include "forms/FormTestSupport.h"

#include "forms/editors/MMMinMaxSubEditor.h"
#include "forms/fields/MMNumericEditField.h"
#include "sample/report/GraphAxisOptions.h"
#include "sample/report/editors/GraphAxisSubEditor.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

using NPlatform::ProcessUiEvents;

// Control ids count from kBase: +0 is the automatic check box, +2 the minimum, +3 the maximum, +5
// the kind radio and +6 its logarithmic choice.
constexpr UINT kAxisForm = 39800;
constexpr int kBase = 3000;

class CAxisForm : public CMessageFormDlg {
public:
    CAxisForm(CGraphAxisOptions& options, bool withKind) : CMessageFormDlg(nullptr, kAxisForm) {
        // CreateEditor also records the new editor in options.editor, so the options have to
        // outlive the form, which clears that pointer when it goes.
        editor = options.CreateEditor(this, kBase, withKind);
    }
    void Open() {
        CreateModeless(nullptr);
        NPlatform::ActivateForTest(this);
    }
    // A missing control counts as not enabled.
    bool Enabled(int id) {
        CWnd* control = GetDlgItem(id);
        return control && control->IsWindowEnabled();
    }

    CGraphAxisSubEditor* editor;
};

class GraphAxisSubEditorTest : public testing::Test {
protected:
    void TearDown() override {
        // Queued events run here, while home and messages still exist; both are destroyed only
        // after TearDown.
        ProcessUiEvents();
        NPlatform::PumpMessages();
    }

    CTempHome home;
    CRecordingMessages messages;
};

TEST_F(GraphAxisSubEditorTest, LimitsAreUsableOnlyWhileTheAxisIsFixed) {
    CGraphAxisOptions options;
    options.autoScale = 1;
    CAxisForm form(options, true);
    form.Open();
    EXPECT_EQ(options.editor, form.editor);
    EXPECT_FALSE(form.Enabled(kBase + 2));
    EXPECT_FALSE(form.Enabled(kBase + 3));
    // The click turns autoScale from 1 to 0. The events are processed before the checks, so the
    // limits have had time to follow.
    NPlatform::SimulateClick(form.GetDlgItem(kBase));
    ProcessUiEvents();
    EXPECT_EQ(options.autoScale, 0);
    EXPECT_TRUE(form.Enabled(kBase + 2));
    EXPECT_TRUE(form.Enabled(kBase + 3));
    NPlatform::SimulateClick(form.GetDlgItem(kBase + 6));
    ProcessUiEvents();
    EXPECT_EQ(options.axisKind, AXIS_LOGARITHMIC);
    form.DestroyWindow();
}

TEST_F(GraphAxisSubEditorTest, MinimumAboveTheMaximumIsMarkedAndPuttingTheMaximumRightClearsIt) {
    CGraphAxisOptions options;
    options.autoScale = 0;
    options.minimum.SetValue(1);
    options.maximum.SetValue(5);
    CAxisForm form(options, false);
    form.Open();
    ASSERT_NE(form.editor->GetPair(), nullptr);
    auto* minimum = form.editor->GetPair()->GetMinField();
    TypeInto(form, kBase + 2, u"5");
    // Moving the focus to the check box ends the edit; the new limit is judged then, not while it
    // is typed.
    FocusControl(form, kBase);
    EXPECT_EQ(minimum->GetErrorCode(), FIELD_ERROR_NONE) << "equal ends are accepted";
    TypeInto(form, kBase + 2, u"6");
    FocusControl(form, kBase);
    EXPECT_EQ(minimum->GetErrorCode(), FIELD_ERROR_WARNING);
    // Only the maximum is edited here, yet the mark on the minimum has to go, so a change at
    // either end rechecks the pair.
    TypeInto(form, kBase + 3, u"7");
    FocusControl(form, kBase);
    EXPECT_EQ(minimum->GetErrorCode(), FIELD_ERROR_NONE);
    EXPECT_DOUBLE_EQ(options.maximum.GetValue(), 7.0);
    form.DestroyWindow();
}

TEST_F(GraphAxisSubEditorTest, KindRadioOnlyWhenAskedForAndExponentLimitsUnpaired) {
    // Static, so the formatter outlives the options and the form built on it.
    static const TFormatter<double> exponent(UnitExpression(), -1.0, 1.0, 0.0,
                                             SNumberFormat{10, 3, NUMBER_EXPONENT},
                                             SNumberFormat{0, 3, NUMBER_EXPONENT});
    CGraphAxisOptions options{TFormattedNumeric<double>(exponent)};
    CAxisForm form(options, false);
    // The form is never opened in this test; its fields can be looked up as soon as it is
    // constructed.
    EXPECT_EQ(form.FindField(kBase + 5), nullptr);
    EXPECT_EQ(form.editor->GetPair(), nullptr);
    EXPECT_NE(form.FindField(kBase + 2), nullptr);
    EXPECT_NE(form.FindField(kBase + 3), nullptr);

    CGraphAxisOptions linear;
    CAxisForm withKind(linear, true);
    EXPECT_NE(withKind.FindField(kBase + 5), nullptr);
    EXPECT_NE(withKind.editor->GetPair(), nullptr);
}

TEST_F(GraphAxisSubEditorTest, OptionsForgetTheEditorOfAClosedForm) {
    CGraphAxisOptions options;
    {
        // The inner block destroys the form while the options live on. Without the reset their
        // editor pointer would point to a destroyed object.
        CAxisForm form(options, true);
        EXPECT_EQ(options.editor, form.editor);
    }
    EXPECT_EQ(options.editor, nullptr);
}

} // namespace
