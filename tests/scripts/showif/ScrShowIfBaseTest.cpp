/*
 * Checks how a show-if rule is described in a report table, edited in the conditional step's
 * dialog and reached through its button. The editor belongs to a step whose prototype is shared,
 * so the edit tests copy the prototype's rule first and compare it afterwards. Dialog handlers are
 * queued on the runner before the call that opens the dialog.
 */
#include "scripts/showif/ScrShowIfBase.h"
#include "EditorTestSupport.h"
#include "forms/views/MessageFormDlg.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/model/TableColumnInfo.h"
#include "scripts/editors/ScrAnlDoIfStartEditor.h"
#include "scripts/showif/ScrShowIfButton.h"
#include "scripts/steps/ScrAnlDoIfStart.h"

namespace {

using C = CScrShowIfData;

// A test form that holds only the show-if button.
constexpr UINT kButtonForm = 60380;

class ScrShowIfBaseTest : public ScrEditorTest {
protected:
    // The rows DescribeCondition writes, as label/value pairs.
    static std::vector<std::pair<std::u16string, std::u16string>> Rows(const CScrShowIfBase& base) {
        CReportModel model;
        CReportTypeData* type = model.AddReportType(CStr(u"Test"));
        CSummaryTableBuilder builder(type, nullptr, CStr(), 75, 775, &model);
        base.DescribeCondition(builder);
        std::vector<std::pair<std::u16string, std::u16string>> rows;
        CReportTableData* table = builder.GetTable();
        // The rows are read as pairs, so a table without two columns gives an empty list and not a
        // bad column access.
        if (table->GetColumnCount() < 2)
            return rows;
        // The first empty label ends the loop. Only the label decides this, since the row for an
        // item that is always shown has an empty value.
        for (int r = 0; !table->GetColumn(0)->GetCellText(r).IsEmpty(); ++r)
            rows.emplace_back(table->GetColumn(0)->GetCellText(r).Value(),
                              table->GetColumn(1)->GetCellText(r).Value());
        return rows;
    }
    static const CScrShowIfData& PrototypeRule() {
        // A cast to a reference throws if the prototype has another type. The result refers to the
        // prototype's own rule, so a test that needs the old state must copy it.
        return dynamic_cast<const CScrAnlDoIfStart&>(*GetStepPrototype(CScrAnlStep::kDoIfStart)).GetRule();
    }
};

TEST_F(ScrShowIfBaseTest, DescribeConditionListsTheConditionsThatMustAndMustNotBeMet) {
    // This refers to the shared name table, so the old names are saved here and put back at the
    // end. The loop uses EXPECT, which carries on after a failure and lets the restore run.
    auto& names = GetScriptVariableTable(0).GetNames();
    const auto saved = names;
    names = {{0, CStr(u"Leak")}, {1, CStr(u"Hot")}};
    const std::u16string always = CStr(static_cast<UINT>(CScrShowIfBase::kAlwaysLabel)).Value();
    const std::u16string met = CStr(static_cast<UINT>(CScrShowIfBase::kMetLabel)).Value();
    const std::u16string notMet = CStr(static_cast<UINT>(CScrShowIfBase::kNotMetLabel)).Value();
    struct SCase {
        WORD mode;
        std::vector<C::ECondition> flags;
        std::vector<std::pair<std::u16string, std::u16string>> rows;
    };
    // Mode 1 ignores the flags, and flags that are all regardless give the same single row. Flags
    // match names by position: in the last case flag 0 is not met and flag 1 is met, so Hot goes
    // in the met row, which comes first, and Leak in the other.
    const SCase cases[] = {
        {1, {C::kMet, C::kNotMet}, {{always, u""}}},
        {0, {C::kRegardless, C::kRegardless}, {{always, u""}}},
        {0, {C::kMet, C::kMet}, {{met, u"Leak,Hot"}}},
        {0, {C::kNotMet, C::kMet}, {{met, u"Hot"}, {notMet, u"Leak"}}},
    };
    for (const SCase& c : cases) {
        CScrShowIfBase base(0);
        base.GetShowIf().SetMode(c.mode);
        base.GetShowIf().GetFlags() = c.flags;
        EXPECT_EQ(Rows(base), c.rows);
    }
    names = saved;
}

TEST_F(ScrShowIfBaseTest, EditRunsTheConditionalEditorOverTheRuleAndLeavesThePrototypeAlone) {
    CScrShowIfBase base(0);
    const CScrShowIfData before = PrototypeRule();
    // Edit returns only after the dialog closes, so the clicks have to be queued beforehand. Edit
    // is expected to return true although the handler returns IDCANCEL, so the click on OK decides
    // the result.
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        Click(dialog, CScrAnlDoIfStartEditor::kModeControl);
        Click(dialog, CScrAnlDoIfStartEditor::kFirstRadio);
        Click(dialog, IDOK);
        return IDCANCEL;
    });
    EXPECT_TRUE(base.Edit(nullptr));
    EXPECT_EQ(runner.Dialogs(), (std::vector<UINT>{30050}));
    EXPECT_EQ(base.GetShowIf().GetMode(), 0);
    // One radio click sets the first condition alone, and the second stays regardless.
    EXPECT_EQ(base.GetShowIf().GetFlags(), (std::vector<C::ECondition>{C::kMet, C::kRegardless}));
    EXPECT_EQ(PrototypeRule().GetMode(), before.GetMode());
    EXPECT_EQ(PrototypeRule().GetFlags(), before.GetFlags());
}

TEST_F(ScrShowIfBaseTest, CancellingTheEditThroughTheButtonChangesNeitherRuleNorPrototype) {
    CScrShowIfBase base(0);
    base.GetShowIf().SetMode(0);
    base.GetShowIf().GetFlags() = {C::kNotMet, C::kMet};
    // This is a copy and not a reference, otherwise the comparison at the end would compare the
    // prototype with itself.
    const CScrShowIfData before = PrototypeRule();
    // A form that holds the button, as a report item's options editor does.
    CMessageFormDlg form(nullptr, kButtonForm);
    auto* button = new CScrShowIfButton(base, &form);
    form.AddField(button);
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        // The mode is changed before cancelling, so there is an edit that must be thrown away.
        Click(dialog, CScrAnlDoIfStartEditor::kModeControl);
        Click(dialog, IDCANCEL);
        return IDCANCEL;
    });
    // The handler is called directly, so this test doesn't create the form's window.
    button->OnClicked();
    EXPECT_FALSE(button->WasAccepted());
    EXPECT_EQ(base.GetShowIf().GetMode(), 0);
    EXPECT_EQ(base.GetShowIf().GetFlags(), (std::vector<C::ECondition>{C::kNotMet, C::kMet}));
    EXPECT_EQ(PrototypeRule().GetMode(), before.GetMode());
    EXPECT_EQ(PrototypeRule().GetFlags(), before.GetFlags());
}

TEST_F(ScrShowIfBaseTest, TheButtonIsDisabledWhenTheFamilyHasNoConditions) {
    CScrShowIfBase withFlags(0);
    CScrShowIfBase without(1);
    // The disabled state is expected because this variant has no flags, so that is confirmed
    // first.
    ASSERT_TRUE(without.GetShowIf().GetFlags().empty());
    for (CScrShowIfBase* base : {&withFlags, &without}) {
        CMessageFormDlg form(nullptr, kButtonForm);
        auto* button = new CScrShowIfButton(*base, &form);
        form.AddField(button);
        // The control has no window until the form is created, and GetDlgItem would find nothing
        // before that.
        form.CreateModeless(nullptr);
        CWnd* control = form.GetDlgItem(CScrShowIfButton::kControlId);
        ASSERT_NE(control, nullptr);
        // The window call returns an integer, so it is turned into a bool before it is compared.
        EXPECT_EQ(control->IsWindowEnabled() != 0, base == &withFlags);
        form.DestroyWindow();
    }
}

} // namespace
