// The report a run's end sends to a file of a fixed name goes over an earlier report of that name
// only when the operator says so; otherwise, and when nobody is there to answer, the earlier file
// stays as it is and the report takes the first free numbered name beside it, which is said. A file
// named after its document ("*"), the screen and the printer ask nothing, but a service test's
// report (whose repeat clears the test's records) asks about a file of the test's own name too.
#include "reportsys/output/BatchOutputs.h"

#include "core/runtime/UserMessage.h"
#include "support/TempHome.h"
#include "tests/app/MessageRecorder.h"

#include <boost/format.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kYes = 0;
constexpr int kNo = 1;

struct SCase {
    const char* name;
    // The destination's file name (folder aside) and kind.
    const char16_t* destinationName;
    WORD destination;
    // Files already in the folder.
    std::vector<std::string> present;
    // The operator's answers; none: nobody answers.
    std::vector<int> answers;
    // The file the report goes to (folder aside), and whether the operator was asked about the
    // fixed name's file.
    const char* expected;
    bool asked;
    // The report of a service test's run.
    bool serviceTest = false;
};

std::ostream& operator<<(std::ostream& os, const SCase& c) {
    return os << c.name;
}

class EarlierReportFileTest : public ::testing::TestWithParam<SCase> {
protected:
    std::string Folder() const { return home.Path() + "/reports"; }
    CFileSpec Spec(const std::string& name) const {
        const std::string path = Folder() + "/" + name;
        return CFileSpec(CStr(std::u16string(path.begin(), path.end())));
    }
    void Write(const std::string& name) const {
        std::ofstream(Folder() + "/" + name, std::ios::binary) << "an earlier report of " << name;
    }
    static CStr Question(const CFileSpec& earlier) {
        return CStr(FormatFromResource(kIdsReplaceReportFile) % earlier.GetDisplayPath());
    }

    CTempHome home;
};

TEST_P(EarlierReportFileTest, AnEarlierReportOfAFixedNameIsReplacedOnlyOnYes) {
    const SCase& c = GetParam();
    std::filesystem::create_directories(Folder());
    for (const std::string& name : c.present)
        Write(name);
    CFileSpec named = Spec("x");
    named.SetFileName(CStr(c.destinationName));
    const CReportDest destination(c.destination, named, 1, 1, kExportRep, 1);
    CMessageRecorder messages;
    for (int answer : c.answers)
        messages.answers.push_back(answer);

    const CFileSpec earlier = GetBatchOutputFile(destination, Spec("RUN-7.SVT"));

    const CReportDest target = c.serviceTest ? KeepEveryEarlierReportFile(destination, Spec("RUN-7.SVT"))
                                             : KeepEarlierReportFile(destination, Spec("RUN-7.SVT"));

    EXPECT_EQ(target.GetDestination(), c.destination);
    const CFileSpec written = GetBatchOutputFile(target, Spec("RUN-7.SVT"));
    EXPECT_EQ(written.GetPath(), Spec(c.expected).GetPath());
    std::vector<std::pair<int, CStr>> said;
    for (const auto& message : messages.messages)
        said.emplace_back(message.kind, message.text);
    std::vector<std::pair<int, CStr>> expected;
    if (c.asked)
        expected.emplace_back(UMK_YES_NO, Question(earlier));
    if (c.asked && written.GetPath() != earlier.GetPath())
        expected.emplace_back(UMK_STATUS, CStr(FormatFromResource(kIdsEarlierReportKept) %
                                               earlier.GetDisplayPath() % written.GetDisplayPath()));
    EXPECT_EQ(said, expected) << "the question, then where the report goes instead; nothing else";
    for (const std::string& name : c.present) {
        std::ifstream in(Folder() + "/" + name, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes, "an earlier report of " + name) << "nothing is written here";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EarlierReportFileTest,
    ::testing::Values(
        SCase{"NoEarlierFile", u"RESULT.rep", kDestFile, {}, {}, "RESULT.REP", false},
        SCase{"Yes", u"RESULT.rep", kDestFile, {"RESULT.REP"}, {kYes}, "RESULT.REP", true},
        SCase{"No", u"RESULT.rep", kDestFile, {"RESULT.REP"}, {kNo}, "RESULT_2.REP", true},
        SCase{"NobodyAnswers", u"RESULT.rep", kDestFile, {"RESULT.REP"}, {}, "RESULT_2.REP", true},
        SCase{"NoWithNumberedNamesTaken",
              u"RESULT.rep",
              kDestFile,
              {"RESULT.REP", "RESULT_2.REP", "RESULT_3.REP"},
              {kNo},
              "RESULT_4.REP",
              true},
        // A document's own name: its newer report brings its file up to date.
        SCase{"DocumentsOwnName", u"*.rep", kDestFile, {"RUN-7.REP"}, {}, "RUN-7.REP", false},
        SCase{"Screen", u"RESULT.rep", kDestScreen, {"RESULT.REP"}, {}, "RESULT.REP", false},
        SCase{"Printer", u"RESULT.rep", kDestPrinter, {"RESULT.REP"}, {}, "RESULT.REP", false},
        // A service test's repeat clears its records: the earlier report is all that is left of
        // the earlier run, under the test's own name as under a fixed one.
        SCase{"ServiceTestOwnNameNobodyAnswers",
              u"*.rep",
              kDestFile,
              {"RUN-7.REP"},
              {},
              "RUN-7_2.REP",
              true,
              true},
        SCase{"ServiceTestOwnNameNo",
              u"*.rep",
              kDestFile,
              {"RUN-7.REP", "RUN-7_2.REP"},
              {kNo},
              "RUN-7_3.REP",
              true,
              true},
        SCase{"ServiceTestOwnNameYes", u"*.rep", kDestFile, {"RUN-7.REP"}, {kYes}, "RUN-7.REP", true, true},
        SCase{"ServiceTestOwnNameFirstRun", u"*.rep", kDestFile, {}, {}, "RUN-7.REP", false, true},
        SCase{"ServiceTestFixedName",
              u"RESULT.rep",
              kDestFile,
              {"RESULT.REP"},
              {kNo},
              "RESULT_2.REP",
              true,
              true},
        SCase{"ServiceTestScreen", u"*.rep", kDestScreen, {"RUN-7.REP"}, {}, "RUN-7.REP", false, true}),
    [](const ::testing::TestParamInfo<SCase>& info) { return std::string(info.param.name); });

} // namespace
