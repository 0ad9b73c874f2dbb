// The file dialog on the screen (offscreen here), driven by keys and clicks as a user drives it:
// Return on a folder in the list enters it and does nothing more in every kind of dialog, so that
// one goes deeper by keys; Return on a file chooses it, and in Save As asks the replace question
// once per Return. The file chosen is the file listed, whatever its name holds (a quote, a
// wildcard, a blank at its start); names typed in quotes read back whole; "~" is the home folder.
// The dialog opens as the user left the one before, also after the program starts again: its
// size, its columns' widths, and the folders it showed, offered in Look in.
#include "platform/runtime/Environment.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/FileDialog.h"
#include "platform/window/FileDialogWindow.h"
#include "support/FileDialogSteps.h"
#include "support/ScreenFileDialog.h"
#include "support/SelfChild.h"
#include "support/TempHome.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using NFileDialogSteps::ClickAt;
using NFileDialogSteps::ClickEntry;
using NFileDialogSteps::ListOf;
using NFileDialogSteps::Press;
using NFileDialogSteps::Type;
using NPlatform::CFileDialogWindow;
using NPlatform::EFileDialogMode;
using NScreenFileDialog::Listed;

// The key both halves of the restart test share: the parent hands its order to the child under it,
// and the child's test looks the order up by it.
constexpr const char* kRestartVariable = "HGPORO_FILE_DIALOG_RESTART";

// Delivers one mouse event straight to the widget, without the window system; sendEvent is
// synchronous, so the handlers have run when this returns. held is the state of the buttons once
// the event has happened: the left button for a press or a drag, none for a release.
void Mouse(QWidget& widget, QEvent::Type type, const QPoint& at, Qt::MouseButtons held,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Qt's rule for moves: no button caused the event, and the ones kept down show in held alone.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, held, modifiers);
    QApplication::sendEvent(&widget, &event);
}

// Found by its object name and dereferenced at once, so the dialog must have a child of exactly
// that name.
QComboBox& LookIn(CFileDialogWindow& dialog) {
    return *dialog.findChild<QComboBox*>(QStringLiteral("lookInCombo"));
}

QPushButton& OkButton(CFileDialogWindow& dialog) {
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    // A button box returns null for a standard button it does not have, so Open is tried first and
    // Save is taken where it is missing. The caller need not know the dialog's mode.
    QPushButton* open = buttons->button(QDialogButtonBox::Open);
    return open ? *open : *buttons->button(QDialogButtonBox::Save);
}

// The folders Look in offers, top to bottom.
std::vector<std::string> LookInFolders(CFileDialogWindow& dialog) {
    std::vector<std::string> folders;
    const QComboBox& combo = LookIn(dialog);
    for (int item = 0; item < combo.count(); ++item) {
        const QString folder = combo.itemData(item).toString();
        // The folder is the item's data, not its visible text; an item that carries no folder is
        // passed over.
        if (!folder.isEmpty())
            folders.push_back(folder.toStdString());
    }
    return folders;
}

// Compares whole path strings, with no clean-up of either side, so the folder asked for must be
// spelled as the combo's data spells it. Paths built on Root() are canonical already.
bool Offers(const std::vector<std::string>& folders, const fs::path& folder) {
    return std::find(folders.begin(), folders.end(), folder.string()) != folders.end();
}

// Made canonical, as Root() is, so that a temporary folder reached through a symbolic link still
// compares equal as a string.
std::string FolderOf(CFileDialogWindow& dialog) {
    return fs::weakly_canonical(dialog.Directory().toStdString()).string();
}

using NFileDialogSteps::SStep;

// What is left of a run once the dialog has closed. stepsDone tells a run that went through its
// steps from one that stopped at a condition that never came true.
struct SRun {
    NPlatform::SFileDialogResult result;
    std::vector<std::string> boxes;
    std::size_t stepsDone = 0;
};

// Runs the dialog on the screen through the steps; boxes over it answered with answers.
void RunSteps(SRun& run, const NPlatform::SFileDialogOptions& options, std::vector<SStep> steps,
              std::vector<QMessageBox::StandardButton> answers = {}) {
    // Must exist before RunFileDialog, which returns only when the dialog has closed: the steps
    // are taken from inside that call.
    NFileDialogSteps::CFileDialogSteps taken(std::move(steps), std::move(answers));
    // The steps look at what the run has seen so far.
    run.result = NPlatform::RunFileDialog(options);
    // Copied out here because the object that took the steps ends with this function.
    run.boxes = taken.Boxes();
    run.stepsDone = taken.StepsDone();
}

// The tests walk a small tree by keys and lean on its shape. In "data" the folder "sub" stands in
// the row above S1.SMP; in "sub" the folder "deeper" stands above inner.SMP; "deeper" is empty. An
// entry added in SetUp can change which row Home or Up reaches.
class FileDialogKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        NScreenFileDialog::KeepToolkitSettingsInTheBuildTree();
        // Makes the missing parents too, "data" and "sub" among them. It has to come before the
        // files, since an ofstream creates no folder and would fail without a word.
        fs::create_directories(Base() / "sub" / "deeper");
        fs::create_directories(Place());
        std::ofstream(Base() / "S1.SMP") << "1";
        std::ofstream(Base() / "sub" / "inner.SMP") << "i";
    }

    // Canonical because the tests compare folders as strings; Base() and Place() inherit the
    // spelling.
    fs::path Root() const { return fs::weakly_canonical(home.Path()); }
    fs::path Base() const { return Root() / "data"; }
    fs::path Place() const { return Root() / "place"; }

    // The settings the tests have in common. okCheck and overwritePrompt stay as they are by
    // default, and a test that counts offers or expects the replace question sets them itself.
    NPlatform::SFileDialogOptions Options(EFileDialogMode mode, bool multiSelect = false) const {
        NPlatform::SFileDialogOptions options;
        options.mode = mode;
        options.multiSelect = multiSelect;
        options.folder = NPlatform::Utf8ToUtf16(Base().string());
        options.defaultExtension = u"SMP";
        // A folder choice gets no file types; the other modes list *.SMP files.
        if (mode != EFileDialogMode::Folder)
            options.types = {{u"Samples", u"*.SMP"}};
        options.places = {{NPlatform::Utf8ToUtf16(Place().string()), false}};
        return options;
    }

    static std::vector<std::string> Paths(const NPlatform::SFileDialogResult& result) {
        std::vector<std::string> paths;
        for (const std::u16string& path : result.paths)
            paths.push_back(NPlatform::Utf16ToUtf8(path));
        return paths;
    }

    // Asks for the folder and for an entry in it, because the dialog can name its new folder
    // before the rows have been read. Name an entry the previous folder lacks, as "deeper" is for
    // "sub", so that old rows cannot satisfy it.
    static bool ListedWhole(CFileDialogWindow& dialog, const fs::path& folder, const char* entry) {
        return FolderOf(dialog) == folder.string() && Listed(dialog).contains(entry);
    }

    CTempHome home;
};

// Goes data, sub, deeper by Return alone in four kinds of dialog. A Return that did more than
// enter the folder would show as a call of okCheck, a message box, or a dialog no longer visible
// at the next step.
TEST_F(FileDialogKeysTest, ReturnOnAFolderInTheListEntersItAndTheDialogStaysOpenInEveryKind) {
    struct SKind {
        const char* name;
        EFileDialogMode mode;
        bool multiSelect;
    };
    const SKind kinds[] = {
        {"open", EFileDialogMode::Open, false},
        {"open several", EFileDialogMode::Open, true},
        {"save", EFileDialogMode::Save, false},
        {"folder", EFileDialogMode::Folder, false},
    };
    for (const SKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const bool folderMode = kind.mode == EFileDialogMode::Folder;
        NPlatform::SFileDialogOptions options = Options(kind.mode, kind.multiSelect);
        options.overwritePrompt = kind.mode == EFileDialogMode::Save;
        // Counts how often the dialog offers a choice to the program. The check accepts each one,
        // so a choice made by mistake would also end the dialog early and leave steps undone.
        int checks = 0;
        options.okCheck = [&checks](const std::vector<std::u16string>&) {
            ++checks;
            return true;
        };
        bool openInSub = false;
        bool openInDeeper = false;
        const std::vector<SStep> steps = {
            // A file clicked first puts its name in the name box; Up to "sub", Return.
            {[&](CFileDialogWindow& dialog) { return ListedWhole(dialog, Base(), "sub"); },
             [&](CFileDialogWindow& dialog) {
                 QTreeView& tree = ListOf(dialog);
                 // The file's name left in the name box is the point of the click: a Return that
                 // acted on that text instead of the current row would choose S1.SMP. In folder
                 // mode this is left out, and Home finds "sub" as the first row.
                 if (!folderMode)
                     ClickEntry(dialog, QStringLiteral("S1.SMP"));
                 tree.setFocus();
                 if (!folderMode)
                     Press(tree, Qt::Key_Up);
                 else
                     Press(tree, Qt::Key_Home);
                 Press(tree, Qt::Key_Return);
             }},
            // Deeper by keys.
            {[&](CFileDialogWindow& dialog) { return ListedWhole(dialog, Base() / "sub", "deeper"); },
             [&](CFileDialogWindow& dialog) {
                 openInSub = dialog.isVisible();
                 QTreeView& tree = ListOf(dialog);
                 tree.setFocus();
                 // Home lands on "deeper", the first row, ahead of inner.SMP.
                 Press(tree, Qt::Key_Home);
                 Press(tree, Qt::Key_Return);
             }},
            // A folder choice chooses with its button; the others are cancelled.
            {[&](CFileDialogWindow& dialog) {
                 // "deeper" has no entry to wait for, so the folder's name together with an empty
                 // list stands for having arrived.
                 return FolderOf(dialog) == (Base() / "sub" / "deeper").string() &&
                        NScreenFileDialog::ListedRows(dialog) == 0;
             },
             [&](CFileDialogWindow& dialog) {
                 openInDeeper = dialog.isVisible();
                 if (folderMode)
                     OkButton(dialog).click();
                 else
                     Press(ListOf(dialog), Qt::Key_Escape);
             }},
        };
        SRun run;
        // The steps are passed by value, so the vector here keeps its size for the check below.
        // The copies still refer to this round's local variables, which outlive the run.
        RunSteps(run, options, steps);
        EXPECT_EQ(run.stepsDone, steps.size());
        EXPECT_TRUE(openInSub);
        EXPECT_TRUE(openInDeeper);
        // The text after << is evaluated only when the check fails, that is, when there is a box,
        // so front() is not called on an empty vector. The same holds for the paths further down.
        EXPECT_TRUE(run.boxes.empty()) << run.boxes.front();
        if (folderMode) {
            EXPECT_EQ(run.result.result, IDOK);
            EXPECT_EQ(Paths(run.result), std::vector<std::string>{(Base() / "sub" / "deeper").string()});
            // One offer, from the button: the two Returns before it made none.
            EXPECT_EQ(checks, 1);
        } else {
            EXPECT_EQ(run.result.result, IDCANCEL);
            EXPECT_TRUE(run.result.paths.empty()) << Paths(run.result).front();
            EXPECT_EQ(checks, 0) << "nothing was offered to the program";
        }
    }
}

// The open part ends with its single step, as Return closes the dialog. The save part answers No
// and then Yes, so that the first Return leaves the dialog open and the second closes it, with one
// question for each.
TEST_F(FileDialogKeysTest, ReturnOnAFileChoosesItAndInSaveAsAsksTheReplaceQuestionOncePerReturn) {
    const std::string file = (Base() / "S1.SMP").string();
    const auto returnOnTheFile = [](CFileDialogWindow& dialog) {
        ClickEntry(dialog, QStringLiteral("S1.SMP"));
        Press(ListOf(dialog), Qt::Key_Return);
    };
    const auto listed = [&](CFileDialogWindow& dialog) { return ListedWhole(dialog, Base(), "S1.SMP"); };
    {
        SCOPED_TRACE("open");
        NPlatform::SFileDialogOptions options = Options(EFileDialogMode::Open);
        int checks = 0;
        options.okCheck = [&checks](const std::vector<std::u16string>&) {
            ++checks;
            return true;
        };
        SRun run;
        RunSteps(run, options, {{listed, returnOnTheFile}});
        EXPECT_EQ(run.result.result, IDOK);
        EXPECT_EQ(Paths(run.result), std::vector<std::string>{file});
        EXPECT_EQ(checks, 1);
    }
    {
        SCOPED_TRACE("save as");
        NPlatform::SFileDialogOptions options = Options(EFileDialogMode::Save);
        options.overwritePrompt = true;
        std::size_t boxesAtTheSecondReturn = 0;
        // The second step's condition has to ask the very object that holds the steps, which does
        // not exist yet while they are written down. The lambda therefore captures this pointer by
        // reference, and it is filled in before the dialog runs. RunSteps cannot serve here, as it
        // keeps that object to itself.
        const NFileDialogSteps::CFileDialogSteps* seen = nullptr;
        // No to the first question, Yes to the second.
        const NFileDialogSteps::CFileDialogSteps taken(
            {{listed, returnOnTheFile},
             {[&seen](CFileDialogWindow&) { return !seen->Boxes().empty(); },
              [&](CFileDialogWindow& dialog) {
                  // Noted before the second Return, so a Return that asked twice would show here
                  // as 2 rather than 1.
                  boxesAtTheSecondReturn = seen->Boxes().size();
                  // No click is needed again: the row of S1.SMP is still the current one after No.
                  Press(ListOf(dialog), Qt::Key_Return);
              }}},
            {QMessageBox::No, QMessageBox::Yes});
        seen = &taken;
        SRun run;
        run.result = NPlatform::RunFileDialog(options);
        EXPECT_EQ(taken.StepsDone(), 2u) << "the dialog stays open after No";
        EXPECT_EQ(boxesAtTheSecondReturn, 1u) << "one question per Return";
        EXPECT_EQ(taken.Boxes().size(), 2u);
        EXPECT_EQ(run.result.result, IDOK);
        EXPECT_EQ(Paths(run.result), std::vector<std::string>{file});
    }
}

// Entries whose names the name box could read otherwise: chosen by Return on their row alone, or
// with another by Ctrl+click and Open; and the same names typed in quotes, a quote doubled.
TEST_F(FileDialogKeysTest, TheFileChosenIsTheFileListedWhateverItsNameHolds) {
    // All of these lie in the folder together, so a name read wrongly has neighbours it could be
    // mistaken for. The wildcard star*.SMP must give the file of that name, and B.SMP stands
    // beside a name that starts the same way and goes on with a quote.
    const std::vector<std::string> odd = {"B\"C.SMP", "\"lead.SMP", " blank.SMP", "star*.SMP", "B.SMP"};
    for (const std::string& name : odd)
        std::ofstream(Base() / name) << "x";
    std::ofstream(Base() / "A.SMP") << "a";
    const auto listed = [&](CFileDialogWindow& dialog) { return ListedWhole(dialog, Base(), "star*.SMP"); };
    for (const std::string& name : odd) {
        SCOPED_TRACE(name);
        const QString shown = QString::fromStdString(name);
        // Each name is tried in two fresh dialogs, first alone with Return, then together with
        // A.SMP through the button.
        for (const bool withAnother : {false, true}) {
            SRun run;
            RunSteps(run, Options(EFileDialogMode::Open, true),
                     {{listed, [&](CFileDialogWindow& dialog) {
                           if (!withAnother) {
                               ClickEntry(dialog, shown);
                               Press(ListOf(dialog), Qt::Key_Return);
                               return;
                           }
                           ClickEntry(dialog, QStringLiteral("A.SMP"));
                           // The plain click before this one selects A.SMP alone; Ctrl adds the
                           // second row instead of replacing the first.
                           ClickEntry(dialog, shown, Qt::ControlModifier);
                           OkButton(dialog).click();
                       }}});
            std::vector<std::string> expected = {(Base() / name).string()};
            if (withAnother)
                expected.insert(expected.begin(), (Base() / "A.SMP").string());
            // A failure may come with or without a message box, so the text is guarded; where
            // there is a box, its message says why the dialog refused.
            EXPECT_EQ(run.result.result, IDOK) << (run.boxes.empty() ? "" : run.boxes.front());
            std::vector<std::string> chosen = Paths(run.result);
            // The order of a selection is not what is tested, so both sides are sorted. Expected
            // needs it as well: " blank.SMP" is put in after A.SMP but sorts before it, because a
            // blank is less than a letter.
            std::sort(chosen.begin(), chosen.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(chosen, expected) << "with another: " << withAnother;
        }
    }
    // Typed: quoted names with their quotes doubled.
    SRun run;
    RunSteps(run, Options(EFileDialogMode::Open, true),
             {{listed, [](CFileDialogWindow& dialog) {
                   QLineEdit& box = *NScreenFileDialog::NameBox(dialog);
                   box.setFocus();
                   box.clear();
                   // Unescaped, the line reads "A.SMP" "B""C.SMP" """lead.SMP". In the last name
                   // the first quote opens, the next two stand for one quote in the name, and the
                   // final one closes, which gives "lead.SMP with its leading quote.
                   Type(box, QStringLiteral("\"A.SMP\" \"B\"\"C.SMP\" \"\"\"lead.SMP\""));
                   Press(box, Qt::Key_Return);
               }}});
    EXPECT_EQ(run.result.result, IDOK) << (run.boxes.empty() ? "" : run.boxes.front());
    // Not sorted: names typed one after another are expected back in the order typed.
    EXPECT_EQ(Paths(run.result),
              (std::vector<std::string>{(Base() / "A.SMP").string(), (Base() / "B\"C.SMP").string(),
                                        (Base() / "\"lead.SMP").string()}));
}

// "~" in the name box is the home folder: alone or with a folder it is entered, with a file's name
// that file is chosen.
TEST_F(FileDialogKeysTest, ATildeTypedInTheNameBoxIsTheHomeFolder) {
    const fs::path user = Root() / "user";
    fs::create_directories(user / "runs");
    // Kept as an optional so that a HOME that was not set can be told from an empty one and be
    // unset again at the end.
    const std::optional<std::string> previous = NPlatform::GetEnvironment("HOME");
    // Holds for the whole process, later tests included, until it is put back after the loop. The
    // checks in between are EXPECT, which go on after a failure; an ASSERT there would return
    // early and leave HOME pointing into this test's folder.
    NPlatform::SetEnvironment("HOME", user.string());
    // Each case fills one of enters and chosen and leaves the other empty, and both are checked
    // every time.
    struct SCase {
        const char* typed;
        EFileDialogMode mode;
        std::string enters; // the folder the dialog stays open in; empty where a file is chosen
        std::string chosen;
    };
    // In the last case the typed name has no extension, so Save adds the default one from Options:
    // "~/runs/next" becomes runs/next.SMP under the home folder.
    const SCase cases[] = {
        {"~", EFileDialogMode::Open, user.string(), ""},
        {"~/runs", EFileDialogMode::Save, (user / "runs").string(), ""},
        {"~/new.SMP", EFileDialogMode::Save, "", (user / "new.SMP").string()},
        {"~/runs/next", EFileDialogMode::Save, "", (user / "runs" / "next.SMP").string()},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.typed);
        std::string stayedIn;
        SRun run;
        std::vector<SStep> steps = {
            {[&](CFileDialogWindow& dialog) { return ListedWhole(dialog, Base(), "sub"); },
             [&](CFileDialogWindow& dialog) {
                 QLineEdit& box = *NScreenFileDialog::NameBox(dialog);
                 box.setFocus();
                 box.clear();
                 Type(box, QString::fromUtf8(test.typed));
                 Press(box, Qt::Key_Return);
             }}};
        // Added only where the dialog should stay open. With a file chosen it closes on Return,
        // and a further step would wait for a dialog that is gone.
        if (!test.enters.empty())
            steps.push_back({[&](CFileDialogWindow& dialog) { return FolderOf(dialog) == test.enters; },
                             [&](CFileDialogWindow& dialog) { stayedIn = FolderOf(dialog); }});
        RunSteps(run, Options(test.mode), steps);
        // For a chosen file no step wrote stayedIn, so it is empty here, as enters is.
        EXPECT_EQ(stayedIn, test.enters);
        EXPECT_EQ(Paths(run.result),
                  test.chosen.empty() ? std::vector<std::string>{} : std::vector<std::string>{test.chosen});
    }
    if (previous)
        NPlatform::SetEnvironment("HOME", *previous);
    else
        NPlatform::UnsetEnvironment("HOME");
}

// What a dialog shows of itself, as the test compares it.
struct SLook {
    int width = 0;
    int height = 0;
    int nameWidth = 0;
    bool offersSub = false;
    bool offersPlace = false;
};

// Serves twice: as one string to compare, so that a failure prints all five values side by side,
// and as the head of the order to the child, which reads the values back in this same sequence.
// The flags print as 0 or 1, for example "760 640 350 1 1".
std::string Text(const SLook& look) {
    std::ostringstream text;
    text << look.width << ' ' << look.height << ' ' << look.nameWidth << ' ' << look.offersSub << ' '
         << look.offersPlace;
    return text.str();
}

// The dialog as the user left it: opened on the data folder, resized, the Name column widened by
// dragging its edge, "sub" entered with Return and the dialog closed with Escape.
TEST_F(FileDialogKeysTest, TheNextDialogAndTheOneAfterARestartHaveTheSizeColumnsAndFoldersLeft) {
    // The first dialog sets the measures, the second must show them in the same process, and a
    // child process must show them with nothing left in memory to draw on.
    SLook left;
    SRun first;
    RunSteps(first, Options(EFileDialogMode::Open),
             {{[&](CFileDialogWindow& dialog) { return ListedWhole(dialog, Base(), "sub"); },
               [&](CFileDialogWindow& dialog) {
                   // The window system's resize, within the test's 800x800 screen.
                   dialog.resize(760, 640);
                   QHeaderView& header = *ListOf(dialog).header();
                   // The last pixel inside the Name column, where the header takes a press as the
                   // start of a resize. A column at 0 and 200 wide gives 199.
                   const int edge = header.sectionViewportPosition(0) + header.sectionSize(0) - 1;
                   const int y = header.height() / 2;
                   // Sent to the viewport, since a header, like other scroll areas in Qt, receives
                   // its mouse events there.
                   Mouse(*header.viewport(), QEvent::MouseButtonPress, {edge, y}, Qt::LeftButton);
                   // Moves by 30, 60 and 90 pixels with the button down; the release below is at
                   // 90 too, so it adds nothing to the width.
                   for (int step = 1; step <= 3; ++step)
                       Mouse(*header.viewport(), QEvent::MouseMove, {edge + 30 * step, y}, Qt::LeftButton);
                   Mouse(*header.viewport(), QEvent::MouseButtonRelease, {edge + 90, y}, Qt::NoButton);
                   // Measured after the drag and before the folder changes. The two flags are set
                   // further down, once it is known that the steps were done.
                   left = {dialog.width(), dialog.height(), header.sectionSize(0), false, false};
                   ClickEntry(dialog, QStringLiteral("sub"));
                   Press(ListOf(dialog), Qt::Key_Return);
               }},
              {[&](CFileDialogWindow& dialog) { return ListedWhole(dialog, Base() / "sub", "deeper"); },
               [](CFileDialogWindow& dialog) { Press(ListOf(dialog), Qt::Key_Escape); }}});
    // Stops the test here if a step was missed: left would then be zeros or half true, and the
    // comparisons below would mean nothing.
    ASSERT_EQ(first.stepsDone, 2u);
    // Had the drag missed the column's edge, both dialogs would agree on an untouched width and
    // the comparison would prove nothing.
    ASSERT_GT(left.nameWidth, 300) << "the drag widened the column";
    // "sub" must be offered because the first dialog entered it. No step enters the place; it
    // reaches the dialog through Options.
    left.offersSub = left.offersPlace = true;

    SLook next;
    bool movedByLookIn = false;
    SRun second;
    RunSteps(second, Options(EFileDialogMode::Open),
             {{[&](CFileDialogWindow& dialog) { return ListedWhole(dialog, Base(), "sub"); },
               [&](CFileDialogWindow& dialog) {
                   // Read before the click below moves the dialog to "sub", so that "sub" on offer
                   // comes from the dialog before and not from this one.
                   const std::vector<std::string> offered = LookInFolders(dialog);
                   next = {dialog.width(), dialog.height(), ListOf(dialog).header()->sectionSize(0),
                           Offers(offered, Base() / "sub"), Offers(offered, Place())};
                   // The recent folder chosen from Look in's list with a click.
                   QComboBox& lookIn = LookIn(dialog);
                   // The popup has to be open before a row's rectangle is asked for, as its list
                   // is laid out when it is shown.
                   lookIn.showPopup();
                   QAbstractItemView& list = *lookIn.view();
                   // Looked up by the item's data, the full path, whatever text the row displays.
                   const int row = lookIn.findData(QString::fromStdString((Base() / "sub").string()));
                   const QPoint at = list.visualRect(list.model()->index(row, 0)).center();
                   // The popup makes the row under the pointer its current one, so the pointer is
                   // moved there before the click that takes it.
                   Mouse(*list.viewport(), QEvent::MouseMove, at, Qt::NoButton);
                   ClickAt(*list.viewport(), at);
               }},
              {[&](CFileDialogWindow& dialog) { return ListedWhole(dialog, Base() / "sub", "deeper"); },
               [&](CFileDialogWindow&) { movedByLookIn = true; }}});
    EXPECT_EQ(Text(next), Text(left)) << "width height name-column sub place";
    EXPECT_TRUE(movedByLookIn);

    // A new program on the same program folder.
    const std::string order = Text(left) + ' ' + Base().string();
    // The name must match the test below to the letter, and a result of 0 means that it passed.
    // The second dialog changed neither size nor width, so the child is held to the same values as
    // the second dialog was.
    EXPECT_EQ(RunSelfOnTest("FileDialogKeysTest.DISABLED_InAChildTheDialogOpensAsLeft", kRestartVariable,
                            order, std::chrono::minutes(5), true),
              0);
}

// The child's half of the test above. Disabled, so that an ordinary run passes over it; started by
// hand without an order, it skips itself.
TEST_F(FileDialogKeysTest, DISABLED_InAChildTheDialogOpensAsLeft) {
    const std::optional<std::string> order = SelfChildOrder(kRestartVariable);
    if (!order)
        GTEST_SKIP();
    std::istringstream in(*order);
    SLook left;
    std::string base;
    in >> left.width >> left.height >> left.nameWidth >> left.offersSub >> left.offersPlace;
    // The path comes last and is read as the rest of the line because it may hold blanks; std::ws
    // drops the one that separates it from the numbers.
    std::getline(in >> std::ws, base);
    NPlatform::SFileDialogOptions options = Options(EFileDialogMode::Open);
    // The parent's data folder, since that is where the remembered "sub" lies; this process's own
    // Base() need not be the same.
    options.folder = NPlatform::Utf8ToUtf16(base);
    SLook shown;
    SRun run;
    RunSteps(run, options,
             {{[&](CFileDialogWindow& dialog) { return Listed(dialog).contains("sub"); },
               [&](CFileDialogWindow& dialog) {
                   const std::vector<std::string> offered = LookInFolders(dialog);
                   shown = {dialog.width(), dialog.height(), ListOf(dialog).header()->sectionSize(0),
                            Offers(offered, fs::path(base) / "sub"), Offers(offered, Place())};
               }}});
    // Compared as text, like the second dialog, so the parent's numbers survive the trip through
    // the order unchanged.
    EXPECT_EQ(Text(shown), Text(left));
    EndSelfChild();
}

} // namespace
