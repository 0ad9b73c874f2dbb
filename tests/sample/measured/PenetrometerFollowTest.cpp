// A new sample's window follows the penetrometer file its sample was filled from, and only that one:
// a copy of that file, which bears the same name inside, calibrated and stored on its own, leaves
// the sample's penetrometer as it was; a calibration stored into the sample's own file reaches it.
#include "tests/sample/document/SampleAppFixture.h"

#include "core/catalogue/FileSubsystem.h"
#include "sample/conditions/editors/CondFileCombo.h"
#include "sample/document/T2Sample.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "sample/measured/editors/NovicePenPropSubEditor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace NSampleAppTest;

constexpr char16_t kDemoName[] = u"DEMO1 - 5 cc Bulb, 1.131 cc Stem, Powder";
constexpr int kFullVolume = 109;

class PenetrometerFollowTest : public CSampleAppFixture {
protected:
    // The program folder as a new installation has it: the parameter files in their own folder.
    void SetUp() override {
        std::filesystem::create_directories(home.Path() + "/param");
        CSampleAppFixture::SetUp();
    }
    CFileSpec PenSpec(const std::string& name) const {
        CFileSpec spec;
        spec.SetFolder(GetFileSubsystem()->FindSelectorInfo(7).GetFolder());
        spec.SetFileName(CStr(std::u16string(name.begin(), name.end())));
        return spec;
    }
    // The demonstration penetrometer, and the program's default sample filled from it.
    void MakeDemoPenetrometer() {
        const CFileSpec spec = PenSpec("Demo 5cc powder.PEN");
        std::filesystem::create_directories(std::filesystem::path(spec.GetLocalPath()).parent_path());
        {
            CT2PenetrometerProp pen(&GetFileSubsystem()->GetCatalogue(), spec, HUB_EXCLUSIVE);
            ASSERT_TRUE(pen.IsBound());
            pen.SetText(CStr(kDemoName));
            pen.m_constant.SetValue(10.79);
            pen.m_penVolume.SetValue(6.1);
            pen.m_stemVolume.SetValue(1.131);
            pen.m_assemblyMass.SetValue(66.5);
            ASSERT_TRUE(pen.WriteToFile(CFileSpec::NullSpec()));
        }
        auto* sample = dynamic_cast<CT2DefaultSample*>(GetFileSubsystem()->GetDefaultObject(0));
        ASSERT_NE(sample, nullptr) << "the program has its default sample";
        ASSERT_TRUE(LoadSubsetFromFile(*sample->GetPenetrometerProp(), spec));
    }
    // What the calibration's Store does: the file opened on its own, its volume and mass set, written.
    void Store(const std::string& name, double volume, double mass) {
        CT2PenetrometerProp pen(&GetFileSubsystem()->GetCatalogue(), PenSpec(name), HUB_EXCLUSIVE);
        ASSERT_TRUE(pen.IsBound()) << name;
        pen.m_penVolume.SetValue(volume);
        pen.m_assemblyMass.SetValue(mass);
        ASSERT_TRUE(pen.WriteToFile(CFileSpec::NullSpec())) << name;
        NPlatform::ProcessUiEvents();
        NPlatform::PumpMessages();
    }
    // The shown control with the identifier anywhere in the window.
    static CWnd* Shown(CWnd& window, int id) {
        for (CWnd* child = window.GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
            if (child->GetDlgCtrlID() == id && child->IsWindowVisible())
                return child;
            if (CWnd* found = Shown(*child, id))
                return found;
        }
        return nullptr;
    }
    // Penetrometer… clicked: the bulb volume its page shows; the page closed again.
    static std::u16string ShownBulbVolume(CContainer& window) {
        CWnd* button = Shown(window, CNovicePenPropSubEditor::kEditButton);
        if (!button)
            return u"(no Penetrometer... button)";
        NPlatform::SimulateClick(button);
        NPlatform::ProcessUiEvents();
        NPlatform::PumpMessages();
        if (window.GetChildCount() != 1)
            return u"(no penetrometer page)";
        CContainer* page = window.GetChildContainer(0);
        CWnd* editor = page ? page->GetCurrentPage() : nullptr;
        std::u16string text = editor ? ControlText(*editor, kFullVolume) : u"(no editor)";
        text.erase(0, text.find_first_not_of(u' '));
        if (page)
            page->Close(true);
        NPlatform::ProcessUiEvents();
        NPlatform::PumpMessages();
        return text;
    }
};

TEST_F(PenetrometerFollowTest, ACalibratedCopyLeavesTheSampleAndItsOwnFileReachesIt) {
    ASSERT_NO_FATAL_FAILURE(MakeDemoPenetrometer());
    // The operator's copy of the demonstration file, to calibrate as a penetrometer of its own.
    std::filesystem::copy_file(PenSpec("Demo 5cc powder.PEN").GetLocalPath(),
                               PenSpec("P-0043.PEN").GetLocalPath());

    CContainer* window = NewSampleWindow();
    ASSERT_NE(window, nullptr);
    CT2Sample* sample = SampleOf(window);
    ASSERT_NE(sample, nullptr);
    const CT2PenetrometerProp* pen = sample->GetPenetrometerProp();
    ASSERT_NE(pen, nullptr);
    ASSERT_EQ(pen->GetText(), CStr(kDemoName));
    ASSERT_EQ(pen->m_penVolume.GetValue(), 6.1);
    const bool modifiedBefore = window->IsModified();

    ASSERT_NO_FATAL_FAILURE(Store("P-0043.PEN", 6.105, 66.8));
    EXPECT_EQ(pen->m_penVolume.GetValue(), 6.1) << "the copy is not the sample's file";
    EXPECT_EQ(pen->m_assemblyMass.GetValue(), 66.5);
    EXPECT_EQ(window->IsModified(), modifiedBefore);
    EXPECT_EQ(ShownBulbVolume(*window), u"6.1000");

    ASSERT_NO_FATAL_FAILURE(Store("Demo 5cc powder.PEN", 6.2, 67.0));
    EXPECT_EQ(pen->m_penVolume.GetValue(), 6.2) << "the sample's own file";
    EXPECT_EQ(pen->m_assemblyMass.GetValue(), 67.0);
    EXPECT_TRUE(window->IsModified());
    EXPECT_EQ(ShownBulbVolume(*window), u"6.2000");

    // Once more: the copy stored again still does not reach the sample.
    ASSERT_NO_FATAL_FAILURE(Store("P-0043.PEN", 6.3, 68.0));
    EXPECT_EQ(pen->m_penVolume.GetValue(), 6.2);
}

} // namespace
