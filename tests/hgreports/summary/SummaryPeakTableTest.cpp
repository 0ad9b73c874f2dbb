// The peak table of the summary page on sample D: two bands of triangular log-differential volume
// (0.3 mL/g over 100,000 to 8,913 Å, 0.2 mL/g over 1,000 to 89 Å, 21 steps of 20 per decade each,
// the apex in the middle step, nothing between), in automatic and in range mode.
#include "SummarySamples.h"

#include "hgreports/summary/SummaryIds.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reportsys/model/ReportModel.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace NSummaryTest;

namespace {

// Node j of sample D: D_j = 100,000 Å · 10^(-j/20).
double NodeDiameter(int j) {
    return 1e5 * std::pow(10.0, -j / 20.0);
}

// The volume of step i (0 to 20) of a band of total v: triangular weights 1 .. 11 .. 1 (sum 121).
double StepVolume(int i, double v) {
    return v * std::min(i + 1, 21 - i) / 121.0;
}

SCurve SampleD(double k, double scale = 1.0) {
    SCurve curve;
    double cumulative = 0;
    for (int j = -3; j <= 64; ++j) {
        curve.intrusion.push_back({k / NodeDiameter(j), cumulative * scale});
        // The step from node j to node j + 1.
        if (j >= 0 && j <= 20)
            cumulative += StepVolume(j, 0.3);
        if (j >= 40 && j <= 60)
            cumulative += StepVolume(j - 40, 0.2);
    }
    return curve;
}

class SummaryPeakTableTest : public testing::Test {
protected:
    void Prepare(const SCurve& curve) {
        SetUpParts(parts);
        FillParts(parts, curve);
        data = parts.Make();
        data->Prepare();
    }
    void Prepare() { Prepare(SampleD(parts.K())); }

    // The peak table written alone: its rows, and the page's other tables before it.
    STable Table() {
        CReportTypeData* type = model.AddReportType(CStr(u"Peaks"));
        summary.AddPeakTable(*data, type, &model, nullptr);
        items = PageItems(*type);
        const STable* table = FindTable(items, IDS_PEAK_TITLE);
        return table ? *table : STable{};
    }

    // A pore size in base units as the table shows it, in the active unit.
    static double Shown(double angstrom) { return DHGPoreSize::Formatter().ToDisplay(angstrom); }

    static double Number(const std::string& text) {
        std::string plain;
        for (char c : text) {
            if (c != ',')
                plain += c;
        }
        return std::stod(plain);
    }

    CSampleParts parts;
    std::unique_ptr<CT2PreparedData> data;
    CPorosimetrySummary summary;
    CReportModel model;
    std::vector<STable> items;
};

TEST_F(SummaryPeakTableTest, AutomaticModeFindsTheTwoBands) {
    Prepare();
    const STable table = Table();
    ASSERT_EQ(table.captions.size(), 7u);
    ASSERT_EQ(table.rows.size(), 2u);
    // The settings table comes first.
    ASSERT_NE(FindTable(items, IDS_PEAK_SETTINGS), nullptr);
    EXPECT_EQ(FindTable(items, IDS_PEAK_SETTINGS)->rows.size(), 2u);
    const double shares[] = {60.0, 40.0};
    const double volumes[] = {0.3, 0.2};
    const double apexes[] = {1e5 * std::pow(10.0, -10.5 / 20), 1e3 * std::pow(10.0, -10.5 / 20)};
    // The node diameters the index rules name: D[R], R one past the first zero interval after the
    // band, and D[L], L the zero interval before it.
    const int ends[] = {22, 62};
    const int starts[] = {0, 40};
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& row = table.rows[i];
        EXPECT_EQ(row[0], std::to_string(i + 1));
        EXPECT_NEAR(Number(row[3]), shares[i], 1e-3) << i;
        EXPECT_NEAR(Number(row[6]), volumes[i], 1e-4) << i;
        EXPECT_NEAR(Number(row[4]), Shown(apexes[i]), Shown(apexes[i]) * 0.005) << i;
        EXPECT_NEAR(Number(row[1]), Shown(NodeDiameter(ends[i])), Shown(NodeDiameter(ends[i])) * 1e-3) << i;
        EXPECT_NEAR(Number(row[2]), Shown(NodeDiameter(starts[i] - 1)),
                    Shown(NodeDiameter(starts[i] - 1)) * 1e-3)
            << i;
        // Column 5: the node that closes the apex step.
        EXPECT_NEAR(Number(row[5]), Shown(NodeDiameter(starts[i] + 11)),
                    Shown(NodeDiameter(starts[i] + 11)) * 1e-3)
            << i;
    }
}

TEST_F(SummaryPeakTableTest, AFullValleyDepthMergesTheBandsAndASizeFilterDropsTheSmaller) {
    Prepare();
    summary.peakTable.valleyDepth.SetValue(100);
    STable merged = Table();
    ASSERT_EQ(merged.rows.size(), 1u);
    EXPECT_NEAR(Number(merged.rows[0][3]), 100.0, 1e-3);

    summary.peakTable.valleyDepth.SetValue(5);
    summary.peakTable.minimumPeakSize.SetValue(50);
    const STable filtered = Table();
    ASSERT_EQ(filtered.rows.size(), 1u);
    EXPECT_NEAR(Number(filtered.rows[0][3]), 60.0, 1e-3);
}

TEST_F(SummaryPeakTableTest, ARisingCurveHasNoPeak) {
    SetUpParts(parts);
    SCurve rising;
    for (int j = 0; j <= 40; ++j)
        rising.intrusion.push_back({parts.K() / NodeDiameter(j), 0.0005 * j * j});
    Prepare(rising);
    const STable table = Table();
    EXPECT_EQ(table.captions.size(), 7u);
    EXPECT_TRUE(table.rows.empty());
}

TEST_F(SummaryPeakTableTest, RangeModeShowsTheUsersBounds) {
    Prepare();
    summary.peakTable.mode = 1;
    summary.peakTable.sizeRanges = {{8000, 120000}, {80, 1200}};
    const STable table = Table();
    EXPECT_EQ(FindTable(items, IDS_PEAK_SETTINGS), nullptr);
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_NEAR(Number(table.rows[0][1]), Shown(8000), Shown(8000) * 1e-6);
    EXPECT_NEAR(Number(table.rows[0][2]), Shown(120000), Shown(120000) * 1e-6);
    EXPECT_NEAR(Number(table.rows[0][3]), 60.0, 1e-3);
    EXPECT_NEAR(Number(table.rows[1][1]), Shown(80), Shown(80) * 1e-6);
    EXPECT_NEAR(Number(table.rows[1][2]), Shown(1200), Shown(1200) * 1e-6);
    EXPECT_NEAR(Number(table.rows[1][3]), 40.0, 1e-3);
}

TEST_F(SummaryPeakTableTest, ARangeWithoutPointsGivesAnEmptyRow) {
    Prepare();
    summary.peakTable.mode = 1;
    summary.peakTable.sizeRanges = {{8000, 120000}, {4000, 4001}, {80, 1200}};
    const STable table = Table();
    ASSERT_EQ(table.rows.size(), 3u);
    EXPECT_NEAR(Number(table.rows[1][3]), 0.0, 1e-9);
    EXPECT_NEAR(Number(table.rows[1][6]), 0.0, 1e-9);
    EXPECT_NEAR(Number(table.rows[1][4]), Shown(4000.5), Shown(4000.5) * 1e-6);
    EXPECT_NEAR(Number(table.rows[1][5]), Shown(4000), Shown(4000) * 1e-6);
}

TEST_F(SummaryPeakTableTest, TwoRangesFindingOnePeakShowTheFirstRangesBounds) {
    Prepare();
    summary.peakTable.mode = 1;
    // Both of the first ranges lead to the first band's peak; the third finds the second band.
    summary.peakTable.sizeRanges = {{50000, 120000}, {20000, 60000}, {80, 1200}};
    const STable table = Table();
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_NEAR(Number(table.rows[0][1]), Shown(50000), Shown(50000) * 1e-6);
    EXPECT_NEAR(Number(table.rows[0][2]), Shown(120000), Shown(120000) * 1e-6);
    EXPECT_NEAR(Number(table.rows[0][3]), 60.0, 1e-3);
    // The second row shows the range that found the second band, not the second range.
    EXPECT_NEAR(Number(table.rows[1][1]), Shown(80), Shown(80) * 1e-6);
    EXPECT_NEAR(Number(table.rows[1][2]), Shown(1200), Shown(1200) * 1e-6);
}

TEST_F(SummaryPeakTableTest, VolumeRangesSelectPointsByTheirPoreVolumeColumn) {
    const std::vector<CIntArray> lists =
        CPorosimetrySummary::MapVolumeRangesToPoints({0.0, 0.1, 0.2, 0.3}, {0.05, 0.5}, {0.2, 0.6});
    ASSERT_EQ(lists.size(), 2u);
    // Points 1 and 2 (the second equal to the range's end) give the intervals ending at them.
    ASSERT_EQ(lists[0].GetCount(), 2u);
    EXPECT_EQ(lists[0][0], 0);
    EXPECT_EQ(lists[0][1], 1);
    EXPECT_TRUE(lists[1].IsEmpty());
    const std::vector<CIntArray> sizes =
        CPorosimetrySummary::MapSizeRangesToPoints({500, 100, 50}, {100}, {500});
    ASSERT_EQ(sizes[0].GetCount(), 2u);
    EXPECT_EQ(sizes[0][0], 0);
    EXPECT_EQ(sizes[0][1], 0);
}

TEST_F(SummaryPeakTableTest, ASampleWithoutIntrudedVolumeWritesNoNaN) {
    SetUpParts(parts);
    Prepare(SampleD(parts.K(), 0.0));
    summary.peakTable.mode = 1;
    summary.peakTable.sizeRanges = {{8000, 120000}, {4000, 4001}};
    const STable table = Table();
    for (const auto& row : table.rows) {
        for (const std::string& cell : row) {
            EXPECT_EQ(cell.find("nan"), std::string::npos);
            EXPECT_EQ(cell.find("inf"), std::string::npos);
        }
    }
}

} // namespace
