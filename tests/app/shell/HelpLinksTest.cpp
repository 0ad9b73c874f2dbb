// The main frame's links outside the program: the help page and the manual in the program's help
// window, the video page, the web addresses, the user tools of "menu.txt" with their commands,
// and the About box.
#include "MainFrameFixture.h"
#include "MessageRecorder.h"
#include "support/HangLimit.h"

#include "app/ProgramFile.h"
#include "app/shell/AboutDlg.h"
#include "platform/controls/Static.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/runtime/ShellOpen.h"
#include "platform/window/HelpWindow.h"
#include "platform/window/SimulatedInput.h"

#include <boost/format.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Notes what the desktop was asked to open, and answers with the result given.
class COpenRecorder {
public:
    // The installed function holds this, so the recorder must stay where it is until the
    // destructor puts the former opener back. m_previous is declared last, so opened and result
    // already exist when the function is installed.
    COpenRecorder()
        : m_previous(NPlatform::InstallShellOpener([this](const std::string& target, bool isUrl) {
              opened.push_back((isUrl ? "url " : "file ") + target);
              // Read at each call, so a test can change result halfway and make the next opening
              // fail.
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
    // Creates the folders on the way, for a tool such as "tools/plot.sh". The one-line script is
    // enough, because the recorder only notes the path and starts nothing.
    void WriteTool(const std::string& relative) const {
        const std::filesystem::path path = home.Path() + "/" + relative;
        std::filesystem::create_directories(path.parent_path());
        WriteBytes(path.string(), "#!/bin/sh\n");
    }
    // Found by position, as the last menu of the bar; a menu added behind it would mislead the
    // tests that use this.
    CMenu* ToolsMenu() { return menu.GetSubMenu(menu.GetMenuItemCount() - 1); }
    // Turns a popup into strings that can be compared in one step: "-" for a separator, "> Graphs"
    // for a submenu, and the text with its command id for the rest, as in "Editor 1400". Submenus
    // are sorted out before the id is asked for, since they have no command id.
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
    // Looks for the exact text among all messages so far, so others before or after it do not
    // matter.
    bool MessageShown(const CStr& text) const {
        for (const auto& message : messages.messages)
            if (message.text == text)
                return true;
        return false;
    }
    // The help page the build makes from the user guide, put where the program looks for it.
    void InstallHelpPage() const {
        std::filesystem::copy_file(HGPORO_HELP_PAGE_FILE, HomeFile("hgporo-help.html"),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // With the picture the build puts beside it.
    void InstallHelpPageWithPicture() const {
        InstallHelpPage();
        const std::filesystem::path picture =
            std::filesystem::path(HGPORO_HELP_PAGE_FILE).parent_path() / "first-start.png";
        // Names the missing picture before the copy below would throw. A failure here leaves only
        // this helper, not the test.
        ASSERT_TRUE(std::filesystem::exists(picture)) << picture;
        std::filesystem::copy_file(picture, HomeFile("first-start.png"),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // Empty when there is no help window, so a command that opened nothing fails a comparison and
    // does not crash the test.
    std::u16string HelpText() const {
        const NPlatform::CHelpWindow* help = frame->GetHelpWindow();
        return help ? help->GetText() : std::u16string();
    }
    std::string HelpPage() const {
        const NPlatform::CHelpWindow* help = frame->GetHelpWindow();
        return help ? help->GetPagePath() : std::string();
    }
    bool Grayed(UINT id) { return (menu.GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) != 0; }

    // Both recorders exist before the test body runs, and so before StartFrame, which lets them
    // catch what the frame does while it starts.
    COpenRecorder opener;
    CMessageRecorder messages;
};

TEST_F(HelpLinksTest, TheToolsOfMenuTxtGoIntoTheToolsMenuAndItsSubmenus) {
    WriteTool("editor.sh");
    WriteTool("tools/plot.sh");
    WriteTool("viewer.sh");
    // A line with a comma is a tool, and one without opens a submenu for the tools after it. The
    // blank lines end the submenu, so Viewer is back in the Tools menu. Blanks around names and
    // paths, CRLF line ends, backslashes and a leading backslash are all put in here to be coped
    // with.
    WriteBytes(HomeFile("menu.txt"), "# the lab's tools\n"
                                     "  Editor ,editor.sh\r\n"
                                     "Graphs\n"
                                     "Plot, tools\\plot.sh\n"
                                     "Missing, nothere.sh\n"
                                     "   \n"
                                     "\n"
                                     "Viewer,\\viewer.sh\n");
    StartFrame();
    // Ids are given in file order across the submenus: Editor 1400, Plot 1401 inside Graphs,
    // Viewer 1402.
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
    // Emptied so that the next check sees only what 1403 does.
    opener.opened.clear();
    Command(1403);
    EXPECT_TRUE(opener.opened.empty()) << "one past the last tool does nothing";
    // Runs the message loop first, so that a report still waiting there is recorded before the
    // count is checked.
    NPlatform::PumpMessages();
    ASSERT_EQ(messages.messages.size(), 1u) << "the missing program is named once, at the reading";
    EXPECT_EQ(messages.messages[0].text,
              CStr(FormatFromResource(1955) % CStr(NPlatform::Utf8ToUtf16(HomeFile("menu.txt"))) %
                   CStr(NPlatform::Utf8ToUtf16("\nMissing: " + HomeFile("nothere.sh")))));
}

// A program named by its absolute path runs as written; listed programs that are not there are
// named in one message, and the tools after them keep their order.
TEST_F(HelpLinksTest, AToolWithAnAbsolutePathRunsAsWrittenAndMissingOnesAreNamed) {
    const std::string elsewhere = home.Path() + "/elsewhere/bin";
    std::filesystem::create_directories(elsewhere);
    WriteBytes(elsewhere + "/grapher", "#!/bin/sh\n");
    WriteTool("local.sh");
    // The two missing programs stand between the two that exist, to show that they leave no gap in
    // the ids: Local gets 1401.
    WriteBytes(HomeFile("menu.txt"), "Grapher, " + elsewhere +
                                         "/grapher\n"
                                         "Gone, /no/such/folder/tool\n"
                                         "Lost, lost.sh\n"
                                         "Local, local.sh\n");
    StartFrame();
    EXPECT_EQ(Items(ToolsMenu()), (std::vector<std::u16string>{u"Grapher 1400", u"Local 1401"}));
    Command(1400);
    Command(1401);
    EXPECT_EQ(opener.opened, (std::vector<std::string>{"file " + elsewhere + "/grapher",
                                                       "file " + home.Path() + "/local.sh"}));
    NPlatform::PumpMessages();
    ASSERT_EQ(messages.messages.size(), 1u);
    // The wording around the list comes from a resource, so only the entries are looked for. Each
    // begins on a new line with the tool's name, then its full path.
    const std::u16string& text = messages.messages[0].text.Value();
    EXPECT_NE(text.find(u"\nGone: /no/such/folder/tool"), std::u16string::npos)
        << NPlatform::Utf16ToUtf8(text);
    EXPECT_NE(text.find(NPlatform::Utf8ToUtf16("\nLost: " + HomeFile("lost.sh"))), std::u16string::npos);
    EXPECT_EQ(text.find(u"Grapher"), std::u16string::npos);
}

// Started as a program with its path as the one argument vector entry: a path with blanks and a
// semicolon is no command line.
TEST_F(HelpLinksTest, AToolWithAnAbsolutePathStartsAsAProgram) {
    const std::string folder = home.Path() + "/lab tools";
    // A shell given this path as a command line would split it at the semicolon and run touch,
    // which would leave a file named "injected".
    const std::string program = folder + "/plot; touch injected";
    const std::string marker = home.Path() + "/ran.txt";
    std::filesystem::create_directories(folder);
    // The script writes $0, the path it was started by, so the marker shows both that it ran and
    // under which name.
    WriteBytes(program, "#!/bin/sh\nprintf '%s' \"$0\" > '" + marker + "'\n");
    // Without the execute right the script could not be started as a program.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    WriteBytes(HomeFile("menu.txt"), "Plot, " + program + "\n");
    StartFrame();
    struct SDesktop {
        // Takes the recorder out for this test so that the tool really starts. The destructor puts
        // it back, also when an ASSERT ends the test early.
        NPlatform::TShellOpener recorder = NPlatform::InstallShellOpener(nullptr);
        ~SDesktop() { NPlatform::InstallShellOpener(std::move(recorder)); }
    } desktop;
    Command(1400);
    // The program runs on its own; its note is awaited (a program that never runs ends the wait
    // at the hang limit, so that the failure shows).
    for (const NHangLimit::CDeadline deadline;
         (!std::filesystem::exists(marker) || ReadBytes(marker).empty()) && !deadline.Passed();) {
        // The shell creates the marker before printf fills it, so the loop waits for content and
        // not just for the file.
        NPlatform::PumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(std::filesystem::exists(marker)) << "the tool did not run";
    EXPECT_EQ(ReadBytes(marker), program);
    EXPECT_FALSE(std::filesystem::exists(home.Path() + "/injected"));
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(HelpLinksTest, WithoutMenuTxtTheToolsMenuSaysThatNoToolIsDefined) {
    StartFrame();
    // The notice is an ordinary menu entry with id 0, grayed so that it cannot be chosen.
    EXPECT_EQ(Items(ToolsMenu()), (std::vector<std::u16string>{u"(no tools defined) 0"}));
    EXPECT_TRUE(ToolsMenu()->GetMenuState(0, MF_BYPOSITION) & MF_GRAYED);
    EXPECT_TRUE(frame->GetUserTools().empty());
    // 1400 is the id the first tool would have; with no tools it must do nothing.
    Command(1400);
    EXPECT_TRUE(opener.opened.empty());
}

TEST_F(HelpLinksTest, ALineTooLongEndsTheReadingAndKeepsTheToolsBefore) {
    WriteTool("a.sh");
    WriteTool("b.sh");
    // The second line has 4095 characters. B stands after it and has a program that exists, so its
    // absence shows that the reading stopped there and did not just skip a line.
    WriteBytes(HomeFile("menu.txt"), "A,a.sh\n" + std::string(4095, 'x') + "\nB,b.sh\n");
    StartFrame();
    EXPECT_EQ(Items(ToolsMenu()), (std::vector<std::u16string>{u"A 1400"}));
}

// Help Topics, Manual and F1 show the user guide in the program's own window, never through the
// desktop, which may have no browser; without a manual, Manual and F1 show the guide too.
TEST_F(HelpLinksTest, TheHelpCommandsShowTheGuideInTheProgramsHelpWindow) {
    InstallHelpPage();
    StartFrame();
    const std::vector<std::pair<std::string, std::function<void()>>> ways{
        {"Help Topics", [this] { Command(CMainFrameBase::kHelpFileCommand); }},
        {"Manual", [this] { Command(CMainFrameBase::kManualCommand); }},
        {"F1",
         [this] {
             // The key goes to the active window. The rounds before have opened the help window,
             // so the frame is made active again first.
             NPlatform::ActivateForTest(frame.get());
             NPlatform::SimulateKey(VK_F1);
         }},
    };
    for (const auto& [name, run] : ways) {
        run();
        ASSERT_NE(frame->GetHelpWindow(), nullptr) << name;
        EXPECT_TRUE(frame->GetHelpWindow()->IsShown()) << name;
        EXPECT_EQ(HelpPage(), HomeFile("hgporo-help.html")) << name;
        const std::u16string text = HelpText();
        // rfind with start 0 can only match at the beginning, so this asks whether the text starts
        // with the title.
        EXPECT_EQ(text.rfind(u"hgporo user guide", 0), 0u) << name;
        EXPECT_NE(text.find(u"A first analysis on the simulated unit"), std::u16string::npos) << name;
        EXPECT_NE(text.find(u"What each part does"), std::u16string::npos) << name;
        EXPECT_EQ(frame->GetHelpWindow()->GetTitle(), u"hgporo user guide") << name;
    }
    EXPECT_TRUE(opener.opened.empty()) << "the desktop is not asked";
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(HelpLinksTest, AManualNextToTheProgramShowsInTheHelpWindowForManualAndF1) {
    InstallHelpPage();
    std::filesystem::create_directories(HomeFile("manual"));
    // The manual is looked for under this name in the folder "manual". Its short body lets the
    // whole text be compared.
    WriteBytes(HomeFile("manual/index.htm"),
               "<html><head><title>Lab manual</title></head><body><p>Our own procedures.</p></body></html>");
    StartFrame();
    Command(CMainFrameBase::kManualCommand);
    EXPECT_EQ(HelpPage(), HomeFile("manual/index.htm"));
    EXPECT_EQ(HelpText(), u"Our own procedures.");
    // Going back to the guide in between makes sure that the check after F1 cannot pass on the
    // manual left over from the first command.
    Command(CMainFrameBase::kHelpFileCommand);
    EXPECT_EQ(HelpPage(), HomeFile("hgporo-help.html"));
    NPlatform::ActivateForTest(frame.get());
    NPlatform::SimulateKey(VK_F1);
    EXPECT_EQ(HelpText(), u"Our own procedures.");
    EXPECT_EQ(frame->GetHelpWindow()->GetTitle(), u"Lab manual");
    EXPECT_TRUE(opener.opened.empty());
}

// The guide's contents links, reached by Tab and followed by Return, show their heading at the
// top of the help window, those below the guide's picture too.
TEST_F(HelpLinksTest, TheGuidesContentsLinksLandOnTheirHeadings) {
    // The picture is needed here because its height moves the headings below it; without it the
    // jumps would be tested on a different layout.
    InstallHelpPageWithPicture();
    StartFrame();
    // The number is how often Tab is pressed on a freshly opened page before its link has the
    // focus: five times for "Service mode".
    const std::vector<std::pair<int, std::u16string>> links{
        {1, u"First start"}, {5, u"Service mode"}, {6, u"Where files go"}, {8, u"What each part does"}};
    for (const auto& [tabs, heading] : links) {
        // Each round opens the guide again, since the Tab counts are taken from the start of the
        // page and not from the link followed last.
        Command(CMainFrameBase::kHelpFileCommand);
        ASSERT_NE(frame->GetHelpWindow(), nullptr);
        // Lets the window finish its waiting events before the keys are sent to it.
        NPlatform::ProcessUiEvents();
        for (int tab = 0; tab < tabs; ++tab)
            NPlatform::SimulateKey(VK_TAB);
        NPlatform::SimulateKey(VK_RETURN);
        EXPECT_EQ(frame->GetHelpWindow()->GetTopLine(), heading) << tabs;
    }
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(HelpLinksTest, AHelpPageThatCannotBeReadIsNamedInAMessage) {
    // No help page has been installed, so the command finds nothing to read. The message has to
    // carry the full path that was tried.
    StartFrame();
    Command(CMainFrameBase::kHelpFileCommand);
    EXPECT_TRUE(opener.opened.empty());
    const CStr path(NPlatform::Utf8ToUtf16(HomeFile("hgporo-help.html")));
    EXPECT_TRUE(MessageShown(CStr(FormatFromResource(1954) % path)));
    EXPECT_TRUE(HelpText().empty());
}

// No video page ships: Videos is grayed. A page a laboratory puts there opens through the
// desktop, which plays what it holds; a failure names it.
TEST_F(HelpLinksTest, VideosIsGrayedWithoutAVideoPageAndOpensOneThatIsThere) {
    StartFrame();
    EXPECT_TRUE(Grayed(CMainFrameBase::kVideosCommand));
    // Sent although the item is grayed: the command itself must also do nothing, without a
    // message, when there is no page.
    Command(CMainFrameBase::kVideosCommand);
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_TRUE(messages.messages.empty());

    std::filesystem::create_directories(HomeFile("video"));
    WriteBytes(HomeFile("video/videos.html"), "<html></html>");
    // The grayed state does not follow the file by itself in this test; it is worked out again
    // here, after the page has been written.
    frame->UpdateDocumentCommands();
    EXPECT_FALSE(Grayed(CMainFrameBase::kVideosCommand));
    Command(CMainFrameBase::kVideosCommand);
    EXPECT_EQ(opener.opened, (std::vector<std::string>{"file " + HomeFile("video/videos.html")}));
    // The opening is still attempted and then fails. The message carries the page's path and the
    // number 2 for this result.
    opener.result = NPlatform::SHELL_OPEN_FILE_NOT_FOUND;
    Command(CMainFrameBase::kVideosCommand);
    const CStr path(NPlatform::Utf8ToUtf16(HomeFile("video/videos.html")));
    EXPECT_TRUE(MessageShown(CStr(FormatFromResource(1402) % path % 2)));
}

TEST_F(HelpLinksTest, TheWebAddressesOpenInTheBrowserAndAFailureIsReported) {
    StartFrame();
    // Before an address is set the command does nothing at all.
    Command(CMainFrameBase::kWebAddressCommand);
    EXPECT_TRUE(opener.opened.empty()) << "no address held";
    frame->SetWebAddress(CStr(u"https://example.org/product"));
    Command(CMainFrameBase::kWebAddressCommand);
    Command(CMainFrameBase::kWebSiteCommand);
    ASSERT_EQ(opener.opened.size(), 2u);
    EXPECT_EQ(opener.opened[0], "url https://example.org/product");
    // Only the beginning is checked, because this address comes from the program and not from the
    // test.
    EXPECT_EQ(opener.opened[1].rfind("url https://", 0), 0u);
    EXPECT_TRUE(messages.messages.empty());
    // This result appears in the message as 31, next to the address that could not be opened.
    opener.result = NPlatform::SHELL_OPEN_NO_ASSOCIATION;
    Command(CMainFrameBase::kWebAddressCommand);
    EXPECT_TRUE(MessageShown(CStr(FormatFromResource(1953) % CStr(u"https://example.org/product") % 31)));
}

TEST_F(HelpLinksTest, TheAboutBoxShowsTheVersionBlock) {
    StartFrame();
    std::u16string title;
    std::vector<std::u16string> texts;
    bool showsIcon = false;
    // Set before the command, which shows the dialog. The texts are copied inside the handler,
    // while the controls still exist.
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        title = dialog.GetWindowText();
        showsIcon = static_cast<CStatic*>(dialog.GetDlgItem(106))->GetIcon() != nullptr;
        // The order of the ids fixes the order of the expected texts: 102 holds the program name,
        // 101 is empty and 103 holds the version.
        for (const int id : {102, 101, 103})
            texts.push_back(dialog.GetDlgItem(id)->GetWindowText());
        return IDOK;
    });
    Command(CMainFrameBase::kAboutCommand);
    // Shows that exactly one dialog came up and that it was the About box, so the texts above
    // cannot come from another one.
    EXPECT_EQ(runner.Dialogs(), (std::vector<UINT>{CAboutDlg::kTemplateId}));
    EXPECT_EQ(title, CStr(FormatFromResource(2565) % CStr(u"hgporo")).Value());
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"hgporo", u"", u"0.1.0.0  (Linux build)"}));
    EXPECT_TRUE(showsIcon);
}

} // namespace
