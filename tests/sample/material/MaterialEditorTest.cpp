// The material editors: the full editor on a stand-alone material-properties file with its check
// boxes and density order, the material combo's all-or-nothing load, and the novice sub-editor
// with the full editor opened as a page beside the form.
#include "PartEditorFixture.h"

#include "forms/editors/MMMinMaxSubEditor.h"
#include "forms/fields/MMNumericEditField.h"
#include "tests/core/ContainerCheck.h"

#include <gtest/gtest.h>

namespace {

using namespace NPartEditorTest;

class MaterialEditorTest : public CPartEditorFixture {
protected:
    // Gives the current page as the full material editor, or null when the page is of another kind
    // or there is none.
    CMaterialEditor* Editor() const { return dynamic_cast<CMaterialEditor*>(page); }
};

// Types values through the real controls, saves, and then reads the file with a second object, so
// that what is checked comes from disk and not from the edited object.
TEST_F(MaterialEditorTest, MaterialFileOpensInItsOwnWindowAndKeepsTypedValues) {
    WriteMaterial("m.mtp", [](CT2MaterialProp& m) { m.SetText(Text("Silica gel")); });
    EditInOwnWindowAndSave(std::make_unique<CT2MaterialProp>(&catalogue, Spec("m.mtp"), HUB_EDIT_WRITE),
                           [&](CContainer&) {
                               ASSERT_NE(Editor(), nullptr) << "the window shows the full material editor";
                               TypeInto(*page, 146, u"350");
                               // The focus moves to another control after each typed value, so the
                               // field is left before the next step or the save.
                               FocusControl(*page, 113);
                               // The densities box has to be ticked first, because fields 140, 143
                               // and 160 are disabled while it is clear. The events are processed
                               // before typing so that the fields have had time to react.
                               NPlatform::SimulateClick(page->GetDlgItem(139));
                               NPlatform::ProcessUiEvents();
                               TypeInto(*page, 140, u"2.1");
                               FocusControl(*page, 143);
                               TypeInto(*page, 143, u"2.6");
                               FocusControl(*page, 160);
                               TypeInto(*page, 160, u"2.7");
                               FocusControl(*page, 146);
                           });

    // An empty string from the checker means that it found nothing wrong with the container's
    // structure.
    EXPECT_EQ(NContainerCheck::CheckContainerFile(PathOf("m.mtp")), "");
    // The file's attributes are stored apart from the record: attribute 2 names the kind of
    // content and attribute 4 repeats the material's text.
    EXPECT_EQ(FileAttribute("m.mtp", 2), Text("MtrlProp"));
    EXPECT_EQ(FileAttribute("m.mtp", 4), Text("Silica gel"));
    CT2MaterialProp read(&catalogue, Spec("m.mtp"), HUB_READ);
    EXPECT_DOUBLE_EQ(read.betSurfaceArea.GetValue(), 350);
    EXPECT_EQ(read.hasDensities, 1);
    EXPECT_DOUBLE_EQ(read.firstDensity.GetValue(), 2.1);
    EXPECT_DOUBLE_EQ(read.secondDensity.GetValue(), 2.6);
    EXPECT_DOUBLE_EQ(read.thirdDensity.GetValue(), 2.7);
}

// A check box and the ids of the value fields that follow its state.
struct SCheckCase {
    const char* name;
    int box;
    std::vector<int> followers;
};

class MaterialCheckBoxTest : public MaterialEditorTest, public testing::WithParamInterface<SCheckCase> {};

// The material is written with its default flags, which leave the boxes clear. The first click
// must enable the followers and mark the window as modified, and the second must disable them
// again.
TEST_P(MaterialCheckBoxTest, ValuesAreEnabledOnlyWhileTheirBoxIsTicked) {
    const SCheckCase& c = GetParam();
    WriteMaterial("m.mtp");
    CContainer* window = OpenMaterial("m.mtp");
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(PageChecked(c.box));
    for (int id : c.followers)
        EXPECT_FALSE(PageEnabled(id)) << id;
    ClickOnPage(c.box);
    EXPECT_TRUE(PageChecked(c.box));
    for (int id : c.followers)
        EXPECT_TRUE(PageEnabled(id)) << id;
    EXPECT_TRUE(window->IsModified());
    ClickOnPage(c.box);
    for (int id : c.followers)
        EXPECT_FALSE(PageEnabled(id)) << id;
}

INSTANTIATE_TEST_SUITE_P(Boxes, MaterialCheckBoxTest,
                         testing::Values(SCheckCase{"densities", 139, {140, 143, 160}},
                                         SCheckCase{"formation", 149, {150}},
                                         SCheckCase{"pressure", 155, {156}}),
                         [](const testing::TestParamInfo<SCheckCase>& info) {
                             return std::string(info.param.name);
                         });

// The order rule compares two fields, but the error is kept on the first density, even when the
// second is the one being edited.
TEST_F(MaterialEditorTest, FirstDensityAboveTheSecondIsMarkedWithError5) {
    // The flag is set in the file so that the density fields are already enabled when the window
    // opens.
    WriteMaterial("m.mtp", [](CT2MaterialProp& m) { m.hasDensities = 1; });
    CContainer* window = OpenMaterial("m.mtp");
    ASSERT_NE(window, nullptr);
    auto* first = dynamic_cast<CMMNumericEditField<double>*>(page->FindField(CMaterialEditor::kFirstDensity));
    ASSERT_NE(first, nullptr);
    TypeInto(*page, CMaterialEditor::kSecondDensity, u"2");
    FocusControl(*page, 146);
    // 3 is above the second density of 2, which gives error 5 on the first field and makes the
    // whole window report errors.
    TypeInto(*page, CMaterialEditor::kFirstDensity, u"3");
    FocusControl(*page, 146);
    EXPECT_EQ(first->GetErrorCode(), 5);
    EXPECT_TRUE(window->HasErrors());
    // Only the second field changes here. Leaving it must check the pair again and clear the error
    // on the first, since 3 and 3 are in order.
    TypeInto(*page, CMaterialEditor::kSecondDensity, u"3");
    FocusControl(*page, 146);
    EXPECT_EQ(first->GetErrorCode(), FIELD_ERROR_NONE) << "equal densities are accepted";
    EXPECT_FALSE(window->HasErrors());
}

// The bad file is tried first, while the properties are still untouched, so any part of it that
// leaked in would show up against the saved bytes.
TEST_F(MaterialEditorTest, ChosenFileFillsTheFieldsAndABadOneLeavesThemAlone) {
    WriteMaterial("good.mtp", [](CT2MaterialProp& m) {
        m.SetText(Text("Alumina"));
        m.betSurfaceArea.SetValue(123);
    });
    WriteDamaged("bad.mtp", kMaterialPropType);
    WriteMaterial("m.mtp", [](CT2MaterialProp& m) { m.SetText(Text("Garnet B")); });
    CContainer* window = OpenMaterial("m.mtp");
    ASSERT_NE(window, nullptr);

    const std::string before = StreamOf(*material);
    // Earlier messages are dropped, so that a message naming bad.mtp can only come from the browse
    // that follows.
    answers.shown.clear();
    BrowseInCombo(*page, CMaterialEditor::kFileCombo, "bad.mtp");
    // The streams are binary, so they are compared inside EXPECT_TRUE; EXPECT_EQ would print both
    // of them on a failure.
    EXPECT_TRUE(StreamOf(*material) == before) << "the properties are byte for byte as they were";
    EXPECT_EQ(ControlText(*page, CMaterialEditor::kFileCombo), u"Garnet B");
    EXPECT_FALSE(window->IsModified());
    EXPECT_TRUE(SawFileNamed("bad.mtp"));

    BrowseInCombo(*page, CMaterialEditor::kFileCombo, "good.mtp");
    EXPECT_DOUBLE_EQ(material->betSurfaceArea.GetValue(), 123);
    // The control may show more than the bare number, so the test looks for the digits inside its
    // text.
    EXPECT_NE(ControlText(*page, 146).find(u"123"), std::u16string::npos);
    EXPECT_EQ(ControlText(*page, CMaterialEditor::kFileCombo), u"Alumina");
    EXPECT_TRUE(window->IsModified());
}

// All three flags are set, so the value fields would be enabled in an editable window. That leaves
// the read-only state as the reason for them to be disabled, also after a refresh.
TEST_F(MaterialEditorTest, ReadOnlyWindowKeepsEveryControlDisabled) {
    WriteMaterial("m.mtp", [](CT2MaterialProp& m) {
        m.hasDensities = 1;
        m.hasPressure = 1;
        m.hasFormationFactor = 1;
    });
    CContainer* window = OpenMaterial("m.mtp", true);
    ASSERT_NE(window, nullptr);
    ExpectPageDisabledThroughRefresh(*window, {133, 146, 139, 140, 143, 160, 149, 150, 155, 156, 113, 116});
}

TEST_F(MaterialEditorTest, FullEditorPicture) {
    WriteMaterial("m.mtp", [](CT2MaterialProp& m) {
        m.SetText(Text("Silica gel 60"));
        // The densities rise from 2.1 to 2.3, so no order error appears in the picture. Formation
        // stays off, which puts enabled and disabled values side by side.
        m.hasDensities = 1;
        m.firstDensity.SetValue(2.1);
        m.secondDensity.SetValue(2.2);
        m.thirdDensity.SetValue(2.3);
        m.hasPressure = 1;
    });
    CContainer* window = OpenMaterial("m.mtp");
    ASSERT_NE(window, nullptr);
    Snapshot(*window, "material_editor.png");
}

// --- the novice sub-editor ----------------------------------------------------------------------

TEST_F(MaterialEditorTest, NoviceComboLoadsAGoodFileAndLeavesABadOneAlone) {
    WriteMaterial("good.mtp", [](CT2MaterialProp& m) {
        m.SetText(Text("Alumina"));
        m.betSurfaceArea.SetValue(123);
    });
    WriteDamaged("bad.mtp", kMaterialPropType);
    CContainer* window = OpenHost();
    ASSERT_NE(window, nullptr);
    const std::string before = StreamOf(*parts->material);
    answers.shown.clear();
    BrowseInCombo(*host, kHostMaterialCombo, "bad.mtp");
    EXPECT_TRUE(StreamOf(*parts->material) == before);
    EXPECT_FALSE(window->IsModified());
    EXPECT_TRUE(SawFileNamed("bad.mtp"));

    BrowseInCombo(*host, kHostMaterialCombo, "good.mtp");
    EXPECT_EQ(parts->material->GetText(), Text("Alumina"));
    EXPECT_DOUBLE_EQ(parts->material->betSurfaceArea.GetValue(), 123);
    EXPECT_EQ(ControlText(*host, kHostMaterialCombo), u"Alumina");
    EXPECT_TRUE(window->IsModified());
}

// While the full editor is open it works on the same material as the form, so the form's combo
// stays disabled until the page has closed.
TEST_F(MaterialEditorTest, NoviceComboWaitsWhileTheFullEditorIsOpen) {
    CContainer* window = OpenHost();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(PageEnabled(kHostMaterialCombo));
    ClickOnPage(CNoviceMaterialEditor::kEditButton);
    CMaterialEditor* full = host->material->GetFullEditor();
    ASSERT_NE(full, nullptr);
    ASSERT_EQ(window->GetChildCount(), 1);
    CContainer* child = window->GetChildContainer(0);
    Snapshot(*child, "material_page_beside_form.png");
    EXPECT_NE(std::find(shell.documents.begin(), shell.documents.end(), child), shell.documents.end())
        << "the page is listed among the document windows while it is open";
    EXPECT_FALSE(PageEnabled(kHostMaterialCombo));
    host->RefreshAll();
    EXPECT_FALSE(PageEnabled(kHostMaterialCombo)) << "a refresh of the form keeps it waiting";
    ClickOnPage(CNoviceMaterialEditor::kEditButton);
    EXPECT_EQ(window->GetChildCount(), 1) << "the open editor is brought forward, not opened twice";
    Snapshot(*window, "material_novice_with_full_editor.png");

    TypeInto(*full, 146, u"77");
    // Leaves the field before closing, so that 77 has been taken over when the page goes away.
    FocusControl(*full, 113);
    ASSERT_TRUE(child->Close(true));
    // The assertions below wait until the pending events and messages have been handled, because
    // they look at the state after the page's teardown.
    NPlatform::ProcessUiEvents();
    NPlatform::PumpMessages();
    EXPECT_EQ(host->material->GetFullEditor(), nullptr);
    EXPECT_TRUE(PageEnabled(kHostMaterialCombo));
    EXPECT_DOUBLE_EQ(parts->material->betSurfaceArea.GetValue(), 77);
    // Only the pointer value is compared. The window has been closed by now, so child must not be
    // dereferenced.
    EXPECT_EQ(std::find(shell.documents.begin(), shell.documents.end(), child), shell.documents.end());
}

TEST_F(MaterialEditorTest, FullEditorBesideAReadOnlyFormIsReadOnly) {
    CContainer* window = OpenHost(true);
    ASSERT_NE(window, nullptr);
    // Opened by a direct call, not by a click on the form's button as in the other tests.
    host->material->OpenFullEditor();
    NPlatform::ProcessUiEvents();
    CMaterialEditor* full = host->material->GetFullEditor();
    ASSERT_NE(full, nullptr);
    // The refresh gives the editor a chance to enable controls again; none of them may take it.
    full->RefreshAll();
    for (int id : {133, 146, 139, 140, 143, 160, 149, 150, 155, 156, 113, 116})
        EXPECT_FALSE(full->GetDlgItem(id)->IsWindowEnabled()) << id;
    window->GetChildContainer(0)->DestroyWindow();
    NPlatform::ProcessUiEvents();
    NPlatform::PumpMessages();
    // Closing the page ends the waiting, but the combo stays disabled because the form itself is
    // read-only.
    EXPECT_FALSE(PageEnabled(kHostMaterialCombo));
}

TEST_F(MaterialEditorTest, ClosingTheHostWindowWithTheFullEditorOpenLeavesNothingBehind) {
    CContainer* window = OpenHost();
    ASSERT_NE(window, nullptr);
    ClickOnPage(CNoviceMaterialEditor::kEditButton);
    // Two different sub-editors each open a page, so destroying the host has to take down more
    // than one child and remove every entry from the shell's document list.
    ClickOnPage(CNovicePenPropSubEditor::kEditButton);
    ASSERT_EQ(window->GetChildCount(), 2);
    window->DestroyWindow();
    NPlatform::ProcessUiEvents();
    NPlatform::PumpMessages();
    EXPECT_TRUE(shell.documents.empty());
}

} // namespace
