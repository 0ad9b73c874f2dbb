// The service-test wizards: their transition tables, their record in the unit's state file, the
// busy level they take and give back, and the button sets of the choice and of the run.
#include "ServiceTestWizardRig.h"

#include "core/storage/StateFileRecord.h"
#include "core/storage/SubsetFileLinks.h"
#include "service/run/ServiceTestAnalysisState.h"
#include "service/run/ServiceTestDegasWizard.h"
#include "service/run/ServiceTestSamplesData.h"
#include "service/run/ServiceTestSelectSamplesState.h"
#include "service/run/ServiceTestWizard.h"
#include "service/run/UserDiagWizard.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

using NServiceRunTest::Text;

using Transition = std::tuple<int, int, int>;

std::vector<Transition> TableOf(const CServiceTestWizard& wizard) {
    std::vector<Transition> table;
    for (const SWizzardTransition& row : wizard.GetTransitions())
        table.emplace_back(row.from, row.event, row.to);
    return table;
}

// A record of the wizard's subset in an older layout: the same fields, version 2.
class COlderRecord : public CSubsetItem {
public:
    COlderRecord(WORD type, CServiceTestSamplesData& samples) : m_type(type), m_samples(samples) {}
    WORD GetSubsetType() const override { return m_type; }
    BYTE GetVersion() const override { return 2; }
    void Clear() override {}
    std::size_t GetSize() const override { return 5 + m_samples.GetSize() + m_dest.GetSize(); }

protected:
    WORD ReadBody(std::istream&) override { return 1; }
    WORD WriteBody(std::ostream& os) override {
        m_samples.Write(os);
        m_dest.Write(os);
        NStream::Write(os, static_cast<WORD>(7));
        NStream::Write(os, static_cast<WORD>(1));
        return os ? 1 : 0;
    }

private:
    WORD m_type;
    CServiceTestSamplesData& m_samples;
    CReportDest m_dest;
};

class ServiceTestWizardTest : public NServiceRunTest::CServiceTestRig {
protected:
    std::unique_ptr<CServiceTestWizard> MakeWizard(int kind = CServiceTestWizard::KIND_SERVICE) {
        switch (kind) {
        case CServiceTestWizard::KIND_DEGAS:
            return std::make_unique<CServiceTestDegasWizard>(unit, &lpChannel);
        case CServiceTestWizard::KIND_USER_DIAG:
            return std::make_unique<CUserDiagWizard>(unit, &lpChannel);
        default:
            return std::make_unique<CServiceTestWizard>(kind, unit, &lpChannel);
        }
    }
    struct SButtons {
        std::vector<int> visible;
        std::vector<int> enabled;
    };
    static SButtons ButtonsOf(const CServiceTestWizard& wizard) {
        SButtons buttons;
        for (int i = 0; i < 4; ++i) {
            buttons.visible.push_back(wizard.GetButtonVisible(i));
            buttons.enabled.push_back(wizard.GetButtonEnabled(i));
        }
        return buttons;
    }
};

TEST_F(ServiceTestWizardTest, EveryServiceWizardHasTheSameTableAndItsOwnSubset) {
    const std::vector<Transition> wanted = {{0, 0, 1}, {1, 3, 0}, {1, 1, 2}, {2, 1, 1},
                                            {2, 2, 1}, {2, 0, 2}, {2, 3, 0}};
    const std::vector<std::pair<int, WORD>> kinds = {{CServiceTestWizard::KIND_SERVICE, 1055},
                                                     {CServiceTestWizard::KIND_DEGAS, 1049},
                                                     {CServiceTestWizard::KIND_USER_DIAG, 1058},
                                                     {5, 1055}};
    for (const auto& [kind, subset] : kinds) {
        SCOPED_TRACE(kind);
        auto wizard = MakeWizard(kind);
        EXPECT_EQ(wizard->GetKind(), kind);
        EXPECT_EQ(wizard->GetSubsetType(), subset);
        EXPECT_EQ(TableOf(*wizard), wanted);
        EXPECT_EQ(wizard->GetCurrentStateId(), 0);
        EXPECT_FALSE(wizard->IsActive());
        EXPECT_FALSE(wizard->IsRunning());
        EXPECT_EQ(wizard->GetSamplesData()->GetSubsetType(), subset);
    }
}

TEST_F(ServiceTestWizardTest, ClosingTheChoiceGivesBackTheBusyLevelExactlyOnce) {
    // A level held by something else stays: the wizard gives back only its own.
    AcquireRunOnceEntry();
    auto wizard = MakeWizard();
    wizard->Enter();
    ASSERT_EQ(wizard->GetCurrentStateId(), CServiceTestWizard::kSelectState);
    EXPECT_NE(dynamic_cast<CServiceTestSelectSamplesState*>(wizard->GetCurrentState()), nullptr);
    EXPECT_TRUE(config->IsBusy());
    EXPECT_TRUE(wizard->IsActive());
    // The choice: buttons 0, 1 and 3 shown, 2 hidden; no test yet, so no Next.
    SButtons buttons = ButtonsOf(*wizard);
    EXPECT_EQ(buttons.visible, (std::vector<int>{1, 1, 0, 1}));
    EXPECT_EQ(buttons.enabled, (std::vector<int>{0, 0, buttons.enabled[2], 1}));
    EXPECT_EQ(wizard->GetButtonText(0), CStr(CServiceTestWizard::kIdsRepeat));
    EXPECT_EQ(wizard->GetButtonText(1), CStr(CServiceTestWizard::kIdsNext));
    EXPECT_EQ(wizard->GetButtonText(3), CStr(CServiceTestWizard::kIdsCancel));

    // The window's close is a click on button 3; the move waits for the loop.
    wizard->OnButton(3);
    EXPECT_EQ(wizard->GetCurrentStateId(), CServiceTestWizard::kSelectState);
    NPlatform::PumpMessages();
    EXPECT_EQ(wizard->GetCurrentStateId(), -1);
    EXPECT_FALSE(config->IsBusy());
    // A second close finds nothing to end.
    wizard->OnButton(3);
    NPlatform::PumpMessages();
    ASSERT_TRUE(IsRunOnceActive());
    ReleaseRunOnceEntry();
    EXPECT_FALSE(IsRunOnceActive());
}

TEST_F(ServiceTestWizardTest, TheRecordKeepsTheChoiceTheDestinationAndTheCounter) {
    const CFileSpec test = MakeTest("svc.SVT");
    {
        auto wizard = MakeWizard();
        wizard->Enter();
        ASSERT_TRUE(wizard->GetSamplesData()->TakeFile(0, test));
        wizard->UpdateButtons(CServiceTestWizard::kSelectState);
        EXPECT_EQ(wizard->GetButtonEnabled(1), 1);
        wizard->SetNameCounter(7);
        wizard->GetReportDest().SetReportSwitch(0);
        wizard->GetReportDest().SetCopies(3);
        ASSERT_TRUE(wizard->WriteRecord());
        // The program ends with the wizard open.
    }
    // The next start begins with an idle unit and no busy level.
    DestroyRunOnceHolder();
    config->ClearBusy();
    auto again = MakeWizard();
    EXPECT_EQ(again->GetSamplesData()->GetSlotFile(0), test);
    EXPECT_EQ(again->GetNameCounter(), 7);
    EXPECT_EQ(again->GetReportDest().GetReportSwitch(), 0);
    EXPECT_EQ(again->GetReportDest().GetCopies(), 3);
    // Only a run is resumed; a choice starts over when the window opens.
    EXPECT_EQ(again->GetCurrentStateId(), 0);
    EXPECT_FALSE(IsRunOnceActive());
    EXPECT_FALSE(config->IsBusy());
    // The record as written is as long as the wizard says.
    EXPECT_EQ(again->GetRecordSize(),
              5 + again->GetSamplesData()->GetSize() + again->GetReportDest().GetSize());
}

TEST_F(ServiceTestWizardTest, LeavingWritesTheRecordWithoutTheChoiceAndFreesTheUnit) {
    const CFileSpec test = MakeTest("svc.SVT");
    {
        auto wizard = MakeWizard();
        wizard->Enter();
        ASSERT_TRUE(wizard->GetSamplesData()->TakeFile(0, test));
        ASSERT_TRUE(wizard->WriteRecord());
        // What a start would read while the choice is open.
        EXPECT_EQ(MakeWizard()->GetSamplesData()->GetSlotFile(0), test);
        wizard->Leave();
        EXPECT_EQ(wizard->GetCurrentStateId(), -1);
        EXPECT_FALSE(wizard->IsActive());
        EXPECT_TRUE(wizard->GetSamplesData()->GetSlotFile(0).IsNull());
        EXPECT_FALSE(config->IsBusy());
        EXPECT_FALSE(IsRunOnceActive());
    }
    auto again = MakeWizard();
    EXPECT_TRUE(again->GetSamplesData()->GetSlotFile(0).IsNull());
    EXPECT_EQ(again->GetCurrentStateId(), 0);
}

TEST_F(ServiceTestWizardTest, ARecordOlderThanVersion3RestoresNothing) {
    const CFileSpec test = MakeTest("svc.SVT");
    {
        CServiceTestSamplesData samples(CServiceTestWizard::kServiceSubset, 0);
        ASSERT_TRUE(samples.TakeFile(0, test));
        COlderRecord older(CServiceTestWizard::kServiceSubset, samples);
        ASSERT_TRUE(WriteStateFileRecord(config->GetStateFileSpec(), older));
    }
    auto wizard = MakeWizard();
    EXPECT_TRUE(wizard->GetSamplesData()->GetSlotFile(0).IsNull());
    EXPECT_EQ(wizard->GetNameCounter(), 0);
    EXPECT_EQ(wizard->GetCurrentStateId(), 0);
}

TEST_F(ServiceTestWizardTest, TheUserDiagnosticsDestinationStartsInTheirFolder) {
    auto diag = MakeWizard(CServiceTestWizard::KIND_USER_DIAG);
    const CStr folder = files->FindSelectorInfo(CServiceTestWizard::kUserDiagFolderEntry).GetFolder();
    ASSERT_FALSE(folder.IsEmpty());
    CFileSpec wanted;
    wanted.SetFolder(folder);
    EXPECT_EQ(diag->GetReportDest().GetFileSpec().GetFolder(), wanted.GetFolder());
    auto service = MakeWizard();
    EXPECT_TRUE(service->GetReportDest().GetFileSpec().GetFolder().IsEmpty());
}

TEST_F(ServiceTestWizardTest, ADeferredMoveRunsAfterTheAskingCallReturned) {
    const CFileSpec test = MakeTest("svc.SVT");
    auto wizard = MakeWizard();
    wizard->Enter();
    ASSERT_TRUE(wizard->GetSamplesData()->TakeFile(0, test));
    CWizzardState* choice = wizard->GetCurrentState();
    wizard->OnButton(1);
    // Still the choice: the run state comes on the loop's next turn.
    EXPECT_EQ(wizard->GetCurrentState(), choice);
    EXPECT_EQ(wizard->GetCurrentStateId(), CServiceTestWizard::kSelectState);
    NPlatform::PumpMessages();
    EXPECT_EQ(wizard->GetCurrentStateId(), CServiceTestWizard::kRunState);
    auto* run = dynamic_cast<CServiceTestAnalysisState*>(wizard->GetCurrentState());
    ASSERT_NE(run, nullptr);
    // While it runs: Stop shown and enabled, the rest disabled.
    SButtons buttons = ButtonsOf(*wizard);
    EXPECT_EQ(buttons.visible[2], 1);
    EXPECT_EQ(buttons.enabled, (std::vector<int>{0, 0, 1, 0}));
    EXPECT_EQ(wizard->GetButtonText(2), CStr(CServiceTestWizard::kIdsStop));
    // A wizard that goes with a move still posted drops it.
    wizard->OnEvent(CServiceTestWizard::kEventEnd);
    wizard.reset();
    NPlatform::PumpMessages();
}

} // namespace
