// Real scripts on the real interpreter thread, from a job to the sub-report records: numbers
// against known answers, the captured output, tracebacks, and texts outside ASCII.
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace NScriptTest;

namespace {

// Runs small Python scripts on the interpreter thread and compares the records that come back with
// values worked out beforehand. Tests mostly go through RunJob, which queues the job and blocks
// until it is done, so results and message can be read straight away on the test thread. A job
// ends here with records and an empty message, with an error message, or with neither when its
// parameters could not be built. Text on the error stream makes a single output record take the
// place of the script's own records. Strings travel as UTF-16 and are turned back into UTF-8 by U
// before they are compared or parsed.
double Number(const CStr& text) {
    // The scripts pass repr() of a float, whose digits read back to the same double, so parsing
    // adds no error of its own. Text that does not start with a number makes stod throw, which
    // fails the test.
    return std::stod(U(text));
}

TEST(ScriptRun, TrapezoidSummaryHoldsTheKnownAnswer) {
    auto job =
        RunJob("import numpy as np\n"
               "x = np.linspace(0, 1, 101)\n"
               "summary('Integral').add('Trapezoid', ['x squared'], [repr(float(np.trapz(x**2, x)))])\n");
    // Checked before the records, so that a script that raised shows its traceback as the failure
    // instead of a bare count mismatch.
    ASSERT_EQ(job->GetMessageUtf8(), "");
    const auto results = Results(*job);
    ASSERT_EQ(results.size(), 1u);
    ASSERT_EQ(results[0].GetKind(), CUDRSubReport::kSummary);
    EXPECT_EQ(U(results[0].GetTitle()), "Job : Integral");
    const SUDRSummary& summary = *results[0].GetSummary();
    ASSERT_EQ(summary.sections.size(), 1u);
    ASSERT_EQ(summary.sections[0].rows.size(), 1u);
    EXPECT_EQ(U(summary.sections[0].rows[0].first), "x squared");
    // The trapezoid rule is off by h²/12 · (f'(1) - f'(0)) for a parabola, exactly. With 101
    // points h is 0.01, so the excess is 0.0001/12 · 2 = 1/60000, and the expected sum is 0.33335
    // rather than 1/3.
    EXPECT_NEAR(Number(summary.sections[0].rows[0].second), 1.0 / 3.0 + 1.0 / 60000.0, 1e-12);
}

TEST(ScriptRun, ScipyResultsMakeATwoColumnTable) {
    auto job = RunJob(
        "import numpy as np\n"
        "from scipy import integrate, optimize\n"
        "q = integrate.quad(np.exp, 0, 1)[0]\n"
        "r = optimize.brentq(lambda t: t**3 - 2, 0, 2)\n"
        "table('Answers').addtable('Two').addcolumn('quad', [repr(q)]).addcolumn('brentq', [repr(r)])\n");
    ASSERT_EQ(job->GetMessageUtf8(), "");
    const auto results = Results(*job);
    ASSERT_EQ(results.size(), 1u);
    ASSERT_EQ(results[0].GetKind(), CUDRSubReport::kTable);
    const SUDRTable& table = *results[0].GetTable();
    ASSERT_EQ(table.entries.size(), 1u);
    ASSERT_EQ(table.entries[0].columns.size(), 2u);
    // Entry 0 of a column is its heading and the values start at entry 1, so a column with one
    // value holds two strings.
    EXPECT_EQ(U(table.entries[0].columns[0][0]), "quad");
    EXPECT_EQ(U(table.entries[0].columns[1][0]), "brentq");
    EXPECT_NEAR(Number(table.entries[0].columns[0][1]), std::exp(1.0) - 1.0, 1e-12);
    // The root of t³ - 2 is the cube root of 2. The margin is twice that of the integral because
    // brentq stops at its default absolute tolerance of 2e-12.
    EXPECT_NEAR(Number(table.entries[0].columns[1][1]), std::cbrt(2.0), 2e-12);
}

TEST(ScriptRun, GraphCurvesKeepTheirValuesAndStyles) {
    auto job =
        RunJob("import numpy as np\n"
               "x = np.linspace(0, 3, 101)\n"
               "graph('Waves', 'x', 'sin', yylabel='cos')\n"
               "graph.add('sin', x, np.sin(x))\n"
               "graph.add('cos', x, np.cos(x), yyaxis=True, color='#4169e1', marker='O', linestyle='--', "
               "graphtype='BOTH')\n");
    ASSERT_EQ(job->GetMessageUtf8(), "");
    const auto results = Results(*job);
    ASSERT_EQ(results.size(), 1u);
    ASSERT_EQ(results[0].GetKind(), CUDRSubReport::kGraph);
    const SUDRGraph& graph = *results[0].GetGraph();
    EXPECT_EQ(U(graph.title), "Job : Waves");
    ASSERT_EQ(graph.curves.size(), 2u);
    for (const SUDRCurve& curve : graph.curves)
        ASSERT_EQ(curve.points.size(), 101u);
    for (std::size_t k = 0; k < 101; ++k) {
        // linspace may round a point differently from this formula, hence a margin of a few units
        // in the last place. Sine and cosine are then taken at the stored x, so that this
        // difference does not enter the y checks.
        const double x = 3.0 * static_cast<double>(k) / 100.0;
        EXPECT_NEAR(graph.curves[0].points[k].first, x, 1e-15);
        EXPECT_NEAR(graph.curves[0].points[k].second, std::sin(graph.curves[0].points[k].first), 1e-15);
        EXPECT_NEAR(graph.curves[1].points[k].second, std::cos(graph.curves[1].points[k].first), 1e-15);
    }
    // The first curve names no colour, and -1 records that the choice is left open. Its yAxis is
    // 1, the ordinary y axis; yyaxis=True gives 0.
    EXPECT_EQ(graph.curves[0].colour, -1);
    EXPECT_EQ(graph.curves[0].yAxis, 1);
    // The colour is stored with red in the low byte: #4169e1 is 65, 105, 225, and 65 + 105·256 +
    // 225·65536 = 14772545.
    EXPECT_EQ(graph.curves[1].colour, 14772545);
    EXPECT_EQ(graph.curves[1].marker, 1);
    EXPECT_EQ(graph.curves[1].lineStyle, 1);
    EXPECT_EQ(graph.curves[1].graphType, 3);
    EXPECT_EQ(graph.curves[1].yAxis, 0);
}

// Exactly two script lines that make one graph. The traceback test relies on that count, and the
// others use the graph to see whether a script's records were kept.
const char* const kOneGraph = "graph('G', 'x', 'y')\ngraph.add('c', [1, 2], [3, 4])\n";

TEST(ScriptRun, PrintedTextIsDropped) {
    auto job = RunJob(std::string("print('hello')\n") + kOneGraph);
    const auto results = Results(*job);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].GetKind(), CUDRSubReport::kGraph);
}

struct SErrorStreamCase {
    const char* script;
    const char* expectedText;
};

class ErrorStream : public testing::TestWithParam<SErrorStreamCase> {};

// The graph call after the error text does run, yet its record must not appear: the captured text
// is the only result, and the message is not what carries it.
TEST_P(ErrorStream, MakesOneOutputAndNoGraph) {
    auto job = RunJob(std::string(GetParam().script) + kOneGraph);
    const auto results = Results(*job);
    ASSERT_EQ(results.size(), 1u);
    ASSERT_EQ(results[0].GetKind(), CUDRSubReport::kOutput);
    EXPECT_EQ(U(results[0].GetTitle()), "Job :" + U(CStr(kIdsScriptOutputSuffix)));
    EXPECT_NE(U(results[0].GetOutput()->combined).find(GetParam().expectedText), std::string::npos)
        << U(results[0].GetOutput()->combined);
}

// The second script never writes to sys.stderr itself: the logarithm of 0.0 makes numpy issue a
// warning, which Python prints there. A mere warning therefore also costs the script its graph.
INSTANTIATE_TEST_SUITE_P(
    ScriptRun, ErrorStream,
    testing::Values(SErrorStreamCase{"import sys\nprint('note', file=sys.stderr)\n", "note\n"},
                    SErrorStreamCase{"import numpy as np\nnp.log(np.array([0.0, 1.0]))\n",
                                     "RuntimeWarning"}));

TEST(ScriptRun, ErrorStreamAloneIsTheCombinedText) {
    auto job = RunJob(std::string("import sys\nprint('note', file=sys.stderr)\n") + kOneGraph);
    ASSERT_EQ(job->GetResults().size(), 1u);
    // The text must match in full, with nothing added around it. Its line end stays a bare line
    // feed, unlike the traceback message, whose line ends become CR LF.
    EXPECT_EQ(U(job->GetResults().front().GetOutput()->combined), "note\n");
}

TEST(ScriptRun, ExceptionGivesTheTracebackWithItsLine) {
    auto job = RunJob(std::string(kOneGraph) + "raise ValueError('boom')\n");
    // The graph was complete before the exception, but a failed script delivers none of its
    // records.
    EXPECT_TRUE(job->GetResults().empty());
    const std::string message = job->GetMessageUtf8();
    // rfind with start position 0 can match only at the very beginning, so this tests for a
    // prefix.
    EXPECT_EQ(message.rfind("Traceback", 0), 0u) << message;
    EXPECT_NE(message.find("line 3"), std::string::npos) << message;
    EXPECT_NE(message.find("raise ValueError('boom')"), std::string::npos) << message;
    EXPECT_TRUE(message.ends_with("ValueError: boom\r\n")) << message;
    for (std::size_t i = message.find('\n'); i != std::string::npos; i = message.find('\n', i + 1))
        EXPECT_EQ(message[i - 1], '\r');
}

TEST(ScriptRun, LastErrorBeginsWithTheScriptsOwnStackEntry) {
    auto job = RunJob("import qvn\n"
                      "try:\n"
                      "    graph.add('a', [1], [1])\n"
                      "except Exception:\n"
                      "    pass\n"
                      "summary('Errors').add('Last', ['error'], [qvn._lastError])\n");
    ASSERT_EQ(job->GetMessageUtf8(), "");
    ASSERT_EQ(job->GetResults().size(), 1u);
    const std::string lastError = U(job->GetResults().front().GetSummary()->sections[0].rows[0].second);
    EXPECT_NE(lastError.find("<test>"), std::string::npos) << lastError;
    EXPECT_NE(lastError.find("line 3"), std::string::npos) << lastError;

    auto uncaught = RunJob("graph.add('a', [1], [1])\n");
    EXPECT_NE(uncaught->GetMessageUtf8().find("_QvnException"), std::string::npos)
        << uncaught->GetMessageUtf8();
}

// An embedded interpreter can take the whole process down on SystemExit, as PyErr_Print does. Here
// it must become the job's message, and the second job proves that the interpreter thread still
// takes work.
TEST(ScriptRun, SystemExitEndsTheRunOnly) {
    auto job = RunJob("import sys\nsys.exit(3)\n");
    EXPECT_NE(job->GetMessageUtf8().find("SystemExit"), std::string::npos) << job->GetMessageUtf8();
    auto next = RunJob(kOneGraph);
    EXPECT_EQ(next->GetResults().size(), 1u);
}

class NonAsciiTexts : public testing::TestWithParam<const char*> {};

// The parameter is put in front of the script: nothing, or a coding line that contradicts the real
// encoding. If that line were obeyed for UTF-8 bytes, µ (C2 B5) would arrive as the two characters
// Âµ.
TEST_P(NonAsciiTexts, ArriveUnchanged) {
    const std::string script = std::string(GetParam()) +
                               "graph('µ Å ö', 'x µm', 'y Å')\n"
                               "graph.add('curve ö', [1, 2], [3, 4])\n"
                               "summary('Σ').add('sect µ', ['label Å'], ['ö value'])\n";
    auto job = RunJob(script);
    ASSERT_EQ(job->GetMessageUtf8(), "");
    const auto results = Results(*job);
    ASSERT_EQ(results.size(), 2u);
    const SUDRGraph& graph = *results[0].GetGraph();
    EXPECT_EQ(U(graph.title), "Job : µ Å ö");
    EXPECT_EQ(U(graph.xLabel), "x µm");
    EXPECT_EQ(U(graph.yLabel), "y Å");
    EXPECT_EQ(U(graph.curves[0].name), "curve ö");
    const SUDRSummary& summary = *results[1].GetSummary();
    EXPECT_EQ(U(summary.title), "Job : Σ");
    EXPECT_EQ(U(summary.sections[0].name), "sect µ");
    EXPECT_EQ(U(summary.sections[0].rows[0].first), "label Å");
    EXPECT_EQ(U(summary.sections[0].rows[0].second), "ö value");
}

INSTANTIATE_TEST_SUITE_P(ScriptRun, NonAsciiTexts, testing::Values("", "# -*- coding: latin-1 -*-\n"));

TEST(ScriptRun, ParametersReachTheScriptAsPlainValues) {
    CPyValue extra = CPyValue::Dict();
    CPyValue intrusion = CPyValue::Dict();
    intrusion.Set("pressure", CPyValue::FloatList({1.5, 2.5}));
    intrusion.Set("start index", CPyValue::IntList({0, 1}));
    extra.Set("Intrusion", std::move(intrusion));
    auto job = RunJob(
        "import qvn\n"
        "p = qvn._param['Intrusion']\n"
        "summary('P').add('s', ['types', 'sum', 'type'], "
        "[repr([type(v).__name__ for v in p['pressure'] + p['start index']]), repr(sum(p['pressure'])), "
        "qvn._param['DataType']])\n",
        extra);
    ASSERT_EQ(job->GetMessageUtf8(), "");
    const auto& rows = job->GetResults().front().GetSummary()->sections[0].rows;
    EXPECT_EQ(U(rows[0].second), "['float', 'float', 'int', 'int']");
    EXPECT_EQ(U(rows[1].second), "4.0");
    EXPECT_EQ(U(rows[2].second), "HgPorosimetry");
}

// Jobs share one interpreter, so an imported numpy stays loaded, but the parameters start afresh:
// a key left behind by one job must not be visible to the next.
TEST(ScriptRun, ModuleStateDoesNotSurviveAJob) {
    RunJob("import qvn\nimport numpy\nqvn._param['left'] = 1\n");
    auto job = RunJob("import qvn, sys\n"
                      "summary('S').add('s', ['left', 'numpy'], [repr('left' in qvn._param), "
                      "repr('numpy' in sys.modules)])\n");
    const auto& rows = job->GetResults().front().GetSummary()->sections[0].rows;
    EXPECT_EQ(U(rows[0].second), "False");
    EXPECT_EQ(U(rows[1].second), "True");
}

TEST(ScriptRun, ParameterBuilderFailureEndsTheJobQuietly) {
    // Built by hand because RunJob queues the job before returning it. builderResult has to be set
    // before Enqueue, since the interpreter thread may read it at any moment afterwards.
    auto job =
        std::make_shared<CTestScript>(std::make_shared<TSubReportList>(), CStr(u"Job :"), W(kOneGraph));
    job->builderResult = false;
    CPyManager::Instance().Enqueue(job);
    job->GetDoneSignal().Wait();
    EXPECT_TRUE(job->GetResults().empty());
    EXPECT_EQ(job->GetMessageUtf8(), "");
}

} // namespace
