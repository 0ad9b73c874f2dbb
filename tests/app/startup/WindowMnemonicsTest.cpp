// Alt and a letter reach what the letter names: in each window a lab works in, no two controls
// shown together mark the same letter, and none marks a letter of the menu bar (the window's
// controls come first, so the menu would never open by it). The windows are opened as the
// operator opens them and their shown controls read as they are on the screen.
#include "tests/app/MenuBarSupport.h"
#include "tests/runs/endtoend/RunningProgram.h"

#include "app/FileCommandIds.h"
#include "platform/window/Menu.h"
#include "platform/window/WinConst.h"
#include "runs/service/ServiceController.h"
#include "runs/service/ServiceWindowDesc.h"

#include <cwctype>
#include <functional>
#include <map>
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

void CollectControls(CWnd& window, TLetters& letters) {
    for (CWnd* child = window.GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        if (!child->IsWindowVisible())
            continue;
        AddMarked(letters, child->GetWindowText(), u"control");
        CollectControls(*child, letters);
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
    };
    for (const SWindow& window : windows) {
        SCOPED_TRACE(window.name);
        ASSERT_TRUE(Start(window.model));
        ASSERT_FALSE(MenuBarLetters().empty()) << "the menu bar marks its letters";
        CWnd* shown = window.open();
        ASSERT_NE(shown, nullptr) << "the window opened";
        TLetters letters = MenuBarLetters();
        const std::size_t barLetters = letters.size();
        CollectControls(*shown, letters);
        EXPECT_GT(letters.size(), barLetters) << "the window marks letters of its own";
        EXPECT_EQ(Clashes(letters), "") << window.name;
        Stop();
    }
}

} // namespace
