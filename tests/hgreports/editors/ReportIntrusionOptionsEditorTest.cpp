// The intrusion-report options page: opened once from button 539 of the report-options page on
// the list's main graph, the compressibility choice hidden by option flag 23, the range limits only
// when the page stands alone, the observer told at once, and revert putting the graph back.
#include "ReportOptionsWindow.h"

#include "app/OptionKeyNotify.h"
#include "forms/editors/MMMinMaxSubEditor.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/fields/MMStaticField.h"
#include "hgreports/editors/ReportIntrusionOptionsEditor.h"
#include "hgreports/lists/HgReportListBase.h"
#include "sample/report/T2ReportParams.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace NCondEditorTest;

// Checks the intrusion options page in its two forms: opened by button 539 with range limits and
// no observer, or built directly with the graph editor's template and an observer. The recording
// observer keeps the values it is told in order, so a test can compare the exact sequence. Both
// forms edit the same parameters and the graph at position 2 of the report list, and the tests
// read those objects after each click. The page opener and option flag 23 are program-wide, so the
// fixture puts the opener back and clears the flag. A further fixture checks that read-only
// windows keep the fields of such pages disabled.
class CRecordingObserver : public IIntrusionOptionsObserver {
public:
    void OnFieldChanged(int value) override { fields.push_back(value); }
    void OnRangeChanged(int value) override { ranges.push_back(value); }
    std::vector<int> fields;
    std::vector<int> ranges;
};

class IntrusionOptionsEditorTest : public CReportOptionsWindowFixture {
protected:
    // Button 539 reaches the page through this opener, so it is installed before any window opens
    // and the previous one is kept for the destructor.
    IntrusionOptionsEditorTest()
        : previousOpener(CReportOptsEditor::SetIntrusionPageOpener(&OpenIntrusionOptionsPage)) {}
    // Clears flag 23 whether or not the test set it, so a test that fails halfway does not leave
    // it on for the next.
    ~IntrusionOptionsEditorTest() override {
        CReportOptsEditor::SetIntrusionPageOpener(previousOpener);
        ClearOptionKeyFlag(23);
    }
    void SetUp() override { OpenWindow(); }

    CPorosimetryGraph* MainGraph() {
        return dynamic_cast<CPorosimetryGraph*>(GetHgReportList(*options)->GetReport(2));
    }
    CReportIntrusionOptionsEditor* OpenFromButton() {
        Press(*page, 539);
        return ChildPage<CReportIntrusionOptionsEditor>(CReportIntrusionOptionsEditor::kTemplate);
    }
    // The graph editor's way: the other template, with an observer.
    CReportIntrusionOptionsEditor* OpenWithObserver() {
        // The child frame has to exist first, because the editor is given its container; the frame
        // is activated only once the editor is in it.
        const int index = container->AddChildContainer(page, nullptr);
        auto* editor = new CReportIntrusionOptionsEditor(&options->GetParams(), MainGraph(), page,
                                                         CReportIntrusionOptionsEditor::kGraphEditorTemplate,
                                                         container->GetChildContainer(index), &observer);
        container->ActivateChildContainer(index);
        NPlatform::ProcessUiEvents();
        return editor;
    }
    // A missing control counts as not visible.
    bool Visible(CWnd& form, int id) {
        CWnd* control = form.GetDlgItem(id);
        return control && control->IsWindowVisible();
    }

    CReportOptsEditor::IntrusionPageOpener previousOpener;
    CRecordingObserver observer;
};

TEST_F(IntrusionOptionsEditorTest, ButtonOpensThePageOnceOnTheMainGraph) {
    CReportIntrusionOptionsEditor* editor = OpenFromButton();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetGraph(), MainGraph());
    const int pages = container->GetChildCount();
    Press(*page, 539);
    EXPECT_EQ(container->GetChildCount(), pages);
    // These are the range limit fields. The page built for an observer must have none of them, as
    // a later test checks with the same ids.
    for (int id : {3161, 3162, 3173, 3174, 3177, 3178})
        EXPECT_NE(editor->FindField(id), nullptr) << id;
    EXPECT_TRUE(Visible(*editor, 2340));
    Snapshot(*editor, "intrusion_options_page.png");
}

TEST_F(IntrusionOptionsEditorTest, ChecksWriteTheParametersAndTheSourceFollowsTheCorrection) {
    // Set before the page opens, so that the source choice 2342 starts disabled.
    options->GetParams().correctCompressibility = 0;
    CReportIntrusionOptionsEditor* editor = OpenFromButton();
    ASSERT_NE(editor, nullptr);
    const auto enabled = [&](int id) { return editor->GetDlgItem(id)->IsWindowEnabled(); };
    EXPECT_FALSE(enabled(2342));
    // The old value is kept for comparison, so the check does not depend on which option is the
    // default.
    const WORD before = options->GetParams().reductionOptionA;
    Press(*editor, 104);
    EXPECT_NE(options->GetParams().reductionOptionA, before);
    // Turning the correction on enables 2342, which is why this press has to come before the one
    // on 2342.
    Press(*editor, 2340);
    EXPECT_EQ(options->GetParams().correctCompressibility, 1);
    EXPECT_TRUE(enabled(2342));
    Press(*editor, 2342);
    EXPECT_EQ(options->GetParams().compressibilitySource, COMPRESSIBILITY_FROM_MATERIAL_LINEAR);
    EXPECT_TRUE(observer.fields.empty()) << "no observer from the report options";
}

TEST_F(IntrusionOptionsEditorTest, PreviousGenerationFlagHidesTheCorrection) {
    // Has to be set before the page opens; the fixture's destructor clears it.
    SetOptionKeyFlag(23);
    CReportIntrusionOptionsEditor* editor = OpenFromButton();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(Visible(*editor, 2340));
    EXPECT_FALSE(editor->GetDlgItem(2341)->IsWindowEnabled());
}

TEST_F(IntrusionOptionsEditorTest, WithAnObserverNoLimitsAndEveryChangeIsToldAtOnce) {
    CReportIntrusionOptionsEditor* editor = OpenWithObserver();
    for (int id : {3161, 3162, 3173, 3174, 3177, 3178})
        EXPECT_EQ(editor->FindField(id), nullptr) << id;
    Press(*editor, 3182);
    EXPECT_EQ(MainGraph()->GetRangeKind(), RANGE_KIND_PORE_SIZE);
    // The comparison with a one-element list also checks that the observer was told once and not
    // twice.
    EXPECT_EQ(observer.ranges, std::vector<int>{RANGE_KIND_PORE_SIZE});
    Press(*editor, 105);
    EXPECT_EQ(observer.fields, std::vector<int>{options->GetParams().reductionOptionB});
}

TEST_F(IntrusionOptionsEditorTest, RevertPutsBackTheRangeTheGraphHadWhenThePageOpened) {
    CPorosimetryGraph* graph = MainGraph();
    // Taken as plain values before the page opens, so the edits below cannot alter what they are
    // compared with.
    const double pressureMin = graph->GetPressureRange().first.GetValue();
    const WORD kind = graph->GetRangeKind();
    CReportIntrusionOptionsEditor* editor = OpenFromButton();
    ASSERT_NE(editor, nullptr);
    TypeInto(*editor, 3161, u"5");
    // Moving the focus to the next field makes the page take over the 5 typed into 3161.
    FocusControl(*editor, 3162);
    Press(*editor, 3183);
    // These two assertions show that the edits reached the graph; without them a revert that did
    // nothing could pass.
    ASSERT_DOUBLE_EQ(graph->GetPressureRange().first.GetValue(), 5.0);
    ASSERT_EQ(graph->GetRangeKind(), RANGE_KIND_PARTICLE_SIZE);
    editor->RevertData();
    EXPECT_DOUBLE_EQ(graph->GetPressureRange().first.GetValue(), pressureMin);
    EXPECT_EQ(graph->GetRangeKind(), kind);

    CReportIntrusionOptionsEditor* observed = OpenWithObserver();
    // Drops whatever was reported while the page opened, so the one entry expected below comes
    // from the revert. The braces make a list holding the value 0, not an empty one.
    observer.ranges.clear();
    observed->RevertData();
    EXPECT_EQ(observer.ranges, std::vector<int>{0});
}

// Uses the window fixture without the page opener, because the test calls the opening functions
// directly.
class ReadOnlyOptionPagesTest : public CReportOptionsWindowFixture {};

// The pages a report-options window opens (here opened directly: a read-only window keeps the
// buttons that open them disabled) keep every field disabled after attaching and after a refresh.
TEST_F(ReadOnlyOptionPagesTest, EveryFieldStaysDisabled) {
    OpenWindow({}, true);
    auto* graph = dynamic_cast<CPorosimetryGraph*>(GetHgReportList(*options)->GetReport(2));
    ASSERT_NE(graph, nullptr);
    ASSERT_TRUE(OpenIntrusionOptionsPage(*page, *container));
    ASSERT_TRUE(graph->Edit(container));
    ASSERT_TRUE(options->GetParams().refFiles.OpenEditor(*page, nullptr, CFileSpec::NullSpec()));
    NPlatform::ProcessUiEvents();
    // Confirms that all three pages are open, so the loops below cannot pass for lack of pages.
    ASSERT_EQ(container->GetChildCount(), 3);
    // An assertion that fails inside this lambda leaves the lambda only, and the test goes on.
    const auto expectAllDisabled = [&](const char* when) {
        for (int c = 0; c < container->GetChildCount(); ++c) {
            Editor* editor = container->GetChildContainer(c)->GetCurrentPage();
            ASSERT_NE(editor, nullptr);
            for (int i = 0; i < editor->GetFieldCount(); ++i) {
                CMMField* field = editor->GetFieldAt(i);
                // Fields without a control are skipped, and so are static fields, whose enabled
                // state does not matter for editing.
                if (CWnd* control = field->GetControl();
                    control && dynamic_cast<CMMStaticField*>(field) == nullptr) {
                    EXPECT_FALSE(control->IsWindowEnabled())
                        << editor->GetTemplateId() << " " << when << " field " << field->GetControlId();
                }
            }
        }
    };
    expectAllDisabled("after attaching");
    // A refresh applies the pages' enable rules again, and in a read-only window these must not
    // switch a field back on.
    for (int c = 0; c < container->GetChildCount(); ++c)
        container->GetChildContainer(c)->RefreshAll();
    expectAllDisabled("after a refresh");
}

} // namespace
