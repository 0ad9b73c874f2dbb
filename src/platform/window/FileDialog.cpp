#include "platform/window/FileDialog.h"

#include "platform/window/HelpKeyFilter.h"
#include "platform/window/WndNative.h"

#include <QColor>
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
#include <deque>
#include <unordered_map>
#include <unordered_set>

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

// The file-system model's columns: name, size, type, date modified. The program's columns take
// the places of size (file identifier) and type (status); the layout hides what it does not list.
constexpr int kNameSection = 0;
constexpr int kFileIdSection = 1;
constexpr int kStatusSection = 2;
constexpr int kDateSection = 3;

int SectionOf(EFileDialogColumn column) {
    switch (column) {
    case EFileDialogColumn::Name:
        return kNameSection;
    case EFileDialogColumn::FileId:
        return kFileIdSection;
    case EFileDialogColumn::Status:
        return kStatusSection;
    case EFileDialogColumn::DateModified:
        return kDateSection;
    }
    return kNameSection;
}

// Hides what the item filter refuses and shows the program's columns; the file-system model
// below does the listing.
class CItemFilterProxy : public QSortFilterProxyModel {
public:
    explicit CItemFilterProxy(const SFileDialogOptions& options) : m_options(options) {}

    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::ToolTipRole || role == Qt::ForegroundRole) {
            const std::u16string note = Note(index);
            if (!note.empty())
                return role == Qt::ToolTipRole ? QVariant(ToQString(note)) : QVariant(QColor(Qt::gray));
        }
        const SFileDialogColumn* column = ProgramColumn(index.column());
        if (!column)
            return QSortFilterProxyModel::data(index, role);
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return ToQString(ColumnText(index, column->kind));
        // The size column's right alignment does not suit a text.
        return role == Qt::TextAlignmentRole ? QVariant() : QSortFilterProxyModel::data(index, role);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        const SFileDialogColumn* column = orientation == Qt::Horizontal ? ProgramColumn(section) : nullptr;
        if (column && role == Qt::DisplayRole)
            return ToQString(column->title);
        return QSortFilterProxyModel::headerData(section, orientation, role);
    }

    // The judgments are kept per entry of the model: an entry the model reports changed or removed
    // is judged again, before the proxy looks at it (the first connection is served first).
    void setSourceModel(QAbstractItemModel* source) override {
        if (source) {
            connect(source, &QAbstractItemModel::dataChanged, this,
                    [this](const QModelIndex& first, const QModelIndex& last) {
                        Forget(first.parent(), first.row(), last.row());
                    });
            connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                    [this](const QModelIndex& parent, int first, int last) { Forget(parent, first, last); });
            connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
                m_judged.clear();
                m_waiting.clear();
                m_waitingEntries.clear();
                m_folder = nullptr;
            });
        }
        QSortFilterProxyModel::setSourceModel(source);
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        auto* model = qobject_cast<QFileSystemModel*>(sourceModel());
        if (!model)
            return true;
        const QModelIndex index = model->index(row, 0, parent);
        // The list asks again for every row each time the model sorts a new part of the folder in:
        // an entry is judged once until the model reports it changed.
        const void* entry = index.internalPointer();
        const auto known = m_judged.find(entry);
        if (known != m_judged.end())
            return known->second;
        const QString path = PathOf(*model, index, parent);
        const bool folder = model->isDir(index);
        if (folder || !m_options.showFile || IsLink(FromQString(path))) {
            const bool listed = FileDialogListsEntry(m_options, FromQString(path), folder);
            m_judged[entry] = listed;
            return listed;
        }
        // The model brings a large folder in at once; judging it there would hold the loop, and
        // every key the user types, for the whole folder. Files are judged a slice at a time and
        // shown when judged.
        JudgeLater(entry, path);
        return false;
    }

    // The name column in the model's own order (natural order, folders first), which the model
    // keeps: comparing the names' texts again would sort a large folder a second time.
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override {
        const SFileDialogColumn* column = ProgramColumn(left.column());
        if (!column && left.column() == kNameSection)
            return left.row() < right.row();
        if (!column)
            return QSortFilterProxyModel::lessThan(left, right);
        return ColumnText(left, column->kind) < ColumnText(right, column->kind);
    }

private:
    const SFileDialogColumn* ProgramColumn(int section) const {
        if (!m_options.columnText || (section != kFileIdSection && section != kStatusSection))
            return nullptr;
        for (const SFileDialogColumn& column : m_options.columns) {
            if (SectionOf(column.kind) == section)
                return &column;
        }
        return nullptr;
    }

    // The file of a row; empty for a folder. The index may be the proxy's or the model's; both
    // lead to the same file.
    std::u16string FileOf(const QModelIndex& index) const {
        auto* model = qobject_cast<QFileSystemModel*>(sourceModel());
        if (!model)
            return {};
        const QModelIndex source = index.model() == this ? mapToSource(index) : index;
        const QModelIndex name = source.siblingAtColumn(kNameSection);
        if (!name.isValid() || model->isDir(name))
            return {};
        return FromQString(model->filePath(name));
    }

    std::u16string ColumnText(const QModelIndex& index, EFileDialogColumn kind) const {
        const std::u16string file = FileOf(index);
        return file.empty() ? std::u16string() : m_options.columnText(file, kind);
    }

    std::u16string Note(const QModelIndex& index) const {
        if (!m_options.fileNote)
            return {};
        const std::u16string file = FileOf(index);
        return file.empty() ? std::u16string() : m_options.fileNote(file);
    }

    struct SWaiting {
        const void* entry;
        QString path;
    };

    // The entry's path from its folder's, which the model would otherwise compose again for every
    // file of the folder.
    QString PathOf(const QFileSystemModel& model, const QModelIndex& index, const QModelIndex& parent) const {
        const void* folder = parent.internalPointer();
        if (folder != m_folder || m_folderPath.isEmpty()) {
            m_folder = folder;
            m_folderPath = parent.isValid() ? model.filePath(parent) : QString();
        }
        if (m_folderPath.isEmpty())
            return model.filePath(index);
        const QString name = model.fileName(index);
        return m_folderPath.endsWith(QLatin1Char('/')) ? m_folderPath + name
                                                       : m_folderPath + QLatin1Char('/') + name;
    }

    void Forget(const QModelIndex& parent, int first, int last) {
        // A removed folder's place may be taken by another.
        m_folder = nullptr;
        const QAbstractItemModel* model = sourceModel();
        for (int row = first; model && row <= last; ++row) {
            const void* entry = model->index(row, 0, parent).internalPointer();
            m_judged.erase(entry);
            m_waitingEntries.erase(entry);
        }
    }

    void JudgeLater(const void* entry, const QString& path) const {
        if (!m_waitingEntries.insert(entry).second)
            return;
        m_waiting.push_back({entry, path});
        if (m_sliceDue)
            return;
        m_sliceDue = true;
        QTimer::singleShot(0, this, [this] { const_cast<CItemFilterProxy*>(this)->JudgeSlice(); });
    }

    // One slice of the waiting files, then the loop turns again. The list shows what is judged
    // after the first slice (a small folder at once) and when none is left waiting; showing it
    // after every slice would ask the list for every row of the folder again each time.
    void JudgeSlice() {
        for (std::size_t count = 0; count < kSliceFiles && !m_waiting.empty(); ++count) {
            // A question the judging asks turns the loop: the slice takes its file out first.
            const SWaiting file = m_waiting.front();
            m_waiting.pop_front();
            // Removed or changed while it waited: the list asks for it again.
            if (m_waitingEntries.erase(file.entry) == 0)
                continue;
            m_judged[file.entry] = FileDialogListsEntry(m_options, FromQString(file.path), false);
        }
        const bool first = !m_shownOnce;
        m_shownOnce = true;
        if (first || m_waiting.empty())
            invalidateRowsFilter();
        m_sliceDue = !m_waiting.empty();
        if (m_sliceDue)
            QTimer::singleShot(0, this, [this] { JudgeSlice(); });
    }

    // Files judged in one turn of the loop.
    static constexpr std::size_t kSliceFiles = 500;

    const SFileDialogOptions& m_options;
    // Whether each entry of the model (by its place in the model) is listed.
    mutable std::unordered_map<const void*, bool> m_judged;
    mutable std::deque<SWaiting> m_waiting;
    mutable std::unordered_set<const void*> m_waitingEntries;
    mutable bool m_sliceDue = false;
    // The folder whose entries were last asked about, and its path.
    mutable const void* m_folder = nullptr;
    mutable QString m_folderPath;
    bool m_shownOnce = false;
};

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

// Enables the OK button again whenever something greys it while the name box holds a filter.
class CWildcardOkKeeper : public QObject {
public:
    CWildcardOkKeeper(QPushButton& ok, std::function<bool()> nameIsFilter)
        : QObject(&ok), m_ok(ok), m_nameIsFilter(std::move(nameIsFilter)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_ok && event->type() == QEvent::EnabledChange && !m_ok.isEnabled() &&
            m_nameIsFilter())
            m_ok.setEnabled(true);
        return false;
    }

private:
    QPushButton& m_ok;
    std::function<bool()> m_nameIsFilter;
};

// OK passes through the caller's check before the dialog may close; the event handlers see
// the dialog through IFileDialogView.
class CCheckedFileDialog : public QFileDialog, public IFileDialogView {
public:
    explicit CCheckedFileDialog(const SFileDialogOptions& options) : m_options(options) {}

    void accept() override {
        // A name with a wildcard is never a file: it says which files the list shows.
        if (ApplyTypedFilter())
            return;
        const QStringList files = selectedFiles();
        if (std::any_of(files.begin(), files.end(),
                        [](const QString& file) { return HoldsWildcard(QFileInfo(file).fileName()); }))
            return;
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
        // stays usable for a filter in every mode.
        if (auto* edit = NameBox()) {
            connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
                if (QPushButton* ok = OkButton(); ok && HoldsWildcard(text))
                    ok->setEnabled(true);
            });
            connect(edit, &QLineEdit::returnPressed, this, [this] { ApplyTypedFilter(); });
        }
        if (QPushButton* ok = OkButton()) {
            ok->installEventFilter(
                new CWildcardOkKeeper(*ok, [this] { return HoldsWildcard(FromNameBox()); }));
            if (HoldsWildcard(FromNameBox()))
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
            const int section = SectionOf(column.kind);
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
        connect(model, &QFileSystemModel::directoryLoaded, this, [tree] {
            QHeaderView* header = tree->header();
            for (const int section : {kFileIdSection, kStatusSection}) {
                if (section >= header->count() || header->isSectionHidden(section))
                    continue;
                const int before = header->sectionSize(section);
                tree->resizeColumnToContents(section);
                if (header->sectionSize(section) < before)
                    header->resizeSection(section, before);
            }
        });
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
                if (SectionOf(column.kind) == section) {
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
