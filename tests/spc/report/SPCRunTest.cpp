// The write-back decision of a recalculating SPC report as a table of cases over the program's INI
// file: the question asked or not, its answers kept, nothing read or written without the
// recalculate flag; and the run posted to the file subsystem's queue.
#include "tests/app/MainFrameFixture.h"

#include "app/ProgramFile.h"
#include "app/shell/T2FileSubsystem.h"
#include "platform/controls/Button.h"
#include "spc/control/SPCControl.h"
#include "spc/report/SPCSaveMessageBox.h"
#include "spc/variables/SPCVarList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace {

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SPCRunTest : public CMainFrameFixture {
protected:
    void Start(const std::string& ini) {
        StartFrame();
        Restart(ini);
    }
    // The file subsystem again over a new INI file, as at a start of the program.
    void Restart(const std::string& ini) {
        files.reset();
        WriteIni(ini);
        files = std::make_unique<CT2FileSubsystem>(CStr(u"T410"), GetProgramIniSpec());
    }
    void TearDown() override {
        files.reset();
        CMainFrameFixture::TearDown();
    }
    std::unique_ptr<CSPCControl> Report(bool recalculate) {
        auto list = std::make_unique<CT3SPCVarList>(nullptr, CFileSpec::NullSpec());
        auto report = std::make_unique<CSPCControl>(nullptr, CFileSpec::NullSpec(), std::move(list), nullptr);
        report->recalculate = recalculate ? 1 : 0;
        return report;
    }
    // The question answered OK or Cancel, with the box set or not.
    void Answer(bool ok, bool doNotAsk) {
        runner.OnNextDialog([ok, doNotAsk](CDialog& dialog) -> INT_PTR {
            NPlatform::ActivateForTest(&dialog);
            if (doNotAsk)
                NPlatform::SimulateClick(dialog.GetDlgItem(CSPCSaveMessageBox::kDoNotAskAgain));
            NPlatform::SimulateClick(dialog.GetDlgItem(ok ? IDOK : IDCANCEL));
            return ok ? IDOK : IDCANCEL;
        });
    }
    bool IniHas(const std::string& line) const {
        return FileBytes(IniPath()).find(line) != std::string::npos;
    }

    std::unique_ptr<CT2FileSubsystem> files;
};

TEST_F(SPCRunTest, WithoutRecalculationNothingIsAskedReadOrWritten) {
    Start("[private]\n[public]\nAskAboutSPCWrite=1\n");
    const std::string before = FileBytes(IniPath());
    auto report = Report(false);
    report->DecideWriteBack(frame.get());
    EXPECT_EQ(report->writeBack, 0);
    EXPECT_TRUE(runner.Dialogs().empty());
    EXPECT_EQ(FileBytes(IniPath()), before);
}

TEST_F(SPCRunTest, TheQuestionAndItsKeptAnswers) {
    const struct {
        const char* name;
        std::string ini;
        std::optional<std::pair<bool, bool>> answer; // OK, do not ask again
        short writeBack;
        const char* askLine;
        const char* writeLine;
    } cases[] = {
        {"asked by default, OK", "[private]\n", std::make_pair(true, false), 1, "AskAboutSPCWrite=1",
         "WriteSPCRecalc=1"},
        {"Cancel and do not ask again", "[private]\n", std::make_pair(false, true), 0, "AskAboutSPCWrite=0",
         "WriteSPCRecalc=0"},
        {"not asked, the kept no", "[private]\n[public]\nAskAboutSPCWrite=0\nWriteSPCRecalc=0\n",
         std::nullopt, 0, "AskAboutSPCWrite=0", "WriteSPCRecalc=0"},
        {"not asked, written by default", "[private]\n[public]\nAskAboutSPCWrite=0\n", std::nullopt, 1,
         "AskAboutSPCWrite=0", nullptr},
    };
    StartFrame();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart(c.ini);
        const std::size_t dialogsBefore = runner.Dialogs().size();
        if (c.answer)
            Answer(c.answer->first, c.answer->second);
        auto report = Report(true);
        report->DecideWriteBack(frame.get());
        EXPECT_EQ(report->writeBack, c.writeBack);
        EXPECT_EQ(runner.Dialogs().size() - dialogsBefore, c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(runner.Dialogs().back(), CSPCSaveMessageBox::kTemplateId);
        }
        EXPECT_TRUE(IniHas(c.askLine)) << FileBytes(IniPath());
        if (c.writeLine) {
            EXPECT_TRUE(IniHas(c.writeLine)) << FileBytes(IniPath());
        }
    }
}

// The question as the user sees it, for a person to look at.
TEST_F(SPCRunTest, TheQuestionsPicture) {
    Start("[private]\n");
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        NPlatform::ProcessUiEvents();
        const std::filesystem::path path = std::filesystem::current_path() / "spc_save_question_1260.png";
        EXPECT_TRUE(dialog.SaveImage(path.string()));
        NPlatform::SimulateClick(dialog.GetDlgItem(IDCANCEL));
        return IDCANCEL;
    });
    auto report = Report(true);
    report->DecideWriteBack(frame.get());
    EXPECT_EQ(report->writeBack, 0);
}

// The run goes to the file subsystem's queue, which owns it from then on.
TEST_F(SPCRunTest, TheRunIsPostedToTheQueue) {
    Start("[private]\n");
    EXPECT_TRUE(CSPCReport::Run(Report(false), frame.get()));
    EXPECT_TRUE(runner.Dialogs().empty());
}

} // namespace
