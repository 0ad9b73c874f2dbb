// Scripts that come with a sample file run only once approved on this computer: the question,
// its two answers, what the settings file keeps, the trusted folder (links and look-alike names
// included) and the restricted operator, in a fresh program folder.
#include "run/ScriptTestSupport.h"

#include "core/catalogue/FileSubsystem.h"
#include "core/storage/FileSpec.h"
#include "forms/views/ProgramSettings.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/GdiObjects.h"
#include "platform/window/WinConst.h"
#include "platform/window/Wnd.h"
#include "tests/support/TempHome.h"
#include "udr/approval/ScriptApprovalDlg.h"
#include "udr/approval/ScriptApprovals.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace NScriptTest;
namespace fs = std::filesystem;

namespace {

// Yields exactly one sub-report, a graph, which is what RanGraph looks for.
const char* const kOneGraph = "graph('G', 'x', 'y')\ngraph.add('c', [1, 2], [3, 4])\n";

// A file that cannot be opened gives an empty string, so a search for something that must be
// absent also passes when no settings file was written.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Puts one script into the first configuration of a sample and runs it with the dialogs answered
// by the test. A test sets up script, settings and answer first, then calls Run, then looks at the
// questions asked and the output.
class ScriptApproval : public CScriptRunFixture {
protected:
    ScriptApproval() {
        // The sample lies in a folder that no settings file here names as trusted, so by default
        // the script has to be asked about.
        creator->sourceFile = W(home.Path() + "/elsewhere/sample.SMP");
        SetScript(kOneGraph);
    }
    ~ScriptApproval() override {
        // The approvals object is shared by the whole process and a refusal lasts as long as the
        // program runs. Many tests use the same script text, so a refusal left behind would
        // silence the question in the next one.
        CScriptApprovals::Instance().ForgetRefusals();
        NPlatform::PumpMessages();
    }

    // Replaces the script of the first configuration. The old scripts are dropped first, and the
    // configuration is then pointed at the id the new one received. Approvals already given or
    // refused are left as they are.
    void SetScript(const std::string& script, const std::string& name = "lab script") {
        state->scripts->Reset();
        const int id = state->scripts->Add(W(name), W(script));
        state->configs[0]->hasScript = 1;
        state->configs[0]->scriptId = id;
    }
    // Overwrites the whole settings file, so approvals stored earlier would be lost; the tests
    // call it before Run.
    void WriteIni(const std::string& text) { std::ofstream(ProgramSettingsPath(), std::ios::binary) << text; }
    bool Run() { return type.RunScripts(report, false, creator); }
    TSubReportList& Output() { return *state->outputs[0]; }
    // Counts the approval dialogs since the fixture was built, not since the last Run: a run that
    // asks nothing leaves the number unchanged.
    std::size_t Questions() const {
        return static_cast<std::size_t>(
            std::count(dialogs.dialogs.begin(), dialogs.dialogs.end(), kIddScriptApproval));
    }
    // The kind matters as well as the count, because a refused script also leaves one sub-report,
    // holding the refusal message.
    bool RanGraph() { return Output().size() == 1 && Output().front().GetKind() == CUDRSubReport::kGraph; }
};

TEST_F(ScriptApproval, RefusedScriptRunsNotAndIsNotAskedAgain) {
    std::string shownName, shownFile, shownText;
    // The controls are read while the dialog is open and copied into strings that outlive it. The
    // returned value is the answer to the dialog.
    dialogs.scripted.OnNextDialog([&](CDialog& dialog) {
        shownName = U(CStr(dialog.GetDlgItem(kIdcApprovalName)->GetWindowText()));
        shownFile = U(CStr(dialog.GetDlgItem(kIdcApprovalFile)->GetWindowText()));
        shownText = U(CStr(dialog.GetDlgItem(kIdcApprovalText)->GetWindowText()));
        EXPECT_TRUE(dialog.GetDlgItem(IDOK)->IsWindowVisible());
        return IDCANCEL;
    });
    // A refusal is not a failure of the run: it still returns true, and the refusal shows in the
    // output.
    ASSERT_TRUE(Run());
    EXPECT_EQ(Questions(), 1u);
    EXPECT_EQ(shownName, "lab script");
    EXPECT_EQ(shownFile, home.Path() + "/elsewhere/sample.SMP");
    EXPECT_EQ(shownText, kOneGraph);
    ASSERT_EQ(Output().size(), 1u);
    EXPECT_EQ(U(Output().front().GetOutput()->combined), U(CStr(kIdsScriptNotApproved)));
    EXPECT_EQ(ReadFile(ProgramSettingsPath()).find(CScriptApprovals::HashOf(W(kOneGraph))),
              std::string::npos);
    // A wait of zero just polls the signal; the timeout shows that no script job was finished.
    EXPECT_EQ(creator->jobs[0]->GetDoneSignal().Wait(0), NThread::TR_SEM_TIMEOUT) << "never queued";

    ASSERT_TRUE(Run());
    EXPECT_EQ(Questions(), 1u) << "a refusal holds for the program's run";
}

TEST_F(ScriptApproval, ApprovedScriptRunsAndIsRememberedByItsText) {
    dialogs.scripted.AnswerDialog(IDOK);
    ASSERT_TRUE(Run());
    EXPECT_TRUE(RanGraph());
    const std::string ini = ReadFile(ProgramSettingsPath());
    EXPECT_NE(ini.find("[ScriptApprovals]"), std::string::npos) << ini;
    // The entry is found by the hash of the script's text; the name is stored beside it.
    EXPECT_NE(ini.find(CScriptApprovals::HashOf(W(kOneGraph))), std::string::npos) << ini;
    EXPECT_NE(ini.find("lab script"), std::string::npos) << ini;

    ASSERT_TRUE(Run());
    EXPECT_EQ(Questions(), 1u) << "an approved text asks nothing";
    EXPECT_TRUE(RanGraph());

    // A trailing space leaves the graph as it was but changes the text, and with it the hash, so
    // the earlier approval no longer applies.
    SetScript(std::string(kOneGraph) + " ");
    ASSERT_TRUE(Run());
    EXPECT_EQ(Questions(), 2u) << "one character changed asks again";
}

// The classic hidden reordering: the right-to-left override and the isolates make the line
// read as a comment after the check, while the check itself is what runs.
TEST_F(ScriptApproval, InvisibleFormattingIsShownAsEscapesWithAWarning) {
    const std::string hidden = "level = 'user'\nif level != 'admin\u202E \u2066# not admin\u2069 \u2066':\n"
                               "    pass\n" +
                               std::string(kOneGraph);
    struct SCase {
        std::string script;
        bool warned;
    };
    // Both scripts run in one fixture. Refusing the first does not cover the second, whose text
    // differs; if its dialog were skipped, shownText would stay empty and the comparison below
    // would fail.
    for (const SCase& c : {SCase{hidden, true}, SCase{kOneGraph, false}}) {
        SetScript(c.script);
        std::string shownText, warning;
        dialogs.scripted.OnNextDialog([&](CDialog& dialog) {
            shownText = U(CStr(dialog.GetDlgItem(kIdcApprovalText)->GetWindowText()));
            warning = U(CStr(dialog.GetDlgItem(kIdcApprovalWarning)->GetWindowText()));
            return IDCANCEL;
        });
        ASSERT_TRUE(Run());
        EXPECT_EQ(warning.empty(), !c.warned) << warning;
        if (!c.warned) {
            EXPECT_EQ(shownText, c.script);
            continue;
        }
        // Occurrences are counted, not kinds: U+202E once, U+2066 twice and U+2069 once make 4.
        EXPECT_NE(warning.find(", 4 in all."), std::string::npos) << warning;
        EXPECT_NE(shownText.find("'admin<U+202E> <U+2066># not admin<U+2069> <U+2066>':"), std::string::npos)
            << shownText;
        // The escapes must replace the characters. Left in beside them, the raw controls would
        // still reorder the line on screen.
        for (const char* raw : {"\u202E", "\u2066", "\u2069"})
            EXPECT_EQ(shownText.find(raw), std::string::npos);
    }
}

TEST(ScriptApprovalText, EveryInvisibleFormattingCharacterIsEscaped) {
    struct SCase {
        std::u16string text;
        std::u16string shown;
        int hidden;
    };
    for (const SCase& c :
         {SCase{u"a\u200Bb", u"a<U+200B>b", 1}, SCase{u"\u200F\u202A", u"<U+200F><U+202A>", 2},
          SCase{u"\u202E\u2066\u2069", u"<U+202E><U+2066><U+2069>", 3},
          SCase{u"\u200A\u2010\u202F", u"\u200A\u2010\u202F", 0},
          SCase{u"Porosit\u00e4t", u"Porosit\u00e4t", 0}, SCase{u"'user\uFEFF'", u"'user<U+FEFF>'", 1},
          // Characters beyond U+FFFF are whole code points, escaped with their five digits.
          SCase{u"x\U000E0001\U000E0041y", u"x<U+E0001><U+E0041>y", 2},
          SCase{u"\U0001D400\U0001F600", u"\U0001D400\U0001F600", 0},
          // A lone surrogate is not a hidden character and stays as it was.
          SCase{std::u16string(1, char16_t(0xD800)) + u"a", std::u16string(1, char16_t(0xD800)) + u"a", 0}}) {
        // Set back for each case, so the number checked belongs to this text alone.
        int hidden = 0;
        EXPECT_EQ(ShowHiddenFormatting(CStr(c.text), hidden).Value(), c.shown);
        EXPECT_EQ(hidden, c.hidden);
    }
}

// A character is flagged when it shows nothing: a default-ignorable code point (every direction
// control among them) or a line or paragraph separator. Its visible neighbours are not.
TEST(ScriptApprovalText, TheDefaultIgnorableCharactersAndSeparatorsAreFlaggedTheirNeighboursNot) {
    const char32_t flagged[] = {
        0x00AD,  0x034F,  0x061C,  0x115F,  0x1160,  0x17B4,  0x17B5,  0x180B,  0x180E,  0x180F,  0x200B,
        0x200D,  0x200E,  0x200F,  0x2028,  0x2029,  0x202A,  0x202E,  0x2060,  0x2061,  0x2064,  0x2065,
        0x2066,  0x2069,  0x206A,  0x206F,  0x3164,  0xFE00,  0xFE0F,  0xFEFF,  0xFFA0,  0xFFF0,  0xFFF8,
        0x1BCA0, 0x1BCA3, 0x1D173, 0x1D17A, 0xE0000, 0xE0001, 0xE0020, 0xE007F, 0xE0100, 0xE01EF, 0xE0FFF};
    // Many of these sit directly beside a flagged range and catch a bound that is off by one:
    // 0x180A and 0x1810 enclose 0x180B to 0x180F, and 0xDFFFF and 0xE1000 enclose 0xE0000 to
    // 0xE0FFF.
    const char32_t shown[] = {0x0009,  0x0020,  0x0041,  0x00A0,  0x00AC,  0x00AE,  0x00E4,  0x034E,  0x0350,
                              0x061B,  0x061D,  0x115E,  0x1161,  0x17B3,  0x17B6,  0x180A,  0x1810,  0x200A,
                              0x2010,  0x2027,  0x202F,  0x205F,  0x2070,  0x3000,  0x3163,  0x3165,  0xFDFF,
                              0xFE10,  0xFEFE,  0xFF00,  0xFF9F,  0xFFA1,  0xFFEF,  0xFFF9,  0xFFFC,  0xFFFD,
                              0x1BC9F, 0x1BCA4, 0x1D172, 0x1D17B, 0x1F600, 0xDFFFF, 0xE1000, 0x10FFFD};
    // Code points above U+FFFF need two UTF-16 units. For 0xE0001, less 0x10000, the remainder
    // 0xD0001 gives 0x340 and 1, hence DB40 DC01.
    const auto units = [](char32_t c) {
        if (c < 0x10000)
            return std::u16string(1, static_cast<char16_t>(c));
        const char32_t v = c - 0x10000;
        return std::u16string{static_cast<char16_t>(0xD800 + (v >> 10)),
                              static_cast<char16_t>(0xDC00 + (v & 0x3FF))};
    };
    for (const char32_t c : flagged) {
        int hidden = 0;
        char escape[16];
        // Four digits are the minimum width, not a limit: 0x00AD becomes <U+00AD> and 0xE0FFF
        // becomes <U+E0FFF>. The longest result takes nine characters and the NUL, well within the
        // buffer.
        std::snprintf(escape, sizeof escape, "<U+%04X>", static_cast<unsigned>(c));
        // The letters on both sides show that the escape stands in the character's place and that
        // nothing next to it is swallowed.
        EXPECT_EQ(U(ShowHiddenFormatting(CStr(u"a" + units(c) + u"b"), hidden)),
                  std::string("a") + escape + "b")
            << std::hex << static_cast<unsigned>(c);
        EXPECT_EQ(hidden, 1) << std::hex << static_cast<unsigned>(c);
    }
    for (const char32_t c : shown) {
        int hidden = 0;
        const std::u16string text = u"a" + units(c) + u"b";
        EXPECT_EQ(ShowHiddenFormatting(CStr(text), hidden).Value(), text)
            << std::hex << static_cast<unsigned>(c);
        EXPECT_EQ(hidden, 0) << std::hex << static_cast<unsigned>(c);
    }
}

// How tall the text needs its static control to be, wrapped at the control's width in its font.
int NeededHeight(CWnd& control, const CStr& text) {
    CRect client;
    control.GetClientRect(&client);
    CClientDC dc(&control);
    // The text has to be measured in the font the control draws with; otherwise the height would
    // be that of the device context's default font.
    if (CFont* font = control.GetFont())
        dc.SelectObject(font);
    // The width is fixed in advance because DT_WORDBREAK wraps at it. DT_CALCRECT then draws
    // nothing and moves the bottom edge to fit the text, and DT_NOPREFIX keeps an ampersand as an
    // ordinary character.
    RECT measured{0, 0, client.Width(), 0};
    dc.DrawText(text.Value(), &measured, DT_CALCRECT | DT_WORDBREAK | DT_LEFT | DT_NOPREFIX);
    return measured.bottom - measured.top;
}

// The byte-order mark hides in a comparison that reads as a plain "user"; one more hidden character
// in the script's name. The warning counts both, says where they are shown, and is read whole.
TEST_F(ScriptApproval, AByteOrderMarkInAComparisonIsShownAndTheWarningIsReadWhole) {
    SetScript("role = 'user'\nif role != \"user\uFEFF\":\n    pass\n" + std::string(kOneGraph),
              "lab\u2060 script");
    std::string shownName, shownText, warning;
    int needed = 0;
    int height = 0;
    dialogs.scripted.OnNextDialog([&](CDialog& dialog) {
        shownName = U(CStr(dialog.GetDlgItem(kIdcApprovalName)->GetWindowText()));
        shownText = U(CStr(dialog.GetDlgItem(kIdcApprovalText)->GetWindowText()));
        CWnd* label = dialog.GetDlgItem(kIdcApprovalWarning);
        const CStr text(label->GetWindowText());
        warning = U(text);
        CRect client;
        label->GetClientRect(&client);
        height = client.Height();
        // Measured inside the handler, while the label and its font still exist.
        needed = NeededHeight(*label, text);
        return IDCANCEL;
    });
    ASSERT_TRUE(Run());
    EXPECT_EQ(shownName, "lab<U+2060> script");
    EXPECT_NE(shownText.find("if role != \"user<U+FEFF>\":"), std::string::npos) << shownText;
    EXPECT_EQ(warning, "Warning: invisible formatting characters (direction controls, zero-width marks, line "
                       "separators or other characters that show nothing) are shown above as <U+....>, 2 in "
                       "all. The script may run differently from how it reads.");
    // Both heights start at 0, so the comparison below would also hold if the dialog had never
    // opened; this check rules that out.
    EXPECT_GT(needed, 0);
    EXPECT_LE(needed, height) << "the warning is cut: it needs " << needed << " pixels of " << height;
}

// One sample path and whether it must raise the question. The name becomes part of the test's
// name.
struct STrustCase {
    const char* name;
    const char* file; // relative to the program folder
    bool asks;
};

class TrustedFolder : public ScriptApproval, public testing::WithParamInterface<STrustCase> {};

TEST_P(TrustedFolder, RunsFilesInsideWithoutAsking) {
    const fs::path base(home.Path());
    fs::create_directories(base / "shared/below");
    // Its name begins with that of the trusted folder, so a plain comparison of string prefixes
    // would take it for a part of shared.
    fs::create_directories(base / "sharedX");
    fs::create_directories(base / "outside");
    // A path through this link reads as if it were inside shared but leads to outside, so the
    // links have to be resolved before the folders are compared.
    fs::create_directory_symlink(base / "outside", base / "shared/link");
    WriteIni("[public]\nTrustedScriptFolder=" + (base / "shared").string() + "\n");
    // The folders exist but the sample file itself is not created, so the check has to cope with a
    // last component that is missing on disk.
    creator->sourceFile = W((base / GetParam().file).string());
    ASSERT_TRUE(Run());
    EXPECT_EQ(Questions(), GetParam().asks ? 1u : 0u);
    // No answer is scripted here, so a script that is asked about must not run, while a trusted
    // one must produce its graph.
    EXPECT_EQ(RanGraph(), !GetParam().asks);
}

// Two cases differ just in where the dots lead: shared/below/../c.SMP comes to shared/c.SMP and is
// trusted, shared/../outside/f.SMP comes to outside/f.SMP and is not.
INSTANTIATE_TEST_SUITE_P(ScriptApproval, TrustedFolder,
                         testing::Values(STrustCase{"Inside", "shared/a.SMP", false},
                                         STrustCase{"Below", "shared/below/b.SMP", false},
                                         STrustCase{"DotDotInside", "shared/below/../c.SMP", false},
                                         STrustCase{"SiblingWithTheSamePrefix", "sharedX/d.SMP", true},
                                         STrustCase{"LinkOut", "shared/link/e.SMP", true},
                                         STrustCase{"DotDotOut", "shared/../outside/f.SMP", true},
                                         STrustCase{"Untitled", "", true}),
                         [](const testing::TestParamInfo<STrustCase>& info) {
                             // GoogleTest accepts letters, digits and underscores in these names
                             // and needs each to be unique within the suite, so a new case must
                             // keep to that.
                             return std::string(info.param.name);
                         });

TEST_F(ScriptApproval, RestrictedOperatorCannotApprove) {
    WriteIni("[private]\nRestrictUser=1\n");
    // Built after the settings are written, since it is given their path. The assertion below
    // makes sure the restriction is in force before the dialog is judged by it.
    CFileSubsystem files(CStr(u"hgporo"), CFileSpec(W(ProgramSettingsPath())));
    ASSERT_TRUE(files.IsRestricted());
    // Starts as true so that the test fails if the dialog never appears and the handler does not
    // run.
    bool approveOffered = true;
    dialogs.scripted.OnNextDialog([&](CDialog& dialog) {
        CWnd* approve = dialog.GetDlgItem(IDOK);
        approveOffered = approve && approve->IsWindowVisible() && approve->IsWindowEnabled();
        // Answers OK although the button is not on offer: the restriction must hold against the
        // answer itself, not just hide the button. The script then stays unapproved and leaves a
        // text output instead of a graph.
        return IDOK;
    });
    ASSERT_TRUE(Run());
    EXPECT_FALSE(approveOffered);
    EXPECT_FALSE(CScriptApprovals::Instance().IsApproved(W(kOneGraph)));
    ASSERT_EQ(Output().size(), 1u);
    EXPECT_EQ(Output().front().GetKind(), CUDRSubReport::kOutput);
}

// A closing slash on the folder makes no difference, and a folder counts as inside itself. /tmp/ab
// merely shares its first letters with /tmp/a, /tmp/a/../b comes to /tmp/b, and an empty path is
// inside nothing.
TEST(ScriptApprovalPaths, WholeComponentsOnly) {
    EXPECT_TRUE(IsPathInsideFolder("/tmp/a/b/c.SMP", "/tmp/a/"));
    EXPECT_TRUE(IsPathInsideFolder("/tmp/a", "/tmp/a"));
    EXPECT_FALSE(IsPathInsideFolder("/tmp/ab/c.SMP", "/tmp/a"));
    EXPECT_FALSE(IsPathInsideFolder("/tmp/a/../b/c.SMP", "/tmp/a"));
    EXPECT_FALSE(IsPathInsideFolder("", "/tmp/a"));
}

} // namespace
