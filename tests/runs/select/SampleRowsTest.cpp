// The porosimetry selection rows on a form of their own with a method combo: samples made from a
// method, and Clear deleting only what the selection made and nothing without the operator.
#include "SelectFixture.h"

#include "forms/views/MMFormView.h"
#include "runs/select/HgPoroSelectSamplesSubEditor.h"
#include "sample/document/T2Sample.h"
#include "sample/ident/NewSampleIDControl.h"

namespace {

using NSelectTest::Text;

constexpr UINT kTestForm = 30092;

// Answers every question with the one answer a test sets, and notes what was asked.
class CAnswering : public IUserMessageService {
public:
    // Installing returns the service that was in force, and the destructor puts that one back. Two
    // of these must therefore end in the reverse order of their making, which block scopes take
    // care of.
    explicit CAnswering(int answer) : m_answer(answer), m_previous(InstallUserMessageService(this)) {}
    ~CAnswering() override { InstallUserMessageService(m_previous); }
    int Show(int kind, const CStr& text, HWND, DWORD) override {
        // Only a yes/no question gets the chosen answer and is recorded. Any other message returns
        // 0 and leaves no entry, so the counts checked below are counts of questions alone.
        if (kind == UMK_YES_NO)
            questions.push_back(text);
        return kind == UMK_YES_NO ? m_answer : 0;
    }
    std::vector<CStr> questions;

private:
    // For the deletion question, 0 agrees and 1 declines.
    int m_answer;
    IUserMessageService* m_previous;
};

class SampleRowsTest : public NSelectTest::CSelectTest {
protected:
    SampleRowsTest() {
        frame = new NSelectTest::CSelectTestFrame();
        EXPECT_TRUE(frame->CreateChild(CRect(0, 0, 1200, 820)));
        frameWindow = frame->GetSafeHwnd();
        frame->ActivateFrame();
        NPlatform::ActivateForTest(frame);
        // Two slots without a wizard behind them. The rows and the tests share this object, so a
        // test can look here for what a row did.
        samples = std::make_shared<CHgPoroSamplesData>(2, 0, 0xFFFF);
        form = new CMMFormView(frame, kTestForm, CRect(), true);
        rows = new CHgPoroSelectSamplesSubEditor(form, samples);
        form->AttachFields();
        Settle();
    }
    ~SampleRowsTest() override {
        // The base class destroys a frame it still finds, so both members are cleared once the
        // window is gone. The samples are released only after the pending events have run.
        if (frameWindow && IsWindow(frameWindow))
            frame->DestroyWindow();
        frame = nullptr;
        frameWindow = nullptr;
        Settle();
        samples.reset();
    }

    // Writes a method whose new samples get names beginning with "S-", numbered from sequence 1.
    // It has to be on disk because MethodChosen is given only its path.
    void MakeMethod(const std::string& name) {
        auto method = CreateHgPoroMethod(Spec(name), HUB_EXCLUSIVE, false);
        ASSERT_TRUE(method);
        method->SetDefaults();
        NewSampleIDControl& ids = method->GetIdControl();
        ids.SetMask(Text("~~~"));
        ids.SetIDTemplate(Text("S-$"));
        ids.SetSequence(1);
        ASSERT_TRUE(method->WriteToFile(CFileSpec::NullSpec()));
    }
    // Changes the status in the loaded sample and in its file alike, so Clear meets the same
    // status whichever of the two it consults.
    void SetStatusOnDisk(UINT slot, WORD status) {
        const std::shared_ptr<CSampleBase> sample = samples->GetSample(slot);
        ASSERT_TRUE(sample);
        sample->SetStatus(status);
        ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
    }

    std::shared_ptr<CHgPoroSamplesData> samples;
    CMMFormView* form = nullptr;
    CHgPoroSelectSamplesSubEditor* rows = nullptr;
};

TEST_F(SampleRowsTest, AMethodMakesTheSamplesOfEverySlot) {
    MakeMethod("m.MTH");
    rows->MethodChosen(Spec("m.MTH"));
    ASSERT_TRUE(samples->GetSample(0) && samples->GetSample(1));
    const CFileSpec first = samples->GetSlotFile(0);
    const CFileSpec second = samples->GetSlotFile(1);
    EXPECT_FALSE(first == second);
    for (const CFileSpec& file : {first, second}) {
        EXPECT_TRUE(file.FileExists()) << file.GetPath().GetNarrow();
        EXPECT_EQ(file.GetFileName().Left(2), Text("S-")) << file.GetPath().GetNarrow();
        // A sample fresh from a method has status 8 in its file; the test of files with data
        // raises it to 16.
        EXPECT_EQ(CAnalysisSamplesData::ReadStatusAttribute(file), 8u);
    }
    EXPECT_EQ(rows->GetRowName(0), first.GetCompactPath(54));
}

// Declining and agreeing both empty the row; the answer decides only whether the file goes. Slot 0
// is cleared with 1 and its file stays, slot 1 with 0 and its file is deleted.
TEST_F(SampleRowsTest, ClearDeletesAMadeFileOnlyWhenTheOperatorAgrees) {
    MakeMethod("m.MTH");
    rows->MethodChosen(Spec("m.MTH"));
    const CFileSpec first = samples->GetSlotFile(0);
    const CFileSpec second = samples->GetSlotFile(1);
    {
        CAnswering no(1);
        rows->OnClearButton(0);
        ASSERT_EQ(no.questions.size(), 1u);
        EXPECT_GE(no.questions.front().Find(first.GetDisplayPath()), 0);
    }
    EXPECT_TRUE(first.FileExists());
    EXPECT_EQ(samples->GetSample(0), nullptr);
    EXPECT_TRUE(rows->GetRowName(0).IsEmpty());
    {
        CAnswering yes(0);
        rows->OnClearButton(1);
        EXPECT_EQ(yes.questions.size(), 1u);
    }
    EXPECT_FALSE(second.FileExists());
}

TEST_F(SampleRowsTest, ClearNeverDeletesAFileWithDataOrOneTheOperatorChose) {
    MakeMethod("m.MTH");
    MakeSample("own.smp");
    rows->MethodChosen(Spec("m.MTH"));
    const CFileSpec made = samples->GetSlotFile(0);
    // Status 16 is what protects the made file: slot 0 is then cleared without a question, though
    // the answer would have been yes.
    SetStatusOnDisk(0, 16);
    CAnswering yes(0);
    rows->OnClearButton(0);
    EXPECT_TRUE(made.FileExists());
    // The operator's own file in a slot stays too, whatever the answer.
    rows->OnClearButton(1);
    ASSERT_TRUE(samples->SetSlotFile(1, Spec("own.smp")));
    rows->Refresh();
    rows->OnClearButton(1);
    EXPECT_TRUE(Spec("own.smp").FileExists());
    EXPECT_EQ(yes.questions.size(), 1u) << "asked only for the made file without data";
}

// Choosing a method again clears the samples made before, by the same question as Clear. The
// answer must be in place before the second call, and the new slot 0 file exists while the first
// one no longer does.
TEST_F(SampleRowsTest, AnotherMethodReplacesTheMadeSamples) {
    MakeMethod("m.MTH");
    rows->MethodChosen(Spec("m.MTH"));
    const CFileSpec first = samples->GetSlotFile(0);
    CAnswering yes(0);
    rows->MethodChosen(Spec("m.MTH"));
    EXPECT_FALSE(first.FileExists());
    EXPECT_TRUE(samples->GetSample(0) && samples->GetSample(1));
    EXPECT_TRUE(samples->GetSlotFile(0).FileExists());
}

TEST_F(SampleRowsTest, TextCommitsIntoTheSampleAndEditNeedsASample) {
    MakeSample("a.smp");
    ASSERT_TRUE(samples->SetSlotFile(0, Spec("a.smp")));
    rows->Refresh();
    EXPECT_TRUE(form->GetDlgItem(650)->IsWindowEnabled());
    EXPECT_FALSE(form->GetDlgItem(651)->IsWindowEnabled());
    EXPECT_TRUE(form->GetDlgItem(800)->IsWindowEnabled());
    EXPECT_FALSE(form->GetDlgItem(750)->IsWindowEnabled());
    form->GetDlgItem(800)->SetFocus();
    NPlatform::ProcessUiEvents();
    // End and then Home with its flag set select the old text, so the typing replaces it instead
    // of adding to it.
    NPlatform::SimulateKey(VK_END);
    NPlatform::SimulateKey(VK_HOME, true);
    NPlatform::SimulateTyping(u"Batch 7");
    form->GetDlgItem(801)->SetFocus();
    NPlatform::ProcessUiEvents();
    rows->Commit();
    EXPECT_EQ(samples->GetSample(0)->GetText(), Text("Batch 7"));
}

} // namespace
