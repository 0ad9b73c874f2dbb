/*
 * Runs file dialogs through an exchangeable runner: RunFileDialog passes the options to the
 * installed one, or to a Qt dialog when none is installed. The Qt runner translates the options
 * into QFileDialog settings, filters the listing through a proxy model and turns the selection
 * back into UTF-16 paths and a type number counted from 1. The scripted runner answers from a
 * queue of prepared choices without showing anything. Both put the chosen paths through the
 * caller's okCheck before reporting IDOK.
 */
#include "platform/FileDialog.h"

#include "platform/WndNative.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>

#include <algorithm>

namespace NPlatform {

namespace {

// Compares the last four characters with ASCII letters lowered, so "A.LNK" counts as a link; a
// path shorter than the suffix cannot be one.
bool IsLink(const std::u16string& path) {
    if (path.size() < 4)
        return false;
    std::u16string tail = path.substr(path.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; });
    return tail == u".lnk";
}

// Qt expects the patterns in brackets with spaces between them: title "Text" with mask
// "*.txt;*.csv" becomes "Text (*.txt *.csv)".
QString FilterText(const SFileDialogType& type) {
    QString patterns = ToQString(type.mask);
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    return ToQString(type.title) + QStringLiteral(" (") + patterns + QStringLiteral(")");
}

// Hides what the item filter refuses; the file-system model below does the listing.
class CItemFilterProxy : public QSortFilterProxyModel {
public:
    // Keeps a reference, so the options must outlive the proxy; they do, as the dialog that holds
    // it lives inside Run.
    explicit CItemFilterProxy(const SFileDialogOptions& options) : m_options(options) {}

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        auto* model = qobject_cast<QFileSystemModel*>(sourceModel());
        if (!model)
            return true;
        // The row and parent belong to the source model, so the index must come from there and not
        // from the proxy.
        const QModelIndex index = model->index(row, 0, parent);
        return FileDialogListsEntry(m_options, FromQString(model->filePath(index)), model->isDir(index));
    }

private:
    const SFileDialogOptions& m_options;
};

// OK passes through the caller's check before the dialog may close.
class CCheckedFileDialog : public QFileDialog {
public:
    explicit CCheckedFileDialog(const SFileDialogOptions& options) : m_options(options) {}

    void accept() override {
        if (m_options.okCheck) {
            std::vector<std::u16string> paths;
            for (const QString& file : selectedFiles())
                paths.push_back(FromQString(file));
            // Returning without the base call keeps the dialog open with its selection, so the
            // user can choose again. The check runs ahead of Qt's own tests for existing files.
            if (!m_options.okCheck(paths))
                return;
        }
        QFileDialog::accept();
    }

private:
    const SFileDialogOptions& m_options;
};

void Configure(CCheckedFileDialog& dialog, const SFileDialogOptions& options) {
    // Must come first: a native dialog would ignore the proxy model set below.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setAcceptMode(options.mode == EFileDialogMode::Save ? QFileDialog::AcceptSave
                                                               : QFileDialog::AcceptOpen);
    if (options.mode == EFileDialogMode::Folder) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
    } else if (options.mode == EFileDialogMode::Save) {
        dialog.setFileMode(QFileDialog::AnyFile);
    } else if (options.multiSelect) {
        dialog.setFileMode(QFileDialog::ExistingFiles);
    } else {
        dialog.setFileMode(options.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    // The OK check decides about existing files itself.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.overwritePrompt);
    if (!options.title.empty())
        dialog.setWindowTitle(ToQString(options.title));
    if (!options.okLabel.empty())
        dialog.setLabelText(QFileDialog::Accept, ToQString(options.okLabel));
    if (!options.defaultExtension.empty())
        dialog.setDefaultSuffix(ToQString(options.defaultExtension));
    QStringList filters;
    for (const SFileDialogType& type : options.types)
        filters << FilterText(type);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // typeIndex counts from 1 and is forced into range: with three types, 0 selects the first
        // and 9 the third. The list must not be empty here, or the clamp would have its upper
        // bound below its lower.
        const int index = std::clamp(options.typeIndex, 1, static_cast<int>(filters.size()));
        dialog.selectNameFilter(filters.at(index - 1));
    }
    // The dialog becomes the proxy's parent and deletes it.
    dialog.setProxyModel(new CItemFilterProxy(options));
    // The folder goes first because a bare file name is looked up in the dialog's current
    // directory.
    if (!options.folder.empty())
        dialog.setDirectory(ToQString(options.folder));
    if (!options.fileName.empty())
        dialog.selectFile(ToQString(options.fileName));
}

class CScreenFileDialogRunner : public IFileDialogRunner {
public:
    SFileDialogResult Run(const SFileDialogOptions& options, HWND) override {
        CCheckedFileDialog dialog(options);
        Configure(dialog, options);
        SFileDialogResult result;
        if (dialog.exec() != QDialog::Accepted)
            return result;
        result.result = IDOK;
        for (const QString& file : dialog.selectedFiles())
            result.paths.push_back(FromQString(file));
        const int index = dialog.nameFilters().indexOf(dialog.selectedNameFilter());
        // Back to counting from 1: position 2 gives 3, and a filter that is not in the list gives
        // 1.
        result.typeIndex = index < 0 ? 1 : index + 1;
        return result;
    }
};

CScreenFileDialogRunner& ScreenRunner() {
    static CScreenFileDialogRunner runner;
    return runner;
}

// Returns a reference to the pointer itself, so InstallFileDialogRunner can assign through it.
IFileDialogRunner*& InstalledRunner() {
    static IFileDialogRunner* installed = nullptr;
    return installed;
}

} // namespace

bool FileDialogListsEntry(const SFileDialogOptions& options, const std::u16string& path, bool isFolder) {
    // Folders and links pass before showFile is asked, so a caller's filter cannot block the way
    // to other folders.
    if (isFolder || IsLink(path) || !options.showFile)
        return true;
    return options.showFile(path);
}

SFileDialogResult RunFileDialog(const SFileDialogOptions& options, HWND parent) {
    IFileDialogRunner* runner = InstalledRunner();
    return runner ? runner->Run(options, parent) : ScreenRunner().Run(options, parent);
}

// The runner is not owned and must stay alive while installed. Callers can put the returned one
// back later; null brings back the screen dialog.
IFileDialogRunner* InstallFileDialogRunner(IFileDialogRunner* runner) {
    IFileDialogRunner* previous = InstalledRunner();
    InstalledRunner() = runner;
    return previous;
}

void CScriptedFileDialogRunner::Choose(std::vector<std::u16string> paths, int typeIndex) {
    m_choices.push_back({true, std::move(paths), typeIndex});
}

void CScriptedFileDialogRunner::Cancel() {
    m_choices.push_back({});
}

SFileDialogResult CScriptedFileDialogRunner::Run(const SFileDialogOptions& options, HWND) {
    // Recorded before the queue is looked at, so runs that find no choice are kept too.
    m_runs.push_back(options);
    SFileDialogResult result;
    if (m_choices.empty())
        return result;
    SChoice choice = std::move(m_choices.front());
    // Taken off the queue before the check, so a refused choice is used up. Unlike on screen, a
    // refusal ends the run as a cancel does, and the next run gets the next choice.
    m_choices.erase(m_choices.begin());
    if (!choice.ok || (options.okCheck && !options.okCheck(choice.paths)))
        return result;
    result.result = IDOK;
    result.paths = std::move(choice.paths);
    result.typeIndex = choice.typeIndex;
    return result;
}

} // namespace NPlatform
