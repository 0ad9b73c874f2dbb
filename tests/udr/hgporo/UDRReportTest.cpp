// A sample's report with the user-defined item: sample A written as a sample file with the
// summary and the item switched on and a numpy script in a slot, its report built as the program
// builds it, and what the script received and made. The script was approved as the editor page's
// Add approves it.
#include "tests/hgreports/summary/SummarySamples.h"
#include "tests/reportsys/ReportViewWindow.h"
#include "tests/support/TempHome.h"
#include "tests/udr/hgporo/UDRSampleFixture.h"
#include "tests/udr/run/ScriptTestSupport.h"

#include "forms/views/ProgramSettings.h"
#include "hgreports/models/fractal/FractalDimension.h"
#include "hgreports/models/porestructure/PoreStructureReport.h"
#include "hgreports/summary/PorosimetrySummary.h"
#include "platform/window/PageDC.h"
#include "reportsys/gui/ReportTableWin.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "udr/approval/ScriptApprovals.h"
#include "udr/hgporo/PyScript.h"
#include "udr/hgporo/UDRType.h"
#include "udr/hgporo/UDRTypeIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

using namespace NScriptTest;
using NHgPoro::CUDRType;

namespace {

// Every number the checks need, as "name value" rows of one summary section.
const char* const kSampleAScript = R"(import numpy as np
d, v = intrusion('diameter')
d = np.asarray(d); v = np.asarray(v)
p, _ = intrusion()
order = np.argsort(d)
half = v[-1] / 2
median = float(np.interp(half, v, d))
slope = np.gradient(v, np.log10(d))
rows = {
  'total': v[-1],
  'median': median,
  'hgsum median': report('hgsum', 'median diameter by volume'),
  'hgsum total': report('hgsum', 'total intrusion volume'),
  'slope min': float(np.min(slope[11:90])),
  'slope max': float(np.max(slope[11:90])),
  'sample mass': sample_information('sample mass'),
  'angle': mercury_properties('advancing contact angle'),
  'points': len(p),
  'first p': p[0],
  'last p': p[-1],
}
summary('Numbers').add('n', list(rows.keys()), [repr(float(x)) for x in rows.values()])
graph('dV/dlogD', 'Pore diameter', 'dV/dlogD')
graph.add('dv', d, slope)
table('Points').addtable('t')
table.addcolumn('D', list(d))
)";

// Fixture for tests that write a sample file, open it again and build its report in-process. The
// path is the same throughout: WriteSample saves a.smp with the item's settings, the script's text
// is approved, OpenSample reads the file back, and BuildReport runs the scripts and leaves their
// results in the item's state. Checks read that state or the pages of the CReportModel, so they
// also show that the settings survived the file.
class UDRReport : public CUDRSampleFixture {
protected:
    // The approvals object is a singleton that outlives the test, and one test here ends on a
    // refusal. Dropping refusals keeps them out of whatever test runs next in the same process.
    ~UDRReport() override { CScriptApprovals::Instance().ForgetRefusals(); }

    // Sample A with the summary and the item on, the script in slot 1 and, when asked, in
    // slot 2 over 100..10,000 psia.
    void WriteSampleA(const std::string& script, bool secondSlot = false) {
        // An ASSERT inside this lambda leaves only the lambda, not WriteSampleA. With no item the
        // failure is recorded and the approval below still runs, so callers check the item again
        // after opening.
        WriteSample("a.smp", NSummaryTest::SampleA, [&](CT2Sample& sample) {
            SummaryOf(sample)->SetEnabled(1);
            CUDRType* item = ItemOf(sample);
            ASSERT_NE(item, nullptr);
            item->SetEnabled(1);
            // Add returns the id by which a slot names its script. Configs count from 0, so
            // GetConfig(0) is slot 1, and both slots may hold the same id: the text is stored once
            // and run once per slot.
            const int id = item->GetScripts().Add(W("sample A"), W(script));
            item->GetConfig(0).hasScript = 1;
            item->GetConfig(0).scriptId = id;
            if (secondSlot) {
                item->GetConfig(1).hasScript = 1;
                item->GetConfig(1).scriptId = id;
                // The slot's name leads its page titles. Slot 1 stays unnamed and is titled
                // "Script 1" instead, which the first test relies on to tell the two slots' graphs
                // apart.
                item->GetConfig(1).name = W("Narrow");
                item->GetConfig(1).minPressure.SetValue(100);
                item->GetConfig(1).maxPressure.SetValue(10000);
            }
        });
        // Approval goes by the script's text and has to be there before BuildReport, which would
        // otherwise put up the approval question.
        CScriptApprovals::Instance().Approve(W(script), W("sample A"));
    }

    // The rows of the first summary section of slot i's output, as numbers.
    static std::map<std::string, double> Numbers(const CUDRType& item, int slot) {
        // Valid only after BuildReport, since the slot's output is dereferenced unchecked. The
        // first section is read from each summary the slot made, and a label met twice keeps its
        // last value.
        std::map<std::string, double> numbers;
        for (const CUDRSubReport& sub : *item.GetState()->outputs[static_cast<std::size_t>(slot)]) {
            // The scripts read here are expected to leave no text output. If one does, the test
            // fails with that text in its log, but the remaining sub-reports are still read.
            if (sub.GetKind() == CUDRSubReport::kOutput)
                ADD_FAILURE() << U(sub.GetOutput()->combined);
            if (sub.GetKind() != CUDRSubReport::kSummary)
                continue;
            // Both at(0) and stod throw, on a summary without sections and on a value that is no
            // number. The script writes repr of a float, which stod turns back into the identical
            // double, so callers may compare with EXPECT_EQ.
            for (const auto& [label, value] : sub.GetSummary()->sections.at(0).rows)
                numbers[U(label)] = std::stod(U(value));
        }
        return numbers;
    }

    // The report window opened on the first page whose name holds the title, pictured into the
    // test's temporary folder for a person to look at.
    static void PicturePage(CReportModel& model, const CStr& title, const std::string& name) {
        // Stays -1 until a page matches, which serves both as the "not found" mark and as the
        // guard that lets the first match win. The index counts unmatched pages too, so it is the
        // page's position in the report and thus its tab.
        int tab = -1;
        int index = 0;
        const CReportTypeData* page = nullptr;
        for (const auto& type : model.GetReportTypes()) {
            if (tab < 0 && U(type->GetName()).find(U(title)) != std::string::npos) {
                tab = index;
                page = type.get();
            }
            ++index;
        }
        // An ASSERT here returns from PicturePage alone; the calling test is marked failed but
        // carries on.
        ASSERT_GE(tab, 0);
        CReportViewWindow window(model, 640, const_cast<CReportTypeData*>(page));
        ASSERT_TRUE(window.IsOpen());
        EXPECT_TRUE(window.ClickTab(tab));
        const std::string path = ::testing::TempDir() + name;
        ASSERT_TRUE(window.SaveImage(path));
        EXPECT_GT(std::filesystem::file_size(path), 0u);
    }

    // Members are destroyed after the body of ~UDRReport, so ForgetRefusals still runs with the
    // temporary home and the dialog runner in place. The home is declared first and therefore
    // outlives the runner.
    CTempHome m_home;
    CScriptDialogRunner m_dialogs;
};

// Runs the numpy script in two slots and checks its numbers against known values of sample A,
// against the summary's own results and against data prepared here for the same pressure range. It
// then follows the pages through the model, a written report file and XML.
TEST_F(UDRReport, TheScriptComputesSampleAFromItsParameters) {
    WriteSampleA(kSampleAScript, true);
    std::unique_ptr<CT2Sample> sample = OpenSample("a.smp");
    ASSERT_NE(sample, nullptr);
    CReportModel model;
    sample->BuildReport(model);
    CUDRType* item = ItemOf(*sample);
    ASSERT_NE(item, nullptr);
    const std::map<std::string, double> n = Numbers(*item, 0);
    // The item's errors are logged before the ASSERT on the empty map, so a script that failed to
    // run explains itself.
    for (const CStr& error : item->GetErrors())
        ADD_FAILURE() << U(error);
    // The message shows whether summary and item are still on, how many scripts were read back and
    // whether slot 1 has one, which tells settings lost in the file from a script that gave
    // nothing.
    ASSERT_FALSE(n.empty()) << SummaryOf(*sample)->IsEnabled() << item->IsEnabled() << " "
                            << item->GetScripts().entries.size() << " " << item->GetConfig(0).hasScript;
    // The tolerances are relative: one millionth of the total 0.5, and 1e-5 of the median, which
    // allows 0.1 either side of 10000.
    EXPECT_NEAR(n.at("total"), 0.5, 0.5e-6);
    EXPECT_NEAR(n.at("median"), 10000.0, 10000.0 * 1e-5);
    // The summary's values are made afresh from the same sample and compared exactly, which works
    // because the script's numbers come back from their text without loss.
    const std::shared_ptr<SResultSet> hgsum = NHgPoro::CPyScript::MakeSummaryResults(*sample);
    EXPECT_EQ(hgsum->values.size(), 21u);
    EXPECT_EQ(n.at("hgsum median"), hgsum->values.at("median diameter by volume"));
    EXPECT_EQ(n.at("hgsum total"), hgsum->values.at("total intrusion volume"));
    // Both ends of the slope lie within 1e-4 of -0.125, so the curve is straight over the slice
    // the script takes, points 11 to 89. Volume falls as diameter grows: 0.125 per decade, so half
    // the total, 0.25, takes two decades.
    EXPECT_NEAR(n.at("slope min"), -0.125, 0.125e-4);
    EXPECT_NEAR(n.at("slope max"), -0.125, 0.125e-4);
    EXPECT_EQ(n.at("sample mass"), 1.0);
    EXPECT_EQ(n.at("angle"), 130.0);

    // Slot 2 sees exactly the points the prepared data keep for its range.
    const std::map<std::string, double> narrow = Numbers(*item, 1);
    // This report object serves only to turn the slot's two pressures into a graph range, so that
    // the data below are cut to the same limits as the script's.
    CT2Report range;
    range.SetPressureRange(item->GetConfig(1).minPressure, item->GetConfig(1).maxPressure);
    const SGraphRange graphRange = range.GetGraphRange();
    CT2PreparedData data(MakePreparedSource(*sample), &graphRange);
    data.Prepare(false);
    std::vector<std::int32_t> starts;
    std::vector<double> pressures, diameters, volumes;
    data.GetPointLists(starts, pressures, diameters, volumes);
    // Guards front() and the intrusionEnd - 1 index below, which would be invalid on an empty
    // list.
    ASSERT_FALSE(pressures.empty());
    // The starts hold the index at which each run of points begins. A second start ends the
    // intrusion: with starts 0 and 60 it has 60 points, the last at index 59. With a single start
    // the whole list is intrusion.
    const std::size_t intrusionEnd =
        starts.size() > 1 ? static_cast<std::size_t>(starts[1]) : pressures.size();
    EXPECT_EQ(narrow.at("points"), static_cast<double>(intrusionEnd));
    EXPECT_EQ(narrow.at("first p"), pressures.front());
    EXPECT_EQ(narrow.at("last p"), pressures[intrusionEnd - 1]);
    // Matching the prepared data would prove little if neither side were cut, so the limits 100
    // and 10000 are checked directly, and slot 2 must have strictly fewer points than slot 1.
    EXPECT_GE(pressures.front(), 100.0);
    EXPECT_LE(pressures[intrusionEnd - 1], 10000.0);
    EXPECT_LT(narrow.at("points"), n.at("points"));

    // Each slot's graph, table and summary are pages of the report, titled by the item.
    std::vector<std::string> names;
    for (const auto& type : model.GetReportTypes()) {
        names.push_back(U(type->GetName()));
        EXPECT_NE(type->GetHeader(), nullptr) << names.back();
    }
    // Two slots, each with one graph, one table and one summary, make 2 x 3 = 6 outputs, numbered
    // through from slot 1 to slot 2.
    ASSERT_EQ(item->GetOutputCount(), 6);
    for (int i = 0; i < item->GetOutputCount(); ++i) {
        const std::string title = U(item->GetPageTitle(static_cast<WORD>(i)));
        // The title is searched for within the page names, since a name may hold more than the
        // title.
        EXPECT_NE(
            std::find_if(names.begin(), names.end(),
                         [&](const std::string& name) { return name.find(title) != std::string::npos; }),
            names.end())
            << title;
    }
    // Written as a report file the pages read back; its XML is well formed.
    std::stringstream file;
    // Only the page names are compared after the round trip, in their order; the contents of the
    // pages are not.
    ASSERT_TRUE(model.Write(file));
    CReportModel reread;
    ASSERT_TRUE(reread.Read(file));
    std::vector<std::string> rereadNames;
    for (const auto& type : reread.GetReportTypes())
        rereadNames.push_back(U(type->GetName()));
    EXPECT_EQ(rereadNames, names);
    const std::string xml = m_home.Path() + "/report.xml";
    ASSERT_TRUE(model.SaveXmlFile(xml));
    // Needs xmllint on the path: a missing tool also gives a nonzero result and fails the test.
    // The single quotes keep a path with spaces in one piece.
    EXPECT_EQ(std::system(("xmllint --noout '" + xml + "'").c_str()), 0);

    // The job title leads every title, so the two slots' graphs differ.
    EXPECT_EQ(U(item->GetPageTitle(0)), "Script 1 : dV/dlogD");
    // Output 3 is the first one of slot 2, after the three of slot 1. In both slots the graph
    // comes first, although the script makes its summary before it.
    EXPECT_EQ(U(item->GetPageTitle(3)), "Narrow : dV/dlogD");
}

// The script looks at the parameter dictionary from inside Python and sends what it finds back as
// text rows of a summary. The type checks use "type(x) is", so a whole number passed as int where
// a float is due gives False. The description is left out of the float check because it is text.
TEST_F(UDRReport, TheParameterDictionaryHasItsKeysInOrderAndItsTypes) {
    const std::string script = R"(import qvn
pr = qvn._param
rows = [('keys', repr(list(pr.keys())))]
rows.append(('sample', repr(list(pr['SampleInfo'][0].keys()))))
rows.append(('intrusion', repr(list(pr['Intrusion'][0].keys()))))
rows.append(('starts', repr(all(type(x) is int for x in pr['Intrusion'][0]['start index']))))
nums = [v for k, v in pr['SampleInfo'][0].items() if k != 'sample description']
nums += list(pr['MercuryProperties'][0].values()) + pr['Intrusion'][0]['pressure']
rows.append(('floats', repr(all(type(x) is float for x in nums))))
rows.append(('material', repr(sorted(pr['MaterialProperties'][0].keys()))))
rows.append(('hgsum', repr(len(pr['ReportData'][0]['hgsum']))))
rows.append(('description', pr['SampleInfo'][0]['sample description']))
rows.append(('mercury', repr(list(pr['MercuryProperties'][0].keys()))))
summary('Keys').add('k', [r[0] for r in rows], [r[1] for r in rows])
)";
    WriteSample("a.smp", NSummaryTest::SampleA, [&](CT2Sample& sample) {
        SummaryOf(sample)->SetEnabled(1);
        // Characters outside ASCII, so that the description row shows the text unharmed after the
        // sample file, the way into Python and the way back.
        sample.SetText(W("Probe µ-3 Ø 5 mm"));
        CUDRType* item = ItemOf(sample);
        item->SetEnabled(1);
        item->GetConfig(0).scriptId = item->GetScripts().Add(W("keys"), W(script));
        item->GetConfig(0).hasScript = 1;
    });
    CScriptApprovals::Instance().Approve(W(script), W("keys"));
    std::unique_ptr<CT2Sample> sample = OpenSample("a.smp");
    CReportModel model;
    sample->BuildReport(model);
    // Reading a missing label with [] gives an empty text, so a row the script did not write fails
    // its own comparison and the others are still checked.
    std::map<std::string, std::string> rows;
    for (const CUDRSubReport& sub : *ItemOf(*sample)->GetState()->outputs[0]) {
        if (sub.GetKind() == CUDRSubReport::kOutput)
            ADD_FAILURE() << U(sub.GetOutput()->combined);
        if (sub.GetKind() == CUDRSubReport::kSummary)
            for (const auto& [label, value] : sub.GetSummary()->sections.at(0).rows)
                rows[U(label)] = U(value);
    }
    EXPECT_EQ(
        rows["keys"],
        "['DataType', 'Intrusion', 'SampleInfo', 'ReportData', 'MaterialProperties', 'MercuryProperties']");
    EXPECT_EQ(rows["sample"], "['assembly mass', 'penetrometer mass', 'penetrometer volume', 'sample mass', "
                              "'stem volume used', 'sample description']");
    EXPECT_EQ(rows["intrusion"], "['pressure', 'diameter', 'volume', 'start index']");
    EXPECT_EQ(rows["mercury"],
              "['advancing contact angle', 'density', 'receding contact angle', 'surface tension']");
    EXPECT_EQ(rows["starts"], "True");
    EXPECT_EQ(rows["floats"], "True");
    // The script sorts these keys, so unlike the lists above this one says nothing about order. It
    // does pin which keys exist: a density appears among them only when known.
    EXPECT_EQ(rows["material"], "['bet surface area', 'material name']") << "no densities known";
    // The same count as MakeSummaryResults gives for this sample in the first test, here seen by
    // the script.
    EXPECT_EQ(rows["hgsum"], "21");
    EXPECT_EQ(rows["description"], "Probe µ-3 Ø 5 mm");
}

// The item has no script here: being switched on is enough to make the summary compute a model
// value that none of its own rows asks for.
TEST_F(UDRReport, TheSummaryComputesEveryModelValueOnlyWhileTheItemIsOn) {
    // The file is written anew in each pass and opened into a new sample, so the second pass
    // cannot find a dimension left over from the first.
    for (const bool on : {true, false}) {
        WriteSample("a.smp", NSummaryTest::SampleA, [&](CT2Sample& sample) {
            CPorosimetrySummary* summary = SummaryOf(sample);
            summary->SetEnabled(1);
            // With the rows of both groups off, the summary has no use of its own for the fractal
            // dimension, and the item's switch is the only difference between the passes.
            summary->poreStructRows.flags.fill(0);
            summary->phyPropRows.flags.fill(0);
            ItemOf(sample)->SetEnabled(on ? 1 : 0);
            auto* fractal = dynamic_cast<CFractalDimension*>(
                GetHgReportList(*sample.GetReportOptions())->GetReport(POSITION_FRACTAL_DIMENSION));
            ASSERT_NE(fractal, nullptr);
            fractal->range1Min.SetValue(10);
            fractal->range1Max.SetValue(1000);
        });
        std::unique_ptr<CT2Sample> sample = OpenSample("a.smp");
        CReportModel model;
        sample->BuildReport(model);
        const CPorosimetrySummary* summary = SummaryOf(*sample);
        // Read after BuildReport, which does the computing. With the item off the value must not
        // be above zero, so a dimension computed anyway fails the second pass.
        EXPECT_EQ(summary->fractalDimension1 > 0, on) << on;
    }
}

// An item that is on but has no script must add no page, and a direct call for a sub-report that
// does not exist must record an error.
TEST_F(UDRReport, WithoutScriptsTheItemGivesNoPage) {
    WriteSample("a.smp", NSummaryTest::SampleA, [&](CT2Sample& sample) { ItemOf(sample)->SetEnabled(1); });
    std::unique_ptr<CT2Sample> sample = OpenSample("a.smp");
    CReportModel model;
    sample->BuildReport(model);
    CUDRType* item = ItemOf(*sample);
    EXPECT_EQ(item->GetOutputCount(), 0);
    for (const auto& type : model.GetReportTypes())
        EXPECT_EQ(U(type->GetName()).find(U(CStr(IDS_UDR_REPORT_NAME))), std::string::npos);
    // A separate model takes the page for the direct call, leaving the built report as it was.
    CReportModel errors;
    CReportTypeData* page = errors.AddReportType(CStr(u"page"));
    CT2PreparedData data(MakePreparedSource(*sample), nullptr);
    // Index 0 is already out of range, as the output count is 0. Exactly one error must stand
    // afterwards, so the build before it left none in the list.
    item->Generate(0, data, page, &errors, nullptr);
    ASSERT_EQ(item->GetErrors().size(), 1u);
    EXPECT_EQ(item->GetErrors()[0], CStr(IDS_UDR_NO_SUBREPORT));
}

// The report window on the page of slot 1's graph, to look at.
TEST_F(UDRReport, ScreenshotOfTheReportWindowOnTheScriptsGraph) {
    // Only slot 1 is filled, so title 0 is its graph. The test passes if that page exists, its tab
    // can be clicked and the picture is not empty; how it looks is left to a person.
    WriteSampleA(kSampleAScript);
    std::unique_ptr<CT2Sample> sample = OpenSample("a.smp");
    CReportModel model;
    sample->BuildReport(model);
    PicturePage(model, ItemOf(*sample)->GetPageTitle(0), "udr_report_window.png");
}

// Tables with texts outside ASCII and numbers of up to 22 characters in several columns: the
// page's title keeps the slot's name apart from the script's, and no number is broken over two
// lines (at its decimal point) in its column.
TEST_F(UDRReport, ScriptTablesReadWellOnTheirPage) {
    // Makes three tables on one page: two with four rows, whose columns hold the long numbers, and
    // one with the single cell "1" that serves as the measure of an unbroken row.
    const std::string script = R"(import math
values = [math.e, 1234.5678901234, 0.000123456789, 2.0 / 3.0]
t = table('Porosität Verteilung')
t.addtable('Größen und Kennwerte')
t.addcolumn('Größe', ['Porosität', 'Dichte', 'Fläche', 'Völumen'])
t.addcolumn('Wert', values)
t.addtable('Vier Spalten (µm)')
for i in range(4):
    t.addcolumn('Durchmesser %d' % (i + 1), [v * (i + 1) for v in values])
t.addtable('Eine Zeile')
t.addcolumn('E', ['1'])
)";
    WriteSample("a.smp", NSummaryTest::SampleA, [&](CT2Sample& sample) {
        CUDRType* item = ItemOf(sample);
        ASSERT_NE(item, nullptr);
        item->SetEnabled(1);
        item->GetConfig(0).hasScript = 1;
        item->GetConfig(0).scriptId = item->GetScripts().Add(W("porositaet"), W(script));
        item->GetConfig(0).name = W("porositaet.py");
    });
    CScriptApprovals::Instance().Approve(W(script), W("porositaet"));
    std::unique_ptr<CT2Sample> sample = OpenSample("a.smp");
    ASSERT_NE(sample, nullptr);
    CReportModel model;
    sample->BuildReport(model);
    const CReportTypeData* page = nullptr;
    for (const auto& type : model.GetReportTypes()) {
        // The expected name is the slot's name, a separator and the title given by the script. The
        // loop does not stop at a match, so the last such page would be taken.
        if (U(type->GetName()).find("porositaet.py : Porosität Verteilung") != std::string::npos)
            page = type.get();
    }
    ASSERT_NE(page, nullptr);
    // Each table's row heights, in the order of the tables; the last table's one row has one line.
    CPageDC dc(850, 1100, 100, 100, DT_RASPRINTER);
    std::vector<std::pair<std::string, std::vector<int>>> heights;
    for (const auto& entry : page->GetItems()) {
        // Entries of the page that are not tables give null here and are skipped.
        auto* table = dynamic_cast<CReportTableData*>(entry.GetItem());
        if (!table)
            continue;
        CReportTableWin view;
        view.InitWindow(table, nullptr);
        // Row heights come from the layout, so it has to be computed for this device context
        // before RowHeightOf is asked.
        view.ComputeLayout(&dc);
        heights.emplace_back(U(table->GetTitle()), std::vector<int>());
        for (int row = 0; row < view.GetRowCount(); ++row)
            heights.back().second.push_back(view.RowHeightOf(row));
    }
    ASSERT_EQ(heights.size(), 3u);
    ASSERT_EQ(heights[2].second.size(), 1u);
    // A lone "1" has nothing to wrap, so its row is one line high. The ASSERT that it is above
    // zero matters: without a layout, zero heights would equal each other and the comparison would
    // pass.
    const int oneLine = heights[2].second[0];
    ASSERT_GT(oneLine, 0);
    for (std::size_t t = 0; t < 2; ++t) {
        // Compares count and heights at once: four rows, each as high as the single line. A number
        // broken over two lines would make its row higher and fail here.
        EXPECT_EQ(heights[t].second, std::vector<int>(4, oneLine)) << heights[t].first;
    }
    PicturePage(model, ItemOf(*sample)->GetPageTitle(0), "udr_script_tables.png");
}

// Reads a whole file as bytes. A file that cannot be opened gives an empty string, so a search for
// a hash before the settings file exists simply finds nothing.
std::string ReadText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A sample file's script in a program folder where nobody approved it: asked once per text.
TEST_F(UDRReport, AScriptFromASampleFileRunsOnlyOnceApproved) {
    const std::string script = "graph('G', 'x', 'y')\ngraph.add('c', [1, 2], [3, 4])\n";
    WriteSample("a.smp", NSummaryTest::SampleA, [&](CT2Sample& sample) {
        CUDRType* item = ItemOf(sample);
        item->SetEnabled(1);
        item->GetConfig(0).scriptId = item->GetScripts().Add(W("lab"), W(script));
        item->GetConfig(0).hasScript = 1;
    });
    // Counts approval dialogs since the test began, so the expected numbers run on: 1 after the
    // refusal, 2 after the approval, still 2 after reopening and 3 for the changed text.
    const auto questions = [this] {
        return std::count(m_dialogs.dialogs.begin(), m_dialogs.dialogs.end(), kIddScriptApproval);
    };
    // The hash of the text is what the settings file holds for an approved script; looking for it
    // there shows whether an answer was kept.
    const std::string hash = CScriptApprovals::HashOf(W(script));

    // The dialog opens inside BuildReport, so its answer has to be lined up first.
    m_dialogs.scripted.AnswerDialog(IDCANCEL);
    std::unique_ptr<CT2Sample> sample = OpenSample("a.smp");
    CReportModel refused;
    sample->BuildReport(refused);
    EXPECT_EQ(questions(), 1);
    CUDRType* item = ItemOf(*sample);
    // A refused script still gives one output, a text saying that it was not approved, in place of
    // the graph.
    ASSERT_EQ(item->GetOutputCount(), 1);
    EXPECT_EQ(item->FindSubReport(0)->GetKind(), CUDRSubReport::kOutput);
    EXPECT_EQ(item->FindSubReport(0)->GetOutput()->combined, CStr(kIdsScriptNotApproved));
    EXPECT_EQ(ReadText(ProgramSettingsPath()).find(hash), std::string::npos);
    // Without this the refusal would still stand, and the next build would not put the same text
    // to the user again.
    CScriptApprovals::Instance().ForgetRefusals();

    m_dialogs.scripted.AnswerDialog(IDOK);
    CReportModel approved;
    sample->BuildReport(approved);
    EXPECT_EQ(questions(), 2);
    ASSERT_EQ(item->GetOutputCount(), 1);
    EXPECT_EQ(item->FindSubReport(0)->GetKind(), CUDRSubReport::kGraph);
    EXPECT_NE(ReadText(ProgramSettingsPath()).find(hash), std::string::npos);

    // Closes the old sample before the file is opened again; assigning alone would open the new
    // one first. The item pointer dies with it, so the item is looked up anew from here on.
    sample.reset();
    sample = OpenSample("a.smp");
    CReportModel again;
    sample->BuildReport(again);
    EXPECT_EQ(questions(), 2) << "reopened, nothing is asked";
    EXPECT_EQ(ItemOf(*sample)->FindSubReport(0)->GetKind(), CUDRSubReport::kGraph);

    // A copy whose script differs by one character asks again.
    ItemOf(*sample)->GetScripts().entries[0].text = W(script + " ");
    m_dialogs.scripted.AnswerDialog(IDCANCEL);
    CReportModel changed;
    sample->BuildReport(changed);
    // The added space is a new text under the same script id and name, so the approval is shown to
    // hang on the text alone.
    EXPECT_EQ(questions(), 3);
}

} // namespace
