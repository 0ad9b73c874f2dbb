// The control-chart definition: its stream against bytes put together field by field, the size,
// every cut, a stored variable the list no longer holds, a damaged x-axis type; the variables a run
// collects; saving into another file while the report stays on its own.
#include "spc/control/SPCControl.h"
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

std::unique_ptr<CSPCControl> Unbound(std::unique_ptr<CT3SPCVarList> list) {
    return std::make_unique<CSPCControl>(nullptr, CFileSpec::NullSpec(), std::move(list), nullptr);
}

// Every header option away from its default, two sample files, two charts.
void FillIn(CSPCControl& report) {
    FillInHeader(report);
    report.xAxisType = CSPCSampleList::kSortDate;
    report.charts[0].SetVariable(CT3SPCVariable(113, 0, 0));
    report.charts[0].limitMode = CControlGraph::kLimitsAtSigma;
    report.charts[2].SetVariable(CT3SPCVariable(118, 20, 0));
    report.charts[2].centerMode = CControlGraph::kCenterAtValue;
    report.charts[2].centerValue.SetValue(0.5);
}

TEST(SPCControlRecord, AClearedReportIsNamedByItsType) {
    auto report = Unbound(ListOf({}));
    EXPECT_EQ(report->GetText(), CStr(u"Control Chart"));
    EXPECT_EQ(report->GetTitle(), CStr(u"SPC Report"));
    EXPECT_EQ(report->logoFile, CStr(u"qvnlogo.emf"));
    EXPECT_EQ(report->showTitle, 1);
    EXPECT_EQ(report->showLogo, 1);
    EXPECT_EQ(report->logoHeight.GetValue(), 0.25);
    EXPECT_EQ(report->logoWidth.GetValue(), 2.0);
    EXPECT_EQ(report->destination.GetDestination(), kDestScreen);
    EXPECT_EQ(report->xAxisType, 0);
    for (const CControlGraph& chart : report->charts)
        EXPECT_FALSE(chart.IsUsed());
}

TEST(SPCControlRecord, TheStreamFieldByFieldAndBackAndEveryCut) {
    auto report = Unbound(ListOf({CT3SPCVariable(113, 0, 0), CT3SPCVariable(118, 20, 0)}));
    FillIn(*report);
    const std::string bytes = Written(*report);
    EXPECT_EQ(report->GetSize(), bytes.size());
    const std::string expected = std::string(1, '\x01') + Written(report->destination) + Raw<short>(0) +
                                 Written(CStr(u"Lab 3 weekly")) + Raw<short>(0) + Written(CStr(u"lab.bmp")) +
                                 Raw<short>(1) + Raw<short>(1) + Raw(0.5) + Raw(3.0) +
                                 Written(report->GetSamples()) + Raw<short>(2) + Written(report->charts[0]) +
                                 Written(report->charts[1]) + Written(report->charts[2]);
    EXPECT_EQ(bytes, expected);

    auto back = Unbound(ListOf({CT3SPCVariable(113, 0, 0), CT3SPCVariable(118, 20, 0)}));
    std::istringstream is(bytes);
    ASSERT_NE(back->Read(is), 0);
    EXPECT_EQ(Written(*back), bytes);
    EXPECT_EQ(back->GetTitle(), CStr(u"Lab 3 weekly"));
    EXPECT_EQ(back->GetSamples().GetSampleCount(), 2);
    EXPECT_EQ(back->charts[2].GetVariable().GetFirst(), 20.0);
    // Run data and the write-back decision are not stored.
    EXPECT_EQ(back->writeBack, 0);

    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        auto damaged = Unbound(ListOf({CT3SPCVariable(113, 0, 0)}));
        FillIn(*damaged);
        std::istringstream part(bytes.substr(0, cut));
        EXPECT_EQ(damaged->Read(part), 0);
        // Cleared: nothing of a half-read definition stays.
        EXPECT_EQ(damaged->GetSamples().GetSampleCount(), 0);
        EXPECT_EQ(damaged->GetTitle(), CStr(u"SPC Report"));
        EXPECT_FALSE(damaged->charts[0].IsUsed());
    }
}

TEST(SPCControlRecord, AStoredVariableTheListNoLongerHoldsClearsItsChart) {
    auto report = Unbound(ListOf({CT3SPCVariable(113, 0, 0), CT3SPCVariable(118, 20, 0)}));
    FillIn(*report);
    const std::string bytes = Written(*report);
    // The list now holds the density at another pressure only.
    auto back = Unbound(ListOf({CT3SPCVariable(113, 0, 0), CT3SPCVariable(118, 30, 0)}));
    std::istringstream is(bytes);
    ASSERT_NE(back->Read(is), 0);
    EXPECT_EQ(back->charts[0].GetVariable().GetId(), 113);
    EXPECT_EQ(back->charts[0].limitMode, CControlGraph::kLimitsAtSigma);
    EXPECT_FALSE(back->charts[2].IsUsed());
    EXPECT_EQ(back->charts[2].centerMode, CControlGraph::kNoCenter);
    EXPECT_EQ(back->charts[2].centerValue.GetValue(), 0.0);
}

TEST(SPCControlRecord, AStoredXAxisType7IsTakenAs0) {
    auto report = Unbound(ListOf({}));
    report->xAxisType = 7;
    const std::string bytes = Written(*report);
    auto back = Unbound(ListOf({}));
    back->xAxisType = 3;
    std::istringstream is(bytes);
    ASSERT_NE(back->Read(is), 0);
    EXPECT_EQ(back->xAxisType, 0);
}

TEST(SPCControlRecord, TheRunCollectsTheUsedChartsInSlotOrder) {
    auto report = Unbound(ListOf({CT3SPCVariable(113, 0, 0), CT3SPCVariable(118, 20, 0)}));
    FillIn(*report);
    CT3SPCVarTable table;
    table.AddCopy(CT3SPCVariable(100, 0, 0));
    CSPCSampleList::ESort sort = CSPCSampleList::kSortByTime;
    report->CollectVariables(table, sort);
    EXPECT_EQ(sort, CSPCSampleList::kSortDate);
    ASSERT_EQ(table.GetCount(), 2);
    EXPECT_EQ(table[0]->GetId(), 113);
    EXPECT_EQ(table[1]->GetId(), 118);
    // The second chart takes the settings of slot 2, which holds its variable.
    EXPECT_EQ(report->SlotOfVariable(0), 0u);
    EXPECT_EQ(report->SlotOfVariable(1), 2u);
    EXPECT_EQ(report->SlotOfVariable(2), CSPCControl::kCharts);
}

class SPCControlFileTest : public NCatalogueTest::CCatalogueTest {};

// A save into another file writes the definition there; the report stays on its own file, so a
// second save changes that one only.
TEST_F(SPCControlFileTest, SavingIntoAnotherFileLeavesTheReportOnItsOwn) {
    CSPCControl report(&catalogue, Spec("SPC_DATA.dat"), ListOf({CT3SPCVariable(113, 0, 0)}), nullptr);
    ASSERT_TRUE(report.IsBound());
    report.charts[0].SetVariable(CT3SPCVariable(113, 0, 0));
    report.SetTitle(CStr(u"first"));
    ASSERT_TRUE(report.WriteToFile(Spec("other.dat")));
    EXPECT_EQ(report.GetFileSpec().GetPath(), Spec("SPC_DATA.dat").GetPath());
    const std::string other = ReadFromDisk("other.dat", CSPCControl::kSubsetType);
    ASSERT_NE(other, "<unreadable>");

    report.SetTitle(CStr(u"second"));
    ASSERT_TRUE(report.WriteToFile(Spec("SPC_DATA.dat")));
    EXPECT_EQ(ReadFromDisk("other.dat", CSPCControl::kSubsetType), other);
    CSPCControl again(&catalogue, Spec("SPC_DATA.dat"), ListOf({CT3SPCVariable(113, 0, 0)}), nullptr);
    EXPECT_EQ(again.GetTitle(), CStr(u"second"));
    EXPECT_EQ(again.charts[0].GetVariable().GetId(), 113);
}

// The manager holds the variable list on the SPC file for editing while an editor saves a chart
// definition into it: the save goes through, the list stays as it was, and both keep the file.
TEST_F(SPCControlFileTest, SavingWhileTheListHoldsTheFileLeavesTheListAlone) {
    auto held = std::make_unique<CT3SPCVarList>(&catalogue, Spec("SPC_DATA.dat"));
    held->AddVariable(CT3SPCVariable(113, 0, 0));
    held->AddVariable(CT3SPCVariable(118, 20, 0));
    ASSERT_TRUE(held->WriteToFile(CFileSpec::NullSpec()));
    const std::string listBytes = Written(*held);

    CSPCControl report(&catalogue, Spec("SPC_DATA.dat"), held->Clone(), nullptr);
    ASSERT_TRUE(report.IsBound());
    report.charts[0].SetVariable(CT3SPCVariable(118, 20, 0));
    report.SetTitle(CStr(u"standing"));
    ASSERT_TRUE(report.WriteToFile(Spec("SPC_DATA.dat")));
    EXPECT_EQ(report.GetFileStatus(), HUB_READ);
    EXPECT_EQ(held->GetFileStatus(), kSPCVarListMode);
    // Both still write: a second save and the list's own.
    report.SetTitle(CStr(u"standing 2"));
    ASSERT_TRUE(report.WriteToFile(Spec("SPC_DATA.dat")));
    ASSERT_TRUE(held->WriteToFile(CFileSpec::NullSpec()));

    CSPCControl again(&catalogue, Spec("SPC_DATA.dat"), held->Clone(), nullptr);
    EXPECT_EQ(again.GetTitle(), CStr(u"standing 2"));
    EXPECT_EQ(again.charts[0].GetVariable().GetId(), 118);
    held.reset();
    CT3SPCVarList fresh(&catalogue, Spec("SPC_DATA.dat"));
    EXPECT_EQ(Written(fresh), listBytes);
}

} // namespace
