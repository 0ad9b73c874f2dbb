// A click on a column's header in the file dialog's detail list sorts the files by that column:
// names in natural order without case, dates by the time they stand for (not by their text), the
// program's columns by their texts. On the screen (offscreen here), with the clicks posted as the
// mouse delivers them, in a lab's language (the toolkit compares names as plain texts in the C
// locale the tests run in).
#include "platform/runtime/TextCodec.h"
#include "platform/window/FileDialog.h"
#include "platform/window/FileDialogWindow.h"
#include "support/ScreenFileDialog.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QHeaderView>
#include <QLocale>
#include <QMouseEvent>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using NPlatform::EFileDialogColumn;

struct SFile {
    const char* name;
    // Days before now it was last written: months apart, so that no text of the dates sorts as
    // the dates do in every format.
    int daysOld;
    const char16_t* fileId;
};

const SFile kFiles[] = {
    {"S10.SMP", 20, u"id-c"},
    {"s2.SMP", 350, u"id-a"},
    {"S3.SMP", 40, u"id-b"},
    {"S1.SMP", 100, u"id-d"},
};

QTreeView* Tree(NPlatform::CFileDialogWindow& dialog) {
    return dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
}

// The files in the list's order (the folder left out).
std::vector<std::string> Order(NPlatform::CFileDialogWindow& dialog) {
    std::vector<std::string> names;
    QTreeView* tree = Tree(dialog);
    const QAbstractItemModel* model = tree ? tree->model() : nullptr;
    for (int row = 0; model && row < model->rowCount(tree->rootIndex()); ++row) {
        const std::string name = model->index(row, 0, tree->rootIndex()).data().toString().toStdString();
        if (name != "Sub")
            names.push_back(name);
    }
    return names;
}

void ClickHeader(NPlatform::CFileDialogWindow& dialog, int section) {
    QHeaderView* header = Tree(dialog)->header();
    const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                    header->height() / 2);
    const QPoint global = header->viewport()->mapToGlobal(at);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QApplication::postEvent(
            header->viewport(),
            new QMouseEvent(type, at, global, Qt::LeftButton,
                            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                            Qt::NoModifier));
    }
}

// The names as the column's values order them, in the order the header shows.
std::vector<std::string> Sorted(const QHeaderView& header,
                                std::function<bool(const SFile&, const SFile&)> less) {
    std::vector<SFile> files(std::begin(kFiles), std::end(kFiles));
    std::sort(files.begin(), files.end(), less);
    if (header.sortIndicatorOrder() == Qt::DescendingOrder)
        std::reverse(files.begin(), files.end());
    std::vector<std::string> names;
    for (const SFile& file : files)
        names.push_back(file.name);
    return names;
}

class FileDialogSortTest : public ::testing::Test {
protected:
    void SetUp() override {
        NScreenFileDialog::KeepToolkitSettingsInTheBuildTree();
        const auto now = fs::file_time_type::clock::now();
        for (const SFile& file : kFiles) {
            const fs::path path = fs::path(home.Path()) / file.name;
            std::ofstream(path) << "x";
            fs::last_write_time(path, now - std::chrono::hours(24 * file.daysOld));
        }
        fs::create_directory(fs::path(home.Path()) / "Sub");
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }

    void TearDown() override { QLocale::setDefault(m_locale); }

    CTempHome home;

private:
    const QLocale m_locale;
};

TEST_F(FileDialogSortTest, AClickOnAHeaderSortsTheFilesByWhatTheColumnStandsFor) {
    NPlatform::SFileDialogOptions options;
    options.mode = NPlatform::EFileDialogMode::Open;
    options.folder = NPlatform::Utf8ToUtf16(home.Path());
    options.types = {{u"Samples", u"*.SMP"}};
    options.showFile = [](const std::u16string&) { return true; };
    options.columns = {{EFileDialogColumn::Name, {}},
                       {EFileDialogColumn::FileId, u"File ID"},
                       {EFileDialogColumn::DateModified, {}}};
    options.columnText = [](const std::u16string& path, EFileDialogColumn) {
        for (const SFile& file : kFiles) {
            if (fs::path(NPlatform::Utf16ToUtf8(path)).filename() == file.name)
                return std::u16string(file.fileId);
        }
        return std::u16string();
    };
    const auto byName = [](const SFile& a, const SFile& b) {
        const auto number = [](const SFile& file) { return std::stoi(std::string(file.name).substr(1)); };
        return number(a) < number(b);
    };
    const auto byDate = [](const SFile& a, const SFile& b) { return a.daysOld > b.daysOld; };
    const auto byFileId = [](const SFile& a, const SFile& b) { return std::u16string(a.fileId) < b.fileId; };
    // The dialog opens sorted as it was last left; each step clicks the column's header until it
    // shows the order wanted (a click on the sorted column reverses it), and the last leaves the
    // names in ascending order again.
    struct SStep {
        const char* what;
        int section;
        Qt::SortOrder order;
        std::function<bool(const SFile&, const SFile&)> less;
    };
    const std::vector<SStep> steps = {
        {"name", 0, Qt::AscendingOrder, byName},           {"name reversed", 0, Qt::DescendingOrder, byName},
        {"date", 3, Qt::AscendingOrder, byDate},           {"file id", 1, Qt::AscendingOrder, byFileId},
        {"date reversed", 3, Qt::DescendingOrder, byDate}, {"name again", 0, Qt::AscendingOrder, byName}};
    std::map<std::string, std::vector<std::string>> seen;
    std::map<std::string, std::vector<std::string>> wanted;
    std::size_t step = 0;
    int clicks = 0;
    NScreenFileDialog::RunLookingAt(options, [&](NPlatform::CFileDialogWindow& dialog) {
        if (!Tree(dialog))
            return false;
        const SStep& now = steps[step];
        const QHeaderView& header = *Tree(dialog)->header();
        const bool shown =
            header.sortIndicatorSection() == now.section && header.sortIndicatorOrder() == now.order;
        if (!shown && clicks < 3) {
            ClickHeader(dialog, now.section);
            ++clicks;
            return false;
        }
        const std::vector<std::string> order = Order(dialog);
        seen[now.what] = order;
        wanted[now.what] = Sorted(header, now.less);
        if (order == wanted[now.what] && shown) {
            ++step;
            clicks = 0;
        }
        return step == steps.size();
    });

    EXPECT_EQ(seen, wanted);
    EXPECT_EQ(step, steps.size()) << "the list never showed the order after the click on "
                                  << (step < steps.size() ? steps[step].what : "");
}

} // namespace
