// A new sample's window follows the penetrometer file it knows as its own, and only that one: the
// one file that bears its penetrometer's name, else the one chosen in its window. Copies that bear
// the name alike leave the sample as it was, whichever is stored first, until the operator chooses
// one; then a Store into that file reaches the sample and a Store into the other does not. The
// window asks nothing while it is built, however many files of the parameter folder are unread.
#include "tests/sample/document/SampleAppFixture.h"

#include "core/catalogue/FileSubsystem.h"
#include "sample/conditions/editors/CondFileCombo.h"
#include "sample/document/T2Sample.h"
#include "sample/material/T2MaterialProp.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "sample/measured/editors/NovicePenPropSubEditor.h"
#include "support/ScreenDialogs.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace NSampleAppTest;

constexpr char16_t kDemoName[] = u"DEMO1 - 5 cc Bulb, 1.131 cc Stem, Powder";
constexpr int kFullVolume = 109;
constexpr int kSamplePenCombo = 1107;

// Every box the program puts on the screen while it lives: its text noted, and closed as the
// operator closes it.
class CBoxesOnScreen : public QObject {
public:
    CBoxesOnScreen() { qApp->installEventFilter(this); }
    ~CBoxesOnScreen() override { qApp->removeEventFilter(this); }
    CBoxesOnScreen(const CBoxesOnScreen&) = delete;
    CBoxesOnScreen& operator=(const CBoxesOnScreen&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = event->type() == QEvent::Show ? qobject_cast<QMessageBox*>(watched) : nullptr;
        if (!box)
            return false;
        texts.push_back(box->text().toStdString());
        QTimer::singleShot(0, box, [shown = QPointer<QMessageBox>(box)] {
            if (shown)
                shown->reject();
        });
        return false;
    }

    std::vector<std::string> texts;
};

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

TEST_F(PenetrometerFollowTest, CopiesAreNotFollowedUntilTheOwnFileIsChosenInTheWindow) {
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

    // Either file may be the one the sample came from: neither Store reaches it.
    ASSERT_NO_FATAL_FAILURE(Store("P-0043.PEN", 6.105, 66.8));
    ASSERT_NO_FATAL_FAILURE(Store("Demo 5cc powder.PEN", 6.2, 67.0));
    ASSERT_NO_FATAL_FAILURE(Store("P-0043.PEN", 6.0165, 66.9));
    EXPECT_EQ(pen->m_penVolume.GetValue(), 6.1);
    EXPECT_EQ(pen->m_assemblyMass.GetValue(), 66.5);
    EXPECT_EQ(window->IsModified(), modifiedBefore);
    EXPECT_EQ(ShownBulbVolume(*window), u"6.1000");

    // Chosen in the window by its path, the demonstration file is the sample's own.
    CWnd* combo = Shown(*window, kSamplePenCombo);
    ASSERT_NE(combo, nullptr);
    files.Choose({NPlatform::Utf8ToUtf16(PenSpec("Demo 5cc powder.PEN").GetLocalPath())});
    combo->SetFocus();
    NPlatform::ProcessUiEvents();
    NPlatform::SimulateKey(VK_END);
    NPlatform::ProcessUiEvents();
    NPlatform::PumpMessages();
    ASSERT_EQ(pen->m_penVolume.GetValue(), 6.2) << "the chosen file's volume";

    ASSERT_NO_FATAL_FAILURE(Store("P-0043.PEN", 6.3, 68.0));
    EXPECT_EQ(pen->m_penVolume.GetValue(), 6.2) << "the copy is not the sample's file";
    ASSERT_NO_FATAL_FAILURE(Store("Demo 5cc powder.PEN", 6.164, 67.5));
    EXPECT_EQ(pen->m_penVolume.GetValue(), 6.164) << "the sample's own file";
    EXPECT_EQ(pen->m_assemblyMass.GetValue(), 67.5);
    EXPECT_TRUE(window->IsModified());
    EXPECT_EQ(ShownBulbVolume(*window), u"6.1640");
}

// A parameter folder whose files the program has not read yet, more than a folder walk reads before
// it would ask whether to go on: File > New Sample opens the window without a box on the screen.
TEST_F(PenetrometerFollowTest, ANewSampleWindowAsksNothingOfAFolderOfUnreadFiles) {
    ASSERT_NO_FATAL_FAILURE(MakeDemoPenetrometer());
    const CFileSpec material = PenSpec("Sand.MTP");
    {
        CT2MaterialProp sand(&GetFileSubsystem()->GetCatalogue(), material, HUB_EXCLUSIVE);
        ASSERT_TRUE(sand.IsBound());
        sand.SetText(CStr(u"Sand"));
        ASSERT_TRUE(sand.WriteToFile(CFileSpec::NullSpec()));
    }
    // The lab's penetrometers and materials, put into the folder by hand.
    const std::string folder = std::filesystem::path(material.GetLocalPath()).parent_path().string();
    for (int i = 0; i < 150; ++i) {
        const std::string number = std::to_string(1000 + i);
        std::filesystem::copy_file(PenSpec("Demo 5cc powder.PEN").GetLocalPath(),
                                   folder + "/P-" + number + ".PEN");
        std::filesystem::copy_file(material.GetLocalPath(), folder + "/M-" + number + ".MTP");
    }

    std::vector<std::string> shown;
    CContainer* window = nullptr;
    {
        // The program's own boxes, on the screen.
        messages.reset();
        const CScreenDialogs screen;
        CBoxesOnScreen boxes;
        window = NewSampleWindow();
        shown = boxes.texts;
    }
    messages.emplace();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(SampleOf(window), nullptr);
    EXPECT_TRUE(shown.empty()) << shown.front();
}

} // namespace
