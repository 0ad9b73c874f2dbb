// The penetrometer-calibration wizard in a frame with a stand-in run monitor: its transitions and
// buttons, the passes it counts, the record it keeps in the unit's state file and what comes back
// of it after a restart, the store into the penetrometer files with its refusals, and the port
// warning that keeps a run from starting.
#include "PenCalFixture.h"

#include "core/storage/SubsetFile.h"
#include "core/storage/SubsetFileLinks.h"
#include "forms/views/MMPostErrorDlg.h"
#include "link/CommOperation.h"
#include "tests/core/SubsetFileFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <iterator>
#include <sstream>

#include <unistd.h>

namespace {

using NPenCalTest::CPenCalTest;
using NPenCalTest::Text;

// The wizard's record as the state file holds it, read without a wizard.
class CRecordProbe : public NRunsTest::CWizardRecordProbe {
public:
    CRecordProbe() : CWizardRecordProbe(CPenCalWizard::kSubsetId, CPenCalWizard::kRecordVersion) {}
    WORD StateId() const { return Word(0); }
};

class PenCalWizardTest : public CPenCalTest {
protected:
    PenCalWizardTest() {
        MakePen("a.PEN", "Pen A", 5.5, 40);
        MakePen("b.PEN", "Pen B", 6.5, 41);
    }

    CRecordProbe Saved() {
        CRecordProbe probe;
        const CFileSpec spec = config->GetStateFileSpec();
        CSubsetFile file(nullptr, spec, CHubKey{0, spec.GetPath()}, 3);
        EXPECT_TRUE(file.IsValid());
        EXPECT_NE(file.ReadSubset(probe, false), 0);
        return probe;
    }

    // The message of a store that wrote no file because of the one port named.
    static CStr NothingStored(const char* failed) {
        return Text(std::string("The volume of port ") + failed +
                    " could not be stored. Nothing was stored.");
    }
    // The kind of the shown message with exactly the text, or -1.
    int ShownKind(const CStr& text) const {
        for (const auto& [kind, shown] : answers.shown)
            if (shown == text)
                return kind;
        return -1;
    }
    // Whether a shown file error names the file and gives the system's reason for the code.
    bool FileErrorShown(const char* name, int code) const {
        for (const auto& [kind, text] : answers.shown)
            if (text.Find(Text(name)) >= 0 && text.Find(CStr(FileErrorText(code))) >= 0)
                return true;
        return false;
    }
};

TEST_F(PenCalWizardTest, RegistersTheTransitionTable) {
    CPenCalWizard& w = Make();
    const std::vector<std::array<int, 3>> expected{{0, 0, 1}, {1, 3, 0}, {1, 0, 2}, {2, 2, 4},
                                                   {2, 0, 4}, {4, 3, 0}, {4, 0, 1}};
    std::vector<std::array<int, 3>> registered;
    for (const SWizzardTransition& t : w.GetTransitions())
        registered.push_back({t.from, t.event, t.to});
    EXPECT_EQ(registered, expected);
    EXPECT_EQ(w.GetKind(), 4);
    EXPECT_FALSE(w.IsHighPressure());
    EXPECT_EQ(w.GetPortCount(), 2u);
    EXPECT_FALSE(w.IsActive());
}

TEST_F(PenCalWizardTest, ButtonsOfEachStateThroughAPass) {
    struct SButtons {
        int visible[4];
        // -1: a hidden button whose enabling the state leaves as it was.
        int enabled[4];
        UINT text[4];
    };
    auto expectButtons = [this](const SButtons& b, const char* where) {
        SCOPED_TRACE(where);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(wizard->GetButtonVisible(i), b.visible[i]) << "button " << i;
            if (b.enabled[i] >= 0) {
                EXPECT_EQ(wizard->GetButtonEnabled(i), b.enabled[i]) << "button " << i;
            }
            if (b.text[i] != 0) {
                EXPECT_EQ(wizard->GetButtonText(i), CStr(b.text[i])) << "button " << i;
            }
        }
    };
    Open();
    ASSERT_EQ(wizard->GetCurrentStateId(), CPenCalWizard::kSelectState);
    EXPECT_TRUE(wizard->IsSideBusy());
    EXPECT_TRUE(IsRunOnceActive());
    expectButtons({{1, 0, 0, 1}, {0, -1, -1, 1}, {30057, 0, 0, 2028}}, "select, nothing chosen");
    Choose(0, "a.PEN");
    // The file holds an assembly mass (40): the row has one at once.
    expectButtons({{1, 0, 0, 1}, {1, -1, -1, 1}, {30057, 0, 0, 2028}}, "select, the file's assembly mass");
    Type(CSelectPenCalSubEditor::kAssembly, "1");
    expectButtons({{1, 0, 0, 1}, {0, -1, -1, 1}, {30057, 0, 0, 2028}}, "select, no assembly mass");
    Type(CSelectPenCalSubEditor::kAssembly, "50");
    expectButtons({{1, 0, 0, 1}, {1, -1, -1, 1}, {30057, 0, 0, 2028}}, "select, ready");
    // A mass of 1 or less is no assembly mass.
    Type(CSelectPenCalSubEditor::kAssembly, "1");
    expectButtons({{1, 0, 0, 1}, {0, -1, -1, 1}, {30057, 0, 0, 2028}}, "select, mass 1");
    Type(CSelectPenCalSubEditor::kAssembly, "50");

    wizard->OnButton(0);
    Settle();
    ASSERT_EQ(wizard->GetCurrentStateId(), CPenCalWizard::kRunState);
    expectButtons({{0, 0, 1, 1}, {0, 0, 1, 0}, {0, 0, 30060, 2028}}, "run");
    EXPECT_EQ(Data().m_passes, 1);

    EndRun();
    ASSERT_EQ(wizard->GetCurrentStateId(), CPenCalWizard::kResultsState);
    expectButtons({{1, 1, 0, 1}, {0, 0, -1, 1}, {30058, 30059, 0, 30060}}, "results, no mass");
    Type(CSelectPenCalSubEditor::kFilled, "77");
    expectButtons({{1, 1, 0, 1}, {1, 1, -1, 1}, {30058, 30059, 0, 30060}}, "results, filled");
    // The end of the run was told in the unit's event log.
    ASSERT_FALSE(eventLog.entries.empty());
    EXPECT_EQ(eventLog.entries.back().second, CStr(FormatFromResource(30061) % Text("Unit 1")));
}

// Each Start from the selection counts one more pass; ending the calibration clears the count.
TEST_F(PenCalWizardTest, PassesCountEveryStartAndClearingResetsThem) {
    ToResults();
    EXPECT_EQ(Data().m_passes, 1);
    wizard->OnButton(0);
    Settle();
    ASSERT_EQ(wizard->GetCurrentStateId(), CPenCalWizard::kSelectState);
    EXPECT_NE(TextOf(CSelectPenCalSubEditor::kPasses).Find(CStr(u"1")), -1);
    StartPass();
    EXPECT_EQ(Data().m_passes, 2);
    EndRun();
    // Ending after a pass asks; No keeps the calibration.
    answers.answers = {1};
    wizard->OnButton(3);
    Settle();
    EXPECT_TRUE(answers.Saw(CStr(30067)));
    EXPECT_EQ(wizard->GetCurrentStateId(), CPenCalWizard::kResultsState);
    answers.answers = {0};
    wizard->OnButton(3);
    Settle();
    EXPECT_FALSE(wizard->IsActive());
    EXPECT_EQ(Data().m_passes, 0);
    EXPECT_FALSE(wizard->IsSideBusy());
    EXPECT_FALSE(IsRunOnceActive());
}

TEST_F(PenCalWizardTest, StoreWritesTheMeanOfThePassesAndTheAssemblyMass) {
    ToResults("77", "87");
    // (77 - 50) / 13.5335 and (87 - 60) / 13.5335 at the table's 25.2 °C... whatever the density,
    // the form's volume is what is stored.
    const double first0 = Form()->GetVolume(0);
    const double first1 = Form()->GetVolume(1);
    ASSERT_GT(first0, 0);
    wizard->OnButton(0);
    Settle();
    StartPass();
    EndRun();
    Type(CSelectPenCalSubEditor::kFilled, "78");
    Type(CSelectPenCalSubEditor::kFilled + 1, "87");
    const double second0 = Form()->GetVolume(0);
    wizard->OnButton(1);
    Settle();
    // Work done as asked: told with the information sign, not a warning.
    EXPECT_EQ(ShownKind(Text("The penetrometer volumes were stored.")), UMK_INFO);
    EXPECT_FALSE(wizard->IsActive());
    EXPECT_NEAR(ReadPen("a.PEN").volume, (first0 + second0) / 2, 1e-9);
    EXPECT_NEAR(ReadPen("b.PEN").volume, first1, 1e-9);
    EXPECT_EQ(ReadPen("a.PEN").mass, 50);
    EXPECT_EQ(ReadPen("b.PEN").mass, 60);
    EXPECT_FALSE(config->IsLPBusy());
    EXPECT_FALSE(IsRunOnceActive());
}

TEST_F(PenCalWizardTest, DuplicateFilesDifferingInCaseAreRefusedAndNothingStaysOpen) {
    MakePen("c.PEN", "Pen C", 7.5, 42);
    Open();
    Choose(0, "c.PEN");
    Choose(1, "a.PEN");
    StartPass();
    EndRun();
    Type(CSelectPenCalSubEditor::kFilled, "77");
    Type(CSelectPenCalSubEditor::kFilled + 1, "87");
    // Port 2 names the first file in other letters (a refusal the operator can act on).
    CFileSpec upper = Data().m_file[0];
    upper.SetFileName(CStr(u"C.PEN"));
    Data().m_file[1] = upper;
    wizard->OnButton(1);
    Settle();
    EXPECT_TRUE(answers.Saw(CStr(FormatFromResource(30378) % Text("1, 2"))));
    EXPECT_EQ(answers.Count(UMK_YES_NO), 0);
    EXPECT_EQ(ReadPen("c.PEN").volume, 7.5);
    EXPECT_EQ(wizard->GetCurrentStateId(), CPenCalWizard::kResultsState);
    // No document stayed open: the file can be opened for writing.
    CT2PenetrometerProp writer(&catalogue, Spec("c.PEN"), HUB_EXCLUSIVE);
    EXPECT_TRUE(writer.IsBound());
}

TEST_F(PenCalWizardTest, APortWithAnEmptySeriesStoresNothing) {
    ToResults();
    Form()->Commit();
    Data().m_series[1].clear();
    answers.answers = {0};
    ASSERT_FALSE(wizard->StoreResults());
    EXPECT_TRUE(answers.Saw(NothingStored("2")));
    EXPECT_EQ(answers.Count(UMK_YES_NO), 0) << "told, not asked";
    EXPECT_EQ(ReadPen("a.PEN").volume, 5.5);
    EXPECT_EQ(ReadPen("b.PEN").volume, 6.5);
    EXPECT_EQ(wizard->GetCurrentStateId(), CPenCalWizard::kResultsState);
}

TEST_F(PenCalWizardTest, AFileDeletedBeforeStoreIsNotMadeUpAndTheReasonIsGiven) {
    ToResults("77", "87");
    std::filesystem::remove(PathOf("b.PEN"));
    wizard->OnButton(1);
    Settle();
    EXPECT_FALSE(std::filesystem::exists(PathOf("b.PEN"))) << "no new file of a volume and a mass";
    EXPECT_TRUE(FileErrorShown("b.PEN", ENOENT));
    EXPECT_FALSE(answers.Saw(CStr(CPenCalWizard::kIdsStored)));
    EXPECT_TRUE(answers.Saw(NothingStored("2")));
    EXPECT_EQ(answers.Count(UMK_YES_NO), 0);
    EXPECT_EQ(ReadPen("a.PEN").volume, 5.5);
    EXPECT_EQ(wizard->GetCurrentStateId(), CPenCalWizard::kResultsState);
    // Both files gone: the message names the ports as several.
    std::filesystem::remove(PathOf("a.PEN"));
    wizard->OnButton(1);
    Settle();
    EXPECT_TRUE(answers.Saw(Text("The volumes of ports 1, 2 could not be stored. Nothing was stored.")));
    EXPECT_EQ(wizard->GetCurrentStateId(), CPenCalWizard::kResultsState);
}

// Store pressed again in the same results pass counts the pass once.
TEST_F(PenCalWizardTest, AStoreRepeatedInOnePassCountsThePassOnce) {
    ToResults("77", "87");
    const double volume0 = Form()->GetVolume(0);
    // The first store cannot open port 2's file: a folder stands in its place for a moment.
    std::filesystem::rename(PathOf("b.PEN"), PathOf("b.tmp"));
    std::filesystem::create_directory(PathOf("b.PEN"));
    answers.answers = {1};
    wizard->OnButton(1);
    Settle();
    EXPECT_EQ(wizard->GetCurrentStateId(), CPenCalWizard::kResultsState);
    EXPECT_TRUE(answers.Saw(NothingStored("2")));
    EXPECT_EQ(ReadPen("a.PEN").volume, 5.5);
    ASSERT_EQ(Data().m_series[0].size(), 1u);
    std::filesystem::remove(PathOf("b.PEN"));
    std::filesystem::rename(PathOf("b.tmp"), PathOf("b.PEN"));
    wizard->OnButton(1);
    Settle();
    EXPECT_FALSE(wizard->IsActive());
    EXPECT_NEAR(ReadPen("a.PEN").volume, volume0, 1e-9);
}

TEST_F(PenCalWizardTest, APortWarningKeepsTheRunFromStarting) {
    Open();
    Choose(0, "a.PEN");
    Choose(1, "b.PEN");
    Type(CSelectPenCalSubEditor::kAssembly, "50");
    Type(CSelectPenCalSubEditor::kAssembly + 1, "60");
    SetPortsReady({true, false});
    ASSERT_EQ(wizard->GetButtonEnabled(0), 1);
    wizard->OnButton(0);
    Settle();
    EXPECT_EQ(wizard->GetCurrentStateId(), CPenCalWizard::kSelectState);
    EXPECT_EQ(Data().m_passes, 0);
    EXPECT_TRUE(monitors.made.empty());
    CMMPostErrorDlg* warning = wizard->GetWarningWindow();
    ASSERT_NE(warning, nullptr);
    CStr expected(30376);
    expected += CStr(u"2");
    EXPECT_EQ(warning->GetMessage(), expected);
    EXPECT_TRUE(warning->IsWindowVisible());
    warning->DestroyWindow();
    Settle();
}

TEST_F(PenCalWizardTest, RecordIsRewrittenOnEveryStateChange) {
    Make();
    EXPECT_EQ(Saved().StateId(), 0);
    Open();
    EXPECT_EQ(Saved().StateId(), CPenCalWizard::kSelectState);
    Choose(0, "a.PEN");
    StartPass({"50"});
    CRecordProbe running = Saved();
    EXPECT_EQ(running.StateId(), CPenCalWizard::kRunState);
    EXPECT_EQ(running.GetSize(), wizard->GetRecordSize());
    EXPECT_EQ(wizard->GetRecordSize(), 3 + 1292 + Data().GetSize());
    EndRun();
    EXPECT_EQ(Saved().StateId(), CPenCalWizard::kResultsState);
    EXPECT_EQ(Saved().GetSize(), 3 + Data().GetSize());
}

TEST_F(PenCalWizardTest, ASavedRunComesUpIdleWhenTheUnitIsIdle) {
    Open();
    Choose(0, "a.PEN");
    StartPass({"50"});
    ASSERT_EQ(wizard->GetCurrentStateId(), CPenCalWizard::kRunState);
    monitors.made.back()->marker = 42;
    wizard->OnStateChanged();
    // The program ends while the unit runs on.
    Close();
    config->ClearLPBusy();
    DestroyRunOnceHolder();
    monitors.made.clear();

    // The run-state asks the unit through its channel: the stand-in monitor answers for it here.
    CPenCalWizard& w = Make();
    // Without a channel the unit counts as idle: the state did not resume.
    EXPECT_FALSE(w.IsActive());
    EXPECT_FALSE(config->IsLPBusy());
    EXPECT_FALSE(IsRunOnceActive());
    // The data read with the record did not survive without its state.
    EXPECT_FALSE(Data().HasPortFile(0));
}

TEST_F(PenCalWizardTest, AResultsPageComesBackAfterARestart) {
    ToResults();
    Close();
    config->ClearLPBusy();
    DestroyRunOnceHolder();
    CPenCalWizard& w = Make();
    EXPECT_TRUE(w.IsActive());
    EXPECT_EQ(w.GetCurrentStateId(), CPenCalWizard::kResultsState);
    EXPECT_TRUE(config->IsLPBusy());
    EXPECT_TRUE(IsRunOnceActive());
    EXPECT_TRUE(Data().HasPortFile(0));
    EXPECT_EQ(Data().m_passes, 1);
    // Its window comes back on the results page.
    Open();
    ASSERT_NE(Form(), nullptr);
    EXPECT_EQ(State()->GetMode(), CSelectPenCalState::kResultsMode);
}

// The run state's record: the monitor's bytes, then version 1; another version fails the stream.
TEST_F(PenCalWizardTest, RunStateRecordRoundTripsAndRefusesOtherVersions) {
    Make();
    NRunsTest::SMonitorFactory factory;
    auto data = std::make_shared<CPenCalWizardData>(2);
    CPenCalState state(wizard.get(), nullptr, data, wizard->GetSamplesData(), unit, factory.Make());
    factory.made.back()->marker = 7;
    std::ostringstream os;
    state.Save(os);
    ASSERT_EQ(os.str().size(), 1292u);
    EXPECT_EQ(state.GetSaveSize(), 1292);

    CPenCalState other(wizard.get(), nullptr, data, wizard->GetSamplesData(), unit, factory.Make());
    std::istringstream is(os.str());
    other.Load(is);
    EXPECT_TRUE(is.good());
    EXPECT_EQ(factory.made.back()->marker, 7);

    std::string bytes = os.str();
    bytes[1290] = 2;
    std::istringstream bad(bytes);
    other.Load(bad);
    EXPECT_TRUE(bad.fail());
}

} // namespace

namespace {

// Runs in a child process that is another user (permissions do not bind root): the child reaches
// the results page, gives itself the two penetrometer files, one of them read-only, and stores.
TEST_F(PenCalWizardTest, AReadOnlyFileIsReportedAndStoringAgainAfterItIsMendedCountsThePassOnce) {
    EXPECT_EQ(NSubsetFileTest::RunTestAsOtherUser(
                  Folder(), "PenCalWizardTest.DISABLED_AsTheFilesOwnerStoresIntoAReadOnlyFileAndAgain"),
              0);
}

TEST_F(PenCalWizardTest, DISABLED_AsTheFilesOwnerStoresIntoAReadOnlyFileAndAgain) {
    if (!SelfChildOrder(NSubsetFileTest::kOtherUserChildVariable))
        GTEST_SKIP() << "started by AReadOnlyFileIsReportedAndStoringAgainAfterItIsMendedCountsThePassOnce";
    ToResults("77", "87");
    ASSERT_NE(Form(), nullptr);
    const double volume0 = Form()->GetVolume(0);
    const double volume1 = Form()->GetVolume(1);
    constexpr uid_t kOtherUser = 65534;
    for (const char* name : {"a.PEN", "b.PEN"})
        ASSERT_EQ(::chown(PathOf(name).c_str(), kOtherUser, kOtherUser), 0);
    std::filesystem::permissions(PathOf("b.PEN"), std::filesystem::perms::owner_read);
    ASSERT_TRUE(NSubsetFileTest::BecomeOtherUser());
    answers.answers = {1};
    answers.shown.clear();
    wizard->OnButton(1);
    Settle();
    EXPECT_EQ(wizard->GetCurrentStateId(), CPenCalWizard::kResultsState);
    EXPECT_TRUE(answers.Saw(NothingStored("2")));
    // The reason the system gave, not "error 0".
    EXPECT_TRUE(FileErrorShown("b.PEN", EACCES));
    EXPECT_EQ(ReadPen("a.PEN").volume, 5.5);
    // The operator mends the file and stores again: the pass counts once.
    std::filesystem::permissions(PathOf("b.PEN"),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    wizard->OnButton(1);
    Settle();
    EXPECT_FALSE(wizard->IsActive());
    EXPECT_NEAR(ReadPen("a.PEN").volume, volume0, 1e-9);
    EXPECT_NEAR(ReadPen("b.PEN").volume, volume1, 1e-9);
    EndSelfChild();
}

} // namespace
