#include "platform/window/ItemFilterProxy.h"

#include "platform/window/WndNative.h"

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QMetaObject>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

namespace NPlatform {

namespace {

// Files judged in one turn of the loop, at most, and the time a turn may judge for: a file the
// program has not read is read when judged.
constexpr std::size_t kSliceFiles = 500;
constexpr qint64 kSliceMs = 20;
// How often a list that fills for a while asks again for its rows: each time it asks for every row.
constexpr int kRevealPauseMs = 250;
// Judgments made ahead that a judging thread hands over at once.
constexpr std::size_t kAheadPart = 2000;
// Threads that judge one folder ahead, at most.
constexpr std::size_t kJudgingThreads = 4;
// The files judged first, alone: more than the toolkit's model brings in with its first rows.
constexpr std::size_t kLeadFiles = 256;

// Links are listed whatever the item filter says.
bool ListedWithoutJudging(const QString& path) {
    return path.endsWith(QStringLiteral(".lnk"), Qt::CaseInsensitive);
}

// The files the model shows by their names: its name filters ("*.SMP"), matched as it matches
// them, and hidden files only when it shows them. Made on the dialog's thread, used on another.
class CShownNames {
public:
    explicit CShownNames(const QFileSystemModel& model)
        : m_sensitivity(model.filter().testFlag(QDir::CaseSensitive) ? Qt::CaseSensitive
                                                                     : Qt::CaseInsensitive),
          m_filters(model.nameFilters()), m_hidden(model.filter().testFlag(QDir::Hidden)) {}

    // Once in the thread that matches: the expressions are its own.
    void Prepare() {
        for (const QString& filter : m_filters)
            m_patterns.push_back(QRegularExpression::fromWildcard(filter, m_sensitivity));
    }

    bool Shows(const QString& name) const {
        if (name.startsWith(QLatin1Char('.')) && !m_hidden)
            return false;
        return m_patterns.empty() ||
               std::any_of(m_patterns.begin(), m_patterns.end(),
                           [&](const QRegularExpression& pattern) { return pattern.match(name).hasMatch(); });
    }

private:
    Qt::CaseSensitivity m_sensitivity;
    QStringList m_filters;
    bool m_hidden;
    std::vector<QRegularExpression> m_patterns;
};

// The names of the folder's files that the model will show, in the order the model lists them.
class CShownFiles {
public:
    CShownFiles(const QString& folder, CShownNames names)
        : m_names(std::move(names)), m_entries(QFile::encodeName(folder).toStdString(), m_error) {
        m_names.Prepare();
    }

    // Up to count more names; fewer at the folder's end.
    std::vector<QString> Next(const std::stop_token& stop, std::size_t count) {
        std::vector<QString> files;
        for (const std::filesystem::directory_iterator end;
             !m_error && m_entries != end && files.size() < count && !stop.stop_requested();
             m_entries.increment(m_error)) {
            std::error_code kindError;
            if (m_entries->is_directory(kindError))
                continue;
            QString name = QFile::decodeName(m_entries->path().filename().c_str());
            if (m_names.Shows(name) && !ListedWithoutJudging(name))
                files.push_back(std::move(name));
        }
        return files;
    }

private:
    CShownNames m_names;
    std::error_code m_error;
    std::filesystem::directory_iterator m_entries;
};

// Judges the files from first to last and hands the judgments over a part at a time; a file the
// judge cannot judge is left to the dialog.
template <typename Hand>
void JudgeFiles(const std::stop_token& stop, const QString* first, const QString* last,
                const FolderFileJudge& judge, const Hand& hand) {
    std::vector<std::pair<QString, bool>> part;
    for (const QString* name = first; name != last && !stop.stop_requested(); ++name) {
        const EFileJudgment judgment = judge(name->toStdU16String());
        if (judgment == EFileJudgment::Unknown)
            continue;
        part.emplace_back(*name, judgment == EFileJudgment::Listed);
        if (part.size() >= kAheadPart)
            hand(std::exchange(part, {}));
    }
    if (!part.empty() && !stop.stop_requested())
        hand(std::move(part));
}

// A folder of tens of thousands of files is shared among a few threads, so that its judgments are
// there before the toolkit's listing is.
template <typename Hand>
void JudgeFolder(const std::stop_token& stop, const QString& folder, const CShownNames& names,
                 const FolderFileJudge& judge, const Hand& hand) {
    CShownFiles shown(folder, names);
    // The model shows the files it lists first at once: they are judged and handed over before the
    // rest of the folder is listed.
    const std::vector<QString> lead = shown.Next(stop, kLeadFiles);
    JudgeFiles(stop, lead.data(), lead.data() + lead.size(), judge, hand);
    const std::vector<QString> files = shown.Next(stop, std::numeric_limits<std::size_t>::max());
    const std::size_t threads = std::clamp<std::size_t>(files.size() / kAheadPart, 1, kJudgingThreads);
    const std::size_t share = (files.size() + threads - 1) / threads;
    std::vector<std::jthread> helpers;
    for (std::size_t start = share; start < files.size(); start += share) {
        const QString* first = files.data() + start;
        const QString* last = files.data() + std::min(files.size(), start + share);
        helpers.emplace_back([&, first, last] { JudgeFiles(stop, first, last, judge, hand); });
    }
    JudgeFiles(stop, files.data(), files.data() + std::min(files.size(), share), judge, hand);
}

} // namespace

int FileDialogSectionOf(EFileDialogColumn column) {
    switch (column) {
    case EFileDialogColumn::Name:
        return kFileDialogNameSection;
    case EFileDialogColumn::FileId:
        return kFileDialogFileIdSection;
    case EFileDialogColumn::Status:
        return kFileDialogStatusSection;
    case EFileDialogColumn::DateModified:
        return kFileDialogDateSection;
    }
    return kFileDialogNameSection;
}

CItemFilterProxy::CItemFilterProxy(const SFileDialogOptions& options) : m_options(options) {}

CItemFilterProxy::~CItemFilterProxy() {
    StopJudgingAhead();
}

QVariant CItemFilterProxy::data(const QModelIndex& index, int role) const {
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

QVariant CItemFilterProxy::headerData(int section, Qt::Orientation orientation, int role) const {
    const SFileDialogColumn* column = orientation == Qt::Horizontal ? ProgramColumn(section) : nullptr;
    if (column && role == Qt::DisplayRole)
        return ToQString(column->title);
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

// The list asks for every row's flags each time it lays out its rows; the model would ask the
// system whether the user may write each file, a hundred thousand calls in a large folder. On this
// system renaming a file depends on its folder's permissions, not the file's own, so a file's name
// is offered for editing wherever the model allows renaming at all.
Qt::ItemFlags CItemFilterProxy::flags(const QModelIndex& index) const {
    auto* model = qobject_cast<QFileSystemModel*>(sourceModel());
    const QModelIndex source = model ? mapToSource(index) : QModelIndex();
    if (!source.isValid() || model->isDir(source) || model->nameFilterDisables())
        return QSortFilterProxyModel::flags(index);
    Qt::ItemFlags flags =
        Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
    if (!model->isReadOnly() && index.column() == kFileDialogNameSection)
        flags |= Qt::ItemIsEditable;
    return flags;
}

// The judgments are kept per entry of the model: an entry the model reports changed or removed is
// judged again, before the proxy looks at it (the first connection is served first).
void CItemFilterProxy::setSourceModel(QAbstractItemModel* source) {
    if (source) {
        connect(source, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& first, const QModelIndex& last) {
                    Forget(first.parent(), first.row(), last.row());
                });
        connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex& parent, int first, int last) { Forget(parent, first, last); });
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { Clear(); });
    }
    QSortFilterProxyModel::setSourceModel(source);
    auto* files = qobject_cast<QFileSystemModel*>(source);
    if (!files)
        return;
    connect(files, &QFileSystemModel::rootPathChanged, this,
            [this](const QString& folder) { EnterFolder(folder); });
    // The dialog is made in its folder, before the list is put over the model.
    EnterFolder(files->rootPath());
}

// Sorting a large folder here again, two look-ups of the model per comparison, would cost more
// than the model's whole listing.
void CItemFilterProxy::sort(int column, Qt::SortOrder order) {
    if (ProgramColumn(column)) {
        QSortFilterProxyModel::sort(column, order);
        return;
    }
    QSortFilterProxyModel::sort(-1, order);
    if (sourceModel())
        sourceModel()->sort(column, order);
}

bool CItemFilterProxy::filterAcceptsRow(int row, const QModelIndex& parent) const {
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
    const bool folder = model->isDir(index);
    const QString name = model->fileName(index);
    // Folders and links are listed whatever the item filter says.
    if (folder || !m_options.showFile || ListedWithoutJudging(name)) {
        m_judged[entry] = true;
        return true;
    }
    const QString path = PathOf(*model, index, parent, name);
    bool listed = false;
    if (TakeJudgedAhead(entry, m_folderPath, name, listed)) {
        m_waitingEntries.erase(entry);
        return listed;
    }
    // The model brings a large folder in at once; judging it there would hold the loop, and every
    // key the user types, for the whole folder. Files are judged a slice at a time and shown when
    // judged.
    JudgeLater(entry, path, name);
    return false;
}

bool CItemFilterProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const SFileDialogColumn* column = ProgramColumn(left.column());
    if (!column)
        return QSortFilterProxyModel::lessThan(left, right);
    return ColumnText(left, column->kind) < ColumnText(right, column->kind);
}

const SFileDialogColumn* CItemFilterProxy::ProgramColumn(int section) const {
    if (!m_options.columnText || (section != kFileDialogFileIdSection && section != kFileDialogStatusSection))
        return nullptr;
    for (const SFileDialogColumn& column : m_options.columns) {
        if (FileDialogSectionOf(column.kind) == section)
            return &column;
    }
    return nullptr;
}

// The file of a row; empty for a folder. The index may be the proxy's or the model's; both lead
// to the same file.
std::u16string CItemFilterProxy::FileOf(const QModelIndex& index) const {
    auto* model = qobject_cast<QFileSystemModel*>(sourceModel());
    if (!model)
        return {};
    const QModelIndex source = index.model() == this ? mapToSource(index) : index;
    const QModelIndex name = source.siblingAtColumn(kFileDialogNameSection);
    if (!name.isValid() || model->isDir(name))
        return {};
    return FromQString(model->filePath(name));
}

std::u16string CItemFilterProxy::ColumnText(const QModelIndex& index, EFileDialogColumn kind) const {
    const std::u16string file = FileOf(index);
    return file.empty() ? std::u16string() : m_options.columnText(file, kind);
}

std::u16string CItemFilterProxy::Note(const QModelIndex& index) const {
    if (!m_options.fileNote)
        return {};
    const std::u16string file = FileOf(index);
    return file.empty() ? std::u16string() : m_options.fileNote(file);
}

// The entry's path from its folder's, which the model would otherwise compose again for every
// file of the folder.
QString CItemFilterProxy::PathOf(const QFileSystemModel& model, const QModelIndex& index,
                                 const QModelIndex& parent, const QString& name) const {
    const void* folder = parent.internalPointer();
    if (folder != m_folder || m_folderPath.isEmpty()) {
        m_folder = folder;
        m_folderPath = parent.isValid() ? model.filePath(parent) : QString();
    }
    if (m_folderPath.isEmpty())
        return model.filePath(index);
    return m_folderPath.endsWith(QLatin1Char('/')) ? m_folderPath + name
                                                   : m_folderPath + QLatin1Char('/') + name;
}

// A judgment made ahead of the model becomes the entry's.
bool CItemFilterProxy::TakeJudgedAhead(const void* entry, const QString& folder, const QString& name,
                                       bool& listed) const {
    if (m_aheadJudged.isEmpty() || folder != m_aheadFolder)
        return false;
    const auto judged = m_aheadJudged.find(name);
    if (judged == m_aheadJudged.end())
        return false;
    listed = judged.value();

    m_aheadJudged.erase(judged);
    m_judged[entry] = listed;
    return true;
}

void CItemFilterProxy::Forget(const QModelIndex& parent, int first, int last) {
    // A removed folder's place may be taken by another.
    m_folder = nullptr;
    auto* model = qobject_cast<QFileSystemModel*>(sourceModel());
    if (!model)
        return;
    const bool ahead =
        !m_aheadJudged.isEmpty() && parent.isValid() && model->filePath(parent) == m_aheadFolder;
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        const void* entry = index.internalPointer();
        m_judged.erase(entry);
        m_waitingEntries.erase(entry);
        // What was judged of the file before it changed no longer holds.
        if (ahead)
            m_aheadJudged.remove(model->fileName(index));
    }
}

void CItemFilterProxy::Clear() {
    StopJudgingAhead();
    m_judged.clear();
    m_waiting.clear();
    m_held.clear();
    m_waitingEntries.clear();
    m_folder = nullptr;
    m_aheadFolder.clear();
    m_aheadJudged.clear();
}

// The toolkit lists a folder in a thread of its own and brings it into the model in one piece; the
// folder's files are judged meanwhile, in another thread, as the model will show them, so that
// little is left to judge when they arrive.
void CItemFilterProxy::EnterFolder(const QString& folder) {
    auto* model = qobject_cast<QFileSystemModel*>(sourceModel());
    if (!model || !m_options.showFile || !m_options.folderJudge || folder.isEmpty())
        return;
    // The folder as the model names its entries' folder. A folder the model holds already (one
    // the dialog was in before) has its entries judged, or on their way to be.
    const QModelIndex index = model->index(folder);
    const QString path = model->filePath(index);
    if (path.isEmpty() || path == m_aheadFolder || model->rowCount(index) > 0)
        return;
    StopJudgingAhead();
    ReleaseHeld();
    m_aheadFolder = path;
    m_aheadJudged.clear();
    FolderFileJudge judge = m_options.folderJudge(FromQString(path));
    if (!judge)
        return;
    const int round = m_aheadRound;
    auto hand = [this, round](std::vector<std::pair<QString, bool>> judged) {
        QMetaObject::invokeMethod(
            this, [this, round, judged = std::move(judged)] { TakeAhead(round, judged); },
            Qt::QueuedConnection);
    };
    auto done = [this, round] {
        QMetaObject::invokeMethod(
            this, [this, round] { AheadDone(round); }, Qt::QueuedConnection);
    };
    m_aheadRunning = true;
    m_aheadWorker =
        std::jthread([path, names = CShownNames(*model), judge = std::move(judge), hand = std::move(hand),
                      done = std::move(done)](const std::stop_token& stop) {
            JudgeFolder(stop, path, names, judge, hand);
            if (!stop.stop_requested())
                done();
        });
}

// Ends the judging of the folder entered last: what it handed over and the dialog has not taken
// yet is never taken.
void CItemFilterProxy::StopJudgingAhead() {
    ++m_aheadRound;
    m_aheadRunning = false;
    if (!m_aheadWorker.joinable())
        return;
    m_aheadWorker.request_stop();
    m_aheadWorker.join();
}

void CItemFilterProxy::TakeAhead(int round, const std::vector<std::pair<QString, bool>>& judged) {
    if (round != m_aheadRound)
        return;
    for (const auto& [name, listed] : judged) {
        const auto held = m_held.find(name);
        if (held == m_held.end()) {
            m_aheadJudged.insert(name, listed);
            continue;
        }
        const void* entry = held->entry;
        m_held.erase(held);
        // Removed or changed while it waited: the list asks for it again.
        if (m_waitingEntries.erase(entry) == 0)
            continue;
        m_judged[entry] = listed;
        m_revealDue = true;
    }
    RevealSoon();
}

void CItemFilterProxy::AheadDone(int round) {
    if (round != m_aheadRound)
        return;
    m_aheadRunning = false;
    ReleaseHeld();
    RevealSoon();
}

void CItemFilterProxy::ReleaseHeld() {
    for (const SWaiting& file : std::as_const(m_held))
        m_waiting.push_back(file);
    m_held.clear();
    ScheduleSlice();
}

void CItemFilterProxy::JudgeLater(const void* entry, const QString& path, const QString& name) const {
    if (!m_waitingEntries.insert(entry).second)
        return;
    SWaiting file{entry, path, m_folderPath, name};
    // The judging thread says of the folder's files; what it cannot say waits until it is through.
    if (m_aheadRunning && m_folderPath == m_aheadFolder) {
        m_held.insert(name, std::move(file));
        return;
    }
    m_waiting.push_back(std::move(file));
    ScheduleSlice();
}

void CItemFilterProxy::ScheduleSlice() const {
    if (m_sliceDue || m_waiting.empty())
        return;
    m_sliceDue = true;
    QTimer::singleShot(0, this, [this] { const_cast<CItemFilterProxy*>(this)->JudgeSlice(); });
}

// One slice of the waiting files, then the loop turns again.
void CItemFilterProxy::JudgeSlice() {
    QElapsedTimer clock;
    clock.start();
    for (std::size_t count = 0; count < kSliceFiles && !m_waiting.empty() && clock.elapsed() < kSliceMs;
         ++count) {
        // A question the judging asks turns the loop: the slice takes its file out first.
        const SWaiting file = m_waiting.front();
        m_waiting.pop_front();
        // Removed or changed while it waited: the list asks for it again.
        if (m_waitingEntries.erase(file.entry) == 0)
            continue;
        m_revealDue = true;
        // Judged ahead meanwhile.
        bool listed = false;
        if (TakeJudgedAhead(file.entry, file.folder, file.name, listed))
            continue;
        m_judged[file.entry] = FileDialogListsEntry(m_options, FromQString(file.path), false);
    }
    m_sliceDue = false;
    RevealSoon();
    ScheduleSlice();
}

// Showing what is judged after every slice would ask the list for every row of the folder again
// each time.
void CItemFilterProxy::RevealSoon() {
    if (!m_revealDue)
        return;
    if (!m_shownOnce || (m_waiting.empty() && m_held.isEmpty())) {
        Reveal();
        return;
    }
    if (m_revealScheduled)
        return;
    m_revealScheduled = true;
    QTimer::singleShot(kRevealPauseMs, this, [this] {
        m_revealScheduled = false;
        Reveal();
    });
}

void CItemFilterProxy::Reveal() {
    if (!m_revealDue)
        return;
    m_shownOnce = true;
    m_revealDue = false;
    // Judged rows lie scattered among the rows shown; the proxy would insert each run of them on
    // its own, remapping the whole folder each time. Mapping the folder again once costs a look at
    // each row. A list sorted here by a program column would be sorted again by its texts: there the
    // judged rows are put in their places.
    if (sortColumn() >= 0) {
        invalidateRowsFilter();
        return;
    }
    invalidate();
}

} // namespace NPlatform
