// Help pages within the help window's size that are heavier to lay out than text: a manual of one
// large table, as a laboratory keeps its list of samples or pressures, and one of many small tables.
// The window shows a line that says why in the page's place, so that F1 answers at once; a page
// whose tables are within what the window lays out at once is shown whole.
#include "platform/runtime/MessageLoop.h"
#include "platform/window/HelpWindow.h"
#include "platform/window/Wnd.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr std::uintmax_t kMegabyte = 1ull << 20;
// The most cells of one table, and of all tables, that a shown page holds.
constexpr int kTableCells = 1500;
constexpr int kPageCells = 12000;

std::u16string ToU16(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// A row of three cells, the first naming the row.
std::string Row(int number) {
    return "<tr><td>Step " + std::to_string(number) + "</td><td>" + std::to_string(number * 7 % 60000) +
           ".5 psia</td><td>0.0" + std::to_string(number % 10) + "12 mL/g</td></tr>\n";
}

const std::string kHead = "<html><head><title>Manual</title></head><body><p>First paragraph.</p>\n";
const std::string kTail = "</body></html>\n";

// One table of the rows given, or of as many rows as make the page about bytes long (rows 0).
void WriteOneTablePage(const std::string& path, int rows, std::uintmax_t bytes = 0) {
    std::ofstream out(path, std::ios::binary);
    out << kHead << "<table border=\"1\">\n";
    std::uintmax_t written = kHead.size() + kTail.size() + 30;
    for (int number = 1; rows > 0 ? number <= rows : written + Row(number).size() <= bytes; ++number) {
        out << Row(number);
        written += Row(number).size();
    }
    out << "</table>\n<p>End of the manual.</p>" << kTail;
}

// Small tables of two rows (six cells) each, under headings, as many as given.
void WriteSmallTablesPage(const std::string& path, int tables) {
    std::ofstream out(path, std::ios::binary);
    out << kHead;
    for (int number = 1; number <= tables; ++number)
        out << "<h2>Step " << number << "</h2><table border=\"1\">" << Row(2 * number) << Row(2 * number + 1)
            << "</table>\n";
    out << "<p>End of the manual.</p>" << kTail;
}

class HelpHeavyPageTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            owner.CreateEx(0, nullptr, u"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), nullptr, 0));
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

TEST_F(HelpHeavyPageTest, AManualOfOneLargeTableIsSaidToBeTooHeavyToShow) {
    const std::string manual = Page("index.htm");
    WriteOneTablePage(manual, 0, kMegabyte);
    ASSERT_LE(std::filesystem::file_size(manual), kMegabyte) << "within the size the window shows";
    ASSERT_GT(std::filesystem::file_size(manual), kMegabyte * 9 / 10);
    NPlatform::CHelpWindow help(&owner);

    ASSERT_TRUE(help.ShowPage(manual));
    EXPECT_TRUE(help.IsShown());
    EXPECT_EQ(help.GetText(), u"The help page " + ToU16(manual) +
                                  u" is not shown: it holds a table of more than " +
                                  ToU16(std::to_string(kTableCells)) +
                                  u" cells, more than the help window lays out at once.");
    EXPECT_EQ(help.GetTitle(), u"index.htm");
}

// The table of the most cells shown, and one more row: the first is shown whole, the second not.
TEST_F(HelpHeavyPageTest, ATableOfTheMostCellsShownShowsWholeAndOneRowMoreDoesNot) {
    constexpr int kRows = kTableCells / 3;
    WriteOneTablePage(Page("within.html"), kRows);
    WriteOneTablePage(Page("over.html"), kRows + 1);
    NPlatform::CHelpWindow help(&owner);

    ASSERT_TRUE(help.ShowPage(Page("within.html")));
    const std::u16string text = help.GetText();
    EXPECT_TRUE(text.starts_with(u"First paragraph.")) << "the page is shown";
    EXPECT_NE(text.find(u"Step " + ToU16(std::to_string(kRows))), std::u16string::npos) << "its last row";
    EXPECT_NE(text.find(u"End of the manual."), std::u16string::npos);

    ASSERT_TRUE(help.ShowPage(Page("over.html")));
    EXPECT_EQ(help.GetText(), u"The help page " + ToU16(Page("over.html")) +
                                  u" is not shown: it holds a table of more than " +
                                  ToU16(std::to_string(kTableCells)) +
                                  u" cells, more than the help window lays out at once.");
}

// Many small tables, each within the limit, of more cells in all than the window lays out at once.
TEST_F(HelpHeavyPageTest, AManualOfManySmallTablesOfTooManyCellsInAllIsNotShown) {
    const std::string manual = Page("tables.html");
    WriteSmallTablesPage(manual, kPageCells / 6 + 1);
    ASSERT_LE(std::filesystem::file_size(manual), kMegabyte);
    NPlatform::CHelpWindow help(&owner);

    ASSERT_TRUE(help.ShowPage(manual));
    EXPECT_EQ(help.GetText(), u"The help page " + ToU16(manual) + u" is not shown: it holds more than " +
                                  ToU16(std::to_string(kPageCells)) +
                                  u" table cells, more than the help window lays out at once.");
}

// Table tags inside a comment are no table: a page that comments one out shows.
TEST_F(HelpHeavyPageTest, TableTagsInACommentAreNotCounted) {
    std::string commented = "<!-- <table>";
    for (int number = 1; number <= kTableCells; ++number)
        commented += Row(number);
    commented += "</table> -->";
    std::ofstream(Page("commented.html"), std::ios::binary)
        << kHead << commented << "<p>End of the manual.</p>" << kTail;
    NPlatform::CHelpWindow help(&owner);

    ASSERT_TRUE(help.ShowPage(Page("commented.html")));
    EXPECT_TRUE(help.GetText().starts_with(u"First paragraph.")) << "the page is shown";
}

} // namespace
