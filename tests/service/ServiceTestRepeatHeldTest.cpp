// Repeat Test on a service test that ended with records the full disk refused, in the running
// program on the simulated unit, the test file on a small file system of its own (a 256 KiB tmpfs,
// filled during the run). The new run would clear the records, so Repeat asks about them first, as
// Another and Finish do: Cancel keeps them and repeats nothing, and the report the end could not
// send comes once they are saved; No lets them go with the let-go line in the application log and
// the unit's event log, and the test then runs again from its start to its end; Yes saves them under
// the name chosen, where they stay with their report, which comes before the new run; the new run
// runs in the test's own file, and its report goes over the first one's file of a fixed name only
// when the operator says so in the box that asks. Another after that Yes chooses the next test
// beside the test's own file, never the one the records went to.
#include "ServiceTestSmallDiskRig.h"
#include "tests/core/SmallFileSystem.h"
#include "tests/service/ProgramWindowsSupport.h"

#include "app/ProgramFile.h"
#include "reportsys/output/BatchOutputs.h"
#include "service/recorded/ScrCollectedData.h"
#include "support/ScreenDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <boost/format.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Every record of every recording of a test, and the marks of its run.
struct SRecords {
    NServiceTestProgram::TTableRecords records;
    WORD marks = 0;

    bool operator==(const SRecords& other) const = default;
};

std::ostream& operator<<(std::ostream& os, const SRecords& content) {
    return os << NServiceTestProgram::RecordCount(content.records) << " records, marks " << content.marks;
}

std::string PathOf(const CFileSpec& spec) {
    return NPlatform::Utf16ToUtf8(spec.GetPath().Value());
}

SRecords RecordsIn(CScrSample& test) {
    return {NServiceTestProgram::RecordsByTable(test), test.GetRecordedData()->GetRunMarks()};
}

std::string BytesOf(const CFileSpec& spec) {
    std::ifstream in(spec.GetLocalPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whether the bytes hold the text as UTF-16LE, as the report file stores it.
bool HoldsText(const std::string& bytes, const std::u16string& text) {
    std::string encoded;
    for (char16_t c : text) {
        encoded += static_cast<char>(c & 0xFF);
        encoded += static_cast<char>(c >> 8);
    }
    return bytes.find(encoded) != std::string::npos;
}

// Whether the report file names the document's file, as its title does.
bool NamesFile(const std::string& report, const CFileSpec& document) {
    return HoldsText(report, document.GetFileName().Value());
}

// Every box the program puts on the screen while it lives: its text noted, and answered by the
// button as the operator presses it; a box without that button is closed.
class CBoxesAnswered : public QObject {
public:
    explicit CBoxesAnswered(QMessageBox::StandardButton pressed) : m_pressed(pressed) {
        qApp->installEventFilter(this);
    }
    ~CBoxesAnswered() override { qApp->removeEventFilter(this); }
    CBoxesAnswered(const CBoxesAnswered&) = delete;
    CBoxesAnswered& operator=(const CBoxesAnswered&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = event->type() == QEvent::Show ? qobject_cast<QMessageBox*>(watched) : nullptr;
        if (!box)
            return false;
        texts.push_back(box->text().toStdU16String());
        QTimer::singleShot(0, box, [shown = QPointer<QMessageBox>(box), pressed = m_pressed] {
            if (!shown)
                return;
            if (QAbstractButton* button = shown->button(pressed))
                button->click();
            else
                shown->reject();
        });
        return false;
    }

    std::vector<std::u16string> texts;

private:
    QMessageBox::StandardButton m_pressed;
};

class ServiceTestRepeatHeldTest : public NServiceTestProgram::CReportingSmallDiskServiceTest {
protected:
    // Every case starts from here: the test, that reports at its end, run on the disk that fills to
    // its end with the records it refused held; the end promised the report, which waits for them.
    // The questions are answered as the case sets from then on.
    void SetUp() override {
        ASSERT_TRUE(StartProgram());
        if (!MountSmallFolder())
            GTEST_SKIP() << "mounting a small file system needs root";
        answers = &Answering();
        ASSERT_NO_FATAL_FAILURE(RunToTheEndOnAFullDisk());
    }

    void RunToTheEndOnAFullDisk() {
        ASSERT_NO_FATAL_FAILURE(RunReportingTestToTheEnd());
        held = RecordsIn(*HeldTest());
        ASSERT_NE(RecordsIn(*ReadTest(TestSpec())), held) << "the file lacks what the test holds";
        ASSERT_EQ(Shown(UMK_STATUS, CStr(FormatFromResource(kIdsReportWaits) % TestSpec().GetDisplayPath())),
                  1)
            << "the end promised the report\n"
            << AllShown();
        ASSERT_TRUE(Reports().empty());
    }

    // The new run goes on to its end; the file then holds that whole run, and the test as the
    // program holds it.
    void RunsToItsEnd() {
        ASSERT_NO_FATAL_FAILURE(RunsToAWholeEnd());
        EXPECT_EQ(RecordsIn(*ReadTest(TestSpec())), RecordsIn(*HeldTest()))
            << "the file holds the whole new run";
    }

    // The question about the held records answered Yes, and the test saved as KEPT.SVT elsewhere.
    void YesSavesElsewhere() {
        answers->answers[UMK_YES_NO_CANCEL] = kYes;
        std::filesystem::create_directories(home.Path() + "/elsewhere");
        files.Choose({Local(Elsewhere())});
    }

    // Every record of the ended run stays where Yes saved it, ended.
    void ExpectTheEndedRunKept() {
        const auto kept = ReadTest(Elsewhere());
        ASSERT_TRUE(kept);
        EXPECT_EQ(RecordsIn(*kept), held) << "every record of the ended run, where Yes saved it";
        EXPECT_EQ(kept->GetStoredStatus(), CServiceTestAnalysisState::kStatusEnded);
    }

    // The question about the held records was put once.
    void ExpectTheHeldQuestion() const {
        EXPECT_EQ(Shown(UMK_YES_NO_CANCEL, HeldQuestion(TestSpec())), 1)
            << "the held records are asked about\n"
            << AllShown();
    }
    static void ExpectTheNewRunStarted() {
        ASSERT_EQ(Wizard().GetCurrentStateId(), CServiceTestWizard::kRunState);
        EXPECT_FALSE(RunEnded()) << "the new run started";
    }

    // The test's report goes to a file of a fixed name, RESULT.REP, in a folder of its own.
    CFileSpec Result() const { return CFileSpec(Text(home.Path() + "/reports/RESULT.REP")); }
    CFileSpec NumberedResult() const { return CFileSpec(Text(home.Path() + "/reports/RESULT_2.REP")); }
    void ReportToTheFixedName() const {
        std::filesystem::create_directories(home.Path() + "/reports");
        CReportDest& destination = Wizard().GetReportDest();
        destination.SetDestination(kDestFile);
        destination.SetFileType(kExportRep);
        destination.SetFileSpec(CFileSpec(Text(home.Path() + "/reports/RESULT.rep")));
    }

    NServiceTestProgram::CKindAnswers* answers = nullptr;
    SRecords held;
};

// Cancel keeps every record and the ended run; nothing goes, no report comes yet. Once the disk has
// room, Repeat saves them, asks nothing, and the report comes before the new run.
TEST_F(ServiceTestRepeatHeldTest, CancelKeepsTheRecordsAndTheReportComesOnceTheyAreSaved) {
    answers->answers[UMK_YES_NO_CANCEL] = kCancel;

    Click(kRepeatButton);

    ExpectTheHeldQuestion();
    EXPECT_EQ(messages->Count(UMK_YES_NO_CANCEL), 1) << AllShown();
    ASSERT_EQ(Wizard().GetCurrentStateId(), CServiceTestWizard::kRunState);
    EXPECT_TRUE(RunEnded()) << "no new run started";
    ASSERT_TRUE(HoldsUnsaved()) << "the records are still held";
    EXPECT_EQ(RecordsIn(*HeldTest()), held) << "every record is kept";
    EXPECT_FALSE(messages->Saw(UMK_LOG, LetGo())) << "nothing went\n" << AllShown();
    EXPECT_FALSE(EventLogHas(LetGo()));
    EXPECT_TRUE(Reports().empty()) << "no report of a file that lacks the run's records";

    CSmallFileSystem::FreeAt(SmallFolder());
    messages->shown.clear();
    Click(kRepeatButton);

    EXPECT_EQ(messages->Count(UMK_YES_NO_CANCEL), 0) << "saved now: nothing to ask\n" << AllShown();
    EXPECT_EQ(Reports().size(), 1u) << "the report promised at the end came once the records were saved";
    ExpectTheNewRunStarted();
}

// No lets the records go: the application log and the unit's event log say so once, no report of
// them comes, and the test runs again from its start to its end once the disk has room.
TEST_F(ServiceTestRepeatHeldTest, NoLetsTheRecordsGoWithTheLetGoLineAndRunsTheTestAgain) {
    answers->answers[UMK_YES_NO_CANCEL] = kNo;

    Click(kRepeatButton);

    ExpectTheHeldQuestion();
    EXPECT_EQ(Shown(UMK_LOG, LetGo()), 1) << "the application log says what went\n" << AllShown();
    EXPECT_TRUE(EventLogHas(LetGo())) << "the unit's event log says what went";
    EXPECT_TRUE(Reports().empty()) << "the records went: no report of them";
    ASSERT_NO_FATAL_FAILURE(ExpectTheNewRunStarted());

    CSmallFileSystem::FreeAt(SmallFolder());
    ASSERT_NO_FATAL_FAILURE(RunsToItsEnd());
    EXPECT_EQ(messages->Count(UMK_YES_NO_CANCEL), 1) << AllShown();
}

// Yes saves the test with every record under the name chosen; the report comes, and then the new
// run; nothing is let go.
TEST_F(ServiceTestRepeatHeldTest, YesSavesTheRecordsElsewhereAndTheReportComesBeforeTheNewRun) {
    YesSavesElsewhere();

    Click(kRepeatButton);

    ExpectTheHeldQuestion();
    EXPECT_FALSE(messages->Saw(UMK_LOG, LetGo())) << "nothing went\n" << AllShown();
    EXPECT_EQ(Reports().size(), 1u) << "the report came once the records were saved";
    ExpectTheNewRunStarted();
}

// Yes and a name elsewhere: the ended run stays in the file chosen, every record of it, ended, and its
// report is that file's; the new run runs in the test's own file to its end, and its report comes
// beside the first, which it does not take the place of.
TEST_F(ServiceTestRepeatHeldTest, YesKeepsTheSavedRunAndItsReportWhereTheyWentAndRepeatsInTheOwnFile) {
    YesSavesElsewhere();

    Click(kRepeatButton);

    ASSERT_EQ(Reports().size(), 1u) << AllShown();
    EXPECT_EQ(PathOf(Reports().front()->GetSource()), PathOf(Elsewhere()))
        << "the ended run's report reads the file it went to";
    ASSERT_NO_FATAL_FAILURE(ExpectTheNewRunStarted());
    ASSERT_TRUE(HeldTest());
    EXPECT_EQ(PathOf(HeldTest()->GetFileSpec()), PathOf(TestSpec()))
        << "the new run is the test's own file's";
    EXPECT_EQ(PathOf(Wizard().GetSamplesData()->GetSlotFile(0)), PathOf(TestSpec()));

    CSmallFileSystem::FreeAt(SmallFolder());
    ASSERT_NO_FATAL_FAILURE(RunsToItsEnd());

    ExpectTheEndedRunKept();
    std::vector<std::string> sources;
    for (CReportFrame* report : Reports())
        sources.push_back(PathOf(report->GetSource()));
    std::sort(sources.begin(), sources.end());
    std::vector<std::string> both{PathOf(Elsewhere()), PathOf(TestSpec())};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(sources, both) << "each run's report, neither in the other's place";
    EXPECT_EQ(messages->Count(UMK_YES_NO_CANCEL), 1) << AllShown();
}

struct SReplaceCase {
    const char* name;
    QMessageBox::StandardButton pressed;
    bool replaced;
};

class ServiceTestRepeatReportFileTest : public ServiceTestRepeatHeldTest,
                                        public ::testing::WithParamInterface<SReplaceCase> {};

// Yes, a name elsewhere, and the report of a fixed name: the ended run's report, from where Yes saved
// it, is the file's. The new run's end asks in a box before its report goes over that file: No keeps
// the file byte for byte and puts the new report beside it under the next numbered name; Yes
// replaces it. Either way the ended run's records stay where Yes saved them.
TEST_P(ServiceTestRepeatReportFileTest, TheRepeatsReportGoesOverTheFirstRunsFileOnlyOnYes) {
    ReportToTheFixedName();
    YesSavesElsewhere();

    Click(kRepeatButton);

    ASSERT_NO_FATAL_FAILURE(ExpectTheNewRunStarted());
    const std::string first = BytesOf(Result());
    ASSERT_TRUE(NamesFile(first, Elsewhere())) << "the ended run's report, made from where Yes saved it";
    // From here on the program's own boxes, on the screen, answered by their buttons.
    messages.reset();
    const CScreenDialogs screen;
    const CBoxesAnswered boxes(GetParam().pressed);
    CSmallFileSystem::FreeAt(SmallFolder());
    ASSERT_NO_FATAL_FAILURE(RunsToItsEnd());

    const std::u16string question =
        CStr(FormatFromResource(kIdsReplaceReportFile) % Result().GetDisplayPath()).Value();
    EXPECT_EQ(boxes.texts, std::vector<std::u16string>{question}) << "one box: the question";
    ExpectTheEndedRunKept();
    const std::string now = BytesOf(Result());
    if (GetParam().replaced) {
        EXPECT_TRUE(NamesFile(now, TestSpec()) && !NamesFile(now, Elsewhere())) << "the new run's report";
        EXPECT_FALSE(NumberedResult().FileExists());
        return;
    }
    EXPECT_TRUE(now == first) << "the ended run's report, byte for byte";
    const std::string beside = BytesOf(NumberedResult());
    EXPECT_TRUE(NamesFile(beside, TestSpec()) && !NamesFile(beside, Elsewhere())) << "the new run's report";
    const CStr told(FormatFromResource(kIdsEarlierReportKept) % Result().GetDisplayPath() %
                    NumberedResult().GetDisplayPath());
    const std::string log = home.Path() + "/" + NPlatform::Utf16ToUtf8(GetExecutableName().Value()) + ".LOG";
    EXPECT_NE(BytesOf(CFileSpec(Text(log))).find(NPlatform::Utf16ToUtf8(told.Value())), std::string::npos)
        << "the application log says where it went";
}

INSTANTIATE_TEST_SUITE_P(Answers, ServiceTestRepeatReportFileTest,
                         ::testing::Values(SReplaceCase{"No", QMessageBox::No, false},
                                           SReplaceCase{"Yes", QMessageBox::Yes, true}),
                         [](const ::testing::TestParamInfo<SReplaceCase>& info) {
                             return std::string(info.param.name);
                         });

struct SAnotherCase {
    const char* name;
    // Repeat took the Yes and its run ended, before Another.
    bool repeatFirst;
};

class ServiceTestAnotherAfterYesTest : public ServiceTestRepeatHeldTest,
                                       public ::testing::WithParamInterface<SAnotherCase> {};

// Another, once Yes has saved the records elsewhere (at Repeat, whose run then ended, or at Another
// itself): the choice of the next test starts anew, with no test chosen and Next not offered, so no
// run is started from KEPT.SVT, which keeps the ended run as Yes saved it.
TEST_P(ServiceTestAnotherAfterYesTest, TheNextChoiceStartsAnewAndTheSavedRunStaysAsSaved) {
    YesSavesElsewhere();
    if (GetParam().repeatFirst) {
        Click(kRepeatButton);
        CSmallFileSystem::FreeAt(SmallFolder());
        ASSERT_NO_FATAL_FAILURE(RunsToItsEnd());
    }

    Click(kAnotherButton);

    ExpectTheHeldQuestion();
    ASSERT_EQ(Wizard().GetCurrentStateId(), CServiceTestWizard::kSelectState) << AllShown();
    EXPECT_EQ(PathOf(Wizard().GetSamplesData()->GetSlotFile(0)), "") << "no test chosen yet";
    CMMButtonField* next = Wizard().GetButtonView()->GetActiveButton(1);
    EXPECT_FALSE(next && next->IsWindowEnabled()) << "Next waits for a test to be chosen";
    ExpectTheEndedRunKept();
    EXPECT_EQ(messages->Count(UMK_YES_NO_CANCEL), 1) << AllShown();
}

INSTANTIATE_TEST_SUITE_P(Routes, ServiceTestAnotherAfterYesTest,
                         ::testing::Values(SAnotherCase{"AfterTheRepeat", true},
                                           SAnotherCase{"AtAnother", false}),
                         [](const ::testing::TestParamInfo<SAnotherCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
