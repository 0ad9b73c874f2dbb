// The pore-size-distribution history job over sample files written through the sample documents:
// the graph and its axes, the grid column, every sample's column against the spline on its own
// prepared columns, the distribution's known shape, the four direction cases, the quantities, an
// empty data set, the units changed between runs, failed and degenerate samples between good ones,
// the order of the columns and a job discarded half-way.
#include "tests/hgreports/summary/SummarySamples.h"

#include "core/runtime/UserMessage.h"
#include "core/units/BaseUnits.h"
#include "core/units/DHGPoreSize.h"
#include "core/units/UnitFamilies.h"
#include "link/DT2Pressure.h"
#include "reduction/prepared/ReductionDescriptors.h"
#include "reduction/prepared/T2PreparedData.h"
#include "report/PlantedMaker.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/RSGraphAxisData.h"
#include "reportsys/model/RSGraphSurfaceData.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTextData.h"
#include "reportsys/model/ReportTypeData.h"
#include "spc/history/T3SPCPSDHistory.h"
#include "spc/history/T3SPCPSDHistoryPrint.h"
#include "spc/report/SPCBuildTable.h"
#include "spc/variables/SPCVarList.h"
#include "tests/core/UnitsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// The log lines of the run.
class CHistoryLogRecorder : public IUserMessageService {
public:
    // Keeps the log messages and drops the other kinds. Answering 0 without showing anything lets
    // a run go on unattended.
    int Show(int kind, const CStr& text, HWND /*parent*/, DWORD /*flags*/) override {
        if (kind == UMK_LOG)
            lines.emplace_back(text.GetNarrow());
        return 0;
    }
    std::vector<std::string> lines;
};

// Sample A with its volumes scaled, so that every sample has its own total, and an extrusion
// that gives volume back along the way.
NSummaryTest::SCurve ScaledSampleA(double k, double scale, bool extrusion) {
    NSummaryTest::SCurve curve = NSummaryTest::SampleA(k);
    for (SPoint& p : curve.intrusion)
        p.volume *= scale;
    for (SPoint& p : curve.extrusion)
        p.volume *= scale;
    // The extrusion is rebuilt below from the scaled intrusion, or stays empty when the caller
    // wants a sample with no extrusion data.
    curve.extrusion.clear();
    if (!extrusion)
        return curve;
    // Back down the intrusion's pressures, 40 % of the volume kept in the pores.
    const double top = curve.intrusion.back().volume;
    // Starts one point below the top, since the highest pressure already belongs to the intrusion.
    // With a top volume of 1.0, an intrusion point at 0.5 comes back as 0.4 + 0.3 = 0.7, and one
    // at 0 as 0.4.
    for (auto it = curve.intrusion.rbegin() + 1; it != curve.intrusion.rend(); ++it)
        curve.extrusion.push_back({it->pressure, 0.4 * top + 0.6 * it->volume});
    return curve;
}

// Keeps the model beside the graph pointer taken from its job, so that a test can go on reading
// the graph after the job has ended. The graph is null until Run has made the first step.
struct SHistoryRun {
    CReportModel model;
    CReportGraphData* graph = nullptr;
};

class T3SPCPSDHistoryJobTest : public CSummarySampleFixture {
protected:
    // Installing the recorder hands back the service that was active, which the destructor
    // reinstalls. The saved pointer is declared after log, so log is already constructed when its
    // address is passed on.
    T3SPCPSDHistoryJobTest() : m_previousService(InstallUserMessageService(&log)) {}
    ~T3SPCPSDHistoryJobTest() override { InstallUserMessageService(m_previousService); }

    // The lambda captures both settings by value, so it does not depend on this call's arguments
    // when WriteSample runs it.
    void WriteScaled(const std::string& name, double scale, bool extrusion = true) {
        WriteSample(name, [scale, extrusion](double k) { return ScaledSampleA(k, scale, extrusion); });
    }

    std::unique_ptr<CT3SPCPSDHistory> History(const std::vector<std::string>& names, short range,
                                              short quantity, short direction) {
        auto list = std::make_unique<CT3SPCVarList>(nullptr, CFileSpec::NullSpec());
        auto report =
            std::make_unique<CT3SPCPSDHistory>(nullptr, CFileSpec::NullSpec(), std::move(list), nullptr);
        for (const std::string& name : names)
            report->GetSamples().AddSampleFile(Spec(name));
        // The codes used by all the tests: range 0 is pressure and 1 pore size; quantity 0 is
        // volume, 1 percentage and 2 pore area; direction 0 is intrusion and 1 extrusion.
        report->rangeKind = range;
        report->shownQuantity = quantity;
        report->direction = direction;
        return report;
    }

    // Every step of the job until it is done.
    static void Run(CT3SPCPSDHistory& report, SHistoryRun& run) {
        // An ASSERT that fails in here leaves this function but not the calling test, so a caller
        // may go on with a null graph.
        CReportTypeData* type = run.model.AddReportType(CStr(u"History"));
        ASSERT_NE(type, nullptr);
        CInteruptFunc* job = report.Generate(type, &run.model);
        auto* history = dynamic_cast<CT3SPCPSDHistoryPrint*>(job);
        ASSERT_NE(history, nullptr);
        // The first step is made apart from the loop because the graph is fetched right after it.
        // The job must hand itself back, which shows that history may still be used.
        job = job->Step();
        ASSERT_EQ(job, history);
        run.graph = history->GetGraph();
        int steps = 0;
        // The limit turns a job that does not end into a failed assertion instead of a hanging
        // test: job is then still set when it is compared with null.
        while (job && ++steps < 10000)
            job = job->Step();
        ASSERT_EQ(job, nullptr);
    }

    // What the job should give for the sample: the spline on its own prepared columns at the
    // grid points, in the active unit.
    std::vector<double> Expected(const std::string& name, short range, short quantity, short direction,
                                 DWORD splineDirection) {
        // Opens the file again, apart from the job, so the expected column does not rest on the
        // sample or the prepared data that the job held.
        std::unique_ptr<CT2Sample> sample = CreateT2Sample(Spec(name), HUB_READ);
        EXPECT_TRUE(sample && sample->IsBound());
        CT2PreparedData prepared(MakePreparedSource(*sample), nullptr);
        EXPECT_TRUE(prepared.Prepare(true));
        const TFormatter<double>& gridFormat =
            range == 1 ? DHGPoreSize::Formatter() : DT2Pressure::Formatter();
        // The grid is made from the formatter's own limits in base units, before any conversion,
        // which is also how the test of the axes builds it.
        const std::vector<double> grid =
            CT3SPCPSDHistoryPrint::MakeGrid(gridFormat.GetMinimum(), gridFormat.GetMaximum());
        std::vector<double> values;
        const bool built = CT3SPCPSDHistoryPrint::Resample(
            prepared, direction, CT3SPCPSDHistoryPrint::GridColumn(range),
            CT3SPCPSDHistoryPrint::ValueColumn(quantity), splineDirection, grid, values);
        // An empty result stands for a spline that could not be built. ExpectSameColumn then fails
        // on the size, while a check for a different column passes.
        if (!built)
            return {};
        const TFormatter<double>& valueFormat = quantity == 1   ? DPercent::Formatter()
                                                : quantity == 2 ? DT2PoreArea::Formatter()
                                                                : DT2DiffPoreVolume::Formatter();
        // Resample answers in base units and the graph's columns are in the active unit, so the
        // values are converted last, with the formatter of the chosen quantity.
        for (double& v : values)
            v = valueFormat.ToDisplay(v);
        return values;
    }

    static const std::vector<double>& Column(const SHistoryRun& run, int c) {
        // Indexes the sample columns alone, as the grid is held apart in xColumn. A column that
        // does not exist throws from at() instead of being read out of bounds. The reference
        // points into the run's graph, so the run must outlive it.
        return run.graph->GetSurface()->columns.at(static_cast<std::size_t>(c))->GetNumbers();
    }

    static void ExpectSameColumn(const std::vector<double>& actual, const std::vector<double>& expected) {
        ASSERT_EQ(actual.size(), expected.size());
        // The tolerance is relative above 1 and absolute below it: 250 allows 2.5e-10, while 0.01
        // allows 1e-12. A NaN on either side fails, so failed columns need a check of their own.
        for (std::size_t k = 0; k < actual.size(); ++k)
            EXPECT_NEAR(actual[k], expected[k], 1e-12 * std::max(1.0, std::fabs(expected[k]))) << k;
    }

    CHistoryLogRecorder log;

private:
    IUserMessageService* m_previousService;
};

TEST_F(T3SPCPSDHistoryJobTest, TheGraphHasTheSampleValueAndGridAxes) {
    WriteScaled("a.SMP", 1.0);
    WriteScaled("b.SMP", 0.6);
    for (short range : {0, 1}) {
        SCOPED_TRACE(range);
        auto report = History({"a.SMP", "b.SMP"}, range, 0, 0);
        // Tying the sort to the range lets two passes cover both titles: pass 0 sorts by date over
        // pressure, pass 1 by file name over pore size.
        report->sort = range; // both titles
        SHistoryRun run;
        Run(*report, run);
        ASSERT_NE(run.graph, nullptr);
        EXPECT_EQ(run.graph->GetTitleItem()->GetText(),
                  CStr(range == 1 ? u"Pore-Size Distribution History (samples by file name)"
                                  : u"Pore-Size Distribution History (samples by analysis date)"));
        const CRSGraphAxisData* samples = run.graph->FindAxis(2);
        ASSERT_NE(samples, nullptr);
        EXPECT_EQ(samples->position, GRAPH_AXIS_DEPTH2);
        EXPECT_EQ(samples->reversed, 1);
        EXPECT_EQ(samples->autoMinimum, 0);
        EXPECT_EQ(samples->autoMaximum, 0);
        // The sample axis is fixed from 1 to the number of samples, here 2, instead of being
        // scaled from the data.
        EXPECT_EQ(samples->manualMinimum, 1.0);
        EXPECT_EQ(samples->manualMaximum, 2.0);
        EXPECT_EQ(samples->caption, CStr(u"Sample"));
        const CRSGraphAxisData* values = run.graph->FindAxis(1);
        ASSERT_NE(values, nullptr);
        EXPECT_EQ(values->position, GRAPH_AXIS_LEFT);
        EXPECT_EQ(values->autoMinimum, 1);
        // The quantity with the unit its values are shown in.
        EXPECT_EQ(values->caption, CStr(u"Differential Intrusion Volume (mL/g/nm)"));
        const CRSGraphAxisData* grid = run.graph->FindAxis(0);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->position, GRAPH_AXIS_BOTTOM);
        EXPECT_EQ(grid->linear, 0);
        EXPECT_EQ(grid->autoMinimum, 0);
        // Diameter falls as pressure rises, so with the diameter axis reversed both kinds of graph
        // follow a rising pressure from left to right.
        EXPECT_EQ(grid->reversed, range == 1 ? 1 : 0);
        const TFormatter<double>& format = range == 1 ? DHGPoreSize::Formatter() : DT2Pressure::Formatter();
        EXPECT_EQ(grid->manualMinimum, format.ToDisplay(format.GetMinimum()));
        EXPECT_EQ(grid->manualMaximum, format.ToDisplay(format.GetMaximum()));
        // rfind from position 0 can match at the start alone, which makes this a test of the
        // prefix. The unit after the bracket depends on the active units and is left open.
        EXPECT_EQ(std::string(grid->caption.GetNarrow()).rfind(range == 1 ? "Diameter (" : "Pressure (", 0),
                  0u)
            << grid->caption.GetNarrow();

        const CRSGraphSurfaceData* surface = run.graph->GetSurface();
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->xAxisId, 0u);
        EXPECT_EQ(surface->yAxisId, 1u);
        EXPECT_EQ(surface->depthAxisId, 2u);
        ASSERT_NE(surface->xColumn, nullptr);
        const std::vector<double> points =
            CT3SPCPSDHistoryPrint::MakeGrid(format.GetMinimum(), format.GetMaximum());
        const std::vector<double>& shown = surface->xColumn->GetNumbers();
        ASSERT_EQ(shown.size(), range == 1 ? 141u : 116u);
        // The column holds display values and MakeGrid gives base units, so each point is
        // converted before it is compared.
        for (std::size_t k = 0; k < shown.size(); ++k)
            EXPECT_DOUBLE_EQ(shown[k], format.ToDisplay(points[k]));
        // Two samples give a count of 2: the grid column is not counted.
        EXPECT_EQ(surface->GetColumnCount(), 2);
    }
}

TEST_F(T3SPCPSDHistoryJobTest, EachColumnIsThatSamplesSplineAndFollowsTheDistribution) {
    // Each sample has its own total volume, so a column that landed in another sample's place
    // would not match.
    const double scales[] = {1.0, 0.6, 1.4};
    WriteScaled("a.SMP", scales[0]);
    WriteScaled("b.SMP", scales[1]);
    WriteScaled("c.SMP", scales[2]);
    auto report = History({"a.SMP", "b.SMP", "c.SMP"}, 1, 0, 0);
    SHistoryRun run;
    Run(*report, run);
    ASSERT_EQ(run.graph->GetSurface()->GetColumnCount(), 3);
    const std::vector<double> grid = CT3SPCPSDHistoryPrint::MakeGrid(5.0, 5e7);
    const char* names[] = {"a.SMP", "b.SMP", "c.SMP"};
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(names[c]);
        // Intrusion over pore size needs the spline argument 1; the test of the direction argument
        // below goes through the four combinations.
        const std::vector<double> expected = Expected(names[c], 1, 0, 0, 1);
        ExpectSameColumn(Column(run, c), expected);

        // dV/dD = Vt / (ln(D2/D1) D) inside the pores' range, in base units.
        std::unique_ptr<CT2Sample> sample = CreateT2Sample(Spec(names[c]), HUB_READ);
        CT2PreparedData prepared(MakePreparedSource(*sample), nullptr);
        ASSERT_TRUE(prepared.Prepare(true));
        std::vector<double> base;
        // Called directly and left unconverted, because the formula it is checked against is in
        // base units.
        ASSERT_TRUE(CT3SPCPSDHistoryPrint::Resample(prepared, 0, 3, 6, 1, grid, base));
        const WORD last = static_cast<WORD>(prepared.GetPointCount(0) - 1);
        // The total is the last cumulative value less the first, so a volume already present at
        // the first point is not counted.
        const double vt = prepared.GetValue(0, last, COL_CUMULATIVE_VOLUME).GetValue() -
                          prepared.GetValue(0, 0, COL_CUMULATIVE_VOLUME).GetValue();
        EXPECT_NEAR(vt, NSummaryTest::kVt * scales[c], 1e-6);
        // The volume is spread evenly over ln D, so every e-fold of diameter holds the same share.
        // In dV/dD this constant is divided by D: twice the diameter gives half the value.
        const double cFactor = vt / std::log(NSummaryTest::kD2 / NSummaryTest::kD1);
        // The reduction's finite differences at 20 points per decade put the level 2.3 % under
        // c/D; the shape c/D itself holds to a fraction of a percent between the nodes.
        int inside = 0;
        double level = 0.0;
        for (std::size_t k = 0; k < grid.size(); ++k) {
            // Points within a factor of 3 of either end of the pores' range are left out, as the
            // formula breaks off there and the spline has to bend.
            if (grid[k] < 3.0 * NSummaryTest::kD1 || grid[k] > NSummaryTest::kD2 / 3.0)
                continue;
            // The absolute value is taken because the formula gives the size of the slope, not its
            // sign: cumulative volume falls as the diameter grows.
            const double ratio = std::fabs(base[k]) / (cFactor / grid[k]);
            // The first point inside sets the level and the others are measured against it. Shape
            // and height are thus tested apart: 0.5 % for the shape here, 3 % for the height after
            // the loop.
            if (inside++ == 0)
                level = ratio;
            EXPECT_NEAR(ratio / level, 1.0, 0.005) << grid[k];
        }
        EXPECT_NEAR(level, 1.0, 0.03);
        // Makes sure that the loop really compared points; with none inside, the checks within it
        // would pass unnoticed.
        EXPECT_GT(inside, 55);
        // Below and above the data the end values hold.
        EXPECT_EQ(base[0], base[1]);
        EXPECT_EQ(base[grid.size() - 1], base[grid.size() - 2]);
    }
}

TEST_F(T3SPCPSDHistoryJobTest, TheDirectionArgumentOfEachDataSetAndRangeKind) {
    WriteScaled("a.SMP", 1.0);
    struct SCase {
        short range;
        short direction;
        DWORD spline;
    };
    // The spline argument is 1 when exactly one of range and direction is 1. Pressure rises during
    // intrusion and falls during extrusion, and the diameter does the opposite, so changing either
    // one turns the order of the points round.
    const SCase cases[] = {{0, 0, 0}, {0, 1, 1}, {1, 0, 1}, {1, 1, 0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.range << " " << c.direction);
        auto report = History({"a.SMP"}, c.range, 0, c.direction);
        SHistoryRun run;
        Run(*report, run);
        ASSERT_EQ(run.graph->GetSurface()->GetColumnCount(), 1);
        const std::vector<double>& column = Column(run, 0);
        ExpectSameColumn(column, Expected("a.SMP", c.range, 0, c.direction, c.spline));
        // The other argument reads the set against its order: another result, or none.
        const std::vector<double> wrong = Expected("a.SMP", c.range, 0, c.direction, 1 - c.spline);
        // Shows that the argument matters for this data; if both values gave the same column, the
        // comparison above could not tell them apart.
        EXPECT_NE(column, wrong);
    }
}

TEST_F(T3SPCPSDHistoryJobTest, PercentageAndPoreAreaUseTheirColumnsAndAnEmptySetGivesZeros) {
    WriteScaled("a.SMP", 1.0);
    WriteScaled("intrusion-only.SMP", 1.0, false);
    for (short quantity : {1, 2}) {
        SCOPED_TRACE(quantity);
        auto report = History({"a.SMP"}, 1, quantity, 0);
        SHistoryRun run;
        Run(*report, run);
        const std::vector<double>& column = Column(run, 0);
        ExpectSameColumn(column, Expected("a.SMP", 1, quantity, 0, 1));
        // Guards against a job that ignores the quantity and fills in the volume each time.
        EXPECT_NE(column, Expected("a.SMP", 1, 0, 0, 1));
        EXPECT_EQ(run.graph->FindAxis(1)->caption,
                  CStr(quantity == 1 ? u"Differential Intrusion Percentage (%)"
                                     : u"Differential Intrusion Pore Area (m²/g)"));
    }
    // Asks for extrusion from a sample that has none. The column must still have all 116 grid
    // points, so that it fits the grid column.
    auto report = History({"intrusion-only.SMP"}, 0, 0, 1);
    SHistoryRun run;
    Run(*report, run);
    const std::vector<double>& column = Column(run, 0);
    ASSERT_EQ(column.size(), 116u);
    // The zero goes through the formatter as well, because the column holds display values.
    for (double v : column)
        EXPECT_EQ(v, DT2DiffPoreVolume::Formatter().ToDisplay(0.0));
    // The caption follows the direction asked for, even though the set holds no points.
    EXPECT_EQ(run.graph->FindAxis(1)->caption, CStr(u"Differential Extrusion Volume (mL/g/nm)"));
}

// The operator changes the units between two runs: the grid column, the grid axis and the values
// of the second run are in the new units, the same distribution.
TEST_F(T3SPCPSDHistoryJobTest, TheUnitsChangedBetweenRunsScaleTheGridAndTheValues) {
    constexpr short kAngstrom = 1;
    constexpr short kMicrometre = 18;
    constexpr short kDiameter = 2;
    constexpr short kRadius = 3;
    constexpr short kPsia = 12;
    constexpr short kMegapascal = 13;
    WriteScaled("a.SMP", 1.0);
    // One case per change of units: change runs between the two jobs, and the factors say how the
    // second run's numbers relate to the first's.
    struct SCase {
        const char* name;
        short range;
        std::function<void()> change;
        double gridFactor;  // new grid value per old one
        double valueFactor; // new value per old one
        const char* caption;
    };
    // An angstrom is 1e-4 µm, so the grid shrinks by 1e-4 and a volume per unit of diameter grows
    // by 1e4. Going over to radius halves the grid again and doubles the values: 0.5e-4 and 2e4.
    // The pressure unit is no part of the volume's unit, so its value factor is 1.
    const SCase cases[] = {
        {"diameter in micrometres", 1,
         [] { CBaseUnits::Instance().SetActiveUnit(SmallLength_T::Instance(), kMicrometre); }, 1e-4, 1e4,
         "Diameter (µm)"},
        {"radius in micrometres", 1,
         [] {
             CBaseUnits::Instance().SetActiveUnit(SmallLength_T::Instance(), kMicrometre);
             CBaseUnits::Instance().SetActiveUnit(CircleArea_T::Instance(), kRadius);
         },
         0.5e-4, 2e4, "Radius (µm)"},
        {"pressure in megapascals", 0,
         [] { CBaseUnits::Instance().SetActiveUnit(Pressure_T::Instance(), kMegapascal); }, 0.006894757, 1.0,
         "Pressure (MPa)"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one pass of the loop, so the units set in one case are put back before the
        // next, also when an assertion ends the test early.
        CActiveUnitsRestore restore;
        // The first run in the base units: angstroms of diameter, psia.
        CBaseUnits::Instance().SetActiveUnit(SmallLength_T::Instance(), kAngstrom);
        CBaseUnits::Instance().SetActiveUnit(CircleArea_T::Instance(), kDiameter);
        CBaseUnits::Instance().SetActiveUnit(Pressure_T::Instance(), kPsia);
        auto before = History({"a.SMP"}, c.range, 0, 0);
        SHistoryRun first;
        Run(*before, first);
        c.change();
        // The change is announced before the second report is made, so that its job starts from
        // the new units.
        CBaseUnits::Instance().NotifyUnitsChanged();
        auto after = History({"a.SMP"}, c.range, 0, 0);
        SHistoryRun second;
        Run(*after, second);

        const std::vector<double>& oldGrid = first.graph->GetSurface()->xColumn->GetNumbers();
        const std::vector<double>& newGrid = second.graph->GetSurface()->xColumn->GetNumbers();
        ASSERT_EQ(newGrid.size(), oldGrid.size());
        for (std::size_t k = 0; k < newGrid.size(); ++k)
            EXPECT_NEAR(newGrid[k], oldGrid[k] * c.gridFactor, 1e-12 * oldGrid[k] * c.gridFactor) << k;
        const CRSGraphAxisData* oldAxis = first.graph->FindAxis(0);
        const CRSGraphAxisData* newAxis = second.graph->FindAxis(0);
        ASSERT_TRUE(oldAxis && newAxis);
        EXPECT_EQ(std::string(newAxis->caption.GetNarrow()), std::string(c.caption));
        // The axis limits must scale by the same factor as the grid, or the curve would no longer
        // fill the axis.
        EXPECT_NEAR(newAxis->manualMinimum, oldAxis->manualMinimum * c.gridFactor,
                    1e-12 * oldAxis->manualMinimum * c.gridFactor);
        EXPECT_NEAR(newAxis->manualMaximum, oldAxis->manualMaximum * c.gridFactor,
                    1e-12 * oldAxis->manualMaximum * c.gridFactor);

        const std::vector<double>& oldValues = Column(first, 0);
        const std::vector<double>& newValues = Column(second, 0);
        ASSERT_EQ(newValues.size(), oldValues.size());
        int nonZero = 0;
        // The tolerance is relative with no floor: where the old value is 0 it is 0 too, and the
        // new value must be exactly 0.
        for (std::size_t k = 0; k < newValues.size(); ++k) {
            EXPECT_NEAR(newValues[k], oldValues[k] * c.valueFactor,
                        1e-12 * std::fabs(oldValues[k] * c.valueFactor))
                << k;
            nonZero += oldValues[k] != 0.0 ? 1 : 0;
        }
        // Zeros satisfy any factor, so enough values other than zero are needed for the comparison
        // to mean something.
        EXPECT_GT(nonZero, 20);
    }
}

TEST_F(T3SPCPSDHistoryJobTest, AFailedSampleKeepsItsPlaceWithAnEmptyColumnAndIsLogged) {
    WriteScaled("a.SMP", 1.0);
    WriteScaled("b.SMP", 0.6);
    // A proper sample file with an empty curve: it opens, and fails one stage later, when its data
    // is prepared. That is why its expected reason differs from the others.
    WriteSample("nopoints.SMP", [](double) { return NSummaryTest::SCurve{}; });
    {
        std::ofstream junk(PathOf("junk.SMP"), std::ios::binary);
        junk << "this is no sample file";
    }
    // A sample file cut short in the middle of its parts.
    WriteScaled("cut.SMP", 1.0);
    std::filesystem::resize_file(PathOf("cut.SMP"), std::filesystem::file_size(PathOf("cut.SMP")) / 2);
    struct SCase {
        const char* bad;
        const char* reason;
    };
    // missing.SMP is deliberately not written; the other three names exist on disk.
    const SCase cases[] = {
        {"missing.SMP", "cannot be opened as a sample"},
        {"junk.SMP", "cannot be opened as a sample"},
        {"cut.SMP", "cannot be opened as a sample"},
        {"nopoints.SMP", "prepared data cannot be built"},
    };
    // Worked out once, since the neighbours of the bad sample must come out the same whatever went
    // wrong between them.
    const std::vector<double> first = Expected("a.SMP", 1, 0, 0, 1);
    const std::vector<double> last = Expected("b.SMP", 1, 0, 0, 1);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.bad);
        // Emptied for each case, so that the single line expected below belongs to this run.
        log.lines.clear();
        auto report = History({"a.SMP", c.bad, "b.SMP"}, 1, 0, 0);
        SHistoryRun run;
        Run(*report, run);
        ASSERT_EQ(run.graph->GetSurface()->GetColumnCount(), 3);
        ExpectSameColumn(Column(run, 0), first);
        ExpectSameColumn(Column(run, 2), last);
        const std::vector<double>& failed = Column(run, 1);
        ASSERT_EQ(failed.size(), 141u);
        // NaN does not compare equal even to itself, hence isnan. It tells a failed sample from a
        // degenerate one, whose column is zeros.
        for (double v : failed)
            EXPECT_TRUE(std::isnan(v));
        // Stops the test here on another count, because the next lines read lines[0].
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(c.bad), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(c.reason), std::string::npos) << log.lines[0];
    }
}

// Samples the reduction takes but that hold no distribution (one point, no positive pressure, no
// volume change): the run goes on, each keeps its place and its column is zeros, not a value made
// up from outside its data.
TEST_F(T3SPCPSDHistoryJobTest, DegenerateSamplesKeepTheirPlaceWithoutMadeUpValues) {
    WriteScaled("a.SMP", 1.0);
    WriteScaled("b.SMP", 0.6);
    struct SCase {
        const char* name;
        NSummaryTest::SCurve curve;
    };
    // Each curve has an intrusion and an empty extrusion. The first has too few points for a
    // slope, the second no pressure above zero, and the third a constant 0.1, whose slope is 0.
    const SCase cases[] = {
        {"one-point.SMP", {{{100.0, 0.1}}, {}}},
        {"no-pressure.SMP", {{{0.0, 0.1}, {-1.0, 0.2}, {0.0, 0.3}}, {}}},
        {"flat.SMP", {{{10.0, 0.1}, {100.0, 0.1}, {1000.0, 0.1}, {10000.0, 0.1}}, {}}},
    };
    const std::vector<double> first = Expected("a.SMP", 1, 0, 0, 1);
    const std::vector<double> last = Expected("b.SMP", 1, 0, 0, 1);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const NSummaryTest::SCurve curve = c.curve;
        WriteSample(c.name, [curve](double) { return curve; });
        log.lines.clear();
        auto report = History({"a.SMP", c.name, "b.SMP"}, 1, 0, 0);
        SHistoryRun run;
        Run(*report, run);
        ASSERT_EQ(run.graph->GetSurface()->GetColumnCount(), 3);
        ExpectSameColumn(Column(run, 0), first);
        ExpectSameColumn(Column(run, 2), last);
        const std::vector<double>& middle = Column(run, 1);
        ASSERT_EQ(middle.size(), 141u);
        // The direct call to Resample must agree first; the loop below then pins the result to
        // zero, so the two cannot be wrong in the same way.
        ExpectSameColumn(middle, Expected(c.name, 1, 0, 0, 1));
        for (double v : middle)
            EXPECT_EQ(v, 0.0);
        // Nothing is logged, unlike for a sample that fails: such a file was read and prepared
        // without error.
        EXPECT_TRUE(log.lines.empty());
    }
}

TEST_F(T3SPCPSDHistoryJobTest, NoSamplesGiveTheGraphWithOnlyTheGridColumn) {
    auto report = History({}, 0, 0, 0);
    SHistoryRun run;
    Run(*report, run);
    ASSERT_NE(run.graph, nullptr);
    // The axis starts at 1 and ends at the number of samples, so with none the maximum of 0 lies
    // below the minimum.
    EXPECT_EQ(run.graph->FindAxis(2)->manualMinimum, 1.0);
    EXPECT_EQ(run.graph->FindAxis(2)->manualMaximum, 0.0);
    ASSERT_NE(run.graph->GetSurface(), nullptr);
    EXPECT_EQ(run.graph->GetSurface()->GetColumnCount(), 0);
    // The grid depends on the range kind and not on the samples, so all 116 pressure points are
    // there without any column beside them.
    EXPECT_EQ(run.graph->GetSurface()->xColumn->GetValueCount(), 116);
}

TEST_F(T3SPCPSDHistoryJobTest, AJobDiscardedHalfWayReleasesItsSample) {
    WriteScaled("a.SMP", 1.0);
    WriteScaled("b.SMP", 0.6);
    auto report = History({"a.SMP", "b.SMP"}, 1, 0, 0);
    // Two states in which the job has a sample open, before and after its data is prepared. The
    // same report makes a new job for each, into a fresh model.
    for (int stopAt : {CT3SPCPSDHistoryPrint::kPrepare, CT3SPCPSDHistoryPrint::kColumn}) {
        CReportModel model;
        CInteruptFunc* job = report->Generate(model.AddReportType(CStr(u"History")), &model);
        auto* history = dynamic_cast<CT3SPCPSDHistoryPrint*>(job);
        ASSERT_NE(history, nullptr);
        // Each step must hand back the same job. If it ended before reaching the state, the
        // assertion would stop the test instead of letting the loop use a finished job.
        while (history->GetState() != stopAt)
            ASSERT_EQ(job->Step(), job);
        EXPECT_TRUE(history->HoldsSample());
        // ASan reports what the job would leak.
        job->Discard();
    }
}

TEST_F(T3SPCPSDHistoryJobTest, TheColumnsFollowTheRunsOrderNamedByTheTitle) {
    constexpr std::time_t kDay = 1700042400;
    // The report gets the maker as a plain pointer, so it is declared out here, where it outlives
    // the reports made in the loop.
    NSPCReportTest::CPlantedMaker maker;
    const std::vector<std::string> listed = {"a.SMP", "b.SMP", "c.SMP"};
    const double scales[] = {1.0, 0.6, 1.4};
    // The times run against the names: c.SMP is the earliest, b.SMP an hour later and a.SMP two.
    // Sorting by date therefore gives c, b, a and by name a, b, c, so the two sorts cannot be
    // confused.
    const std::time_t times[] = {kDay + 7200, kDay + 3600, kDay};
    for (std::size_t i = 0; i < listed.size(); ++i) {
        WriteScaled(listed[i], scales[i]);
        // Planted under the full path, which is also what the displayed files are compared with at
        // the end.
        maker.samples[PathOf(listed[i])] = NSPCReportTest::SPlanted{times[i], {}, CStr(), CStr()};
    }
    struct SCase {
        short sort;
        std::vector<std::string> order;
        const char16_t* title;
    };
    const SCase cases[] = {
        {0, {"c.SMP", "b.SMP", "a.SMP"}, u"Pore-Size Distribution History (samples by analysis date)"},
        {1, {"a.SMP", "b.SMP", "c.SMP"}, u"Pore-Size Distribution History (samples by file name)"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.sort);
        auto list = std::make_unique<CT3SPCVarList>(nullptr, CFileSpec::NullSpec());
        // Taken before the list is moved into the report, because list itself is null afterwards.
        CT3SPCVarList& variables = *list;
        auto report =
            std::make_unique<CT3SPCPSDHistory>(nullptr, CFileSpec::NullSpec(), std::move(list), &maker);
        for (const std::string& name : listed)
            report->GetSamples().AddSampleFile(Spec(name));
        report->rangeKind = 1;
        report->sort = c.sort;
        // The run's collection and order, as the print job makes them before the kind's job.
        std::unique_ptr<CSPCVarTable> table = variables.GetTable().Clone();
        // A starting value that CollectVariables is handed together with the table. The build job
        // takes both, so it has to be created after the collection.
        CSPCSampleList::ESort sort = CSPCSampleList::kSortDays;
        report->CollectVariables(*table, sort);
        CInteruptFunc* build =
            CreateBuildJob(report->GetSamples(), std::move(table), sort, false, false, variables);
        // A null job means that the build is complete. After 100 steps the loop gives up and the
        // assertion fails.
        for (int steps = 0; build && steps < 100; ++steps)
            build = build->Step();
        ASSERT_EQ(build, nullptr);
        SHistoryRun run;
        // Runs after the build, since the columns must follow the order that the build left in the
        // sample list.
        Run(*report, run);
        EXPECT_EQ(run.graph->GetTitleItem()->GetText(), CStr(c.title));
        ASSERT_EQ(run.graph->GetSurface()->GetColumnCount(), 3);
        // The scales differ, so the order can be read from the values: by date the columns belong
        // to the scales 1.4, 0.6 and 1.0.
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(c.order[static_cast<std::size_t>(k)]);
            ExpectSameColumn(Column(run, k), Expected(c.order[static_cast<std::size_t>(k)], 1, 0, 0, 1));
            // Row k of the table of values is the same file.
            const CSPCSampleList& samples = report->GetSamples();
            // GetDisplayedFile turns a row into the index of the file as it was added. By date,
            // row 0 has to lead to c.SMP, which was added last.
            EXPECT_EQ(samples.GetSampleFile(samples.GetDisplayedFile(static_cast<WORD>(k))).GetLocalPath(),
                      PathOf(c.order[static_cast<std::size_t>(k)]));
        }
    }
}

} // namespace
