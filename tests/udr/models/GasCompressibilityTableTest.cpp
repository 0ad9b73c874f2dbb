/*
 * Checks the gas compressibility table and the container around it, both as stored records and as
 * sources of answers. A plain struct holds the field values, TableBytes lays them out as a stream
 * of the wanted version, and ReadTable or MakeTable turns that stream into a table, so the tests
 * of the calculations depend on Read as well. The stream tests compare what is written back with
 * the expected bytes and expect a failed read to leave a table that writes like a new one. The
 * others query compressibility, saturation lines and a curve at points worked out from formulas or
 * small tables.
 */
#include "udr/models/GasCompressibilityTable.h"
#include "udr/models/CompressibilityDataContainer.h"

#include "udr/models/ModelTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>
#include <vector>

using NModelTest::CBytes;

namespace {

// Field values of one stored table, with defaults that Read accepts. The nine scalars all differ,
// so two of them read in the wrong order show up in the round trip. The matrix has a row for each
// entry of rows and a column for each temperature, and the four curves run along the temperatures.
// A test may shorten one of these alone: Read still accepts a matrix or curve that disagrees in
// length with its axis.
struct STable {
    double scalar1 = 1.5;
    double scalar2 = 2.5;
    std::int32_t scalar3 = -3;
    double scalar4 = 4.5;
    double scalar5 = 5.5;
    double highestTemperature = 400;
    double highestPressure = 1e6;
    double scalar8 = 8.5;
    double scalar9 = 9.5;
    std::vector<double> rows = {0, 100, 200};
    std::vector<double> temperatures = {250, 300, 350};
    std::vector<std::vector<double>> table = {{1, 1, 1}, {0.98, 0.99, 0.995}, {0.96, 0.97, 0.99}};
    std::vector<double> saturation1 = {10, 20, 40};
    // The zero marks a temperature at which the second curve holds no value; it must come through
    // the round trip unchanged.
    std::vector<double> saturation2 = {11, 0, 41};
    std::vector<double> curve3 = {3, 3.5, 4};
    std::vector<double> curve4 = {0, 2, 4};
};

// The stream of a table as the given version lays it out, field by field.
std::string TableBytes(const STable& t, int version) {
    CBytes out;
    out.U8(version);
    // Only the layout is capped, not the version byte written above: version 9 gives a 9 followed
    // by a version 6 body, which is how the tests imitate a newer program.
    const int v = std::min(version, 6);
    // Each field appears from some version on but keeps its place in the newest layout, so
    // scalar3, new in version 5, goes between scalar2 and scalar4 and not at the end. A version 1
    // stream is just the version byte, the two axes and the matrix.
    if (v > 2)
        out.F64(t.scalar1);
    if (v > 3)
        out.F64(t.scalar2);
    if (v > 4)
        out.I32(t.scalar3);
    if (v > 2)
        out.F64(t.scalar4);
    if (v > 5)
        out.F64(t.scalar5);
    if (v > 2)
        out.F64(t.highestTemperature).F64(t.highestPressure).F64(t.scalar8).F64(t.scalar9);
    out.Doubles(t.rows).Doubles(t.temperatures).Matrix(t.table);
    if (v == 2)
        out.Text(CStr(u"a name the table once carried"));
    if (v > 1)
        out.Doubles(t.saturation1);
    if (v > 2)
        out.Doubles(t.saturation2);
    if (v > 1)
        out.Doubles(t.curve3).Doubles(t.curve4);
    return out.Str();
}

// For streams that must be accepted; tests of refusal call Read themselves. The checks are EXPECT
// because fatal gtest assertions work only in functions returning void. Looking for the end of the
// stream catches a Read that reports success but leaves bytes behind.
CGasCompressibilityTable ReadTable(const std::string& bytes) {
    CGasCompressibilityTable table;
    std::istringstream is(bytes, std::ios::binary);
    EXPECT_TRUE(table.Read(is));
    EXPECT_EQ(is.peek(), std::char_traits<char>::eof());
    return table;
}

// Version 6 carries all the fields of the struct, so none of them is replaced by a default on the
// way.
CGasCompressibilityTable MakeTable(const STable& t) {
    return ReadTable(TableBytes(t, 6));
}

// Gives a std::vector, so a comparison with the struct's fields checks the length along with the
// values.
std::vector<double> Values(const CDoubleArray& a) {
    return {a.begin(), a.end()};
}

// The margin grows with the expected value: 1e-12 around 250 allows 2.5e-10. An expected zero
// would leave no margin at all.
void ExpectRelative(double actual, double expected, double tolerance, const std::string& what) {
    EXPECT_NEAR(actual, expected, tolerance * std::fabs(expected)) << what;
}

} // namespace

TEST(GasCompressibilityTableTest, SixthVersionRoundTrip) {
    const STable t;
    const std::string bytes = TableBytes(t, 6);
    const CGasCompressibilityTable table = ReadTable(bytes);
    EXPECT_EQ(table.GetScalar1(), 1.5);
    EXPECT_EQ(table.GetScalar2(), 2.5);
    EXPECT_EQ(table.GetScalar3(), -3);
    EXPECT_EQ(table.GetScalar4(), 4.5);
    EXPECT_EQ(table.GetScalar5(), 5.5);
    EXPECT_EQ(table.GetHighestTemperature(), 400);
    EXPECT_EQ(table.GetHighestPressure(), 1e6);
    EXPECT_EQ(table.GetScalar8(), 8.5);
    EXPECT_EQ(table.GetScalar9(), 9.5);
    EXPECT_EQ(Values(table.GetRowAxis()), t.rows);
    EXPECT_EQ(Values(table.GetTemperatures()), t.temperatures);
    EXPECT_EQ(Values(table.GetSaturationCurve1()), t.saturation1);
    EXPECT_EQ(Values(table.GetSaturationCurve2()), t.saturation2);
    EXPECT_EQ(Values(table.GetCurve3()), t.curve3);
    EXPECT_EQ(Values(table.GetCurve4()), t.curve4);
    ASSERT_EQ(table.GetTable().GetRowCount(), 3u);
    EXPECT_EQ(Values(table.GetTable()[1]), t.table[1]);
    // The size counts the version byte too, since it must equal the length of the whole stream.
    EXPECT_EQ(table.GetSize(), bytes.size());
    EXPECT_EQ(NModelTest::Image(table), bytes);
}

TEST(GasCompressibilityTableTest, OlderVersionsReadWithDefaults) {
    const STable t;
    // One zero for each temperature: a curve the stream does not carry is filled to the length of
    // the temperature axis and not left empty.
    const std::vector<double> zeros = {0, 0, 0};
    {
        // The second version carries a string between the table and the curves, and no second
        // saturation curve.
        const CGasCompressibilityTable table = ReadTable(TableBytes(t, 2));
        EXPECT_EQ(table.GetScalar1(), 0);
        // The default here is 1, unlike the zeros the other absent scalars get.
        EXPECT_EQ(table.GetScalar2(), 1.0);
        EXPECT_EQ(table.GetHighestTemperature(), 0);
        EXPECT_EQ(Values(table.GetSaturationCurve1()), t.saturation1);
        EXPECT_EQ(Values(table.GetSaturationCurve2()), zeros);
        EXPECT_EQ(Values(table.GetCurve3()), t.curve3);
        EXPECT_EQ(Values(table.GetCurve4()), t.curve4);
        EXPECT_EQ(Values(table.GetTable()[2]), t.table[2]);
    }
    {
        const CGasCompressibilityTable table = ReadTable(TableBytes(t, 1));
        EXPECT_EQ(table.GetScalar2(), 1.0);
        EXPECT_EQ(Values(table.GetRowAxis()), t.rows);
        EXPECT_EQ(Values(table.GetSaturationCurve1()), zeros);
        EXPECT_EQ(Values(table.GetSaturationCurve2()), zeros);
        EXPECT_EQ(Values(table.GetCurve3()), zeros);
        EXPECT_EQ(Values(table.GetCurve4()), zeros);
    }
    {
        // Version 4 already has scalar2 and scalar8 but neither scalar3 nor scalar5, which
        // therefore come back as zero.
        const CGasCompressibilityTable table = ReadTable(TableBytes(t, 4));
        EXPECT_EQ(table.GetScalar2(), 2.5);
        EXPECT_EQ(table.GetScalar3(), 0);
        EXPECT_EQ(table.GetScalar5(), 0);
        EXPECT_EQ(table.GetScalar8(), 8.5);
    }
    {
        // A version newer than any known is read as the newest.
        const CGasCompressibilityTable table = ReadTable(TableBytes(t, 9));
        EXPECT_EQ(table.GetScalar5(), 5.5);
        // The 9 is not kept: the table is written with version byte 6.
        EXPECT_EQ(NModelTest::Image(table), TableBytes(t, 6));
    }
}

TEST(GasCompressibilityTableTest, TruncatedStreamsClearTheTable) {
    // Two values on each axis and curve keep the stream short, because it is cut at many lengths
    // and read again each time.
    STable small;
    small.rows = {0, 10};
    small.temperatures = {300, 350};
    small.table = {{1, 1}, {0.9, 0.95}};
    small.saturation1 = {1, 2};
    small.saturation2 = {1, 2};
    small.curve3 = {1, 2};
    small.curve4 = {1, 2};
    const std::string empty = NModelTest::Image(CGasCompressibilityTable());
    for (int version : {1, 2, 6}) {
        // The table is filled with the default 3 by 3 values before a cut stream is read, so
        // matching the empty image shows that a failing Read drops the old contents as well as the
        // part it has just read. Version 1 is the barest layout, 2 the one with the string, 6 the
        // fullest.
        NModelTest::ExpectEveryCutFails<CGasCompressibilityTable>(
            TableBytes(small, version), [](CGasCompressibilityTable& table) { table = MakeTable(STable()); },
            [](CGasCompressibilityTable& table, std::istream& is) { return table.Read(is); }, empty);
    }
}

// Equal neighbours make an interval of zero width, over which interpolation would divide by zero.
// Read refuses such axes only after consuming the whole record, so the stream is left standing
// behind it. The values are cleared but the name stays, as it is not part of the stored form.
TEST(GasCompressibilityTableTest, EqualNeighbouringAxisValuesAreRefused) {
    struct SCase {
        const char* name;
        std::vector<double> rows;
        std::vector<double> temperatures;
    };
    for (const SCase& c : {SCase{"rows", {0, 100, 100}, {250, 300, 350}},
                           SCase{"temperatures", {0, 100, 200}, {250, 250, 350}},
                           SCase{"both at the start", {5, 5, 200}, {300, 300, 350}}}) {
        STable t;
        t.rows = c.rows;
        t.temperatures = c.temperatures;
        CGasCompressibilityTable table = MakeTable(STable());
        table.SetName(CStr(u"kept"));
        std::istringstream is(TableBytes(t, 6), std::ios::binary);
        EXPECT_FALSE(table.Read(is)) << c.name;
        EXPECT_EQ(is.peek(), std::char_traits<char>::eof()) << c.name << ": the whole table is read";
        EXPECT_EQ(NModelTest::Image(table), NModelTest::Image(CGasCompressibilityTable())) << c.name;
        EXPECT_EQ(table.GetName(), CStr(u"kept")) << c.name;
    }
}

TEST(GasCompressibilityTableTest, SizesBeyondTheStreamFailWithoutAllocating) {
    if (!NModelTest::CAllocationWatch::Available())
        GTEST_SKIP() << "allocation hooks exist only in the sanitizer build";
    STable t;
    // 69 bytes are what a version 6 stream holds before the row axis: the version byte, eight
    // doubles and one 32-bit integer, 1 + 64 + 4.
    const std::string head = TableBytes(t, 6).substr(0, 69);
    const std::string axes = CBytes().Doubles(t.rows).Doubles(t.temperatures).Str();
    // Each stream announces far more than it holds: a matrix at the row limit, ten million
    // temperatures, and almost as many values in the first saturation curve. Ten million doubles
    // take 80 MB, so a Read that allocated by the announced count would break the 1 MiB bound
    // below.
    for (const std::string& bytes :
         {head + axes + CBytes().U32(CDoubleMatrix::kMaxStreamRows).U32(1).Raw(std::string(64, '\x01')).Str(),
          head + CBytes().Doubles(t.rows).U32(10000000).Raw(std::string(64, '\x01')).Str(),
          head + axes + CBytes().Matrix(t.table).U32(9999999).F64(1).Str()}) {
        CGasCompressibilityTable table = MakeTable(t);
        // Created after MakeTable, so the allocations that fill the table are not measured. Having
        // old values in it also gives the last check something to find cleared.
        NModelTest::CAllocationWatch watch;
        std::istringstream is(bytes, std::ios::binary);
        EXPECT_FALSE(table.Read(is));
        EXPECT_LT(watch.LargestAllocation(), std::size_t{1} << 20);
        EXPECT_EQ(table.GetTemperatures().GetCount(), 0u);
    }
}

TEST(GasCompressibilityTableTest, FindInterval) {
    CDoubleArray axis{1, 2, 4, 8};
    struct SCase {
        double x;
        std::uint32_t hint;
        std::uint32_t interval;
    };
    // The result is the index of the interval's lower end, and a value on an inner node belongs to
    // the interval below it: 2 gives 0, while 3 gives 1. Values outside the axis get the first or
    // last interval, so 0 gives 0 and 100 gives 2, and the index plus one stays a valid position.
    // The hint never changes the result, even when it lies past the end, as 7 and 1000 do.
    for (const SCase& c : {SCase{0, 0, 0}, SCase{1, 0, 0}, SCase{1.5, 2, 0}, SCase{2, 0, 0}, SCase{3, 0, 1},
                           SCase{3, 2, 1}, SCase{5, 0, 2}, SCase{8, 0, 2}, SCase{100, 0, 2}, SCase{100, 7, 2},
                           SCase{0.5, 7, 0}, SCase{6, 1000, 2}}) {
        EXPECT_EQ(CGasCompressibilityTable::FindInterval(c.x, axis, c.hint), c.interval)
            << c.x << " from " << c.hint;
    }
    // An axis with fewer than two values has no interval, yet the answer is still 0, so a caller
    // has to check the length before using the upper end.
    EXPECT_EQ(CGasCompressibilityTable::FindInterval(5, CDoubleArray{3}, 0), 0u);
    EXPECT_EQ(CGasCompressibilityTable::FindInterval(5, CDoubleArray(), 4), 0u);
}

TEST(GasCompressibilityTableTest, Compressibility) {
    // Linear in either argument while the other is fixed, for example z(50, 225) = 1 + 0.05 -
    // 0.045 + 0.01125 = 1.01625. All the values stored from it are positive, the smallest being
    // z(0, 300) = 0.94; this matters because an entry of zero or less counts as no value.
    auto z = [](double p, double t) { return 1 + 0.001 * p - 0.0002 * t + 1e-6 * p * t; };
    STable bilinear;
    bilinear.rows = {0, 100, 250, 500};
    bilinear.temperatures = {200, 250, 300};
    bilinear.table.clear();
    for (double p : bilinear.rows) {
        bilinear.table.emplace_back();
        for (double t : bilinear.temperatures)
            bilinear.table.back().push_back(z(p, t));
    }
    const CGasCompressibilityTable table = MakeTable(bilinear);
    struct SPoint {
        double p;
        double t;
    };
    // Between the axes and beyond them on every side: bilinear interpolation and the end
    // intervals' extrapolation are exact for a bilinear function.
    for (const SPoint& q : {SPoint{50, 225}, SPoint{100, 250}, SPoint{333, 287.5}, SPoint{499, 201},
                            SPoint{-50, 225}, SPoint{700, 280}, SPoint{150, 150}, SPoint{150, 360},
                            SPoint{800, 400}, SPoint{0, 200}, SPoint{500, 300}, SPoint{120, 210}}) {
        ExpectRelative(table.GetCompressibility(q.p, q.t), z(q.p, q.t), 1e-12,
                       std::to_string(q.p) + " " + std::to_string(q.t));
    }

    // A single temperature leaves nothing to interpolate between, so the answer is 1, the value of
    // an ideal gas, whatever the matrix holds.
    STable one;
    one.temperatures = {300};
    one.table = {{0.5}, {0.6}, {0.7}};
    const CGasCompressibilityTable single = MakeTable(one);
    for (const SPoint& q : {SPoint{0, 300}, SPoint{150, 10}, SPoint{1e9, 1e9}})
        EXPECT_EQ(single.GetCompressibility(q.p, q.t), 1.0);

    // Zero and negative entries are passed over in favour of the neighbour in the same row. At 50
    // and 310 only the column of 300 counts, and its 0.9 in both rows gives exactly 0.9 and not
    // something pulled down towards zero.
    STable gap;
    gap.rows = {0, 100};
    gap.temperatures = {300, 350};
    gap.table = {{0.9, 0}, {0.9, -1}};
    const CGasCompressibilityTable withGap = MakeTable(gap);
    for (const SPoint& q : {SPoint{50, 300}, SPoint{50, 310}, SPoint{20, 349.9}, SPoint{100, 325}})
        EXPECT_EQ(withGap.GetCompressibility(q.p, q.t), 0.9) << q.p << " " << q.t;

    // At 50 both surrounding rows are without values, which gives -1. At 150 the row of 100 has
    // none, so the row of 200 answers alone with its 0.8.
    STable none;
    none.rows = {0, 100, 200};
    none.temperatures = {300, 350};
    none.table = {{0, 0}, {0, 0}, {0.8, 0.9}};
    const CGasCompressibilityTable withoutValues = MakeTable(none);
    EXPECT_EQ(withoutValues.GetCompressibility(50, 320), -1);
    EXPECT_EQ(withoutValues.GetCompressibility(150, 300), 0.8);
}

TEST(GasCompressibilityTableTest, CachedIntervalsDoNotChangeAnswers) {
    STable t;
    t.rows = {0, 10, 20, 30, 40};
    t.temperatures = {100, 200, 300, 400};
    t.table.assign(5, {});
    for (std::size_t r = 0; r < 5; ++r) {
        for (std::size_t c = 0; c < 4; ++c)
            t.table[r].push_back(1 + r * 0.1 + c * 0.01 + r * c * 0.001);
    }
    const CGasCompressibilityTable warm = MakeTable(t);
    // The points jump up, down and past both ends, so an interval remembered from the previous
    // query is often the wrong one for the next. The warm table has answered all the earlier
    // points and the fresh one none, and their answers must be equal to the last bit.
    for (double p : {35.0, 1.0, 22.0, 39.0, -5.0, 15.0}) {
        for (double temperature : {350.0, 120.0, 250.0, 500.0, 150.0}) {
            const CGasCompressibilityTable fresh = MakeTable(t);
            EXPECT_EQ(warm.GetCompressibility(p, temperature), fresh.GetCompressibility(p, temperature))
                << p << " " << temperature;
        }
    }
}

TEST(GasCompressibilityTableTest, MatrixSmallerThanItsAxesAnswersNoValue) {
    STable t;
    t.rows = {0, 100, 200, 300};
    t.temperatures = {250, 300, 350};
    t.table = {{0.9, 0.95, 0.97}};
    // Only row 0 exists. Pressure 250 needs rows 2 and 3, and 1000 uses the same last interval, so
    // both give -1. At 50 the interval is rows 0 and 1, and row 0 answers alone with 0.95.
    const CGasCompressibilityTable fewRows = MakeTable(t);
    EXPECT_EQ(fewRows.GetCompressibility(250, 300), -1);
    EXPECT_EQ(fewRows.GetCompressibility(1000, 300), -1);
    EXPECT_DOUBLE_EQ(fewRows.GetCompressibility(50, 300), 0.95);

    t.table = {{0.9}, {0.8}, {0.7}, {0.6}};
    // Only column 0 exists. Temperature 340 needs columns 1 and 2 and gets -1, while 260 takes
    // column 0 alone, halfway between 0.9 and 0.8.
    const CGasCompressibilityTable fewColumns = MakeTable(t);
    EXPECT_EQ(fewColumns.GetCompressibility(50, 340), -1);
    EXPECT_DOUBLE_EQ(fewColumns.GetCompressibility(50, 260), 0.85);

    t.table = {};
    EXPECT_EQ(MakeTable(t).GetCompressibility(150, 300), -1);
}

TEST(GasCompressibilityTableTest, SaturationFollowsTheLogLinearLine) {
    const double a = 10;
    const double b = -1000;
    // The logarithm of this pressure is linear in 1/t, so interpolating in those coordinates is
    // exact between the nodes and beyond them. The values run from p(100) = 1 to p(250) = exp(6),
    // about 403.4.
    auto p = [&](double t) { return std::exp(a + b / t); };
    STable t;
    t.temperatures = {100, 150, 200, 250};
    t.saturation1.clear();
    for (double temperature : t.temperatures)
        t.saturation1.push_back(p(temperature));
    t.saturation2 = {0, 0, 0, 0};
    // Both limits sit exactly on the last node and are inclusive: 250 is answered, a millionth of
    // a degree more is refused. There is no such limit at the lower end, where 80 is extrapolated
    // from the first interval.
    t.highestTemperature = 250;
    t.highestPressure = p(250);
    const CGasCompressibilityTable table = MakeTable(t);

    for (double temperature : {100.0, 120.0, 175.0, 199.0, 250.0, 80.0}) {
        double out = 0;
        ASSERT_TRUE(table.GetSaturationPressure(out, temperature, false)) << temperature;
        ExpectRelative(out, p(temperature), 1e-12, std::to_string(temperature));
        double back = 0;
        ASSERT_TRUE(table.GetSaturationTemperature(back, p(temperature), false)) << temperature;
        ExpectRelative(back, temperature, 1e-12, std::to_string(temperature));
    }

    double out = -7;
    EXPECT_FALSE(table.GetSaturationPressure(out, 250.000001, false));
    EXPECT_FALSE(table.GetSaturationPressure(out, 0, false));
    EXPECT_FALSE(table.GetSaturationPressure(out, -10, false));
    // Comparisons with NaN are false, so a test for exceeding the highest temperature would not
    // stop it by itself.
    EXPECT_FALSE(table.GetSaturationPressure(out, std::numeric_limits<double>::quiet_NaN(), false));
    EXPECT_FALSE(table.GetSaturationTemperature(out, p(250) * 1.000001, false));
    EXPECT_FALSE(table.GetSaturationTemperature(out, 0, false));
    // The second curve holds no value: a pressure from it is refused, a temperature falls back to
    // the first curve.
    EXPECT_FALSE(table.GetSaturationPressure(out, 175, true));
    ASSERT_TRUE(table.GetSaturationTemperature(out, p(175), true));
    ExpectRelative(out, 175, 1e-12, "curve 1 in place of curve 2");
}

TEST(GasCompressibilityTableTest, SecondSaturationCurveIsPreferredWhereItHasValues) {
    auto line = [](double a, double b, double t) { return std::exp(a + b / t); };
    STable t;
    t.temperatures = {100, 200, 300};
    t.saturation1.clear();
    t.saturation2.clear();
    for (double temperature : t.temperatures) {
        t.saturation1.push_back(line(10, -1000, temperature));
        t.saturation2.push_back(line(12, -1500, temperature));
    }
    t.highestTemperature = 300;
    // Far above both curves, so that the pressure limit plays no part here.
    t.highestPressure = 1e12;
    const CGasCompressibilityTable table = MakeTable(t);
    double out = 0;
    // At 150 the second curve gives exp(2), about 7.39, and the first about 28.0, so the answer
    // tells which one was used.
    ASSERT_TRUE(table.GetSaturationPressure(out, 150, true));
    ExpectRelative(out, line(12, -1500, 150), 1e-12, "curve 2 pressure");
    ASSERT_TRUE(table.GetSaturationTemperature(out, line(12, -1500, 250), true));
    ExpectRelative(out, 250, 1e-12, "curve 2 temperature");
}

TEST(GasCompressibilityTableTest, SaturationRequestsThatCannotBeAnswered) {
    // With equal pressures at both ends the line has no slope and a pressure does not determine a
    // temperature. The pressure is refused as well, although both ends agree on 5.
    STable equal;
    equal.temperatures = {100, 200};
    equal.saturation1 = {5, 5};
    equal.highestTemperature = 200;
    equal.highestPressure = 10;
    double out = -7;
    const CGasCompressibilityTable flat = MakeTable(equal);
    EXPECT_FALSE(flat.GetSaturationPressure(out, 150, false));
    EXPECT_FALSE(flat.GetSaturationTemperature(out, 5, false));

    // The curve ends at 200. A request at 250 needs the value at 300 and is refused, while 150
    // lies between the two values that exist.
    STable shortCurve;
    shortCurve.temperatures = {100, 200, 300};
    shortCurve.saturation1 = {5, 6};
    shortCurve.highestTemperature = 300;
    shortCurve.highestPressure = 100;
    const CGasCompressibilityTable cut = MakeTable(shortCurve);
    EXPECT_FALSE(cut.GetSaturationPressure(out, 250, false));
    EXPECT_TRUE(cut.GetSaturationPressure(out, 150, false));

    STable sameTemperatures;
    sameTemperatures.temperatures = {100, 100};
    sameTemperatures.saturation1 = {5, 6};
    sameTemperatures.highestTemperature = 300;
    sameTemperatures.highestPressure = 100;
    // Refused when read; what is left answers nothing.
    CGasCompressibilityTable refused;
    std::istringstream sameBytes(TableBytes(sameTemperatures, 6), std::ios::binary);
    EXPECT_FALSE(refused.Read(sameBytes));
    EXPECT_FALSE(refused.GetSaturationPressure(out, 100, false));

    // Without rows the saturation requests are refused too, though the curve itself could answer
    // 150. A refusal must leave the output untouched, which is why it is set back to -7 after the
    // successful call above.
    STable noRows = shortCurve;
    noRows.rows = {};
    out = -7;
    EXPECT_FALSE(MakeTable(noRows).GetSaturationPressure(out, 150, false));
    EXPECT_FALSE(MakeTable(noRows).GetSaturationTemperature(out, 5.5, false));
    EXPECT_EQ(out, -7);
}

TEST(GasCompressibilityTableTest, CurveValue) {
    STable t;
    t.temperatures = {100, 200, 300, 400, 500};
    // The curve is used from its first positive value up to the next entry that is not positive.
    // Here that is 200 to 300: 250 gives 3, and lower temperatures repeat the first value, 2.
    // Beyond 300 the answer is 0, even at 500, where the 7 stands behind the gap.
    t.curve4 = {0, 2, 4, 0, 7};
    const CGasCompressibilityTable table = MakeTable(t);
    struct SCase {
        double t;
        double value;
    };
    for (const SCase& c : {SCase{250, 3}, SCase{200, 2}, SCase{150, 2}, SCase{-40, 2}, SCase{300, 4},
                           SCase{300.001, 0}, SCase{450, 0}, SCase{500, 0}}) {
        EXPECT_DOUBLE_EQ(table.GetCurveValue(c.t), c.value) << c.t;
    }

    t.curve4 = {0, 0, 0, -1, 0};
    EXPECT_EQ(MakeTable(t).GetCurveValue(250), 0);

    // A curve shorter than the temperatures ends its run where its values end.
    t.curve4 = {1, 2};
    const CGasCompressibilityTable shortCurve = MakeTable(t);
    EXPECT_DOUBLE_EQ(shortCurve.GetCurveValue(150), 1.5);
    EXPECT_EQ(shortCurve.GetCurveValue(250), 0);
}

TEST(CompressibilityDataContainerTest, RoundTripAndTruncation) {
    const std::string table = TableBytes(STable(), 6);
    // The container adds a leading byte 1 and a trailing 16-bit flag to the table's own record.
    const std::string bytes = CBytes().U8(1).Raw(table).U16(0xBEEF).Str();
    CCompressibilityDataContainer data;
    std::istringstream is(bytes, std::ios::binary);
    // This Read returns a number that is zero on failure, not the bool of the table's Read.
    ASSERT_NE(data.Read(is), 0);
    EXPECT_EQ(data.GetFlag(), 0xBEEF);
    EXPECT_EQ(data.GetTable().GetScalar8(), 8.5);
    EXPECT_EQ(data.GetSize(), bytes.size());
    EXPECT_EQ(NModelTest::Image(data), bytes);

    CCompressibilityDataContainer cleared;
    const std::string empty = NModelTest::Image(cleared);
    // An empty container still writes a complete empty table between its byte and its flag.
    EXPECT_EQ(empty, CBytes().U8(1).Raw(NModelTest::Image(CGasCompressibilityTable())).U16(0).Str());
    NModelTest::ExpectEveryCutFails<CCompressibilityDataContainer>(
        bytes,
        [&bytes](CCompressibilityDataContainer& c) {
            // Reading the full record first puts a table and the flag 0xBEEF into the container,
            // and a cut read has to clear both.
            std::istringstream full(bytes, std::ios::binary);
            c.Read(full);
        },
        [](CCompressibilityDataContainer& c, std::istream& in) { return c.Read(in) != 0; }, empty);
}
