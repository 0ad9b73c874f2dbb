// The interval lists of a porosimetry table: the value a new entry gets, neighbours that print
// alike, the reset to one default entry, and the data set's record of both versions.
#include "hgreports/table/TabularDataSet.h"
#include "core/data/ByteStream.h"
#include "core/units/DHGPoreSize.h"
#include "hgreports/table/TableIds.h"
#include "hgreports/table/TabularList.h"
#include "link/DT2Pressure.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/model/TableColumnInfo.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

// Replaces all that the list holds, so the default entry of a newly built set does not stay in
// front of the test's values.
void Fill(CTabularList& list, std::initializer_list<double> values) {
    list.RemoveAll();
    for (double v : values)
        list.Add(v);
}

// One call of SuggestValue: the kind picks the list, the values are its entries, and the index is
// the position of the new entry. An index equal to the number of values means an append.
struct SSuggestCase {
    WORD kind;
    std::vector<double> values;
    WORD index;
    double expected;
};

class SuggestValueTest : public testing::TestWithParam<SSuggestCase> {};

TEST_P(SuggestValueTest, NewEntryLiesBetweenOrBeyondItsNeighbours) {
    const SSuggestCase& c = GetParam();
    CTabularDataSet set(c.kind);
    CTabularList& list = *set.GetCurrentList();
    // A new set starts with one default entry in its list. Without this the indexes would be off
    // by one, and the empty percent case would not be empty.
    list.RemoveAll();
    for (double v : c.values)
        list.Add(v);
    EXPECT_DOUBLE_EQ(list.SuggestValue(c.index), c.expected);
}

// With two entries the expected value continues their step: 20 + 10 = 30 after the end, 10 - 10 =
// 0 before the start, which is raised to 0.1. A lone pore size is doubled after it and halved
// before it. Results outside the limits land on them: 60900 + 900 = 61800 becomes 61000.
INSTANTIATE_TEST_SUITE_P(
    Lists, SuggestValueTest,
    testing::Values(SSuggestCase{TABULAR_PRESSURE, {10, 20}, 2, 30},          // append
                    SSuggestCase{TABULAR_PRESSURE, {10, 20}, 0, 0.1},         // 0 lies below the limit
                    SSuggestCase{TABULAR_PRESSURE, {10, 20}, 1, 15},          // between
                    SSuggestCase{TABULAR_PRESSURE, {60000, 60900}, 2, 61000}, // beyond the upper limit
                    SSuggestCase{TABULAR_PORE_SIZE, {1000}, 1, 2000},
                    SSuggestCase{TABULAR_PORE_SIZE, {1000}, 0, 500},
                    SSuggestCase{TABULAR_PORE_SIZE, {40000000}, 1, 50000000}, // 80,000,000 is too large
                    SSuggestCase{TABULAR_PORE_SIZE, {8}, 0, 5},               // 4 is too small
                    SSuggestCase{TABULAR_PERCENT, {}, 0, 0}));

TEST(TabularListTest, NeighboursThatPrintAlikeAreRefused) {
    CTabularDataSet set(TABULAR_PRESSURE);
    CTabularList& list = *set.GetCurrentList();
    Fill(list, {10, 20, 30});
    // 25 differs from both neighbours, 10 and 30; the next two checks repeat one neighbour each.
    EXPECT_TRUE(list.CanSetValueAt(1, 25));
    EXPECT_FALSE(list.CanSetValueAt(1, 10));
    EXPECT_FALSE(list.CanSetValueAt(1, 30));
    // Edit texts, not values, are compared: the third decimal does not print.
    EXPECT_FALSE(list.CanSetValueAt(0, 20.0001));
    // Order is not required.
    EXPECT_TRUE(list.CanSetValueAt(0, 50));
    EXPECT_FALSE(list.CanSetValueAt(3, 40)) << "index past the end";
    EXPECT_FALSE(list.CanSetValueAt(1, 70000)) << "outside the limits";
    Fill(list, {10});
    // A lone entry has no neighbours to clash with, so even its own value is accepted. In the
    // emptied list below, index 0 is already past the end.
    EXPECT_TRUE(list.CanSetValueAt(0, 10));
    list.RemoveAll();
    EXPECT_FALSE(list.CanSetValueAt(0, 10));
}

TEST(TabularListTest, SetValueKeepsLimitsAndInsertStopsAtTheMaximum) {
    CTabularDataSet set(TABULAR_PRESSURE);
    CTabularList& list = *set.GetCurrentList();
    // Index 0 exists because a new list holds its default entry; index 1 does not, so the later
    // call there is refused.
    EXPECT_TRUE(list.SetValueAt(0, 100));
    EXPECT_FALSE(list.SetValueAt(0, 0.01));
    EXPECT_FALSE(list.SetValueAt(1, 100));
    // The refused calls must leave the stored value untouched.
    EXPECT_DOUBLE_EQ(list.GetAt(0), 100);
    // Each pass appends a value one above the current count: 2, 3 and so on behind the 100. No two
    // neighbours print alike and all lie within the limits, so only the maximum can stop the
    // insertion.
    while (list.GetCount() < CTabularList::kMaxEntries)
        ASSERT_TRUE(list.InsertAt(list.GetCount(), 1 + list.GetCount()));
    // The 2,501st row is refused.
    EXPECT_FALSE(list.InsertAt(list.GetCount(), 5000));
    EXPECT_EQ(list.GetCount(), CTabularList::kMaxEntries);
}

TEST(TabularListTest, ClearingLeavesOneDefaultEntry) {
    CTabularDataSet set(TABULAR_PORE_SIZE);
    for (WORD kind : {TABULAR_PRESSURE, TABULAR_PORE_SIZE, TABULAR_PERCENT}) {
        // Fills all three lists, not just the current one, since the reset has to reach each of
        // them while keeping the kind.
        CTabularList& list = *set.GetList(kind);
        Fill(list, {7, 8, 9});
    }
    set.Reset();
    EXPECT_EQ(set.GetKind(), TABULAR_PORE_SIZE);
    // Paired by index with the kinds below. The pore size default is derived from the formatter's
    // maximum, 50,000,000 / 10 = 5,000,000, and the last check pins that figure.
    const std::vector<double> defaults{0.1, DHGPoreSize::Formatter().GetMaximum() / 10, 0};
    const std::vector<WORD> kinds{TABULAR_PRESSURE, TABULAR_PORE_SIZE, TABULAR_PERCENT};
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        CTabularList& list = *set.GetList(kinds[i]);
        ASSERT_EQ(list.GetCount(), 1) << i;
        EXPECT_DOUBLE_EQ(list.GetAt(0), defaults[i]) << i;
        EXPECT_DOUBLE_EQ(list.GetDefaultValue().GetValue(), defaults[i]) << i;
    }
    EXPECT_DOUBLE_EQ(defaults[1], 5000000);
}

TEST(TabularDataSetTest, KindTwoHasNoCurrentList) {
    CTabularDataSet set(TABULAR_NONE);
    // Callers must be ready for null here; with a real kind the pointer is the set's own list, not
    // a copy.
    EXPECT_EQ(set.GetCurrentList(), nullptr);
    set.SetKind(TABULAR_PERCENT);
    EXPECT_EQ(set.GetCurrentList(), set.GetList(TABULAR_PERCENT));
}

// Builds a list's record by hand: a byte of 1, the count as a WORD, one double, then the values.
// The count must be a WORD and the fill 0 for the byte comparison with the set's own output to
// hold.
std::string ListRecord(std::initializer_list<double> values, double fill = 0) {
    std::ostringstream os;
    NStream::Write(os, static_cast<BYTE>(1));
    NStream::Write(os, static_cast<WORD>(values.size()));
    NStream::Write(os, fill);
    for (double v : values)
        NStream::Write(os, v);
    return os.str();
}

// The start of a set's record. The list records follow in a fixed order: pressure, pore size and,
// in version 2, percent.
std::string SetHeader(BYTE version, WORD kind) {
    std::ostringstream os;
    NStream::Write(os, version);
    NStream::Write(os, kind);
    return os.str();
}

TEST(TabularDataSetTest, VersionOneKeepsItsPercentList) {
    CTabularDataSet set;
    // Filled before the read, because a version 1 record carries no percent list and must leave
    // this one as it was.
    Fill(*set.GetList(TABULAR_PERCENT), {25, 50, 75});
    std::istringstream is(SetHeader(1, TABULAR_PORE_SIZE) + ListRecord({10, 100}) + ListRecord({2000, 1000}));
    ASSERT_NE(set.Read(is), 0);
    EXPECT_EQ(set.GetKind(), TABULAR_PORE_SIZE);
    EXPECT_EQ(set.GetList(TABULAR_PRESSURE)->GetCount(), 2);
    EXPECT_DOUBLE_EQ(set.GetList(TABULAR_PORE_SIZE)->GetAt(1), 1000);
    EXPECT_EQ(set.GetList(TABULAR_PERCENT)->GetCount(), 3);
    EXPECT_DOUBLE_EQ(set.GetList(TABULAR_PERCENT)->GetAt(2), 75);
}

TEST(TabularDataSetTest, VersionTwoRoundTripsAndBadRecordsFail) {
    CTabularDataSet set(TABULAR_PERCENT);
    Fill(*set.GetList(TABULAR_PERCENT), {10, 90});
    std::ostringstream os;
    ASSERT_NE(set.Write(os), 0);
    EXPECT_EQ(os.str().size(), set.GetSize());
    // Compared byte for byte: the two lists the test never touched are written too, each with its
    // default entry.
    EXPECT_EQ(os.str(), SetHeader(2, TABULAR_PERCENT) + ListRecord({0.1}) + ListRecord({5000000}) +
                            ListRecord({10, 90}));
    // Starts with another kind, so the percent kind found after the read can only come from the
    // record.
    CTabularDataSet copy(TABULAR_PRESSURE);
    std::istringstream is(os.str());
    ASSERT_NE(copy.Read(is), 0);
    EXPECT_EQ(copy.GetKind(), TABULAR_PERCENT);
    EXPECT_DOUBLE_EQ(copy.GetList(TABULAR_PERCENT)->GetAt(1), 90);

    // Versions 3 and 0 without lists, a version 2 record that ends after the first of its three
    // lists, and one cut off inside that first list. Each must make Read return 0.
    for (const std::string& bad : {SetHeader(3, 0), SetHeader(0, 0), SetHeader(2, 0) + ListRecord({1, 2}),
                                   SetHeader(2, 0) + ListRecord({1}).substr(0, 7)}) {
        std::istringstream in(bad);
        EXPECT_EQ(copy.Read(in), 0);
    }
}

TEST(TabularDataSetTest, SettingsShowTheKindAndTheCurrentList) {
    CTempHome home;
    CTabularDataSet set(TABULAR_PRESSURE);
    Fill(*set.GetCurrentList(), {10, 20});
    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"Settings"));
    // The call returns the last item it appended, here the table of entries; the cast gives null
    // if it is anything else.
    auto* last = dynamic_cast<CReportTableData*>(set.AppendSettingsReport(type, &model, 1, nullptr));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(type->GetItemCount(), 2);
    EXPECT_EQ(last->GetTitle(), CStr(IDS_TABULAR_PRESSURE_TITLE));
    // The first column numbers the entries from 1, so row 1 reads 2, while the entry itself is 20.
    EXPECT_EQ(std::string(last->GetColumn(0)->GetCellText(1).GetNarrow()), "2");

    CTabularDataSet none(TABULAR_NONE);
    CReportTypeData* other = model.AddReportType(CStr(u"None"));
    // Without a current list only the one item is appended, yet the result is still not null.
    EXPECT_NE(none.AppendSettingsReport(other, &model, 1, nullptr), nullptr);
    EXPECT_EQ(other->GetItemCount(), 1);
}

} // namespace
