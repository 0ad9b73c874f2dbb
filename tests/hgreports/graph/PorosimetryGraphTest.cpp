// The porosimetry graph: which sets are drawn and how the curves are named, the axes, the overlays
// (second data type, reference files written by the test), the error cases, the stored versions
// and the settings section.
#include "hgreports/graph/PorosimetryGraph.h"
#include "../SampleFixture.h"
#include "core/data/ByteStream.h"
#include "core/units/BaseUnits.h"
#include "core/units/UnitFamilies.h"
#include "hgreports/graph/GraphIds.h"
#include "reduction/series/PreparedColumns.h"
#include "reportsys/model/RSGraphAxisData.h"
#include "reportsys/model/RSGraphCurveData.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTextData.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/model/TableColumnInfo.h"
#include "sample/report/RefDataFile.h"

#include <boost/format.hpp>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Three cycles of the bundle: intrusion up, extrusion down keeping 40 % of the volume.
void AddCycles(CSampleParts& parts, int cycles) {
    // The bundle supplies both the sample mass and the volumes, so the two belong together. Each
    // cycle adds two sets, so three cycles give the six that the fixture expects.
    SBundle bundle;
    parts.sampleMass = bundle.sampleMass;
    const std::vector<SPoint> up = bundle.Points(parts.K());
    for (int c = 0; c < cycles; ++c) {
        parts.AddSet(up);
        std::vector<SPoint> down;
        // Extrusion starts one below the highest point, which already ends the intrusion set. With
        // a top volume of 0.5, a point at 0.2 on the way up becomes 0.4 * 0.5 + 0.6 * 0.2 = 0.32
        // on the way down, and one at 0 keeps 0.2. The bundle must give at least one point, or
        // stepping past rbegin is undefined.
        for (auto it = up.rbegin() + 1; it != up.rend(); ++it)
            down.push_back({it->pressure, 0.4 * up.back().volume + 0.6 * it->volume});
        parts.AddSet(down);
    }
}

std::vector<std::string> CurveNames(const CReportGraphData& graph) {
    std::vector<std::string> names;
    for (int i = 0; i < graph.GetCurveCount(); ++i)
        names.emplace_back(graph.GetCurve(i)->GetName().GetNarrow());
    return names;
}

// Expected names are built from the same string resources as the program's texts, so the tests
// check which string and number are used and not the wording.
std::string Text(UINT id, int value) {
    return CStr(FormatFromResource(id) % value).GetNarrow();
}

// Prepares three cycles, that is six data sets, and offers one main graph that the tests configure
// and generate into a shared model. Tests that need other constructor values make their own graph
// and link it to this one. A fatal failure in SetUp keeps the test body from running on unprepared
// data.
class PorosimetryGraphTest : public testing::Test {
protected:
    void SetUp() override {
        AddCycles(parts, 3);
        data = parts.Make();
        ASSERT_TRUE(data->Prepare());
        ASSERT_EQ(data->GetDataSetCount(), 6);
    }

    // The result is null when the graph produces something other than graph data, such as the
    // error table, so callers check it before use.
    CReportGraphData* Generate(CPorosimetryGraph& graph) {
        return dynamic_cast<CReportGraphData*>(graph.Generate(0, *data, type, &model, nullptr));
    }

    CTempHome home;
    CSampleParts parts;
    std::unique_ptr<CT2PreparedData> data;
    CReportModel model;
    // Initialised from model, which therefore has to be declared above it.
    CReportTypeData* type = model.AddReportType(CStr(u"Graph"));
    CPorosimetryGraph graph{1, 0, 0, 0, nullptr, true};
};

// One choice of displays and the curve names it should give, in drawing order.
struct SDisplayCase {
    WORD intrusion;
    WORD extrusion;
    std::vector<std::string> names;
};

class GraphDisplayTest : public PorosimetryGraphTest, public testing::WithParamInterface<SDisplayCase> {};

TEST_P(GraphDisplayTest, DrawsTheChosenSets) {
    const SDisplayCase& c = GetParam();
    graph.SetOverlayType(OVERLAY_NONE);
    graph.SetDisplays(c.intrusion, c.extrusion);
    CReportGraphData* result = Generate(graph);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(CurveNames(*result), c.names);
    // Graph kind 2.
    EXPECT_EQ(result->legend.position, LEGEND_TOP2);
    // A curve can have the right name and still be empty, so each one is checked for data too.
    for (int i = 0; i < result->GetCurveCount(); ++i)
        EXPECT_FALSE(result->GetCurve(i)->HasNoData(false)) << i;
}

// Display 0 leaves out the sets of that direction, 1 draws the first and 2 draws them all. The
// first case is the exception: with both at 0 the first intrusion is still drawn. With 2 and 2 the
// names alternate between intrusion and extrusion, in the order in which the sets were added.
INSTANTIATE_TEST_SUITE_P(Displays, GraphDisplayTest,
                         testing::Values(SDisplayCase{0, 0, {Text(19298, 1)}},
                                         SDisplayCase{1, 1, {Text(19298, 1), Text(19297, 1)}},
                                         SDisplayCase{0, 1, {Text(19297, 1)}},
                                         SDisplayCase{2,
                                                      2,
                                                      {Text(19298, 1), Text(19297, 1), Text(19298, 2),
                                                       Text(19297, 2), Text(19298, 3), Text(19297, 3)}}));

TEST_F(PorosimetryGraphTest, AxesFollowTheQuantityAndAnAutomaticYStartsAtZero) {
    graph.SetOverlayType(OVERLAY_NONE);
    CReportGraphData* result = Generate(graph);
    ASSERT_NE(result, nullptr);
    CRSGraphAxisData* x = result->FindAxis(1);
    CRSGraphAxisData* y = result->FindAxis(2);
    ASSERT_TRUE(x && y);
    EXPECT_EQ(x->reversed, 1) << "pore size runs from large to small";
    EXPECT_EQ(x->linear, 0);
    // The minimum is fixed at 0 while the maximum stays automatic, so the curve's height is seen
    // from zero.
    EXPECT_EQ(y->autoMinimum, 0);
    EXPECT_EQ(y->manualMinimum, 0);
    EXPECT_EQ(y->autoMaximum, 1);
    // Axis 3 belongs to the second data type and is absent without such an overlay.
    EXPECT_EQ(result->FindAxis(3), nullptr);
    EXPECT_EQ(result->GetRect().right, 775);

    // The same data against pressure: the axis now runs upwards, and the linear scale and the Y
    // range are set by hand.
    CPorosimetryGraph pressure(0, 0, 0, 3, &graph, false);
    pressure.SetOverlayType(OVERLAY_NONE);
    pressure.SetXScale(AXIS_LINEAR);
    pressure.GetYAxisOptions().autoScale = 0;
    pressure.GetYAxisOptions().minimum.SetValue(0.1);
    pressure.GetYAxisOptions().maximum.SetValue(0.4);
    CReportGraphData* second = Generate(pressure);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->FindAxis(1)->reversed, 0);
    EXPECT_EQ(second->FindAxis(1)->linear, 1);
    EXPECT_EQ(second->FindAxis(2)->autoMinimum, 0);
    // A value above 0 is enough to tell the manual minimum from the 0 that an automatic scale
    // would give.
    EXPECT_GT(second->FindAxis(2)->manualMinimum, 0);
}

TEST_F(PorosimetryGraphTest, SecondDataTypeGetsItsOwnAxisAndCurve) {
    graph.SetOverlayType(OVERLAY_LOG_DIFFERENTIAL_VOLUME);
    // Display 2 in both directions draws all six sets. The overlay adds one curve behind them, so
    // the count is 7 and the overlay has index 6, with its second slot on axis 3.
    graph.SetDisplays(2, 2);
    CReportGraphData* result = Generate(graph);
    ASSERT_NE(result, nullptr);
    ASSERT_NE(result->FindAxis(3), nullptr);
    ASSERT_EQ(result->GetCurveCount(), 7);
    EXPECT_EQ(result->GetCurve(6)->GetSlot(1).axisId, 3u);
    // Beside an overlay the sample's curves carry their quantity.
    EXPECT_NE(CurveNames(*result)[0].find(" - " + Text(19298, 1)), std::string::npos);
}

TEST_F(PorosimetryGraphTest, ReferenceOverlayWithoutNamesBehavesAsNoOverlay) {
    // The prepared parts name no reference files. The curve names come out plain, without the
    // quantity that an overlay puts in front, which shows that the graph was drawn as if no
    // overlay had been chosen. The two curves are the first intrusion and the first extrusion,
    // since the displays were left as the constructor set them.
    graph.SetOverlayType(OVERLAY_REFERENCE_FILES);
    CReportGraphData* withReferences = Generate(graph);
    ASSERT_NE(withReferences, nullptr);
    EXPECT_EQ(CurveNames(*withReferences), (std::vector<std::string>{Text(19298, 1), Text(19297, 1)}));
    // Prepared data of no sample document bring no imported distributions: nothing more is drawn.
    graph.SetOverlayType(OVERLAY_IMPORTED_DISTRIBUTIONS);
    CReportGraphData* imported = Generate(graph);
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(imported->GetCurveCount(), 2);
}

TEST_F(PorosimetryGraphTest, ErrorsGiveTheErrorTable) {
    // Particle size needs densities that these parts do not give. Generate is called directly
    // here, because the fixture's helper casts to graph data and would turn the error table into
    // null.
    CPorosimetryGraph particle(2, 0, 0, 4, &graph, false);
    auto* table = dynamic_cast<CReportTableData*>(particle.Generate(0, *data, type, &model, nullptr));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(particle.GetErrors().size(), 1u);
    EXPECT_EQ(particle.GetErrors()[0], CStr(IDS_GRAPH_NO_DENSITIES));

    // Parts without any set. The result of Prepare is not asserted, since the point is that its
    // status message becomes the graph's first error.
    CSampleParts empty;
    std::unique_ptr<CT2PreparedData> nothing = empty.Make();
    nothing->Prepare();
    CPorosimetryGraph plain(1, 0, 0, 5, &graph, false);
    EXPECT_NE(dynamic_cast<CReportTableData*>(plain.Generate(0, *nothing, type, &model, nullptr)), nullptr);
    ASSERT_FALSE(plain.GetErrors().empty());
    EXPECT_EQ(plain.GetErrors()[0], nothing->GetStatusMessage());
}

// A graph record of the given version, field by field.
std::string GraphRecord(BYTE version, WORD overlay, WORD secondX = 0, WORD kind = 0) {
    std::ostringstream os;
    // The cast makes each plain number two bytes wide in the record; written as an int it would
    // shift every field after it.
    const auto word = [&os](int v) { NStream::Write(os, static_cast<WORD>(v)); };
    const auto dbl = [&os](double v) { NStream::Write(os, v); };
    NStream::Write(os, version);
    word(1); // enabled
    word(1); // first switch
    word(0); // second switch
    // Fields are tied to the version that brought them in: the third switch to 4, the second X
    // quantity and a third axis to 5, the pressure range to 6, the pore size range and the kind to
    // 7, the particle size range to 8. A reader has to skip exactly what an older record lacks, or
    // all later fields are read from the wrong place.
    if (version >= 4)
        word(1); // third switch
    word(0);     // x scale
    word(1);     // x quantity
    if (version >= 5)
        word(secondX);
    word(3); // data type
    word(overlay);
    word(2); // intrusion display
    word(0); // extrusion display
    const int axes = version >= 5 ? 3 : 2;
    // Each axis gets its own limits, 10 and 1000 for the first, 11 and 1001 for the second, so a
    // test can tell which axis a value was read from.
    for (int a = 0; a < axes; ++a) {
        NStream::Write(os, static_cast<BYTE>(2));
        word(0);
        dbl(10.0 + a);
        dbl(1000.0 + a);
        word(0);
    }
    if (version >= 6) {
        dbl(2);
        dbl(3000);
    }
    if (version >= 7) {
        dbl(50);
        dbl(5e6);
    }
    if (version >= 8) {
        dbl(20);
        dbl(2e6);
    }
    // The kind came in with version 7 but stands last, behind the range that version 8 adds, so
    // the order of the record is not simply the order of the versions.
    if (version >= 7)
        word(kind);
    return os.str();
}

// The graph is returned even when reading failed, so the caller has to look at ok before relying
// on its values.
CPorosimetryGraph ReadGraph(const std::string& bytes, bool& ok) {
    CPorosimetryGraph read(0, 0, 0, 2, nullptr, false);
    std::istringstream is(bytes);
    ok = read.Read(is) != 0;
    return read;
}

TEST(PorosimetryGraphRecordTest, VersionOneConvertsItsOverlayCodes) {
    struct SCase {
        WORD stored;
        WORD read;
    };
    // In version 1 the codes 6 and 7 are read as 8 and 9, while 3 and 5 stay as they are. In
    // version 2, checked below, 6 stays and only 7 moves, to 8.
    for (const SCase& c : {SCase{6, 8}, SCase{5, 5}, SCase{3, 3}, SCase{7, 9}}) {
        bool ok = false;
        const CPorosimetryGraph read = ReadGraph(GraphRecord(1, c.stored), ok);
        ASSERT_TRUE(ok) << c.stored;
        EXPECT_EQ(read.GetOverlayType(), c.read) << c.stored;
    }
    bool ok = false;
    EXPECT_EQ(ReadGraph(GraphRecord(2, 6), ok).GetOverlayType(), 6);
    EXPECT_EQ(ReadGraph(GraphRecord(2, 7), ok).GetOverlayType(), 8);
}

TEST(PorosimetryGraphRecordTest, VersionFourHasNoSecondXAxis) {
    bool ok = false;
    CPorosimetryGraph read = ReadGraph(GraphRecord(4, 8), ok);
    ASSERT_TRUE(ok);
    // The record has no field for the second X quantity, so it reads as 0.
    EXPECT_EQ(read.GetSecondXQuantity(), 0);
    EXPECT_EQ(read.GetCurveSwitch(2), 1);
    EXPECT_EQ(read.GetDataType(), 3);
    // The Y axis is the second in the record, hence 10.0 + 1. The record ends after two axes, so
    // the second X axis stays automatic.
    EXPECT_EQ(read.GetYAxisOptions().minimum.GetValue(), 11.0);
    EXPECT_EQ(read.GetSecondXAxisOptions().autoScale, 1);
}

TEST(PorosimetryGraphRecordTest, VersionSixKeepsTheSizeRangesAndKind) {
    CPorosimetryGraph read(0, 0, 0, 2, nullptr, false);
    // The range kind and the pore size range are set before reading because a version 6 record
    // holds neither, and they must survive the read. That is why the test reads into its own
    // graph: ReadGraph would start from a new one. The pressure range is in the record and is
    // taken from it.
    read.SetRangeKind(1);
    DHGPoreSize low, high;
    low.SetValue(100);
    high.SetValue(200);
    read.SetPoreSizeRange(low, high);
    std::istringstream is(GraphRecord(6, 8, 2));
    ASSERT_NE(read.Read(is), 0);
    EXPECT_EQ(read.GetRangeKind(), 1);
    EXPECT_EQ(read.GetPoreSizeRange().first.GetValue(), 100);
    EXPECT_EQ(read.GetPressureRange().second.GetValue(), 3000);
    EXPECT_EQ(read.GetSecondXQuantity(), 2);
}

TEST(PorosimetryGraphRecordTest, VersionEightRoundTrips) {
    bool ok = false;
    CPorosimetryGraph read = ReadGraph(GraphRecord(8, 9, 3, 2), ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(read.GetRangeKind(), 2);
    EXPECT_EQ(read.GetParticleSizeRange().first.GetValue(), 20);
    std::ostringstream os;
    ASSERT_NE(read.Write(os), 0);
    // Comparing the bytes covers every field at once, including those without a check of their
    // own.
    EXPECT_EQ(os.str(), GraphRecord(8, 9, 3, 2));
    EXPECT_EQ(os.str().size(), read.GetSize());
    // One version byte, eleven words (22), three axes of 21 bytes (63), six range limits (48) and
    // the kind (2) make 136.
    EXPECT_EQ(read.GetSize(), 136u);
}

TEST(PorosimetryGraphItemTest, TitleLinksAndPresets) {
    CPorosimetryGraph main(1, 0, 0, 0, nullptr, true);
    CPorosimetryGraph linked(0, 0, 1, 4, &main, false);
    EXPECT_FALSE(main.HasGraphData());
    EXPECT_TRUE(linked.HasGraphData());
    EXPECT_EQ(main.GetInteractiveEditorCount(), 1);
    EXPECT_EQ(linked.GetInteractiveEditorCount(), 0);
    EXPECT_EQ(main.GetTitle(),
              CStr(FormatFromResource(19280) % GetDataTypeName(0).ToWide() % GetXQuantityName(1).ToWide()));
    // A new graph starts switched off, with the reference files already chosen as its overlay.
    EXPECT_FALSE(main.IsEnabled());
    EXPECT_EQ(main.GetOverlayType(), OVERLAY_REFERENCE_FILES);
    // A preset sets the data type, the overlay and the X quantity together; this graph was made
    // with X quantity 0 and ends on pore size.
    linked.ApplyPreset(2);
    EXPECT_EQ(linked.GetDataType(), 14);
    EXPECT_EQ(linked.GetOverlayType(), 2);
    EXPECT_EQ(linked.GetXQuantity(), CALC_PORE_SIZE);
    // The copy points to the same main graph as the original and does not bring a copy of it.
    const CPorosimetryGraph copy(linked);
    EXPECT_EQ(copy.GetMainGraph(), &main);
    EXPECT_EQ(copy.GetTitle(), linked.GetTitle());
}

TEST(PorosimetryGraphItemTest, AReadGraphsTitleFollowsTheCumulativeUnitAndReplacesAnother) {
    // A graph keeps the title it made while nothing it depends on changed: the cumulative unit
    // and a title set meanwhile both make the next read title it anew.
    CPorosimetryGraph graph(1, 0, 0, 0, nullptr, true);
    graph.ApplyPreset(2);
    std::ostringstream os(std::ios::binary);
    ASSERT_NE(graph.Write(os), 0);
    const std::string record = os.str();
    // Evaluated at each call, so it gives the title that fits the unit active at that moment.
    const auto title = [] {
        return CStr(FormatFromResource(19280) % GetDataTypeName(14).ToWide() %
                    GetXQuantityName(CALC_PORE_SIZE).ToWide());
    };
    const CStr before = graph.GetTitle();
    const CStr madeBefore = title();
    const short unit = CBaseUnits::Instance().GetActiveUnit(Cumulative_T::Instance());
    // The other of units 6 and 7 is taken, so the unit changes whichever one was active.
    CBaseUnits::Instance().SetActiveUnit(Cumulative_T::Instance(), static_cast<short>(unit == 6 ? 7 : 6));
    std::istringstream is(record, std::ios::binary);
    const WORD read = graph.Read(is);
    const CStr after = graph.GetTitle();
    const CStr expected = title();
    // The unit stays the same from here on, so only the foreign title can make the second read
    // title the graph anew.
    graph.SetTitle(CStr(u"Renamed"));
    std::istringstream again(record, std::ios::binary);
    const WORD readAgain = graph.Read(again);
    const CStr remade = graph.GetTitle();
    // The active unit is shared by the whole process, so it is put back before anything is
    // compared. The results are collected first and checked afterwards.
    CBaseUnits::Instance().SetActiveUnit(Cumulative_T::Instance(), unit);
    EXPECT_EQ(before, madeBefore);
    EXPECT_NE(read, 0);
    EXPECT_NE(readAgain, 0);
    EXPECT_NE(after, before);
    EXPECT_EQ(after, expected);
    EXPECT_EQ(remade, expected);
}

TEST(PorosimetryGraphItemTest, SettingsRowsInOrder) {
    CTempHome home;
    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"Settings"));
    CPorosimetryGraph graph(1, 0, 0, 0, nullptr, true);
    graph.GetYAxisOptions().autoScale = 0;
    auto* table = dynamic_cast<CReportTableData*>(graph.AppendSettingsReport(type, &model, 1, nullptr));
    ASSERT_NE(table, nullptr);
    std::vector<std::string> labels;
    for (int r = 0; r < 30; ++r)
        labels.emplace_back(table->GetColumn(0)->GetCellText(r).GetNarrow());
    // A 0 stands for a row whose label is not compared, here rows 3 and 9. The order of the others
    // is part of the check.
    const std::vector<UINT> expected{19282, 19283, 19284, 0,     19285, 19291, 19286, 19292, 20174,
                                     0,     19287, 19291, 19288, 19289, 19290, 19292, 19293};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] != 0) {
            EXPECT_EQ(labels[i], CStr(expected[i]).GetNarrow()) << i;
        }
    }
}

// Works on sample files written by the test, since references are named by file and read from
// there.
class GraphReferenceTest : public CHgSampleFixture {};

TEST_F(GraphReferenceTest, ReferenceFilesAreDrawnInOneColourAndAMissingOneIsNoted) {
    SBundle other;
    // A different median diameter gives the reference a distribution of its own.
    other.medianDiameter = 3e3;
    ASSERT_NO_FATAL_FAILURE(MakeBundleSample("reference.SMP", other));
    ASSERT_NO_FATAL_FAILURE(MakeBundleSample("sample.SMP", SBundle{}));
    std::unique_ptr<CT2Sample> sample = OpenSample("sample.SMP");
    ASSERT_TRUE(sample && sample->IsBound());
    CT2ReportParams& params = sample->GetReportOptions()->GetParams();
    // Both entries must exist before they are assigned, and a table that is already longer is left
    // as it is.
    if (params.refFiles.GetCount() < 2)
        params.refFiles.SetSize(2);
    params.refFiles[0].spec = Spec("reference.SMP");
    params.refFiles[1].spec = Spec("missing.SMP");
    CT2PreparedData data(MakePreparedSource(*sample), nullptr);
    ASSERT_TRUE(data.Prepare());

    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"Graph"));
    // No overlay is set here, because a new graph already has the reference files chosen.
    CPorosimetryGraph graph(1, 0, 0, 0, nullptr, true);
    auto* result = dynamic_cast<CReportGraphData*>(graph.Generate(0, data, type, &model, nullptr));
    ASSERT_NE(result, nullptr);
    const std::vector<std::string> names = CurveNames(*result);
    // Two curves of the sample and two of the reference; the missing file adds none.
    ASSERT_EQ(names.size(), 4u);
    const std::string prefix = std::string(NCatalogueTest::Text("Bundle").GetNarrow()) + " - ";
    // Both files carry the same sample name, so only the position tells them apart: the sample's
    // curves come first, the reference's from index 2.
    EXPECT_EQ(names[0], prefix + Text(19298, 1));
    EXPECT_EQ(names[2], prefix + Text(19298, 1));
    // The reference's curves share one colour in rising shades, apart from the sample's.
    EXPECT_EQ(result->GetCurve(2)->GetMarker(), result->GetCurve(3)->GetMarker());
    EXPECT_NE(result->GetCurve(2)->GetColor(), result->GetCurve(3)->GetColor());
    EXPECT_NE(result->GetCurve(0)->GetMarker(), result->GetCurve(2)->GetMarker());
    // The missing file is noted once, by name, and does not keep the graph from being drawn.
    ASSERT_EQ(graph.GetErrors().size(), 1u);
    EXPECT_NE(std::string(graph.GetErrors()[0].GetNarrow()).find("missing.SMP"), std::string::npos);
}

// A graph of the difference from a reference, or of the deviation from the spec limits, says in
// the graph why it is empty when there is nothing to compare with; with the files it draws its
// curves and says nothing.
TEST_F(GraphReferenceTest, AComparisonGraphWithoutItsFilesSaysWhy) {
    constexpr WORD kReferenceDifference = 8;
    constexpr WORD kLimitDeviation = 11;
    ASSERT_NO_FATAL_FAILURE(MakeBundleSample("reference.SMP", SBundle{}));
    ASSERT_NO_FATAL_FAILURE(MakeBundleSample("sample.SMP", SBundle{}));
    const std::string none;
    // An empty text in said means that the comparison is possible and curves are expected.
    struct SCase {
        WORD dataType;
        std::string firstFile;
        std::string secondFile;
        std::string said;
    };
    const std::wstring missing = Spec("missing.SMP").GetDisplayPath().ToWide();
    // A difference needs one reference, but a deviation needs both limit files: with only the
    // first it says the same as with none. A file that is named but cannot be found gets a message
    // of its own with its path.
    const SCase cases[] = {
        {kReferenceDifference, none, none, CStr(IDS_GRAPH_NO_REFERENCE).GetNarrow()},
        {kReferenceDifference, "missing.SMP", none,
         CStr(FormatFromResource(IDS_GRAPH_REFERENCE_NOT_FOUND) % missing).GetNarrow()},
        {kReferenceDifference, "reference.SMP", none, none},
        {kLimitDeviation, none, none, CStr(IDS_GRAPH_NO_SPEC_LIMITS).GetNarrow()},
        {kLimitDeviation, "reference.SMP", none, CStr(IDS_GRAPH_NO_SPEC_LIMITS).GetNarrow()},
        {kLimitDeviation, "reference.SMP", "missing.SMP",
         CStr(FormatFromResource(IDS_GRAPH_SPEC_LIMIT_NOT_FOUND) % missing).GetNarrow()},
        {kLimitDeviation, "reference.SMP", "reference.SMP", none},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.dataType) + " " + c.firstFile + " " + c.secondFile);
        // Opened from its file for each case, so the names set in one case do not carry over to
        // the next.
        std::unique_ptr<CT2Sample> sample = OpenSample("sample.SMP");
        ASSERT_TRUE(sample && sample->IsBound());
        CT2ReportParams& params = sample->GetReportOptions()->GetParams();
        // The casts give both branches the same reference type, so files is the sample's own table
        // and what is assigned below reaches the graph.
        TRefDataFileTable& files = c.dataType == kReferenceDifference
                                       ? static_cast<TRefDataFileTable&>(params.refFiles)
                                       : static_cast<TRefDataFileTable&>(params.specFiles);
        if (files.GetCount() < 2)
            files.SetSize(2);
        // Both entries are written in each case, an unused one as an empty spec, so no name left
        // in the table can take part.
        files[0].spec = c.firstFile.empty() ? CFileSpec() : Spec(c.firstFile);
        files[1].spec = c.secondFile.empty() ? CFileSpec() : Spec(c.secondFile);
        CT2PreparedData data(MakePreparedSource(*sample), nullptr);
        ASSERT_TRUE(data.Prepare());
        CReportModel model;
        CReportTypeData* type = model.AddReportType(CStr(u"Graph"));
        CPorosimetryGraph graph(CALC_PORE_SIZE, 0, c.dataType, 0, nullptr, false);
        auto* result = dynamic_cast<CReportGraphData*>(graph.Generate(0, data, type, &model, nullptr));
        ASSERT_NE(result, nullptr);
        // The subtitle item has to exist even when there is nothing to say; its text is then
        // empty.
        ASSERT_NE(result->GetSubtitleItem(), nullptr);
        EXPECT_EQ(result->GetSubtitleItem()->GetText().GetNarrow(), c.said);
        EXPECT_EQ(result->GetCurveCount() > 0, c.said.empty()) << "curves exactly when there is a comparison";
    }
}

} // namespace
