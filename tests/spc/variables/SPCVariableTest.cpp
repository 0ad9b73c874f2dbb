// SPC variables: the 18-byte record, the tables of variables with null entries, the identity rule
// of the density at a pressure, the formats and the four texts of every kind of id.
#include "core/units/BaseUnits.h"
#include "core/units/UnitFamilies.h"
#include "link/DT2Pressure.h"
#include "sample/conditions/SampleDescriptors.h"
#include "spc/formats/SpcFormats.h"
#include "spc/variables/SPCVarTable.h"
#include "spc/variables/SPCVariableRows.h"
#include "spc/variables/T3SPCVariable.h"
#include "support/StreamBytes.h"
#include "tests/core/UnitsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

namespace {

// EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
// value.
std::string WriteBytes(CBaseDataContainer& object) {
    std::ostringstream os;
    EXPECT_NE(object.Write(os), 0);
    return os.str();
}

TEST(SPCVariableRecord, DensityAtTwentyPsiaMatchesTheGoldenBytes) {
    CT3SPCVariable variable(118, 20.0, 0.0);
    const std::string bytes = WriteBytes(variable);
    // The id 118 is 0x76, low byte first in two bytes. Then 20.0 as an eight-byte double,
    // 0x4034000000000000, whose two non-zero bytes come last, and eight zero bytes for the second
    // parameter: 2 + 8 + 8 = 18.
    EXPECT_EQ(bytes, Bytes({0x76, 0x00, 0, 0, 0, 0, 0, 0, 0x34, 0x40, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(variable.GetSize(), bytes.size());

    CT3SPCVariable back;
    std::istringstream is(bytes);
    ASSERT_NE(back.Read(is), 0);
    EXPECT_EQ(back.GetId(), 118);
    EXPECT_EQ(back.GetFirst(), 20.0);
    EXPECT_EQ(back.GetSecond(), 0.0);
}

TEST(SPCVariableRecord, ARecordCutShortClearsTheVariable) {
    CT3SPCVariable full(118, 20.0, 7.0);
    const std::string bytes = WriteBytes(full);
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        // All three fields start non-zero, so the zeros checked below must come from the failed
        // read. That holds even for a cut at 17, where the id and the first parameter were
        // complete in the stream.
        CT3SPCVariable variable(105, 1.0, 2.0);
        std::istringstream is(bytes.substr(0, cut));
        EXPECT_EQ(variable.Read(is), 0);
        EXPECT_EQ(variable.GetId(), 0);
        EXPECT_EQ(variable.GetFirst(), 0.0);
        EXPECT_EQ(variable.GetSecond(), 0.0);
    }
}

// The null stands between two variables, so a reader that gets its length wrong loses step before
// the last entry. Both the size and the written bytes are checked here for the tests that share
// the table.
std::string TableWithNullAtOne() {
    CT3SPCVarTable table;
    table.Add(new CT3SPCVariable(100, 0.0, 0.0));
    table.Add(nullptr);
    table.Add(new CT3SPCVariable(118, 20.0, 0.0));
    const std::string bytes = WriteBytes(table);
    EXPECT_EQ(table.GetSize(), bytes.size());
    return bytes;
}

// A null entry costs only its two-byte flag, so the table takes 3 + 20 + 2 + 20 = 45 bytes. Index
// 1 stays in place as null and is not closed up.
TEST(SPCVarTable, ANullEntryReadsBackAsNullAtItsIndexAndEveryVariableKeepsItsKind) {
    const std::string bytes = TableWithNullAtOne();
    // Version 1, count 3, then per entry the null flag and the record.
    EXPECT_EQ(bytes.size(), 3u + (2 + 18) + 2 + (2 + 18));
    EXPECT_EQ(bytes.substr(0, 3), Bytes({1, 3, 0}));
    CT3SPCVarTable back;
    std::istringstream is(bytes);
    ASSERT_NE(back.Read(is), 0);
    ASSERT_EQ(back.GetCount(), 3);
    EXPECT_EQ(back[1], nullptr);
    // Fatal, because the lines below go through these two pointers.
    ASSERT_NE(back[0], nullptr);
    ASSERT_NE(back[2], nullptr);
    EXPECT_EQ(back[0]->GetId(), 100);
    EXPECT_EQ(back[2]->GetId(), 118);
    EXPECT_EQ(back[2]->GetFirst(), 20.0);
    EXPECT_NE(dynamic_cast<CT3SPCVariable*>(back[2]), nullptr);

    const auto copy = back.Clone();
    ASSERT_EQ(copy->GetCount(), 3);
    EXPECT_EQ((*copy)[1], nullptr);
    // A different address shows that the clone made its own variable and did not take over the
    // pointer.
    EXPECT_NE((*copy)[0], back[0]);
    EXPECT_NE(dynamic_cast<CT3SPCVariable*>((*copy)[2]), nullptr);
    EXPECT_EQ((*copy)[2]->GetFirst(), 20.0);
}

TEST(SPCVarTable, TheBaseCloneCopiesOwnedVariablesAndSharesReferredOnes) {
    // Lives on the stack and is declared before the tables that refer to it. They do not own it,
    // so it must outlive them and they must not delete it.
    CT3SPCVariable kept(113, 0.0, 0.0);
    CSPCVarTable owning(true);
    owning.Add(new CT3SPCVariable(113, 0.0, 0.0));
    const auto ownCopy = owning.Clone();
    EXPECT_TRUE(ownCopy->OwnsElements());
    EXPECT_NE((*ownCopy)[0], owning[0]);
    EXPECT_EQ((*ownCopy)[0]->GetId(), 113);

    CSPCVarTable referring(false);
    referring.Add(&kept);
    const auto refCopy = referring.Clone();
    EXPECT_FALSE(refCopy->OwnsElements());
    // The very same object, not an equal one: a clone of a referring table copies pointers only.
    EXPECT_EQ((*refCopy)[0], &kept);
}

// The same bytes read well into a CT3SPCVarTable, so the refusal comes from the table not owning
// its elements: reading has to create variables, and this table would not own them.
TEST(SPCVarTable, AReferringTableRefusesToRead) {
    const std::string bytes = TableWithNullAtOne();
    CSPCVarTable referring(false);
    std::istringstream is(bytes);
    EXPECT_EQ(referring.Read(is), 0);
    EXPECT_EQ(referring.GetCount(), 0);
}

TEST(SPCVarTable, ATableCutAtEveryByteFailsCleanly) {
    const std::string bytes = TableWithNullAtOne();
    // Some cuts fall exactly between entries, as at 23 (3 + 20). They must fail too, because the
    // count promises three entries.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        CT3SPCVarTable table;
        table.Add(new CT3SPCVariable(130, 0.0, 0.0));
        std::istringstream is(bytes.substr(0, cut));
        EXPECT_EQ(table.Read(is), 0);
    }
}

TEST(SPCVariable, OnlyTheDensityComparesItsParameters) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each pair pins one part of the rule. For 118 both parameters count and are compared exactly,
    // so 10 and 10.0000001 differ. For 113, and for 99, which has no row, the id alone decides.
    const struct {
        const char* name;
        CT3SPCVariable a;
        CT3SPCVariable b;
        bool same;
    } cases[] = {
        {"118 at 10 and at 10.0000001", {118, 10.0, 0.0}, {118, 10.0000001, 0.0}, false},
        {"118 at 10 twice", {118, 10.0, 0.0}, {118, 10.0, 0.0}, true},
        {"118 with another second parameter", {118, 10.0, 0.0}, {118, 10.0, 1.0}, false},
        {"113 with other parameters", {113, 1.0, 2.0}, {113, 5.0, 6.0}, true},
        {"another id", {113, 0.0, 0.0}, {114, 0.0, 0.0}, false},
        {"118 at NaN with itself", {118, nan, 0.0}, {118, nan, 0.0}, false},
        {"an id outside the table", {99, 1.0, 0.0}, {99, 2.0, 0.0}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.IsSameVariable(c.b), c.same) << c.name;
        // A variable is the same as itself unless its pressure is NaN, which does not equal
        // itself. Testing the first parameter alone is enough because the only case with a NaN has
        // id 118.
        EXPECT_EQ(c.a.IsSameVariable(c.a), !std::isnan(c.a.GetFirst())) << c.name;
    }
    // The base kind does not know the pressure variable.
    EXPECT_TRUE(CBaseSPCVariable(118, 10.0, 0.0).IsSameVariable(CBaseSPCVariable(118, 20.0, 0.0)));
}

TEST(SPCVariable, ParameterFlagsAndValidIds) {
    // 7 is a value the calls do not set, so it shows whether the flag was written. It is put back
    // before the id 99 check because the call for 100 has left 0.
    short flag = 7;
    EXPECT_EQ(CT3SPCVariable(118, 0, 0).GetParameterFlag(flag), -1);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(CT3SPCVariable(100, 0, 0).GetParameterFlag(flag), -1);
    EXPECT_EQ(flag, 0);
    flag = 7;
    // An id without a row returns 0 and leaves the flag as it was. The base kind does the same
    // even for 118.
    EXPECT_EQ(CT3SPCVariable(99, 0, 0).GetParameterFlag(flag), 0);
    EXPECT_EQ(flag, 7);
    EXPECT_EQ(CBaseSPCVariable(118, 0, 0).GetParameterFlag(flag), 0);
    const CT3SPCVariable any;
    // Takes the ids on both sides of each end of the table, and 0, the id of the empty variable,
    // which does not count as valid.
    for (short id : {99, 100, 134, 135, 0})
        EXPECT_EQ(any.IsValidId(id), id >= 100 && id <= 134) << id;
    EXPECT_TRUE(CBaseSPCVariable().IsValidId(5));
}

TEST(SPCVariable, EveryVariableSharesItsFormatObject) {
    for (short id = kFirstSPCVariableId; id <= kLastSPCVariableId; ++id) {
        const SSPCVariableRow* row = FindSPCVariableRow(id);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->id, id);
        const TFormattedNumeric<double> numeric = CT3SPCVariable(id, 0, 0).MakeNumeric();
        // Compares addresses and not contents: the numeric must use the row's own format object,
        // not a copy of it.
        EXPECT_EQ(&numeric.GetFormatter(), &row->format()) << id;
        // With no value given, the numeric starts at the default of its format.
        EXPECT_EQ(numeric.GetValue(), row->format().GetDefault()) << id;
    }
    // The loop above only checks the variables against their rows. These three tie rows to named
    // formats, so a row with the wrong format is noticed.
    EXPECT_EQ(&CT3SPCVariable(100, 0, 0).MakeNumeric().GetFormatter(), &DSampleMass::Formatter());
    EXPECT_EQ(&CT3SPCVariable(118, 0, 0).MakeNumeric().GetFormatter(), &DT2Density::Formatter());
    EXPECT_EQ(&CT3SPCVariable(102, 0, 0).MakeNumeric().GetFormatter(), &DEquilTimeValue());
    // Without a row: the generic format, no unit, limits 0 and 0, 5 wide with one digit.
    const CT3SPCVariable outside(99, 0, 0);
    // Id 118 has a row, but the base kind does not use it and falls back to the generic format
    // just as id 99 does.
    const CBaseSPCVariable base(118, 0, 0);
    for (const CBaseSPCVariable* v : std::initializer_list<const CBaseSPCVariable*>{&outside, &base}) {
        const TFormattedNumeric<double> numeric = v->MakeNumeric();
        EXPECT_EQ(&numeric.GetFormatter(), &SPCGenericFormat());
        EXPECT_EQ(numeric.GetFormatter().GetMinimum(), 0.0);
        EXPECT_EQ(numeric.GetFormatter().GetMaximum(), 0.0);
        EXPECT_EQ(numeric.GetFormatter().GetRawDisplayFormat(), (SNumberFormat{5, 1, NUMBER_FIXED}));
        EXPECT_TRUE(numeric.GetFormatter().GetUnits().IsEmpty());
    }
    EXPECT_DOUBLE_EQ(CT3SPCVariable(100, 0, 0).MakeNumeric(2.5).GetValue(), 2.5);
}

TEST(SPCVariable, TheKeepRulesAndSourcesOfTheTable) {
    // 106 and 102 share a source, as do 107 and 103, so only their strings tell 106 and 102 apart.
    EXPECT_EQ(FindSPCVariableRow(106)->source, FindSPCVariableRow(102)->source);
    EXPECT_EQ(FindSPCVariableRow(107)->source, FindSPCVariableRow(103)->source);
    EXPECT_NE(FindSPCVariableRow(106)->strings, FindSPCVariableRow(102)->strings);
    EXPECT_EQ(FindSPCVariableRow(99), nullptr);
    EXPECT_EQ(FindSPCVariableRow(135), nullptr);
    // Each box once, 101 to 135, in editor order.
    const auto& order = SPCEditorOrder();
    // The box number follows from the position in the editor: position 0 is box 101 and position
    // 16 is box 117. Moving an id in the order means its box number has to change with it.
    for (std::size_t p = 0; p < order.size(); ++p)
        EXPECT_EQ(FindSPCVariableRow(order[p])->box, 101 + static_cast<int>(p)) << order[p];
}

TEST(SPCVariableTexts, TheEmptyVariableIsNoneInAllFourTextsOfBothKinds) {
    const CStr none(CBaseSPCVariable::kNoneStringId);
    // Without this, a missing string would make all the comparisons below pass as empty against
    // empty.
    ASSERT_FALSE(none.IsEmpty());
    const CBaseSPCVariable base;
    const CT3SPCVariable porosimetry;
    for (const CBaseSPCVariable* v : std::initializer_list<const CBaseSPCVariable*>{&base, &porosimetry}) {
        EXPECT_EQ(v->GetColumnText(), none);
        EXPECT_EQ(v->GetListText(), none);
        EXPECT_EQ(v->GetNameText(), none);
        EXPECT_EQ(v->GetAxisText(), none);
    }
}

TEST(SPCVariableTexts, IdsBelowTheTableHaveNoText) {
    // Starts at 1 because id 0 is the empty variable, which does have a text.
    for (short id = 1; id < 100; ++id) {
        const CT3SPCVariable v(id, 0, 0);
        EXPECT_TRUE(v.GetColumnText().IsEmpty()) << id;
        EXPECT_TRUE(v.GetListText().IsEmpty()) << id;
        EXPECT_TRUE(v.GetNameText().IsEmpty()) << id;
        EXPECT_TRUE(v.GetAxisText().IsEmpty()) << id;
    }
}

TEST(SPCVariableTexts, EveryPlainIdShowsItsOwnStrings) {
    // Stops at 131 because 132 to 134 take their names from the default sample and not from fixed
    // strings.
    for (short id = kFirstSPCVariableId; id <= 131; ++id) {
        const SSPCVariableRow* row = FindSPCVariableRow(id);
        if (row->text != ESPCTextForm::Plain)
            continue;
        const CT3SPCVariable v(id, 0, 0);
        // The four strings of a row stand in the order column, list, name, axis. Swapping two of
        // them in a row would put the wrong text in its place.
        EXPECT_EQ(v.GetColumnText(), CStr(row->strings[0])) << id;
        EXPECT_EQ(v.GetListText(), CStr(row->strings[1])) << id;
        EXPECT_EQ(v.GetNameText(), CStr(row->strings[2])) << id;
        EXPECT_EQ(v.GetAxisText(), CStr(row->strings[3])) << id;
        // A missing string would match itself as empty in the checks above, so the list text must
        // also hold something.
        EXPECT_FALSE(v.GetListText().IsEmpty()) << id;
    }
    EXPECT_NE(CT3SPCVariable(106, 0, 0).GetListText(), CT3SPCVariable(102, 0, 0).GetListText());
}

// Find gives -1 when the part is absent, while 0 is a match at the very start.
bool Contains(const CStr& text, const CStr& part) {
    return text.Find(part) != -1;
}

TEST(SPCVariableTexts, TheUnitsFormFollowsTheActiveUnits) {
    // The active units sit in the one CBaseUnits instance that other tests share, so this is set
    // up before the first change.
    CActiveUnitsRestore restore;
    const CT3SPCVariable volume(113, 0, 0);
    CBaseUnits::Instance().SetActiveUnit(Intrusion_T::Instance(), 66);
    for (const CStr& text :
         {volume.GetColumnText(), volume.GetListText(), volume.GetNameText(), volume.GetAxisText()})
        EXPECT_TRUE(Contains(text, CStr(u"mL/g"))) << text;
    // The placeholder for the unit must have been replaced, not left in the text next to it.
    EXPECT_FALSE(Contains(volume.GetListText(), CStr(u"%1%")));
    CBaseUnits::Instance().SetActiveUnit(Intrusion_T::Instance(), 67);
    // The same variable shows the new unit without being built again, so the text is put together
    // when it is asked for.
    EXPECT_TRUE(Contains(volume.GetListText(), CStr(u"µL/g"))) << volume.GetListText();
}

TEST(SPCVariableTexts, ThePressureFormShowsThePressureInTheActiveUnit) {
    CActiveUnitsRestore restore;
    const CT3SPCVariable density(118, 20.0, 0.0);
    // With unit 12 active the stored 20.0 appears unchanged as 20.00 psia, so the first parameter
    // is held in psia whatever unit is shown.
    CBaseUnits::Instance().SetActiveUnit(Pressure_T::Instance(), 12);
    EXPECT_TRUE(Contains(density.GetListText(), CStr(u"20.00 psia"))) << density.GetListText();
    EXPECT_TRUE(Contains(density.GetAxisText(), CStr(u"20.00 psia")));
    CBaseUnits::Instance().SetActiveUnit(Pressure_T::Instance(), 13);
    // Only the start of the figure is looked for below, so 0.138 and 0.1379 both pass. With two
    // decimals it would read 0.14 and fail.
    const CStr mpa = density.GetListText();
    EXPECT_TRUE(Contains(mpa, CStr(u"MPa"))) << mpa;
    // 20 psia is 0.1379 MPa.
    EXPECT_TRUE(Contains(mpa, CStr(u"0.13"))) << mpa;
    EXPECT_FALSE(Contains(mpa, CStr(u"psia"))) << mpa;
}

} // namespace
