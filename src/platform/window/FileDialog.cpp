#include "platform/window/FileDialog.h"

#include "platform/window/HelpKeyFilter.h"
#include "platform/window/ItemFilterProxy.h"
#include "platform/window/WndNative.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

#include <algorithm>

namespace NPlatform {

namespace {

bool IsLink(const std::u16string& path) {
    if (path.size() < 4)
        return false;
    std::u16string tail = path.substr(path.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; });
    return tail == u".lnk";
}

bool HoldsWildcard(const QString& name) {
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// The names in the name box: one name, or several each in quotes as a selection of several
// shows them.
QStringList TypedNames(const QString& text) {
    const QString trimmed = text.trimmed();
    if (!trimmed.startsWith(QLatin1Char('"')))
        return trimmed.isEmpty() ? QStringList() : QStringList{trimmed};
    QStringList names;
    const QStringList parts = trimmed.split(QLatin1Char('"'));
    // Quoted names sit at the odd places between the quotes.
    for (qsizetype i = 1; i < parts.size(); i += 2) {
        if (!parts.at(i).isEmpty())
            names << parts.at(i);
    }
    return names;
}

// The extension of a mask's first pattern ("*.SMP;*.MTH" gives "SMP"); empty when it holds a
// wildcard or none.
QString FirstExtension(const QString& mask) {
    const QString first = mask.section(QLatin1Char(';'), 0, 0).trimmed();
    const qsizetype dot = first.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : first.mid(dot + 1);
    return HoldsWildcard(extension) ? QString() : extension;
}

QString FilterText(const SFileDialogType& type) {
    QString patterns = ToQString(type.mask);
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    return ToQString(type.title) + QStringLiteral(" (") + patterns + QStringLiteral(")");
}

// File icons by kind only (folder, file, drive). The toolkit's own provider looks up every
// file's type by its contents, which holds the dialog for seconds in a folder of tens of
// thousands of documents; the program's columns say what a document is.
class CPlainIconProvider : public QFileIconProvider {
public:
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override {
        if (info.isRoot())
            return icon(Drive);
        return icon(info.isDir() ? Folder : File);
    }
    QString type(const QFileInfo& info) const override {
        if (info.isDir())
            return QStringLiteral("Folder");
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("File") : suffix.toUpper() + QStringLiteral(" File");
    }
};

// Enables the OK button again whenever something greys it while the name box holds a filter or a
// folder's name.
class CTypedNameOkKeeper : public QObject {
public:
    CTypedNameOkKeeper(QPushButton& ok, std::function<bool()> nameNeedsOk)
        : QObject(&ok), m_ok(ok), m_nameNeedsOk(std::move(nameNeedsOk)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_ok && event->type() == QEvent::EnabledChange && !m_ok.isEnabled() &&
            m_nameNeedsOk())
            m_ok.setEnabled(true);
        return false;
    }

private:
    QPushButton& m_ok;
    std::function<bool()> m_nameNeedsOk;
};

// The program's columns grow to their widest text; they never narrow.
void FitProgramColumns(QTreeView& tree) {
    QHeaderView* header = tree.header();
    for (const int section : {kFileDialogFileIdSection, kFileDialogStatusSection}) {
        if (section >= header->count() || header->isSectionHidden(section))
            continue;
        const int before = header->sectionSize(section);
        tree.resizeColumnToContents(section);
        if (header->sectionSize(section) < before)
            header->resizeSection(section, before);
    }
}

// OK passes through the caller's check before the dialog may close; the event handlers see
// the dialog through IFileDialogView.
class CCheckedFileDialog : public QFileDialog, public IFileDialogView {
public:
    // Made in its folder: the toolkit would list the folder it was last in first, and a large one
    // would hold back the listing of the folder asked for.
    explicit CCheckedFileDialog(const SFileDialogOptions& options)
        : QFileDialog(nullptr, QString(), ToQString(options.folder)), m_options(options) {}

    void accept() override {
        // A name with a wildcard is never a file: it says which files the list shows.
        if (ApplyTypedFilter())
            return;
        const QStringList files = selectedFiles();
        if (std::any_of(files.begin(), files.end(),
                        [](const QString& file) { return HoldsWildcard(QFileInfo(file).fileName()); }))
            return;
        // A folder's name typed and confirmed is entered, as the toolkit does; the caller's check
        // would take it for a new file's name. Only a folder choice chooses a folder.
        if (m_options.mode != EFileDialogMode::Folder) {
            if (const QString folder = FolderNamed(files); !folder.isEmpty()) {
                setDirectory(folder);
                SetFileNameText({});
                return;
            }
        }
        // Where a file must exist, a missing one is refused before the caller's check is asked.
        if (!m_options.okCheck || MissingWhereOneMustExist(files)) {
            QFileDialog::accept();
            return;
        }
        std::vector<std::u16string> paths;
        for (const QString& file : files)
            paths.push_back(FromQString(file));
        if (!m_options.okCheck(paths))
            return;
        // A new name the caller's check took is taken, also where the toolkit chooses existing
        // files only (a choice of several files): the caller makes the file.
        if (NamesANewFile(files)) {
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }

    void Connect() {
        connect(this, &QFileDialog::filterSelected, this, [this](const QString&) {
            FollowTypeWithSuffix();
            Report(m_options.onTypeChange);
        });
        connect(this, &QFileDialog::directoryEntered, this,
                [this](const QString&) { Report(m_options.onFolderChange); });
        connect(this, &QFileDialog::currentChanged, this,
                [this](const QString&) { Report(m_options.onSelectionChange); });
        // The dialog greys OK for a name no file has, whenever it looks at the name again: OK
        // stays usable for a filter in every mode, and for a folder's name, which OK enters.
        if (auto* edit = NameBox()) {
            connect(edit, &QLineEdit::textChanged, this, [this] {
                if (QPushButton* ok = OkButton(); ok && NameNeedsOk())
                    ok->setEnabled(true);
            });
            connect(edit, &QLineEdit::returnPressed, this, [this] { ApplyTypedFilter(); });
        }
        if (QPushButton* ok = OkButton()) {
            ok->installEventFilter(new CTypedNameOkKeeper(*ok, [this] { return NameNeedsOk(); }));
            if (NameNeedsOk())
                ok->setEnabled(true);
        }
    }

    // A wildcard in the name box applies as the list's filter in place of the type's, in the
    // folder the name gives when it gives one; the type stays chosen, and choosing a type again
    // brings its own filter back. False when the box holds no wildcard.
    bool ApplyTypedFilter() {
        const QStringList names = TypedNames(FromNameBox());
        if (std::none_of(names.begin(), names.end(), [](const QString& name) { return HoldsWildcard(name); }))
            return false;
        QStringList patterns;
        QString folder;
        for (const QString& name : names) {
            const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
            if (slash >= 0)
                folder = name.left(slash + 1);
            if (slash + 1 < name.size())
                patterns << name.mid(slash + 1);
        }
        if (!folder.isEmpty()) {
            const QFileInfo place(directory(), folder);
            if (place.isDir())
                setDirectory(place.absoluteFilePath());
        }
        auto* model = qobject_cast<QFileSystemModel*>(proxyModel() ? proxyModel()->sourceModel() : nullptr);
        if (model)
            model->setNameFilters(patterns.isEmpty() ? QStringList{QStringLiteral("*")} : patterns);
        if (QPushButton* ok = OkButton())
            ok->setEnabled(true);
        return true;
    }

    std::u16string GetFileNameText() const override { return FromQString(FromNameBox()); }
    void SetFileNameText(const std::u16string& text) override {
        if (auto* edit = NameBox())
            edit->setText(ToQString(text));
    }
    std::u16string GetFolder() const override { return FromQString(directory().absolutePath()); }
    void SetFolder(const std::u16string& folder) override { setDirectory(ToQString(folder)); }
    int GetTypeIndex() const override {
        const int index = nameFilters().indexOf(selectedNameFilter());
        return index < 0 ? 0 : index + 1;
    }
    void SetTypeIndex(int index) override {
        const QStringList filters = nameFilters();
        if (index >= 1 && index <= filters.size())
            selectNameFilter(filters.at(index - 1));
    }
    void MakeOkDefault() override {
        if (QPushButton* ok = OkButton())
            ok->setDefault(true);
        // The keys typed at once go into the name box: Return there still presses OK.
        FocusNameBox();
    }
    void HideFileNameBox() override {
        if (auto* edit = NameBox())
            edit->hide();
        if (auto* label = findChild<QLabel*>(QStringLiteral("fileNameLabel")))
            label->hide();
    }

    // The layout's columns shown in its order, the others hidden.
    void ArrangeColumns() {
        QHeaderView* header = Header();
        if (!header || m_options.columns.empty())
            return;
        for (int section = 0; section < header->count(); ++section)
            header->setSectionHidden(section, true);
        int visual = 0;
        for (const SFileDialogColumn& column : m_options.columns) {
            const int section = FileDialogSectionOf(column.kind);
            if (section >= header->count() || !header->isSectionHidden(section))
                continue; // a column listed twice shows once
            header->setSectionHidden(section, false);
            header->moveSection(header->visualIndex(section), visual++);
            // The program's titles take the places of narrower ones (the size's): each column
            // is at least as wide as its whole title.
            header->resizeSection(section,
                                  std::max(header->sectionSize(section), header->sectionSizeHint(section)));
        }
    }

    // The program's columns (file identifier, status) grow to their widest text each time a
    // folder is listed, so that no status name is cut short; they never narrow.
    void FitProgramColumnsWhenListed() {
        auto* tree = findChild<QTreeView*>(QStringLiteral("treeView"));
        auto* proxy = qobject_cast<QSortFilterProxyModel*>(proxyModel());
        auto* model = proxy ? qobject_cast<QFileSystemModel*>(proxy->sourceModel()) : nullptr;
        if (!tree || !model)
            return;
        // In a turn of the loop of its own: the toolkit reports the folder listed in the same turn
        // that brings a large folder into the model, and fitting lays out the whole list.
        connect(model, &QFileSystemModel::directoryLoaded, this,
                [tree] { QTimer::singleShot(0, tree, [tree] { FitProgramColumns(*tree); }); });
    }

    std::vector<SFileDialogColumn> VisibleColumns() const {
        std::vector<SFileDialogColumn> visible;
        QHeaderView* header = Header();
        if (!header)
            return m_options.columns;
        for (int visual = 0; visual < header->count(); ++visual) {
            const int section = header->logicalIndex(visual);
            if (header->isSectionHidden(section))
                continue;
            for (const SFileDialogColumn& column : m_options.columns) {
                if (FileDialogSectionOf(column.kind) == section) {
                    visible.push_back(column);
                    break;
                }
            }
        }
        return visible;
    }

protected:
    void showEvent(QShowEvent* event) override {
        QFileDialog::showEvent(event);
        if (m_opened)
            return;
        m_opened = true;
        // The opening changes, once the dialog has settled its own focus.
        QTimer::singleShot(0, this, [this] {
            Report(m_options.onTypeChange);
            Report(m_options.onFolderChange);
        });
        // Also without a window manager, the keys typed at once reach the dialog.
        ActivateTopLevel(this);
        FocusNameBox();
    }

private:
    bool MissingWhereOneMustExist(const QStringList& files) const {
        if (!m_options.mustExist || m_options.mode == EFileDialogMode::Save)
            return false;
        return std::any_of(files.begin(), files.end(),
                           [](const QString& file) { return !QFileInfo::exists(file); });
    }

    bool NameNeedsOk() const { return HoldsWildcard(FromNameBox()) || !FolderNamed({}).isEmpty(); }

    // The folder the name box names (from the folder shown, or by its whole path), or the one
    // folder chosen in the list; empty for anything else. The toolkit would give a folder's name
    // typed without a path the default extension, as a file in that folder with no name.
    QString FolderNamed(const QStringList& files) const {
        const QStringList names = TypedNames(FromNameBox());
        if (names.size() == 1) {
            const QFileInfo typed(directory(), names.first());
            return typed.isDir() ? typed.absoluteFilePath() : QString();
        }
        const bool oneFolder = names.isEmpty() && files.size() == 1 && QFileInfo(files.first()).isDir();
        return oneFolder ? QFileInfo(files.first()).absoluteFilePath() : QString();
    }

    // Some name is new and none is a folder (which the dialog enters instead of choosing it).
    static bool NamesANewFile(const QStringList& files) {
        bool missing = false;
        for (const QString& file : files) {
            const QFileInfo info(file);
            if (info.isDir())
                return false;
            missing = missing || !info.exists();
        }
        return missing;
    }

    // A name typed without an extension takes the chosen type's, as the system's dialog completes
    // it; a type of any extension ("*.*") leaves the caller's default.
    void FollowTypeWithSuffix() {
        const int index = GetTypeIndex();
        if (index < 1 || index > static_cast<int>(m_options.types.size()))
            return;
        const QString own =
            FirstExtension(ToQString(m_options.types[static_cast<std::size_t>(index - 1)].mask));
        setDefaultSuffix(own.isEmpty() ? ToQString(m_options.defaultExtension) : own);
    }

    // The proposed name is selected, so that a name typed replaces it.
    void FocusNameBox() {
        QLineEdit* edit = NameBox();
        if (!edit || !edit->isVisible())
            return;
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    }

    QLineEdit* NameBox() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }
    QString FromNameBox() const {
        const QLineEdit* edit = NameBox();
        return edit ? edit->text() : QString();
    }
    QPushButton* OkButton() const {
        auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QPushButton* ok = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
        if (buttons && !ok)
            ok = buttons->button(QDialogButtonBox::Save);
        return ok;
    }

    QHeaderView* Header() const {
        const auto* tree = findChild<QTreeView*>(QStringLiteral("treeView"));
        return tree ? tree->header() : nullptr;
    }

    void Report(const std::function<void(IFileDialogView&)>& handler) {
        // A handler's own change (a new type or folder) reports no second time.
        if (!handler || m_reporting)
            return;
        m_reporting = true;
        handler(*this);
        m_reporting = false;
    }

    const SFileDialogOptions& m_options;
    bool m_reporting = false;
    bool m_opened = false;
};

// The dialog's name field takes several files as a list of quoted names, as a user types them.
QString InitialFilesText(const std::vector<std::u16string>& files) {
    QStringList quoted;
    for (const std::u16string& file : files)
        quoted << QLatin1Char('"') + ToQString(file) + QLatin1Char('"');
    return quoted.join(QLatin1Char(' '));
}

void Configure(CCheckedFileDialog& dialog, const SFileDialogOptions& options, CPlainIconProvider& icons) {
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
        const int index = std::clamp(options.typeIndex, 1, static_cast<int>(filters.size()));
        dialog.selectNameFilter(filters.at(index - 1));
    }
    dialog.setIconProvider(&icons);
    dialog.setProxyModel(new CItemFilterProxy(options));
    if (!options.folder.empty())
        dialog.setDirectory(ToQString(options.folder));
    if (options.multiSelect && !options.initialFiles.empty())
        dialog.selectFile(InitialFilesText(options.initialFiles));
    else if (!options.fileName.empty())
        dialog.selectFile(ToQString(options.fileName));
    if (!options.places.empty()) {
        QList<QUrl> urls;
        for (const SFileDialogPlace& place : options.places) {
            const QUrl url = QUrl::fromLocalFile(ToQString(place.path));
            if (place.atTop)
                urls.prepend(url);
            else
                urls.append(url);
        }
        dialog.setSidebarUrls(urls);
    }
    dialog.ArrangeColumns();
    dialog.FitProgramColumnsWhenListed();
    dialog.Connect();
}

class CScreenFileDialogRunner : public IFileDialogRunner {
public:
    SFileDialogResult Run(const SFileDialogOptions& options, HWND) override {
        // Made first, so that it outlives the dialog's listing.
        CPlainIconProvider icons;
        CCheckedFileDialog dialog(options);
        Configure(dialog, options, icons);
        const CHelpKeyFilter help(dialog);
        SFileDialogResult result;
        if (dialog.exec() != QDialog::Accepted)
            return result;
        result.result = IDOK;
        for (const QString& file : dialog.selectedFiles())
            result.paths.push_back(FromQString(file));
        const int index = dialog.nameFilters().indexOf(dialog.selectedNameFilter());
        result.typeIndex = index < 0 ? 1 : index + 1;
        result.columns = dialog.VisibleColumns();
        return result;
    }
};

CScreenFileDialogRunner& ScreenRunner() {
    static CScreenFileDialogRunner runner;
    return runner;
}

IFileDialogRunner*& InstalledRunner() {
    static IFileDialogRunner* installed = nullptr;
    return installed;
}

} // namespace

bool FileDialogListsEntry(const SFileDialogOptions& options, const std::u16string& path, bool isFolder) {
    if (isFolder || IsLink(path) || !options.showFile)
        return true;
    return options.showFile(path);
}

SFileDialogResult RunFileDialog(const SFileDialogOptions& options, HWND parent) {
    IFileDialogRunner* runner = InstalledRunner();
    return runner ? runner->Run(options, parent) : ScreenRunner().Run(options, parent);
}

IFileDialogRunner* InstallFileDialogRunner(IFileDialogRunner* runner) {
    IFileDialogRunner* previous = InstalledRunner();
    InstalledRunner() = runner;
    return previous;
}

namespace {

class CScriptedView : public IFileDialogView {
public:
    explicit CScriptedView(SScriptedDialogState& state) : m_state(state) {}

    std::u16string GetFileNameText() const override { return m_state.fileNameText; }
    void SetFileNameText(const std::u16string& text) override { m_state.fileNameText = text; }
    std::u16string GetFolder() const override { return m_state.folder; }
    void SetFolder(const std::u16string& folder) override { m_state.folder = folder; }
    int GetTypeIndex() const override { return m_state.typeIndex; }
    void SetTypeIndex(int index) override { m_state.typeIndex = index; }
    void MakeOkDefault() override { m_state.okDefault = true; }
    void HideFileNameBox() override { m_state.fileNameHidden = true; }

private:
    SScriptedDialogState& m_state;
};

void Report(const std::function<void(IFileDialogView&)>& handler, IFileDialogView& view) {
    if (handler)
        handler(view);
}

// A name with a wildcard, which the on-screen dialog applies as its filter; empty when none of
// the paths has one.
std::u16string TypedFilter(const std::vector<std::u16string>& paths) {
    for (const std::u16string& path : paths) {
        const std::u16string name = FromQString(QFileInfo(ToQString(path)).fileName());
        if (HoldsWildcard(ToQString(name)))
            return name;
    }
    return {};
}

// What the on-screen dialog refuses before any check: a missing file where one must exist.
bool DialogRefuses(const SFileDialogOptions& options, const std::vector<std::u16string>& paths) {
    if (!options.mustExist || options.mode == EFileDialogMode::Save)
        return false;
    return std::any_of(paths.begin(), paths.end(),
                       [](const std::u16string& path) { return !QFileInfo::exists(ToQString(path)); });
}

} // namespace

void CScriptedFileDialogRunner::Choose(std::vector<std::u16string> paths, int typeIndex) {
    m_steps.push_back({EStep::Choose, std::move(paths), typeIndex, {}});
}

void CScriptedFileDialogRunner::Cancel() {
    m_steps.push_back({EStep::Cancel, {}, 0, {}});
}

void CScriptedFileDialogRunner::ChangeType(int typeIndex) {
    m_steps.push_back({EStep::Type, {}, typeIndex, {}});
}

void CScriptedFileDialogRunner::EnterFolder(std::u16string folder) {
    m_steps.push_back({EStep::Folder, {}, 0, std::move(folder)});
}

void CScriptedFileDialogRunner::TypeName(std::u16string text) {
    m_steps.push_back({EStep::Name, {}, 0, std::move(text)});
}

void CScriptedFileDialogRunner::SelectItem() {
    m_steps.push_back({EStep::Select, {}, 0, {}});
}

SFileDialogResult CScriptedFileDialogRunner::Run(const SFileDialogOptions& options, HWND) {
    m_runs.push_back(options);
    m_state = {};
    m_state.fileNameText = options.fileName;
    m_state.folder = options.folder;
    m_state.typeIndex = options.types.empty() ? 0 : options.typeIndex;
    CScriptedView view(m_state);
    Report(options.onTypeChange, view);
    Report(options.onFolderChange, view);
    SFileDialogResult result;
    while (!m_steps.empty()) {
        SStep step = std::move(m_steps.front());
        m_steps.erase(m_steps.begin());
        switch (step.kind) {
        case EStep::Type:
            m_state.typeIndex = step.typeIndex;
            Report(options.onTypeChange, view);
            continue;
        case EStep::Folder:
            m_state.folder = step.text;
            Report(options.onFolderChange, view);
            continue;
        case EStep::Name:
            m_state.fileNameText = step.text;
            continue;
        case EStep::Select:
            Report(options.onSelectionChange, view);
            continue;
        case EStep::Cancel:
            return result;
        case EStep::Choose:
            if (std::u16string filter = TypedFilter(step.paths); !filter.empty()) {
                m_state.fileNameText = filter;
                m_state.filter = std::move(filter);
                continue;
            }
            if (DialogRefuses(options, step.paths) || (options.okCheck && !options.okCheck(step.paths)))
                return result;
            result.result = IDOK;
            result.paths = std::move(step.paths);
            result.typeIndex = step.typeIndex ? step.typeIndex : m_state.typeIndex;
            result.columns = options.columns;
            return result;
        }
    }
    return result;
}

} // namespace NPlatform
