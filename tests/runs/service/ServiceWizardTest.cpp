// The service wizards of a unit (evacuating the low-pressure side, generating a pressure on either
// side) over a unit started as the program starts it: their commands, windows, buttons, scripts,
// records in the unit's wizard-state file, the busy flags and run-once level they hold, and their
// resumption after a restart of the program.
#include "ServiceTestSupport.h"

#include "forms/fields/MMNumericEditField.h"
#include "forms/views/MMFormView.h"
#include "instrument/windows/StatusView.h"
#include "link/DServoPumpPress.h"
#include "link/DT2Pressure.h"
#include "runs/service/CalLPServoWizzard.h"
#include "runs/service/EvacuateLPView.h"
#include "runs/service/GenerateView.h"
#include "scripts/record/ScrScriptT410.h"
#include "scripts/steps/ScrAnlLPEvacuate.h"
#include "tests/support/SelfChild.h"

#include <chrono>
#include <sys/wait.h>
#include <unistd.h>

using namespace NServiceTest;

namespace {

// RunSelfOnTest hands this name to the child process with the value "generate". The disabled test
// at the child's end asks SelfChildOrder for it and skips itself when no such order was given.
constexpr const char* kWizardChildVariable = "HGPORO_SERVICE_WIZARD_CHILD";

// One row for each wizard that the loops below run through. The side selects the script channel
// whose messages are counted and the busy flag that is checked; the subset id selects the wizard's
// record in the unit's state file.
struct SWizardCase {
    const char* name;
    UINT offset;
    bool highPressure;
    WORD subsetId;
};

// Three of the four rows work on the low-pressure side, so a loop over this table must bring each
// wizard back to idle before the next row opens. Otherwise the side is still busy and the next
// command is greyed.
constexpr SWizardCase kWizards[] = {
    {"evacuate LP", kEvacuateOffset, false, CEvacuateLPWizzard::kSubsetId},
    {"generate LP", kGenerateLPOffset, false, CGenerateLPWizzard::kSubsetId},
    {"generate HP", kGenerateHPOffset, true, CGenerateHPWizzard::kSubsetId},
    {"LP servo calibration", kCalLPServoOffset, false, CCalLPServoWizzard::kSubsetId},
};

// The state word of a record as stored: after the version byte.
WORD StateOf(const std::vector<BYTE>& record) {
    // The version takes byte 0 and the state bytes 1 and 2, so at least 3 bytes are needed. A
    // shorter record gives 0xFFFF instead of a read past its end.
    return record.size() >= 3 ? NRecordBytes::Load<WORD>(record.data() + 1) : 0xFFFF;
}

// The helpers take a command offset and look the controller and wizard up through the current unit
// on each call. They therefore keep working after a restart has replaced the unit, where a
// reference kept from before would dangle.
class ServiceWizardTest : public CServiceTest {
protected:
    // Opens the window by its command: the wizard is in set-up.
    CServiceFrame* Open(UINT offset) {
        // The wizard's side must be free, since a greyed command opens nothing. The checks are
        // EXPECTs because the function returns a value, so after a failure the caller still goes
        // on, possibly with a null frame.
        Command(offset);
        CServiceFrame* frame = Service(offset)->GetServiceFrame();
        EXPECT_NE(frame, nullptr);
        EXPECT_EQ(Wizard(offset).GetState(), CServiceWizzard::kSetUp);
        return frame;
    }
    // Stops a running wizard with its button 3 and lets the unit's answers arrive.
    void StopAndWait(UINT offset) {
        // The click only asks for the stop. The wizard becomes idle later, when the unit has
        // answered, so the state is polled with a limit. A failed ASSERT here leaves this helper
        // only; the calling test carries on.
        Click(Wizard(offset), 3);
        ASSERT_TRUE(RunUntil([&] { return Wizard(offset).GetState() == CServiceWizzard::kIdle; }, 10'000));
    }
    bool SideBusy(bool highPressure) const {
        const auto& config = Unit()->GetConfig();
        return highPressure ? config->IsHPBusy() : config->IsLPBusy();
    }
    // Null when the wizard's current view is not a form; Type checks for that before it uses the
    // result.
    CMMFormView* Form(UINT offset) { return dynamic_cast<CMMFormView*>(Wizard(offset).GetCurrentView()); }
    // Types into the form's field and answers whether the field took it without an error.
    bool Type(UINT offset, int controlId, std::u16string_view text) {
        // A missing form or control fails an EXPECT as well as returning false, so a test that
        // expects its text to be refused cannot pass merely because the field was not there.
        CMMFormView* form = Form(offset);
        EXPECT_NE(form, nullptr);
        if (!form)
            return false;
        CWnd* edit = form->GetDlgItem(controlId);
        EXPECT_NE(edit, nullptr);
        if (!edit)
            return false;
        // The simulated typing names no window, so the focus has to be on the field first.
        // Clearing it makes the text replace the old value: typing 20 over 14.7 must not end as a
        // mixture of both.
        edit->SetFocus();
        edit->SetWindowText(u"");
        NPlatform::SimulateTyping(text);
        // The field is asked for its error only after the typed keys have been handled; before
        // that it would still report on the earlier text.
        Settle();
        CMMField* field = form->FindField(controlId);
        return field && !field->HasError();
    }
};

} // namespace

TEST_F(ServiceWizardTest, TheStartUpMakesTheServiceWindowsBeforeAndTheMonitorsAfterTheAnalysisWindows) {
    StartDemoUnit();
    // Each service window and monitor is noted by its command offset and each analysis window as
    // 0; a controller of no such kind leaves no entry. The expected list thus fixes the creation
    // order, including that the high-pressure monitor, 38, comes before the low-pressure one, 37.
    std::vector<int> order;
    for (const auto& controller : Unit()->GetControllers()) {
        if (auto* service = dynamic_cast<CServiceController*>(controller.get()))
            order.push_back(service->GetDesc().commandOffset);
        else if (dynamic_cast<CAnalysisController*>(controller.get()))
            order.push_back(0);
        else if (auto* monitor = dynamic_cast<CMassInitController*>(controller.get()))
            order.push_back(monitor->GetDesc().commandOffset);
    }
    // Five analysis windows: the demonstration unit's model has the penetrometer calibration.
    EXPECT_EQ(order, (std::vector<int>{32, 33, 34, 36, 0, 0, 0, 0, 0, 38, 37}));
    // With no earlier run recorded in the unit's folder there is nothing to resume, so the
    // start-up must leave the wizards idle, without windows, busy flags or a run-once level.
    for (const SWizardCase& c : kWizards) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Wizard(c.offset).GetState(), CServiceWizzard::kIdle);
        EXPECT_EQ(Service(c.offset)->GetFrame(), nullptr);
    }
    EXPECT_FALSE(Unit()->GetConfig()->IsLPBusy());
    EXPECT_FALSE(Unit()->GetConfig()->IsHPBusy());
    EXPECT_EQ(RunOnceLevels(), 0);
}

TEST_F(ServiceWizardTest, StartSendsOneScriptAndTheStopLeavesThroughTheUnitsAnswers) {
    StartDemoUnit();
    for (const SWizardCase& c : kWizards) {
        SCOPED_TRACE(c.name);
        // The counts belong to the channel and keep growing through the loop, so each row compares
        // with its own starting point. When the servo calibration begins, for example, the
        // low-pressure channel has already received two downloads, from the evacuate and generate
        // rows.
        const UINT downloads = Received(c.highPressure, kDownload);
        const UINT stops = Received(c.highPressure, kStop);
        const UINT aborts = Received(c.highPressure, kAbort);
        Open(c.offset);
        EXPECT_TRUE(SideBusy(c.highPressure));
        EXPECT_FALSE(SideBusy(!c.highPressure));
        EXPECT_EQ(StateOf(*StoredRecord(c.subsetId)), CServiceWizzard::kSetUp) << "saved at Enter";

        Click(Wizard(c.offset), 0);
        EXPECT_EQ(Wizard(c.offset).GetState(), CServiceWizzard::kRunning);
        EXPECT_EQ(Received(c.highPressure, kDownload), downloads + 1);
        EXPECT_EQ(RunOnceLevels(), 1);
        EXPECT_FALSE(Wizard(c.offset).IsButtonActive(0));
        EXPECT_EQ(StateOf(*StoredRecord(c.subsetId)), CServiceWizzard::kRunning) << "saved at Start";
        // Beyond the state word, the whole stored record must match what the wizard would write
        // now, version byte included. A setting changed at Start but after the save would show up
        // here.
        EXPECT_EQ(*StoredRecord(c.subsetId), BytesOf(Wizard(c.offset)));
        // Time alone must not end the run: the simulated unit stays in run state 1 until it is
        // told to stop, so the end seen below is the work of button 3.
        Advance(5000);
        EXPECT_EQ(Wizard(c.offset).GetState(), CServiceWizzard::kRunning) << "the unit holds the run";
        EXPECT_EQ(End(c.highPressure).GetRunState(), 1);

        // Leaving takes several exchanges. Button 3 sends the stop, the unit reports that it has
        // stopped, the wizard answers with one abort, and only the idle report after that takes it
        // to idle. That is why the stop is counted at once but the abort only after the wait.
        Click(Wizard(c.offset), 3);
        EXPECT_EQ(Received(c.highPressure, kStop), stops + 1);
        ASSERT_TRUE(RunUntil([&] { return Wizard(c.offset).GetState() == CServiceWizzard::kIdle; }, 10'000));
        EXPECT_EQ(Received(c.highPressure, kAbort), aborts + 1) << "one abort for the reported 4";
        EXPECT_EQ(Received(c.highPressure, kDownload), downloads + 1);
        EXPECT_EQ(RunOnceLevels(), 0) << "released exactly once";
        EXPECT_FALSE(SideBusy(c.highPressure));
        EXPECT_EQ(StateOf(*StoredRecord(c.subsetId)), CServiceWizzard::kIdle) << "saved at Leave";
        // The wizard's state can be idle before its window is gone, so pending messages are let
        // through before the frame is checked.
        Settle();
        EXPECT_EQ(Service(c.offset)->GetFrame(), nullptr) << "the window closes";
    }
}

TEST_F(ServiceWizardTest, ButtonThreeInSetUpClosesWithoutSendingAnything) {
    StartDemoUnit();
    for (const SWizardCase& c : kWizards) {
        SCOPED_TRACE(c.name);
        Open(c.offset);
        Click(Wizard(c.offset), 3);
        Settle();
        EXPECT_EQ(Wizard(c.offset).GetState(), CServiceWizzard::kIdle);
        EXPECT_FALSE(SideBusy(c.highPressure));
        EXPECT_EQ(Service(c.offset)->GetFrame(), nullptr);
        // Absolute zeros are right here, because no row of this test starts a script. A message
        // sent by any earlier row on the same channel would also be caught.
        for (BYTE id : {kDownload, kStop, kAbort})
            EXPECT_EQ(Received(c.highPressure, id), 0u) << int(id);
        EXPECT_EQ(RunOnceLevels(), 0);
    }
}

TEST_F(ServiceWizardTest, AnEndedRunIsAbortedOnceAndTheIdleReportLeaves) {
    StartDemoUnit();
    for (const SWizardCase& c : kWizards) {
        SCOPED_TRACE(c.name);
        Open(c.offset);
        Click(Wizard(c.offset), 0);
        // Taken after Start and for each row anew, since the earlier low-pressure rows have each
        // added an abort to the same channel.
        const UINT aborts = Received(c.highPressure, kAbort);
        // The run state byte as the channel passes it on.
        Wizard(c.offset).OnRunState(NScrStatus::kFinished);
        // Only the finished report was injected by hand. The abort it causes goes to the simulated
        // unit, and the unit's own idle answer is what the wait below depends on.
        Settle();
        EXPECT_EQ(Received(c.highPressure, kAbort), aborts + 1);
        ASSERT_TRUE(RunUntil([&] { return Wizard(c.offset).GetState() == CServiceWizzard::kIdle; }, 5000));
        EXPECT_EQ(RunOnceLevels(), 0);
        // A run that ended by itself needs the abort but no stop, so the stop count stays at zero
        // through all rows.
        EXPECT_EQ(Received(c.highPressure, kStop), 0u);
    }
}

TEST_F(ServiceWizardTest, ABusySideGreysTheOtherCommandsButAWizardKeepsItsOwn) {
    StartDemoUnit();
    auto& config = *Unit()->GetConfig();
    struct SCase {
        const char* name;
        bool highPressure;
        std::vector<UINT> greyed;
        std::vector<UINT> offered;
    };
    // The two lists of a row together hold the service and mass initialisation commands, and the
    // rows mirror each other: what one side greys, the other must leave on offer.
    const SCase cases[] = {
        {"LP held", false, {32, 33, 36, 37}, {34, 38}},
        {"HP held", true, {34, 38}, {32, 33, 36, 37}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.highPressure ? config.SetHPBusy() : config.SetLPBusy();
        // The menu is opened after the flag has changed, so that the greying reflects the new flag
        // and not that of the previous row.
        OpenMenu();
        for (UINT offset : c.greyed)
            EXPECT_TRUE(Greyed(offset)) << offset;
        for (UINT offset : c.offered)
            EXPECT_FALSE(Greyed(offset)) << offset;
        // The flag was set by hand, so no wizard will release it. Left set, the low-pressure flag
        // would grey 32, 33, 36 and 37 in the next row, which expects them to be offered.
        c.highPressure ? config.ClearHPBusy() : config.ClearLPBusy();
    }
    // A greyed command tells why and opens nothing.
    config.SetLPBusy();
    Command(kEvacuateOffset);
    Settle();
    EXPECT_EQ(Service(kEvacuateOffset)->GetFrame(), nullptr);
    EXPECT_EQ(CountShownId(CInstrumentControllerBase::kIdsUnavailable), 1);
    // Must be released before the loop below, whose first Open needs the low-pressure side free.
    config.ClearLPBusy();

    // Each wizard in set-up and in its run keeps its own command and greys its side's others.
    for (const SWizardCase& c : kWizards) {
        SCOPED_TRACE(c.name);
        Open(c.offset);
        OpenMenu();
        // The side is busy here too, but this time the wizard itself holds it. Its own command
        // must stay available while the others of the side are greyed, so the busy flag alone
        // cannot decide the greying.
        EXPECT_FALSE(Greyed(c.offset));
        EXPECT_TRUE(Greyed(c.highPressure ? 31 : 30)) << "the side's analysis";
        EXPECT_FALSE(Greyed(c.highPressure ? 30 : 31));
        Click(Wizard(c.offset), 0);
        OpenMenu();
        EXPECT_FALSE(Greyed(c.offset));
        EXPECT_TRUE(Greyed(c.highPressure ? 41 : 40)) << "the side's reference run";
        // Frees the side for the next row, which may be another low-pressure wizard.
        StopAndWait(c.offset);
    }
}

TEST_F(ServiceWizardTest, TheRecordsAreTheStateAndTheWizardsSettingsAsBytes) {
    StartDemoUnit();
    // Generate: version 1, the state, the target as f64.
    for (UINT offset : {kGenerateLPOffset, kGenerateHPOffset}) {
        SCOPED_TRACE(offset);
        Open(offset);
        // Typed before Start, because Start saves the record that is read back below.
        ASSERT_TRUE(Type(offset, CGenerateLPWizzard::kTargetField, u"12.5"));
        Click(Wizard(offset), 0);
        const std::vector<BYTE> stored = *StoredRecord(Wizard(offset).GetSubsetId());
        // 1 version byte, 2 bytes of state and 8 bytes for the target make 11, hence the loads at
        // offsets 1 and 3.
        ASSERT_EQ(stored.size(), 11u);
        EXPECT_EQ(stored[0], 1);
        EXPECT_EQ(NRecordBytes::Load<WORD>(stored.data() + 1), CServiceWizzard::kRunning);
        EXPECT_DOUBLE_EQ(NRecordBytes::Load<double>(stored.data() + 3), 12.5) << "the typed target";
        StopAndWait(offset);
        // Leaving writes the record again: the state changes to idle while the target is kept, so
        // the next opening can offer it.
        const std::vector<BYTE> left = *StoredRecord(Wizard(offset).GetSubsetId());
        EXPECT_EQ(NRecordBytes::Load<WORD>(left.data() + 1), CServiceWizzard::kIdle);
        EXPECT_DOUBLE_EQ(NRecordBytes::Load<double>(left.data() + 3), 12.5);
    }
    // Evacuate: version 2, the state, the evacuation settings' own record.
    Open(kEvacuateOffset);
    Evacuate().GetSettings().SetChoice(EVAC_CUSTOM);
    Evacuate().GetSettings().SetEvacTime(7);
    Click(Evacuate(), 0);
    std::ostringstream settings(std::ios::binary);
    // The expected bytes are made by writing a copy of the wizard's settings on its own. They must
    // then appear unchanged in the stored record from byte 3, after the version and the state.
    CLPEvacuation expected = Evacuate().GetSettings();
    expected.Write(settings);
    const std::vector<BYTE> stored = *StoredRecord(CEvacuateLPWizzard::kSubsetId);
    ASSERT_EQ(stored.size(), 3 + settings.str().size());
    EXPECT_EQ(stored[0], 2);
    EXPECT_EQ(NRecordBytes::Load<WORD>(stored.data() + 1), CServiceWizzard::kRunning);
    EXPECT_EQ(std::string(stored.begin() + 3, stored.end()), settings.str());
    // The announced size has to count the version byte and the state as well as the settings, as
    // the stored record does.
    EXPECT_EQ(Evacuate().GetRecordSize(), stored.size());
    StopAndWait(kEvacuateOffset);
}

TEST_F(ServiceWizardTest, AFreshUnitOffersTheDefaultsAndTheEditedValuesComeBack) {
    StartDemoUnit();
    // No record has been written for this unit yet, so these are the wizards' built-in values.
    EXPECT_DOUBLE_EQ(Generate(kGenerateLPOffset).GetTarget().GetValue(), 14.7);
    EXPECT_DOUBLE_EQ(Generate(kGenerateHPOffset).GetTarget().GetValue(), 14.7);
    EXPECT_TRUE(Evacuate().GetSettings() == CLPEvacuation());

    Open(kGenerateLPOffset);
    ASSERT_TRUE(Type(kGenerateLPOffset, CGenerateLPWizzard::kTargetField, u"20"));
    Click(Wizard(kGenerateLPOffset), 0);
    StopAndWait(kGenerateLPOffset);
    // The program ends and starts again over the same unit folder.
    CInitStartupType::ShutdownAllUnits();
    Settle();
    // The old units must be down and their messages handled before the lists are reset and a new
    // unit starts. The wizard below is then a new object, and its 20 can only have come from the
    // state file.
    ResetLists();
    StartDemoUnit();
    EXPECT_DOUBLE_EQ(Generate(kGenerateLPOffset).GetTarget().GetValue(), 20.0);
    Open(kGenerateLPOffset);
    // Searched for as a part of the text, since the form may show the value with decimals.
    EXPECT_NE(Form(kGenerateLPOffset)->GetDlgItemText(CGenerateLPWizzard::kTargetField).find(u"20"),
              std::u16string::npos);
}

TEST_F(ServiceWizardTest, AVersionOneEvacuateRecordIsReadAndOneCutShortLeavesTheWizardIdle) {
    StartDemoUnit();
    const SServiceUnit unit = MakeServiceUnit(*Unit());
    // Builds a version 1 record by hand: state 1, evacuation rate 0.5, medium pressure 0.02, fast
    // crossover 30, evacuation pressure 0.004 and time 12, 37 bytes in all. The short form ends
    // after the rate, at 11 bytes, in the middle of the settings.
    const auto record = [](bool whole) {
        std::ostringstream os(std::ios::binary);
        NStream::Write(os, BYTE{1});
        NStream::Write(os, WORD{1});
        NStream::Write(os, 0.5);
        if (whole) {
            NStream::Write(os, 0.02);
            NStream::Write(os, 30.0);
            NStream::Write(os, 0.004);
            NStream::Write(os, WORD{12});
        }
        return os.str();
    };
    {
        std::istringstream is(record(true), std::ios::binary);
        // A wizard of the test's own, apart from the unit's, is fed straight from the stream, so
        // the state file plays no part.
        CEvacuateLPWizzard wizard(unit);
        ASSERT_TRUE(wizard.ReadRecordFrom(is));
        EXPECT_EQ(wizard.GetState(), CServiceWizzard::kSetUp);
        CLPEvacuation& settings = wizard.GetSettings();
        EXPECT_DOUBLE_EQ(settings.GetStoredMediumPressure().GetValue(), 0.02);
        // Custom is chosen before the remaining values are read, so that the getters answer with
        // the record's values and not those of a preset.
        settings.SetChoice(EVAC_CUSTOM);
        EXPECT_DOUBLE_EQ(settings.GetEvacRate().GetValue(), 0.5);
        EXPECT_DOUBLE_EQ(settings.GetFastCrossover().GetValue(), 30.0);
        EXPECT_DOUBLE_EQ(settings.GetEvacPressure().GetValue(), 0.004);
        EXPECT_EQ(settings.GetEvacTime().GetValue(), 12);
    }
    {
        std::istringstream is(record(false), std::ios::binary);
        CEvacuateLPWizzard wizard(unit);
        // Gives the settings a value from before the read, so the comparison below shows that a
        // failed read resets them and does not just leave them alone.
        wizard.GetSettings().SetEvacTime(3);
        EXPECT_FALSE(wizard.ReadRecordFrom(is));
        // The short record does contain state 1, yet the wizard must not come up in set-up: a read
        // that fails part of the way keeps nothing it has already taken in.
        EXPECT_EQ(wizard.GetState(), CServiceWizzard::kIdle);
        EXPECT_TRUE(wizard.GetSettings() == CLPEvacuation()) << "cleared";
    }
}

namespace {

// A generate wizard whose script does not fit its buffer.
class COverflowingWizzard : public CGenerateLPWizzard {
public:
    using CGenerateLPWizzard::CGenerateLPWizzard;

protected:
    void BuildScript(CScrScriptT410& script) override {
        // The normal script is built first and a whole pressure table is then added to it, which
        // is more than the buffer holds. Start thus meets the overflow on its usual path, with a
        // script that began correctly.
        CGenerateLPWizzard::BuildScript(script);
        script.AddLPPressureTable(std::vector<BYTE>(CScrT410Types::kLPTableSize, 0));
    }
};

} // namespace

TEST_F(ServiceWizardTest, AScriptThatCannotGoOutWholeStartsNothing) {
    StartDemoUnit();
    const SServiceUnit unit = MakeServiceUnit(*Unit());
    {
        COverflowingWizzard wizard(unit);
        ExpectStartRefused(wizard);
        EXPECT_EQ(Received(false, kDownload), 0u);
        EXPECT_EQ(CountShownId(NServiceWindows::kIdsScriptNotSent), 1);
        // Set-up was saved at Enter and is still what the file holds, so the refused Start did not
        // record a run that a restart would try to resume.
        EXPECT_EQ(StateOf(*StoredRecord(CGenerateLPWizzard::kSubsetId)), CServiceWizzard::kSetUp);
        // Leaves set-up and gives the low-pressure side back, so that the second wizard below can
        // enter on the same unit.
        wizard.OnButton3();
    }
    // A channel that refuses the download: its queue is full.
    CScrCommTransport refusing(nullptr, kLPChannel);
    // Fills the queue with stops until one is refused; the limit of 1000 keeps the loop finite
    // should that never happen.
    for (int i = 0; i < 1000 && refusing.SendStop(); ++i) {
    }
    SServiceUnit refused = unit;
    // Only the low-pressure script channel is replaced. The configuration is still the unit's, so
    // the busy flags and the state file are the real ones. The wizard uses the transport through
    // this pointer, which is why the transport is declared first and outlives it.
    refused.lpScript = &refusing;
    CGenerateLPWizzard wizard(refused);
    wizard.Initialise();
    wizard.Enter();
    wizard.OnButton0();
    Settle();
    EXPECT_EQ(wizard.GetState(), CServiceWizzard::kSetUp);
    EXPECT_EQ(RunOnceLevels(), 0);
    // One message from the overflowing script above and one from this refused download.
    EXPECT_EQ(CountShownId(NServiceWindows::kIdsScriptNotSent), 2);
    wizard.OnButton3();
    EXPECT_FALSE(Unit()->GetConfig()->IsLPBusy());
}

TEST_F(ServiceWizardTest, AStateFileThatCannotBeWrittenLeavesTheWizardWorkingWithoutSaving) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to switch to another user";
    StartDemoUnit();
    Open(kGenerateLPOffset);
    // Opening the window has saved a set-up record. These bytes are the reference for the end of
    // the test.
    const std::vector<BYTE> before = *StoredRecord(CGenerateLPWizzard::kSubsetId);
    const std::string path = Unit()->GetConfig()->GetStateFileSpec().GetLocalPath();
    namespace fs = std::filesystem;
    // Walks from the state file's folder up to the test's home folder, ending once the path is
    // shorter than the home path. Each folder becomes readable and passable for other users but
    // writable only for its owner; one closed folder on the way would keep the child from reading
    // the file at all.
    for (fs::path folder = fs::path(path).parent_path(); folder.string().size() >= home.Path().size();
         folder = folder.parent_path())
        fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    // Others may read the file but not write it, which is just the situation the child is to meet.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    // The wizard as another user: a new process on this program folder, which checks that the
    // record is read, not saved, and the wizard works.
    EXPECT_EQ(RunSelfOnTest("ServiceWizardTest.DISABLED_AsAnotherUserRunsGenerateLP", kWizardChildVariable,
                            "generate", std::chrono::minutes(5), true),
              0);
    // The child's wizard goes through set-up to idle. Had it saved, the state word would now read
    // idle instead of set-up.
    EXPECT_EQ(*StoredRecord(CGenerateLPWizzard::kSubsetId), before);
}

// The DISABLED_ prefix keeps the test out of ordinary runs; the parent test starts it by its full
// name in a process of its own, because the change of user below cannot be undone.
TEST_F(ServiceWizardTest, DISABLED_AsAnotherUserRunsGenerateLP) {
    if (!SelfChildOrder(kWizardChildVariable))
        GTEST_SKIP() << "started by the Generate LP wizard's permission test";
    StartDemoUnit();
    // Only the configuration is filled in. Entering set-up and leaving it again send nothing to
    // the unit, so this wizard gets no script channel.
    SServiceUnit unit;
    unit.config = Unit()->GetConfig();
    // The group is changed first: once the user id has been given up, the process no longer has
    // the right to change its group. The unit was started before this, still with full rights.
    ASSERT_TRUE(::setgid(65534) == 0 && ::setuid(65534) == 0);
    CGenerateLPWizzard wizard(unit);
    // Comes after the change of user, so that the wizard finds the state file readable but not
    // writable.
    wizard.Initialise();
    EXPECT_FALSE(wizard.IsSaving()) << "not saved";
    EXPECT_EQ(wizard.GetTarget().GetValue(), 14.7) << "read";
    wizard.Enter();
    EXPECT_EQ(wizard.GetState(), CServiceWizzard::kSetUp);
    wizard.OnButton3();
    EXPECT_EQ(wizard.GetState(), CServiceWizzard::kIdle);
    EndSelfChild();
}

TEST_F(ServiceWizardTest, TheCloseButtonPressesButtonThree) {
    StartDemoUnit();
    for (const SWizardCase& c : kWizards) {
        SCOPED_TRACE(c.name);
        CServiceFrame* frame = Open(c.offset);
        frame->SendMessage(WM_CLOSE);
        Settle();
        EXPECT_EQ(Service(c.offset)->GetFrame(), nullptr) << "set-up: the window closes";
        EXPECT_EQ(Wizard(c.offset).GetState(), CServiceWizzard::kIdle);
        // Closing the window also records it as closed in the ini file, under a key of its own for
        // each window; the last name serves the remaining offset, 36.
        EXPECT_NE(ReadIni().find(std::string(c.offset == 32   ? "EvacLPWindow=0"
                                             : c.offset == 33 ? "GenLPWindow=0"
                                             : c.offset == 34 ? "GenHPWindow=0"
                                                              : "CalLPServoWindow=0")),
                  std::string::npos);

        // The first window is gone, so the pointer is taken anew before the second half of the
        // row.
        frame = Open(c.offset);
        Click(Wizard(c.offset), 0);
        const UINT stops = Received(c.highPressure, kStop);
        // SendMessage returns only after the close has been handled, so the two checks that follow
        // see the result before any other message runs. The stop is counted after Settle, when the
        // button press has been carried out as well.
        frame->SendMessage(WM_CLOSE);
        EXPECT_EQ(Service(c.offset)->GetFrame(), frame) << "running: the close is refused";
        EXPECT_TRUE(::IsWindow(frame->GetSafeHwnd()));
        Settle();
        EXPECT_EQ(Received(c.highPressure, kStop), stops + 1) << "and button 3 sends the stop";
        ASSERT_TRUE(RunUntil([&] { return Wizard(c.offset).GetState() == CServiceWizzard::kIdle; }, 10'000));
    }
}

TEST_F(ServiceWizardTest, TheMinimumSizesFollowTheStatusPanelOfTheModel) {
    for (const char* model : {"T410", "T415"}) {
        SCOPED_TRACE(model);
        StartDemoUnit(model);
        // Of the two models only the T415 is expected to have the taller, four-port status panel.
        const bool fourPort = std::string(model) == "T415";
        struct SCase {
            UINT offset;
            int kind;
            int rows;
        };
        // Each row gives the panel kind, which sets the width, and the number of extra rows below
        // the status panel. The evacuation window, for instance, needs nine rows of kind 4.
        for (const SCase& c : {SCase{32, 4, 9}, SCase{33, 3, 3}, SCase{34, 4, 3}}) {
            SCOPED_TRACE(c.offset);
            const int width = CStatusView::GetPanelWidth(c.kind);
            // The model affects only the first panel; the extra rows are counted at the plain
            // panel height even on a four-port unit.
            const int height = CStatusView::GetPanelHeight(c.kind, fourPort) +
                               c.rows * CStatusView::GetPanelHeight(c.kind, false);
            EXPECT_EQ(Service(c.offset)->GetPreferredWidth(), width);
            EXPECT_EQ(Service(c.offset)->GetPreferredHeight(), height);
            CServiceFrame* frame = Open(c.offset);
            MINMAXINFO info{};
            frame->GetMinMaxInfo(&info);
            EXPECT_EQ(info.ptMinTrackSize.x, width);
            EXPECT_EQ(info.ptMinTrackSize.y, height);
            // Ends the set-up so that the side is free: the windows of offsets 32 and 33 share the
            // low-pressure side.
            Click(Wizard(c.offset), 3);
        }
        EXPECT_EQ(MassInit(false)->GetPreferredHeight(),
                  CStatusView::GetPanelHeight(3, fourPort) + 3 * CStatusView::GetPanelHeight(3, false));
        // The unit is taken down completely before the next model is started in the same process.
        CInitStartupType::ShutdownAllUnits();
        Settle();
        ResetLists();
    }
}

TEST_F(ServiceWizardTest, TheEvacuationBlockCarriesTheSettings) {
    StartDemoUnit();
    // The last two members are the values expected at offsets 4 and 8 of the block, of which
    // exactly one is 1: the first for the pressure gauge, the second for the vacuum gauge. In the
    // preset rows the minutes are set but need not be what is sent.
    struct SCase {
        const char* name;
        WORD choice;
        WORD gauge;
        unsigned short minutes;
        std::int32_t gaugeIs2;
        std::int32_t gaugeIs1;
    };
    const SCase cases[] = {
        {"preset 0", EVAC_PRESET_0, CROSSOVER_PRESSURE, 5, 1, 0},
        {"preset 1", EVAC_PRESET_1, CROSSOVER_PRESSURE, 5, 1, 0},
        {"custom vacuum, no time", EVAC_CUSTOM, CROSSOVER_VACUUM, 0, 0, 1},
        {"custom, five minutes", EVAC_CUSTOM, CROSSOVER_VACUUM, 5, 0, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CLPEvacuation& settings = Evacuate().GetSettings();
        // Set on the idle wizard before its window opens; opening must keep these values, since
        // the script is built from them at Start.
        settings.SetChoice(c.choice);
        settings.SetGauge(c.gauge);
        settings.SetEvacTime(c.minutes);
        Open(kEvacuateOffset);
        Click(Evacuate(), 0);
        // Gives the simulated unit time to take the script and reach the evacuation step; its copy
        // of the block is compared further down.
        Advance(3000);
        const std::vector<SScriptRecord> records = RecordsOf(End(false).GetLastScript());
        ASSERT_EQ(records.size(), 3u);
        EXPECT_EQ(records[0].type, 0x7FF1);
        EXPECT_EQ(NRecordBytes::Load<WORD>(records[0].payload.data()), 1);
        EXPECT_EQ(records[1].type, 27);
        EXPECT_EQ(NRecordBytes::Load<std::int32_t>(records[1].payload.data()), 3);
        ASSERT_EQ(records[2].type, 15);
        ASSERT_EQ(records[2].payload.size(), 32u);
        // The checks below read the rate as a float at offset 0, the gauge flags at 4 and 8, the
        // time at 24 and a zero at 28. The bytes between 12 and 23 are not checked by value here.
        const BYTE* block = records[2].payload.data();
        EXPECT_EQ(NRecordBytes::Load<std::int32_t>(block + 4), c.gaugeIs2);
        EXPECT_EQ(NRecordBytes::Load<std::int32_t>(block + 8), c.gaugeIs1);
        const CLPEvacuation& used = Evacuate().GetSettings();
        // The block carries milliseconds: five minutes become 300000, and no time becomes 0. The
        // minutes come from the settings in effect, as a preset may use its own; only the custom
        // rows are also compared with the minutes set above.
        EXPECT_EQ(NRecordBytes::Load<std::uint32_t>(block + 24), used.GetEvacTime().GetValue() * 60'000u);
        EXPECT_FLOAT_EQ(NRecordBytes::Load<float>(block), static_cast<float>(used.GetEvacRate().GetValue()));
        EXPECT_EQ(NRecordBytes::Load<std::uint32_t>(block + 28), 0u);
        const auto sim = Demo()->GetOperationEnd().GetEvacuationBlock();
        EXPECT_TRUE(std::equal(sim.begin(), sim.end(), block)) << "the unit got the block";
        if (c.choice == EVAC_CUSTOM) {
            EXPECT_EQ(NRecordBytes::Load<std::uint32_t>(block + 24), c.minutes * 60'000u);
        }
        StopAndWait(kEvacuateOffset);
    }
}

TEST_F(ServiceWizardTest, TheGenerateFormsAcceptTheirRangesAndAnErrorDisablesStart) {
    struct SCase {
        const char* model;
        UINT offset;
        std::u16string typed;
        bool accepted;
    };
    // The values sit on and just past the limits: 50 is accepted and 50.01 refused on the
    // low-pressure side, and 33000.1 is refused by a T410 but accepted by a T420. Rows of one
    // model stand together, so the unit is restarted only once.
    const SCase cases[] = {
        {"T410", kGenerateLPOffset, u"50.01", false},   {"T410", kGenerateLPOffset, u"0.05", false},
        {"T410", kGenerateLPOffset, u"50", true},       {"T410", kGenerateHPOffset, u"0", true},
        {"T410", kGenerateHPOffset, u"33000.1", false}, {"T420", kGenerateHPOffset, u"61000", true},
        {"T420", kGenerateHPOffset, u"33000.1", true},
    };
    std::string started;
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.offset) + " " +
                     std::string(c.typed.begin(), c.typed.end()));
        // A new unit is started only when the model changes; the first row has nothing to shut
        // down.
        if (started != c.model) {
            if (!started.empty()) {
                CInitStartupType::ShutdownAllUnits();
                Settle();
                ResetLists();
            }
            StartDemoUnit(c.model);
            started = c.model;
        }
        Open(c.offset);
        EXPECT_EQ(Type(c.offset, CGenerateLPWizzard::kTargetField, c.typed), c.accepted);
        EXPECT_EQ(Wizard(c.offset).GetButtonEnabled(0) != 0, c.accepted) << "Start follows the field";
        // Corrected, Start comes back.
        EXPECT_TRUE(Type(c.offset, CGenerateLPWizzard::kTargetField, u"10"));
        // The error must not stick: once a valid value has replaced the refused one, Start is
        // offered again.
        EXPECT_TRUE(Wizard(c.offset).IsButtonActive(0));
        Click(Wizard(c.offset), 3);
    }
}

TEST_F(ServiceWizardTest, TheRunningViewsShowTheTargetAndTheLiveReadings) {
    StartDemoUnit();
    Open(kGenerateHPOffset);
    ASSERT_TRUE(Type(kGenerateHPOffset, CGenerateLPWizzard::kTargetField, u"1234.5"));
    Click(Wizard(kGenerateHPOffset), 0);
    // Start has replaced the form with the running view, so the current view is fetched only now.
    auto* hpView = dynamic_cast<CGenerateHPView*>(Wizard(kGenerateHPOffset).GetCurrentView());
    ASSERT_NE(hpView, nullptr);
    // Formats the expected target independently of the view, with the same units label and digits
    // that the headline is to show.
    DT2Pressure target;
    target.SetValue(1234.5);
    EXPECT_EQ(hpView->GetControlText(CEvacuateLPView::kHeadline),
              CStr(FormatFromResource(CGenerateLPView::kIdsTarget) % target.FormatForDisplay() %
                   target.GetUnitsLabel()));
    EXPECT_NE(target.FormatForDisplay().Value().find(u".50"), std::u16string::npos)
        << "two digits, although the form edits one";
    const std::vector<SScriptRecord> records = RecordsOf(End(true).GetLastScript());
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].type, 28);
    EXPECT_EQ(NRecordBytes::Load<std::int32_t>(records[1].payload.data()), 2);
    EXPECT_EQ(records[2].type, 14);
    // The script carries the target as a full double, not rounded to the digits that the form or
    // the headline displays.
    EXPECT_DOUBLE_EQ(NRecordBytes::Load<double>(records[2].payload.data()), 1234.5);
    // The readings come from the running unit, so some time must pass before the first one has a
    // text.
    Advance(3000);
    EXPECT_FALSE(hpView->GetControlText(CEvacuateLPView::kFirstReading).IsEmpty());
    Snapshot(*Service(kGenerateHPOffset)->GetFrame(), "service_generate_hp_running.png");
    StopAndWait(kGenerateHPOffset);
}

TEST_F(ServiceWizardTest, ARunningOperationResumesAfterARestartAndAnEndedOneDoesNot) {
    // The server belongs to the test and not to the program's units, so the simulated unit keeps
    // running while they are shut down and started again.
    ServeUnitOnLoopback(4);
    WriteIni("[private]\nUnits=1\nPCIP=127.0.0.1\n[Unit 1]\nSerial=SN12\nModel=T410\nTCPAddr=127.0.0.1\n"
             "AnnounceAddr=127.0.0.1\n");
    StartUnits();
    const auto restart = [&](const std::function<void()>& whileAway) {
        // Stands for the program ending and starting again. The old units go first, then whatever
        // is to happen to the unit meanwhile, and only then do the new units read the state file
        // and ask the unit what it is doing.
        CInitStartupType::ShutdownAllUnits();
        Settle();
        ResetLists();
        // Drops the run-once levels of the ended program. A level counted after the restart must
        // therefore have been taken by the new wizard or monitor.
        DestroyRunOnceHolder();
        // An empty function means that nothing happens to the unit while the program is away.
        if (whileAway)
            whileAway();
        StartUnits();
    };
    // Stays valid through all restarts, because it refers to the server's unit. Its message counts
    // also run on, which is how a script sent a second time would be noticed.
    CSimulateScr& lpEnd = m_server->Demo().GetScriptEnd(kLPChannel);

    // A running evacuation: the wizard is made again over the unit, which runs on.
    Open(kEvacuateOffset);
    Click(Evacuate(), 0);
    Advance(3000);
    restart({});
    EXPECT_EQ(Evacuate().GetState(), CServiceWizzard::kRunning) << "resumed";
    EXPECT_NE(Service(kEvacuateOffset)->GetFrame(), nullptr) << "with its window open";
    EXPECT_TRUE(Unit()->GetConfig()->IsLPBusy());
    EXPECT_EQ(RunOnceLevels(), 1);
    EXPECT_EQ(lpEnd.GetMessageCount(kDownload), 1u) << "nothing sent again";
    EXPECT_EQ(Wizard(kGenerateHPOffset).GetState(), CServiceWizzard::kIdle);

    // The unit ended the run while the program was away: the saved 2 comes up idle.
    restart([&] {
        // The messages go straight to the unit's end while no program is connected, so the file
        // still says running when the unit no longer does. The unit's answer must win over the
        // saved state.
        lpEnd.OnMessage(kStop, nullptr, 0);
        lpEnd.OnMessage(kAbort, nullptr, 0);
    });
    EXPECT_EQ(Evacuate().GetState(), CServiceWizzard::kIdle);
    EXPECT_FALSE(Unit()->GetConfig()->IsLPBusy());
    EXPECT_EQ(RunOnceLevels(), 0);
    EXPECT_EQ(Service(kEvacuateOffset)->GetFrame(), nullptr);

    // A saved 2 while the side runs a mass initialisation: the side is the monitor's.
    Open(kEvacuateOffset);
    Click(Evacuate(), 0);
    Advance(2000);
    // Two downloads by now, one for each evacuation started; the restart must add none.
    const UINT downloads = lpEnd.GetMessageCount(kDownload);
    restart([&] {
        // Ends the evacuation before the mass initialisation takes over the same side. The side is
        // then active again, but not with the wizard's operation, so activity alone must not make
        // the wizard resume.
        lpEnd.OnMessage(kAbort, nullptr, 0);
        m_server->Demo().GetOperationEnd().StartMassInit(false, lpEnd);
    });
    EXPECT_EQ(Evacuate().GetState(), CServiceWizzard::kIdle);
    EXPECT_EQ(lpEnd.GetMessageCount(kDownload), downloads) << "nothing sent";
    EXPECT_TRUE(MassInit(false)->GetMonitor().IsActive());
    EXPECT_EQ(RunOnceLevels(), 1) << "only the monitor's level";
    // The monitor holds the last run-once level and gives it back only when it has ended, so it is
    // stopped and waited for before the final count.
    Click(MassInit(false)->GetMonitor(), 3);
    ASSERT_TRUE(RunUntil([&] { return !MassInit(false)->GetMonitor().IsActive(); }, 10'000));
    EXPECT_EQ(RunOnceLevels(), 0);
}
