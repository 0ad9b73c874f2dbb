// The sample windows of the running program worked with Alt+letter: in each view and on each tab
// every letter leads to one control only (the frame's buttons included), and a label's letter
// leads to the field it labels, which takes the focus (a greyed field's label bears none).
#include "RunningProgram.h"

#include "forms/editors/Container.h"
#include "forms/fields/MMButtonField.h"
#include "platform/controls/Button.h"
#include "platform/controls/Static.h"
#include "platform/window/FileDialog.h"
#include "platform/window/MdiFrameWnd.h"
#include "sample/document/T2Sample.h"
#include "sample/measured/T2CollectedData.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "tests/app/MenuBarSupport.h"

#include <map>
#include <string>
#include <vector>

namespace NEndToEnd {
namespace {

constexpr UINT kNewSampleCommand = 1293;
constexpr UINT kEditDefaultSampleCommand = 1033;
constexpr UINT kFileOpenCommand = 1052;
constexpr int kDataFolder = 1;

// The letter a control's text marks with "&", 0 for none ("&&" is a plain "&").
char16_t MarkedLetter(const std::u16string& s) {
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        if (s[i] != u'&')
            continue;
        if (s[i + 1] == u'&') {
            ++i;
            continue;
        }
        const char16_t c = s[i + 1];
        return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
    }
    return 0;
}

std::string Narrow(const std::u16string& text) {
    return CStr(text).GetNarrow();
}

struct SMarked {
    CWnd* control;
    bool label;
};

class SampleWindowMnemonicsTest : public CRunningProgram {
protected:
    CMDIFrameWnd& Main() const { return dynamic_cast<CMDIFrameWnd&>(*frame); }
    CContainer* Open(UINT command) {
        zMenu* menu = app->GetMenuHub();
        menu->Fire(menu, MENU_EVENT_COMMAND, command);
        Settle();
        return dynamic_cast<CContainer*>(Main().MDIGetActive());
    }

    // Every shown label and button under the window that marks a letter, by letter; a greyed one
    // too, as it takes its letter once it is enabled (the Report button of a saved sample).
    static void Collect(CWnd& window, std::map<char16_t, std::vector<SMarked>>& marked) {
        for (CWnd* child = window.GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
            if (!child->IsWindowVisible())
                continue;
            const bool label = dynamic_cast<CStatic*>(child) != nullptr;
            if (label || dynamic_cast<CButton*>(child)) {
                if (const char16_t letter = MarkedLetter(child->GetWindowText()))
                    marked[letter].push_back({child, label});
                continue;
            }
            Collect(*child, marked);
        }
    }

    // The view shown now: one control per letter, and each label's letter puts the focus on the
    // field right after the label.
    void CheckShownView(CContainer& window, const std::string& view) {
        SCOPED_TRACE(view);
        std::map<char16_t, std::vector<SMarked>> marked;
        Collect(window, marked);
        EXPECT_GT(marked.size(), 3U) << "the view's controls are found";
        for (const auto& [letter, controls] : marked) {
            std::string names;
            for (const SMarked& m : controls)
                names += " \"" + Narrow(m.control->GetWindowText()) + "\"";
            EXPECT_EQ(controls.size(), 1U) << "Alt+" << static_cast<char>(letter) << " is borne by" << names;
        }
        for (const auto& [letter, controls] : marked) {
            if (controls.size() != 1 || !controls.front().label)
                continue;
            CWnd* label = controls.front().control;
            CWnd* field = label->GetWindow(GW_HWNDNEXT);
            while (field && dynamic_cast<CStatic*>(field))
                field = field->GetWindow(GW_HWNDNEXT);
            ASSERT_NE(field, nullptr);
            SCOPED_TRACE(Narrow(label->GetWindowText()));
            CWnd* before = window.GetCloseButton();
            before->SetFocus();
            Settle();
            NPlatform::SimulateKey(letter, false, false, true);
            Settle();
            const CWnd* focus = CWnd::GetFocus();
            EXPECT_TRUE(field->IsWindowEnabled()) << "a label bears a letter only where its field takes it";
            EXPECT_TRUE(focus == field || (focus && focus->GetParent() == field))
                << "the focus is on the labelled field";
        }
    }

    NPlatform::CScriptedFileDialogRunner files;
    NPlatform::CScopedFileDialogRunner filesScope{files};

    void CheckEveryView(CContainer& window, const std::string& name) {
        window.SelectSubPage(0);
        Settle();
        CheckShownView(window, name + ", basic view");
        window.SelectSubPage(1);
        Settle();
        for (int page = 0; page < window.GetPageCount(); ++page) {
            window.SelectPage(page, true);
            Settle();
            CheckShownView(window, name + ", all pages, tab " + std::to_string(page + 1));
        }
    }
};

// A sample that holds a low-pressure run opens on its Intrusion view (the graph with its settings
// beside it, over the frame's Save, Close and Report): there too each letter leads to one control.
TEST_F(SampleWindowMnemonicsTest, EachLetterOfTheIntrusionViewOfAnAnalysedSampleLeadsToOneControl) {
    ASSERT_TRUE(Start("T430"));
    const CFileSpec spec = FileIn(kDataFolder, "RUN1.SMP");
    {
        auto sample = CreateT2Sample(spec, HUB_EXCLUSIVE);
        ASSERT_TRUE(sample && sample->IsBound());
        sample->SetDefaults();
        CT2PenetrometerProp& pen = *sample->GetPenetrometerProp();
        CIntrusionData& points = sample->GetT2CollectedData()->GetIntrusionData();
        points.AddMarker(0);
        for (const double pressure : {1.0, 5.0, 10.0, 20.0, 40.0}) {
            const WORD i = points.GetPointCount();
            ASSERT_TRUE(points.AddPoint(i, pressure, CIntrusionData::ReadingFromVolume(0.01 * (i + 1), pen),
                                        i * 60000u, false));
        }
        sample->SetStatus(SAMPLE_LOW_PRESSURE_DATA);
        ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
    }
    const std::string path = spec.GetLocalPath();
    files.Choose({std::u16string(path.begin(), path.end())});
    ASSERT_TRUE(NMenuBarTest::ChooseMenuCommand(frame, kFileOpenCommand));
    Settle();
    CContainer* window = NMenuBarTest::ActiveContainerOf(frame);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(Shown(*window, 3110), nullptr) << "the Intrusion view with its Show the second curve box";
    CheckShownView(*window, "analysed sample, Intrusion view");
}

TEST_F(SampleWindowMnemonicsTest, EachLetterOfANewSampleLeadsToOneControl) {
    ASSERT_TRUE(Start("T430"));
    CContainer* sample = Open(kNewSampleCommand);
    ASSERT_NE(sample, nullptr);
    CheckEveryView(*sample, "new sample");
}

TEST_F(SampleWindowMnemonicsTest, EachLetterOfTheDefaultSampleLeadsToOneControl) {
    ASSERT_TRUE(Start("T430"));
    CContainer* sample = Open(kEditDefaultSampleCommand);
    ASSERT_NE(sample, nullptr);
    CheckEveryView(*sample, "default sample");
}

} // namespace
} // namespace NEndToEnd
