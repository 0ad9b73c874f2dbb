// The log sink's windows: boxes by kind, the message windows beside the program, and the
// error-log window with its newest lines.
#include "ShellTestSupport.h"

#include "app/ErrorLogFrame.h"
#include "app/ErrorLogView.h"
#include "app/LogUI.h"
#include "app/MessagePost.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/DialogRunner.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/SimulatedInput.h"

#include <boost/format.hpp>

#include <functional>
#include <memory>

namespace {

CStr Line(int number) {
    return CStr(u"line " + NPlatform::Utf8ToUtf16(std::to_string(number)));
}

// Each test gets a visible main window, an INI file and a fresh sink. The sink is made last, so it
// finds both the window and LogSize whenever it looks for them.
class LogUITest : public CShellTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(frame.Create(u"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 700)));
        SetMainWnd(&frame);
        WriteIni("[public]\nLogSize=1000\n");
        ui = std::make_unique<CLogUI>(SpecOf(LogPath()), SpecOf(IniPath()), CStr(u"Caption"));
    }
    void TearDown() override {
        // The sink goes before the main window, so it can close its own windows while their owner
        // still exists. The pump at the end handles what the closing left in the queue, so nothing
        // reaches the next test.
        ui.reset();
        frame.DestroyWindow();
        SetMainWnd(nullptr);
        NPlatform::PumpMessages();
    }

    // Null as long as no log window exists. Tests that create or lose the window ask again instead
    // of keeping an old pointer.
    CErrorLogView* View() const {
        CErrorLogFrame* logFrame = ui->GetLogFrame();
        return logFrame ? logFrame->GetView() : nullptr;
    }

    CMDIFrameWnd frame;
    std::unique_ptr<CLogUI> ui;
};

TEST_F(LogUITest, TheLimitIsLogSizeInKiBAndAtLeast400) {
    EXPECT_EQ(ui->GetLogSizeLimit(), 1000u * 1024u);
    // 0 and 399 lie below the minimum and are raised to it, while 400 is the minimum itself. Each
    // value gets a new sink, because the fixture's own was made with 1000.
    for (const char* value : {"0", "399", "400"}) {
        WriteIni(std::string("[public]\nLogSize=") + value + "\n");
        EXPECT_EQ(CLogUI(SpecOf(LogPath()), SpecOf(IniPath()), CStr()).GetLogSizeLimit(), 400u * 1024u)
            << value;
    }
    EXPECT_EQ(ui->GetLogFile(), SpecOf(LogPath()));
}

TEST_F(LogUITest, TheWindowShowsTheNewest100Of150Lines) {
    for (int i = 1; i <= 150; ++i)
        ui->AddHistoryLine(Line(i));
    // The buffer is limited before there is a window: of 150 lines the first 50 are gone, so the
    // list later begins at 51 and ends at 150.
    EXPECT_EQ(ui->GetBufferedLines().size(), 100u);
    ui->ShowLogWindow(true);
    CErrorLogView* view = View();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(ui->GetLogFrame()->IsWindowVisible());
    EXPECT_EQ(ui->GetLogFrame()->GetWindowText(), CStr(CErrorLogFrame::kTitleString).Value());
    ASSERT_EQ(view->GetLineCount(), 100);
    EXPECT_EQ(view->GetLine(0), Line(51));
    EXPECT_EQ(view->GetLine(99), Line(150));
    // The newest line is the selected one, at index 99 of 100.
    EXPECT_EQ(view->GetSelectedLine(), 99);
    // Showing the window moves the lines into the list. A copy left in the buffer could be added a
    // second time.
    EXPECT_TRUE(ui->GetBufferedLines().empty());
}

TEST_F(LogUITest, TheListIsCutBackWhenItHoldsMoreThan100Lines) {
    // Called with false, this still creates the window but leaves it hidden, so the lines below go
    // straight to the list and not to the buffer.
    ui->ShowLogWindow(false);
    CErrorLogView* view = View();
    ASSERT_NE(view, nullptr);
    for (int i = 1; i <= 101; ++i)
        ui->AddHistoryLine(Line(i));
    ASSERT_EQ(view->GetLineCount(), 101);
    ui->AddHistoryLine(Line(102));
    ASSERT_EQ(view->GetLineCount(), 100);
    EXPECT_EQ(view->GetLine(0), Line(3));
    EXPECT_EQ(view->GetLine(99), Line(102));
    EXPECT_EQ(view->GetSelectedLine(), 99);
}

TEST_F(LogUITest, ClosingTheVisibleLogWindowOnlyHidesIt) {
    ui->AddHistoryLine(Line(1));
    ui->ShowLogWindow(true);
    CErrorLogFrame* logFrame = ui->GetLogFrame();
    ASSERT_NE(logFrame, nullptr);
    logFrame->SendMessage(WM_CLOSE);
    NPlatform::PumpMessages();
    // The same frame object must survive WM_CLOSE with its window handle, because the list and its
    // lines live in it.
    ASSERT_EQ(ui->GetLogFrame(), logFrame);
    EXPECT_NE(logFrame->GetSafeHwnd(), nullptr);
    EXPECT_FALSE(logFrame->IsWindowVisible());
    // A hidden window goes on taking lines, so after it is shown again the list has the old line
    // and the new one.
    ui->AddHistoryLine(Line(2));
    ui->ShowLogWindow(true);
    EXPECT_TRUE(logFrame->IsWindowVisible());
    ASSERT_EQ(View()->GetLineCount(), 2);
    EXPECT_EQ(View()->GetLine(0), Line(1));
}

TEST_F(LogUITest, ALogWindowThatGoesWithTheMainWindowLeavesTheLinesBuffered) {
    ui->ShowLogWindow(false);
    ASSERT_NE(ui->GetLogFrame(), nullptr);
    frame.DestroyWindow();
    // The log window goes down with the main window, and the sink has to drop its pointer at that
    // moment. The next line then lands in the buffer again instead of in a destroyed list.
    EXPECT_EQ(ui->GetLogFrame(), nullptr);
    ui->AddHistoryLine(Line(1));
    EXPECT_EQ(ui->GetBufferedLines().size(), 1u);
    ui->ShowLogWindow(true);
    EXPECT_EQ(ui->GetLogFrame(), nullptr) << "no main window to hold it";
}

TEST_F(LogUITest, AStatusTextIsShownOnceANoticeEveryTime) {
    EXPECT_EQ(ui->Show(CStr(u"Busy"), UMK_STATUS_ONCE, nullptr, 1), 0);
    // The second call finds a window open with the same text and adds none. The two notes that
    // follow open a window each, which brings the count from 1 to 3.
    EXPECT_EQ(ui->Show(CStr(u"Busy"), UMK_STATUS_ONCE, nullptr, 1), 0);
    EXPECT_EQ(ui->GetMessagePostCount(), 1u);
    ui->Show(CStr(u"Note"), UMK_STATUS, nullptr, 0);
    ui->Show(CStr(u"Note"), UMK_STATUS, nullptr, 0);
    EXPECT_EQ(ui->GetMessagePostCount(), 3u);
    CMessagePost* post = ui->FindMessagePost(CStr(u"Busy"));
    ASSERT_NE(post, nullptr);
    // The flag picks the form: 1 gives the notice form, 0 the status form.
    EXPECT_EQ(post->GetTemplateId(), static_cast<int>(CLogUI::kNoticeForm));
    EXPECT_EQ(post->GetWindowText(), u"Caption");
    EXPECT_EQ(post->GetDlgItemText(CMessagePost::kTextControl), u"Busy");
    EXPECT_EQ(ui->FindMessagePost(CStr(u"Note"))->GetTemplateId(), static_cast<int>(CLogUI::kStatusForm));
    EXPECT_TRUE(runner.MessageBoxes().empty());
}

TEST_F(LogUITest, AMessageWindowLeavesTheListWhenItCloses) {
    ui->Show(CStr(u"Busy"), UMK_STATUS_ONCE, nullptr, 1);
    CMessagePost* post = ui->FindMessagePost(CStr(u"Busy"));
    ASSERT_NE(post, nullptr);
    // The click only starts the closing. The messages have to be pumped before the window is gone
    // and the sink has taken it off its list.
    NPlatform::SimulateClick(post->GetDlgItem(IDOK));
    NPlatform::PumpMessages();
    EXPECT_EQ(ui->GetMessagePostCount(), 0u);
    ui->Show(CStr(u"Busy"), UMK_STATUS_ONCE, nullptr, 1);
    EXPECT_EQ(ui->GetMessagePostCount(), 1u) << "shown again once the first is gone";
}

TEST_F(LogUITest, TheTextOfAnOpenMessageWindowCanChange) {
    ui->Show(CStr(u"Step 1"), UMK_STATUS_ONCE, nullptr, 0);
    // A window is found by its present text. Replacing a text with itself counts as success, and
    // once the window says "Step 2" a search for "Step 1" fails.
    EXPECT_TRUE(ui->UpdateMessageText(CStr(u"Step 1"), CStr(u"Step 1")));
    EXPECT_TRUE(ui->UpdateMessageText(CStr(u"Step 1"), CStr(u"Step 2")));
    EXPECT_FALSE(ui->UpdateMessageText(CStr(u"Step 1"), CStr(u"Step 3")));
    CMessagePost* post = ui->FindMessagePost(CStr(u"Step 2"));
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(post->GetDlgItemText(CMessagePost::kTextControl), u"Step 2");
}

// The window's text field holds the whole text as the field's font lays it out at its width, and
// the field and the OK button lie inside the window, the button below the text.
void ExpectWholeTextShown(CMessagePost& post, const CStr& text) {
    CWnd* field = post.GetDlgItem(CMessagePost::kTextControl);
    CWnd* ok = post.GetDlgItem(IDOK);
    // A failed ASSERT leaves only this helper, so the callers wrap it in ASSERT_NO_FATAL_FAILURE
    // to stop as well.
    ASSERT_NE(field, nullptr);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(post.GetDlgItemText(CMessagePost::kTextControl), text.Value());
    CRect shown;
    field->GetWindowRect(&shown);
    // GetWindowRect gives screen coordinates. Field and button are both turned into the window's
    // client coordinates, so that they can be compared with each other and with the client area.
    post.ScreenToClient(&shown);
    CRect needed(0, 0, shown.Width(), 0);
    CClientDC dc(field);
    // DT_CALCRECT draws nothing and only sets the rectangle to the size needed. With DT_WORDBREAK
    // the height grows with the lines, and the width grows only when a single word is wider than
    // the field, which is why both are compared.
    dc.DrawText(text.Value(), &needed, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GE(shown.Height(), needed.Height()) << "every line of the text";
    EXPECT_GE(shown.Width(), needed.Width()) << "its longest word";
    CRect client;
    post.GetClientRect(&client);
    CRect button;
    ok->GetWindowRect(&button);
    post.ScreenToClient(&button);
    EXPECT_GE(shown.left, 0);
    EXPECT_LE(shown.right, client.right);
    EXPECT_LE(shown.bottom, button.top) << "the button under the text";
    EXPECT_GE(button.left, 0);
    EXPECT_LE(button.right, client.right);
    EXPECT_LE(button.bottom, client.bottom);
}

// A notice or status of several lines (the start's note of a dropped service test with its path,
// a path longer than a line) shows whole: the window grows to its text as far as its form is too
// small, and stays centred; a short text keeps the form's size; a text made longer while the
// window is open grows it too.
TEST_F(LogUITest, AMessageWindowShowsItsWholeText) {
    const CStr dropped(FormatFromResource(7630) % CStr(u"/home/lab/hgporo/service/ServiceCheck.SVT"));
    const CStr longWord(u"Written to /home/lab/hgporo/data/a-folder-with-a-very-long-name-of-its-own/"
                        u"and-another-one-below-it/Quartz-pellets-batch-2024-11-26.SMP");
    struct SCase {
        const char* name;
        int kind;
        DWORD flag;
        CStr text;
    };
    const SCase cases[] = {
        {"status window", UMK_STATUS, 0, dropped},
        {"notice window", UMK_STATUS, 1, dropped},
        {"once-only status", UMK_STATUS_ONCE, 0, dropped},
        {"a word longer than the line", UMK_STATUS, 0, longWord},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The short text opens under the same kind and flag, so its window shows the size of the
        // form before any growing and serves as the measure for the long one.
        ui->Show(CStr(u"Short"), c.kind, nullptr, c.flag);
        ui->Show(c.text, c.kind, nullptr, c.flag);
        CMessagePost* shortPost = ui->FindMessagePost(CStr(u"Short"));
        CMessagePost* post = ui->FindMessagePost(c.text);
        ASSERT_NE(shortPost, nullptr);
        ASSERT_NE(post, nullptr);
        ASSERT_NO_FATAL_FAILURE(ExpectWholeTextShown(*shortPost, CStr(u"Short")));
        ASSERT_NO_FATAL_FAILURE(ExpectWholeTextShown(*post, c.text));
        CRect small;
        shortPost->GetWindowRect(&small);
        CRect grown;
        post->GetWindowRect(&grown);
        EXPECT_GE(grown.Height(), small.Height());
        EXPECT_GE(grown.Width(), small.Width());
        // Centring halves the difference in size, so an odd number can shift the middle a little;
        // two pixels are allowed for it.
        EXPECT_NEAR(grown.CenterPoint().y, small.CenterPoint().y, 2) << "both centred alike";
        EXPECT_NEAR(grown.CenterPoint().x, small.CenterPoint().x, 2);

        // The short one's text made long.
        const CStr longer(c.text, CStr(u" (again)"));
        // The text changes in the window already open, so shortPost stays the window to measure
        // and no new one appears.
        ASSERT_TRUE(ui->UpdateMessageText(CStr(u"Short"), longer));
        ASSERT_NO_FATAL_FAILURE(ExpectWholeTextShown(*shortPost, longer));
        // Both windows are closed before the next case. One left open with the text "Short" could
        // be found in place of the new one, and a once-only status would not open again.
        for (CMessagePost* open : {shortPost, post})
            NPlatform::SimulateClick(open->GetDlgItem(IDOK));
        NPlatform::PumpMessages();
        ASSERT_EQ(ui->GetMessagePostCount(), 0u);
    }
}

// One row: the kind passed to Show, the button pressed in the box, and the buttons, answer and
// icon expected from it.
struct SBoxCase {
    int kind;
    int pressed;
    UINT buttons;
    int answer;
    UINT icon;
};

class LogUIBoxes : public LogUITest, public ::testing::WithParamInterface<SBoxCase> {};

TEST_P(LogUIBoxes, EachKindHasItsBoxAndAnswer) {
    runner.AnswerMessageBox(GetParam().pressed);
    EXPECT_EQ(ui->Show(CStr(u"Question"), GetParam().kind, nullptr, 1), GetParam().answer);
    ASSERT_EQ(runner.MessageBoxes().size(), 1u);
    const NPlatform::SMessageBox& box = runner.MessageBoxes().front();
    EXPECT_EQ(box.type & MB_TYPEMASK, GetParam().buttons);
    EXPECT_EQ(box.type & MB_ICONMASK, GetParam().icon);
    EXPECT_EQ(box.caption, u"Caption");
    // Show was given no parent window, so the box takes the main window as its parent.
    EXPECT_EQ(box.parent, frame.GetSafeHwnd());
}

// OK and Yes give 0, No gives 1 and Cancel gives 2, whichever set of buttons is shown. Kind 17
// stands for a value without a case of its own: it gets a plain OK box with the warning sign.
INSTANTIATE_TEST_SUITE_P(Kinds, LogUIBoxes,
                         ::testing::Values(SBoxCase{UMK_OK, IDOK, MB_OK, 0, MB_ICONWARNING},
                                           SBoxCase{UMK_YES_NO, IDYES, MB_YESNO, 0, MB_ICONQUESTION},
                                           SBoxCase{UMK_YES_NO, IDNO, MB_YESNO, 1, MB_ICONQUESTION},
                                           SBoxCase{UMK_YES_NO_CANCEL, IDCANCEL, MB_YESNOCANCEL, 2,
                                                    MB_ICONQUESTION},
                                           SBoxCase{UMK_OK_CANCEL, IDOK, MB_OKCANCEL, 0, MB_ICONQUESTION},
                                           SBoxCase{UMK_OK_CANCEL, IDCANCEL, MB_OKCANCEL, 2, MB_ICONQUESTION},
                                           // Work done as asked: no warning sign.
                                           SBoxCase{UMK_INFO, IDOK, MB_OK, 0, MB_ICONINFORMATION},
                                           SBoxCase{17, IDOK, MB_OK, 0, MB_ICONWARNING}));

// Runs something while the first box is open, as code run by that box's loop would.
class CNestingRunner : public NPlatform::IDialogRunner {
public:
    INT_PTR RunModal(CDialog&) override { return IDCANCEL; }
    // Only the first box runs the callback, otherwise the boxes opened from it would start it
    // again. The second box is answered with No, an answer that differs from the 0 a box not shown
    // would give.
    int RunMessageBox(const NPlatform::SMessageBox& box) override {
        texts.push_back(box.text);
        if (texts.size() == 1 && whileOpen)
            whileOpen();
        return texts.size() == 1 ? IDOK : IDNO;
    }
    std::function<void()> whileOpen;
    std::vector<std::u16string> texts;
};

TEST_F(LogUITest, AQuestionWhileABoxIsOpenIsAskedNotAnswered) {
    CNestingRunner nesting;
    NPlatform::CScopedDialogRunner scoped(nesting);
    // No box answers -1, so a value left at -1 would show that the callback did not run.
    int answer = -1;
    int plainAnswer = -1;
    nesting.whileOpen = [&] {
        answer = ui->Show(CStr(u"Go on?"), UMK_YES_NO, nullptr, 1);
        // A plain message that comes while a box is open gets 0 at once and no box of its own, so
        // its text is missing from the runner's list.
        plainAnswer = ui->Show(CStr(u"Later"), UMK_OK, nullptr, 1);
    };
    ui->Show(CStr(u"First"), UMK_OK, nullptr, 1);
    EXPECT_EQ(answer, 1) << "the operator's No";
    EXPECT_EQ(plainAnswer, 0);
    EXPECT_EQ(nesting.texts, (std::vector<std::u16string>{u"First", u"Go on?"}));
}

TEST_F(LogUITest, WithoutAMainWindowNothingIsShown) {
    frame.DestroyWindow();
    // With no window to own a box the question returns 0 without reaching the runner, and a status
    // opens no window either.
    EXPECT_EQ(ui->Show(CStr(u"Question"), UMK_YES_NO, nullptr, 1), 0);
    ui->Show(CStr(u"Busy"), UMK_STATUS, nullptr, 1);
    EXPECT_TRUE(runner.MessageBoxes().empty());
    EXPECT_EQ(ui->GetMessagePostCount(), 0u);
}

TEST_F(LogUITest, TheSinkClosesItsWindowsWhenItGoes) {
    ui->Show(CStr(u"Busy"), UMK_STATUS_ONCE, nullptr, 0);
    ui->ShowLogWindow(true);
    ASSERT_NE(ui->GetLogFrame(), nullptr);
    // The pointer is kept only to ask IsWindow about it. After the reset the frame itself must not
    // be used.
    CWnd* logFrame = ui->GetLogFrame();
    ui.reset();
    NPlatform::PumpMessages();
    EXPECT_FALSE(IsWindow(logFrame));
}

TEST_F(LogUITest, TheLoggerFeedsTheSink) {
    auto sink = std::make_unique<CLogUI>(SpecOf(LogPath()), SpecOf(IniPath()), CStr(u"Caption"));
    // The logger takes over the sink in SetSink, so the plain pointer is taken before the move. It
    // is good for as long as the logger keeps this sink.
    CLogUI* installed = sink.get();
    ASSERT_TRUE(logger.SetSink(std::move(sink)));
    PostLogMessage(CStr(u"only logged"));
    ASSERT_EQ(installed->GetBufferedLines().size(), 1u);
    // The buffered line has the time in front of the text, so the text is searched for and not
    // compared.
    EXPECT_NE(installed->GetBufferedLines().front().Value().find(u"only logged"), std::u16string::npos);
    EXPECT_TRUE(runner.MessageBoxes().empty());
}

} // namespace
