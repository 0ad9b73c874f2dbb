// Penetrometer and material files through the running program's File menu: each opens in a window
// of its own with its full editor, keeps what is typed, and opens read-only while another writer
// holds it.
#include "forms/FormTestSupport.h"
#include "tests/app/ShellTestSupport.h"
#include "tests/sample/MainFrameSupport.h"

#include "app/MainFrameBase.h"
#include "app/SampleServices.h"
#include "app/T410App.h"
#include "core/catalogue/FileManager.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/storage/CoordSubset.h"
#include "core/storage/SubsetOptions.h"
#include "forms/editors/Container.h"
#include "forms/editors/ContainerDocuments.h"
#include "platform/runtime/FileLock.h"
#include "platform/window/FileDialog.h"
#include "platform/window/Menu.h"
#include "platform/window/SimulatedInput.h"
#include "sample/document/T2Sample.h"
#include "sample/document/T2SampleServices.h"
#include "sample/material/T2MaterialProp.h"
#include "sample/material/editors/MaterialEditor.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "sample/measured/editors/PenPropEditor.h"
#include "support/TestHost.h"
#include "tests/core/ContainerCheck.h"
#include "tests/sample/SampleProgram.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

// Command ids of the Save and Open entries, as Menu() takes them.
constexpr UINT kSave = 1002;
constexpr UINT kOpen = 1052;

// Starts the program anew for each test and keeps the part files in the param folder under its
// home. A test writes a file directly, then works on it through the menu and the active window, as
// a user would.
class PartWindowsTest : public NSampleTest::CSampleProgramTest {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // program that did not start.
        ASSERT_NO_FATAL_FAILURE(StartProgram());
        std::filesystem::create_directories(home.Path() + "/param");
    }
    void TearDown() override { program.Stop(); }

    std::string PathOf(const std::string& name) const { return home.Path() + "/param/" + name; }
    CFileSpec SpecOf(const std::string& name) const {
        CStr path;
        path = PathOf(name);
        return CFileSpec(path);
    }
    std::string Bytes(const std::string& name) const {
        std::ifstream in(PathOf(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    CFileManager& Catalogue() const { return GetFileSubsystem()->GetCatalogue(); }
    // The file choice is queued before the command, because Open asks for the file while the
    // command is being handled.
    void OpenByMenu(const std::string& name) {
        CStr path;
        path = PathOf(name);
        files.Choose({path.Value()});
        ASSERT_TRUE(Menu(kOpen));
    }
    // Pending events are worked off after the close, so that a later ActiveContainer() no longer
    // finds the window.
    void CloseActive() {
        CContainer* window = ActiveContainer();
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->CloseForRelease(), 1);
        NPlatform::ProcessUiEvents();
        NPlatform::PumpMessages();
    }
    // Walks the child windows depth first, so controls nested inside other controls are checked
    // too.
    static void ExpectAllControlsDisabled(CWnd* page) {
        for (CWnd* child = page->GetTopWindow(); child; child = child->GetNextWindow()) {
            EXPECT_FALSE(child->IsWindowEnabled()) << "control " << child->GetDlgCtrlID();
            ExpectAllControlsDisabled(child);
        }
    }
};

TEST_F(PartWindowsTest, PenetrometerFileOpensEditsAndSavesThroughTheFileMenu) {
    {
        // The block ends this object's exclusive hold before the menu opens the same file for
        // editing.
        CT2PenetrometerProp pen(&Catalogue(), SpecOf("p1.pen"), HUB_EXCLUSIVE);
        pen.SetText(CStr(u"Pen 1 - 5 cc Bulb"));
        ASSERT_TRUE(pen.WriteToFile(CFileSpec::NullSpec()));
    }
    OpenByMenu("p1.pen");
    CContainer* window = ActiveContainer();
    ASSERT_NE(window, nullptr);
    auto* editor = dynamic_cast<CPenPropEditor*>(window->GetCurrentPage());
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(window->IsReadOnly());
    EXPECT_EQ(ControlText(*editor, CPenPropEditor::kFileCombo), u"Pen 1 - 5 cc Bulb");
    TypeInto(*editor, 103, u"11.5");
    FocusControl(*editor, 115);
    TypeInto(*editor, 115, u"4.5");
    // Moving the focus away makes field 115 hand over its text; Save could otherwise come before
    // the 4.5 reached the properties.
    FocusControl(*editor, 103);
    ASSERT_TRUE(Menu(kSave));
    EXPECT_FALSE(window->IsModified());
    CloseActive();
    EXPECT_EQ(ActiveContainer(), nullptr);

    EXPECT_EQ(NContainerCheck::CheckContainerFile(PathOf("p1.pen")), "");
    // A new object reads the file after the window has closed, so the values come from disk and
    // not from the editor. Field 103 is the constant and 115 the head pressure; the description
    // was not edited and must survive the save.
    CT2PenetrometerProp read(&Catalogue(), SpecOf("p1.pen"), HUB_READ);
    EXPECT_DOUBLE_EQ(read.m_constant.GetValue(), 11.5);
    EXPECT_DOUBLE_EQ(read.m_headPressure.GetValue(), 4.5);
    EXPECT_EQ(read.GetText(), CStr(u"Pen 1 - 5 cc Bulb"));
}

TEST_F(PartWindowsTest, MaterialFileOpensEditsAndSavesThroughTheFileMenu) {
    {
        CT2MaterialProp material(&Catalogue(), SpecOf("m1.mtp"), HUB_EXCLUSIVE);
        material.SetText(CStr(u"Zeolite"));
        ASSERT_TRUE(material.WriteToFile(CFileSpec::NullSpec()));
    }
    OpenByMenu("m1.mtp");
    CContainer* window = ActiveContainer();
    ASSERT_NE(window, nullptr);
    auto* editor = dynamic_cast<CMaterialEditor*>(window->GetCurrentPage());
    ASSERT_NE(editor, nullptr);
    // Field 146 is the surface area checked below; 113 only serves to take the focus so that the
    // typed value is handed over.
    TypeInto(*editor, 146, u"640");
    FocusControl(*editor, 113);
    ASSERT_TRUE(Menu(kSave));
    CloseActive();

    EXPECT_EQ(NContainerCheck::CheckContainerFile(PathOf("m1.mtp")), "");
    CT2MaterialProp read(&Catalogue(), SpecOf("m1.mtp"), HUB_READ);
    EXPECT_DOUBLE_EQ(read.betSurfaceArea.GetValue(), 640);
    EXPECT_EQ(read.GetText(), CStr(u"Zeolite"));
}

// The file's extension decides which kind of part the test writes; the name becomes the test's
// suffix.
struct SHeldCase {
    const char* name;
    const char* file;
};

class HeldPartFileTest : public PartWindowsTest, public testing::WithParamInterface<SHeldCase> {};

TEST_P(HeldPartFileTest, AFileAnotherWriterHoldsOpensReadOnlyAndStaysUnchanged) {
    const std::string name = GetParam().file;
    {
        if (name.ends_with(".pen")) {
            CT2PenetrometerProp pen(&Catalogue(), SpecOf(name), HUB_EXCLUSIVE);
            // With a blank run stored, an editable window would enable the blank-sample controls,
            // so this value gives the read-only check more to catch.
            pen.m_correctionType = CORRECTION_BLANK_RUN;
            ASSERT_TRUE(pen.WriteToFile(CFileSpec::NullSpec()));
        } else {
            CT2MaterialProp material(&Catalogue(), SpecOf(name), HUB_EXCLUSIVE);
            material.hasDensities = 1;
            ASSERT_TRUE(material.WriteToFile(CFileSpec::NullSpec()));
        }
    }
    const std::string before = Bytes(name);
    NPlatform::CFileLock other;
    // This lock plays the other writer. It is taken after the part object has gone and before the
    // menu opens the file, so that the window finds the file held when it opens.
    ASSERT_TRUE(other.Acquire(PathOf(name), false));
    OpenByMenu(name);
    CContainer* window = ActiveContainer();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsReadOnly());
    Editor* page = window->GetCurrentPage();
    ASSERT_NE(page, nullptr);
    ExpectAllControlsDisabled(page);
    // A refresh works out the state of the controls again, so the check is repeated after
    // refreshing both the window and the page.
    window->RefreshAll();
    page->RefreshAll();
    ExpectAllControlsDisabled(page);
    if (name == "held.pen") {
        const std::filesystem::path picture =
            std::filesystem::current_path() / "penetrometer_read_only_window.png";
        EXPECT_TRUE(window->SaveImage(picture.string()));
    }
    // The command is still accepted; what counts is that the bytes stay the same. Comparing inside
    // EXPECT_TRUE keeps a failure from printing the binary contents.
    ASSERT_TRUE(Menu(kSave));
    EXPECT_TRUE(Bytes(name) == before);
    // The lock is released before the window closes, so only the window's own read-only state can
    // keep the close from writing.
    other.Release();
    CloseActive();
    EXPECT_TRUE(Bytes(name) == before);
}

INSTANTIATE_TEST_SUITE_P(Files, HeldPartFileTest,
                         testing::Values(SHeldCase{"penetrometer", "held.pen"},
                                         SHeldCase{"material", "held.mtp"}),
                         [](const testing::TestParamInfo<SHeldCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
