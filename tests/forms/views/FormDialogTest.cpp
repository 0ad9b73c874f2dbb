// Form dialogs driven through their controls by identifier, as a person would: fields attach and
// show their data, commit on focus loss, report errors in the status bar and keep OK disabled,
// and the enable rules of check boxes and radio groups follow the clicks.
#include "FormFixtures.h"
#include "FormTestSupport.h"

#include "forms/fields/FieldSizeLog.h"
#include "forms/fields/MMStaticField.h"
#include "forms/views/DialogFont.h"
#include "forms/views/MMPostErrorDlg.h"
#include "platform/runtime/DeleteLater.h"
#include "platform/runtime/Profile.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "support/TempHome.h"

#include <boost/format.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using NPlatform::ProcessUiEvents;

// Takes the blanks off the ends, so that a test compares the digits of a number field and not the
// padding around them. It goes through CStr because std::u16string has no trimming of its own.
std::u16string Trimmed(std::u16string text) {
    CStr s(std::move(text));
    s.Trim();
    return s.Value();
}

// Builds a message from a string resource with two places, filled with the limits that the
// pressure field has unless a test sets others. The limits must be spelled with one decimal, as
// the field writes them, or the comparison fails.
CStr RangeText(UINT id) {
    return CStr(FormatFromResource(id) % L"0.0" % L"100.0");
}

// Selects the control's whole text and deletes it, as a person would.
void ClearControl(CWnd& form, int controlId) {
    // The focus has to come first, because the simulated key goes to the control that has it.
    FocusControl(form, controlId);
    // The cast gives null for a control that is no edit, and then just the Backspace is sent. In
    // an edit, 0 to -1 selects the whole text; without the selection Backspace would remove one
    // character at most.
    if (auto* edit = dynamic_cast<CEdit*>(form.GetDlgItem(controlId)))
        edit->SetSel(0, -1);
    NPlatform::SimulateKey(VK_BACK);
    ProcessUiEvents();
}

// A push button is clicked with the mouse; check boxes and radio buttons as the user's click, since
// the middle of a wide control may lie beside its short text, where a click does nothing.
void Click(CWnd& form, int controlId) {
    CWnd* control = form.GetDlgItem(controlId);
    auto* button = dynamic_cast<CButton*>(control);
    // Masking drops the layout flags and leaves the kind of button. A control that is no CButton
    // counts as a push button here and so gets the mouse click.
    const UINT type = button ? button->GetButtonStyle() & BS_TYPEMASK : BS_PUSHBUTTON;
    if (button && type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON)
        button->Click();
    else
        NPlatform::SimulateClick(control);
    // Handles the pending events before returning, so that callers can check stored data and
    // enabled states at once.
    ProcessUiEvents();
}

// A missing control counts as disabled, so an expected true also proves that the control exists,
// while an expected false does not.
bool IsControlEnabled(CWnd& form, int controlId) {
    CWnd* control = form.GetDlgItem(controlId);
    return control && control->IsWindowEnabled();
}

// Each test gets a new fixture object and with it fresh data. The forms edit that data in place,
// and as a fixture member it outlives the form in the test body.
class FormDialogTest : public CFormWindowsTest {
protected:
    // The tests rely on the starting values: name "Alpha", count "3", pressure 5.0, the check box
    // off and the first radio button selected. Changing one in the fixture means changing the
    // expectations here.
    STestData data;
};

TEST_F(FormDialogTest, AttachShowsTheDataWithoutMarkingOrEvents) {
    data.pressure.SetValue(42.5);
    CTestForm form(data);
    SFieldEvents nameEvents, pressureEvents, checkEvents;
    // The watchers are connected before Open, so that an event raised while the fields attach
    // would be counted.
    nameEvents.Watch(*form.name);
    pressureEvents.Watch(*form.pressure);
    checkEvents.Watch(*form.useLimit);
    form.Open();

    EXPECT_EQ(ControlText(form, IDC_TEST_NAME), u"Alpha");
    EXPECT_EQ(Trimmed(ControlText(form, IDC_TEST_PRESSURE)), u"42.5");
    EXPECT_EQ(ControlText(form, IDC_TEST_COUNT), u"3");
    for (int i = 0; i < form.GetFieldCount(); ++i)
        EXPECT_TRUE(form.IsFieldAttached(i)) << "field " << i;
    EXPECT_FALSE(form.IsModified());
    EXPECT_FALSE(form.HasErrors());
    // The counts are unsigned, so a sum of zero means that neither kind of event came.
    EXPECT_EQ(nameEvents.validChanges.Count() + nameEvents.committed.Count(), 0u);
    EXPECT_EQ(pressureEvents.validChanges.Count() + pressureEvents.committed.Count(), 0u);
    EXPECT_EQ(checkEvents.clicks.Count(), 0u);
    EXPECT_TRUE(IsControlEnabled(form, IDOK));
}

TEST_F(FormDialogTest, TypedTextIsCommittedWhenTheFocusLeaves) {
    CTestForm form(data);
    SFieldEvents events;
    events.Watch(*form.name);
    form.Open();

    TypeInto(form, IDC_TEST_NAME, u"Beta");
    EXPECT_EQ(ControlText(form, IDC_TEST_NAME), u"Beta");
    // While the focus stays in the control, the typed text lives in the control alone; the form
    // already counts as modified, but the data still has the old name.
    EXPECT_EQ(data.name, CStr(u"Alpha"));
    EXPECT_TRUE(form.IsModified());
    // At least one, because the test leaves open how many of the four typed letters raise a change
    // event.
    EXPECT_GE(events.validChanges.Count(), 1u);
    EXPECT_EQ(events.committed.Count(), 0u);

    FocusControl(form, IDC_TEST_COUNT);
    EXPECT_EQ(data.name, CStr(u"Beta"));
    // An assertion and not an expectation, since the next check reads the first event and needs it
    // to exist. The second part of an event is the identifier of the control it came from.
    ASSERT_EQ(events.committed.Count(), 1u);
    EXPECT_EQ(events.committed.events[0].second, static_cast<DWORD>(IDC_TEST_NAME));
}

TEST_F(FormDialogTest, RetypingTheShownNumberCommitsNothing) {
    // Shown as 5.0; a commit would round the stored value to it.
    data.pressure.SetValue(5.00001);
    CTestForm form(data);
    form.Open();

    TypeInto(form, IDC_TEST_PRESSURE, u"5.0");
    FocusControl(form, IDC_TEST_NAME);
    EXPECT_DOUBLE_EQ(data.pressure.GetValue(), 5.00001);

    // "5" differs from the shown "5.0" as text but is the same number in the edit format, so the
    // stored 5.00001 must survive this as well.
    TypeInto(form, IDC_TEST_PRESSURE, u"5");
    FocusControl(form, IDC_TEST_NAME);
    EXPECT_DOUBLE_EQ(data.pressure.GetValue(), 5.00001);

    // A new number is stored as the edit format writes it.
    TypeInto(form, IDC_TEST_PRESSURE, u"6.34");
    FocusControl(form, IDC_TEST_NAME);
    // With one decimal, 6.34 is written as 6.3, and that rounded number is what reaches the data,
    // not the typed one.
    EXPECT_DOUBLE_EQ(data.pressure.GetValue(), 6.3);
    EXPECT_EQ(Trimmed(ControlText(form, IDC_TEST_PRESSURE)), u"6.3");
}

TEST_F(FormDialogTest, NumberOutOfRangeShowsTheLimitsAndDisablesOk) {
    CTestForm form(data);
    form.Open();

    // The check runs while typing: 1 and 15 lie within 0 to 100, so it is the third digit that
    // makes the error, before the focus has left.
    TypeInto(form, IDC_TEST_PRESSURE, u"150");
    EXPECT_EQ(form.pressure->GetErrorCode(), FIELD_ERROR_NUMBER);
    EXPECT_EQ(form.pressure->GetErrorText(), RangeText(1703));
    EXPECT_EQ(form.GetStatusBar().GetText(), RangeText(1703).Value());
    EXPECT_FALSE(IsControlEnabled(form, IDOK));

    // Leaving the field keeps the error and stores nothing.
    FocusControl(form, IDC_TEST_NAME);
    EXPECT_EQ(form.pressure->GetErrorCode(), FIELD_ERROR_NUMBER);
    // Still the starting value: neither the refused 150 nor the valid 15 passed on the way to it
    // was stored.
    EXPECT_DOUBLE_EQ(data.pressure.GetValue(), 5.0);
    EXPECT_FALSE(IsControlEnabled(form, IDOK));

    TypeInto(form, IDC_TEST_PRESSURE, u"50");
    EXPECT_EQ(form.pressure->GetErrorCode(), FIELD_ERROR_NONE);
    EXPECT_TRUE(IsControlEnabled(form, IDOK));
    // Clearing the error empties the status line even though the focus is in the number field; the
    // hint with the limits appears when the field is entered again, as checked below.
    EXPECT_EQ(form.GetStatusBar().GetText(), u"");
    FocusControl(form, IDC_TEST_NAME);
    EXPECT_DOUBLE_EQ(data.pressure.GetValue(), 50.0);
    // Back in the number field, the status line hints its limits.
    FocusControl(form, IDC_TEST_PRESSURE);
    EXPECT_EQ(form.GetStatusBar().GetText(), RangeText(1707).Value());
}

TEST_F(FormDialogTest, EmptyNumberIsRequiredAndRefusedTextIsNoNumber) {
    CTestForm form(data);
    form.Open();

    ClearControl(form, IDC_TEST_PRESSURE);
    // An empty number field has its own error code and message, apart from those of a number out
    // of range.
    EXPECT_EQ(form.pressure->GetErrorCode(), FIELD_ERROR_REQUIRED);
    EXPECT_EQ(form.GetStatusBar().GetText(), CStr(1701u).Value());
    EXPECT_FALSE(IsControlEnabled(form, IDOK));

    TypeInto(form, IDC_TEST_PRESSURE, u"1");
    EXPECT_EQ(form.pressure->GetErrorCode(), FIELD_ERROR_NONE);
    // Letters other than exponents cannot be typed; pasted ones make no number.
    NPlatform::SimulateTyping(u"x");
    ProcessUiEvents();
    // The typed letter is dropped before it reaches the text, so the field keeps its valid 1.
    EXPECT_EQ(ControlText(form, IDC_TEST_PRESSURE), u"1");
    NPlatform::SimulatePaste(u"x");
    ProcessUiEvents();
    // Pasting gets past the filter for typed keys, so the text does change here and the field has
    // to report the error itself.
    EXPECT_EQ(ControlText(form, IDC_TEST_PRESSURE), u"1x");
    EXPECT_EQ(form.pressure->GetErrorCode(), FIELD_ERROR_CHARS);
    // An explicit check must come to the same code as the one made when the text changed.
    EXPECT_EQ(form.pressure->Validate(), FIELD_ERROR_CHARS);
    EXPECT_EQ(form.GetStatusBar().GetText(), CStr(1705u).Value());
    EXPECT_FALSE(IsControlEnabled(form, IDOK));
}

TEST_F(FormDialogTest, RequiredTextKeepsItsErrorWhileEmpty) {
    CTestForm form(data);
    form.Open();

    ClearControl(form, IDC_TEST_COUNT);
    EXPECT_EQ(form.count->GetErrorCode(), FIELD_ERROR_REQUIRED);
    EXPECT_EQ(form.GetStatusBar().GetText(), CStr(1701u).Value());
    EXPECT_FALSE(IsControlEnabled(form, IDOK));

    // Leaving it empty, once or twice, never stores the empty text.
    FocusControl(form, IDC_TEST_NAME);
    // The count is a text field, so nothing but the required rule stands between the empty text
    // and the data.
    EXPECT_EQ(data.count, CStr(u"3"));
    FocusControl(form, IDC_TEST_COUNT);
    FocusControl(form, IDC_TEST_NAME);
    EXPECT_EQ(form.count->GetErrorCode(), FIELD_ERROR_REQUIRED);
    EXPECT_EQ(data.count, CStr(u"3"));
    EXPECT_FALSE(IsControlEnabled(form, IDOK));

    TypeInto(form, IDC_TEST_COUNT, u"4");
    EXPECT_EQ(form.count->GetErrorCode(), FIELD_ERROR_NONE);
    EXPECT_TRUE(IsControlEnabled(form, IDOK));
    EXPECT_EQ(form.GetStatusBar().GetText(), u"");
    FocusControl(form, IDC_TEST_NAME);
    EXPECT_EQ(data.count, CStr(u"4"));
}

TEST_F(FormDialogTest, NumberFieldWithItsOwnLimitsChecksAndHintsThem) {
    CTestForm form(data);
    // These limits take the place of 0 to 100. The 25 typed below lies within the wider range, so
    // it fails only if the field's own limits are in force.
    form.pressure->SetLimits(10.0, 20.0);
    SFieldEvents events;
    events.Watch(*form.pressure);
    form.Open();

    TypeInto(form, IDC_TEST_PRESSURE, u"25");
    EXPECT_EQ(form.pressure->GetErrorCode(), FIELD_ERROR_NUMBER);
    EXPECT_EQ(form.GetStatusBar().GetText(), CStr(FormatFromResource(1703) % L"10.0" % L"20.0").Value());

    // A number set from code is checked and stored at once, without waiting for the focus to
    // leave. 15 lies within 10 to 20, so it also clears the error left by 25 and raises the one
    // commit event.
    form.pressure->SetNumber(15.0);
    EXPECT_EQ(form.pressure->GetErrorCode(), FIELD_ERROR_NONE);
    EXPECT_DOUBLE_EQ(data.pressure.GetValue(), 15.0);
    EXPECT_EQ(events.committed.Count(), 1u);
    form.pressure->SetNumber(30.0);
    EXPECT_EQ(form.pressure->GetErrorCode(), FIELD_ERROR_NUMBER);
    // The count stays at one: 30 is above 20, so it sets the error and commits nothing.
    EXPECT_EQ(events.committed.Count(), 1u);
}

TEST_F(FormDialogTest, NumberOutsideTheLimitsIsPulledInWhenAttached) {
    data.pressure.SetValue(150.0);
    // Shows that the value itself accepts 150, so the change to 100 seen below comes from the form
    // and not from SetValue.
    ASSERT_DOUBLE_EQ(data.pressure.GetValue(), 150.0);
    CTestForm form(data);
    form.Open();
    EXPECT_DOUBLE_EQ(data.pressure.GetValue(), 100.0);
    // The number is pulled to the nearer limit, 150 to 100, in the data as well as in the control,
    // so the form opens without an error.
    EXPECT_EQ(form.pressure->GetErrorCode(), FIELD_ERROR_NONE);
    EXPECT_EQ(Trimmed(ControlText(form, IDC_TEST_PRESSURE)), u"100.0");
}

TEST_F(FormDialogTest, NumberFieldOwningItsValueCommitsIntoTheVariable) {
    // The field writes through a pointer to this variable, so it is declared before the form and
    // outlives it.
    double level = 50.0;
    CMessageFormDlg form(nullptr, IDD_TEST_FORM);
    auto* field = new CMMNumericEditField<double>(
        IDC_TEST_PRESSURE, &level, SNumberFormat{8, 2, NUMBER_FIXED}, SNumberFormat{0, 2, NUMBER_FIXED});
    ASSERT_TRUE(form.AddField(field));
    form.CreateModeless(nullptr);
    NPlatform::ActivateForTest(&form);
    EXPECT_EQ(Trimmed(ControlText(form, IDC_TEST_PRESSURE)), u"50.00");

    // No limits have been set yet, so a negative number is accepted and committed.
    TypeInto(form, IDC_TEST_PRESSURE, u"-7.5");
    FocusControl(form, IDC_TEST_NAME);
    EXPECT_DOUBLE_EQ(level, -7.5);

    // New limits check the current number again without any typing: -7.5 is below 0 and makes an
    // error, and the wider range from -10 clears it.
    field->SetLimits(0.0, 10.0);
    EXPECT_EQ(field->GetErrorCode(), FIELD_ERROR_NUMBER);
    field->SetLimits(-10.0, 10.0);
    EXPECT_EQ(field->GetErrorCode(), FIELD_ERROR_NONE);
}

TEST_F(FormDialogTest, FixedBufferTakesAtMostOneCharacterLessThanTheLimit) {
    CStr text(u"ab");
    // Filled with a letter beforehand, so that the terminator expected at the end must have been
    // written by the field.
    WCHAR buffer[4] = {u'x', u'x', u'x', u'x'};
    CMessageFormDlg form(nullptr, IDD_TEST_FORM);
    // With a limit of 4 the control keeps "abcd" out of "abcdef" and the CStr gets all four
    // characters. The buffer of the same size gets three, "abc", because its last place is needed
    // for the terminator.
    auto* field = new CMMTextEditField(IDC_TEST_NAME, &text, 4);
    field->SetFixedBuffer(buffer);
    ASSERT_TRUE(form.AddField(field));
    form.CreateModeless(nullptr);
    NPlatform::ActivateForTest(&form);

    TypeInto(form, IDC_TEST_NAME, u"abcdef");
    EXPECT_EQ(ControlText(form, IDC_TEST_NAME), u"abcd");
    FocusControl(form, IDC_TEST_COUNT);
    EXPECT_EQ(text, CStr(u"abcd"));
    // The explicit length of 4 takes the terminator into the comparison; built without a length,
    // the string would end before it.
    EXPECT_EQ(std::u16string(buffer, 4), std::u16string(u"abc\0", 4));
}

TEST_F(FormDialogTest, PastingRefusedCharactersTurnsTheFieldRed) {
    CTestForm form(data);
    form.Open();
    FocusControl(form, IDC_TEST_NAME);
    NPlatform::SimulatePaste(u"a\"b");
    ProcessUiEvents();

    EXPECT_EQ(form.name->GetErrorCode(), FIELD_ERROR_CHARS);
    EXPECT_FALSE(IsControlEnabled(form, IDOK));
    CWnd* edit = form.GetDlgItem(IDC_TEST_NAME);
    CRect client;
    edit->GetClientRect(&client);
    // The point lies four pixels from the right edge at half height, beside the short text, so it
    // shows the background and not a letter.
    EXPECT_EQ(edit->GetWindowPixel(client.right - 4, client.Height() / 2), RGB(255, 0, 0));

    // Deleting the refused character clears the error.
    NPlatform::SimulateKey(VK_LEFT);
    // After the paste the caret stands behind the b. Two steps left put it between the a and the
    // quote, so Delete removes the quote and leaves "ab".
    NPlatform::SimulateKey(VK_LEFT);
    NPlatform::SimulateKey(VK_DELETE);
    ProcessUiEvents();
    EXPECT_EQ(ControlText(form, IDC_TEST_NAME), u"ab");
    EXPECT_EQ(form.name->GetErrorCode(), FIELD_ERROR_NONE);
    EXPECT_EQ(edit->GetWindowPixel(client.right - 4, client.Height() / 2), RGB(255, 255, 255));
}

// One state of the name field and the background colour it must paint.
struct SBackground {
    const char* name;
    // 0 leaves the field valid as it was opened; other codes are set on it by the test.
    int errorCode;
    bool enabled;
    COLORREF colour;
};

// GoogleTest finds this function through the namespace of the type, so it must stay beside the
// struct; without it a failure would show the raw bytes of the parameter.
void PrintTo(const SBackground& value, std::ostream* os) {
    *os << value.name;
}

class FieldBackgroundTest : public FormDialogTest, public testing::WithParamInterface<SBackground> {};

TEST_P(FieldBackgroundTest, StatePaintsItsColour) {
    CTestForm form(data);
    form.Open();
    if (GetParam().errorCode != 0)
        form.name->SetValid(false, GetParam().errorCode, true);
    // Enabled or disabled after the error is set, so the painted colour reflects both settings
    // together.
    form.name->Enable(GetParam().enabled);
    ProcessUiEvents();
    CWnd* edit = form.GetDlgItem(IDC_TEST_NAME);
    CRect client;
    edit->GetClientRect(&client);
    EXPECT_EQ(edit->GetWindowPixel(client.right - 4, client.Height() / 2), GetParam().colour);
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores. Codes 2 and 5 tell an error, painted red, from a warning, painted yellow; the
// disabled colour is asked from the system and not written as a number.
INSTANTIATE_TEST_SUITE_P(States, FieldBackgroundTest,
                         testing::Values(SBackground{"valid", 0, true, RGB(255, 255, 255)},
                                         SBackground{"error", 2, true, RGB(255, 0, 0)},
                                         SBackground{"warning", 5, true, RGB(255, 255, 0)},
                                         SBackground{"disabled", 0, false, GetSysColor(COLOR_3DFACE)}),
                         [](const testing::TestParamInfo<SBackground>& info) { return info.param.name; });

TEST_F(FormDialogTest, CheckBoxEnablesItsTarget) {
    CTestForm form(data);
    // Adds the opposite rule to the one by which the checked box enables the limit, so each click
    // must switch the two targets in opposite directions.
    form.useLimit->EnableWhenUnchecked(form.name, true);
    SFieldEvents events;
    events.Watch(*form.useLimit);
    form.Open();
    EXPECT_FALSE(IsControlEnabled(form, IDC_TEST_LIMIT));
    EXPECT_TRUE(IsControlEnabled(form, IDC_TEST_NAME));

    Click(form, IDC_TEST_USE_LIMIT);
    // A check box stores its state with the click itself; unlike a text field it does not wait for
    // the focus to leave.
    EXPECT_EQ(data.useLimit, 1);
    EXPECT_TRUE(IsControlEnabled(form, IDC_TEST_LIMIT));
    EXPECT_FALSE(IsControlEnabled(form, IDC_TEST_NAME));
    EXPECT_EQ(events.clicks.Count(), 1u);
    EXPECT_TRUE(form.IsModified());

    Click(form, IDC_TEST_USE_LIMIT);
    EXPECT_EQ(data.useLimit, 0);
    EXPECT_FALSE(IsControlEnabled(form, IDC_TEST_LIMIT));
    EXPECT_TRUE(IsControlEnabled(form, IDC_TEST_NAME));

    // Disabling the box leaves plain targets as they are and disables those that go with it.
    Click(form, IDC_TEST_USE_LIMIT);
    // The third click left the box checked, so the limit is enabled at this moment and must stay
    // so although its box can no longer be clicked.
    form.useLimit->Disable();
    EXPECT_TRUE(IsControlEnabled(form, IDC_TEST_LIMIT));
    EXPECT_FALSE(IsControlEnabled(form, IDC_TEST_NAME));
    EXPECT_FALSE(IsControlEnabled(form, IDC_TEST_USE_LIMIT));
}

TEST_F(FormDialogTest, CheckBoxValueIsNormalisedOnRefresh) {
    data.useLimit = 7;
    CTestForm form(data);
    form.Open();
    // A stored 7 counts as checked and is written back as 1, and the rule for the limit is applied
    // on opening without a click.
    EXPECT_EQ(data.useLimit, 1);
    EXPECT_TRUE(form.useLimit->IsChecked());
    EXPECT_TRUE(IsControlEnabled(form, IDC_TEST_LIMIT));
}

TEST_F(FormDialogTest, RadioGroupStoresTheSelectedIndexAndEnablesItsTarget) {
    CTestForm form(data);
    SFieldEvents events;
    events.Watch(*form.mode);
    form.Open();
    // The stored index counts from the first button: A is 0, B is 1 and C is 2.
    ASSERT_EQ(form.mode->GetButtonCount(), 3);
    EXPECT_FALSE(IsControlEnabled(form, IDC_TEST_MODE_DETAIL));

    Click(form, IDC_TEST_MODE_B);
    EXPECT_EQ(data.mode, 1);
    EXPECT_TRUE(IsControlEnabled(form, IDC_TEST_MODE_DETAIL));
    ASSERT_EQ(events.clicks.Count(), 1u);
    // The event carries the identifier of the group's first button, which stands for the whole
    // field, and not that of the clicked button B.
    EXPECT_EQ(events.clicks.events[0].second, static_cast<DWORD>(IDC_TEST_MODE_A));

    Click(form, IDC_TEST_MODE_C);
    EXPECT_EQ(data.mode, 2);
    EXPECT_FALSE(IsControlEnabled(form, IDC_TEST_MODE_DETAIL));
    // Asks the buttons themselves, to show that selecting C also took the mark off B and that the
    // stored index is not all that changed.
    EXPECT_EQ(form.GetDlgItem(IDC_TEST_MODE_C)->SendMessage(BM_GETCHECK), BST_CHECKED);
    EXPECT_EQ(form.GetDlgItem(IDC_TEST_MODE_B)->SendMessage(BM_GETCHECK), BST_UNCHECKED);
}

TEST_F(FormDialogTest, TargetOfTwoRadioRulesIsEnabledByEither) {
    CTestForm form(data);
    // Both rules name the same target and are joined by "or". If the later rule simply replaced
    // the earlier one, the count would be disabled on opening, when A is selected.
    form.mode->EnableWhenSelected(form.count, IDC_TEST_MODE_A);
    form.mode->EnableWhenSelected(form.count, IDC_TEST_MODE_C);
    form.Open();
    EXPECT_TRUE(IsControlEnabled(form, IDC_TEST_COUNT));
    Click(form, IDC_TEST_MODE_B);
    EXPECT_FALSE(IsControlEnabled(form, IDC_TEST_COUNT));
    Click(form, IDC_TEST_MODE_C);
    EXPECT_TRUE(IsControlEnabled(form, IDC_TEST_COUNT));
}

TEST_F(FormDialogTest, RadioIndexOutsideTheGroupBecomesZero) {
    data.mode = 5;
    CTestForm form(data);
    // The index is put right twice: 5 becomes 0 when the form is built, and 7, set after that,
    // becomes 0 when it opens. The data may therefore change between the two steps.
    EXPECT_EQ(data.mode, 0);
    data.mode = 7;
    form.Open();
    EXPECT_EQ(data.mode, 0);
    EXPECT_EQ(form.GetDlgItem(IDC_TEST_MODE_A)->SendMessage(BM_GETCHECK), BST_CHECKED);
}

TEST_F(FormDialogTest, RadioGroupWithAMissingButton) {
    unsigned short index = 0;
    CMessageFormDlg form(nullptr, IDD_TEST_FORM_RADIO_GAP);
    auto* radio = new CMMRadioField(IDC_TEST_GAP_A, IDC_TEST_GAP_C, &index);
    ASSERT_TRUE(form.AddField(radio));
    form.CreateModeless(nullptr);
    NPlatform::ActivateForTest(&form);
    // The range of identifiers spans three places, but the template has no control for the middle
    // one.
    EXPECT_EQ(radio->GetButtonCount(), 2);
    Click(form, IDC_TEST_GAP_C);
    // The index follows the place in the range and not the number of buttons found: A is 0, the
    // gap keeps 1 and C is 2.
    EXPECT_EQ(index, 2);
}

TEST_F(FormDialogTest, RunModalOnAMissingTemplatePosts1403) {
    NPlatform::CScriptedDialogRunner runner;
    // Sends modal runs to the scripted runner while it exists. Declared after the runner, it is
    // destroyed first and never refers to a runner that is gone.
    NPlatform::CScopedDialogRunner scope(runner);
    CMessageFormDlg dialog(nullptr, 31999);
    EXPECT_FALSE(dialog.RunModal());
    EXPECT_TRUE(dialog.IsCancelled());
    // Asserted before the text is read, since the first entry exists only if a message was posted.
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], CStr(FormatFromResource(1403) % 31999));
}

TEST_F(FormDialogTest, ModalRunEndingWithOkCommitsTheFocusedField) {
    NPlatform::CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scope(runner);
    // The lambda plays the user and is run when the form below starts its modal run, so it must be
    // registered before RunModal.
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        TypeInto(dialog, IDC_TEST_NAME, u"Gamma");
        // OK with the name still focused and dirty: the dialog commits it before it closes.
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        // This answer would count if the dialog were still open. RunModal returning true below
        // therefore shows that the OK command had ended it.
        return IDCANCEL;
    });
    CTestForm form(data);
    EXPECT_TRUE(form.RunModal());
    EXPECT_FALSE(form.IsCancelled());
    EXPECT_EQ(data.name, CStr(u"Gamma"));
}

TEST_F(FormDialogTest, OkWithAnInvalidFocusedFieldKeepsTheDialogOpen) {
    CTestForm form(data);
    form.Open();
    TypeInto(form, IDC_TEST_PRESSURE, u"150");
    // The command is sent directly because the button is disabled by the error, so a click would
    // not reach the dialog's own handling of OK.
    form.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ProcessUiEvents();
    EXPECT_TRUE(form.GetSafeHwnd() != nullptr);
    EXPECT_TRUE(form.IsWindowVisible());
    // A form that has not been accepted counts as cancelled, even while it is still open.
    EXPECT_TRUE(form.IsCancelled());
}

TEST_F(FormDialogTest, CancelCommitsNothing) {
    CTestForm form(data);
    form.Open();
    TypeInto(form, IDC_TEST_NAME, u"Delta");
    // The name has the focus and uncommitted text. Closing takes the focus away too, but this must
    // not store the text as an ordinary loss of focus would.
    NPlatform::SimulateKey(VK_ESCAPE);
    ProcessUiEvents();
    EXPECT_EQ(form.GetSafeHwnd(), nullptr);
    EXPECT_TRUE(form.IsCancelled());
    EXPECT_EQ(data.name, CStr(u"Alpha"));
}

TEST_F(FormDialogTest, OkAcceptsAndClosesAModelessDialog) {
    CTestForm form(data);
    form.Open();
    TypeInto(form, IDC_TEST_NAME, u"Echo");
    Click(form, IDOK);
    // The window is gone, while the form object still lives in the test and can be asked how it
    // ended.
    EXPECT_EQ(form.GetSafeHwnd(), nullptr);
    EXPECT_FALSE(form.IsCancelled());
    EXPECT_EQ(data.name, CStr(u"Echo"));
}

TEST_F(FormDialogTest, OkLockedKeepsOkDisabled) {
    CMessageFormDlg form(nullptr, IDD_TEST_FORM_NO_CAPTION_PLACE, true);
    form.CreateModeless(nullptr);
    EXPECT_FALSE(IsControlEnabled(form, IDOK));
    // Reports a cleared error, the event after which an unlocked form may give OK back; the lock
    // must outlast it. No field is involved, so none is passed.
    form.OnFieldErrorCleared(nullptr);
    EXPECT_FALSE(IsControlEnabled(form, IDOK));
}

TEST_F(FormDialogTest, StatusBarIsAddedBelowTheControls) {
    CTestForm form(data);
    form.Open();
    CRect client;
    form.GetClientRect(&client);
    // The form grows by the height of the bar, so the bar takes no room from the controls of the
    // template.
    EXPECT_EQ(client.Height(), MeasureDialogTemplate(IDD_TEST_FORM).height + kMessageStatusBarHeight);
    ASSERT_NE(form.GetStatusBar().GetSafeHwnd(), nullptr);
    CRect bar;
    form.GetStatusBar().GetWindowRect(&bar);
    // The rectangle comes in screen coordinates and has to be converted before it can be compared
    // with the client area.
    form.ScreenToClient(&bar);
    EXPECT_EQ(bar.bottom, client.bottom);
    EXPECT_EQ(bar.Height(), kMessageStatusBarHeight);
}

TEST_F(FormDialogTest, DialogMadeHiddenStaysHidden) {
    CMessageFormDlg form(nullptr, IDD_TEST_FORM_NO_CAPTION_PLACE, false, CStr(), false);
    // Success means that the window was made, not that it is visible; the last constructor
    // argument keeps it hidden.
    ASSERT_TRUE(form.CreateModeless(nullptr));
    ProcessUiEvents();
    EXPECT_FALSE(form.IsWindowVisible());
}

// A dialog template, the suffix given to the form and the caption expected from the two.
struct SCaption {
    UINT templateId;
    const char16_t* suffix;
    const char16_t* caption;
};

void PrintTo(const SCaption& value, std::ostream* os) {
    *os << "template " << value.templateId;
}

class CaptionTest : public FormDialogTest, public testing::WithParamInterface<SCaption> {};

TEST_P(CaptionTest, SuffixFillsTheCaption) {
    CMMFormDialog form(nullptr, GetParam().templateId, CStr(GetParam().suffix));
    ASSERT_TRUE(form.CreateModeless(nullptr));
    EXPECT_EQ(form.GetWindowText(), GetParam().caption);
    // The title kept by the form must agree with the text of its window.
    EXPECT_EQ(form.GetTitle(), CStr(GetParam().caption));
}

// The three ways a caption can come out: a template with a place for the suffix has it filled in,
// one with a fixed caption ignores the suffix, and for the third the suffix becomes the whole
// caption.
INSTANTIATE_TEST_SUITE_P(Templates, CaptionTest,
                         testing::Values(SCaption{IDD_TEST_FORM_CAPTION, u"Sample 1", u"Edit Sample 1"},
                                         SCaption{IDD_TEST_FORM_NO_CAPTION_PLACE, u"Sample 1", u"Settings"},
                                         SCaption{IDD_POST_ERROR_SHORT, u"Sample 1", u"Sample 1"}));

TEST_F(FormDialogTest, TemplateWithBothOkButtonsBindsTheFormOne) {
    CStr name(u"x");
    CMMFormDialog form(nullptr, IDD_TEST_FORM_BOTH_OK);
    form.AddField(new CMMTextEditField(IDC_TEST_NAME, &name));
    ASSERT_TRUE(form.CreateModeless(nullptr));
    ASSERT_NE(form.GetOkField(), nullptr);
    EXPECT_EQ(form.GetOkField()->GetControlId(), kFormOkButtonId);
    // IDOK is on the dialog as a plain control without a field, so the form's error handling does
    // not touch it.
    EXPECT_EQ(form.FindField(IDOK), nullptr);

    // Marks the OK field invalid, then lets the form work out the button's state again. Only the
    // bound button is disabled; IDOK stays enabled.
    form.GetOkField()->SetValid(false, 1, false);
    form.OnFieldError(nullptr);
    EXPECT_FALSE(IsControlEnabled(form, kFormOkButtonId));
    EXPECT_TRUE(IsControlEnabled(form, IDOK));
}

TEST_F(FormDialogTest, FocusSearchesWithoutTabStops) {
    CMMFormDialog form(nullptr, IDD_TEST_FORM_NO_CAPTION_PLACE);
    ASSERT_TRUE(form.CreateModeless(nullptr));
    NPlatform::ActivateForTest(&form);
    // The test adds no fields: the two are the OK and Cancel fields that the form made for itself.
    ASSERT_EQ(form.GetFieldCount(), 2);
    EXPECT_EQ(form.FindFirstActiveField(), form.GetOkField());
    EXPECT_EQ(form.FindLastActiveField(), form.GetCancelField());
    form.GetOkField()->Disable();
    // A disabled field is passed over, so Cancel is now the first active field as well as the
    // last.
    EXPECT_EQ(form.FindFirstActiveField(), form.GetCancelField());
}

TEST_F(FormDialogTest, EnableAndShowControlGoThroughFieldsOrControls) {
    CTestForm form(data);
    form.Open();
    form.EnableControl(IDC_TEST_NAME, false);
    EXPECT_FALSE(IsControlEnabled(form, IDC_TEST_NAME));
    // The label follows its field.
    EXPECT_FALSE(IsControlEnabled(form, IDC_TEST_NAME_LABEL));
    form.EnableControl(IDC_TEST_PRESSURE_UNITS, false);
    EXPECT_FALSE(IsControlEnabled(form, IDC_TEST_PRESSURE_UNITS));
    form.ShowControl(IDC_TEST_COUNT, false);
    EXPECT_FALSE(form.GetDlgItem(IDC_TEST_COUNT)->IsWindowVisible());
    form.DisableAllFields();
    // The OK button is a field of the form too, so it is disabled together with the others.
    EXPECT_FALSE(IsControlEnabled(form, IDOK));
}

TEST_F(FormDialogTest, MnemonicFindsTheEnabledVisibleControl) {
    CTestForm form(data);
    form.Open();
    EXPECT_TRUE(form.HandleMnemonic('p'));
    EXPECT_TRUE(form.HandleMnemonic('P'));
    EXPECT_FALSE(form.HandleMnemonic('z'));
    EXPECT_TRUE(form.HandleMnemonic('u'));
    // Disables the window directly, past its field, so the search must look at the state of the
    // window itself.
    form.GetDlgItem(IDC_TEST_USE_LIMIT)->EnableWindow(FALSE);
    EXPECT_FALSE(form.HandleMnemonic('u'));
    // Handles whatever the mnemonics may have posted while the form still exists.
    NPlatform::PumpMessages();
}

TEST_F(FormDialogTest, ErrorDialogWithoutCancelCentresOk) {
    NPlatform::CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scope(runner);
    CRect okRect, expected;
    std::u16string shownMessage, caption;
    // Starts as true, so the test fails if the scripted step never runs. The values are gathered
    // inside the step because the controls can be measured only while the dialog is up.
    bool cancelVisible = true;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        CRect okUnits(62, 71, 116, 85), cancelUnits(124, 71, 178, 85);
        dialog.MapDialogRect(&okUnits);
        dialog.MapDialogRect(&cancelUnits);
        // Both buttons are 54 units wide, so the middle of their left edges centres OK over the
        // pair: (62 + 124) / 2 = 93, and 93 to 147 has the same centre, 120, as 62 to 178. The
        // mean is taken after the change to pixels.
        expected = CRect((okUnits.left + cancelUnits.left) / 2, okUnits.top, 0, 0);
        CWnd* ok = dialog.GetDlgItem(IDOK);
        ok->GetWindowRect(&okRect);
        dialog.ScreenToClient(&okRect);
        cancelVisible = dialog.GetDlgItem(IDCANCEL)->IsWindowVisible();
        shownMessage = dialog.GetDlgItem(1007)->GetWindowText();
        caption = dialog.GetWindowText();
        return IDOK;
    });
    CMMPostErrorDlg dialog(nullptr, CStr(u"The balance did not answer."), true, false, CStr(u"Close"));
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(okRect.left, expected.left);
    EXPECT_EQ(okRect.top, expected.top);
    EXPECT_FALSE(cancelVisible);
    EXPECT_EQ(shownMessage, u"The balance did not answer.");
    EXPECT_EQ(caption, u"hgporo");
}

TEST_F(FormDialogTest, ModelessErrorDialogDeletesItselfWhenClosed) {
    bool deleted = false;
    struct CProbe : CMMPostErrorDlg {
        CProbe(bool* flag) : CMMPostErrorDlg(nullptr, CStr(u"Lost contact.")), deleted(flag) {}
        // The flag lives in the test body, so it can still be read after the dialog has gone.
        ~CProbe() override { *deleted = true; }
        bool* deleted;
    };
    // Made with new and never deleted here, because the modeless dialog deletes itself once it is
    // closed.
    auto* dialog = new CProbe(&deleted);
    ASSERT_TRUE(dialog->CreateModeless(nullptr));
    NPlatform::ActivateForTest(dialog);
    Click(*dialog, IDOK);
    // Gives a deletion that was put off until after the closing its turn before the flag is read.
    NPlatform::PumpMessages();
    EXPECT_TRUE(deleted);
}

TEST_F(FormDialogTest, WidthCheckLogsTextsThatDoNotFit) {
    ASSERT_TRUE(
        NPlatform::WritePrivateProfileString(u"private", u"LogDlgSizeError", u"1", CFieldSizeLog::IniPath()));
    // The log is shared by the whole process. It is reset after the switch is written and before a
    // form opens, so that the form starts from the new setting.
    CFieldSizeLog::Instance().Reset();
    short fits = 0;
    {
        CMMFormDialog form(nullptr, IDD_TEST_FORM_WIDTH);
        form.AddField(new CMMStaticField(IDC_TEST_WIDE_STATIC));
        form.AddField(new CMMCheckField(IDC_TEST_WIDE_CHECK, &fits));
        ASSERT_TRUE(form.CreateModeless(nullptr));
    }
    // Reset once more after the form has been destroyed and before the file is read.
    CFieldSizeLog::Instance().Reset();

    std::ifstream file(CFieldSizeLog::LogPath());
    ASSERT_TRUE(file.good());
    std::string dashes, start, line, rest;
    std::getline(file, dashes);
    std::getline(file, start);
    std::getline(file, line);
    std::getline(file, rest);
    EXPECT_EQ(dashes, std::string(69, '-'));
    // A search from position 0 backwards can match only at the start, so this checks the beginning
    // of the line and leaves its changing rest alone.
    EXPECT_EQ(start.rfind("Start:", 0), 0u);
    EXPECT_EQ(line.rfind("Dialog 30907: Control 1220: need ", 0), 0u) << line;
    EXPECT_EQ(line.back(), ' ');
    // The check box has enough room, so neither the entry nor the line after it may name it.
    EXPECT_EQ(line.find("Control 1221"), std::string::npos);
    EXPECT_EQ(rest.find("Control 1221"), std::string::npos);
}

TEST_F(FormDialogTest, WidthCheckCountsTheRoomBesideTheText) {
    ASSERT_TRUE(
        NPlatform::WritePrivateProfileString(u"private", u"LogDlgSizeError", u"1", CFieldSizeLog::IniPath()));
    CFieldSizeLog::Instance().Reset();
    std::string line;
    {
        CMMFormDialog form(nullptr, IDD_TEST_FORM_WIDTH);
        form.AddField(new CMMStaticField(IDC_TEST_WIDE_STATIC));
        ASSERT_TRUE(form.CreateModeless(nullptr));
        CWnd* label = form.GetDlgItem(IDC_TEST_WIDE_STATIC);
        // Must be the same text as the label has in the template, since the expected width is
        // measured from it.
        const std::u16string text = u"A text far too long for its narrow place";
        CClientDC dc(label);
        // The label's own font has to be selected first, or the width would be measured in the
        // default font of the device context.
        dc.SelectObject(label->GetFont());
        SIZE extent{};
        dc.GetTextExtentPoint32(text.c_str(), static_cast<int>(text.size()), &extent);
        CRect client;
        label->GetClientRect(&client);
        std::ostringstream expected;
        // The needed width is the text plus 2 pixels: a text 200 pixels wide gives "need 202". The
        // available width is that of the client area, and the line ends with a blank.
        expected << "Dialog 30907: Control 1220: need " << extent.cx + 2 << "  avail " << client.Width()
                 << " ";
        line = expected.str();
    }
    CFieldSizeLog::Instance().Reset();
    std::ifstream file(CFieldSizeLog::LogPath());
    std::string read;
    bool found = false;
    // Looks through the whole file, because the entry follows the heading lines and its position
    // does not matter here.
    while (std::getline(file, read))
        found = found || read == line;
    EXPECT_TRUE(found) << line;
}

TEST_F(FormDialogTest, WidthCheckIsOffWithoutTheSwitch) {
    CFieldSizeLog::Instance().Reset();
    {
        CMMFormDialog form(nullptr, IDD_TEST_FORM_WIDTH);
        ASSERT_TRUE(form.CreateModeless(nullptr));
    }
    CFieldSizeLog::Instance().Reset();
    // Opening a file for reading does not create it, so a failed open shows that no log was
    // written. This holds only if the test starts without a switch or a log left by another one.
    EXPECT_FALSE(std::ifstream(CFieldSizeLog::LogPath()).good());
}

} // namespace
