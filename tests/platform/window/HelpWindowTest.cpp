// The program's help window: a local page shown with its title and text, a page that cannot be
// read leaving the window as it was, a page shown again after the user closed the window, an
// owner window that goes before the help window does, contents links that land on their
// headings below a wide picture, the ways to close the window without a window manager, help
// read beside the modal dialog it was asked for from, and pages and style sheets too large to read,
// pages too large to show at once, and pipes, which show why in the page's place and are not read.
#include "platform/window/HelpWindow.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/Dialog.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/Wnd.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

void WritePage(const std::string& path, const std::string& html) {
    std::ofstream(path, std::ios::binary) << html;
}

// The bytes this process has read from files and pipes so far.
std::uint64_t BytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value) {
        if (key == "rchar:")
            return value;
    }
    ADD_FAILURE() << "no read count in /proc/self/io";
    return 0;
}

std::u16string ToU16(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// The start of the text the window shows: enough for a line, and short whatever page got in.
std::u16string ShownStart(const NPlatform::CHelpWindow& help) {
    constexpr std::size_t kLineLength = 200;
    return help.GetText().substr(0, kLineLength);
}

// A file of size bytes that holds no data (a sparse file): reading it costs no disk, only time.
void MakeSparseFile(const std::string& path, std::uintmax_t size) {
    std::ofstream(path, std::ios::binary).close();
    std::filesystem::resize_file(path, size);
}

// The shown help window (null when none is shown).
QWidget* HelpWidget() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QStringLiteral("helpWindow") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// A left click in the middle of the widget, as the toolkit delivers one.
void ClickOn(QWidget& widget) {
    const QPointF middle(widget.width() / 2.0, widget.height() / 2.0);
    const QPointF global = widget.mapToGlobal(middle);
    QMouseEvent press(QEvent::MouseButtonPress, middle, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, middle, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);
    NPlatform::ProcessUiEvents();
}

QPushButton* CloseButtonOf(QWidget& window) {
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Close") && button->isVisible())
            return button;
    }
    return nullptr;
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
    // A contents line of links, then a picture wider than any screen, then the sections, each
    // long enough that the next heading is out of sight.
    void WriteSectionsPage() const {
        QImage picture(3000, 2000, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        ASSERT_TRUE(picture.save(QString::fromStdString(Page("screen.png"))));
        std::string html = "<html><body><h1>Guide</h1><p>";
        for (const char* section : {"first", "second", "third", "fourth"})
            html += std::string("<a href=\"#") + section + "\">" + section + "</a> ";
        html += "</p><p><img src=\"screen.png\"></p>";
        for (const char* section : {"first", "second", "third", "fourth"}) {
            html += std::string("<h2 id=\"") + section + "\">The " + section + " part</h2>";
            for (int line = 0; line < 60; ++line)
                html += "<p>A line of the " + std::string(section) + " part.</p>";
        }
        WritePage(Page("sections.html"), html + "</body></html>");
    }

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

// A contents link (reached by Tab, followed by Return) shows its section's heading at the top of
// the window, also below a picture that is drawn narrower than it is.
TEST_F(HelpWindowTest, AContentsLinkLandsOnItsHeading) {
    WriteSectionsPage();
    NPlatform::CHelpWindow help(&owner);
    const std::vector<std::pair<int, std::u16string>> links{
        {1, u"The first part"}, {2, u"The second part"}, {3, u"The third part"}, {4, u"The fourth part"}};
    for (const auto& [tabs, heading] : links) {
        ASSERT_TRUE(help.ShowPage(Page("sections.html")));
        NPlatform::ProcessUiEvents();
        EXPECT_EQ(help.GetTopLine(), u"Guide") << "a page shows from its top";
        auto* page = HelpWidget() ? HelpWidget()->findChild<QTextBrowser*>() : nullptr;
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->horizontalScrollBar()->maximum(), 0) << "the picture is drawn at the page's width";
        for (int tab = 0; tab < tabs; ++tab)
            NPlatform::SimulateKey(VK_TAB);
        NPlatform::SimulateKey(VK_RETURN);
        EXPECT_EQ(help.GetTopLine(), heading) << tabs;
    }
}

// Without a window manager there is no title bar to close the window by: Escape, Ctrl+W and the
// window's own Close button close it, and it shows again when asked for.
TEST_F(HelpWindowTest, EscapeCtrlWAndTheCloseButtonCloseTheWindow) {
    NPlatform::CHelpWindow help(&owner);
    const std::vector<std::pair<std::string, std::function<void()>>> ways{
        {"Escape", [] { NPlatform::SimulateKey(VK_ESCAPE); }},
        {"Ctrl+W", [] { NPlatform::SimulateKey('W', false, true); }},
        {"Close button",
         [] {
             QPushButton* close = HelpWidget() ? CloseButtonOf(*HelpWidget()) : nullptr;
             ASSERT_NE(close, nullptr);
             ClickOn(*close);
         }},
    };
    for (const auto& [name, closeIt] : ways) {
        NPlatform::ActivateForTest(&owner);
        ASSERT_TRUE(help.ShowPage(Page("guide.html"))) << name;
        NPlatform::ProcessUiEvents();
        ASSERT_TRUE(help.IsShown()) << name;
        ASSERT_NE(CWnd::GetActiveWindow(), &owner) << name << ": the help window has the keyboard";
        closeIt();
        NPlatform::ProcessUiEvents();
        EXPECT_FALSE(help.IsShown()) << name;
        EXPECT_EQ(CWnd::GetActiveWindow(), &owner)
            << name << ": the window the help was asked for from has the keyboard again";
    }
    // Other keys are the page's: the window stays.
    ASSERT_TRUE(help.ShowPage(Page("guide.html")));
    NPlatform::ProcessUiEvents();
    NPlatform::SimulateKey('W');
    NPlatform::SimulateKey(VK_ESCAPE, true);
    EXPECT_TRUE(help.IsShown());
}

// The help window is a window of its own, not one kept over its owner: the windows the user
// opens or turns to later can come over it.
TEST_F(HelpWindowTest, TheWindowIsNotKeptOverItsOwner) {
    NPlatform::CHelpWindow help(&owner);
    ASSERT_TRUE(help.ShowPage(Page("guide.html")));
    QWidget* window = HelpWidget();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->windowHandle(), nullptr);
    EXPECT_EQ(window->windowHandle()->transientParent(), nullptr);
}

// Help asked for while a modal dialog runs belongs to that dialog, which therefore does not block
// it: it is read and closed while the dialog stays open. Asked for later from the main window, it
// is a window of its own again.
TEST_F(HelpWindowTest, HelpFromAModalDialogIsReadAndClosedWhileTheDialogStaysOpen) {
    constexpr UINT kAllControls = 60001;
    NPlatform::CHelpWindow help(&owner);
    CDialog dialog(kAllControls, &owner);
    bool belongsToDialog = false;
    bool shown = false;
    bool closedByEscape = false;
    bool dialogStillOpen = false;
    bool dialogHasTheKeyboard = false;
    // Run by the dialog's own loop; a dialog that never ran its step ends after a while, so that
    // the failure shows.
    QTimer step;
    step.setSingleShot(true);
    bool besideTheDialog = false;
    QObject::connect(&step, &QTimer::timeout, [&] {
        const QWidget* modal = QApplication::activeModalWidget();
        // At the screen's left edge, so that the screen has room beside it.
        dialog.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        NPlatform::ProcessUiEvents();
        shown = help.ShowPage(Page("guide.html"));
        NPlatform::ProcessUiEvents();
        QWidget* window = HelpWidget();
        belongsToDialog = modal && window && window->windowHandle() &&
                          window->windowHandle()->transientParent() == modal->windowHandle();
        besideTheDialog = modal && window && !window->frameGeometry().intersects(modal->frameGeometry());
        NPlatform::SimulateKey(VK_ESCAPE);
        NPlatform::ProcessUiEvents();
        closedByEscape = !help.IsShown();
        dialogHasTheKeyboard = CWnd::GetActiveWindow() == &dialog;
        dialogStillOpen = dialog.GetSafeHwnd() && !dialog.HasEnded();
        dialog.EndDialog(IDOK);
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&dialog] { dialog.EndDialog(IDABORT); });
    step.start(0);
    guard.start(30'000);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(belongsToDialog);
    EXPECT_TRUE(besideTheDialog) << "the help does not hide the dialog it was asked for from";
    EXPECT_TRUE(closedByEscape);
    EXPECT_TRUE(dialogStillOpen) << "Escape closed the help, not the dialog";
    EXPECT_TRUE(dialogHasTheKeyboard);

    ASSERT_TRUE(help.ShowPage(Page("guide.html")));
    ASSERT_NE(HelpWidget(), nullptr);
    EXPECT_EQ(HelpWidget()->windowHandle()->transientParent(), nullptr);
}

// A page far larger than any help page (a sparse file of 200 MB), asked for or reached by a link:
// the window shows a line that says why the page is not shown in its place, and the file is not
// read. A style sheet of that size is left out and its page shows.
TEST_F(HelpWindowTest, APageOrStyleSheetTooLargeToReadIsNotRead) {
    constexpr std::uintmax_t kLargeBytes = 200ull << 20;
    MakeSparseFile(Page("large.html"), kLargeBytes);
    MakeSparseFile(Page("large.css"), kLargeBytes);
    WritePage(Page("links.html"), "<html><body><p><a href=\"large.html\">Large</a></p></body></html>");
    WritePage(Page("styled.html"),
              "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"large.css\">"
              "</head><body><p>Styled steps.</p></body></html>");
    const std::u16string refused =
        u"The help page " + ToU16(Page("large.html")) + u" is not shown: it is larger than 16 MB.";
    NPlatform::CHelpWindow help(&owner);

    std::uint64_t before = BytesRead();
    ASSERT_TRUE(help.ShowPage(Page("large.html")));
    EXPECT_LT(BytesRead() - before, kLargeBytes / 10) << "the page's file is not read";
    EXPECT_TRUE(help.IsShown());
    EXPECT_EQ(ShownStart(help), refused);
    EXPECT_EQ(help.GetTitle(), u"large.html");

    ASSERT_TRUE(help.ShowPage(Page("links.html")));
    NPlatform::ProcessUiEvents();
    before = BytesRead();
    NPlatform::SimulateKey(VK_TAB);
    NPlatform::SimulateKey(VK_RETURN);
    EXPECT_LT(BytesRead() - before, kLargeBytes / 10) << "the linked page's file is not read";
    EXPECT_EQ(help.GetPagePath(), Page("large.html")) << "the link was followed";
    EXPECT_EQ(ShownStart(help), refused);

    before = BytesRead();
    ASSERT_TRUE(help.ShowPage(Page("styled.html")));
    EXPECT_LT(BytesRead() - before, kLargeBytes / 10) << "the style sheet is not read";
    EXPECT_EQ(ShownStart(help), u"Styled steps.");

    EXPECT_EQ(std::filesystem::file_size(Page("large.html")), kLargeBytes)
        << "the files are left as they are";
    EXPECT_EQ(std::filesystem::file_size(Page("large.css")), kLargeBytes);
}

// A manual's page of about the size asked for (headings and paragraphs of real text, which the
// window would lay out whole), whose last paragraph names the page's end.
void WriteManualPage(const std::string& path, std::uintmax_t bytes) {
    std::ofstream out(path, std::ios::binary);
    const std::string head = "<html><head><title>Manual</title></head><body><p>First paragraph.</p>\n";
    const std::string tail = "<p>End of the manual.</p></body></html>\n";
    out << head;
    std::uintmax_t written = head.size() + tail.size();
    for (int number = 1;; ++number) {
        const std::string section = "<h2>Step " + std::to_string(number) +
                                    "</h2><p>The pressure is held until the intruded volume settles; "
                                    "the volume, pressure and time are then recorded.</p>\n";
        if (written + section.size() > bytes)
            break;
        out << section;
        written += section.size();
    }
    out << std::string(bytes - written, ' ') << tail;
}

// F1 must answer within a second: a page larger than the window lays out in that time (1 MB) is
// not shown, and a line says why in its place, while a page just within it is shown whole.
TEST_F(HelpWindowTest, APageTooLargeToShowAtOnceIsSaidToBeSoAndOneWithinTheLimitShows) {
    constexpr std::uintmax_t kShownLimit = 1ull << 20;
    WriteManualPage(Page("over.html"), kShownLimit + 1);
    WriteManualPage(Page("within.html"), kShownLimit);
    ASSERT_EQ(std::filesystem::file_size(Page("over.html")), kShownLimit + 1);
    ASSERT_EQ(std::filesystem::file_size(Page("within.html")), kShownLimit);
    NPlatform::CHelpWindow help(&owner);

    const std::uint64_t before = BytesRead();
    ASSERT_TRUE(help.ShowPage(Page("over.html")));
    EXPECT_LT(BytesRead() - before, kShownLimit / 10) << "the page's file is not read";
    EXPECT_TRUE(help.IsShown());
    EXPECT_EQ(help.GetText(), u"The help page " + ToU16(Page("over.html")) +
                                  u" is not shown: it is larger than the 1 MB the help window shows.");

    ASSERT_TRUE(help.ShowPage(Page("within.html")));
    const std::u16string text = help.GetText();
    EXPECT_TRUE(text.starts_with(u"First paragraph."));
    // The page's last paragraph, and nothing after it but the blank the page ends with.
    const std::u16string last = u"End of the manual.";
    const std::size_t at = text.rfind(last);
    ASSERT_NE(at, std::u16string::npos) << "the page is shown whole";
    EXPECT_EQ(text.find_first_not_of(u" \n", at + last.size()), std::u16string::npos);
    EXPECT_EQ(help.GetTitle(), u"Manual");
}

// A link to a page that is a named pipe: the window says that the page is not a plain file, and
// does not wait for a writer. A writer stands by the whole time, so that a window that opened the
// pipe would be given another page rather than wait for ever.
TEST_F(HelpWindowTest, ALinkToAPipeShowsWhyItIsNotShown) {
    const std::string pipe = Page("piped.html");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
    WritePage(Page("links.html"), "<html><body><p><a href=\"piped.html\">Piped</a></p></body></html>");
    std::atomic<bool> stop{false};
    std::thread writer([&stop, &pipe] {
        // A reader that goes before the page is written gives an error, not a signal that ends the
        // tests.
        sigset_t broken;
        sigemptyset(&broken);
        sigaddset(&broken, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &broken, nullptr);
        while (!stop) {
            const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            const std::string html = "<html><body><p>Piped steps.</p></body></html>";
            const ssize_t written = ::write(fd, html.data(), html.size());
            static_cast<void>(written);
            ::close(fd);
        }
    });
    NPlatform::CHelpWindow help(&owner);
    // Not an ASSERT: the writer is stopped below whatever happens.
    EXPECT_TRUE(help.ShowPage(Page("links.html")));
    NPlatform::ProcessUiEvents();
    NPlatform::SimulateKey(VK_TAB);
    NPlatform::SimulateKey(VK_RETURN);
    stop = true;
    writer.join();
    EXPECT_EQ(help.GetPagePath(), pipe) << "the link was followed";
    EXPECT_EQ(ShownStart(help), u"The help page " + ToU16(pipe) +
                                    u" is not shown: it is a pipe, a socket or a device, not a plain file.");
}

} // namespace
