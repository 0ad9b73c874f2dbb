/*
 * Checks the low- and high-pressure wizard types without a window: what each kind and unit model
 * sets up, the record a type writes and reads back, and the checks made before a run. Sample files
 * are written first, then put into the slots of a type, which is asked to validate or to
 * regenerate their tables. Results are read from the returned code, the message text and, where
 * the type changes samples, the files opened anew. Port readiness comes from hand-made status
 * bytes, and questions are answered by a scripted message service.
 */
#include "RunsTestSupport.h"

#include "core/runtime/UserMessage.h"
#include "instrument/InstConfigT410.h"
#include "runs/RunStrings.h"
#include "runs/samples/HgPoroSamplesData.h"
#include "runs/types/HPAnalysisWizardType.h"
#include "runs/types/LPAnalysisWizardType.h"
#include "sample/conditions/T2AnalysisCond.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

using NRunsTest::Text;

// Answers every question with the scripted answer (0 Yes, 1 No) and keeps what was shown.
class CAnsweringMessages : public IUserMessageService {
public:
    // Installing returns the service that was in place, which the destructor puts back. Such
    // objects must therefore end in the reverse order of their creation.
    explicit CAnsweringMessages(int answer) : answer(answer), m_previous(InstallUserMessageService(this)) {}
    ~CAnsweringMessages() override { InstallUserMessageService(m_previous); }
    int Show(int kind, const CStr& text, HWND, DWORD) override {
        shown.emplace_back(kind, text);
        // Only a Yes/No question gets the scripted answer; any other message gets 0.
        return kind == UMK_YES_NO ? answer : 0;
    }
    // Open to the tests, so that one object can say No to the first question and Yes to a later
    // one.
    int answer;
    std::vector<std::pair<int, CStr>> shown;

private:
    IUserMessageService* m_previous;
};

class WizardTypesTest : public NRunsTest::CRunsTest {
protected:
    // Only the configuration is filled in; the rest of the unit stays as constructed, which is
    // enough for types used without a window.
    SAnalysisUnit Unit(int modelCode) {
        auto config = std::make_shared<CInstConfigT410>(1);
        config->SetModelCode(modelCode);
        SAnalysisUnit unit;
        unit.config = config;
        return unit;
    }
    // Every LP port of the type reported ready by the unit's manual status.
    static void AllPortsReady(CLPAnalysisWizardType& type) {
        // A port's ready byte sits at 4 * (22 + port): 88 for port 0 and 100 for port 3, inside
        // the 104 bytes. The rest stays zero.
        BYTE part[104] = {};
        for (int port = 0; port < 4; ++port)
            part[4 * (22 + port)] = 1;
        type.GetPortMonitor().OnManualStatusPart1(part);
    }
    // The file is written and let go of on return, so a type that opens the sample later sees the
    // change.
    void ChangeSample(const std::string& name, const std::function<void(CT2AnalysisCond&)>& change) {
        auto sample = CreateT2Sample(Spec(name), HUB_EXCLUSIVE);
        change(*sample->GetAnalysisCond());
        ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
    }
    // The search resumes one character after each hit. In "a\r\nb\r\n" the line end is found at 1,
    // then from 2 on at 4, then no more, which gives 2.
    static int Count(const CStr& text, const CStr& part) {
        int count = 0;
        for (int at = text.Find(part); at >= 0; at = text.Find(part, at + 1))
            ++count;
        return count;
    }
};

TEST_F(WizardTypesTest, PortsMasksAndRecordIdsByKindAndModel) {
    struct SCase {
        int model;
        bool hp;
        int variant;
        UINT ports;
        DWORD clear;
        DWORD accept;
        WORD subset;
    };
    // The low- and high-pressure kinds of variant 0 mirror each other: one clears 48 and accepts
    // 8, the other clears 8 and accepts 48. The last case clears nothing and accepts 56, which is
    // both masks together. The port count depends on the model as well: 2 for model 7 but 1 for
    // model 6 with the same kind.
    const SCase cases[] = {
        {5, false, 0, 4, 48, 8, 1065}, {4, false, 1, 2, 48, 8, 1070}, {7, true, 0, 2, 8, 48, 1066},
        {6, true, 0, 1, 8, 48, 1066},  {5, true, 1, 2, 0, 56, 1071},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "model " << c.model << " hp " << c.hp << " variant " << c.variant);
        std::unique_ptr<CAnalysisWizardType> type;
        if (c.hp)
            type = std::make_unique<CHPAnalysisWizardType>(c.variant, Unit(c.model));
        else
            type = std::make_unique<CLPAnalysisWizardType>(c.variant, Unit(c.model));
        EXPECT_EQ(type->GetPortCount(), c.ports);
        EXPECT_EQ(type->GetSamplesData()->GetSampleCount(), c.ports);
        EXPECT_EQ(type->GetSamplesData()->GetClearMask(), c.clear);
        EXPECT_EQ(type->GetSamplesData()->GetAcceptMask(), c.accept);
        EXPECT_EQ(type->GetSubsetId(), c.subset);
        // The four kinds are numbered low pressure first: 0 and 1 for its variants, 2 and 3 for
        // those of high pressure.
        EXPECT_EQ(type->GetKind(), (c.hp ? 2 : 0) + c.variant);
        // Releasing a port beyond the count changes nothing.
        type->ReleasePort(c.ports);
    }
}

// Both types are made from one unit. The low-pressure side is released while the high-pressure
// side is busy, so a flag shared by the two would fail one of the last two checks.
TEST_F(WizardTypesTest, BusySideAndMaximumPressure) {
    SAnalysisUnit unit = Unit(5);
    CLPAnalysisWizardType lp(0, unit);
    CHPAnalysisWizardType hp(0, unit);
    lp.SetBusy(true);
    EXPECT_TRUE(lp.GetSideBusy());
    EXPECT_FALSE(hp.GetSideBusy());
    hp.SetBusy(true);
    lp.SetBusy(false);
    EXPECT_FALSE(lp.GetSideBusy());
    EXPECT_TRUE(hp.GetSideBusy());

    // The models fall into two pressure ranges. The high-pressure checks below rely on model 5
    // having the lower limit and model 7 the higher one.
    for (int model : {4, 5, 8})
        EXPECT_DOUBLE_EQ(Unit(model).config->GetMaxPressure().GetValue(), 33'500) << model;
    for (int model : {2, 3, 6, 7})
        EXPECT_DOUBLE_EQ(Unit(model).config->GetMaxPressure().GetValue(), 61'000) << model;
}

// Every value set here differs from what a fresh type would hold or is checked against Clear, so a
// field left out of the record shows up after reading.
TEST_F(WizardTypesTest, TypeRecordKeepsSelectionDestinationsAndOptions) {
    MakeSample("a.smp", SAMPLE_LOW_PRESSURE_DATA);
    CHPAnalysisWizardType hp(0, Unit(5));
    // The second slot is used and the first left empty, so the record has to keep the position of
    // a file as well as its name.
    ASSERT_TRUE(hp.GetSamplesData()->SetSlotFile(1, Spec("a.smp")));
    hp.GetAtmosphericPressure().SetValue(13.9);
    hp.GetRunMode() = 2;
    hp.GetOptionFlag() = 0;
    hp.GetReportDest1().SetCopies(3);
    hp.GetReportDest2().SetDestination(kDestFile);
    std::ostringstream os(std::ios::binary);
    ASSERT_NE(hp.Write(os), 0);
    // The announced size must match the bytes written, including the variable part such as the
    // sample's path.
    EXPECT_EQ(os.str().size(), hp.GetSize());

    CHPAnalysisWizardType back(0, Unit(5));
    std::istringstream is(os.str(), std::ios::binary);
    ASSERT_NE(back.Read(is), 0);
    EXPECT_EQ(back.GetSamplesData()->GetSlotFile(1), Spec("a.smp"));
    EXPECT_DOUBLE_EQ(back.GetAtmosphericPressure().GetValue(), 13.9);
    EXPECT_EQ(back.GetRunMode(), 2);
    EXPECT_EQ(back.GetOptionFlag(), 0);
    EXPECT_EQ(back.GetReportDest1().GetCopies(), 3);
    EXPECT_EQ(back.GetReportDest2().GetDestination(), kDestFile);
    // Clear returns to run mode 0 and option flag 1. The record held 2 and 0, so the values read
    // back above cannot have been defaults.
    back.Clear();
    EXPECT_EQ(back.GetRunMode(), 0);
    EXPECT_EQ(back.GetOptionFlag(), 1);

    CLPAnalysisWizardType lp(0, Unit(5));
    std::ostringstream lpBytes(std::ios::binary);
    ASSERT_NE(lp.Write(lpBytes), 0);
    EXPECT_EQ(lpBytes.str().size(), lp.GetSize());
}

TEST_F(WizardTypesTest, LowPressureChecksBeforeTheRun) {
    MakeSample("a.smp");
    MakeSample("b.smp");
    MakeSample("c.smp");
    MakeSample("d.smp");
    // Only b and d get an evacuation time of their own, 17 and 19; a and c keep the same default
    // conditions.
    ChangeSample("b.smp", [](CT2AnalysisCond& c) { c.m_evacuation.SetEvacTime(17); });
    ChangeSample("d.smp", [](CT2AnalysisCond& c) { c.m_evacuation.SetEvacTime(19); });
    CStr messages;
    {
        CLPAnalysisWizardType type(0, Unit(5));
        // With no sample chosen the result is still kFindings although the text stays empty, so a
        // caller has to go by the code and not by the text.
        EXPECT_EQ(type.Validate(messages), CAnalysisWizardType::kFindings);
        EXPECT_TRUE(messages.IsEmpty());

        // The letter follows the slot: slot 0 takes a.smp and slot 3 takes d.smp.
        for (UINT i = 0; i < 4; ++i)
            ASSERT_TRUE(type.GetSamplesData()->SetSlotFile(
                i, Spec(std::string(1, static_cast<char>('a' + i)) + ".smp")));
        // Ready ports keep the port findings out of the text, so the line ends counted below come
        // from the differing conditions alone.
        AllPortsReady(type);
        EXPECT_EQ(type.Validate(messages), CAnalysisWizardType::kFindings);
        // One line for each differing sample, always against the first.
        EXPECT_EQ(Count(messages, CStr(u"\r\n")), 2) << messages.GetNarrow();
        EXPECT_GE(messages.Find(CStr(FormatFromResource(NRunStrings::kConditionsDiffer) %
                                     Spec("a.smp").GetCompactPath(54) % Spec("b.smp").GetCompactPath(54))),
                  0);
        EXPECT_GE(messages.Find(CStr(FormatFromResource(NRunStrings::kConditionsDiffer) %
                                     Spec("a.smp").GetCompactPath(54) % Spec("d.smp").GetCompactPath(54))),
                  0);
    }
    // The same conditions everywhere and every port ready: nothing to say.
    CLPAnalysisWizardType same(0, Unit(5));
    ASSERT_TRUE(same.GetSamplesData()->SetSlotFile(0, Spec("a.smp")));
    ASSERT_TRUE(same.GetSamplesData()->SetSlotFile(1, Spec("c.smp")));
    AllPortsReady(same);
    // Emptied so that the text of the first type cannot show up in this result.
    messages = CStr();
    EXPECT_EQ(same.Validate(messages), CAnalysisWizardType::kNoFindings) << messages.GetNarrow();

    // A port that is not ready is named.
    BYTE part[104] = {};
    // All bytes zero means that no port is ready, which turns the same selection from no findings
    // into findings.
    same.GetPortMonitor().OnManualStatusPart1(part);
    EXPECT_EQ(same.Validate(messages), CAnalysisWizardType::kFindings);
    EXPECT_GE(messages.Find(CStr(NWizard::CLPPortMonitor::kNotReadyText)), 0);
}

TEST_F(WizardTypesTest, HighPressureChecksBeforeTheRun) {
    MakeSample("a.smp", SAMPLE_LOW_PRESSURE_DATA);
    MakeSample("b.smp", SAMPLE_LOW_PRESSURE_DATA);
    // Starts with No. It stays installed to the end of the test and so takes the questions of both
    // types.
    CAnsweringMessages answers(1);
    {
        // A blank run needs both ports; the high-range model takes the whole default table.
        CHPAnalysisWizardType type(0, Unit(7));
        ASSERT_TRUE(type.GetSamplesData()->SetSlotFile(0, Spec("a.smp")));
        // Run mode 1 is the blank run. With one slot filled it is refused; filling the second slot
        // below is all that it takes to pass.
        type.GetRunMode() = 1;
        CStr messages;
        EXPECT_EQ(type.Validate(messages), CAnalysisWizardType::kFindings);
        EXPECT_GE(messages.Find(CStr(NRunStrings::kBlankRunNeedsTwo)), 0);
        ASSERT_TRUE(type.GetSamplesData()->SetSlotFile(1, Spec("b.smp")));
        messages = CStr();
        EXPECT_EQ(type.Validate(messages), CAnalysisWizardType::kNoFindings) << messages.GetNarrow();
    }
    {
        // Above the 33,500 of this model: No keeps the table and blocks the run.
        CHPAnalysisWizardType type(0, Unit(5));
        // Same samples as above, but model 5 allows less pressure than model 7, so their untouched
        // default tables now go too high.
        ASSERT_TRUE(type.GetSamplesData()->SetSlotFile(0, Spec("a.smp")));
        ASSERT_TRUE(type.GetSamplesData()->SetSlotFile(1, Spec("b.smp")));
        CStr messages;
        EXPECT_EQ(type.Validate(messages), CAnalysisWizardType::kFindings);
        EXPECT_GE(messages.Find(CStr(NRunStrings::kAboveMaxPressure)), 0);
        ASSERT_FALSE(answers.shown.empty());
        EXPECT_EQ(answers.shown.back().first, UMK_YES_NO);

        // Yes trims and saves every sample's table, and the run may go.
        answers.answer = 0;
        messages = CStr();
        EXPECT_EQ(type.Validate(messages), CAnalysisWizardType::kNoFindings) << messages.GetNarrow();
    }
    // Checked on the files opened anew after the type is gone, which shows that the trimmed tables
    // were saved for both samples and not just held in memory.
    DT2Pressure maximum;
    maximum.SetValue(33'500);
    for (const char* name : {"a.smp", "b.smp"})
        EXPECT_TRUE(Reopen(name)->GetAnalysisCond()->TableFitsMaxPressure(maximum)) << name;
}

TEST_F(WizardTypesTest, RegeneratedLowPressureTableEndsAboveTheAtmosphere) {
    MakeSample("a.smp");
    MakeSample("b.smp");
    // This mode is the request for a new table; b.smp is left without it as the control.
    ChangeSample("a.smp", [](CT2AnalysisCond& c) { c.m_reverberiMode = 1; });
    CLPAnalysisWizardType type(0, Unit(5));
    ASSERT_TRUE(type.GetSamplesData()->SetSlotFile(0, Spec("a.smp")));
    ASSERT_TRUE(type.GetSamplesData()->SetSlotFile(1, Spec("b.smp")));
    const WORD before = Reopen("b.smp")->GetAnalysisCond()->m_pressureTable.GetCount();
    // The expected 4 equals the port count of this type on model 5, although two slots hold a file
    // and only one of them asks for a new table.
    EXPECT_EQ(type.RegenerateTables(), 4u);
    auto a = Reopen("a.smp");
    const CT2PressureTable& table = a->GetAnalysisCond()->m_pressureTable;
    // The last low-pressure row must lie 4.68 above the atmospheric pressure of the settings. With
    // 14.7 there, that makes 19.38.
    const double expected = CLPAnalysisWizardType::SettingsAtmosphericPressure() + 4.68;
    EXPECT_NEAR(expected, 14.7 + 4.68, 1e-9);
    EXPECT_NEAR(table.GetRow(table.GetLastLPRow()).m_pressure.GetValue(), expected, 1e-9);
    // A sample without the request is left alone.
    EXPECT_EQ(Reopen("b.smp")->GetAnalysisCond()->m_pressureTable.GetCount(), before);
}

} // namespace
