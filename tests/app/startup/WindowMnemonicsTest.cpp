// Alt and a letter reach what the letter names: in each window a lab works in, no two controls
// shown together mark the same letter, and none marks a letter of the menu bar (the window's
// controls come first, so the menu would never open by it). Every form that the program shows
// inside the main frame is read from the resource tables, so that a form no test opens is held to
// it too, and so is every dialog shown over the frame (where a second control with the letter
// would never be reached by it); some windows are also opened as the operator opens them and their
// controls read as they are on the screen, and the menu bar's letters pressed there open their
// menus.
#include "tests/app/MenuBarSupport.h"
#include "tests/runs/endtoend/RunningProgram.h"

#include "app/FileCommandIds.h"
#include "app/instlog/InstLogView.h"
#include "platform/runtime/Resources.h"
#include "platform/window/Menu.h"
#include "platform/window/WinConst.h"
#include "runs/service/ServiceController.h"
#include "runs/service/ServiceWindowDesc.h"

#include <QApplication>
#include <QMenu>

#include <algorithm>
#include <cstdlib>
#include <cwctype>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace {

using NEndToEnd::CRunningProgram;

// The unit's command offsets and wizard kinds of the analysis windows.
constexpr int kLowPressureCommand = 30;
constexpr int kHighPressureCommand = 31;
constexpr int kLowPressureKind = 0;
constexpr int kHighPressureKind = 2;
// The sample window's button that opens the material page.
constexpr int kMaterialButton = 1106;
// The full Sample Information page's mass radios, and User Diagnostics (the unit's command offset)
// with its report destination radios.
constexpr int kEnterMassRadio = 251;
constexpr int kWeighMassRadio = 252;
constexpr int kUserDiagnosticsCommand = 12;
constexpr int kScreenRadio = 1360;
constexpr int kFileRadio = 1362;
// Unit > Event Log (the unit's command offset), and its box of the conductivity entries.
constexpr int kEventLogCommand = 4;
constexpr int kConductivityBox = CInstLogView::kFirstBoxId + 4;

// The letter a text marks with "&" ("&&" is an ampersand shown), upper case; 0 for none.
char16_t MarkedLetter(const std::u16string& text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        return static_cast<char16_t>(std::towupper(static_cast<wint_t>(text[i + 1])));
    }
    return 0;
}

// Who marks each letter: the menu bar's titles, then every shown control below window.
using TLetters = std::map<char16_t, std::vector<std::u16string>>;

void AddMarked(TLetters& letters, const std::u16string& text, const std::u16string& where) {
    if (const char16_t letter = MarkedLetter(text))
        letters[letter].push_back(where + u" \"" + text + u"\"");
}

// hiddenToo: the controls hidden now count as well (a window that shows some of them as its unit
// decides).
void CollectControls(CWnd& window, TLetters& letters, bool hiddenToo = false) {
    for (CWnd* child = window.GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        if (!hiddenToo && !child->IsWindowVisible())
            continue;
        AddMarked(letters, child->GetWindowText(), u"control");
        CollectControls(*child, letters, hiddenToo);
    }
}

std::string Clashes(const TLetters& letters) {
    std::string clashes;
    for (const auto& [letter, owners] : letters) {
        if (owners.size() < 2)
            continue;
        clashes += "Alt+" + NPlatform::Utf16ToUtf8(std::u16string(1, letter)) + ":";
        for (const std::u16string& owner : owners)
            clashes += " " + NPlatform::Utf16ToUtf8(owner);
        clashes += "\n";
    }
    return clashes;
}

// ---- The forms of the resource tables ----
//
// Which forms the program shows inside the main frame, and what it shows with them, as its code
// decides:
// - A template with the child style is a form placed inside a window: an editor's page, a wizard's
//   page or a window's view. Each of those windows is a child window of the main frame (an editor,
//   a wizard, a unit's window, a report, the error log), so the menu bar's letters reach it. A
//   template without it is a dialog over the frame, which the menu bar's keys do not reach.
// - A window shows one of its forms at a time (an editor one page, a wizard one step), and a form
//   whole: a control the code hides at times counts as shown.
// - Beside the form, the window's own buttons, whose captions change with what the window does:
//   an editor's bar (CContainer) shows Save (Save As for a new document), Close and Report, or OK
//   and Cancel in an editor opened from another's page; a wizard (CWizzardButtonView) the captions
//   its states give its buttons. Each set of captions shown at one time is read with the form.
// - The forms only tests build are left out.
// A child form in no list fails the test until it is put in one.
struct SShownWith {
    const char* window;
    std::vector<UINT> forms;
    // The captions of the window's buttons shown at one time, one set for each time.
    std::vector<std::vector<UINT>> captions;
};

// Editor bar: Save, Save As, Close, Report, OK, Cancel.
constexpr UINT kBarSave = 1717;
constexpr UINT kBarSaveAs = 1718;
constexpr UINT kBarClose = 1720;
constexpr UINT kBarReport = 1734;
constexpr UINT kBarOk = 1716;
constexpr UINT kBarCancel = 1719;
// Wizard buttons: Next, Stop, Cancel, Start, Repeat Test; the penetrometer calibration's Start,
// Again, Store and Close.
constexpr UINT kWizardNext = 2026;
constexpr UINT kWizardStop = 2027;
constexpr UINT kWizardCancel = 2028;
constexpr UINT kWizardStart = 2030;
constexpr UINT kRepeatTest = 2191;
constexpr UINT kPenCalStart = 30057;
constexpr UINT kPenCalAgain = 30058;
constexpr UINT kPenCalStore = 30059;
constexpr UINT kPenCalClose = 30060;

const SShownWith kShownInTheFrame[] = {
    {"editor page",
     {// sample, default sample and method: basic views, information, conditions, mercury,
      // evacuation, Reverberi, penetrometer, material, report options and header, reference files
      19008, 19009, 19100, 19000, 19001, 19099, 19010, 19011, 19019, 19013, 3143, 19017, 19079, 19018, 19089,
      19067, 19068,
      // report items: graph, tables, summary and its rows, peaks, models, intrusion options,
      // Reverberi, the interactive pages
      19020, 19035, 19055, 19036, 19065, 19050, 19096, 19097, 19098, 19080, 19094, 19082, 19081, 19095, 19090,
      19115, 19092, 19113, 19107, 19108, 19109, 19110, 19111, 19112,
      // service test: the whole test, information, conditions, report options
      1120, 1121, 1122, 1124,
      // user-defined report and its interactive page
      19093, 1352},
     {{kBarSave, kBarClose, kBarReport}, {kBarSaveAs, kBarClose, kBarReport}, {kBarOk, kBarCancel}}},
    {"analysis wizard's sample choice", {30020, 30052, 30021, 30053}, {{kWizardStart, kWizardCancel}}},
    {"penetrometer calibration",
     {30022},
     {{kPenCalStart, kWizardCancel},
      {kPenCalClose, kWizardCancel},
      {kPenCalAgain, kPenCalStore, kPenCalClose}}},
    {"service test's and User Diagnostics' choice",
     {1130, 1221},
     {{kRepeatTest, kWizardStart, kWizardCancel}}},
    {"running service test",
     {1272},
     {{kRepeatTest, kWizardStart, kWizardStop, kWizardCancel},
      {kRepeatTest, kWizardNext, kWizardStop, kWizardCancel}}},
    {"unit's service window", {30033, 30034, 30044, 30045, 30046, 30047}, {{kWizardStart, kWizardStop}}},
    // hardware calibration, method wizard pages, report list, error log
    {"window with its buttons on its form", {30024, 19103, 19104, 19105, 1013, 1070}, {{}}},
};
constexpr UINT kTestOnlyForms[] = {30903, 30908, 30940, 30941, 30942, 30970, 30092,
                                   19071, 60002, 60048, 60381, 60382, 60780};

// The main menu and the caption of a unit's menu, "Unit &%1%", for the four units there may be.
constexpr UINT kMainMenu = 128;
constexpr UINT kUnitMenuCaption = 2016;
constexpr int kMostUnits = 4;

const SShownWith* WindowOf(UINT form) {
    for (const SShownWith& window : kShownInTheFrame) {
        if (std::find(window.forms.begin(), window.forms.end(), form) != window.forms.end())
            return &window;
    }
    return nullptr;
}

std::u16string Text(const char16_t* text) {
    return text ? std::u16string(text) : std::u16string();
}

TLetters ResourceMenuBarLetters(const NRes::STables& tables) {
    TLetters letters;
    if (const NRes::SMenu* menu = NRes::FindMenu(tables, kMainMenu)) {
        for (std::size_t i = 0; i < menu->itemCount; ++i)
            AddMarked(letters, Text(menu->items[i].text), u"menu bar");
    }
    const std::u16string unit = Text(NRes::FindString(tables, kUnitMenuCaption));
    const std::size_t slot = unit.find(u"%1%");
    for (int n = 1; n <= kMostUnits && slot != std::u16string::npos; ++n) {
        std::u16string caption = unit;
        caption.replace(slot, 3, NPlatform::Utf8ToUtf16(std::to_string(n)));
        AddMarked(letters, caption, u"menu bar");
    }
    return letters;
}

// The clashes, one a line, of the form shown with the captions (the menu bar's letters already in
// letters).
std::set<std::string> FormClashes(const NRes::STables& tables, const NRes::SDialogTemplate& form,
                                  TLetters letters, const std::vector<UINT>& captions) {
    for (std::size_t i = 0; i < form.controlCount; ++i) {
        const NRes::SDialogControl& control = form.controls[i];
        AddMarked(letters, Text(control.text),
                  u"control " + NPlatform::Utf8ToUtf16(std::to_string(control.id)));
    }
    for (const UINT caption : captions)
        AddMarked(letters, Text(NRes::FindString(tables, caption)), u"window's button");
    std::set<std::string> lines;
    std::string all = Clashes(letters);
    for (std::size_t end = all.find('\n'); end != std::string::npos; end = all.find('\n')) {
        lines.insert(all.substr(0, end));
        all.erase(0, end + 1);
    }
    return lines;
}

TEST(FormMnemonicsTest, NoFormShownInTheMainFrameMarksALetterTwiceOrOneOfTheMenuBars) {
    const NRes::STables& tables = NRes::CompiledTables();
    const TLetters bar = ResourceMenuBarLetters(tables);
    ASSERT_TRUE(bar.count(u'F') && bar.count(u'W') && bar.count(u'1'))
        << "the menu bar and the units' menus read";
    std::string clashes;
    std::string unplaced;
    std::size_t read = 0;
    for (std::size_t i = 0; i < tables.dialogCount; ++i) {
        const NRes::SDialogTemplate& form = tables.dialogs[i];
        if (!(form.style & WS_CHILD) || std::find(std::begin(kTestOnlyForms), std::end(kTestOnlyForms),
                                                  form.id) != std::end(kTestOnlyForms))
            continue;
        const SShownWith* window = WindowOf(form.id);
        if (!window) {
            unplaced += " " + std::to_string(form.id);
            continue;
        }
        ++read;
        std::set<std::string> lines;
        for (const std::vector<UINT>& captions : window->captions) {
            const std::set<std::string> found = FormClashes(tables, form, bar, captions);
            lines.insert(found.begin(), found.end());
        }
        for (const std::string& line : lines)
            clashes += std::string(window->window) + " " + std::to_string(form.id) + ": " + line + "\n";
    }
    EXPECT_EQ(unplaced, "") << "forms not yet placed in a window of the list";
    std::size_t listed = 0;
    for (const SShownWith& window : kShownInTheFrame)
        listed += window.forms.size();
    EXPECT_EQ(read, listed) << "every listed form is in the tables";
    EXPECT_EQ(clashes, "");
}

// The dialogs only the platform layer's own tests show.
constexpr UINT kTestOnlyDialogs[] = {60001, 60003, 60004, 60020, 60021, 60022, 60030};
// Report and Export Destinations, a dialog that must be among those read.
constexpr UINT kDestinationsDialog = 1253;

// A dialog over the frame is out of the menu bar's reach, so its letters are its own; but Alt and a
// letter go to the first of its controls that marks it, and a second one is never reached.
TEST(FormMnemonicsTest, NoDialogOverTheMainFrameMarksALetterTwice) {
    const NRes::STables& tables = NRes::CompiledTables();
    std::string clashes;
    std::set<UINT> read;
    for (std::size_t i = 0; i < tables.dialogCount; ++i) {
        const NRes::SDialogTemplate& dialog = tables.dialogs[i];
        if ((dialog.style & WS_CHILD) || std::find(std::begin(kTestOnlyDialogs), std::end(kTestOnlyDialogs),
                                                   dialog.id) != std::end(kTestOnlyDialogs))
            continue;
        read.insert(dialog.id);
        for (const std::string& line : FormClashes(tables, dialog, {}, {}))
            clashes += std::to_string(dialog.id) + " \"" + NPlatform::Utf16ToUtf8(Text(dialog.caption)) +
                       "\": " + line + "\n";
    }
    EXPECT_TRUE(read.count(kDestinationsDialog)) << "the dialogs are read from the tables";
    EXPECT_EQ(clashes, "");
}

class WindowMnemonicsTest : public CRunningProgram {
protected:
    TLetters MenuBarLetters() const {
        TLetters letters;
        const CMenu* bar = ::GetMenu(frame);
        if (!bar)
            return letters;
        for (int i = 0; i < bar->GetMenuItemCount(); ++i)
            AddMarked(letters, bar->GetMenuString(static_cast<UINT>(i), MF_BYPOSITION), u"menu bar");
        return letters;
    }

    CWnd* ActiveWindow() const { return frame->MDIGetActive(); }

    // Alt and the letter with the focus on control: the title of the menu that opened (closed
    // again), empty when none did.
    static std::u16string MenuOpenedBy(CWnd* control, char letter) {
        control->SetFocus();
        Settle();
        NPlatform::SimulateKey(static_cast<UINT>(letter), false, false, true);
        Settle();
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return {};
        const QString title = menu->title();
        menu->close();
        Settle();
        return {reinterpret_cast<const char16_t*>(title.utf16()), static_cast<std::size_t>(title.size())};
    }
    static CWnd* UnitWindow(const SUnitWindowDesc& desc) {
        for (const auto& controller : Unit()->GetControllers()) {
            if (&controller->GetDesc() == &desc)
                return controller->GetFrame();
        }
        return nullptr;
    }
};

TEST_F(WindowMnemonicsTest, NoTwoControlsOfAWindowNorTheMenuBarShareALetter) {
    struct SWindow {
        const char* name;
        // The unit the program starts with: the four-port model, or the one with the service
        // windows.
        const char* model;
        // Opens the window as the operator does and answers it.
        std::function<CWnd*()> open;
        // The controls it hides count too: which of them it shows is the unit's choice.
        bool hiddenToo = false;
    };
    const auto openSample = [this] {
        NMenuBarTest::ChooseMenuCommand(frame, kNewSampleCommand);
        return ActiveWindow();
    };
    const SWindow windows[] = {
        {"sample window", "T430", openSample},
        {"sample window's material page", "T430",
         [this, openSample]() -> CWnd* {
             CWnd* sample = openSample();
             CWnd* button = sample ? Shown(*sample, kMaterialButton) : nullptr;
             if (!button)
                 return nullptr;
             NPlatform::SimulateClick(button);
             Settle();
             return ActiveWindow();
         }},
        {"low-pressure analysis, four ports", "T430",
         [this] {
             Command(kLowPressureCommand);
             return Frame(kLowPressureKind);
         }},
        {"high-pressure analysis, two ports", "T430",
         [this] {
             Command(kHighPressureCommand);
             return Frame(kHighPressureKind);
         }},
        {"evacuate low-pressure side", "T410",
         [this] {
             Command(NServiceWindows::kEvacuateLP.commandOffset);
             return UnitWindow(NServiceWindows::kEvacuateLP);
         }},
        // Its category boxes and buttons are made by its code, not read from a form.
        {"event log", "T430",
         [this] {
             Command(kEventLogCommand);
             return ActiveWindow();
         },
         true},
    };
    for (const SWindow& window : windows) {
        SCOPED_TRACE(window.name);
        ASSERT_TRUE(Start(window.model));
        ASSERT_FALSE(MenuBarLetters().empty()) << "the menu bar marks its letters";
        CWnd* shown = window.open();
        ASSERT_NE(shown, nullptr) << "the window opened";
        TLetters letters = MenuBarLetters();
        const std::size_t barLetters = letters.size();
        CollectControls(*shown, letters, window.hiddenToo);
        EXPECT_GT(letters.size(), barLetters) << "the window marks letters of its own";
        EXPECT_EQ(Clashes(letters), "") << window.name;
        Stop();
    }
}

// The letters the forms used to take from the menu bar open their menus, and change nothing: Alt+W
// and Alt+H on a new sample's full Sample Information page, Alt+F in User Diagnostics.
TEST_F(WindowMnemonicsTest, TheMenuBarsLettersOpenTheirMenusFromTheSampleInformationPageAndUserDiagnostics) {
    ASSERT_TRUE(Start("T430"));
    ASSERT_TRUE(NMenuBarTest::ChooseMenuCommand(frame, kNewSampleCommand));
    CContainer* sample = NMenuBarTest::ActiveContainerOf(frame);
    ASSERT_NE(sample, nullptr);
    sample->SelectSubPage(1);
    Settle();
    sample->SelectPage(0, true);
    Settle();
    CWnd* enter = Shown(*sample, kEnterMassRadio);
    CWnd* weigh = Shown(*sample, kWeighMassRadio);
    ASSERT_NE(enter, nullptr) << "the full Sample Information page shows";
    ASSERT_NE(weigh, nullptr);
    NPlatform::SimulateClick(enter);
    Settle();
    EXPECT_EQ(MenuOpenedBy(enter, 'W'), u"&Window");
    EXPECT_EQ(MenuOpenedBy(enter, 'H'), u"&Help");
    EXPECT_EQ(weigh->SendMessage(BM_GETCHECK), BST_UNCHECKED) << "the weighing is not chosen";
    EXPECT_EQ(enter->SendMessage(BM_GETCHECK), BST_CHECKED) << "the mass stays entered";
    Stop();

    // User Diagnostics is offered once the program folder holds diagnostics to choose from.
    ASSERT_EQ(std::system((std::string(HGSVTDEMO_PATH) + " '" + home.Path() + "'").c_str()), 0);
    ASSERT_TRUE(Start("T430"));
    Command(kUserDiagnosticsCommand);
    CWnd* diagnostics = ActiveWindow();
    ASSERT_NE(diagnostics, nullptr) << "User Diagnostics opened";
    CWnd* screen = Shown(*diagnostics, kScreenRadio);
    CWnd* file = Shown(*diagnostics, kFileRadio);
    ASSERT_NE(screen, nullptr) << "the report destination shows";
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(screen->SendMessage(BM_GETCHECK), BST_CHECKED) << "the report goes to the screen";
    EXPECT_EQ(MenuOpenedBy(screen, 'F'), u"&File");
    EXPECT_EQ(screen->SendMessage(BM_GETCHECK), BST_CHECKED) << "the report still goes to the screen";
    EXPECT_EQ(file->SendMessage(BM_GETCHECK), BST_UNCHECKED);
}

// Alt+O in a unit's event log opens the Options menu and leaves the filter of the conductivity
// entries as it was.
TEST_F(WindowMnemonicsTest, AltOInTheEventLogOpensTheOptionsMenu) {
    ASSERT_TRUE(Start("T430"));
    Command(kEventLogCommand);
    CWnd* log = ActiveWindow();
    ASSERT_NE(log, nullptr) << "the event log opened";
    CWnd* conductivity = Shown(*log, kConductivityBox);
    CWnd* list = Shown(*log, CInstLogView::kListId);
    ASSERT_NE(conductivity, nullptr) << "the unit's log offers the conductivity entries";
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(conductivity->SendMessage(BM_GETCHECK), BST_CHECKED);
    EXPECT_EQ(MenuOpenedBy(list, 'O'), u"&Options");
    EXPECT_EQ(conductivity->SendMessage(BM_GETCHECK), BST_CHECKED) << "the conductivity entries stay listed";
}

} // namespace
