// Scripts that come with a sample file run only once approved on this computer: the question,
// its two answers, what the settings file keeps, the trusted folder (links and look-alike names
// included) and the restricted operator, in a fresh program folder.
#include "run/ScriptTestSupport.h"

#include "core/catalogue/FileSubsystem.h"
#include "core/storage/FileSpec.h"
#include "forms/views/ProgramSettings.h"
#include "platform/window/Wnd.h"
#include "tests/support/TempHome.h"
#include "udr/approval/ScriptApprovalDlg.h"
#include "udr/approval/ScriptApprovals.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace NScriptTest;
namespace fs = std::filesystem;

namespace {

const char* const kOneGraph = "graph('G', 'x', 'y')\ngraph.add('c', [1, 2], [3, 4])\n";

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class ScriptApproval : public CScriptRunFixture {
protected:
    ScriptApproval() {
        creator->sourceFile = W(home.Path() + "/elsewhere/sample.SMP");
        SetScript(kOneGraph);
    }
    ~ScriptApproval() override {
        CScriptApprovals::Instance().ForgetRefusals();
        NPlatform::PumpMessages();
    }

    void SetScript(const std::string& script) {
        state->scripts->Reset();
        const int id = state->scripts->Add(W("lab script"), W(script));
        state->configs[0]->hasScript = 1;
        state->configs[0]->scriptId = id;
    }
    void WriteIni(const std::string& text) { std::ofstream(ProgramSettingsPath(), std::ios::binary) << text; }
    bool Run() { return type.RunScripts(report, false, creator); }
    TSubReportList& Output() { return *state->outputs[0]; }
    std::size_t Questions() const {
        return static_cast<std::size_t>(
            std::count(dialogs.dialogs.begin(), dialogs.dialogs.end(), kIddScriptApproval));
    }
    bool RanGraph() { return Output().size() == 1 && Output().front().GetKind() == CUDRSubReport::kGraph; }
};

TEST_F(ScriptApproval, RefusedScriptRunsNotAndIsNotAskedAgain) {
    std::string shownName, shownFile, shownText;
    dialogs.scripted.OnNextDialog([&](CDialog& dialog) {
        shownName = U(CStr(dialog.GetDlgItem(kIdcApprovalName)->GetWindowText()));
        shownFile = U(CStr(dialog.GetDlgItem(kIdcApprovalFile)->GetWindowText()));
        shownText = U(CStr(dialog.GetDlgItem(kIdcApprovalText)->GetWindowText()));
        EXPECT_TRUE(dialog.GetDlgItem(IDOK)->IsWindowVisible());
        return IDCANCEL;
    });
    ASSERT_TRUE(Run());
    EXPECT_EQ(Questions(), 1u);
    EXPECT_EQ(shownName, "lab script");
    EXPECT_EQ(shownFile, home.Path() + "/elsewhere/sample.SMP");
    EXPECT_EQ(shownText, kOneGraph);
    ASSERT_EQ(Output().size(), 1u);
    EXPECT_EQ(U(Output().front().GetOutput()->combined), U(CStr(kIdsScriptNotApproved)));
    EXPECT_EQ(ReadFile(ProgramSettingsPath()).find(CScriptApprovals::HashOf(W(kOneGraph))),
              std::string::npos);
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
    EXPECT_NE(ini.find(CScriptApprovals::HashOf(W(kOneGraph))), std::string::npos) << ini;
    EXPECT_NE(ini.find("lab script"), std::string::npos) << ini;

    ASSERT_TRUE(Run());
    EXPECT_EQ(Questions(), 1u) << "an approved text asks nothing";
    EXPECT_TRUE(RanGraph());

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
        EXPECT_NE(warning.find(" 4 "), std::string::npos) << warning;
        EXPECT_NE(shownText.find("'admin<U+202E> <U+2066># not admin<U+2069> <U+2066>':"), std::string::npos)
            << shownText;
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
          SCase{u"\u200A\u2010\u2029\u202F\u2065\u206A", u"\u200A\u2010\u2029\u202F\u2065\u206A", 0},
          SCase{u"Porosit\u00e4t", u"Porosit\u00e4t", 0}}) {
        int hidden = 0;
        EXPECT_EQ(ShowHiddenFormatting(CStr(c.text), hidden).Value(), c.shown);
        EXPECT_EQ(hidden, c.hidden);
    }
}

struct STrustCase {
    const char* name;
    const char* file; // relative to the program folder
    bool asks;
};

class TrustedFolder : public ScriptApproval, public testing::WithParamInterface<STrustCase> {};

TEST_P(TrustedFolder, RunsFilesInsideWithoutAsking) {
    const fs::path base(home.Path());
    fs::create_directories(base / "shared/below");
    fs::create_directories(base / "sharedX");
    fs::create_directories(base / "outside");
    fs::create_directory_symlink(base / "outside", base / "shared/link");
    WriteIni("[public]\nTrustedScriptFolder=" + (base / "shared").string() + "\n");
    creator->sourceFile = W((base / GetParam().file).string());
    ASSERT_TRUE(Run());
    EXPECT_EQ(Questions(), GetParam().asks ? 1u : 0u);
    EXPECT_EQ(RanGraph(), !GetParam().asks);
}

INSTANTIATE_TEST_SUITE_P(ScriptApproval, TrustedFolder,
                         testing::Values(STrustCase{"Inside", "shared/a.SMP", false},
                                         STrustCase{"Below", "shared/below/b.SMP", false},
                                         STrustCase{"DotDotInside", "shared/below/../c.SMP", false},
                                         STrustCase{"SiblingWithTheSamePrefix", "sharedX/d.SMP", true},
                                         STrustCase{"LinkOut", "shared/link/e.SMP", true},
                                         STrustCase{"DotDotOut", "shared/../outside/f.SMP", true},
                                         STrustCase{"Untitled", "", true}),
                         [](const testing::TestParamInfo<STrustCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ScriptApproval, RestrictedOperatorCannotApprove) {
    WriteIni("[private]\nRestrictUser=1\n");
    CFileSubsystem files(CStr(u"hgporo"), CFileSpec(W(ProgramSettingsPath())));
    ASSERT_TRUE(files.IsRestricted());
    bool approveOffered = true;
    dialogs.scripted.OnNextDialog([&](CDialog& dialog) {
        CWnd* approve = dialog.GetDlgItem(IDOK);
        approveOffered = approve && approve->IsWindowVisible() && approve->IsWindowEnabled();
        return IDOK;
    });
    ASSERT_TRUE(Run());
    EXPECT_FALSE(approveOffered);
    EXPECT_FALSE(CScriptApprovals::Instance().IsApproved(W(kOneGraph)));
    ASSERT_EQ(Output().size(), 1u);
    EXPECT_EQ(Output().front().GetKind(), CUDRSubReport::kOutput);
}

TEST(ScriptApprovalPaths, WholeComponentsOnly) {
    EXPECT_TRUE(IsPathInsideFolder("/tmp/a/b/c.SMP", "/tmp/a/"));
    EXPECT_TRUE(IsPathInsideFolder("/tmp/a", "/tmp/a"));
    EXPECT_FALSE(IsPathInsideFolder("/tmp/ab/c.SMP", "/tmp/a"));
    EXPECT_FALSE(IsPathInsideFolder("/tmp/a/../b/c.SMP", "/tmp/a"));
    EXPECT_FALSE(IsPathInsideFolder("", "/tmp/a"));
}

} // namespace
