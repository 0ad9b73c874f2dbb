// The choice of the test of a service-test run: a user diagnostic runs on a new test made from the
// template under a free name, the template stays byte for byte as it was, the operator's text
// goes into the new test, and a test whose script cannot run is refused before anything is sent.
#include "ServiceTestWizardRig.h"

#include "scripts/compiler/ScrAnlScript.h"
#include "scripts/steps/ScrAnlRecordStart.h"
#include "service/document/ScrAnalysisCond.h"
#include "service/document/ScrSampleInfo.h"
#include "service/run/ServiceTestAnalysisState.h"
#include "service/run/ServiceTestSamplesData.h"
#include "service/run/ServiceTestSelectSamplesState.h"
#include "service/run/ServiceTestWizard.h"
#include "service/run/UserDiagWizard.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using NServiceRunTest::Text;

// Checks the choice of a test below the page, by calling the wizard and its choice state directly
// without a window. A user diagnostic is followed from the template to a proposed name, through
// Next to the written test and its finished run, and back to the next choice. For scripts that
// cannot run, a test file is first altered and closed, then offered to a service-test wizard that
// has to refuse it. Files are compared by their whole content, read here in binary, so that even a
// rewrite that changes a single byte shows.
std::string BytesOf(const CFileSpec& spec) {
    std::ifstream in(spec.GetLocalPath(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ServiceTestSelectTest : public NServiceRunTest::CServiceTestRig {
protected:
    ServiceTestSelectTest() {
        templateFile = NCatalogueTest::SpecOf(FolderOf(5) + "/QuickCheck.SVT");
        EXPECT_TRUE(WriteQuickCheck(catalogue, templateFile.GetPath()));
        userFolder = FolderOf(CServiceTestWizard::kUserDiagFolderEntry);
    }
    // The wizard goes first and the messages still waiting are then handled, all while the rig's
    // unit and channel, which the wizard was given, exist. Left to the member's own destruction,
    // the wizard would go after this pumping.
    ~ServiceTestSelectTest() override {
        wizard.reset();
        NPlatform::PumpMessages();
    }

    void EnterUserDiagnostics() {
        wizard = std::make_unique<CUserDiagWizard>(unit, &lpChannel);
        // The report is switched off before the wizard is entered, so the setting already holds
        // when the first state starts.
        wizard->GetReportDest().SetReportSwitch(0);
        wizard->Enter();
    }
    // A service-test wizard entered with the test chosen: Next is refused, the wizard stays on the
    // choice, the file is not written and the unit is not started.
    void ExpectNextRefused(const CFileSpec& spec) {
        wizard = std::make_unique<CServiceTestWizard>(CServiceTestWizard::KIND_SERVICE, unit, &lpChannel);
        wizard->Enter();
        ASSERT_TRUE(wizard->GetSamplesData()->TakeFile(0, spec));
        // Read after the file was taken, so the comparison below covers what Next does and not
        // what taking the file did.
        const std::string before = BytesOf(spec);
        ASSERT_NE(Choice(), nullptr);
        // OnNext is called directly because its result is wanted here; the button would not hand
        // it back.
        EXPECT_FALSE(Choice()->OnNext());
        // A change of state may still wait in the message queue, so the queue is emptied before
        // the wizard is asked where it stands.
        NPlatform::PumpMessages();
        EXPECT_EQ(wizard->GetCurrentStateId(), CServiceTestWizard::kSelectState);
        EXPECT_EQ(BytesOf(spec), before);
        EXPECT_EQ(lpChannel.GetRunState(), NScrStatus::kIdle);
    }
    CServiceTestSelectSamplesState* Choice() const {
        return dynamic_cast<CServiceTestSelectSamplesState*>(wizard->GetCurrentState());
    }
    // Compares the whole text and ignores the kind of box, so a message with anything added to it
    // does not count.
    bool Shown(UINT id) const {
        const CStr text(id);
        for (const auto& [kind, shown] : messages.shown)
            if (shown == text)
                return true;
        return false;
    }
    // False also while the wizard is not on the run state, so RunUntil can poll it at any moment
    // without a null check.
    bool RunEnded() const {
        auto* run = dynamic_cast<CServiceTestAnalysisState*>(wizard->GetCurrentState());
        return run && run->IsRunEnded();
    }

    CFileSpec templateFile;
    std::string userFolder;
    std::unique_ptr<CServiceTestWizard> wizard;
};

TEST_F(ServiceTestSelectTest, AUserDiagnosticRunsOnANewTestAndLeavesTheTemplateAsItWas) {
    // Taken before any wizard has seen the template, as the measure for the comparison after the
    // run.
    const std::string templateBytes = BytesOf(templateFile);
    EnterUserDiagnostics();
    ASSERT_NE(Choice(), nullptr);
    EXPECT_FALSE(Choice()->CanGoOn());

    // Choosing names the new test at once and writes nothing.
    const auto facts = Choice()->OnTemplateSelected(templateFile);
    const CFileSpec first = Choice()->GetNewTestFile();
    ASSERT_FALSE(first.IsNull());
    EXPECT_FALSE(first.FileExists());
    // Compares the folders themselves and not their spelling, so two different paths to the same
    // folder still match.
    EXPECT_TRUE(
        std::filesystem::equivalent(std::filesystem::path(first.GetLocalPath()).parent_path(), userFolder))
        << first.GetPath().GetNarrow();
    EXPECT_EQ(facts.testValue, 60);
    EXPECT_TRUE(Choice()->CanGoOn());
    EXPECT_EQ(wizard->GetButtonEnabled(1), 1);

    // Set through the class and not through one choice object, and before Next, which makes the
    // file that has to carry the text.
    CServiceTestSelectSamplesState::OperatorText() = Text("Operator A");
    wizard->OnButton(1);
    // The new test is there as soon as the button call returns; the run state is checked only
    // after the messages are pumped.
    ASSERT_TRUE(first.FileExists());
    NPlatform::PumpMessages();
    ASSERT_EQ(wizard->GetCurrentStateId(), CServiceTestWizard::kRunState);
    ASSERT_TRUE(RunUntil([&] { return RunEnded(); }));

    const auto made = ReopenTest(first);
    EXPECT_EQ(made->GetInfo()->GetIdentText(2), CStr(u"Operator A"));
    EXPECT_EQ(made->GetStoredStatus(), CServiceTestAnalysisState::kStatusEnded);
    EXPECT_EQ(made->GetConditions()->GetScript().GetCount(), 4);
    EXPECT_EQ(BytesOf(templateFile), templateBytes);
    EXPECT_NE(ReopenTest(templateFile)->GetInfo()->GetIdentText(2), CStr(u"Operator A"));

    // The next choice names the next test from the counter the wizard kept.
    const WORD counter = wizard->GetNameCounter();
    wizard->OnButton(1);
    NPlatform::PumpMessages();
    ASSERT_NE(Choice(), nullptr);
    EXPECT_EQ(Choice()->GetNameCounter(), counter);
    Choice()->OnTemplateSelected(templateFile);
    // The first test now exists under its name, so the same template has to yield another one that
    // is still free.
    EXPECT_NE(Choice()->GetNewTestFile(), first);
    EXPECT_FALSE(Choice()->GetNewTestFile().FileExists());
}

TEST_F(ServiceTestSelectTest, AFileMadeUnderTheProposedNameMeanwhileIsLeftAlone) {
    EnterUserDiagnostics();
    ASSERT_NE(Choice(), nullptr);
    Choice()->OnTemplateSelected(templateFile);
    const CFileSpec proposed = Choice()->GetNewTestFile();
    ASSERT_FALSE(proposed.IsNull());
    // Another unit takes the name between the choice and Next.
    std::ofstream(proposed.GetLocalPath(), std::ios::binary) << "another unit's test";

    wizard->OnButton(1);
    NPlatform::PumpMessages();
    EXPECT_EQ(BytesOf(proposed), "another unit's test");
    ASSERT_EQ(wizard->GetCurrentStateId(), CServiceTestWizard::kRunState);
    // The slot tells which file the run really uses: Next had to find another name once the
    // proposed one was taken, and it neither stopped nor overwrote the other file.
    const CFileSpec used = wizard->GetSamplesData()->GetSlotFile(0);
    EXPECT_NE(used, proposed);
    EXPECT_TRUE(used.FileExists());
}

TEST_F(ServiceTestSelectTest, ATestWithoutStepsIsRefusedAndNothingIsWritten) {
    const CFileSpec spec = MakeTest("empty.SVT");
    {
        // The block ends this exclusive use of the file before the wizard opens it and its bytes
        // are read.
        CScrSample test(0, &catalogue, spec, HUB_EXCLUSIVE, true);
        CScrAnlScript& script = test.GetConditions()->GetScript();
        // Removing the first step moves the others up, so index 0 is right until the script is
        // empty.
        while (script.GetCount() > 0)
            script.RemoveAt(0);
        ASSERT_TRUE(test.WriteToFile(CFileSpec::NullSpec()));
    }
    // An ASSERT that fails inside the helper returns only from the helper; this wrapper ends the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(ExpectNextRefused(spec));
}

TEST_F(ServiceTestSelectTest, AScriptWithMoreThan128RecordingsIsRefusedAndNothingIsWritten) {
    const CFileSpec spec = MakeTest("many.SVT");
    {
        CScrSample test(0, &catalogue, spec, HUB_EXCLUSIVE, true);
        CScrAnlScript& script = test.GetConditions()->GetScript();
        // The steps R0 to R128 make 129 recordings, one above the limit of 128, whatever the
        // script held before.
        for (int i = 0; i < 129; ++i) {
            auto store = std::make_unique<CScrAnlStoreRecording>();
            store->GetData().SetName(Text("R" + std::to_string(i)));
            store->GetData().Select(0, true);
            // Name and selection are set and the recording is registered with the script's
            // collector before the step is moved into the script, because store is empty after the
            // move.
            store->RegisterRecording(script.GetCollector());
            script.InsertAt(std::move(store), script.GetCount());
        }
        ASSERT_TRUE(test.WriteToFile(CFileSpec::NullSpec()));
    }
    ASSERT_NO_FATAL_FAILURE(ExpectNextRefused(spec));
    // The message shows that the number of recordings was the reason, as a refusal on other
    // grounds would pass the checks in the helper too.
    EXPECT_TRUE(Shown(CServiceTestSelectSamplesState::kIdsTooManyRecordings));
}

} // namespace
