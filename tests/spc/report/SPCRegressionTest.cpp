// The regression definition: its stream against bytes put together field by field, the size,
// every cut, a stored variable the list no longer holds, the variables a run collects, and a save
// into the SPC file that leaves the file's other definitions as they were.
#include "spc/regression/SPCRegression.h"
#include "core/data/ByteStream.h"
#include "core/storage/SubsetFile.h"
#include "spc/variables/SPCVarList.h"
#include "spc/variables/T3SPCVariable.h"
#include "tests/core/CatalogueTestSupport.h"
#include "tests/spc/SPCDefinitionTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace NSPCDefinitionTest;

// These tests write a regression definition to bytes, read it back into a second report and
// compare the two, then check what a run collects and what a save leaves in a shared file. The
// reports made here have no catalogue behind them, so their content comes from FillInRegression or
// from a stream. Each report owns its variable list, and a stored variable survives reading only
// if the reading report's own list holds it. That is why the tests choose the second report's list
// with care.
std::unique_ptr<CSPCRegression> UnboundRegression(std::unique_ptr<CT3SPCVarList> list) {
    return std::make_unique<CSPCRegression>(nullptr, CFileSpec::NullSpec(), std::move(list), nullptr);
}

// Has to hold every variable FillInRegression uses, down to the 20 of id 118; otherwise reading
// would clear that slot. Each call builds a new list because the report takes ownership of it.
std::unique_ptr<CT3SPCVarList> ThreeVariables() {
    return ListOf({CT3SPCVariable(100, 0, 0), CT3SPCVariable(113, 0, 0), CT3SPCVariable(118, 20, 0)});
}

// Every header option away from its default, two sample files, x and two y slots with a gap.
void FillInRegression(CSPCRegression& report) {
    FillInHeader(report);
    report.labelPoints = 1;
    report.slots[0].SetVariable(CT3SPCVariable(100, 0, 0));
    report.slots[0].axis.autoScale = 0;
    report.slots[0].axis.minimum.SetValue(0.25);
    report.slots[0].axis.maximum.SetValue(4.5);
    report.slots[1].SetVariable(CT3SPCVariable(113, 0, 0));
    // Slot 2 stays unused, so table position and slot number differ from here on: 118 is the
    // second y variable but sits in slot 3.
    report.slots[3].SetVariable(CT3SPCVariable(118, 20, 0));
    report.slots[3].axis.autoScale = 0;
    report.slots[3].axis.minimum.SetValue(-3.0);
    report.slots[3].axis.maximum.SetValue(7.0);
}

TEST(SPCRegressionRecord, AClearedReportIsNamedByItsTypeWithFourEmptySlots) {
    auto report = UnboundRegression(ListOf({}));
    EXPECT_EQ(report->GetText(), CStr(u"Regression"));
    EXPECT_EQ(report->GetTypeName(), CStr(u"Regression"));
    EXPECT_EQ(report->GetSubsetType(), 576);
    EXPECT_EQ(report->labelPoints, 0);
    for (const SRegressionAxis& slot : report->slots) {
        EXPECT_FALSE(slot.IsUsed());
        EXPECT_EQ(slot.axis.autoScale, 1);
        EXPECT_EQ(slot.axis.minimum.GetValue(), 0.0);
        EXPECT_EQ(slot.axis.maximum.GetValue(), 1000.0);
    }
}

TEST(SPCRegressionRecord, TheStreamFieldByFieldAndBackAndEveryCut) {
    auto report = UnboundRegression(ThreeVariables());
    FillInRegression(*report);
    const std::string bytes = Written(*report);
    EXPECT_EQ(report->GetSize(), bytes.size());
    // The one-character string comes first so that each + joins strings. Raw<short> forces two
    // bytes where a bare 0 or 1 would be written as an int.
    std::string expected = std::string(1, '\x01') + Written(report->destination) + Raw<short>(0) +
                           Written(CStr(u"Lab 3 weekly")) + Raw<short>(0) + Written(CStr(u"lab.bmp")) +
                           Raw<short>(1) + Raw<short>(1) + Raw(0.5) + Raw(3.0) +
                           Written(report->GetSamples()) + Raw<short>(1);
    // Unused slots count too: slot 2 is written in full, so a slot's place in the stream does not
    // depend on which others are used.
    for (SRegressionAxis& slot : report->slots) {
        // The variable's 18 bytes, then the axis options as a container.
        const std::string variable = Written(*slot.variable);
        EXPECT_EQ(variable.size(), 18u);
        expected += variable + Written(slot.axis);
    }
    EXPECT_EQ(bytes, expected);
    // Slot 3's variable: id 118, first parameter 20.
    const std::string slot3 = Raw<short>(118) + Raw(20.0) + Raw(0.0);
    EXPECT_NE(bytes.find(slot3), std::string::npos);

    auto back = UnboundRegression(ThreeVariables());
    std::istringstream is(bytes);
    ASSERT_NE(back->Read(is), 0);
    EXPECT_EQ(Written(*back), bytes);
    EXPECT_EQ(back->labelPoints, 1);
    EXPECT_EQ(back->GetSamples().GetSampleCount(), 2);
    EXPECT_EQ(back->slots[3].GetSize(), report->slots[3].GetSize());
    EXPECT_EQ(back->slots[3].variable->GetFirst(), 20.0);
    EXPECT_EQ(back->slots[3].axis.minimum.GetValue(), -3.0);
    EXPECT_FALSE(back->slots[2].IsUsed());

    // Tries each proper prefix, from no bytes to one byte short. The report is filled in first, so
    // the empty slots and zero counts below can only come from the failed read.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        auto damaged = UnboundRegression(ThreeVariables());
        FillInRegression(*damaged);
        std::istringstream part(bytes.substr(0, cut));
        EXPECT_EQ(damaged->Read(part), 0);
        // Cleared: nothing of a half-read definition stays.
        EXPECT_EQ(damaged->GetSamples().GetSampleCount(), 0);
        EXPECT_EQ(damaged->labelPoints, 0);
        for (const SRegressionAxis& slot : damaged->slots) {
            EXPECT_FALSE(slot.IsUsed());
            EXPECT_EQ(slot.axis.autoScale, 1);
        }
    }
}

// The list now holds the density at another pressure only: slot 3 loses its variable but keeps
// its axis range, and the slots after a cleared one are still read.
TEST(SPCRegressionRecord, AStoredVariableTheListNoLongerHoldsClearsOnlyThatVariable) {
    auto report = UnboundRegression(ThreeVariables());
    FillInRegression(*report);
    // Slot 1 now refers to the same variable as slot 3, so two slots lose theirs. Switching
    // autoScale off and setting 50 makes it visible that the axis options are still read after the
    // variable is dropped.
    report->slots[1].SetVariable(CT3SPCVariable(118, 20, 0));
    report->slots[1].axis.autoScale = 0;
    report->slots[1].axis.maximum.SetValue(50.0);
    const std::string bytes = Written(*report);
    // Id 118 is present but with 30 instead of 20, so a lookup by id alone would wrongly keep the
    // variable.
    auto back = UnboundRegression(
        ListOf({CT3SPCVariable(100, 0, 0), CT3SPCVariable(113, 0, 0), CT3SPCVariable(118, 30, 0)}));
    std::istringstream is(bytes);
    ASSERT_NE(back->Read(is), 0);
    EXPECT_EQ(back->slots[0].variable->GetId(), 100);
    EXPECT_FALSE(back->slots[1].IsUsed());
    EXPECT_EQ(back->slots[1].axis.autoScale, 0);
    EXPECT_EQ(back->slots[1].axis.maximum.GetValue(), 50.0);
    EXPECT_FALSE(back->slots[3].IsUsed());
    EXPECT_EQ(back->slots[3].axis.autoScale, 0);
    EXPECT_EQ(back->slots[3].axis.minimum.GetValue(), -3.0);
    EXPECT_EQ(back->slots[3].axis.maximum.GetValue(), 7.0);
    EXPECT_EQ(back->GetSamples().GetSampleCount(), 2);
}

TEST(SPCRegressionRecord, TheRunCollectsXFirstThenTheUsedYSlotsAndNothingWithoutX) {
    auto report = UnboundRegression(ThreeVariables());
    FillInRegression(*report);
    // The table starts with a foreign variable and the sort with another value, which shows that
    // CollectVariables replaces both instead of adding to them.
    CT3SPCVarTable table;
    table.AddCopy(CT3SPCVariable(121, 0, 0));
    CSPCSampleList::ESort sort = CSPCSampleList::kSortDate;
    report->CollectVariables(table, sort);
    EXPECT_EQ(sort, CSPCSampleList::kSortByTime);
    ASSERT_EQ(table.GetCount(), 3);
    EXPECT_EQ(table[0]->GetId(), 100);
    EXPECT_EQ(table[1]->GetId(), 113);
    EXPECT_EQ(table[2]->GetId(), 118);
    // Maps a table position back to its slot: 1 gives slot 1, 2 skips the empty slot and gives 3,
    // and a position past the last variable gives kSlots.
    EXPECT_EQ(report->SlotOfPosition(1), 1u);
    EXPECT_EQ(report->SlotOfPosition(2), 3u);
    EXPECT_EQ(report->SlotOfPosition(3), CSPCRegression::kSlots);

    // The y slots are still set and the table still holds three entries, so a count of 0 means the
    // call emptied it for want of x.
    report->slots[0].variable->Clear();
    report->CollectVariables(table, sort);
    EXPECT_EQ(table.GetCount(), 0);
}

class SPCRegressionFileTest : public NCatalogueTest::CCatalogueTest {};

// The regression goes into its own subset; the list's and the control chart's stay byte for byte.
TEST_F(SPCRegressionFileTest, SavingLeavesTheListAndTheControlChartAsTheyWere) {
    // Neither text is a real definition, so it comes back equal only if the save carries the
    // subset over unread.
    const std::string listBytes = "the list's own bytes";
    const std::string chartBytes = "the control chart's own bytes";
    MakeFile("SPC_DATA.dat", {{kSPCVarListSubsetType, listBytes}, {577, chartBytes}});
    std::string written;
    {
        CSPCRegression report(&catalogue, Spec("SPC_DATA.dat"), ThreeVariables(), nullptr);
        ASSERT_TRUE(report.IsBound());
        FillInRegression(report);
        ASSERT_TRUE(report.WriteToFile(Spec("SPC_DATA.dat")));
        written = Written(report);
    }
    EXPECT_EQ(ReadFromDisk("SPC_DATA.dat", kSPCVarListSubsetType), listBytes);
    EXPECT_EQ(ReadFromDisk("SPC_DATA.dat", 577), chartBytes);
    // Nothing calls Read here: the constructor itself loads the definition from the file, after
    // the first report is gone.
    CSPCRegression again(&catalogue, Spec("SPC_DATA.dat"), ThreeVariables(), nullptr);
    EXPECT_EQ(Written(again), written);
    EXPECT_EQ(again.GetTitle(), CStr(u"Lab 3 weekly"));
    EXPECT_EQ(again.slots[3].variable->GetId(), 118);
    EXPECT_EQ(again.labelPoints, 1);
}

} // namespace
