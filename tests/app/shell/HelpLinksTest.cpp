// The main frame's links outside the program: the help file, the manual, the video page, the
// web addresses, the user tools of "menu.txt" with their commands, and the About box.
#include "MainFrameFixture.h"
#include "MessageRecorder.h"

#include "app/ProgramFile.h"
#include "app/shell/AboutDlg.h"
#include "platform/controls/Static.h"
#include "platform/runtime/ShellOpen.h"
#include "platform/window/SimulatedInput.h"

#include <boost/format.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Notes what the desktop was asked to open, and answers with the result given.
class COpenRecorder {
public:
    COpenRecorder()
        : m_previous(NPlatform::InstallShellOpener([this](const std::string& target, bool isUrl) {
              opened.push_back((isUrl ? "url " : "file ") + target);
              return result;
          })) {}
    ~COpenRecorder() { NPlatform::InstallShellOpener(std::move(m_previous)); }

    std::vector<std::string> opened;
    int result = NPlatform::SHELL_OPEN_DONE;

private:
    NPlatform::TShellOpener m_previous;
};

class HelpLinksTest : public CMainFrameFixture {
protected:
    void WriteTool(const std::string& relative) const {
        const std::filesystem::path path = home.Path() + "/" + relative;
        std::filesystem::create_directories(path.parent_path());
        WriteBytes(path.string(), "#!/bin/sh\n");
    }
    CMenu* ToolsMenu() { return menu.GetSubMenu(menu.GetMenuItemCount() - 1); }
    std::vector<std::u16string> Items(CMenu* popup) const {
        std::vector<std::u16string> items;
        for (int i = 0; i < popup->GetMenuItemCount(); ++i) {
            const UINT state = popup->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION);
            if (state & MF_SEPARATOR)
                items.push_back(u"-");
            else if (state & MF_POPUP)
                items.push_back(u"> " + popup->GetMenuString(static_cast<UINT>(i), MF_BYPOSITION));
            else
                items.push_back(popup->GetMenuString(static_cast<UINT>(i), MF_BYPOSITION) + u" " +
                                NPlatform::Utf8ToUtf16(std::to_string(popup->GetMenuItemID(i))));
        }
        return items;
    }
    bool MessageShown(const CStr& text) const {
        for (const auto& message : messages.messages)
            if (message.text == text)
                return true;
        return false;
    }

    COpenRecorder opener;
    CMessageRecorder messages;
};

TEST_F(HelpLinksTest, TheToolsOfMenuTxtGoIntoTheToolsMenuAndItsSubmenus) {
    WriteTool("editor.sh");
    WriteTool("tools/plot.sh");
    WriteTool("viewer.sh");
    WriteBytes(HomeFile("menu.txt"), "# the lab's tools\n"
                                     "  Editor ,editor.sh\r\n"
                                     "Graphs\n"
                                     "Plot, tools\\plot.sh\n"
                                     "Missing, nothere.sh\n"
                                     "   \n"
                                     "\n"
                                     "Viewer,\\viewer.sh\n");
    StartFrame();
    EXPECT_EQ(Items(ToolsMenu()), (std::vector<std::u16string>{u"Editor 1400", u"> Graphs", u"Viewer 1402"}))
        << "no library manager: this system's file dialogs have no shell libraries";
    CMenu* graphs = ToolsMenu()->GetSubMenu(1);
    ASSERT_NE(graphs, nullptr);
    EXPECT_EQ(Items(graphs), (std::vector<std::u16string>{u"Plot 1401"})) << "a missing tool takes no id";
    ASSERT_EQ(frame->GetUserTools().size(), 3u);

    Command(1401);
    Command(1402);
    EXPECT_EQ(opener.opened, (std::vector<std::string>{"file " + home.Path() + "/tools/plot.sh",
                                                       "file " + home.Path() + "/viewer.sh"}));
    opener.opened.clear();
    Command(1403);
    EXPECT_TRUE(opener.opened.empty()) << "one past the last tool does nothing";
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(HelpLinksTest, WithoutMenuTxtTheToolsMenuSaysThatNoToolIsDefined) {
    StartFrame();
    EXPECT_EQ(Items(ToolsMenu()), (std::vector<std::u16string>{u"(no tools defined) 0"}));
    EXPECT_TRUE(ToolsMenu()->GetMenuState(0, MF_BYPOSITION) & MF_GRAYED);
    EXPECT_TRUE(frame->GetUserTools().empty());
    Command(1400);
    EXPECT_TRUE(opener.opened.empty());
}

TEST_F(HelpLinksTest, ALineTooLongEndsTheReadingAndKeepsTheToolsBefore) {
    WriteTool("a.sh");
    WriteTool("b.sh");
    WriteBytes(HomeFile("menu.txt"), "A,a.sh\n" + std::string(4095, 'x') + "\nB,b.sh\n");
    StartFrame();
    EXPECT_EQ(Items(ToolsMenu()), (std::vector<std::u16string>{u"A 1400"}));
}

TEST_F(HelpLinksTest, TheHelpCommandsOpenTheFilesNextToTheProgram) {
    StartFrame();
    Command(CMainFrameBase::kHelpFileCommand);
    Command(CMainFrameBase::kManualCommand);
    Command(CMainFrameBase::kVideosCommand);
    EXPECT_EQ(opener.opened, (std::vector<std::string>{"file " + home.Path() + "/hgporo-help.html",
                                                       "file " + home.Path() + "/manual/index.htm",
                                                       "file " + home.Path() + "/video/videos.html"}));
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(HelpLinksTest, F1OpensTheManual) {
    StartFrame();
    NPlatform::ActivateForTest(frame.get());
    NPlatform::SimulateKey(VK_F1);
    EXPECT_EQ(opener.opened, (std::vector<std::string>{"file " + home.Path() + "/manual/index.htm"}));
}

TEST_F(HelpLinksTest, AFileThatDoesNotOpenIsReportedWithItsPathAndTheResult) {
    StartFrame();
    opener.result = NPlatform::SHELL_OPEN_FILE_NOT_FOUND;
    Command(CMainFrameBase::kVideosCommand);
    const CStr path(NPlatform::Utf8ToUtf16(home.Path() + "/video/videos.html"));
    EXPECT_TRUE(MessageShown(CStr(FormatFromResource(1402) % path % 2)));
}

TEST_F(HelpLinksTest, TheWebAddressesOpenInTheBrowserAndAFailureIsReported) {
    StartFrame();
    Command(CMainFrameBase::kWebAddressCommand);
    EXPECT_TRUE(opener.opened.empty()) << "no address held";
    frame->SetWebAddress(CStr(u"https://example.org/product"));
    Command(CMainFrameBase::kWebAddressCommand);
    Command(CMainFrameBase::kWebSiteCommand);
    ASSERT_EQ(opener.opened.size(), 2u);
    EXPECT_EQ(opener.opened[0], "url https://example.org/product");
    EXPECT_EQ(opener.opened[1].rfind("url https://", 0), 0u);
    EXPECT_TRUE(messages.messages.empty());
    opener.result = NPlatform::SHELL_OPEN_NO_ASSOCIATION;
    Command(CMainFrameBase::kWebAddressCommand);
    EXPECT_TRUE(MessageShown(CStr(FormatFromResource(1953) % CStr(u"https://example.org/product") % 31)));
}

TEST_F(HelpLinksTest, TheAboutBoxShowsTheVersionBlock) {
    StartFrame();
    std::u16string title;
    std::vector<std::u16string> texts;
    bool showsIcon = false;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        title = dialog.GetWindowText();
        showsIcon = static_cast<CStatic*>(dialog.GetDlgItem(106))->GetIcon() != nullptr;
        for (const int id : {102, 101, 103})
            texts.push_back(dialog.GetDlgItem(id)->GetWindowText());
        return IDOK;
    });
    Command(CMainFrameBase::kAboutCommand);
    EXPECT_EQ(runner.Dialogs(), (std::vector<UINT>{CAboutDlg::kTemplateId}));
    EXPECT_EQ(title, CStr(FormatFromResource(2565) % CStr(u"hgporo")).Value());
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"hgporo", u"", u"0.1.0.0  (Linux build)"}));
    EXPECT_TRUE(showsIcon);
}

} // namespace
