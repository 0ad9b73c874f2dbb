// The analysis header and its state prompts: which samples a prompt offers, what OK does with the
// ticked ones (the action and one log entry per sample in both logs), and the header's buttons.
#include "WizardTestSupport.h"

#include "core/runtime/DateTime.h"
#include "core/storage/FileSpec.h"
#include "forms/wizard/AnalysisStatePromptBase.h"
#include "forms/wizard/WizardHeader.h"
#include "platform/controls/Button.h"

#include <boost/format.hpp>

namespace {

using NPlatform::ProcessUiEvents;

// A sample that keeps its log entries in memory. It stores an entry even when hasLog is false, so
// a test can notice if the prompt writes to a sample that has no log.
class CFakeSample : public ISampleDocument {
public:
    CFakeSample(const WCHAR* path, bool hasLog) : spec(CStr(path)), hasLog(hasLog) {}
    CFileSpec GetFileSpec() const override { return spec; }
    bool HasSampleLog() const override { return hasLog; }
    void AddLogEntry(const CDateTime& /*time*/, const CStr& text) override { log.push_back(text); }

    CFileSpec spec;
    bool hasLog;
    std::vector<CStr> log;
};

class CFakeSamples : public IAnalysisSamplesData {
public:
    // One slot per state; a slot whose path is null has no sample.
    CFakeSamples(std::vector<WORD> slotStates, std::vector<const WCHAR*> paths, bool single = false,
                 int current = 0)
        : states(std::move(slotStates)), ticks(states.size(), 7), single(single), current(current) {
        // Slots with an even index get a sample log, those with an odd index don't: of three
        // samples, 0 and 2 have one. There must be a path, or a null, for each state, because
        // Offered checks a slot against the number of states and the slot then indexes docs.
        for (std::size_t i = 0; i < paths.size(); ++i)
            docs.push_back(paths[i] ? std::make_shared<CFakeSample>(paths[i], i % 2 == 0) : nullptr);
    }
    int GetSampleCount() const override { return static_cast<int>(states.size()); }
    bool IsSingleSample() const override { return single; }
    int GetCurrentSlot() const override { return current; }
    WORD GetSampleState(int slot) const override { return Offered(slot) ? states[slot] : 0; }
    // Hands out the address of the stored tick, so the prompt's changes can be read directly in
    // ticks. The vector must not change its size while a prompt is open.
    short* GetTickWord(int slot) override { return Offered(slot) ? &ticks[slot] : nullptr; }
    std::shared_ptr<ISampleDocument> GetEntry(int slot) const override {
        return Offered(slot) ? docs[slot] : nullptr;
    }
    void MarkSamples(int mark) override { marks.push_back(mark); }

    // Passes by the Offered check, so that a test can also look at the log of a slot that the
    // prompt doesn't get to see.
    std::shared_ptr<CFakeSample> Doc(int slot) const { return docs[slot]; }

    // Must be declared before ticks: members are initialised in the order of declaration, and
    // ticks takes its size from states. The ticks start at 7, neither 0 nor 1, so a tick that the
    // prompt never wrote stands out.
    std::vector<WORD> states;
    std::vector<short> ticks;
    std::vector<std::shared_ptr<CFakeSample>> docs;
    std::vector<int> marks;
    bool single;
    int current;

private:
    // In single-sample mode only the current slot exists for the callers. With three slots and
    // current 2, slots 0 and 1 report state 0, no tick and no sample.
    bool Offered(int slot) const {
        return slot >= 0 && slot < GetSampleCount() && (!single || slot == current);
    }
};

// Writes down which actions the prompt performs and answers its questions from plain members,
// which a test can set before it opens the prompt.
class CFakeRunState : public CAnalysisStateInterface {
public:
    void PerformAction0() override { Act(0); }
    void PerformAction1() override { Act(1); }
    void PerformAction2() override { Act(2); }
    void PerformAction3() override { Act(3); }
    BYTE GetDefaultTick(int /*kind*/, int slot) override {
        // Slots without an entry in defaults start ticked, so a test that leaves the list empty
        // gets a tick in each offered row.
        return slot < static_cast<int>(defaults.size()) ? defaults[slot] : 1;
    }
    bool IsAction0PerSample() override { return perSample[0]; }
    // One answer serves kinds 1 and 2, hence three flags for four actions.
    bool AreActions1And2PerSample() override { return perSample[1]; }
    bool IsAction3PerSample() override { return perSample[2]; }

    std::vector<int> actions;
    std::vector<BYTE> defaults;
    bool perSample[3] = {true, true, true};
    // Optional hook that runs in the middle of an action, while the prompt is still busy with OK.
    std::function<void()> duringAction;

private:
    void Act(int kind) {
        // Noted before the hook runs, so the action is on record even if the hook ends the run.
        actions.push_back(kind);
        if (duringAction)
            duringAction();
    }
};

// The log of the instrument, as opposed to that of a sample. Both lists grow together, so entry i
// belongs to extra i.
class CFakeEventLog : public IInstrumentEventLog {
public:
    void AddAnalysisEntry(const CDateTime& /*time*/, const CStr& text, int extra) override {
        entries.push_back(text);
        extras.push_back(extra);
    }
    std::vector<CStr> entries;
    std::vector<int> extras;
};

// Fixed answers that come back in the tests: the name in the prompt titles, port 4 in the
// controller test.
class CFakeUnit : public IInstrumentUnit {
public:
    CStr GetName() const override { return CStr(u"Unit 7"); }
    int GetPortNumber() const override { return 4; }
};

// Keeps the ports as a list, so that a test sees how often a port was selected as well as which
// one.
class CFakeController : public IRunController {
public:
    void SelectPort(int port) override { ports.push_back(port); }
    void RunAction() override { ++runs; }
    std::vector<int> ports;
    int runs = 0;
};

class AnalysisPromptTest : public WizardFixture {
protected:
    void SetUp() override {
        // The base class has to be set up before the frame is opened, and the header needs that
        // frame.
        WizardFixture::SetUp();
        OpenFrame(false);
        header = new CWizardHeader(frame, unit, eventLog);
    }

    // Attaches the run and its samples as a run state does.
    void Attach(const std::shared_ptr<CFakeSamples>& samples) {
        // Both calls are given the same samples. The run state comes first, as in the tests that
        // make these calls themselves.
        header->SetRunState(&run, samples);
        header->SetSamplesData(samples);
    }
    CAnalysisStatePromptBase* Open(int kind) {
        // Uses title B whatever the kind is; a test that checks another title opens its prompt in
        // a different way. The result is null if the header holds no prompt.
        header->OpenPrompt(kind, IDS_PROMPT_TITLE_B);
        ProcessUiEvents();
        return header->GetPrompt();
    }
    static void Click(CWnd* window, int controlId) {
        auto* button = dynamic_cast<CButton*>(window->GetDlgItem(controlId));
        ASSERT_NE(button, nullptr) << controlId;
        // The window may be gone after this call when the button was OK or Cancel, so nothing
        // below touches it.
        button->Click();
        ProcessUiEvents();
    }
    static CStr LogText(UINT id, const CFakeSample& sample, int slot) {
        // Slots count from 0, but the log text counts from 1: slot 2 is written as sample 3.
        return CStr(FormatFromResource(id) % sample.spec.GetDisplayPath().ToWide() % (slot + 1));
    }

    // These are created anew for each test, so logs don't carry over between tests, only between
    // the cases inside one.
    std::shared_ptr<CFakeUnit> unit = std::make_shared<CFakeUnit>();
    std::shared_ptr<CFakeEventLog> eventLog = std::make_shared<CFakeEventLog>();
    CFakeRunState run;
    CWizardHeader* header = nullptr;
};

TEST_F(AnalysisPromptTest, PromptFormFollowsTheRunStatesQuestions) {
    // The three answers go into perSample. For kinds 0 to 3 they are chosen so that reading the
    // wrong one shows: kind 2 has yes, no, yes and expects no, which only the middle answer gives.
    struct SCase {
        const char* name;
        bool single;
        int kind;
        bool answers[3];
        bool expected;
    };
    const SCase cases[] = {
        {"single-sample mode never lists", true, 1, {true, true, true}, false},
        {"kind 0 asks the first question", false, 0, {true, false, false}, true},
        {"kind 0 answered no", false, 0, {false, true, true}, false},
        {"kind 1 asks the second", false, 1, {false, true, false}, true},
        {"kind 2 asks the second", false, 2, {true, false, true}, false},
        {"kind 3 asks the third", false, 3, {false, false, true}, true},
        {"kinds above 3 always list", false, 4, {false, false, false}, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // No prompt is opened here: the choice needs only the samples, the run state and the kind.
        CFakeSamples samples({1, 1}, {u"/d/a.smp", u"/d/b.smp"}, c.single);
        std::copy(std::begin(c.answers), std::end(c.answers), run.perSample);
        EXPECT_EQ(CAnalysisStatePromptBase::UsesSampleList(&samples, &run, c.kind), c.expected);
    }
}

TEST_F(AnalysisPromptTest, PromptOffersOnlyEligibleSlots) {
    // With the states below, kind 2 offers rows in state 2 only and kind 1 rows in state 1 only.
    // Kinds 3 and 0 take both. States 0 and 5 are offered by none of the four.
    struct SCase {
        int kind;
        bool enabled[5];
    };
    // Slot states 2, 1, 2, 0, 5, and slot 5 (state 3) has no sample; rows 6 and on do not exist.
    const SCase cases[] = {
        {2, {true, false, true, false, false}},
        {1, {false, true, false, false, false}},
        {3, {true, true, true, false, false}},
        {0, {true, true, true, false, false}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.kind);
        // Made anew for each case, so the ticks start at 7 again and the prompt has to write both
        // the 1 and the 0 itself.
        auto samples =
            std::make_shared<CFakeSamples>(std::vector<WORD>{2, 1, 2, 0, 5, 3},
                                           std::vector<const WCHAR*>{u"/d/a.smp", u"/d/b.smp", u"/d/c.smp",
                                                                     u"/d/d.smp", u"/d/e.smp", nullptr});
        Attach(samples);
        CAnalysisStatePromptBase* prompt = Open(c.kind);
        ASSERT_NE(prompt, nullptr);
        // The form with the sample list is expected, since several samples are loaded and the run
        // state answers yes to each question.
        EXPECT_EQ(static_cast<UINT>(prompt->GetTemplateId()), CAnalysisStatePromptBase::kSampleListTemplate);
        for (int row = 0; row < 5; ++row) {
            CWnd* box = prompt->GetDlgItem(IDC_PROMPT_TICK_1 + row);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->IsWindowEnabled() != FALSE, c.enabled[row]) << "row " << row;
            // Offered rows start with the run state's default, the others with no tick.
            EXPECT_EQ(samples->ticks[row], c.enabled[row] ? 1 : 0) << "row " << row;
            EXPECT_EQ(prompt->IsDlgButtonChecked(IDC_PROMPT_TICK_1 + row),
                      c.enabled[row] ? BST_CHECKED : BST_UNCHECKED);
        }
        // The sixth row has a slot, but no sample in it, so it is shown as not available.
        EXPECT_FALSE(prompt->GetDlgItem(IDC_PROMPT_TICK_6)->IsWindowEnabled());
        // The prompt is closed and the remaining work done before the next case replaces the
        // samples.
        header->CloseActionPrompt();
        Settle();
    }
}

TEST_F(AnalysisPromptTest, RowsBeyondTheSlotsAreHidden) {
    auto samples = std::make_shared<CFakeSamples>(std::vector<WORD>{1, 1},
                                                  std::vector<const WCHAR*>{u"/d/a.smp", u"/d/b.smp"});
    Attach(samples);
    CAnalysisStatePromptBase* prompt = Open(3);
    ASSERT_NE(prompt, nullptr);
    // The second row still has a slot and must stay visible. A row without a slot is hidden, while
    // a row that merely can't be chosen, as in the test above, is disabled.
    EXPECT_TRUE(prompt->GetDlgItem(IDC_PROMPT_TICK_2)->IsWindowVisible());
    for (int row = 2; row < 6; ++row)
        EXPECT_FALSE(prompt->GetDlgItem(IDC_PROMPT_TICK_1 + row)->IsWindowVisible()) << row;
}

TEST_F(AnalysisPromptTest, OkWithNoTickDoesNothing) {
    auto samples = std::make_shared<CFakeSamples>(std::vector<WORD>{1, 1},
                                                  std::vector<const WCHAR*>{u"/d/a.smp", u"/d/b.smp"});
    // Set before the prompt opens, because the defaults are written into the ticks by the time it
    // is shown. Both rows can be chosen here, but neither is ticked.
    run.defaults = {0, 0};
    Attach(samples);
    CAnalysisStatePromptBase* prompt = Open(3);
    ASSERT_NE(prompt, nullptr);
    Click(prompt, IDOK);
    EXPECT_TRUE(run.actions.empty());
    EXPECT_TRUE(eventLog->entries.empty());
    EXPECT_TRUE(samples->Doc(0)->log.empty());
    // OK closes the prompt even though there was nothing to do.
    EXPECT_EQ(header->GetPrompt(), nullptr);
    Settle();
}

TEST_F(AnalysisPromptTest, OkWithTicksPerformsTheActionAndLogsEachTickedSample) {
    // state is one that the kind accepts, so all three rows are offered. logText is the text
    // expected for that kind; note that kind 3 belongs to action A.
    struct SCase {
        int kind;
        WORD state;
        UINT logText;
    };
    const SCase cases[] = {
        {0, 1, IDS_LOG_ACTION_0},
        {1, 1, IDS_LOG_ACTION_B},
        {2, 2, IDS_LOG_ACTION_C},
        {3, 4, IDS_LOG_ACTION_A},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.kind);
        // The run state and the instrument log live through all the cases, so what the last case
        // left has to go. The samples are made anew below.
        run.actions.clear();
        eventLog->entries.clear();
        eventLog->extras.clear();
        // Slots 0 and 2 keep a sample log, slot 1 has none; slot 1 starts unticked.
        auto samples = std::make_shared<CFakeSamples>(
            std::vector<WORD>{c.state, c.state, c.state},
            std::vector<const WCHAR*>{u"/data/first.smp", u"/data/second.smp", u"/data/third.smp"});
        run.defaults = {1, 0, 1};
        Attach(samples);
        CAnalysisStatePromptBase* prompt = Open(c.kind);
        ASSERT_NE(prompt, nullptr);
        // The operator ticks slot 1 and clears slot 2.
        Click(prompt, IDC_PROMPT_TICK_2);
        // Each click flips the tick: from 1, 0, 1 the row ends up as 1, 1, 0, so slots 0 and 1 are
        // logged.
        Click(prompt, IDC_PROMPT_TICK_3);
        Click(prompt, IDOK);

        // The action runs once for the whole prompt, not once for each of the two ticked samples.
        EXPECT_EQ(run.actions, std::vector<int>{c.kind});
        // Only kind 0 marks the samples, once and with the value 1.
        EXPECT_EQ(samples->marks, c.kind == 0 ? std::vector<int>{1} : std::vector<int>{});
        const std::vector<CStr> expected{LogText(c.logText, *samples->Doc(0), 0),
                                         LogText(c.logText, *samples->Doc(1), 1)};
        EXPECT_EQ(eventLog->entries, expected);
        EXPECT_EQ(eventLog->extras, std::vector<int>(eventLog->entries.size(), 0));
        // Checks the expected text itself. It is built from the same resource as the real entry,
        // so a text without the path would otherwise pass unnoticed.
        EXPECT_NE(expected[1].Find(CStr(u"second.smp")), -1);
        // Slot 0 has a sample log and gets the same text as the instrument log, and only its own
        // entry.
        EXPECT_EQ(samples->Doc(0)->log, std::vector<CStr>{expected[0]});
        EXPECT_TRUE(samples->Doc(1)->log.empty()); // no sample log
        EXPECT_TRUE(samples->Doc(2)->log.empty()); // not ticked
        EXPECT_EQ(header->GetPrompt(), nullptr);
        Settle();
    }
}

TEST_F(AnalysisPromptTest, SingleSampleModeActsOnTheCurrentSlotAlone) {
    auto samples = std::make_shared<CFakeSamples>(
        std::vector<WORD>{1, 1, 1}, std::vector<const WCHAR*>{u"/d/a.smp", u"/d/b.smp", u"/d/c.smp"}, true,
        2);
    run.defaults = {1, 1, 1};
    Attach(samples);
    // The header makes a button only for the slot that the samples report as current, here slot 2.
    EXPECT_EQ(header->GetSampleButton(0), nullptr);
    EXPECT_EQ(header->GetSampleButton(1), nullptr);
    ASSERT_NE(header->GetSampleButton(2), nullptr);

    CAnalysisStatePromptBase* prompt = Open(1);
    ASSERT_NE(prompt, nullptr);
    // One sample needs no list, so the plain form is used although the run state answers yes to
    // each question.
    EXPECT_EQ(static_cast<UINT>(prompt->GetTemplateId()), CAnalysisStatePromptBase::kPlainTemplate);
    const CStr title(FormatFromResource(IDS_PROMPT_TITLE_B) % unit->GetName().ToWide());
    EXPECT_EQ(prompt->GetWindowText(), title.Value());
    // The same sentence, with the unit's name put in, is used for the caption and for the text
    // inside the prompt.
    EXPECT_EQ(ControlText(*prompt, IDC_PROMPT_TEXT), title.Value());
    Click(prompt, IDOK);
    EXPECT_EQ(run.actions, std::vector<int>{1});
    // No row was there to be ticked, yet the tick has gone from 7 to 1: the plain form ticks the
    // current slot itself.
    EXPECT_EQ(samples->ticks[2], 1);
    // Slot 2 is logged as sample 3. Its even index also gives it a sample log, so both logs must
    // hold the same entry.
    EXPECT_EQ(eventLog->entries, std::vector<CStr>{LogText(IDS_LOG_ACTION_B, *samples->Doc(2), 2)});
    EXPECT_EQ(samples->Doc(2)->log, eventLog->entries);
    EXPECT_TRUE(samples->Doc(0)->log.empty());
}

TEST_F(AnalysisPromptTest, CancelPerformsNothingAndTheHeaderForgetsThePrompt) {
    auto samples =
        std::make_shared<CFakeSamples>(std::vector<WORD>{1}, std::vector<const WCHAR*>{u"/d/a.smp"});
    Attach(samples);
    CAnalysisStatePromptBase* prompt = Open(3);
    ASSERT_NE(prompt, nullptr);
    Click(prompt, IDCANCEL);
    // The one sample was ticked by default, so OK would have acted on it; Cancel must leave the
    // run and both logs alone.
    EXPECT_TRUE(run.actions.empty());
    EXPECT_TRUE(eventLog->entries.empty());
    EXPECT_EQ(header->GetPrompt(), nullptr);
    Settle();
}

TEST_F(AnalysisPromptTest, HeaderKeepsOnePromptAndOpensNoneWithoutARun) {
    auto samples =
        std::make_shared<CFakeSamples>(std::vector<WORD>{1}, std::vector<const WCHAR*>{u"/d/a.smp"});
    // Called before Attach: without a run state the header returns 0 and makes no prompt.
    EXPECT_EQ(header->OpenPrompt(3, IDS_PROMPT_TITLE_A), 0);
    EXPECT_EQ(header->GetPrompt(), nullptr);

    Attach(samples);
    CAnalysisStatePromptBase* first = Open(3);
    ASSERT_NE(first, nullptr);
    // The window handle is kept because opening the second prompt closes the first. The handle can
    // still be asked about afterwards without following the old pointer.
    const HWND firstWindow = first->GetSafeHwnd();
    CAnalysisStatePromptBase* second = Open(1);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_FALSE(IsWindow(firstWindow));
    // The prompt that stays is the newer one, with its own kind.
    EXPECT_EQ(second->GetKind(), 1);
    Settle();
}

TEST_F(AnalysisPromptTest, ActionEndingTheRunFromInsideOkIsSafe) {
    auto samples = std::make_shared<CFakeSamples>(std::vector<WORD>{1, 1},
                                                  std::vector<const WCHAR*>{u"/d/a.smp", u"/d/b.smp"});
    Attach(samples);
    // Takes the run state and the samples away from the header while the prompt is still carrying
    // out OK, as an action that ends the run would do.
    run.duringAction = [this] {
        header->ClearRunState();
        header->ClearSamplesData();
    };
    CAnalysisStatePromptBase* prompt = Open(3);
    ASSERT_NE(prompt, nullptr);
    Click(prompt, IDOK);
    EXPECT_EQ(run.actions, std::vector<int>{3});
    // Both samples were ticked by default, and both entries must still be written although the
    // header has let go of the samples by then.
    EXPECT_EQ(eventLog->entries.size(), 2u);
    EXPECT_EQ(header->GetPrompt(), nullptr);
    EXPECT_EQ(header->GetRunState(), nullptr);
    Settle();
}

TEST_F(AnalysisPromptTest, ActionButtonsOpenTheirPromptKinds) {
    auto samples =
        std::make_shared<CFakeSamples>(std::vector<WORD>{1}, std::vector<const WCHAR*>{u"/d/a.smp"});
    Attach(samples);
    // Pairs of button index and prompt kind. The two differ for the first button: button 0 opens
    // kind 3.
    const std::pair<int, int> cases[] = {{0, 3}, {1, 1}, {2, 2}};
    // The buttons start disabled after a run state is set, so they are enabled before they are
    // clicked.
    header->EnableActionA(true);
    header->EnableActionB(true);
    header->EnableActionC(true);
    for (const auto& [button, kind] : cases) {
        SCOPED_TRACE(button);
        CMMButtonField* field = header->GetActionButton(button);
        ASSERT_NE(field, nullptr);
        // From the second case on, the prompt of the case before is still open, and the click has
        // to replace it.
        field->Click();
        ProcessUiEvents();
        ASSERT_NE(header->GetPrompt(), nullptr);
        EXPECT_EQ(header->GetPrompt()->GetKind(), kind);
    }
    // The loop ended with button 2, so the prompt that is still open has title C.
    const CStr title(FormatFromResource(IDS_PROMPT_TITLE_C) % unit->GetName().ToWide());
    EXPECT_EQ(header->GetPrompt()->GetWindowText(), title.Value());

    // Closing the prompt this way also takes the three action buttons off the screen, which the
    // loop below checks.
    header->CloseActionPrompt();
    EXPECT_EQ(header->GetPrompt(), nullptr);
    for (int button = 0; button < 3; ++button)
        EXPECT_FALSE(header->GetActionButton(button)->IsWindowVisible());
    Settle();
}

TEST_F(AnalysisPromptTest, ActionButtonOrderFollowsTheIconMode) {
    // Collects the ids of the action buttons in the order in which the header lists its fields and
    // leaves out the other fields.
    const auto order = [](CWizardHeader& h) {
        std::vector<int> ids;
        for (int i = 0; i < h.GetFieldCount(); ++i) {
            const int id = h.GetFieldAt(i)->GetControlId();
            if (id >= CWizardHeader::ACTION_A_ID && id <= CWizardHeader::ACTION_C_ID)
                ids.push_back(id);
        }
        return ids;
    };
    // A run state without samples is enough to create the action buttons.
    header->SetRunState(&run, nullptr);
    // With icons, the button with id 500 comes last; without them, the ids run in rising order.
    EXPECT_EQ(order(*header), (std::vector<int>{501, 502, 500}));
    CRect rect;
    header->GetActionButton(0)->GetWindowRect(&rect);
    EXPECT_EQ(rect.Height(), 35);
    for (int button = 0; button < 3; ++button) {
        EXPECT_TRUE(header->GetActionButton(button)->IsWindowVisible());
        EXPECT_FALSE(header->GetActionButton(button)->IsWindowEnabled());
        // Icon-sized buttons show their icons, not their captions cut off.
        EXPECT_NE(header->GetActionButton(button)->GetIcon(), nullptr) << button;
    }
    ASSERT_NE(header->FindField(CWizardHeader::ACTION_PLACEHOLDER_ID), nullptr);
    // The placeholder is listed as a field but stays hidden while the action buttons are shown.
    EXPECT_FALSE(header->FindField(CWizardHeader::ACTION_PLACEHOLDER_ID)->IsVisible());

    auto* plain = new CWizardHeader(frame, unit, eventLog);
    // Set before the run state, so that the buttons are already in plain mode when they are looked
    // at.
    plain->SetIconMode(false);
    plain->SetRunState(&run, nullptr);
    EXPECT_EQ(order(*plain), (std::vector<int>{500, 501, 502}));
    EXPECT_EQ(plain->GetActionButton(0)->GetWindowText(), CStr(IDS_ACTION_A).Value());
    EXPECT_EQ(plain->GetActionButton(0)->GetIcon(), nullptr);
    header = plain;
}

TEST_F(AnalysisPromptTest, SampleButtonCaptionsAndReports) {
    struct SCase {
        int slots;
        std::vector<CStr> captions;
    };
    const SCase cases[] = {
        {1, {CStr(IDS_SAMPLE_BUTTON_SINGLE)}},
        {3,
         {CStr(FormatFromResource(IDS_SAMPLE_BUTTON) % 1), CStr(FormatFromResource(IDS_SAMPLE_BUTTON) % 2),
          CStr(FormatFromResource(IDS_SAMPLE_BUTTON) % 3)}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.slots);
        auto* h = new CWizardHeader(frame, unit, eventLog);
        // Captions are compared, so the header is put into the mode that shows text.
        h->SetIconMode(false);
        // The single flag stays false even for one slot. The caption without a number thus follows
        // from the slot count, not from single-sample mode.
        auto samples = std::make_shared<CFakeSamples>(std::vector<WORD>(c.slots, 1),
                                                      std::vector<const WCHAR*>(c.slots, u"/d/a.smp"));
        h->SetRunState(&run, samples);
        for (int slot = 0; slot < c.slots; ++slot) {
            ASSERT_NE(h->GetSampleButton(slot), nullptr);
            // The button ids follow the slots without a gap, so slot 2 has the first id plus 2.
            EXPECT_EQ(h->GetSampleButton(slot)->GetControlId(), CWizardHeader::FIRST_SAMPLE_BUTTON_ID + slot);
            EXPECT_EQ(h->GetSampleButton(slot)->GetWindowText(), c.captions[slot].Value());
        }
        header = h;
    }

    // A slot without a sample keeps its button disabled; the others report their sample.
    auto* h = new CWizardHeader(frame, unit, eventLog);
    // Two slots, but the second has a null path and therefore no sample.
    auto samples = std::make_shared<CFakeSamples>(std::vector<WORD>{1, 1},
                                                  std::vector<const WCHAR*>{u"/d/x.smp", nullptr});
    h->SetRunState(&run, samples);
    h->SetSamplesData(samples);
    header = h;
    EXPECT_TRUE(h->GetSampleButton(0)->IsWindowEnabled());
    EXPECT_FALSE(h->GetSampleButton(1)->IsWindowEnabled());
    std::vector<CFileSpec> reported;
    // The handler is static and thus shared by all headers. The earlier one is kept so that it can
    // be put back.
    auto previous =
        CWizardHeader::SetScreenReportHandler([&](const CFileSpec& spec) { reported.push_back(spec); });
    // A prompt is opened on purpose: a click on a sample button has to close it as well as report
    // the sample.
    h->OpenPrompt(3, IDS_PROMPT_TITLE_A);
    ASSERT_NE(h->GetPrompt(), nullptr);
    h->GetSampleButton(0)->Click();
    ProcessUiEvents();
    // Put back as soon as the click is handled, because the lambda refers to a local list.
    CWizardHeader::SetScreenReportHandler(previous);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], samples->Doc(0)->spec);
    EXPECT_EQ(h->GetPrompt(), nullptr);
    Settle();
}

TEST_F(AnalysisPromptTest, ControllerButtonRunsTheControllerAndClearRunStateHidesTheRunsButtons) {
    auto samples = std::make_shared<CFakeSamples>(std::vector<WORD>{1, 1},
                                                  std::vector<const WCHAR*>{u"/d/a.smp", u"/d/b.smp"});
    Attach(samples);
    CMMButtonField* controllerButton = header->GetControllerButton();
    ASSERT_NE(controllerButton, nullptr);
    EXPECT_EQ(controllerButton->GetControlId(), CWizardHeader::CONTROLLER_BUTTON_ID);
    // The button exists from the start of the run but can't be used until there is a controller.
    EXPECT_FALSE(controllerButton->IsWindowEnabled());

    CFakeController controller;
    header->SetController(&controller);
    // The unit's port is selected as soon as the controller is set, without waiting for a click.
    EXPECT_EQ(controller.ports, std::vector<int>{4});
    EXPECT_TRUE(controllerButton->IsWindowEnabled());
    controllerButton->Click();
    ProcessUiEvents();
    EXPECT_EQ(controller.runs, 1);

    header->ClearRunState();
    EXPECT_FALSE(controllerButton->IsWindowVisible());
    // The controller is still set at this point, so without a run the button is disabled all the
    // same.
    EXPECT_FALSE(controllerButton->IsWindowEnabled());
    EXPECT_FALSE(header->GetSampleButton(0)->IsWindowVisible());
    EXPECT_FALSE(header->GetActionButton(0)->IsWindowVisible());
    // Attached again, the sample buttons and the controller button come back.
    header->SetRunState(&run, samples);
    EXPECT_TRUE(header->GetSampleButton(1)->IsWindowVisible());
    EXPECT_TRUE(controllerButton->IsWindowVisible());
    // The controller is a local object of this test, so the header must let go of it before the
    // test ends.
    header->SetController(nullptr);
    EXPECT_FALSE(controllerButton->IsWindowEnabled());
    // Called once more with no controller left to release; this has to pass without effect.
    header->SetController(nullptr);
}

} // namespace
