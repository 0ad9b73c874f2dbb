// The units dialog over the units logic: a click applies at once and every observer hears of it;
// Cancel puts back the units of the opening. Number fields show their values again in a new unit.
#include "FormTestSupport.h"

#include "core/units/BaseUnits.h"
#include "core/units/BaseUnitsNotify.h"
#include "core/units/UnitFamilies.h"
#include "forms/views/UnitSelDlg.h"
#include "platform/controls/Button.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using NPlatform::ProcessUiEvents;

// Records the two kinds of notice apart: one entry in changes for a family that was set, one count
// in passes for a finished round. The tests can then tell how many groups were set from how often
// the observers were told to refresh.
class CUnitObserver : public CBaseUnitsNotify {
public:
    void OnUnitChanged(CUnitsType family, short code) override {
        // The type id is stored instead of the family object, so that a test can compare an entry
        // with a plain pair.
        changes.emplace_back(family.GetTypeId(), code);
    }
    void OnUnitsChanged() override { ++passes; }

    std::vector<std::pair<WORD, short>> changes;
    int passes = 0;
};

// The dialog deletes itself; the probe tells when.
class CProbeUnitSelDlg : public CUnitSelDlg {
public:
    // The flag has to outlive the dialog, because the destructor writes through this pointer. The
    // fixture's own member serves for that.
    CProbeUnitSelDlg(CBaseUnits* units, bool* deleted) : CUnitSelDlg(nullptr, units), m_deleted(deleted) {}
    ~CProbeUnitSelDlg() override { *m_deleted = true; }

private:
    bool* m_deleted;
};

class UnitSelDlgTest : public testing::Test {
protected:
    void SetUp() override {
        // Each row holds a family, a number, the count of its unit codes and four places for
        // codes. Places past the count hold 32767: the pressure row has count 2, so 13 and 12 are
        // followed by two of them. The order of the codes doesn't decide the opening unit, since
        // pressure lists 13 first and opens on 12.
        const std::array<SUnitsDialogEntry, 5> entries{{
            {&CircleArea_T::Instance(), 101, 2, {2, 3, 32767, 32767}},
            {&SmallLength_T::Instance(), 104, 3, {18, 0, 1, 32767}},
            {&Pressure_T::Instance(), 108, 2, {13, 12, 32767, 32767}},
            {&Cumulative_T::Instance(), 111, 2, {6, 7, 32767, 32767}},
            {&Intrusion_T::Instance(), 114, 2, {66, 67, 32767, 32767}},
        }};
        units.Configure(IDD_UNITS, static_cast<WORD>(entries.size()), entries.data());
        dialog = new CProbeUnitSelDlg(&units, &deleted);
        ASSERT_NE(dialog->GetSafeHwnd(), nullptr);
        NPlatform::ActivateForTest(dialog);
    }
    void TearDown() override {
        // The flag is tested first: after OK or Cancel the dialog may already be deleted, and the
        // pointer must not be followed then.
        if (!deleted && dialog->GetSafeHwnd())
            dialog->DestroyWindow();
        // Pending messages run before the check, so that a deletion left to the message loop has
        // happened by then.
        NPlatform::PumpMessages();
        EXPECT_TRUE(deleted);
    }

    void ClickButton(int controlId) {
        auto* button = dynamic_cast<CButton*>(dialog->GetDlgItem(controlId));
        // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
        ASSERT_NE(button, nullptr) << controlId;
        button->Click();
        ProcessUiEvents();
    }

    bool IsChecked(int controlId) {
        return dialog->GetDlgItem(controlId)->SendMessage(BM_GETCHECK) == BST_CHECKED;
    }

    CBaseUnits units;
    // No call in the fixture connects the observer to the units, yet it hears of them. It already
    // exists when SetUp configures the units, and the first click must still bring passes to
    // exactly 1.
    CUnitObserver observer;
    CUnitSelDlg* dialog = nullptr;
    bool deleted = false;
};

TEST_F(UnitSelDlgTest, OpensOnTheActiveUnits) {
    EXPECT_TRUE(IsChecked(IDC_UNITS_DIAMETER));
    EXPECT_TRUE(IsChecked(IDC_UNITS_NANOMETRE));
    EXPECT_TRUE(IsChecked(IDC_UNITS_PSIA));
    // MPa belongs to the same family as psia, so with psia ticked it has to be clear.
    EXPECT_FALSE(IsChecked(IDC_UNITS_MPA));
    EXPECT_TRUE(IsChecked(IDC_UNITS_OVERSIZE));
    EXPECT_TRUE(IsChecked(IDC_UNITS_MILLILITRE));
}

TEST_F(UnitSelDlgTest, ChoiceAppliesAtOnce) {
    ClickButton(IDC_UNITS_MPA);
    EXPECT_EQ(units.GetActiveUnit(Pressure_T::Instance()), 13);
    // The inverse pressure family has no row in the configured entries; it follows the pressure
    // family. It also adds no entry of its own, as the single recorded change below shows.
    EXPECT_EQ(units.GetActiveUnit(Pressure_Inv_T::Instance()), 13);
    EXPECT_EQ(observer.passes, 1);
    ASSERT_EQ(observer.changes.size(), 1u);
    EXPECT_EQ(observer.changes[0], std::make_pair(Pressure_T::Instance().GetTypeId(), short{13}));

    ClickButton(IDC_UNITS_MICROMETRE);
    EXPECT_EQ(units.GetActiveUnit(SmallLength_T::Instance()), 18);
    EXPECT_EQ(observer.passes, 2);

    // OK keeps what is already active.
    NPlatform::SimulateClick(dialog->GetDlgItem(IDOK));
    // From here on the checks read only the units, because the dialog may be gone.
    ProcessUiEvents();
    EXPECT_EQ(units.GetActiveUnit(Pressure_T::Instance()), 13);
    EXPECT_EQ(units.GetActiveUnit(SmallLength_T::Instance()), 18);
}

TEST_F(UnitSelDlgTest, CancelRestoresTheUnitsOfTheOpening) {
    ClickButton(IDC_UNITS_MPA);
    ClickButton(IDC_UNITS_RADIUS);
    // Makes sure that there is something to undo, otherwise the checks after Cancel would prove
    // nothing.
    ASSERT_EQ(units.GetActiveUnit(CircleArea_T::Instance()), 3);
    // Emptied so that the counts below belong to Cancel alone. The two clicks have already left
    // two changes and two passes.
    observer.changes.clear();
    observer.passes = 0;

    NPlatform::SimulateClick(dialog->GetDlgItem(IDCANCEL));
    ProcessUiEvents();
    EXPECT_EQ(units.GetActiveUnit(Pressure_T::Instance()), 12);
    EXPECT_EQ(units.GetActiveUnit(Pressure_Inv_T::Instance()), 12);
    EXPECT_EQ(units.GetActiveUnit(CircleArea_T::Instance()), 2);
    // Small length was not touched in this test, yet Cancel sets it again like the other four
    // groups, which is why five changes are expected.
    EXPECT_EQ(units.GetActiveUnit(SmallLength_T::Instance()), 0);
    // Every group is set once more, then one pass tells the observers.
    EXPECT_EQ(observer.changes.size(), 5u);
    EXPECT_EQ(observer.passes, 1);
    EXPECT_TRUE(deleted);
}

// Going back to the opening unit is not treated as "nothing changed": the second click must set 12
// and notify again, giving two changes and two passes.
TEST_F(UnitSelDlgTest, ReturningToTheFirstChoiceStillAppliesEachClick) {
    ClickButton(IDC_UNITS_MPA);
    ClickButton(IDC_UNITS_PSIA);
    EXPECT_EQ(units.GetActiveUnit(Pressure_T::Instance()), 12);
    ASSERT_EQ(observer.changes.size(), 2u);
    EXPECT_EQ(observer.changes[1].second, 12);
    EXPECT_EQ(observer.passes, 2);
}

TEST(NumericUnitsTest, NumberFieldFollowsTheActiveUnit) {
    // This is the shared instance, not a local object as in the fixture above. The active pressure
    // unit is therefore remembered here and put back at the end, so that other tests don't inherit
    // MPa.
    CBaseUnits& units = CBaseUnits::Instance();
    const short before = units.GetActiveUnit(Pressure_T::Instance());
    units.SetActiveUnit(Pressure_T::Instance(), 12);
    const TFormatter<double> formatter(UnitExpression(Pressure_T::Instance()), 0.0, 60000.0, 0.0,
                                       SNumberFormat{10, 1, NUMBER_FIXED}, SNumberFormat{0, 1, NUMBER_FIXED});
    // Declared outside the inner block so that the number outlives the form, whose field is given
    // its address.
    TFormattedNumeric<double> pressure(formatter);
    pressure.SetValue(100.0);
    {
        STestData data;
        CMessageFormDlg form(nullptr, IDD_TEST_FORM);
        form.AddField(new CMMNumericEditField<double>(IDC_TEST_PRESSURE, &pressure, IDC_TEST_PRESSURE_LABEL,
                                                      IDC_TEST_PRESSURE_UNITS));
        ASSERT_TRUE(form.CreateModeless(nullptr));
        CStr shown(ControlText(form, IDC_TEST_PRESSURE));
        // Trimmed so that padding around the number doesn't matter.
        EXPECT_EQ(shown.Trim(), CStr(u"100.0"));
        EXPECT_EQ(ControlText(form, IDC_TEST_PRESSURE_UNITS),
                  units.GetLabel(UnitExpression(Pressure_T::Instance()), 1).Value());

        // 100 psi is about 0.68948 MPa. With the one decimal of the format this would read 0.7;
        // two more decimals give 0.689.
        units.SetActiveUnit(Pressure_T::Instance(), 13);
        shown = CStr(ControlText(form, IDC_TEST_PRESSURE));
        // The format keeps its look in the smaller number: two more decimals.
        EXPECT_EQ(shown.Trim(), CStr(u"0.689"));
        EXPECT_EQ(ControlText(form, IDC_TEST_PRESSURE_UNITS), u"MPa");
        // The value itself stays in its base unit.
        EXPECT_DOUBLE_EQ(pressure.GetValue(), 100.0);
    }
    units.SetActiveUnit(Pressure_T::Instance(), before);
}

} // namespace
