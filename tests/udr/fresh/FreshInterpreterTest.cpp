// Cases that need an interpreter of their own: each runs as a CTest entry of its own with its
// own environment (tests/udr/CMakeLists.txt) and is skipped in the ordinary run.
#include "run/ScriptTestSupport.h"

#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "udr/run/SubReportItems.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace NScriptTest;

namespace {

// Whether a file whose name holds the text is mapped into this process.
bool IsMapped(const std::string& part) {
    // On Linux this file lists the memory mappings of the process with the path behind each, so a
    // loaded shared library shows up by its file name. If the file cannot be opened, the loop ends
    // at once and the answer is false.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find(part) != std::string::npos)
            return true;
    }
    return false;
}

// The variable is unset in an ordinary run. getenv then returns null, which has to be tested
// before a string is made from it, and the answer is false.
bool IsCase(const char* name) {
    const char* value = std::getenv("HGUDR_FRESH_CASE");
    return value && std::string(value) == name;
}

// GTEST_SKIP returns from the function it stands in, so this belongs directly in a test body and
// not in a helper. It has to come before the first job, since that job would start the
// interpreter.
#define REQUIRE_CASE(name)                                                                                   \
    if (!IsCase(name))                                                                                       \
    GTEST_SKIP() << "runs as its own CTest entry"

class FreshRun : public testing::Test {
protected:
    // The type is built from the state, and the creator keeps a plain pointer to it.
    FreshRun() : type(state) { creator->state = state.get(); }
    void Use(int slot, const std::string& script) {
        // The slot needs both the flag and the identifier that the list hands out for the new
        // script.
        const int id = state->scripts->Add(W("script"), W(script));
        state->configs[static_cast<std::size_t>(slot)]->hasScript = 1;
        state->configs[static_cast<std::size_t>(slot)]->scriptId = id;
    }

    // Declared first because members are constructed in the order of their declaration, and the
    // type's constructor is given this state.
    std::shared_ptr<STestState> state = std::make_shared<STestState>();
    CUserDefReportType type;
    std::shared_ptr<CTestCreator> creator = std::make_shared<CTestCreator>();
    CReport report;
    CScriptDialogRunner dialogs;
};

TEST_F(FreshRun, BrokenHomeAnswersEveryJobWithTheStartUpFailure) {
    REQUIRE_CASE("broken_home");
    auto first = RunJob("pass\n");
    EXPECT_FALSE(first->GetMessageUtf8().empty());
    // A failed start is remembered: every job here gets the same text, and the second one does not
    // get a different error from a new attempt.
    EXPECT_EQ(first->GetMessageUtf8(), CPyManager::Instance().GetStartupFailure());
    auto queued =
        std::make_shared<CTestScript>(std::make_shared<TSubReportList>(), CStr(u"B :"), CStr(u"pass\n"));
    CPyManager::Instance().Enqueue(queued);
    CPyManager::Instance().Cancel(queued); // touches no interpreter
    auto second = RunJob("pass\n");
    EXPECT_EQ(second->GetMessageUtf8(), first->GetMessageUtf8());
    EXPECT_FALSE(HasScientificPackages());

    Use(0, "pass\n");
    // The report run stops before any sub-report is created and leaves exactly one error, which
    // contains the start-up text.
    EXPECT_FALSE(type.RunScripts(report, false, creator));
    ASSERT_EQ(report.GetErrors().size(), 1u);
    EXPECT_NE(U(report.GetErrors()[0]).find(first->GetMessageUtf8()), std::string::npos);
    EXPECT_TRUE(creator->created.empty());
}

TEST_F(FreshRun, MissingScipyRunsNoScriptAndReportsIt) {
    REQUIRE_CASE("no_scipy");
    EXPECT_FALSE(HasScientificPackages());
    // The interpreter itself starts properly, so this is a different failure from a broken home:
    // the start-up text is empty and the report gets its own message about the packages.
    EXPECT_EQ(CPyManager::Instance().GetStartupFailure(), "");
    Use(0, "pass\n");
    EXPECT_FALSE(type.RunScripts(report, false, creator));
    ASSERT_EQ(report.GetErrors().size(), 1u);
    EXPECT_EQ(U(report.GetErrors()[0]), U(CStr(kIdsNoScientificPackages)));
    EXPECT_TRUE(creator->created.empty());

    CReportModel model;
    CReportTypeData* reportType = model.AddReportType(CStr(u"Script"));
    // A graph that cannot be drawn without the packages still yields an item, so the reader of the
    // report finds a table with the error in the graph's place.
    const CUDRSubReport graph(std::make_shared<SUDRGraph>());
    CReportDataItemBase* item = BuildSubReportItems(report, graph, &model, reportType, nullptr);
    EXPECT_NE(dynamic_cast<CReportTableData*>(item), nullptr) << "the item's error table";
}

TEST(FreshInterpreter, LabModulesBesideTheProgramAreFound) {
    REQUIRE_CASE("lab_home");
    // The home is set twice before the first job, and the module has to be importable with its
    // ANSWER of 42 after both calls.
    SetPythonHome(CStr(W(std::string(HGUDR_FRESH_DIR) + "/labhome/")));
    SetPythonHome(CStr(W(std::string(HGUDR_FRESH_DIR) + "/otherhome/")));
    auto job = RunJob("import labmod\nsummary('S').add('s', ['answer'], [repr(labmod.ANSWER)])\n");
    ASSERT_EQ(job->GetMessageUtf8(), "");
    EXPECT_EQ(U(job->GetResults().front().GetSummary()->sections[0].rows[0].second), "42");
}

TEST(FreshInterpreter, AnotherPython3OnThePathLendsNothing) {
    REQUIRE_CASE("fake_python");
    auto job = RunJob("import sys\nsummary('S').add('s', ['exe', 'prefix'], [sys.executable, sys.prefix])\n");
    ASSERT_EQ(job->GetMessageUtf8(), "");
    const auto& rows = job->GetResults().front().GetSummary()->sections[0].rows;
    // The path of this case puts another python3 in front. The executable and the prefix still
    // have to be those of the system's interpreter.
    EXPECT_EQ(U(rows[0].second), "/usr/bin/python3");
    EXPECT_EQ(U(rows[1].second), "/usr");
}

TEST(FreshInterpreter, TheInterpreterIsLoadedWithTheFirstJobOnly) {
    REQUIRE_CASE("lazy_engine");
    // These checks only mean something before the first job of the process, as that job maps both
    // libraries.
    EXPECT_FALSE(IsMapped("libpython"));
    EXPECT_FALSE(IsMapped("libhgpyengine"));
    // numpy's extension modules bind to the interpreter's symbols, loaded with the engine.
    auto job = RunJob("import numpy\nsummary('S').add('s', ['sum'], [str(numpy.arange(4).sum())])\n");
    ASSERT_EQ(job->GetMessageUtf8(), "");
    // The sum of 0, 1, 2 and 3. A right result shows that numpy's compiled parts were really
    // loaded and bound, not merely found.
    EXPECT_EQ(U(job->GetResults().front().GetSummary()->sections[0].rows[0].second), "6");
    EXPECT_TRUE(IsMapped("libhgpyengine"));
    EXPECT_TRUE(IsMapped("libpython"));
}

} // namespace
