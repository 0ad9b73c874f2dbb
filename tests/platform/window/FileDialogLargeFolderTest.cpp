// A file dialog over a large folder answers the keys typed while its list fills: the item filter
// judges the folder's files a slice at a time, and a key typed after the first files were judged
// reaches the name box before the last one is. The list ends as the filter says, every file
// judged once. On the screen (offscreen here), with the key posted as the keyboard delivers it.
#include "platform/runtime/Environment.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/FileDialog.h"
#include "platform/window/FileDialogWindow.h"
#include "support/ScreenFileDialog.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeView>

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using NScreenFileDialog::Listed;
using NScreenFileDialog::NameBox;

constexpr int kFiles = 3000;
// The most threads that judge one folder at once.
constexpr int kJudgingThreads = 4;
// The key is typed once this many files were judged: the toolkit has brought the folder's first
// part in and the rest is on its way.
constexpr int kJudgedBeforeTheKey = 200;

std::string FileName(int i) {
    return "S" + std::to_string(10000 + i) + ".SMP";
}

// Every other file is one the filter refuses (by its number, S10000 … S12999).
bool Wanted(const std::string& name) {
    return name.size() > 6 && std::isdigit(static_cast<unsigned char>(name[5])) && (name[5] - '0') % 2 == 0;
}

NPlatform::CFileDialogWindow* OpenDialog() {
    return dynamic_cast<NPlatform::CFileDialogWindow*>(QApplication::activeModalWidget());
}

// How many files the filter had judged when the name box took a key.
class CKeyWatch : public QObject {
public:
    explicit CKeyWatch(const int& judged) : m_judged(judged) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && judgedAtKey < 0)
            judgedAtKey = m_judged;
        return false;
    }

    int judgedAtKey = -1;

private:
    const int& m_judged;
};

class FileDialogLargeFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        NScreenFileDialog::KeepToolkitSettingsInTheBuildTree();
        for (int i = 0; i < kFiles; ++i)
            std::ofstream(Folder() / FileName(i)) << "x";
    }

    fs::path Folder() const { return fs::path(home.Path()); }

    CTempHome home;
};

TEST_F(FileDialogLargeFolderTest, AKeyTypedWhileTheListFillsIsTakenBeforeTheLastFileIsJudged) {
    std::map<std::string, int> judgedTimes;
    int judged = 0;
    CKeyWatch watch(judged);
    std::set<std::string> expected;
    for (int i = 0; i < kFiles; ++i) {
        if (Wanted(FileName(i)))
            expected.insert(FileName(i));
    }

    NPlatform::SFileDialogOptions options;
    options.mode = NPlatform::EFileDialogMode::Open;
    options.folder = NPlatform::Utf8ToUtf16(home.Path());
    options.types = {{u"Samples", u"*.SMP"}};
    options.showFile = [&](const std::u16string& path) {
        const fs::path file(NPlatform::Utf16ToUtf8(path));
        // A folder the toolkit looks at meanwhile (one an earlier dialog of this process showed,
        // kept in its history) is not this test's.
        if (file.parent_path().lexically_normal() != Folder().lexically_normal())
            return true;
        const std::string name = file.filename().string();
        ++judgedTimes[name];
        if (++judged == kJudgedBeforeTheKey) {
            if (NPlatform::CFileDialogWindow* dialog = OpenDialog(); dialog && NameBox(*dialog)) {
                NameBox(*dialog)->installEventFilter(&watch);
                QApplication::postEvent(NameBox(*dialog), new QKeyEvent(QEvent::KeyPress, Qt::Key_Z,
                                                                        Qt::NoModifier, QStringLiteral("z")));
                QApplication::postEvent(NameBox(*dialog), new QKeyEvent(QEvent::KeyRelease, Qt::Key_Z,
                                                                        Qt::NoModifier, QStringLiteral("z")));
            }
        }
        return Wanted(name);
    };

    std::set<std::string> listed;
    QString typed;
    NScreenFileDialog::RunLookingAt(options, [&](NPlatform::CFileDialogWindow& dialog) {
        listed = Listed(dialog);
        typed = NameBox(dialog) ? NameBox(dialog)->text() : QString();
        return listed == expected && judged >= kFiles && watch.judgedAtKey >= 0;
    });

    ASSERT_GE(watch.judgedAtKey, kJudgedBeforeTheKey) << "the key reached the name box";
    EXPECT_LT(watch.judgedAtKey, kFiles) << "the key waited for the whole folder to be judged";
    EXPECT_EQ(typed, QStringLiteral("z"));
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(judgedTimes.size(), static_cast<std::size_t>(kFiles));
    for (const auto& [name, times] : judgedTimes)
        EXPECT_EQ(times, 1) << name << " was judged again without a change";
}

// Every fifth file is one the folder's judge leaves to the item filter.
bool LeftToTheFilter(const std::string& name) {
    return std::stoi(name.substr(1, 5)) % 5 == 0;
}

// The folder's judge answers for the files it can judge, from threads of its own while the list
// fills; the item filter is asked about each file the judge left, once, and about nothing the list
// does not show by name (a file of another type, a folder, a link).
TEST_F(FileDialogLargeFolderTest, AFolderJudgeAnswersForItsFilesAndLeavesTheOthersToTheItemFilter) {
    std::ofstream(Folder() / "notes.TXT") << "x";
    std::ofstream(Folder() / "shortcut.lnk") << "x";
    fs::create_directory(Folder() / "sub.SMP");
    std::set<std::string> expected{"sub.SMP", "shortcut.lnk"};
    std::set<std::string> left;
    for (int i = 0; i < kFiles; ++i) {
        if (Wanted(FileName(i)))
            expected.insert(FileName(i));
        if (LeftToTheFilter(FileName(i)))
            left.insert(FileName(i));
    }
    std::mutex judging;
    std::set<std::string> judgedAhead;
    std::set<std::string> judgedAheadTwice;
    std::map<std::string, int> filtered;

    NPlatform::SFileDialogOptions options;
    options.mode = NPlatform::EFileDialogMode::Open;
    options.folder = NPlatform::Utf8ToUtf16(home.Path());
    options.types = {{u"Samples", u"*.SMP;*.lnk"}};
    options.showFile = [&](const std::u16string& path) {
        const fs::path file(NPlatform::Utf16ToUtf8(path));
        if (file.parent_path().lexically_normal() != Folder().lexically_normal())
            return true;
        ++filtered[file.filename().string()];
        return Wanted(file.filename().string());
    };
    std::u16string judgedFolder;
    options.folderJudge = [&](const std::u16string& folder) -> NPlatform::FolderFileJudge {
        judgedFolder = folder;
        return [&](const std::u16string& name16) {
            const std::string name = NPlatform::Utf16ToUtf8(name16);
            {
                const std::lock_guard<std::mutex> lock(judging);
                if (!judgedAhead.insert(name).second)
                    judgedAheadTwice.insert(name);
            }
            if (LeftToTheFilter(name))
                return NPlatform::EFileJudgment::Unknown;
            return Wanted(name) ? NPlatform::EFileJudgment::Listed : NPlatform::EFileJudgment::Refused;
        };
    };

    std::set<std::string> listed;
    NScreenFileDialog::RunLookingAt(options, [&](NPlatform::CFileDialogWindow& dialog) {
        listed = Listed(dialog);
        return listed == expected;
    });

    EXPECT_EQ(listed, expected);
    EXPECT_EQ(fs::path(NPlatform::Utf16ToUtf8(judgedFolder)).lexically_normal(), Folder().lexically_normal());
    const std::lock_guard<std::mutex> lock(judging);
    EXPECT_TRUE(judgedAheadTwice.empty()) << *judgedAheadTwice.begin() << " was judged twice ahead";
    for (const std::string& name : judgedAhead)
        EXPECT_TRUE(name.size() == 10 && name.ends_with(".SMP"))
            << name << " is no file the list shows by name";
    for (const std::string& name : left)
        EXPECT_EQ(filtered[name], 1) << name << " was left by the judge";
}

// A dialog closed while its folder is judged ends the judging: no file is judged after the dialog
// has returned.
TEST_F(FileDialogLargeFolderTest, ClosingTheDialogStopsTheJudgingOfItsFolder) {
    // The judge owns its count: a judgement under way at the close is not waited for.
    const auto judged = std::make_shared<std::atomic<int>>(0);
    NPlatform::SFileDialogOptions options;
    options.mode = NPlatform::EFileDialogMode::Open;
    options.folder = NPlatform::Utf8ToUtf16(home.Path());
    options.types = {{u"Samples", u"*.SMP"}};
    options.showFile = [](const std::u16string&) { return true; };
    options.folderJudge = [judged](const std::u16string&) -> NPlatform::FolderFileJudge {
        return [judged](const std::u16string&) {
            // A slow disk: the whole folder would take seconds.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ++*judged;
            return NPlatform::EFileJudgment::Listed;
        };
    };
    NScreenFileDialog::RunLookingAt(options, [&](NPlatform::CFileDialogWindow&) { return *judged >= 20; });

    const int whenClosed = *judged;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_GE(whenClosed, 20);
    EXPECT_LT(whenClosed, kFiles);
    // Each judging thread may finish the one file it was at; none starts another.
    EXPECT_LE(*judged - whenClosed, kJudgingThreads) << "files were judged after the dialog had returned";
}

} // namespace
