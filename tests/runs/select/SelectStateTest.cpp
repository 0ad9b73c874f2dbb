// The selection state of the analysis wizards: which form each kind gets, how the form is laid out
// for the unit's ports, the window sizes, and when button 1 takes the wizard on.
#include "SelectFixture.h"

#include "forms/views/DialogFont.h"

namespace {

using NSelectTest::CSelectTest;
using NSelectTest::Text;

class SelectStateTest : public CSelectTest {};

TEST_F(SelectStateTest, TemplatePerWizardKind) {
    const std::vector<std::pair<int, UINT>> cases{{0, 30020}, {1, 30052}, {2, 30021},
                                                  {3, 30053}, {4, 30020}, {-1, 30020}};
    for (const auto& [kind, id] : cases)
        EXPECT_EQ(CSelectSampleState::TemplateForKind(kind), id) << "kind " << kind;
}

struct SLayoutCase {
    int kind;
    int modelCode;
    UINT ports;
    // Rows of the form's maximum that the unit lacks and so are hidden.
    UINT maxPorts;
    int firstRowControl;
    int movedControl;
    bool runModeShown;
};

class SelectLayoutTest : public CSelectTest, public ::testing::WithParamInterface<SLayoutCase> {};

TEST_P(SelectLayoutTest, HidesMissingRowsAndMovesTheControlsBelowUp) {
    const SLayoutCase& c = GetParam();
    // The form as the template has it, before any layout.
    Open(c.kind, c.modelCode);
    ASSERT_EQ(Rows()->GetPortCount(), c.ports);
    const SSelectLayout& layout = SelectLayoutForKind(c.kind);
    for (UINT port = 0; port < c.maxPorts; ++port) {
        for (int id : layout.rowControls) {
            const int control = id + static_cast<int>(port);
            if (!Control(control))
                continue;
            EXPECT_EQ(Visible(control), port < c.ports) << "control " << control;
        }
    }
    // The control below the rows sits right under the last shown row: where it would be with
    // every row, less the height of the hidden ones.
    const int rowPitch = Top(c.firstRowControl + 1) - Top(c.firstRowControl);
    ASSERT_GT(rowPitch, 0);
    const int lastShownRow = Top(c.firstRowControl + static_cast<int>(c.ports) - 1);
    EXPECT_GT(Top(c.movedControl), lastShownRow);
    EXPECT_LT(Top(c.movedControl) - lastShownRow, rowPitch * 2) << "gap left by the hidden rows";
    EXPECT_TRUE(Visible(c.movedControl));
    EXPECT_TRUE(Enabled(c.movedControl));
    if (c.kind >= 2) {
        for (int id : {1074, 1075, 1076, 1077})
            EXPECT_EQ(Visible(id), c.runModeShown) << "control " << id;
        for (int id : {1078, 1081})
            EXPECT_TRUE(Visible(id)) << "control " << id;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SelectLayoutTest,
    ::testing::Values(SLayoutCase{0, 5, 4, 4, 750, 1460, false}, SLayoutCase{0, 4, 2, 4, 750, 1460, false},
                      SLayoutCase{1, 2, 2, 4, 750, 1460, false}, SLayoutCase{1, 7, 4, 4, 750, 1460, false},
                      SLayoutCase{2, 5, 2, 2, 750, 1081, true}, SLayoutCase{2, 4, 1, 2, 750, 1081, false},
                      SLayoutCase{3, 5, 2, 2, 750, 1081, false}, SLayoutCase{3, 0, 1, 2, 750, 1081, false}),
    [](const auto& info) {
        return "Kind" + std::to_string(info.param.kind) + "Model" + std::to_string(info.param.modelCode);
    });

TEST_F(SelectStateTest, TwoLowPressureRowsMoveTheButtonUpByTwoRows) {
    // The same form with four rows gives the distance the button moves with two.
    Open(0, 5);
    const int fourRowsTop = Top(1460);
    const int rowPitch = Top(751) - Top(750);
    Close();
    Open(0, 4);
    EXPECT_EQ(Top(1460), fourRowsTop - 2 * rowPitch);
    EXPECT_FALSE(Visible(752));
    EXPECT_FALSE(Visible(1003));
    EXPECT_FALSE(Visible(263));
}

TEST_F(SelectStateTest, WindowSizesInDialogFontUnits) {
    const TEXTMETRIC& metrics = GetDialogTextMetrics();
    const int line = metrics.tmHeight + metrics.tmExternalLeading;
    const int character = metrics.tmAveCharWidth;
    struct SCase {
        int kind;
        int modelCode;
        int lines;
        int characters;
    };
    for (const SCase& c : {SCase{0, 5, 42, 144}, SCase{0, 4, 22, 144}, SCase{2, 5, 35, 120},
                           SCase{2, 4, 25, 120}, SCase{3, 1, 35, 120}, SCase{1, 0, 22, 144}}) {
        config->SetModelCode(c.modelCode);
        std::shared_ptr<CAnalysisWizardType> type;
        if (c.kind >= 2)
            type = std::make_shared<CHPAnalysisWizardType>(c.kind - 2, unit);
        else
            type = std::make_shared<CLPAnalysisWizardType>(c.kind, unit);
        CAnalysisWizard sized(type, MakeSelectSampleStateFactory());
        EXPECT_EQ(sized.GetContentHeight(), c.lines * line) << "kind " << c.kind << " model " << c.modelCode;
        EXPECT_EQ(sized.GetContentWidth(), c.characters * character) << "kind " << c.kind;
    }
}

TEST_F(SelectStateTest, ButtonOneNeedsASampleAndNoErrors) {
    MakeSample("a.smp");
    Open(0, 5);
    // No field has an error, but nothing is chosen: the run cannot start.
    EXPECT_FALSE(View()->HasErrors());
    EXPECT_EQ(wizard->GetButtonEnabled(1), 0);
    View()->UpdateErrorState();
    EXPECT_EQ(wizard->GetButtonEnabled(1), 0);

    Choose(0, "a.smp");
    EXPECT_EQ(wizard->GetButtonEnabled(1), 1);

    // A mass out of range is the field's error: the run waits for it to be mended.
    Type(260, "-5", 800);
    EXPECT_TRUE(View()->HasErrors());
    EXPECT_EQ(wizard->GetButtonEnabled(1), 0);
    Type(260, "1.5", 800);
    EXPECT_FALSE(View()->HasErrors());
    EXPECT_EQ(wizard->GetButtonEnabled(1), 1);
}

TEST_F(SelectStateTest, ButtonOneCommitsTheFormAndStartsTheRun) {
    MakeSample("a.smp");
    MakeSample("b.smp");
    Open(0, 5);
    auto* type = dynamic_cast<CLPAnalysisWizardType*>(&wizard->GetType());
    ASSERT_NE(type, nullptr);
    BYTE part[104] = {};
    for (int port = 0; port < 4; ++port)
        part[4 * (22 + port)] = 1;
    type->GetPortMonitor().OnManualStatusPart1(part);
    Choose(0, "a.smp");
    Choose(1, "b.smp");
    Type(260, "2.25", 800);
    Type(801, "second", 800);
    wizard->OnButton(1);
    Settle();
    EXPECT_EQ(wizard->GetCurrentStateId(), CAnalysisWizard::kRunState);
    // What the form held was written into the samples and their files before the run.
    auto a = Reopen("a.smp");
    auto b = Reopen("b.smp");
    ASSERT_TRUE(a && b);
    EXPECT_DOUBLE_EQ(a->GetT2SampleInfo()->GetMasses().sampleMass.GetValue(), 2.25);
    EXPECT_EQ(b->GetText(), Text("second"));
}

TEST_F(SelectStateTest, ButtonThreeCancelsTheWizard) {
    MakeSample("a.smp", 16);
    Open(2, 5);
    Choose(0, "a.smp");
    wizard->OnButton(3);
    Settle();
    EXPECT_FALSE(wizard->IsActive());
    EXPECT_EQ(Samples()->CountLoadedSamples(), 0u);
}

TEST_F(SelectStateTest, TheStateSavesNothingInTheWizardRecord) {
    Open(0, 5);
    EXPECT_EQ(State()->GetSaveSize(), 0);
    std::ostringstream os;
    State()->Save(os);
    EXPECT_TRUE(os.str().empty());
}

} // namespace
