// The program's help window: a local page shown with its title and text, a page that cannot be
// read leaving the window as it was, a page shown again after the user closed the window, and an
// owner window that goes before the help window does.
#include "platform/window/HelpWindow.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/Wnd.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

void WritePage(const std::string& path, const std::string& html) {
    std::ofstream(path, std::ios::binary) << html;
}

class HelpWindowTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            owner.CreateEx(0, nullptr, u"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), nullptr, 0));
        WritePage(Page("guide.html"),
                  "<html><head><title>The guide</title></head><body><h1>Guide</h1>"
                  "<p>First steps.</p><p><a href=\"more.html\">More</a></p></body></html>");
        WritePage(Page("more.html"), "<html><body><p>More steps.</p></body></html>");
    }
    void TearDown() override {
        if (owner.GetSafeHwnd())
            owner.DestroyWindow();
        NPlatform::PumpMessages();
    }
    std::string Page(const std::string& name) const { return home.Path() + "/" + name; }

    CTempHome home;
    CWnd owner;
};

TEST_F(HelpWindowTest, APageShowsWithItsTitleAndText) {
    NPlatform::CHelpWindow help(&owner);
    EXPECT_FALSE(help.IsShown());
    ASSERT_TRUE(help.ShowPage(Page("guide.html")));
    EXPECT_TRUE(help.IsShown());
    EXPECT_EQ(help.GetTitle(), u"The guide");
    EXPECT_EQ(help.GetText(), u"Guide\nFirst steps.\nMore");
    EXPECT_EQ(help.GetPagePath(), Page("guide.html"));
    // Another page, one without a title of its own: named by its file.
    ASSERT_TRUE(help.ShowPage(Page("more.html")));
    EXPECT_EQ(help.GetText(), u"More steps.");
    EXPECT_EQ(help.GetTitle(), u"more.html");
}

TEST_F(HelpWindowTest, APageThatCannotBeReadLeavesTheWindowAsItWas) {
    NPlatform::CHelpWindow help(&owner);
    EXPECT_FALSE(help.ShowPage(Page("missing.html")));
    EXPECT_FALSE(help.IsShown());
    std::filesystem::create_directory(Page("folder.html"));
    EXPECT_FALSE(help.ShowPage(Page("folder.html")));
    ASSERT_TRUE(help.ShowPage(Page("guide.html")));
    EXPECT_FALSE(help.ShowPage(Page("missing.html")));
    EXPECT_TRUE(help.IsShown());
    EXPECT_EQ(help.GetPagePath(), Page("guide.html"));
}

// A page changed on disk since it was shown reads again when it is asked for again.
TEST_F(HelpWindowTest, ThePageAskedForAgainIsReadAgain) {
    NPlatform::CHelpWindow help(&owner);
    ASSERT_TRUE(help.ShowPage(Page("more.html")));
    WritePage(Page("more.html"), "<html><body><p>Changed.</p></body></html>");
    ASSERT_TRUE(help.ShowPage(Page("more.html")));
    EXPECT_EQ(help.GetText(), u"Changed.");
}

// The owner's window goes first (the program's main window closing): the help window goes with
// it, and the object stays safe to ask and to delete.
TEST_F(HelpWindowTest, TheHelpWindowGoesWithItsOwner) {
    NPlatform::CHelpWindow help(&owner);
    ASSERT_TRUE(help.ShowPage(Page("guide.html")));
    owner.DestroyWindow();
    NPlatform::PumpMessages();
    EXPECT_FALSE(help.IsShown());
    EXPECT_TRUE(help.GetText().empty());
}

} // namespace
