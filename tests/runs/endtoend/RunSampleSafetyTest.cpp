// The samples a run takes in the running program, chosen through the analysis windows' Browse as
// the operator chooses them: a sample a run could not save its data into is refused with one
// message saying why; a run whose saves fail for a while tells it once, without a box it would
// wait on, and ends with every point in the file; a high-pressure Start over a sample that holds
// a high-pressure run asks first and keeps the first run's times in the sample's log.
#include "AnalysisRunRig.h"

#include "core/runtime/DateTime.h"
#include "platform/runtime/FileLock.h"
#include "runs/RunStrings.h"
#include "sample/base/SampleBaseStrings.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/log/SampleLog.h"
#include "sample/measured/T2CollectedData.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace NEndToEnd;

constexpr UINT kIdsFileError = 1392;
constexpr UINT kIdsHighPressureRerun = 5122;
constexpr UINT kIdsHoldsHighPressureRun = 5123;

std::string FileBytes(const CFileSpec& spec) {
    std::ifstream in(spec.GetLocalPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The operator's boxes as the program shows them: while one waits for its answer, its own loop
// keeps turning the program, so a run goes on under it, here to its end. A box shown over a box
// is answered at once. Questions get the answer set.
class CWaitingOperator : public NCatalogueTest::CMessageRecorder {
public:
    explicit CWaitingOperator(std::function<void()> whileShown) : m_whileShown(std::move(whileShown)) {}
    int okCancelAnswer = 0;

protected:
    int Answer(int kind) override {
        if (kind == UMK_OK_CANCEL)
            return okCancelAnswer;
        if (kind < UMK_OK || m_shown || !m_whileShown)
            return 0;
        m_shown = true;
        m_whileShown();
        m_shown = false;
        return 0;
    }

private:
    std::function<void()> m_whileShown;
    bool m_shown = false;
};

class RunSampleSafetyTest : public CAnalysisRunRig {
protected:
    // The sample's information part replaced by one no program wrote: the file opens damaged.
    static void Damage(const std::string& name, WORD status) {
        {
            auto sample = CreateT2Sample(SampleSpec(name), HUB_EXCLUSIVE);
            ASSERT_TRUE(sample);
            sample->SetStatus(status);
            ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
        }
        CSubsetFile file(nullptr, SampleSpec(name), CHubKey{}, 2);
        ASSERT_TRUE(file.IsValid());
        NCatalogueTest::CPayloadItem broken(kT2SampleInfoType, std::string(40, '\xC8'));
        ASSERT_TRUE(file.WriteSubset(broken));
        ASSERT_TRUE(file.Commit());
    }
    // The operator's answers from here on; the recorder the rig made goes first.
    CWaitingOperator& Operator(std::function<void()> whileShown) {
        messages.reset();
        auto waiting = std::make_unique<CWaitingOperator>(std::move(whileShown));
        CWaitingOperator& made = *waiting;
        messages = std::move(waiting);
        return made;
    }
    int ShownWith(const CStr& text) const {
        int count = 0;
        for (const auto& entry : messages->shown)
            count += entry.second == text ? 1 : 0;
        return count;
    }
    bool InReview() const {
        return Controller(m_kind) && Wizard(m_kind).GetCurrentStateId() == CAnalysisWizard::kReviewState;
    }
};

struct SRefusalCase {
    const char* name;
    int kind;
    // The unit's menu command that opens the window.
    int command;
    // The status the file says it has: one the window's Browse lists.
    WORD status;
};

class DamagedSampleRefusedTest : public RunSampleSafetyTest,
                                 public ::testing::WithParamInterface<SRefusalCase> {};

// Chosen as the operator chooses it, a damaged sample stays out of the run's ports: one message
// says why (the sample's own word on which parts could not be read goes to the log), no box tells
// of a failed save, the file is left as it was and the port stays empty.
TEST_P(DamagedSampleRefusedTest, ADamagedSampleIsRefusedWithOneMessageSayingWhy) {
    const SRefusalCase& param = GetParam();
    ASSERT_TRUE(Start("T430"));
    ASSERT_NO_FATAL_FAILURE(MakeRunSample("BAD.SMP"));
    ASSERT_NO_FATAL_FAILURE(Damage("BAD.SMP", param.status));
    const std::string before = FileBytes(SampleSpec("BAD.SMP"));
    m_kind = param.kind;
    Command(param.command);
    ASSERT_NE(Frame(param.kind), nullptr);
    ASSERT_EQ(Wizard(param.kind).GetCurrentStateId(), CAnalysisWizard::kSelectState);

    messages->shown.clear();
    files.Choose({Local(SampleSpec("BAD.SMP"))});
    Click(CAnalysisSamplesSubEditor::kBrowseButton);

    const CStr path = SampleSpec("BAD.SMP").GetDisplayPath();
    EXPECT_EQ(ShownWith(CStr(FormatFromResource(NRunStrings::kDamagedNotTaken) % path)), 1);
    EXPECT_EQ(ShownWith(CStr(FormatFromResource(kIdsSampleNotSaved) % path)), 0);
    std::string seen;
    for (const auto& [kind, text] : messages->shown)
        seen += std::to_string(kind) + ": " + NPlatform::Utf16ToUtf8(text.Value()) + "\n";
    EXPECT_EQ(messages->Count(UMK_OK), 1) << "the refusal, nothing more\n" << seen;
    EXPECT_TRUE(messages->Saw(UMK_LOG, CStr(u"could not be read"))) << "the damaged parts are in the log\n"
                                                                    << seen;
    EXPECT_EQ(Samples()->GetSample(0), nullptr);
    EXPECT_EQ(Samples()->CountLoadedSamples(), 0u);
    EXPECT_EQ(FileBytes(SampleSpec("BAD.SMP")), before);
}

INSTANTIATE_TEST_SUITE_P(EveryAnalysisWindow, DamagedSampleRefusedTest,
                         ::testing::Values(SRefusalCase{"LowPressure", 0, 30, SAMPLE_NO_DATA},
                                           SRefusalCase{"LowPressureReference", 1, 40, SAMPLE_NO_DATA},
                                           SRefusalCase{"HighPressure", 2, 31, SAMPLE_LOW_PRESSURE_DATA},
                                           SRefusalCase{"HighPressureReference", 3, 41,
                                                        SAMPLE_LOW_PRESSURE_DATA}),
                         [](const auto& info) { return std::string(info.param.name); });

// The refusal is only for a file a run could not write: a new name typed in a port's Browse still
// makes a sample and takes it, with no message.
TEST_F(RunSampleSafetyTest, ANewSampleTypedInABrowseIsStillMadeAndTaken) {
    ASSERT_TRUE(Start("T430"));
    ASSERT_NO_FATAL_FAILURE(OpenWindow(kLowPressureKind));
    const CFileSpec typed = SampleSpec("R02A.SMP");
    ASSERT_FALSE(typed.FileExists());

    messages->shown.clear();
    files.Choose({Local(typed)});
    Click(CAnalysisSamplesSubEditor::kBrowseButton + 1);

    EXPECT_TRUE(typed.FileExists());
    EXPECT_NE(Samples()->GetSample(1), nullptr);
    EXPECT_TRUE(Samples()->GetSlotFile(1) == typed);
    EXPECT_EQ(messages->Count(UMK_OK), 0);
}

// A sample another program writes opens for reading only: chosen by Browse it is refused with the
// one message that says so, and the port stays empty.
TEST_F(RunSampleSafetyTest, ASampleAnotherProgramWritesIsRefusedWithOneMessageSayingWhy) {
    ASSERT_TRUE(Start("T430"));
    ASSERT_NO_FATAL_FAILURE(MakeRunSample("HELD.SMP"));
    NPlatform::CFileLock otherWriter;
    ASSERT_TRUE(otherWriter.Acquire(SampleSpec("HELD.SMP").GetLocalPath(), false));
    const std::string before = FileBytes(SampleSpec("HELD.SMP"));
    ASSERT_NO_FATAL_FAILURE(OpenWindow(kLowPressureKind));

    messages->shown.clear();
    files.Choose({Local(SampleSpec("HELD.SMP"))});
    Click(CAnalysisSamplesSubEditor::kBrowseButton);

    const CStr path = SampleSpec("HELD.SMP").GetDisplayPath();
    EXPECT_EQ(ShownWith(CStr(FormatFromResource(NRunStrings::kReadOnlyNotTaken) % path)), 1);
    EXPECT_EQ(messages->Count(UMK_OK), 1) << "the refusal, nothing more";
    EXPECT_EQ(Samples()->CountLoadedSamples(), 0u);
    EXPECT_EQ(FileBytes(SampleSpec("HELD.SMP")), before);
}

// The disk refuses port 1's saves from the run's start: each save would have shown a box inside
// the run, whose loop went on until the run ended and took its state, and the program crashed
// when the box returned. Now the failure is a notice, told once, and nothing waits on a box; the
// run ends, and once the disk takes writes again the file gets every point.
TEST_F(RunSampleSafetyTest, ARunWhoseSavesFailEndsAndKeepsItsDataWhileTheOperatorReadsTheBoxes) {
    ASSERT_TRUE(Start("T430"));
    ASSERT_NO_FATAL_FAILURE(MakeRunSample("A.SMP"));
    ASSERT_NO_FATAL_FAILURE(MakePenetrometer());
    ASSERT_NO_FATAL_FAILURE(OpenWindow(kLowPressureKind));
    ASSERT_NO_FATAL_FAILURE(ChooseLowPressureRow(0, "A.SMP", "145.25", "1.25"));

    const int kind = m_kind;
    Operator([this, kind] {
        RunUntil(
            [kind] {
                return !Controller(kind) || Wizard(kind).GetCurrentStateId() == CAnalysisWizard::kReviewState;
            },
            kRunLimitMs);
    });
    ClickWizardButton(kStartButton);
    ASSERT_EQ(Wizard(m_kind).GetCurrentStateId(), CAnalysisWizard::kRunState);
    CSubsetFile* file = Samples()->GetSample(0)->GetSubsetFile();
    ASSERT_NE(file, nullptr);
    file->SetIoHook([](const SSubsetFileIo&) { return false; });

    // The disk comes back once the sample holds a few points the file does not.
    bool mended = false;
    const auto mend = [&] {
        const std::shared_ptr<CT2Sample> sample = Samples()->GetT2Sample(0);
        if (mended || !sample || sample->GetT2CollectedData()->GetIntrusionData().GetPointCount() < 3)
            return;
        sample->GetSubsetFile()->SetIoHook({});
        mended = true;
    };
    ASSERT_TRUE(RunUntil([this] { return InReview(); }, kRunLimitMs, mend)) << "the run did not end";
    ASSERT_TRUE(mended);

    const CFileSpec spec = SampleSpec("A.SMP");
    EXPECT_EQ(messages->Count(UMK_OK), 0) << "no box while the run saved";
    EXPECT_FALSE(messages->Saw(
        UMK_OK, CStr(FormatFromResource(kIdsFileError) % spec.GetDisplayPath() % EIO % FileErrorText(EIO))));
    const CStr told(FormatFromResource(NRunStrings::kEventSaveFailed) % spec.GetFileName() % CStr(u"1") %
                    FileErrorText(EIO));
    EXPECT_EQ(ShownWith(told), 1) << "the failure told once";
    const std::shared_ptr<CT2Sample> held = Samples()->GetT2Sample(0);
    const WORD points = held ? held->GetT2CollectedData()->GetIntrusionData().GetPointCount() : WORD{0};
    ASSERT_GT(points, 3);
    const auto onDisk = CreateT2Sample(spec, HUB_READ);
    ASSERT_TRUE(onDisk && onDisk->IsBound());
    EXPECT_EQ(onDisk->GetT2CollectedData()->GetIntrusionData().GetPointCount(), points);
    EXPECT_EQ(onDisk->GetStoredStatus(), SAMPLE_LOW_PRESSURE_DATA);
}

// A sample that holds a high-pressure run: Start asks first, naming the sample and its run; Cancel
// keeps the selection, OK runs, and the first run's times go into the sample's log before the
// new run's times replace them in its record.
TEST_F(RunSampleSafetyTest, AHighPressureStartOverAnEarlierHighPressureRunAsksAndKeepsItsTimes) {
    ASSERT_TRUE(Start("T430"));
    ASSERT_NO_FATAL_FAILURE(MakeRunSample("HP.SMP"));
    CDateTime start(std::time_t{1'700'000'000});
    CDateTime end(std::time_t{1'700'003'600});
    {
        auto sample = CreateT2Sample(SampleSpec("HP.SMP"), HUB_EXCLUSIVE);
        ASSERT_TRUE(sample);
        CT2CollectedData* collected = sample->GetT2CollectedData();
        collected->SetHighPressurePort(2);
        collected->SetHighPressureStart(start);
        collected->SetHighPressureEnd(end);
        sample->SetStatus(SAMPLE_HIGH_PRESSURE_DATA);
        ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
    }
    ASSERT_NO_FATAL_FAILURE(OpenWindow(kHighPressureKind));
    ASSERT_NO_FATAL_FAILURE(ChooseHighPressureRow(0, "HP.SMP", "145.25"));

    CWaitingOperator& answers = Operator({});
    answers.okCancelAnswer = 2;
    ClickWizardButton(kStartButton);
    const CStr holds(FormatFromResource(kIdsHoldsHighPressureRun) % CStr(u"HP.SMP") % start.FormatDateTime() %
                     end.FormatDateTime());
    const CStr question(FormatFromResource(kIdsHighPressureRerun) % CStr(holds, CStr(u"\n")));
    EXPECT_EQ(ShownWith(question), 1);
    EXPECT_EQ(Wizard(m_kind).GetCurrentStateId(), CAnalysisWizard::kSelectState)
        << "Cancel keeps the selection";

    answers.okCancelAnswer = 0;
    ClickWizardButton(kStartButton);
    EXPECT_EQ(ShownWith(question), 2);
    ASSERT_EQ(Wizard(m_kind).GetCurrentStateId(), CAnalysisWizard::kRunState);
    const CStr earlier(FormatFromResource(NRunStrings::kLogEarlierHPRun) % start.FormatDateTime() %
                       end.FormatDateTime() % CStr(u"2"));
    const auto logged = [this, &earlier] {
        const std::shared_ptr<CT2Sample> sample = Samples()->GetT2Sample(0);
        return sample && sample->GetSampleLog()->FormatTable().Find(earlier) >= 0;
    };
    ASSERT_TRUE(RunUntil(logged, 60'000)) << "the earlier run's times are in the log";
    const std::shared_ptr<CT2Sample> sample = Samples()->GetT2Sample(0);
    EXPECT_NE(sample->GetT2CollectedData()->GetHighPressureStart(), start) << "the record has the new run's";
}

} // namespace
