// The service-test documents as the step list page's source of steps to import: a test file opens
// for reading with its step list, a file that does not open tells why through its document, and
// the file is free again once the import lets go of it.
#include "core/catalogue/Hub.h"
#include "scripts/compiler/ScrAnlScript.h"
#include "scripts/steps/ScrStepFamily.h"
#include "service/ServiceTests.h"
#include "service/demo/ServiceDemo.h"
#include "service/document/ScrAnalysisCond.h"
#include "service/document/ScrReportOpt.h"
#include "service/document/ScrSample.h"
#include "service/document/ScrSampleOpener.h"
#include "service/sections/ScrRptList.h"
#include "tests/core/CatalogueTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using NCatalogueTest::Text;

// Turns a script into its written form, so that two step lists can be compared as one string. The
// cast is needed because callers hold a const reference while Write is called on a mutable script.
std::string OpenedScriptStream(const CScrAnlScript& script) {
    std::ostringstream out;
    const_cast<CScrAnlScript&>(script).Write(out);
    return out.str();
}

class ScrSampleOpenerImportTest : public NCatalogueTest::CCatalogueTest {
protected:
    ScrSampleOpenerImportTest() {
        RegisterStepPrototypesT300();
        InstallServiceTests();
    }
    // Looks for the file's display path anywhere in a message text, the very start included; the
    // kind of message plays no part.
    bool AnyMessageNames(const std::string& name) const {
        for (const auto& [kind, text] : messages.shown) {
            if (text.Find(Spec(name).GetDisplayPath()) >= 0)
                return true;
        }
        return false;
    }

    CScrSampleOpener opener;
};

TEST_F(ScrSampleOpenerImportTest, ATestFileGivesItsStepListAndIsFreeOnceReleased) {
    ASSERT_TRUE(WriteQuickCheck(catalogue, Text(PathOf("q.SVT"))));
    std::string expected;
    {
        // Reading the document directly gives the expected stream. The block closes it before the
        // opener runs, so the open file seen further down is the opener's doing.
        CScrSample written(0, &catalogue, Spec("q.SVT"), HUB_READ, true);
        ASSERT_TRUE(written.IsBound());
        expected = OpenedScriptStream(written.GetConditions()->GetScript());
    }
    {
        std::unique_ptr<IScrOpenedScript> opened = opener.Open(0, Spec("q.SVT"));
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->GetScript().GetCount(), 4);
        EXPECT_EQ(OpenedScriptStream(opened->GetScript()), expected);
        EXPECT_NE(opened->GetScript().GetCollector().Find(CStr(u"Readings")), nullptr);
        // The opened script keeps the file open for as long as the pointer lives; the end of this
        // block destroys it, and the next check expects the file closed.
        EXPECT_TRUE(IsOpen("q.SVT"));
    }
    EXPECT_FALSE(IsOpen("q.SVT"));
    CScrSample writer(0, &catalogue, Spec("q.SVT"), HUB_EXCLUSIVE, false);
    EXPECT_TRUE(writer.IsBound()) << "the file opens for writing once the import let go of it";
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ScrSampleOpenerImportTest, AFileThatDoesNotOpenReportsItsErrorOnceAndHoldsNothing) {
    struct SCase {
        const char* name;
        void (*make)(const std::string& path);
    };
    // Three ways to fail: no file at all, a file with foreign content, and a file of zero bytes.
    // The first maker does nothing on purpose.
    const SCase cases[] = {
        {"missing.SVT", [](const std::string&) {}},
        {"text.SVT", [](const std::string& path) { std::ofstream(path) << "not a test file"; }},
        {"empty.SVT", [](const std::string& path) { std::ofstream{path}; }},
    };
    for (const SCase& c : cases) {
        // Emptied for each case, so the count of one below belongs to this file and not to the
        // case before.
        messages.shown.clear();
        c.make(PathOf(c.name));
        EXPECT_EQ(opener.Open(0, Spec(c.name)), nullptr) << c.name;
        EXPECT_EQ(messages.shown.size(), 1u) << c.name;
        EXPECT_TRUE(AnyMessageNames(c.name)) << c.name;
        EXPECT_FALSE(IsOpen(c.name)) << c.name;
    }
    EXPECT_FALSE(std::filesystem::exists(PathOf("missing.SVT"))) << "nothing made in its place";
}

TEST_F(ScrSampleOpenerImportTest, TheProgramsOpenerIsTheOneThePageFinds) {
    // Starting from no opener means the check can pass only through the install call. The previous
    // opener is put back at the end, and the check is an EXPECT so that a failure still reaches
    // that line.
    IScrScriptOpener* previous = SetScrScriptOpener(nullptr);
    InstallScrSampleOpener();
    EXPECT_NE(dynamic_cast<CScrSampleOpener*>(GetScrScriptOpener()), nullptr);
    SetScrScriptOpener(previous);
}

// A test that opens damaged (a section of a kind this program cannot read) gives no steps, and
// says why naming the file.
TEST_F(ScrSampleOpenerImportTest, ADamagedTestGivesNoStepsAndSaysWhy) {
    ASSERT_TRUE(WriteQuickCheck(catalogue, Text(PathOf("d.SVT"))));
    WORD kind = 0;
    {
        CScrSample written(0, &catalogue, Spec("d.SVT"), HUB_READ, true);
        ASSERT_GT(written.GetReportOptions()->GetList().GetCount(), 0u);
        // The kind is taken from the file's own first section, so the maker removed below is one
        // this file needs.
        kind = written.GetReportOptions()->GetList().GetAt(0)->GetTypeId();
    }
    // Without a maker for that kind the section cannot be read. The maker goes back right after
    // the open, before the checks.
    const ScrRptMaker previous = SetScrRptMaker(kind, nullptr);
    messages.shown.clear();
    std::unique_ptr<IScrOpenedScript> opened = opener.Open(0, Spec("d.SVT"));
    SetScrRptMaker(kind, previous);
    EXPECT_EQ(opened, nullptr);
    EXPECT_TRUE(AnyMessageNames("d.SVT"));
}

} // namespace
