/*
 * Checks how a list of unit families is built, ordered, labelled and used to convert values. A
 * UnitExpression holds the families; the single CBaseUnits instance holds the active units and
 * applies the list to a number. Order matters throughout: Add and the two-family constructor put
 * the later family in front, a product puts it at the end, and copying turns the list round. Tests
 * that change an active unit declare a CActiveUnitsRestore first, because that state is shared by
 * the whole process.
 */
#include "UnitsTestSupport.h"

#include "core/units/BaseUnits.h"
#include "core/units/UnitExpression.h"
#include "core/units/UnitFamilies.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The text starts as "stale" so that a label which is only appended to, or never written, makes
// the comparison fail. An empty expression must therefore clear it.
std::u16string Label(const UnitExpression& expression, int style = 1) {
    CStr out(u"stale");
    return UnitExpression::GetLabel(out, expression, style).Value();
}

TEST(UnitExpression, EmptyIsDimensionless) {
    const UnitExpression none;
    EXPECT_EQ(none.GetCount(), 0);
    EXPECT_EQ(Label(none), u"");
    EXPECT_EQ(CBaseUnits::Instance().ToDisplay(12.5, none), 12.5);
    EXPECT_EQ(CBaseUnits::Instance().ToBase(12.5, none), 12.5);
    EXPECT_EQ(CBaseUnits::Instance().GetScale(none), 1.0);
}

TEST(UnitExpression, AddPutsANewFamilyInFrontAndKeepsFamiliesUnique) {
    UnitExpression expression(Pressure_T::Instance());
    expression.Add(Time_Minutes_T::Instance());
    EXPECT_EQ(expression.GetCount(), 2);
    EXPECT_EQ(expression.GetAt(0).GetTypeId(), Time_Minutes_T::Instance().GetTypeId());
    EXPECT_EQ(expression.GetAt(1).GetTypeId(), Pressure_T::Instance().GetTypeId());
    // A copy of a family is the same family.
    expression.Add(CUnitsType(Pressure_T::Instance()));
    EXPECT_EQ(expression.GetCount(), 2);
    EXPECT_EQ(UnitExpression(Pressure_T::Instance(), Pressure_T::Instance()).GetCount(), 1);
    // Beyond the count stands the invalid family.
    EXPECT_EQ(expression.GetAt(2).GetTypeId(), InvalidUnits_T::Instance().GetTypeId());
    expression.Clear();
    EXPECT_EQ(expression.GetCount(), 0);
    EXPECT_TRUE(expression.IsEmpty());
}

TEST(UnitExpression, LabelsJoinWithADotExceptBeforeADivision) {
    CActiveUnitsRestore restore;
    // b is added last and so comes first.
    EXPECT_EQ(Label(UnitExpression(Time_Minutes_T::Instance(), Pressure_T::Instance())), u"psia\u00B7min");
    EXPECT_EQ(Label(UnitExpression(Pressure_Inv_T::Instance(), IntrusionSpecific_T::Instance())),
              u"mL/g/psia");
    // Three families, the second a division: no dot before it, a dot after it.
    const UnitExpression three =
        UnitExpression(Pressure_Inv_T::Instance(), Volume_T::Instance()) * Time_Minutes_T::Instance();
    EXPECT_EQ(Label(three), u"mL/psia\u00B7min");
    // The active units decide the parts.
    CBaseUnits::Instance().SetActiveUnit(Pressure_T::Instance(), 13);
    // The unit was set on Pressure_T, yet the label of the inverse family changes with it, so the
    // two follow one active choice.
    EXPECT_EQ(Label(three), u"mL/MPa\u00B7min");
    // Style 0 names the units as they are chosen.
    EXPECT_EQ(Label(UnitExpression(Pressure_Inv_T::Instance()), 0), u"1/MPa");
}

// The copy constructor and assignment both turn [IntrusionSpecific, Pressure_Inv] into
// [Pressure_Inv, IntrusionSpecific], the order that adding front to back yields. Code that copies
// an expression once therefore changes its label.
TEST(UnitExpression, CopyingReversesTheOrderAndACopyOfACopyRestoresIt) {
    const UnitExpression original(Pressure_Inv_T::Instance(), IntrusionSpecific_T::Instance());
    const UnitExpression copy(original);
    UnitExpression copyOfCopy;
    copyOfCopy = copy;
    EXPECT_EQ(Label(original), u"mL/g/psia");
    EXPECT_EQ(Label(copy), u"/psia\u00B7mL/g");
    EXPECT_EQ(Label(copyOfCopy), u"mL/g/psia");
}

TEST(UnitExpression, AssigningToItselfKeepsTheFamilies) {
    UnitExpression expression(Pressure_Inv_T::Instance(), IntrusionSpecific_T::Instance());
    UnitExpression& same = expression;
    // Clearing the target before reading the source would empty both here. The order also stays as
    // it was, unlike in a real copy.
    expression = same;
    EXPECT_EQ(expression.GetCount(), 2);
    EXPECT_EQ(Label(expression), u"mL/g/psia");
}

TEST(UnitExpression, ProductAppendsAtTheEnd) {
    const UnitExpression base(Volume_T::Instance(), Pressure_Inv_T::Instance());
    const UnitExpression product = base * Time_Minutes_T::Instance();
    ASSERT_EQ(product.GetCount(), 3);
    EXPECT_EQ(product.GetAt(0).GetTypeId(), base.GetAt(0).GetTypeId());
    EXPECT_EQ(product.GetAt(1).GetTypeId(), base.GetAt(1).GetTypeId());
    EXPECT_EQ(product.GetAt(2).GetTypeId(), Time_Minutes_T::Instance().GetTypeId());
    EXPECT_EQ((product * Volume_T::Instance()).GetCount(), 3);
}

TEST(UnitExpression, AFamilyWithoutShownLabelStillScales) {
    CActiveUnitsRestore restore;
    const UnitExpression poreSize(SmallLength_T::Instance(), CircleArea_T::Instance());
    CBaseUnits& units = CBaseUnits::Instance();
    EXPECT_EQ(Label(poreSize), u"nm");
    units.SetActiveUnit(CircleArea_T::Instance(), 3);
    EXPECT_EQ(Label(poreSize), u"nm");
    // The family with the hidden label still supplies the factor 0.05, so 100 × 0.05 = 5 is shown
    // as "nm".
    EXPECT_DOUBLE_EQ(units.ToDisplay(100.0, poreSize), 5.0);
    EXPECT_DOUBLE_EQ(units.GetScale(poreSize), 0.05);
    // Alone, it shows its own label.
    EXPECT_EQ(Label(UnitExpression(CircleArea_T::Instance())), u"radius");
}

// The match is one-way and ignores position: Pressure stands second in rate and still matches,
// while rate has a time family that pressure lacks. The empty expression matches the empty one but
// not pressure, so it does not count as a subset.
TEST(UnitExpression, MatchesFamilies) {
    const UnitExpression none;
    const UnitExpression pressure(Pressure_T::Instance());
    const UnitExpression rate(Pressure_T::Instance(), Time_Minutes_T::Instance());
    EXPECT_TRUE(none.MatchesFamilies(UnitExpression()));
    EXPECT_TRUE(pressure.MatchesFamilies(rate));
    EXPECT_FALSE(rate.MatchesFamilies(pressure));
    EXPECT_FALSE(pressure.MatchesFamilies(none));
    EXPECT_FALSE(none.MatchesFamilies(pressure));
}

TEST(UnitExpression, ToBaseUndoesToDisplayWithOffsets) {
    CActiveUnitsRestore restore;
    CBaseUnits& units = CBaseUnits::Instance();
    units.SetActiveUnit(AbsTemp_T::Instance(), 53);
    units.SetActiveUnit(Pressure_T::Instance(), 21);
    // Front to back: Celsius first, then the kPa factor.
    const UnitExpression expression(Pressure_T::Instance(), AbsTemp_T::Instance());
    // 300 − 273.15 = 26.85, and × 6.8947 gives about 185.12; the other order would give about
    // 1795.27. ToBase has to run back to front, dividing before it adds the offset.
    const double display = units.ToDisplay(300.0, expression);
    EXPECT_NEAR(display, 26.85 * 6.8947332607512255, 1e-9);
    EXPECT_NEAR(units.ToBase(display, expression), 300.0, 1e-9);
    // The scale leaves offsets out: 1 for the temperature times 6.8947 for the pressure.
    EXPECT_DOUBLE_EQ(units.GetScale(expression), 6.8947332607512255);
}

} // namespace
