// A name with a wildcard in a file dialog (typed, or proposed as the name the dialog opens with) is
// a filter, never a file: OK or Enter shows the files it matches, the dialog stays open, nothing
// is chosen, checked or made; a real name chosen afterwards is taken as always. Every kind of
// dialog: open (of a file that must exist, of any name, of several files), save and folder, on
// the screen (offscreen here) and through the scripted runner the program's tests use.
#include "platform/runtime/Environment.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/FileDialog.h"
#include "platform/window/FileDialogWindow.h"
#include "support/ScreenFileDialog.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using NPlatform::EFileDialogMode;
using NScreenFileDialog::Listed;

const std::set<std::string> kFiles = {"a1.SMP", "b.SMP", "a1.SVT", "x.SVT", "ab.TXT"};
constexpr const char* kSubfolder = "sub";

struct SKind {
    const char* name;
    EFileDialogMode mode;
    bool mustExist;
    bool multiSelect;
};

const SKind kKinds[] = {
    {"open an existing file", EFileDialogMode::Open, true, false},
    {"open any name", EFileDialogMode::Open, false, false},
    {"open several files", EFileDialogMode::Open, true, true},
    {"save", EFileDialogMode::Save, false, false},
    {"folder", EFileDialogMode::Folder, false, false},
};

// How the name reaches OK.
enum class EWay { TypedThenEnter, TypedThenOk, ProposedThenOk };

struct SPattern {
    const char16_t* name;
    std::set<std::string> files; // what the list shows of the folder's files
};

const SPattern kPatterns[] = {
    {u"*.SVT", {"a1.SVT", "x.SVT"}},
    {u"a?.SMP", {"a1.SMP"}},
    {u"*", kFiles},
};

// Runs step once the dialog's loop has turned again (and handled what its listing delivered); a
// step for an open dialog goes with it, so that none outlives the test that set it.
void Later(const std::function<void()>& step, QObject* dialog = nullptr) {
    if (dialog)
        QTimer::singleShot(1, dialog, step);
    else
        QTimer::singleShot(1, step);
}

// Enter, pressed in the control.
void PressEnterIn(QWidget& control) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&control, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&control, &release);
}

NPlatform::CFileDialogWindow* OpenDialog() {
    return dynamic_cast<NPlatform::CFileDialogWindow*>(QApplication::activeModalWidget());
}

QLineEdit* NameBox(NPlatform::CFileDialogWindow& dialog) {
    return dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

QPushButton* OkButton(NPlatform::CFileDialogWindow& dialog) {
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QPushButton* ok = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
    return ok || !buttons ? ok : buttons->button(QDialogButtonBox::Save);
}

class FileDialogWildcardTest : public ::testing::Test {
protected:
    void SetUp() override {
        NScreenFileDialog::KeepToolkitSettingsInTheBuildTree();
        fs::create_directories(Folder());
        for (const std::string& name : kFiles)
            std::ofstream(Folder() / name) << "x";
        fs::create_directories(Folder() / kSubfolder);
    }

    // A folder of its own: the program folder holds what the dialog keeps of itself.
    fs::path Folder() const { return fs::path(home.Path()) / "files"; }

    NPlatform::SFileDialogOptions Options(const SKind& kind) const {
        NPlatform::SFileDialogOptions options;
        options.mode = kind.mode;
        options.mustExist = kind.mustExist;
        options.multiSelect = kind.multiSelect;
        options.folder = NPlatform::Utf8ToUtf16(Folder().string());
        if (kind.mode != EFileDialogMode::Folder)
            options.types = {{u"Samples", u"*.SMP"}, {u"Tests", u"*.SVT"}};
        return options;
    }

    // The folder's entries whose names hold a wildcard (none may be made).
    std::set<std::string> WildcardEntries() const {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(Folder())) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_of("*?") != std::string::npos)
                found.insert(name);
        }
        return found;
    }

    // Runs the dialog on the screen; once its list shows the folder, act runs on it, then look
    // runs until it says true (or only a hang kept it from it) and the dialog is cancelled.
    NPlatform::SFileDialogResult RunOnScreen(const NPlatform::SFileDialogOptions& options,
                                             std::function<void(NPlatform::CFileDialogWindow&)> act,
                                             std::function<bool(NPlatform::CFileDialogWindow&)> look) {
        NHangLimit::CDeadline deadline;
        std::function<void()> looking = [&] {
            NPlatform::CFileDialogWindow* dialog = OpenDialog();
            if (dialog && !look(*dialog) && !deadline.Passed()) {
                Later(looking, dialog);
                return;
            }
            if (dialog)
                dialog->reject();
        };
        std::function<void()> acting = [&] {
            NPlatform::CFileDialogWindow* dialog = OpenDialog();
            if ((!dialog || Listed(*dialog).count(kSubfolder) == 0) && !deadline.Passed()) {
                Later(acting, dialog);
                return;
            }
            if (!dialog)
                return;
            deadline.Restart();
            act(*dialog);
            Later(looking, dialog);
        };
        Later(acting);
        return NPlatform::RunFileDialog(options);
    }

    CTempHome home;
};

TEST_F(FileDialogWildcardTest, AWildcardNameOnTheScreenFiltersTheListAndChoosesNothing) {
    const EWay ways[] = {EWay::TypedThenEnter, EWay::TypedThenOk, EWay::ProposedThenOk};
    for (const SKind& kind : kKinds) {
        for (const SPattern& pattern : kPatterns) {
            for (const EWay way : ways) {
                const std::string name = NPlatform::Utf16ToUtf8(pattern.name);
                SCOPED_TRACE(std::string(kind.name) + ", " + name + ", way " +
                             std::to_string(static_cast<int>(way)));
                NPlatform::SFileDialogOptions options = Options(kind);
                if (way == EWay::ProposedThenOk)
                    options.fileName = pattern.name;
                int checks = 0;
                options.okCheck = [&checks](const std::vector<std::u16string>&) {
                    ++checks;
                    return true;
                };
                // The folder dialog lists folders only; the others every file the name matches.
                std::set<std::string> expected =
                    kind.mode == EFileDialogMode::Folder ? std::set<std::string>{} : pattern.files;
                expected.insert(kSubfolder);
                bool open = false;
                std::set<std::string> listed;
                std::u16string box;
                const NPlatform::SFileDialogResult result = RunOnScreen(
                    options,
                    [&](NPlatform::CFileDialogWindow& dialog) {
                        QLineEdit* edit = NameBox(dialog);
                        ASSERT_NE(edit, nullptr);
                        if (way != EWay::ProposedThenOk) {
                            edit->setText(QString::fromStdU16String(pattern.name));
                        }
                        if (way == EWay::TypedThenEnter) {
                            PressEnterIn(*edit);
                            return;
                        }
                        QPushButton* ok = OkButton(dialog);
                        ASSERT_NE(ok, nullptr);
                        EXPECT_TRUE(ok->isEnabled()) << "OK applies the filter";
                        ok->click();
                    },
                    [&](NPlatform::CFileDialogWindow& dialog) {
                        open = dialog.isVisible();
                        listed = Listed(dialog);
                        box = NameBox(dialog)->text().toStdU16String();
                        return listed == expected;
                    });
                EXPECT_TRUE(open) << "the dialog stays open";
                EXPECT_EQ(listed, expected);
                EXPECT_EQ(box, pattern.name) << "the filter stays in the name box";
                EXPECT_EQ(result.result, IDCANCEL);
                EXPECT_TRUE(result.paths.empty());
                EXPECT_EQ(checks, 0) << "nothing was offered to the OK check";
                EXPECT_TRUE(WildcardEntries().empty());
            }
        }
    }
}

// After the filter, the list keeps to it until a type is chosen again, and a real name is chosen.
TEST_F(FileDialogWildcardTest, ARealNameAfterTheFilterIsChosenAndATypeBringsItsOwnFilterBack) {
    for (const SKind& kind : kKinds) {
        if (kind.mode == EFileDialogMode::Folder)
            continue;
        SCOPED_TRACE(kind.name);
        NPlatform::SFileDialogOptions options = Options(kind);
        std::set<std::string> filtered;
        std::set<std::string> typeAgain;
        int stage = 0;
        NHangLimit::CDeadline deadline;
        std::function<void()> step = [&] {
            NPlatform::CFileDialogWindow* dialog = OpenDialog();
            // Once the dialog has closed nothing is left to do (and this test's state is gone).
            if (!dialog) {
                if (stage == 0 && !deadline.Passed())
                    Later(step);
                return;
            }
            const std::set<std::string> listed = Listed(*dialog);
            const bool settled = stage == 0   ? listed.count(kSubfolder) != 0
                                 : stage == 1 ? listed == std::set<std::string>{"a1.SVT", "x.SVT", kSubfolder}
                                 : stage == 2 ? listed == std::set<std::string>{"a1.SMP", "b.SMP", kSubfolder}
                                              : false;
            if (!settled && !deadline.Passed()) {
                Later(step, dialog);
                return;
            }
            deadline.Restart();
            switch (stage++) {
            case 0:
                NameBox(*dialog)->setText(QStringLiteral("*.SVT"));
                OkButton(*dialog)->click();
                break;
            case 1:
                filtered = listed;
                NScreenFileDialog::ChooseTypeInItsList(*dialog, 0);
                break;
            case 2:
                typeAgain = listed;
                NameBox(*dialog)->setText(QStringLiteral("b.SMP"));
                OkButton(*dialog)->click();
                break;
            default:
                // Still open: the real name was not taken.
                dialog->reject();
                return;
            }
            Later(step, dialog);
        };
        Later(step);
        const NPlatform::SFileDialogResult result = NPlatform::RunFileDialog(options);
        EXPECT_EQ(filtered, (std::set<std::string>{"a1.SVT", "x.SVT", kSubfolder}));
        EXPECT_EQ(typeAgain, (std::set<std::string>{"a1.SMP", "b.SMP", kSubfolder}));
        ASSERT_EQ(result.result, IDOK);
        ASSERT_EQ(result.paths.size(), 1u);
        EXPECT_EQ(fs::path(NPlatform::Utf16ToUtf8(result.paths.front())).filename(), "b.SMP");
    }
}

// The scripted runner answers as the screen does: a wildcard choice filters and the dialog waits
// for the next step.
TEST_F(FileDialogWildcardTest, TheScriptedRunnerTakesAWildcardChoiceAsAFilter) {
    const std::u16string folder = NPlatform::Utf8ToUtf16(Folder().string() + "/");
    for (const SKind& kind : kKinds) {
        for (const SPattern& pattern : kPatterns) {
            SCOPED_TRACE(std::string(kind.name) + ", " + NPlatform::Utf16ToUtf8(pattern.name));
            NPlatform::CScriptedFileDialogRunner runner;
            NPlatform::CScopedFileDialogRunner scope(runner);
            NPlatform::SFileDialogOptions options = Options(kind);
            int checks = 0;
            options.okCheck = [&checks](const std::vector<std::u16string>&) {
                ++checks;
                return true;
            };
            runner.Choose({folder + pattern.name});
            NPlatform::SFileDialogResult result = NPlatform::RunFileDialog(options);
            EXPECT_EQ(result.result, IDCANCEL);
            EXPECT_TRUE(result.paths.empty());
            EXPECT_EQ(runner.LastState().filter, pattern.name);
            EXPECT_EQ(runner.LastState().fileNameText, pattern.name);
            EXPECT_EQ(checks, 0);
            // Then a real name: chosen as always.
            runner.Choose({folder + pattern.name});
            runner.Choose({folder + u"x.SVT"});
            result = NPlatform::RunFileDialog(options);
            EXPECT_EQ(result.result, IDOK);
            EXPECT_EQ(result.paths, std::vector<std::u16string>{folder + u"x.SVT"});
            EXPECT_EQ(checks, 1);
        }
    }
}

// A folder's name typed into the name box (with or without its slash) and confirmed by Enter or OK
// enters that folder, as the toolkit's dialog does: nothing is offered to the OK check, which would
// take it for a new file's name and propose one with the type's extension and no name. Only a
// folder choice chooses the folder.
TEST_F(FileDialogWildcardTest, AFolderNameTypedOnTheScreenIsEnteredAndOnlyAFolderChoiceTakesIt) {
    std::ofstream(Folder() / kSubfolder / "inner.SMP") << "x";
    const fs::path sub = fs::canonical(Folder() / kSubfolder);
    for (const SKind& kind : kKinds) {
        for (const char16_t* typed : {u"sub/", u"sub"}) {
            for (const EWay way : {EWay::TypedThenEnter, EWay::TypedThenOk}) {
                SCOPED_TRACE(std::string(kind.name) + ", " + NPlatform::Utf16ToUtf8(typed) + ", way " +
                             std::to_string(static_cast<int>(way)));
                NPlatform::SFileDialogOptions options = Options(kind);
                // As the program's dialogs give it: the toolkit adds it to a name without one.
                if (kind.mode != EFileDialogMode::Folder)
                    options.defaultExtension = u"SMP";
                std::vector<std::vector<std::u16string>> offered;
                options.okCheck = [&offered](const std::vector<std::u16string>& paths) {
                    offered.push_back(paths);
                    return true;
                };
                bool open = false;
                std::string folder;
                std::set<std::string> listed;
                const NPlatform::SFileDialogResult result = RunOnScreen(
                    options,
                    [&](NPlatform::CFileDialogWindow& dialog) {
                        NameBox(dialog)->setText(QString::fromStdU16String(typed));
                        if (way == EWay::TypedThenEnter)
                            PressEnterIn(*NameBox(dialog));
                        else
                            OkButton(dialog)->click();
                    },
                    [&](NPlatform::CFileDialogWindow& dialog) {
                        open = dialog.isVisible();
                        folder = fs::canonical(dialog.Directory().toStdString()).string();
                        listed = Listed(dialog);
                        return folder == sub.string() && listed.count("inner.SMP") != 0;
                    });
                if (kind.mode == EFileDialogMode::Folder) {
                    EXPECT_EQ(result.result, IDOK);
                    ASSERT_EQ(result.paths.size(), 1u);
                    EXPECT_EQ(fs::canonical(NPlatform::Utf16ToUtf8(result.paths.front())), sub);
                    continue;
                }
                EXPECT_TRUE(open) << "the dialog stays open";
                EXPECT_EQ(folder, sub.string()) << "the dialog entered the folder";
                EXPECT_EQ(listed.count("inner.SMP"), 1u);
                EXPECT_EQ(result.result, IDCANCEL);
                EXPECT_TRUE(offered.empty()) << "nothing was offered to the OK check";
            }
        }
    }
    EXPECT_FALSE(fs::exists(Folder() / kSubfolder / ".SMP"));
}

} // namespace
