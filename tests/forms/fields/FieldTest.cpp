// The field and form parts on their own, without windows: error texts, the field list, the error
// bookkeeping of validation and commits, and sub-editors.
#include "forms/editors/SubEditor.h"
#include "forms/fields/MMField.h"
#include "forms/views/MMBaseView.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A field without a control whose validation answers what the test sets.
class CStubField : public CMMField {
public:
    // The counter is optional and is written from the destructor, so it has to live longer than
    // the field.
    explicit CStubField(int id, int* destroyed = nullptr) : CMMField(id), m_destroyed(destroyed) {}
    ~CStubField() override {
        if (m_destroyed)
            ++*m_destroyed;
    }
    CWnd* GetControl() override { return nullptr; }
    CWnd* GetWnd() override { return nullptr; }
    int Validate() override { return validateResult; }
    int CommitChange() override {
        const int result = CMMField::CommitChange();
        // The base returns 1 for a change it takes and 0 when tracking is off, so adding the
        // result counts accepted commits and not calls.
        commits += result;
        return result;
    }

    // What Attach does once the form has a window.
    void BindTo(CMMBaseView& form) { m_owner = &form; }

    int validateResult = 0;
    int commits = 0;

private:
    int* m_destroyed;
};

class CStubForm : public CMMBaseView {
public:
    CStubForm() : CMMBaseView(100) {}
    CWnd* GetWnd() override { return nullptr; }
    // The form only counts what its fields report, which lets the tests tell a repeated notice
    // from a single one.
    void OnFieldError(CMMField*) override { ++errors; }
    void OnFieldErrorCleared(CMMField*) override { ++cleared; }

    int errors = 0;
    int cleared = 0;
};

// A field bound to a form as AttachFields would, without a window.
CStubField* AddBound(CStubForm& form, int id) {
    auto* field = new CStubField(id);
    form.AddField(field);
    field->BindTo(form);
    return field;
}

struct SErrorText {
    int code;
    UINT stringId;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SErrorText; without it a failing parameter is printed as raw bytes.
void PrintTo(const SErrorText& value, std::ostream* os) {
    *os << "code " << value.code;
}

class FieldErrorTextTest : public testing::TestWithParam<SErrorText> {};

TEST_P(FieldErrorTextTest, CodeLoadsItsString) {
    CStubField field(10);
    field.LoadErrorText(GetParam().code);
    EXPECT_EQ(FieldErrorStringId(GetParam().code), GetParam().stringId);
    // String id 0 means no text, so the expected value is an empty string and no resource is
    // loaded.
    const CStr expected = GetParam().stringId ? CStr(GetParam().stringId) : CStr();
    EXPECT_EQ(field.GetErrorText(), expected);
    // A string missing from the resources would load as empty on both sides and pass the
    // comparison above, so the text is also checked for content.
    if (GetParam().stringId) {
        EXPECT_FALSE(field.GetErrorText().IsEmpty()) << "string " << GetParam().stringId << " has no text";
    }
}

// The ids do not follow the codes by a fixed offset: 2 gives 1702 but 3 gives 1704. Codes outside
// the known range, such as 9 and -1, fall back to 1700, the string of code 6.
INSTANTIATE_TEST_SUITE_P(Codes, FieldErrorTextTest,
                         testing::Values(SErrorText{0, 0}, SErrorText{1, 1701}, SErrorText{2, 1702},
                                         SErrorText{3, 1704}, SErrorText{4, 1705}, SErrorText{5, 1706},
                                         SErrorText{6, 1700}, SErrorText{7, 1708}, SErrorText{8, 1709},
                                         SErrorText{9, 1700}, SErrorText{-1, 1700}));

TEST(FieldListTest, DuplicateControlIdIsRefusedAndDeleted) {
    // Declared before the form: the form deletes its fields, which count here, when it goes.
    int destroyed = 0;
    CStubForm form;
    auto* first = new CStubField(5, &destroyed);
    EXPECT_TRUE(form.AddField(first));
    // AddField takes over the field even when it refuses it. The duplicate is deleted on the spot,
    // so a caller must not touch the pointer after a false result unless that same field was
    // already in the list.
    EXPECT_FALSE(form.AddField(new CStubField(5, &destroyed)));
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(form.GetFieldCount(), 1);
    EXPECT_EQ(form.FindField(5), first);
}

TEST(FieldListTest, SameFieldTwiceIsNotDeleted) {
    // Declared before the form: the form deletes its fields, which count here, when it goes.
    int destroyed = 0;
    CStubForm form;
    auto* field = new CStubField(5, &destroyed);
    form.AddField(field);
    // The refusal looks the same as for a duplicate id, but this very object is already listed.
    // Deleting it would leave the form with a dangling pointer, and InsertField has to make the
    // same distinction.
    EXPECT_FALSE(form.AddField(field));
    EXPECT_FALSE(form.InsertField(field, 0));
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(form.GetFieldCount(), 1);
}

TEST(FieldListTest, FormDeletesItsFields) {
    int destroyed = 0;
    {
        CStubForm form;
        form.AddField(new CStubField(1, &destroyed));
        form.AddField(new CStubField(2, &destroyed));
    }
    EXPECT_EQ(destroyed, 2);
}

TEST(FieldListTest, FieldsGoBeforeTheClosingTabStop) {
    CStubForm form;
    form.AddField(new CStubField(kFirstTabStopId));
    form.AddField(new CStubField(kLastTabStopId));
    // With the closing tab stop present, an added field goes just in front of it: 7 gives first,
    // 7, last, and 8 gives first, 7, 8, last.
    form.AddField(new CStubField(7));
    form.AddField(new CStubField(8));
    ASSERT_EQ(form.GetFieldCount(), 4);
    EXPECT_EQ(form.GetFieldAt(0)->GetControlId(), kFirstTabStopId);
    EXPECT_EQ(form.GetFieldAt(1)->GetControlId(), 7);
    EXPECT_EQ(form.GetFieldAt(2)->GetControlId(), 8);
    EXPECT_EQ(form.GetFieldAt(3)->GetControlId(), kLastTabStopId);
}

TEST(FieldListTest, InsertOutsideTheListAppends) {
    CStubForm form;
    form.AddField(new CStubField(1));
    // The list grows from 1 to 2, 1; index 9 lies past the end and appends 3, and the negative
    // index appends 4, giving 2, 1, 3, 4.
    form.InsertField(new CStubField(2), 0);
    form.InsertField(new CStubField(3), 9);
    form.InsertField(new CStubField(4), -1);
    ASSERT_EQ(form.GetFieldCount(), 4);
    EXPECT_EQ(form.GetFieldAt(0)->GetControlId(), 2);
    EXPECT_EQ(form.GetFieldAt(1)->GetControlId(), 1);
    EXPECT_EQ(form.GetFieldAt(2)->GetControlId(), 3);
    EXPECT_EQ(form.GetFieldAt(3)->GetControlId(), 4);
}

TEST(FieldListTest, OnlyTabStopsGiveNoActiveField) {
    CStubForm form;
    form.AddField(new CStubField(kFirstTabStopId));
    form.AddField(new CStubField(kLastTabStopId));
    // Tab stops are in the list but do not count as fields to activate, so both searches run
    // through it and end with null.
    EXPECT_EQ(form.FindFirstActiveField(), nullptr);
    EXPECT_EQ(form.FindLastActiveField(), nullptr);
}

TEST(FieldStatesTest, RequestsBeforeTheControlAreRemembered) {
    CStubField field(3);
    // A new field is disabled until asked otherwise, so tests that need an enabled one have to
    // call Enable first.
    EXPECT_FALSE(field.IsEnabled());
    field.Enable(true);
    field.Hide();
    EXPECT_TRUE(field.IsEnabled());
    EXPECT_FALSE(field.IsVisible());
    field.Disable();
    field.Show(true);
    EXPECT_FALSE(field.IsEnabled());
    EXPECT_TRUE(field.IsVisible());
    // With no control to hold it, the text is kept in the field itself and read back from there.
    field.SetText(CStr(u"kept"));
    EXPECT_EQ(field.GetText(), CStr(u"kept"));
}

TEST(FieldErrorTest, SecondErrorWhileOneIsPendingKeepsTheFirst) {
    CStubForm form;
    CStubField* field = AddBound(form, 4);
    field->SetValid(false, 2, true);
    // The first code stays until the field is valid again, and the form hears of one error only.
    field->SetValid(false, 4, true);
    EXPECT_EQ(field->GetErrorCode(), 2);
    EXPECT_EQ(form.errors, 1);
    field->SetValid(true, 0, true);
    EXPECT_EQ(field->GetErrorCode(), 0);
    EXPECT_EQ(form.cleared, 1);
    // The field is already valid, so there is no error to clear and the form gets no second
    // notice.
    field->SetValid(true, 0, true);
    EXPECT_EQ(form.cleared, 1);
}

TEST(FieldErrorTest, FocusLossValidatesThenCommitsOnceCorrected) {
    CStubForm form;
    CStubField* field = AddBound(form, 4);
    // Focus loss acts on dirty fields only; without this the failing validation would not count.
    field->SetDirty(true);
    field->validateResult = 2;
    // A failed validation sets the code and skips the commit, leaving the field dirty so that the
    // next focus loss tries again.
    field->OnLostFocus(nullptr);
    EXPECT_EQ(field->GetErrorCode(), 2);
    EXPECT_EQ(form.errors, 1);
    EXPECT_EQ(field->commits, 0);

    // Still wrong: the code is renewed, the form is not told twice.
    field->OnLostFocus(nullptr);
    EXPECT_EQ(form.errors, 1);

    field->validateResult = 0;
    // The passing validation clears the error, tells the form once, commits, drops the dirty flag
    // and marks the form as modified.
    field->OnLostFocus(nullptr);
    EXPECT_EQ(field->GetErrorCode(), 0);
    EXPECT_EQ(field->commits, 1);
    EXPECT_EQ(form.cleared, 1);
    EXPECT_FALSE(field->IsDirty());
    EXPECT_TRUE(form.IsModified());
}

TEST(FieldErrorTest, FocusLossOfACleanFieldDoesNothing) {
    CStubForm form;
    CStubField* field = AddBound(form, 4);
    form.SetCurrentField(field);
    // Validation is set to fail, so an error code of 0 shows that its result was not used for a
    // clean field.
    field->validateResult = 2;
    field->OnLostFocus(nullptr);
    EXPECT_EQ(field->GetErrorCode(), 0);
    // The form's current field is given up even when there is nothing to validate or commit.
    EXPECT_EQ(form.GetCurrentField(), nullptr);
}

TEST(FieldErrorTest, CommitWithoutTrackingOrWhileRefreshingMarksNothing) {
    CStubForm form;
    CStubField* field = AddBound(form, 4);
    // With firing at 0 the commit still returns 1, but the form is not marked as modified.
    field->firing = 0;
    EXPECT_EQ(field->CommitChange(), 1);
    EXPECT_FALSE(form.IsModified());
    // Firing is put back so that the next result depends on tracking alone. With tracking off the
    // commit returns 0, unlike the other two cases, which return 1 and merely leave the form
    // unmarked.
    field->firing = 1;
    field->SetTrackChanges(false);
    EXPECT_EQ(field->CommitChange(), 0);
    EXPECT_FALSE(form.IsModified());
    field->SetTrackChanges(true);
    field->StopMarkingOwner();
    EXPECT_EQ(field->CommitChange(), 1);
    EXPECT_FALSE(form.IsModified());
}

TEST(FieldErrorTest, HasErrorsCountsOnlyEnabledFields) {
    CStubForm form;
    CStubField* field = AddBound(form, 4);
    field->Enable(true);
    field->SetValid(false, 1, false);
    EXPECT_TRUE(form.HasErrors());
    // The field keeps its error; HasErrors skips it because it is disabled, so disabling a faulty
    // field is enough to clear the form's answer.
    field->Disable();
    EXPECT_FALSE(form.HasErrors());
}

TEST(SubEditorTest, GroupsFieldsTheFormOwns) {
    int destroyed = 0;
    // The form is on the heap so that it can be destroyed inside the test and the deletions
    // counted afterwards.
    auto form = std::make_unique<CStubForm>();
    // The constructor registers the sub-editor with the form, which is why the count is already 1.
    auto* sub = new CSubEditor(form.get());
    EXPECT_EQ(form->GetSubEditorCount(), 1);
    auto* a = new CStubField(1, &destroyed);
    auto* b = new CStubField(2, &destroyed);
    EXPECT_TRUE(sub->AddField(a));
    EXPECT_TRUE(sub->AddField(b));
    // Adding through the sub-editor follows the form's rule for duplicates: the second field with
    // id 2 is refused and deleted, and neither list grows.
    EXPECT_FALSE(sub->AddField(new CStubField(2, &destroyed)));
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(sub->GetFields().size(), 2u);
    EXPECT_EQ(form->GetFieldCount(), 2);
    EXPECT_EQ(sub->FindField(2), b);

    sub->DisableAll();
    EXPECT_FALSE(a->IsEnabled());
    sub->EnableAll();
    EXPECT_TRUE(b->IsEnabled());
    // Despite its name this returns the first dirty field found, or null if there is none;
    // HasAnyError works the same way.
    EXPECT_EQ(sub->IsAnyDirty(), nullptr);
    b->SetDirty(true);
    EXPECT_EQ(sub->IsAnyDirty(), b);
    a->SetValid(false, 1, false);
    EXPECT_EQ(sub->HasAnyError(), a);

    // Deleting the sub-editor takes it off the form's list but leaves the fields, which belong to
    // the form.
    delete sub;
    EXPECT_EQ(form->GetSubEditorCount(), 0);
    EXPECT_EQ(form->GetFieldCount(), 2);
    // A second sub-editor is still registered when the form goes, so the form's teardown is also
    // run with one present.
    new CSubEditor(form.get());
    form.reset();
    // The three deletions are the refused duplicate and then the two fields, each deleted once by
    // the form.
    EXPECT_EQ(destroyed, 3);
}

} // namespace
