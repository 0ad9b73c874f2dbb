#include "platform/window/FileDialogWindow.h"

#include "platform/runtime/FileSystem.h"
#include "platform/runtime/RegistryStore.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/FolderListModel.h"
#include "platform/window/FolderReader.h"
#include "platform/window/WndNative.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace NPlatform {

namespace {

bool HoldsWildcard(const QString& name) {
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// The names in the name box: one name, or several each in quotes as a selection of several shows
// them, a quote within a name doubled.
QStringList TypedNames(const QString& text) {
    const QString trimmed = text.trimmed();
    if (!trimmed.startsWith(QLatin1Char('"')))
        return trimmed.isEmpty() ? QStringList() : QStringList{trimmed};
    QStringList names;
    const QChar quote = QLatin1Char('"');
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        // Only the quoted names count; what stands between them is left out.
        if (trimmed.at(i) != quote)
            continue;
        QString name;
        for (++i; i < trimmed.size(); ++i) {
            if (trimmed.at(i) != quote) {
                name += trimmed.at(i);
                continue;
            }
            if (i + 1 < trimmed.size() && trimmed.at(i + 1) == quote) {
                name += quote;
                ++i;
                continue;
            }
            break;
        }
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

QString Quoted(QString name) {
    name.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// The text TypedNames reads back as the same names.
QString QuotedNames(const QStringList& names) {
    if (names.size() == 1 && !names.first().startsWith(QLatin1Char('"')))
        return names.first();
    QStringList quoted;
    for (const QString& name : names)
        quoted << Quoted(name);
    return quoted.join(QLatin1Char(' '));
}

// "~" and a name under "~/" stand for the home folder, as in any file dialog.
QString HomeExpanded(const QString& name) {
    if (name == QStringLiteral("~"))
        return QDir::homePath();
    if (name.startsWith(QStringLiteral("~/")))
        return QDir::homePath() + name.mid(1);
    return name;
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

QStringList Patterns(const SFileDialogType& type) {
    QStringList patterns;
    for (const QString& pattern : ToQString(type.mask).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = pattern.trimmed();
        // "*.*" stands for every file, also those without an extension.
        patterns << (trimmed == QStringLiteral("*.*") ? QStringLiteral("*") : trimmed);
    }
    return patterns;
}

QString CleanFolder(const QString& folder) {
    return QDir::cleanPath(QDir(folder).absolutePath());
}

// What the dialog keeps of itself between runs.
constexpr std::u16string_view kLookKey = u"FileDialog";
constexpr std::u16string_view kSizeValue = u"Size";
constexpr std::u16string_view kWidthsValue = u"ColumnWidths";
constexpr std::u16string_view kRecentValue = u"RecentFolders";
constexpr qsizetype kRecentKept = 10;
constexpr int kDialogWidth = 800;
constexpr int kDialogHeight = 480;
constexpr int kDialogNameWidth = 240;
constexpr int kDialogSmallestSide = 200;
// Room kept for the window system's frame before it has framed the dialog: as much as the usual
// title bars and borders take, so that none puts the dialog's bottom off the screen.
constexpr QMargins kUnknownFrame(8, 40, 8, 8);
// The item data of a place in the side pane: its folder, and for a place that came later its rank.
constexpr int kPlaceFolderRole = Qt::UserRole;

// Numbers kept as one text, blank between them; what does not read as a number is left out.
QList<int> Numbers(const std::optional<std::u16string>& text) {
    QList<int> numbers;
    if (!text)
        return numbers;
    for (const QString& part : ToQString(*text).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int number = part.toInt(&ok);
        if (ok)
            numbers << number;
    }
    return numbers;
}

QString NumbersText(const QList<int>& numbers) {
    QStringList parts;
    for (const int number : numbers)
        parts << QString::number(number);
    return parts.join(QLatin1Char(' '));
}

// Folders kept as one text, one a line; a backslash and a line break within a folder's name are
// written as "\\" and "\n", so that any name reads back as it was.
QString FoldersText(const QStringList& folders) {
    QStringList lines;
    for (QString folder : folders) {
        folder.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        folder.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        lines << folder;
    }
    return lines.join(QLatin1Char('\n'));
}

QStringList FoldersOf(const std::optional<std::u16string>& text) {
    QStringList folders;
    if (!text)
        return folders;
    for (const QString& line : ToQString(*text).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QString folder;
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (line.at(i) != QLatin1Char('\\') || i + 1 == line.size()) {
                folder += line.at(i);
                continue;
            }
            ++i;
            folder += line.at(i) == QLatin1Char('n') ? QLatin1Char('\n') : line.at(i);
        }
        if (QDir::isAbsolutePath(folder) && !folders.contains(folder))
            folders << folder;
    }
    return folders.mid(0, kRecentKept);
}

// The window system's frame around the window, as far as it is known.
QMargins FrameOf(const QWidget& window) {
    const QRect inner = window.geometry();
    const QRect outer = window.frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// Each side's larger margin.
QMargins Widest(const QMargins& a, const QMargins& b) {
    return {std::max(a.left(), b.left()), std::max(a.top(), b.top()), std::max(a.right(), b.right()),
            std::max(a.bottom(), b.bottom())};
}

// A name typed over an entry of the list goes to the dialog, which renames the entry on a thread:
// the list's own rename would wait on the dialog's thread for a share that does not answer.
class CRenameDelegate : public QStyledItemDelegate {
public:
    using Rename = std::function<void(const QModelIndex& index, const QString& name)>;
    CRenameDelegate(QObject* parent, Rename rename)
        : QStyledItemDelegate(parent), m_rename(std::move(rename)) {}

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        if (const auto* line = qobject_cast<QLineEdit*>(editor))
            m_rename(index, line->text());
    }

private:
    Rename m_rename;
};

QListWidgetItem* PlaceItem(const QString& path, const QIcon& icon) {
    const QString title = QFileInfo(path).fileName().isEmpty() ? path : QFileInfo(path).fileName();
    auto* item = new QListWidgetItem(icon, title);
    item->setData(kPlaceFolderRole, path);
    item->setToolTip(path);
    return item;
}

// Made once for the process: a style makes a new icon at every call, and every dialog's copies
// scaled and cached again kept memory growing with each dialog opened.
const QIcon& StandardIcon(QStyle::StandardPixmap which) {
    static std::map<QStyle::StandardPixmap, QIcon> made;
    const auto found = made.find(which);
    if (found != made.end())
        return found->second;
    return made.emplace(which, QApplication::style()->standardIcon(which)).first->second;
}

QToolButton* ToolButton(QWidget& parent, const char* name, QStyle::StandardPixmap icon, const QString& tip) {
    auto* button = new QToolButton(&parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(StandardIcon(icon));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// The dialog's end of its threads' work: a thread hands its answer over only while the dialog is
// there, and the dialog lets go without waiting for any thread (the system may hold one).
struct CFileDialogWindow::SThreadLink {
    std::mutex mutex;
    CFileDialogWindow* window = nullptr;

    // Runs take on the dialog's thread, unless the dialog has gone meanwhile.
    template <typename Take> void Hand(Take take) {
        const std::lock_guard lock(mutex);
        if (window)
            QMetaObject::invokeMethod(
                window, [window = window, take = std::move(take)] { take(*window); }, Qt::QueuedConnection);
    }

    void LetGo() {
        const std::lock_guard lock(mutex);
        window = nullptr;
    }
};

CFileDialogWindow::CFileDialogWindow(const SFileDialogOptions& options, QWidget* parent)
    : QDialog(parent), m_options(options), m_suffix(ToQString(options.defaultExtension)),
      m_link(std::make_shared<SThreadLink>()) {
    m_link->window = this;
    Build();
    if (m_options.placesToCome) {
        m_options.placesToCome([link = m_link](const SFileDialogPlace& place, int rank) {
            link->Hand([place, rank](CFileDialogWindow& window) { window.ShowPlaceToCome(place, rank); });
        });
    }
    ArrangeColumns();
    RestoreLook();
    QString folder = options.folder.empty() ? QDir::currentPath() : ToQString(options.folder);
    // A proposed name with its path names the folder too.
    QString name = ToQString(options.fileName);
    if (!options.multiSelect || options.initialFiles.empty()) {
        const QFileInfo proposed(name);
        if (proposed.isAbsolute()) {
            folder = proposed.absolutePath();
            name = proposed.fileName();
        }
    }
    if (options.multiSelect && !options.initialFiles.empty()) {
        QStringList names;
        for (const std::u16string& file : options.initialFiles) {
            const QFileInfo info(ToQString(file));
            names << info.fileName();
            folder = info.absolutePath();
        }
        m_name->setText(QuotedNames(names));
        m_waitingSelection = names;
    } else if (!name.isEmpty()) {
        m_name->setText(name);
        // A filter proposed as the name selects nothing.
        if (!HoldsWildcard(name))
            m_waitingSelection = {name};
    }
    ApplyType();
    OpenOn(folder);
    Connect();
    UpdateOk();
}

CFileDialogWindow::~CFileDialogWindow() {
    m_link->LetGo();
}

void CFileDialogWindow::Build() {
    const bool folderMode = m_options.mode == EFileDialogMode::Folder;
    setWindowTitle(!m_options.title.empty()                  ? ToQString(m_options.title)
                   : folderMode                              ? QStringLiteral("Select Folder")
                   : m_options.mode == EFileDialogMode::Save ? QStringLiteral("Save As")
                                                             : QStringLiteral("Open"));
    setSizeGripEnabled(true);
    m_model = new CFolderListModel(m_options);
    m_model->setParent(this);
    m_model->SetFoldersOnly(folderMode);

    m_lookIn = new QComboBox(this);
    m_lookIn->setObjectName(QStringLiteral("lookInCombo"));
    m_lookIn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_back = ToolButton(*this, "backButton", QStyle::SP_ArrowBack, QStringLiteral("Back"));
    m_forward = ToolButton(*this, "forwardButton", QStyle::SP_ArrowForward, QStringLiteral("Forward"));
    m_up =
        ToolButton(*this, "toParentButton", QStyle::SP_FileDialogToParent, QStringLiteral("Parent Folder"));
    m_newFolder = ToolButton(*this, "newFolderButton", QStyle::SP_FileDialogNewFolder,
                             QStringLiteral("Create New Folder"));
    auto* top = new QHBoxLayout;
    auto* lookInLabel = new QLabel(QStringLiteral("Look in:"), this);
    lookInLabel->setBuddy(m_lookIn);
    top->addWidget(lookInLabel);
    top->addWidget(m_lookIn);
    for (QToolButton* button : {m_back, m_forward, m_up, m_newFolder})
        top->addWidget(button);

    m_places = new QListWidget(this);
    m_places->setObjectName(QStringLiteral("sidebar"));
    for (const SFileDialogPlace& place : m_options.places) {
        QListWidgetItem* item =
            PlaceItem(CleanFolder(ToQString(place.path)), StandardIcon(QStyle::SP_DirIcon));
        if (place.atTop)
            m_places->insertItem(0, item);
        else
            m_places->addItem(item);
    }
    // Places still to come keep the pane in its place, so that the list does not move as they come.
    m_places->setVisible(m_places->count() > 0 || m_options.placesToCome);

    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("treeView"));
    m_tree->setModel(m_model);
    m_tree->setRootIsDecorated(false);
    m_tree->setItemsExpandable(false);
    m_tree->setUniformRowHeights(true);
    m_tree->setAllColumnsShowFocus(true);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setSelectionMode(m_options.multiSelect ? QAbstractItemView::ExtendedSelection
                                                   : QAbstractItemView::SingleSelection);
    m_tree->setEditTriggers(QAbstractItemView::EditKeyPressed);
    m_tree->setSortingEnabled(true);
    m_tree->header()->setSortIndicator(kFileDialogNameSection, Qt::AscendingOrder);
    m_tree->header()->setSectionsMovable(true);
    m_tree->header()->setStretchLastSection(true);
    m_tree->header()->resizeSection(kFileDialogNameSection, kDialogNameWidth);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_places);
    splitter->addWidget(m_tree);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({130, 600});

    m_nameLabel = new QLabel(folderMode ? QStringLiteral("Folder:") : QStringLiteral("File name:"), this);
    m_nameLabel->setObjectName(QStringLiteral("fileNameLabel"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("fileNameEdit"));
    m_nameLabel->setBuddy(m_name);
    m_typeLabel = new QLabel(QStringLiteral("Files of type:"), this);
    m_typeLabel->setObjectName(QStringLiteral("fileTypeLabel"));
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("fileTypeCombo"));
    m_typeLabel->setBuddy(m_type);
    for (const SFileDialogType& type : m_options.types)
        m_type->addItem(FilterText(type));
    if (!m_options.types.empty())
        m_type->setCurrentIndex(std::clamp(m_options.typeIndex, 1, static_cast<int>(m_options.types.size())) -
                                1);
    m_typeLabel->setVisible(!m_options.types.empty());
    m_type->setVisible(!m_options.types.empty());

    m_buttons = new QDialogButtonBox(Qt::Vertical, this);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    m_ok = m_buttons->addButton(m_options.mode == EFileDialogMode::Save ? QDialogButtonBox::Save
                                                                        : QDialogButtonBox::Open);
    m_buttons->addButton(QDialogButtonBox::Cancel);
    if (!m_options.okLabel.empty())
        m_ok->setText(ToQString(m_options.okLabel));
    else if (folderMode)
        m_ok->setText(QStringLiteral("&Choose"));
    m_ok->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addLayout(top, 0, 0, 1, 3);
    grid->addWidget(splitter, 1, 0, 1, 3);
    grid->addWidget(m_nameLabel, 2, 0);
    grid->addWidget(m_name, 2, 1);
    grid->addWidget(m_typeLabel, 3, 0);
    grid->addWidget(m_type, 3, 1);
    grid->addWidget(m_buttons, 2, 2, 2, 1);
}

void CFileDialogWindow::Connect() {
    m_tree->installEventFilter(this);
    m_tree->setItemDelegate(new CRenameDelegate(
        m_tree, [this](const QModelIndex& index, const QString& name) { Rename(index, name); }));
    connect(m_tree, &QTreeView::activated, this, [this](const QModelIndex& index) {
        if (m_model->IsFolder(index)) {
            EnterFolder(m_model->FilePath(index), true, true, true);
            return;
        }
        FollowSelection();
        accept();
    });
    connect(m_tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { FollowSelection(); });
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { Report(m_options.onSelectionChange); });
    connect(m_name, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    // A type the user chooses, also the one chosen already, brings its filter back and is reported.
    connect(m_type, &QComboBox::activated, this, [this] {
        ApplyType();
        Report(m_options.onTypeChange);
    });
    connect(m_lookIn, &QComboBox::activated, this, [this](int index) {
        // A folder gone since it was shown gives way to the folder left, once a thread finds it gone.
        const QString folder = m_lookIn->itemData(index).toString();
        if (folder.isEmpty()) {
            ShowPath();
            return;
        }
        EnterFolder(folder);
    });
    connect(m_places, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { EnterFolder(item->data(kPlaceFolderRole).toString()); });
    connect(m_back, &QToolButton::clicked, this, [this] { GoBack(); });
    connect(m_forward, &QToolButton::clicked, this, [this] { GoForward(); });
    connect(m_up, &QToolButton::clicked, this, [this] { EnterFolder(Directory() + QStringLiteral("/..")); });
    connect(m_newFolder, &QToolButton::clicked, this, [this] { MakeFolder(); });
    connect(m_buttons, &QDialogButtonBox::accepted, this, [this] { accept(); });
    connect(m_buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { RememberSelection(); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { SelectWaiting(first, last); });
    // In a turn of the loop of its own: fitting looks at the rows laid out.
    m_model->onComplete = [this] { QTimer::singleShot(0, this, [this] { FitProgramColumns(); }); };
    m_model->onError = [this](const QString& message) { Warn(message); };
    // A folder that cannot be read or does not answer says so, and why, over its empty list: it is
    // not an empty folder.
    m_note = new QLabel(m_tree->viewport());
    m_note->setObjectName(QStringLiteral("folderNoteLabel"));
    m_note->setWordWrap(true);
    m_note->setMargin(8);
    m_note->hide();
    m_model->onFolderNote = [this](const QString&) { ShowNote(); };
}

// The layout's columns shown in its order, the others hidden; without a layout, name, size, type
// and date.
void CFileDialogWindow::ArrangeColumns() {
    QHeaderView* header = m_tree->header();
    if (m_options.columns.empty())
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
        // Each column is at least as wide as its whole title.
        header->resizeSection(section,
                              std::max(header->sectionSize(section), header->sectionSizeHint(section)));
    }
}

// The program's columns (file identifier, status) grow to their widest text each time a folder is
// listed, so that no status name is cut short; they never narrow.
void CFileDialogWindow::FitProgramColumns() {
    QHeaderView* header = m_tree->header();
    for (const int section : {kFileDialogFileIdSection, kFileDialogStatusSection}) {
        if (section >= header->count() || header->isSectionHidden(section))
            continue;
        const int before = header->sectionSize(section);
        m_tree->resizeColumnToContents(section);
        if (header->sectionSize(section) < before)
            header->resizeSection(section, before);
    }
}

// The size, the columns' widths and the recent folders the dialogs before left; a column's width
// the user chose stands even where it is narrower than its title.
void CFileDialogWindow::RestoreLook() {
    CRegistryKey key;
    const bool kept = key.Open(kLookKey);
    const QList<int> size = kept ? Numbers(key.QueryString(kSizeValue)) : QList<int>();
    QSize wanted(kDialogWidth, kDialogHeight);
    if (size.size() == 2 && size[0] >= kDialogSmallestSide && size[1] >= kDialogSmallestSide)
        wanted = QSize(size[0], size[1]);
    resize(wanted);
    if (!kept)
        return;
    QHeaderView* header = m_tree->header();
    const QList<int> widths = Numbers(key.QueryString(kWidthsValue));
    for (int section = 0; section < std::min<int>(header->count(), static_cast<int>(widths.size()));
         ++section) {
        if (widths[section] > 0 && !header->isSectionHidden(section))
            header->resizeSection(section, std::max(widths[section], header->minimumSectionSize()));
    }
    m_recent = FoldersOf(key.QueryString(kRecentValue));
}

// A hidden column keeps the width it had when last shown.
void CFileDialogWindow::KeepLook() const {
    CRegistryKey key;
    if (!key.Open(kLookKey))
        return;
    const QHeaderView* header = m_tree->header();
    QList<int> widths = Numbers(key.QueryString(kWidthsValue));
    widths.resize(header->count());
    for (int section = 0; section < header->count(); ++section) {
        if (!header->isSectionHidden(section))
            widths[section] = header->sectionSize(section);
    }
    key.SetString(kSizeValue, FromQString(NumbersText({width(), height()})));
    key.SetString(kWidthsValue, FromQString(NumbersText(widths)));
    key.SetString(kRecentValue, FromQString(FoldersText(m_recent)));
}

void CFileDialogWindow::RememberRecent(const QString& folder) {
    m_recent.removeAll(folder);
    m_recent.prepend(folder);
    if (m_recent.size() > kRecentKept)
        m_recent.resize(kRecentKept);
}

QString CFileDialogWindow::Directory() const {
    return m_model->Folder();
}

QStringList CFileDialogWindow::SelectedFiles() const {
    return m_accepted.isEmpty() ? ChosenFiles(LookNow) : m_accepted;
}

QStringList CFileDialogWindow::ChosenFiles(const KindOf& kindOf) const {
    // The names the selection put in the box stand for the entries listed, byte for byte, whatever
    // their names hold.
    QStringList paths;
    if (NameBoxHoldsSelection() && !SelectedNames(&paths).isEmpty())
        return paths;
    QStringList files;
    const QStringList names = TypedNames(m_name->isHidden() ? QString() : m_name->text());
    if (names.isEmpty()) {
        for (const QModelIndex& index : m_tree->selectionModel()->selectedRows(kFileDialogNameSection))
            files << m_model->FilePath(index);
        if (files.isEmpty() && m_options.mode == EFileDialogMode::Folder)
            files << Directory();
        return files;
    }
    for (const QString& typed : names) {
        const QString name = HomeExpanded(typed);
        QString path = QFileInfo(name).isAbsolute() ? name : Directory() + QLatin1Char('/') + name;
        // A name typed without an extension takes the type's, as the system's dialog completes it.
        if (!m_suffix.isEmpty() && kindOf(path) != EPathKind::Folder &&
            !QFileInfo(path).fileName().contains(QLatin1Char('.')) &&
            m_options.mode != EFileDialogMode::Folder)
            path += QLatin1Char('.') + m_suffix;
        files << QDir::cleanPath(path);
    }
    return files;
}

std::vector<SFileDialogColumn> CFileDialogWindow::VisibleColumns() const {
    std::vector<SFileDialogColumn> visible;
    const QHeaderView* header = m_tree->header();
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

// What OK does turns on what the names typed or the entries chosen are (a folder is entered, a
// missing file refused): a thread looks at them, as a share that does not answer would hold the
// dialog's thread for as long as it likes, and OK goes on when it answers. Meanwhile the dialog
// answers the keys; an answer that comes once the user has changed the dialog, pressed OK again or
// closed it is dropped.
void CFileDialogWindow::accept() {
    const QStringList paths = PathsToLookAt();
    if (paths.isEmpty()) {
        AcceptWith({});
        return;
    }
    const QStringList state = AcceptState();
    m_acceptWaiting = state;
    const int wait = BeginWait(Directory());
    StartFolderThread([link = m_link, paths, state, wait, look = m_options.okLook] {
        PathKinds kinds;
        for (const QString& path : paths)
            kinds.insert(path, LookAt(path));
        // What the caller's check reads of the files, read here too.
        if (look) {
            std::vector<std::u16string> looked;
            for (const QString& path : paths)
                looked.push_back(FromQString(path));
            look(looked);
        }
        link->Hand([kinds, state, wait](CFileDialogWindow& window) {
            window.EndWait(wait);
            if (window.m_acceptWaiting != state || !window.isVisible())
                return;
            window.m_acceptWaiting.clear();
            if (window.AcceptState() != state && !window.StillAsLookedAt(state, kinds))
                return;
            window.AcceptWith(kinds);
        });
    });
}

// The dialog changed since OK only by what it did itself: the rows came and the entries the name
// box already names were selected (a dialog opened with files chosen and OK pressed before its list
// showed). The folder, the names typed and the type are as they were, and the thread looked at
// every path the dialog now shows chosen.
bool CFileDialogWindow::StillAsLookedAt(const QStringList& state, const PathKinds& kinds) const {
    constexpr qsizetype kTyped = 3;
    const QStringList now = AcceptState();
    if (now.size() < kTyped || state.size() < kTyped || now.mid(0, kTyped) != state.mid(0, kTyped))
        return false;
    const QStringList paths = PathsToLookAt();
    return std::all_of(paths.begin(), paths.end(),
                       [&kinds](const QString& path) { return kinds.contains(path); });
}

// Every path OK's decision looks at, cleaned: the names typed as they are and with the type's
// extension, the folder a filter typed names, and the entries selected.
QStringList CFileDialogWindow::PathsToLookAt() const {
    QStringList paths;
    for (const QModelIndex& index : m_tree->selectionModel()->selectedRows(kFileDialogNameSection))
        paths << m_model->FilePath(index);
    if (m_options.mode == EFileDialogMode::Folder)
        paths << Directory();
    for (const QString& typed : TypedNames(m_name->text())) {
        const QString name = HomeExpanded(typed);
        if (HoldsWildcard(name)) {
            const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
            if (slash >= 0)
                paths << QFileInfo(QDir(Directory()), name.left(slash + 1)).absoluteFilePath();
            continue;
        }
        const QString path = QFileInfo(name).isAbsolute() ? name : Directory() + QLatin1Char('/') + name;
        paths << path << QFileInfo(QDir(Directory()), name).absoluteFilePath();
        if (!m_suffix.isEmpty())
            paths << path + QLatin1Char('.') + m_suffix;
    }
    for (QString& path : paths)
        path = QDir::cleanPath(path);
    paths.removeDuplicates();
    return paths;
}

// The dialog as OK finds it: the folder, the name box, the type's extension and the selection.
QStringList CFileDialogWindow::AcceptState() const {
    QStringList state{Directory(), m_name->text(), m_suffix};
    for (const QModelIndex& index : m_tree->selectionModel()->selectedRows(kFileDialogNameSection))
        state << m_model->FilePath(index);
    return state;
}

void CFileDialogWindow::AcceptWith(const PathKinds& kinds) {
    const KindOf kindOf = [&kinds](const QString& path) {
        return kinds.value(QDir::cleanPath(path), EPathKind::Missing);
    };
    // A name with a wildcard is never a file: it says which files the list shows. An entry listed
    // is chosen whatever its name holds.
    const bool listed = NameBoxHoldsSelection();
    if (!listed && ApplyTypedFilter(kindOf))
        return;
    const QStringList files = ChosenFiles(kindOf);
    if (files.isEmpty())
        return;
    if (!listed && std::any_of(files.begin(), files.end(),
                               [](const QString& file) { return HoldsWildcard(QFileInfo(file).fileName()); }))
        return;
    // A folder's name confirmed is entered; the caller's check would take it for a new file's
    // name. Only a folder choice chooses a folder.
    if (m_options.mode != EFileDialogMode::Folder) {
        if (const QString folder = FolderNamed(files, kindOf); !folder.isEmpty()) {
            EnterFolder(folder, true, true, true);
            SetFileNameText({});
            return;
        }
    }
    if (m_options.mode == EFileDialogMode::Folder && kindOf(files.first()) != EPathKind::Folder) {
        Warn(
            QStringLiteral("The folder \"%1\" does not exist.").arg(QDir::toNativeSeparators(files.first())));
        return;
    }
    // Where a file must exist, a missing one is refused before the caller's check is asked.
    if (MissingWhereOneMustExist(files, kindOf))
        return;
    if (m_options.okCheck) {
        std::vector<std::u16string> paths;
        for (const QString& file : files)
            paths.push_back(FromQString(file));
        if (!m_options.okCheck(paths))
            return;
    }
    if (!Confirmed(files, kindOf))
        return;
    m_accepted = files;
    QDialog::accept();
}

CFileDialogWindow::EPathKind CFileDialogWindow::LookAt(const QString& path) {
    const std::string bytes = Utf16ToUtf8(FromQString(path));
    std::error_code ec;
    if (IsDirectory(bytes, ec))
        return EPathKind::Folder;
    return PathExists(bytes, ec) ? EPathKind::Other : EPathKind::Missing;
}

CFileDialogWindow::EPathKind CFileDialogWindow::LookNow(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir())
        return EPathKind::Folder;
    return info.exists() ? EPathKind::Other : EPathKind::Missing;
}

void CFileDialogWindow::done(int result) {
    m_acceptWaiting.clear();
    KeepLook();
    QDialog::done(result);
}

std::u16string CFileDialogWindow::GetFileNameText() const {
    return FromQString(m_name->text());
}

void CFileDialogWindow::SetFileNameText(const std::u16string& text) {
    m_name->setText(ToQString(text));
}

std::u16string CFileDialogWindow::GetFolder() const {
    return FromQString(Directory());
}

// The program's own move, which it does not need told.
void CFileDialogWindow::SetFolder(const std::u16string& folder) {
    EnterFolder(ToQString(folder), true, false);
}

int CFileDialogWindow::GetTypeIndex() const {
    return m_options.types.empty() ? 0 : m_type->currentIndex() + 1;
}

void CFileDialogWindow::SetTypeIndex(int index) {
    if (index < 1 || index > m_type->count())
        return;
    m_type->setCurrentIndex(index - 1);
    ApplyType();
}

void CFileDialogWindow::MakeOkDefault() {
    m_ok->setDefault(true);
    // The keys typed at once go into the name box: Return there still presses OK. A name the user
    // has begun typing already is left as typed, not selected for the next key to replace.
    if (!m_name->isModified())
        FocusNameBox();
}

void CFileDialogWindow::HideFileNameBox() {
    m_name->hide();
    m_nameLabel->hide();
}

void CFileDialogWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_opened)
        return;
    FitScreen();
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

// A size kept from a larger screen (or a dialog maximised there) would put the name box and the
// buttons out of reach: the dialog shows within the screen it opens on, frame and all, and keeps
// the size it showed. The toolkit has placed it on that screen by now, its corner inside it. A
// window system frames the dialog only once it shows it: until then room is kept for a frame, and
// the dialog is fitted again to the frame it gets.
void CFileDialogWindow::FitScreen() {
    QScreen* screen = QGuiApplication::screenAt(frameGeometry().topLeft());
    if (!screen)
        screen = this->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QMargins frame = FrameOf(*this);
    if (frame.isNull() && parentWidget())
        frame = FrameOf(*parentWidget()->window());
    // Before the dialog shows, the frame the toolkit knows may not be the one the window system
    // draws: room for the larger is kept.
    if (!m_opened)
        frame = Widest(frame, kUnknownFrame);
    const QScopedValueRollback fitting(m_fitting, true);
    m_fittedFrame = frame;
    resize(size().boundedTo(area.size().shrunkBy(frame)));
    // The frame's corner, so that the frame is inside the screen's area.
    const QSize framed = size().grownBy(frame);
    const QPoint corner = geometry().topLeft() - QPoint(frame.left(), frame.top());
    move(std::clamp(corner.x(), area.left(), std::max(area.left(), area.right() + 1 - framed.width())),
         std::clamp(corner.y(), area.top(), std::max(area.top(), area.bottom() + 1 - framed.height())));
}

bool CFileDialogWindow::event(QEvent* event) {
    const bool taken = QDialog::event(event);
    // The window system's frame shows in the dialog's moves and resizes once it is there.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && m_opened && !m_fitting) {
        const QMargins frame = FrameOf(*this);
        if (!frame.isNull() && frame != m_fittedFrame)
            FitScreen();
    }
    return taken;
}

bool CFileDialogWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_tree || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (TakeListReturn(key->key()))
        return true;
    // Backspace in the list goes up to the parent folder; a name being edited takes its own keys.
    if (key->key() == Qt::Key_Backspace && key->modifiers() == Qt::NoModifier) {
        EnterFolder(Directory() + QStringLiteral("/.."));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Return on an entry of the list is that entry's alone: a folder is entered, a file chosen. The key
// goes no further: the default button would choose again, from the folder entered.
bool CFileDialogWindow::TakeListReturn(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    // A name being edited takes its own Return.
    const QModelIndex current = m_tree->currentIndex();
    if (!current.isValid() || m_tree->indexWidget(current))
        return false;
    if (m_model->IsFolder(current)) {
        EnterFolder(m_model->FilePath(current), true, true, true);
        return true;
    }
    FollowSelection();
    accept();
    return true;
}

// The folder the dialog opens on shows at once and is looked at on a thread: a share that does not
// answer holds the look, never the dialog. One that is no folder gives way to the current folder,
// unless the user has gone elsewhere meanwhile, and is not kept among the folders shown last.
void CFileDialogWindow::OpenOn(const QString& folder) {
    EnterFolder(folder, false, false);
}

// Every way to a folder enters it at once (the parent, a folder of the path list, a place, back and
// forward): its list comes from the listing's thread, and a share that does not answer holds that
// thread and the look here, never the dialog, which says so over the list.
void CFileDialogWindow::EnterFolder(const QString& folder, bool remember, bool report, bool lookedAt) {
    const QString path = CleanFolder(folder);
    if (path == Directory())
        return;
    const QString from = Directory();
    if (remember && !from.isEmpty()) {
        m_backHistory << from;
        m_forwardHistory.clear();
    }
    m_model->SetFolder(path);
    RememberRecent(path);
    ShowPath();
    // A folder's name in the box named it from the folder left.
    if (report && m_options.mode == EFileDialogMode::Folder)
        m_name->clear();
    if (m_opened && report)
        Report(m_options.onFolderChange);
    if (!lookedAt)
        LookAfterEntering(path, from);
}

// A folder found gone (or no folder) once entered gives way to the one the dialog came from, or to
// the current folder, unless the user has gone elsewhere meanwhile; it is kept neither among the
// folders shown last nor in the way back and forward.
void CFileDialogWindow::LookAfterEntering(const QString& path, const QString& from) {
    StartFolderThread([link = m_link, path, from] {
        if (LookAt(path) == EPathKind::Folder)
            return;
        link->Hand([path, from](CFileDialogWindow& window) { window.LeaveMissing(path, from); });
    });
}

void CFileDialogWindow::LeaveMissing(const QString& path, const QString& from) {
    m_recent.removeAll(path);
    m_backHistory.removeAll(path);
    m_forwardHistory.removeAll(path);
    if (Directory() != path) {
        ShowPath();
        return;
    }
    const QString back = from.isEmpty() ? CleanFolder(QDir::currentPath()) : from;
    // The way back does not lead to the folder the dialog returns to.
    if (!m_backHistory.isEmpty() && m_backHistory.last() == back)
        m_backHistory.removeLast();
    if (!m_forwardHistory.isEmpty() && m_forwardHistory.first() == back)
        m_forwardHistory.removeFirst();
    EnterFolder(back, false, true, true);
    ShowPath();
}

// The folder and the folders above it, nearest first, then the places and the folders shown last.
void CFileDialogWindow::ShowPath() {
    const QSignalBlocker quiet(m_lookIn);
    m_lookIn->clear();
    const QIcon icon = StandardIcon(QStyle::SP_DirIcon);
    QStringList shown;
    const auto add = [&](const QString& folder) {
        if (folder.isEmpty() || shown.contains(folder))
            return;
        shown << folder;
        m_lookIn->addItem(icon, QDir::toNativeSeparators(folder), folder);
    };
    // Named from the folder's path alone: looking at each folder above it would wait for a share
    // that does not answer.
    for (QString folder = Directory(); !folder.isEmpty();) {
        add(folder);
        const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
        if (folder == QStringLiteral("/") || slash < 0)
            break;
        folder = slash == 0 ? QStringLiteral("/") : folder.left(slash);
    }
    QStringList places;
    for (const SFileDialogPlace& place : m_options.places)
        places << CleanFolder(ToQString(place.path));
    for (const auto& [rank, folder] : m_placesCome)
        places << folder;
    for (const QStringList* group : {&places, &m_recent}) {
        const qsizetype before = shown.size();
        m_lookIn->insertSeparator(m_lookIn->count());
        for (const QString& folder : *group)
            add(folder);
        // A group with nothing new shows no line of its own.
        if (shown.size() == before)
            m_lookIn->removeItem(m_lookIn->count() - 1);
    }
    m_lookIn->setCurrentIndex(0);
    m_up->setEnabled(!QDir(Directory()).isRoot());
    m_back->setEnabled(!m_backHistory.isEmpty());
    m_forward->setEnabled(!m_forwardHistory.isEmpty());
}

// A place found to be a folder on a thread joins the side pane among those that came before it, by
// rank; the folders' list above shows it from the next folder on.
void CFileDialogWindow::ShowPlaceToCome(const SFileDialogPlace& place, int rank) {
    const QString path = CleanFolder(ToQString(place.path));
    for (int row = 0; row < m_places->count(); ++row) {
        if (m_places->item(row)->data(kPlaceFolderRole).toString() == path)
            return;
    }
    const auto later = std::find_if(m_placesCome.begin(), m_placesCome.end(),
                                    [rank](const auto& come) { return come.first > rank; });
    const int row = m_places->count() - static_cast<int>(m_placesCome.end() - later);
    m_placesCome.insert(later, {rank, path});
    m_places->insertItem(row, PlaceItem(path, StandardIcon(QStyle::SP_DirIcon)));
    m_places->setVisible(true);
}

void CFileDialogWindow::GoBack() {
    if (m_backHistory.isEmpty())
        return;
    m_forwardHistory.prepend(Directory());
    EnterFolder(m_backHistory.takeLast(), false);
    ShowPath();
}

void CFileDialogWindow::GoForward() {
    if (m_forwardHistory.isEmpty())
        return;
    m_backHistory << Directory();
    EnterFolder(m_forwardHistory.takeFirst(), false);
    ShowPath();
}

// The folder is made by a thread, which picks the first name no entry has: a share that does not
// answer holds the thread, and the dialog says so. The new folder's name is opened for editing once
// it is listed, if the dialog still shows its folder.
void CFileDialogWindow::MakeFolder() {
    const QString folder = Directory();
    const int wait = BeginWait(folder);
    StartFolderThread([link = m_link, folder, wait] {
        const QString made = MadeFolderIn(folder);
        link->Hand([folder, made, wait](CFileDialogWindow& window) {
            window.EndWait(wait);
            window.FolderMade(folder, made);
        });
    });
}

QString CFileDialogWindow::MadeFolderIn(const QString& folder) {
    constexpr int kNamesTried = 1000;
    const std::string bytes = Utf16ToUtf8(FromQString(folder)) + '/';
    for (int number = 1; number <= kNamesTried; ++number) {
        const QString name =
            number == 1 ? QStringLiteral("New Folder") : QStringLiteral("New Folder %1").arg(number);
        if (::mkdir((bytes + Utf16ToUtf8(FromQString(name))).c_str(), 0777) == 0)
            return name;
        if (errno != EEXIST)
            break;
    }
    return {};
}

void CFileDialogWindow::FolderMade(const QString& folder, const QString& name) {
    if (name.isEmpty()) {
        Warn(QStringLiteral("A folder cannot be made in \"%1\".").arg(QDir::toNativeSeparators(folder)));
        return;
    }
    if (Directory() != folder)
        return;
    m_waitingSelection = {name};
    m_editWhenShown = name;
    m_model->SetFolder(folder);
}

// The entry is renamed by a thread, which refuses a name another entry has: a share that does not
// answer holds the thread, and the dialog says so. The folder is listed again with the new name
// selected once the thread answers, if the dialog still shows it.
void CFileDialogWindow::Rename(const QModelIndex& index, const QString& typed) {
    const QString name = typed.trimmed();
    if (!(m_model->flags(index) & Qt::ItemIsEditable) || name == m_model->FileName(index))
        return;
    const QString old = m_model->FileName(index);
    const bool usable = !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QStringLiteral(".") &&
                        name != QStringLiteral("..");
    if (!usable) {
        RenameRefused(old, name);
        return;
    }
    const QString folder = Directory();
    const QString from = m_model->FilePath(index);
    const QString to = QDir::cleanPath(folder + QLatin1Char('/') + name);
    const int wait = BeginWait(folder);
    StartFolderThread([link = m_link, folder, from, to, old, name, wait] {
        const bool renamed = RenamedOnDisk(from, to);
        link->Hand([folder, old, name, renamed, wait](CFileDialogWindow& window) {
            window.EndWait(wait);
            if (!renamed) {
                window.RenameRefused(old, name);
                return;
            }
            if (window.Directory() != folder)
                return;
            window.m_waitingSelection = {name};
            window.m_model->SetFolder(folder);
        });
    });
}

// On the calling thread; a name taken already is never renamed over.
bool CFileDialogWindow::RenamedOnDisk(const QString& from, const QString& to) {
    const std::string target = Utf16ToUtf8(FromQString(to));
    struct stat status = {};
    if (::lstat(target.c_str(), &status) == 0 || errno != ENOENT)
        return false;
    return ::rename(Utf16ToUtf8(FromQString(from)).c_str(), target.c_str()) == 0;
}

void CFileDialogWindow::RenameRefused(const QString& old, const QString& name) {
    Warn(QStringLiteral("\"%1\" cannot be renamed to \"%2\".").arg(old, name));
}

// A thread the dialog waits for that has not answered a while later is said so over the list,
// until it answers: a share that does not answer is not an empty folder, nor a dialog that hangs.
int CFileDialogWindow::BeginWait(const QString& folder) {
    const int wait = ++m_lastWait;
    m_waits[wait] = folder;
    QTimer::singleShot(kSilentMs, this, [this, wait] {
        if (m_waits.contains(wait) && m_silentWaits.insert(wait).second)
            ShowNote();
    });
    return wait;
}

void CFileDialogWindow::EndWait(int wait) {
    m_waits.remove(wait);
    if (m_silentWaits.erase(wait) != 0)
        ShowNote();
}

void CFileDialogWindow::ShowNote() {
    if (!m_note)
        return;
    QStringList lines;
    if (!m_model->FolderNote().isEmpty())
        lines << m_model->FolderNote();
    QStringList silent;
    for (const int wait : m_silentWaits) {
        const QString folder = m_waits.value(wait);
        if (!silent.contains(folder))
            silent << folder;
    }
    for (const QString& folder : silent)
        lines << QStringLiteral("\"%1\" does not answer.").arg(QDir::toNativeSeparators(folder));
    const QString note = lines.join(QLatin1Char('\n'));
    m_note->setText(note);
    m_note->setFixedWidth(m_tree->viewport()->width());
    m_note->adjustSize();
    m_note->setVisible(!note.isEmpty());
}

// The chosen type's patterns filter the list; a name typed without an extension takes the type's
// (a type of any extension, "*.*", leaves the caller's default).
void CFileDialogWindow::ApplyType() {
    const int index = GetTypeIndex();
    if (index < 1) {
        m_model->SetNameFilters({});
        return;
    }
    const SFileDialogType& type = m_options.types[static_cast<std::size_t>(index - 1)];
    m_model->SetNameFilters(Patterns(type));
    const QString own = FirstExtension(ToQString(type.mask));
    m_suffix = own.isEmpty() ? ToQString(m_options.defaultExtension) : own;
}

// The entries selected in the list fill the name box: files where a file is chosen, folders where
// a folder is.
void CFileDialogWindow::FollowSelection() {
    if (m_followingSelection)
        return;
    const QStringList names = SelectedNames();
    if (names.isEmpty())
        return;
    m_followingSelection = true;
    m_name->setText(QuotedNames(names));
    m_followingSelection = false;
}

QStringList CFileDialogWindow::SelectedNames(QStringList* paths) const {
    const bool folderMode = m_options.mode == EFileDialogMode::Folder;
    QStringList names;
    for (const QModelIndex& index : m_tree->selectionModel()->selectedRows(kFileDialogNameSection)) {
        if (m_model->IsFolder(index) != folderMode)
            continue;
        names << m_model->FileName(index);
        if (paths)
            *paths << m_model->FilePath(index);
    }
    return names;
}

bool CFileDialogWindow::NameBoxHoldsSelection() const {
    if (m_name->isHidden())
        return false;
    const QStringList names = SelectedNames();
    return !names.isEmpty() && m_name->text() == QuotedNames(names);
}

void CFileDialogWindow::SelectWaiting(int first, int last) {
    for (int row = first; row <= last && !m_waitingSelection.isEmpty(); ++row) {
        const QModelIndex index = m_model->index(row, kFileDialogNameSection);
        const QString name = m_model->FileName(index);
        if (!m_waitingSelection.removeOne(name))
            continue;
        // The name box keeps what it holds: the selection only shows it in the list.
        m_followingSelection = true;
        m_tree->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        m_tree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        m_followingSelection = false;
        m_tree->scrollTo(index);
        if (name == m_editWhenShown) {
            m_editWhenShown.clear();
            m_tree->setFocus();
            m_tree->edit(index);
        }
    }
}

// The folder is listed again: what was selected is selected again once it shows.
void CFileDialogWindow::RememberSelection() {
    for (const QModelIndex& index : m_tree->selectionModel()->selectedRows(kFileDialogNameSection)) {
        const QString name = m_model->FileName(index);
        if (!m_waitingSelection.contains(name))
            m_waitingSelection << name;
    }
}

// A wildcard in the name box applies as the list's filter in place of the type's, in the folder
// the name gives when it gives one; the type stays chosen, and choosing a type again brings its
// own filter back. False when the box holds no wildcard.
bool CFileDialogWindow::ApplyTypedFilter(const KindOf& kindOf) {
    const QStringList names = TypedNames(m_name->text());
    if (std::none_of(names.begin(), names.end(), [](const QString& name) { return HoldsWildcard(name); }))
        return false;
    QStringList patterns;
    QString folder;
    for (const QString& typed : names) {
        const QString name = HomeExpanded(typed);
        const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
        if (slash >= 0)
            folder = name.left(slash + 1);
        if (slash + 1 < name.size())
            patterns << name.mid(slash + 1);
    }
    if (!folder.isEmpty()) {
        const QString place = QFileInfo(QDir(Directory()), folder).absoluteFilePath();
        if (kindOf(place) == EPathKind::Folder)
            EnterFolder(place, true, true, true);
    }
    m_model->SetNameFilters(patterns.isEmpty() ? QStringList{QStringLiteral("*")} : patterns);
    return true;
}

// OK is usable for a name, a filter, a folder's name and, in a folder choice, the folder shown. The
// text alone decides: a look at what it names would wait for a share that does not answer, at
// every key.
void CFileDialogWindow::UpdateOk() {
    m_ok->setEnabled(m_options.mode == EFileDialogMode::Folder || !m_name->text().trimmed().isEmpty());
}

// The folder the name box names (from the folder shown, or by its whole path), or the one folder
// chosen in the list; empty for anything else.
QString CFileDialogWindow::FolderNamed(const QStringList& files, const KindOf& kindOf) const {
    const QStringList names = TypedNames(m_name->text());
    if (names.size() == 1) {
        const QString typed = QFileInfo(QDir(Directory()), HomeExpanded(names.first())).absoluteFilePath();
        return kindOf(typed) == EPathKind::Folder ? typed : QString();
    }
    const bool oneFolder = names.isEmpty() && files.size() == 1 && kindOf(files.first()) == EPathKind::Folder;
    return oneFolder ? QFileInfo(files.first()).absoluteFilePath() : QString();
}

bool CFileDialogWindow::MissingWhereOneMustExist(const QStringList& files, const KindOf& kindOf) const {
    // A choice of several files takes existing ones only, unless the caller's check takes new names.
    const bool mustExist = m_options.mustExist || (m_options.multiSelect && !m_options.okCheck);
    if (!mustExist || m_options.mode != EFileDialogMode::Open)
        return false;
    for (const QString& file : files) {
        if (kindOf(file) != EPathKind::Missing)
            continue;
        const_cast<CFileDialogWindow*>(this)->Warn(
            QStringLiteral("%1\nFile not found.\nPlease verify the correct file name was given.")
                .arg(QFileInfo(file).fileName()));
        return true;
    }
    return false;
}

// An existing file is replaced only when the user says so, where the caller asks for that.
bool CFileDialogWindow::Confirmed(const QStringList& files, const KindOf& kindOf) {
    if (!m_options.overwritePrompt || m_options.mode != EFileDialogMode::Save || files.isEmpty() ||
        kindOf(files.first()) == EPathKind::Missing)
        return true;
    return QMessageBox::warning(this, windowTitle(),
                                QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                    .arg(QFileInfo(files.first()).fileName()),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

// The proposed name is selected, so that a name typed replaces it.
void CFileDialogWindow::FocusNameBox() {
    if (m_name->isHidden())
        return;
    m_name->setFocus(Qt::OtherFocusReason);
    m_name->selectAll();
}

void CFileDialogWindow::Warn(const QString& text) {
    QMessageBox::warning(this, windowTitle(), text);
}

void CFileDialogWindow::Report(const std::function<void(IFileDialogView&)>& handler) {
    // A handler's own change (a new type or folder) reports no second time.
    if (!handler || m_reporting)
        return;
    m_reporting = true;
    handler(*this);
    m_reporting = false;
}

} // namespace NPlatform
