// The point lists a script receives: the set starts and the pressure, diameter and volume of
// every row of the prepared table, in base units, read back by a script as floats and ints.
#include "ScriptTestSupport.h"
#include "core/units/BaseUnits.h"
#include "core/units/UnitFamilies.h"
#include "reduction/prepared/T2PreparedData.h"
#include "tests/reduction/ReductionTestSupport.h"

#include <gtest/gtest.h>

using namespace NScriptTest;

namespace {

// Reads the column row by row through the table's own getter, which gives an expected list that
// does not come from GetPointLists.
std::vector<double> TableColumn(const CT2PreparedData& data, int c) {
    std::vector<double> values;
    for (WORD i = 0; i < data.GetTableRowCount(); ++i)
        values.push_back(data.GetTableRow(i).Get(c));
    return values;
}

// Two sets go in: five rising pressures with volumes 0.01 to 0.16, then three falling ones with
// volumes 0.15, 0.125 and 0.11. With two sets the start list has an offset to get right.
class PointLists : public testing::Test {
protected:
    PointLists() {
        std::vector<SPoint> intrusion;
        for (double p : {10.0, 20.0, 40.0, 80.0, 160.0})
            intrusion.push_back({p, 0.001 * p});
        std::vector<SPoint> extrusion;
        for (double p : {100.0, 50.0, 20.0})
            extrusion.push_back({p, 0.1 + 0.0005 * p});
        parts.AddSet(intrusion);
        parts.AddSet(extrusion);
        // The range from 0 to 60000 encloses all sample pressures, which lie between 10 and 160.
        range.pressure[0] = 0;
        range.pressure[1] = 60000;
        data = parts.Make(&range);
        data->Prepare();
    }

    CSampleParts parts;
    SGraphRange range;
    // Declared after parts and range, so it is destroyed before them; Make was given the address
    // of range.
    std::unique_ptr<CT2PreparedData> data;
};

TEST_F(PointLists, HoldTheSetStartsAndTheTablesColumns) {
    std::vector<std::int32_t> starts;
    std::vector<double> pressures, diameters, volumes;
    data->GetPointLists(starts, pressures, diameters, volumes);
    ASSERT_EQ(data->GetDataSetCount(), 2);
    const int n = data->GetPointCount(0);
    // With no points in the first set both starts would be 0, and the next check would say nothing
    // about the offset.
    ASSERT_GT(n, 0);
    // A start is a row index into the flat lists: the first set begins at 0, the second right
    // after the n points of the first.
    EXPECT_EQ(starts, (std::vector<std::int32_t>{0, n}));
    EXPECT_EQ(pressures, TableColumn(*data, COL_PRESSURE));
    EXPECT_EQ(diameters, TableColumn(*data, COL_PORE_DIAMETER));
    EXPECT_EQ(volumes, TableColumn(*data, COL_CUMULATIVE_VOLUME));
    EXPECT_EQ(pressures.size(), data->GetTableRowCount());
    EXPECT_EQ(pressures.front(), 10.0) << "base units, whatever the display";
}

// The display unit decides how the program shows a pressure, never what a script receives: with
// pressures shown in MPa the lists still hold the stored psia values.
TEST_F(PointLists, KeepBaseUnitsWhilePressuresAreShownInMPa) {
    constexpr short kMPa = 13;
    std::vector<std::int32_t> startsPsia;
    std::vector<double> psia, diametersPsia, volumesPsia;
    // The reference lists are taken before the unit changes.
    data->GetPointLists(startsPsia, psia, diametersPsia, volumesPsia);

    // The active unit belongs to a shared instance, so it is remembered here and put back before
    // the checks. An ASSERT between the change and the restore could return early and leave later
    // tests in MPa.
    const short previous = CBaseUnits::Instance().GetActiveUnit(Pressure_T::Instance());
    ASSERT_TRUE(CBaseUnits::Instance().SetActiveUnit(Pressure_T::Instance(), kMPa));
    std::vector<std::int32_t> starts;
    std::vector<double> pressures, diameters, volumes;
    data->GetPointLists(starts, pressures, diameters, volumes);
    // The formatter must be asked while MPa is still active.
    const double shownFirst = PreparedColumnFormatter(COL_PRESSURE).ToDisplay(pressures.front());
    CBaseUnits::Instance().SetActiveUnit(Pressure_T::Instance(), previous);

    // The first pressure of 10 psia must show as 10 * 0.00689476 = 0.0689476. Without this check
    // the test would also pass if the unit change had no effect.
    EXPECT_NEAR(shownFirst, 10.0 * 0.00689476, 1e-6) << "the display really is in MPa";
    // Exact equality is intended: values converted to the display unit and back could differ in
    // their last bits.
    EXPECT_EQ(pressures, psia);
    EXPECT_EQ(diameters, diametersPsia);
    EXPECT_EQ(volumes, volumesPsia);
    EXPECT_EQ(starts, startsPsia);
    EXPECT_EQ(pressures.front(), 10.0);
}

TEST_F(PointLists, AnEmptyPreparedDataSetGivesEmptyLists) {
    CSampleParts empty;
    auto none = empty.Make(&range);
    // Each list starts with one element, so finding it empty afterwards proves that the call
    // replaces old contents instead of leaving or extending them.
    std::vector<std::int32_t> starts{1};
    std::vector<double> pressures{1}, diameters{1}, volumes{1};
    none->GetPointLists(starts, pressures, diameters, volumes);
    EXPECT_TRUE(starts.empty());
    EXPECT_TRUE(pressures.empty());
    EXPECT_TRUE(diameters.empty());
    EXPECT_TRUE(volumes.empty());
}

TEST_F(PointLists, AScriptReadsThemBack) {
    std::vector<std::int32_t> starts;
    std::vector<double> pressures, diameters, volumes;
    data->GetPointLists(starts, pressures, diameters, volumes);
    CPyValue intrusion = CPyValue::Dict();
    intrusion.Set("pressure", CPyValue::FloatList(pressures));
    intrusion.Set("diameter", CPyValue::FloatList(diameters));
    intrusion.Set("volume", CPyValue::FloatList(volumes));
    intrusion.Set("start index", CPyValue::IntList(starts));
    CPyValue byIndex = CPyValue::Dict();
    // The set is keyed by the integer 0, not by a text, which is how the script looks it up in
    // _param['Intrusion'][0].
    byIndex.Set(CPyValue::Int(0), std::move(intrusion));
    CPyValue extra = CPyValue::Dict();
    extra.Set("Intrusion", std::move(byIndex));
    // The type test for the starts is stricter than isinstance, which would also accept a bool.
    // The repr of the first pressure tells the types apart as well: a float gives 10.0, an int
    // would give 10.
    auto job = RunJob("import qvn\n"
                      "i = qvn._param['Intrusion'][0]\n"
                      "ok = all(isinstance(v, float) for v in i['pressure'] + i['diameter'] + i['volume'])\n"
                      "ok = ok and all(type(v) is int for v in i['start index'])\n"
                      "p, v = intrusion()\n"
                      "summary('S').add('s', ['types', 'starts', 'first', 'count'], "
                      "[repr(ok), repr(i['start index']), repr(p[0]), repr(len(p))])\n",
                      extra);
    ASSERT_EQ(job->GetMessageUtf8(), "");
    const auto& rows = job->GetResults().front().GetSummary()->sections[0].rows;
    EXPECT_EQ(U(rows[0].second), "True");
    EXPECT_EQ(U(rows[1].second), "[0, " + std::to_string(starts[1]) + "]");
    EXPECT_EQ(U(rows[2].second), "10.0");
    // The second start equals the length of the first set, so intrusion() must hand back only that
    // set's points and not the whole flat list.
    EXPECT_EQ(U(rows[3].second), std::to_string(starts[1]));
}

} // namespace
