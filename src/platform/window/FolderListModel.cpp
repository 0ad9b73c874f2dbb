#include "platform/window/FolderListModel.h"

#include "platform/runtime/TextCodec.h"
#include "platform/window/FileNameOrder.h"
#include "platform/window/FolderReader.h"
#include "platform/window/WndNative.h"

#include <QColor>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileIconProvider>
#include <QLocale>
#include <QMetaObject>
#include <QRegularExpression>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <stop_token>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

namespace NPlatform {

// The model's end of a thread's work: the thread hands over through it only while the model still
// listens, and the model stops listening without waiting for the thread. A judgement under way
// when it lets go may be held by the system (a file looked at on a stalled share), so it is not
// waited for either: the judge owns what it uses, and none starts after.
struct CFolderListModel::SThreadLink {
    std::mutex mutex;
    QObject* receiver = nullptr;
    std::stop_source stop;

    // Runs take on the receiver's thread, unless the model has let go meanwhile.
    template <typename Take> void Hand(Take take) {
        const std::lock_guard lock(mutex);
        if (receiver && !stop.stop_requested())
            QMetaObject::invokeMethod(receiver, std::move(take), Qt::QueuedConnection);
    }

    void LetGo() {
        {
            const std::lock_guard lock(mutex);
            receiver = nullptr;
            stop.request_stop();
        }
    }

    // judge, asked only while the model listens.
    static FolderFileJudge Gated(const std::shared_ptr<SThreadLink>& link, FolderFileJudge judge) {
        if (!judge)
            return judge;
        return [link, judge = std::move(judge)](const std::u16string& name) {
            return link->stop.stop_requested() ? EFileJudgment::Unknown : judge(name);
        };
    }
};

namespace {

using SEntry = CFolderListModel::SEntry;
using SJudged = CFolderListModel::SJudged;
using EState = CFolderListModel::EState;
using SChange = CFolderListModel::SChange;

// The files the dialog's thread judges in one turn of its loop, at most, and the time a turn may
// judge for: a file the program has not read is read when judged.
constexpr std::size_t kSliceFiles = 500;
constexpr qint64 kSliceMs = 20;
// Judged entries a listing thread hands over at once: few for the top of the list, which shows at
// once, more for the rest.
constexpr std::size_t kLeadEntries = 256;
constexpr std::size_t kPartEntries = 2000;
// The folder's changes taken in one turn of the loop, at most: rows of files gone, in runs of
// neighbours (each run costs the views a pass over the rows below it), and files written moved to
// their sorted places.
constexpr std::size_t kChangeRows = 1000;
constexpr std::size_t kChangeRuns = 100;
constexpr std::size_t kChangeMoves = 100;
// Threads that judge one folder, at most.
constexpr std::size_t kJudgingThreads = 4;
// The folder is looked at again once it has been quiet for this long after a change.
constexpr int kChangeQuietMs = 300;
// How soon blank program columns are asked for again: at first, and at the longest, as the waits
// double while blanks remain.
constexpr int kBlankAskMs = 250;
constexpr int kBlankAskLongestMs = 4000;
// How long a folder's listing may go without its names before the folder is said not to answer.
constexpr int kSilentMs = 1000;

// Links are listed whatever the item filter says.
bool ListedWithoutJudging(const QString& name) {
    return name.endsWith(QStringLiteral(".lnk"), Qt::CaseInsensitive);
}

QString JoinPath(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

std::string JoinBytes(const std::string& folder, const std::string& name) {
    return folder.ends_with('/') ? folder + name : folder + '/' + name;
}

std::string BytesOf(const QString& path) {
    return Utf16ToUtf8(FromQString(path));
}

// The program's paths are UTF-8 text: a name is usable when the program's own conversion gives
// back its very bytes.
bool CarriesName(const std::string& bytes, std::u16string& text) {
    text = Utf8ToUtf16(bytes);
    return Utf16ToUtf8(text) == bytes;
}

// What a listing needs of the model, copied for its threads.
struct SListingJob {
    std::string folderBytes;
    QStringList patterns;
    bool foldersOnly = false;
    int sortColumn = kFileDialogNameSection;
    Qt::SortOrder order = Qt::AscendingOrder;
    bool judgeFiles = false;
    FolderFileJudge judge;
};

// The folder's entries the list may show, by name: no hidden ones, and files only as the patterns
// say.
class CNameMatch {
public:
    explicit CNameMatch(const SListingJob& job) : m_foldersOnly(job.foldersOnly) {
        for (const QString& pattern : job.patterns)
            m_patterns.push_back(QRegularExpression::fromWildcard(pattern, Qt::CaseInsensitive));
    }

    bool Shows(const QString& name, bool folder) const {
        if (name.startsWith(QLatin1Char('.')))
            return false;
        if (folder)
            return true;
        if (m_foldersOnly)
            return false;
        return m_patterns.empty() ||
               std::any_of(m_patterns.begin(), m_patterns.end(),
                           [&](const QRegularExpression& pattern) { return pattern.match(name).hasMatch(); });
    }

private:
    bool m_foldersOnly;
    std::vector<QRegularExpression> m_patterns;
};

std::vector<SEntry> ReadNames(const std::stop_token& stop, const SListingJob& job, std::string& error) {
    const CNameMatch match(job);
    SFolderNames read = ReadFolderNames(job.folderBytes, stop);
    error = std::move(read.error);
    std::vector<SEntry> entries;
    for (SFolderName& one : read.names) {
        std::u16string text;
        const bool usable = CarriesName(one.bytes, text);
        QString name = ToQString(text);
        if (match.Shows(name, one.folder))
            entries.push_back(
                {std::move(name), std::move(one.bytes), one.folder, usable, -1, 0, EState::Waiting});
    }
    return entries;
}

void Stat(const std::string& path, std::int64_t& size, std::int64_t& modifiedMs) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return;
    size = static_cast<std::int64_t>(status.st_size);
    modifiedMs = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
}

void Stat(const SListingJob& job, SEntry& entry) {
    Stat(JoinBytes(job.folderBytes, entry.bytes), entry.size, entry.modifiedMs);
}

// The folders among the entries, links to folders and mount points too, are looked at on a thread
// of their own: one behind which a share has gone silent keeps its size and time unknown instead
// of holding the files after it. Files are looked at where they are judged.
void StatFolders(const SListingJob& job, std::vector<SEntry>& entries) {
    std::vector<std::size_t> folders;
    std::vector<std::string> paths;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        if (!entries[index].folder)
            continue;
        folders.push_back(index);
        paths.push_back(JoinBytes(job.folderBytes, entries[index].bytes));
    }
    const std::vector<SPathStatus> statuses = StatusesWithin(std::move(paths), kPathLookQuiet);
    for (std::size_t index = 0; index < folders.size(); ++index) {
        if (!statuses[index].found)
            continue;
        entries[folders[index]].size = statuses[index].size;
        entries[folders[index]].modifiedMs = statuses[index].modifiedMs;
    }
}

// Files only: the folders' were looked at before.
void StatFiles(const std::stop_token& stop, const SListingJob& job, std::vector<SEntry>& entries) {
    for (SEntry& entry : entries) {
        if (stop.stop_requested())
            return;
        if (!entry.folder)
            Stat(job, entry);
    }
}

QString TypeText(const SEntry& entry) {
    if (entry.folder)
        return QStringLiteral("Folder");
    const qsizetype dot = entry.name.lastIndexOf(QLatin1Char('.'));
    return dot <= 0 ? QStringLiteral("File") : entry.name.mid(dot + 1).toUpper() + QStringLiteral(" File");
}

// Folders first, then by the column's value, names in natural order; descending is the whole
// order reversed.
bool EntryBefore(const SEntry& a, const SEntry& b, int column) {
    if (a.folder != b.folder)
        return a.folder;
    if (column == kFileDialogFileIdSection && a.size != b.size)
        return a.size < b.size;
    if (column == kFileDialogDateSection && a.modifiedMs != b.modifiedMs)
        return a.modifiedMs < b.modifiedMs;
    if (column == kFileDialogStatusSection) {
        const int byType = TypeText(a).compare(TypeText(b), Qt::CaseInsensitive);
        if (byType != 0)
            return byType < 0;
    }
    const int byName = CompareFileNames(a.name, b.name);
    return byName != 0 ? byName < 0 : a.bytes < b.bytes;
}

void SortEntries(std::vector<SEntry>& entries, int column, Qt::SortOrder order) {
    std::sort(entries.begin(), entries.end(),
              [&](const SEntry& a, const SEntry& b) { return EntryBefore(a, b, column); });
    if (order == Qt::DescendingOrder)
        std::reverse(entries.begin(), entries.end());
}

EState StateOf(EFileJudgment judgment) {
    return judgment == EFileJudgment::Listed    ? EState::Listed
           : judgment == EFileJudgment::Refused ? EState::Refused
                                                : EState::Unknown;
}

// Listed where the entry is shown without a word of the program's (a folder, a link, a name the
// program cannot carry, which is shown but never handed to it).
EState JudgeFile(const SListingJob& job, const SEntry& entry) {
    if (entry.folder || !entry.usable || !job.judgeFiles || ListedWithoutJudging(entry.name))
        return EState::Listed;
    return StateOf(job.judge ? job.judge(entry.name.toStdU16String()) : EFileJudgment::Unknown);
}

SJudged Judge(const SListingJob& job, const SEntry& entry, std::size_t index) {
    SJudged judged{index, entry.size, entry.modifiedMs, EState::Listed};
    if (!entry.folder)
        Stat(JoinBytes(job.folderBytes, entry.bytes), judged.size, judged.modifiedMs);
    judged.state = JudgeFile(job, entry);
    return judged;
}

// Judges the entries from first to last and hands them over a part at a time.
template <typename Hand>
void JudgeEntries(const std::stop_token& stop, const SListingJob& job, const std::vector<SEntry>& entries,
                  std::size_t first, std::size_t last, std::size_t partSize, const Hand& hand) {
    std::vector<SJudged> part;
    for (std::size_t index = first; index < last && !stop.stop_requested(); ++index) {
        part.push_back(Judge(job, entries[index], index));
        if (part.size() >= partSize)
            hand(std::exchange(part, {}));
    }
    if (!part.empty() && !stop.stop_requested())
        hand(std::move(part));
}

// The top of the list is judged first and alone; the rest is shared among a few threads, so that
// a folder of tens of thousands of files is judged before the user has looked at its top.
template <typename Names, typename Hand>
void ListFolder(const std::stop_token& stop, const SListingJob& job, const Names& names, const Hand& hand) {
    std::string error;
    std::vector<SEntry> entries = ReadNames(stop, job, error);
    if (stop.stop_requested())
        return;
    const bool byValue =
        job.sortColumn == kFileDialogFileIdSection || job.sortColumn == kFileDialogDateSection;
    if (byValue) {
        StatFolders(job, entries);
        StatFiles(stop, job, entries);
    }
    SortEntries(entries, job.sortColumn, job.order);
    names(entries, error);
    if (!byValue)
        StatFolders(job, entries);
    const std::size_t lead = std::min(entries.size(), kLeadEntries);
    JudgeEntries(stop, job, entries, 0, lead, kLeadEntries, hand);
    const std::size_t rest = entries.size() - lead;
    const std::size_t threads = std::clamp<std::size_t>(rest / kPartEntries, 1, kJudgingThreads);
    const std::size_t share = (rest + threads - 1) / threads;
    std::vector<std::jthread> helpers;
    for (std::size_t start = lead + share; start < entries.size(); start += share) {
        const std::size_t end = std::min(entries.size(), start + share);
        helpers.emplace_back(
            [&, start, end] { JudgeEntries(stop, job, entries, start, end, kPartEntries, hand); });
    }
    JudgeEntries(stop, job, entries, lead, std::min(entries.size(), lead + share), kPartEntries, hand);
}

// The folder as it is now against the entries the list knows (Gone ones left out): what went,
// what was written since, what came.
SChange CompareFolder(const std::stop_token& stop, const SListingJob& job, const std::vector<SEntry>& known) {
    SChange change;
    std::vector<SEntry> now = ReadNames(stop, job, change.error);
    if (stop.stop_requested())
        return change;
    StatFolders(job, now);
    StatFiles(stop, job, now);
    if (stop.stop_requested())
        return {};
    std::unordered_map<std::string, std::size_t> byName;
    byName.reserve(known.size());
    for (std::size_t index = 0; index < known.size(); ++index) {
        if (known[index].state != EState::Gone)
            byName.emplace(known[index].bytes, index);
    }
    for (SEntry& entry : now) {
        if (stop.stop_requested())
            return {};
        const auto found = byName.find(entry.bytes);
        if (found == byName.end() || known[found->second].folder != entry.folder) {
            // Judged here, where a share that does not answer holds no one.
            change.addedStates.push_back(JudgeFile(job, entry));
            change.added.push_back(std::move(entry));
            continue;
        }
        const SEntry& was = known[found->second];
        // An entry not judged yet is judged as it is when its turn comes.
        const bool judged = was.state != EState::Waiting && was.state != EState::Unknown;
        if (judged && (was.size != entry.size || was.modifiedMs != entry.modifiedMs))
            change.changed.push_back({found->second, entry.size, entry.modifiedMs, JudgeFile(job, entry)});
        byName.erase(found);
    }
    for (const auto& [bytes, index] : byName)
        change.gone.push_back(index);
    return change;
}

QString UnreadableNote(const std::string& error) {
    return error.empty()
               ? QString()
               : QStringLiteral("This folder cannot be read: %1.").arg(ToQString(Utf8ToUtf16(error)));
}

QString SizeText(std::int64_t size) {
    return size < 0 ? QString() : QLocale().formattedDataSize(size);
}

const QIcon& KindIcon(bool folder) {
    static const QIcon folderIcon = QFileIconProvider().icon(QFileIconProvider::Folder);
    static const QIcon fileIcon = QFileIconProvider().icon(QFileIconProvider::File);
    return folder ? folderIcon : fileIcon;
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

// An inotify descriptor for one folder shown. It stays open while the listing's thread that sets
// its watch may still use it, also after the model has left the folder.
struct CFolderListModel::SFolderWatch {
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);

    SFolderWatch() = default;
    SFolderWatch(const SFolderWatch&) = delete;
    SFolderWatch& operator=(const SFolderWatch&) = delete;
    ~SFolderWatch() {
        if (fd >= 0)
            close(fd);
    }

    // The changes of the folder's entries and of the folder itself.
    void Watch(const std::string& folder) const {
        if (fd >= 0)
            inotify_add_watch(fd, folder.c_str(),
                              IN_ATTRIB | IN_MOVE | IN_CREATE | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF);
    }

    // Whether anything happened since the last call; reads what the descriptor holds.
    bool Drain() const {
        alignas(inotify_event) char buffer[4096];
        bool any = false;
        while (read(fd, buffer, sizeof(buffer)) > 0)
            any = true;
        return any;
    }
};

CFolderListModel::CFolderListModel(const SFileDialogOptions& options) : m_options(options) {
    m_changeDelay.setSingleShot(true);
    m_changeDelay.setInterval(kChangeQuietMs);
    QObject::connect(&m_changeDelay, &QTimer::timeout, this, [this] { FolderChanged(); });
    m_blankRefresh.setSingleShot(true);
    m_blankRefresh.setInterval(kBlankAskMs);
    m_silence.setSingleShot(true);
    m_silence.setInterval(kSilentMs);
    QObject::connect(&m_silence, &QTimer::timeout, this,
                     [this] { SetFolderNote(QStringLiteral("This folder does not answer.")); });
    QObject::connect(&m_blankRefresh, &QTimer::timeout, this, [this] { RefreshBlanks(); });
}

// A program column's text may be blank while the program is still reading what it knows of the
// folder, and the list would not ask for it again: the rows shown are asked again a while later,
// for as long as some show a blank, less often the longer they do (a file may have no text).
void CFolderListModel::AskAgainForBlanks() const {
    m_blankShown = true;
    if (!m_blankRefresh.isActive())
        m_blankRefresh.start();
}

void CFolderListModel::RefreshBlanks() {
    if (!std::exchange(m_blankShown, false) || m_rows.empty())
        return;
    m_blankRefresh.setInterval(std::min(2 * m_blankRefresh.interval(), kBlankAskLongestMs));
    dataChanged(index(0, kFileDialogFileIdSection),
                index(static_cast<int>(m_rows.size()) - 1, kFileDialogStatusSection),
                {Qt::DisplayRole, Qt::ToolTipRole});
}

CFolderListModel::~CFolderListModel() {
    StopListing();
}

// The notifier goes before the descriptor it reads; the listing's thread sets the new watch.
void CFolderListModel::WatchAnew() {
    m_watchNotifier.reset();
    m_watch.reset();
    if (m_folder.isEmpty())
        return;
    m_watch = std::make_shared<SFolderWatch>();
    if (m_watch->fd < 0)
        return;
    m_watchNotifier = std::make_unique<QSocketNotifier>(m_watch->fd, QSocketNotifier::Read);
    QObject::connect(m_watchNotifier.get(), &QSocketNotifier::activated, this, [this] {
        if (m_watch && m_watch->Drain())
            m_changeDelay.start();
    });
}

void CFolderListModel::SetFolder(const QString& folder) {
    StopListing();
    ++m_round;
    beginResetModel();
    m_entries.clear();
    m_rows.clear();
    m_unknown.clear();
    m_again.clear();
    m_later.clear();
    m_written.clear();
    m_judgedThere.clear();
    m_folderJudge = {};
    m_rowsLeaving = false;
    m_judgedTop = 0;
    m_listedCount = 0;
    m_namesTaken = false;
    m_listingDone = false;
    m_completeReported = false;
    m_changedWhileListing = false;
    m_changedAgain = false;
    m_blankRefresh.setInterval(kBlankAskMs);
    if (folder != m_folder) {
        m_folder = folder;
        WatchAnew();
    }
    endResetModel();
    SetFolderNote({});
    List();
}

void CFolderListModel::SetFolderNote(const QString& note) {
    if (note == m_folderNote)
        return;
    m_folderNote = note;
    if (onFolderNote)
        onFolderNote(m_folderNote);
}

void CFolderListModel::SetNameFilters(const QStringList& patterns) {
    if (patterns == m_patterns)
        return;
    m_patterns = patterns;
    if (!m_folder.isEmpty())
        SetFolder(m_folder);
}

void CFolderListModel::SetFoldersOnly(bool only) {
    m_foldersOnly = only;
}

// A name the program cannot carry has no path and no name to take: what the program would make of
// its text names another file.
QString CFolderListModel::FilePath(const QModelIndex& index) const {
    const SEntry* entry = EntryAt(index);
    return entry && entry->usable ? PathOf(*entry) : QString();
}

QString CFolderListModel::FileName(const QModelIndex& index) const {
    const SEntry* entry = EntryAt(index);
    return entry && entry->usable ? entry->name : QString();
}

bool CFolderListModel::IsFolder(const QModelIndex& index) const {
    const SEntry* entry = EntryAt(index);
    return entry && entry->folder;
}

bool CFolderListModel::Complete() const {
    return m_listingDone && m_judgedTop == m_listedCount;
}

int CFolderListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CFolderListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kFileDialogDateSection + 1;
}

QVariant CFolderListModel::data(const QModelIndex& index, int role) const {
    const SEntry* entry = EntryAt(index);
    if (!entry)
        return {};
    if ((role == Qt::ToolTipRole || role == Qt::ForegroundRole) && (!entry->folder || !entry->usable)) {
        const std::u16string note = Note(*entry);
        if (!note.empty())
            return role == Qt::ToolTipRole ? QVariant(ToQString(note)) : QVariant(QColor(Qt::gray));
    }
    const int section = index.column();
    if (section == kFileDialogNameSection) {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return entry->name;
        return role == Qt::DecorationRole ? QVariant(KindIcon(entry->folder)) : QVariant();
    }
    if (const SFileDialogColumn* column = ProgramColumn(section)) {
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
            return {};
        const std::u16string text = ColumnText(*entry, column->kind);
        if (text.empty() && !entry->folder && entry->usable)
            AskAgainForBlanks();
        return ToQString(text);
    }
    if (role != Qt::DisplayRole)
        return role == Qt::TextAlignmentRole && section == kFileDialogFileIdSection
                   ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                   : QVariant();
    switch (section) {
    case kFileDialogFileIdSection:
        return entry->folder ? QString() : SizeText(entry->size);
    case kFileDialogStatusSection:
        return TypeText(*entry);
    default:
        // An entry whose status never came (a share's mount point gone silent) has no date to show.
        if (entry->size < 0)
            return QString();
        return QLocale().toString(QDateTime::fromMSecsSinceEpoch(entry->modifiedMs), QLocale::ShortFormat);
    }
}

QVariant CFolderListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (const SFileDialogColumn* column = ProgramColumn(section))
        return ToQString(column->title);
    switch (section) {
    case kFileDialogNameSection:
        return QStringLiteral("Name");
    case kFileDialogFileIdSection:
        return QStringLiteral("Size");
    case kFileDialogStatusSection:
        return QStringLiteral("Type");
    default:
        return QStringLiteral("Date Modified");
    }
}

Qt::ItemFlags CFolderListModel::flags(const QModelIndex& index) const {
    const SEntry* entry = EntryAt(index);
    if (!entry)
        return Qt::NoItemFlags;
    // Shown greyed, never chosen, entered or renamed.
    if (!entry->usable)
        return Qt::ItemNeverHasChildren;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    if (index.column() == kFileDialogNameSection)
        flags |= Qt::ItemIsEditable;
    return flags;
}

// A new name within the folder; the folder is listed again with it.
bool CFolderListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const SEntry* entry = EntryAt(index);
    const QString name = value.toString().trimmed();
    if (!entry || !entry->usable || role != Qt::EditRole || index.column() != kFileDialogNameSection ||
        name == entry->name)
        return false;
    const QString target = JoinPath(m_folder, name);
    const bool usable = !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QStringLiteral(".") &&
                        name != QStringLiteral("..") && !QFile::exists(target);
    std::error_code error;
    if (usable)
        std::filesystem::rename(JoinBytes(BytesOf(m_folder), entry->bytes), BytesOf(target), error);
    if (!usable || error) {
        if (onError)
            onError(QStringLiteral("\"%1\" cannot be renamed to \"%2\".").arg(entry->name, name));
        return false;
    }
    SetFolder(m_folder);
    return true;
}

void CFolderListModel::sort(int column, Qt::SortOrder order) {
    if (column == m_sortColumn && order == m_sortOrder)
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    if (ProgramColumn(column)) {
        SortByProgramColumn();
        return;
    }
    if (!m_folder.isEmpty())
        SetFolder(m_folder);
}

const SFileDialogColumn* CFolderListModel::ProgramColumn(int section) const {
    if (!m_options.columnText || (section != kFileDialogFileIdSection && section != kFileDialogStatusSection))
        return nullptr;
    for (const SFileDialogColumn& column : m_options.columns) {
        if (FileDialogSectionOf(column.kind) == section)
            return &column;
    }
    return nullptr;
}

const SEntry* CFolderListModel::EntryAt(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this || index.row() < 0 ||
        static_cast<std::size_t>(index.row()) >= m_rows.size())
        return nullptr;
    return &m_entries[m_rows[static_cast<std::size_t>(index.row())]];
}

QString CFolderListModel::PathOf(const SEntry& entry) const {
    return JoinPath(m_folder, entry.name);
}

std::u16string CFolderListModel::ColumnText(const SEntry& entry, EFileDialogColumn kind) const {
    return entry.folder || !entry.usable ? std::u16string()
                                         : m_options.columnText(FromQString(PathOf(entry)), kind);
}

std::u16string CFolderListModel::Note(const SEntry& entry) const {
    if (!entry.usable)
        return entry.folder ? u"This folder's name is not UTF-8 text: the program cannot open it."
                            : u"This file's name is not UTF-8 text: the program cannot open it.";
    return m_options.fileNote ? m_options.fileNote(FromQString(PathOf(entry))) : std::u16string();
}

void CFolderListModel::List() {
    m_silence.stop();
    if (m_folder.isEmpty())
        return;
    m_silence.start();
    SListingJob job;
    job.folderBytes = BytesOf(m_folder);
    job.patterns = m_patterns;
    job.foldersOnly = m_foldersOnly;
    job.sortColumn = ProgramColumn(m_sortColumn) ? kFileDialogNameSection : m_sortColumn;
    job.order = ProgramColumn(m_sortColumn) ? Qt::AscendingOrder : m_sortOrder;
    job.judgeFiles = static_cast<bool>(m_options.showFile);
    const int round = m_round;
    m_lister = std::make_shared<SThreadLink>();
    m_lister->receiver = this;
    // The judge is made on this thread, as its maker expects, and asked on the listing's.
    if (job.judgeFiles && !m_foldersOnly && m_options.folderJudge)
        m_folderJudge = m_options.folderJudge(FromQString(m_folder));
    job.judge = SThreadLink::Gated(m_lister, m_folderJudge);
    // The thread holds the link, never the model: the model may be gone before the thread ends.
    StartFolderThread([this, round, link = m_lister, job = std::move(job), watch = m_watch] {
        const std::stop_token stop = link->stop.get_token();
        // Set before the folder is read, so that no change after the reading goes unseen.
        if (watch)
            watch->Watch(job.folderBytes);
        auto names = [&](std::vector<SEntry> entries, std::string error) {
            link->Hand([this, round, entries = std::move(entries), error = std::move(error)]() mutable {
                TakeNames(round, std::move(entries), error);
            });
        };
        auto hand = [&](std::vector<SJudged> judged) {
            link->Hand([this, round, judged = std::move(judged)] { TakeJudged(round, judged); });
        };
        ListFolder(stop, job, names, hand);
        link->Hand([this, round] { ListingDone(round); });
    });
}

// The threads are let go, not waited for: one the system holds ends on its own later.
void CFolderListModel::StopListing() {
    for (std::shared_ptr<SThreadLink>* link : {&m_lister, &m_comparer}) {
        if (*link)
            (*link)->LetGo();
        link->reset();
    }
}

void CFolderListModel::TakeNames(int round, std::vector<SEntry> entries, const std::string& error) {
    if (round != m_round)
        return;
    m_silence.stop();
    m_entries = std::move(entries);
    m_listedCount = m_entries.size();
    m_namesTaken = true;
    SetFolderNote(UnreadableNote(error));
    if (m_changedWhileListing)
        FolderChanged();
}

void CFolderListModel::TakeJudged(int round, const std::vector<SJudged>& judged) {
    if (round != m_round || !m_namesTaken)
        return;
    for (const SJudged& one : judged) {
        SEntry& entry = m_entries[one.entry];
        if (entry.state == EState::Gone)
            continue;
        entry.size = one.size;
        entry.modifiedMs = one.modifiedMs;
        entry.state = one.state;
        if (one.state == EState::Unknown)
            m_unknown.insert(one.entry);
    }
    ShowJudged();
    ScheduleSlice();
}

void CFolderListModel::ListingDone(int round) {
    if (round != m_round)
        return;
    m_listingDone = true;
    ShowJudged();
}

// The list grows at its end by the entries judged below those shown.
void CFolderListModel::ShowJudged() {
    std::vector<std::size_t> fresh;
    for (; m_judgedTop < m_listedCount; ++m_judgedTop) {
        const EState state = m_entries[m_judgedTop].state;
        if (state == EState::Waiting || state == EState::Unknown)
            break;
        if (state == EState::Listed)
            fresh.push_back(m_judgedTop);
    }
    if (!fresh.empty()) {
        const int first = static_cast<int>(m_rows.size());
        beginInsertRows({}, first, first + static_cast<int>(fresh.size()) - 1);
        m_rows.insert(m_rows.end(), fresh.begin(), fresh.end());
        endInsertRows();
    }
    if (!Complete() || m_completeReported)
        return;
    m_completeReported = true;
    for (const std::size_t later : std::exchange(m_later, {})) {
        if (m_entries[later].state == EState::Listed)
            Place(later, true);
    }
    if (ProgramColumn(m_sortColumn))
        SortByProgramColumn();
    if (onComplete)
        onComplete();
    if (std::exchange(m_changedWhileListing, false))
        FolderChanged();
}

void CFolderListModel::ScheduleSlice() {
    if (m_sliceDue || (m_unknown.empty() && m_again.empty() && m_written.empty() && !m_rowsLeaving))
        return;
    m_sliceDue = true;
    QTimer::singleShot(0, this, [this] { JudgeSlice(); });
}

// One slice of the folder's changes, or else of the files only the dialog's thread can judge, top
// first; then the loop turns again.
void CFolderListModel::JudgeSlice() {
    if (ChangeSlice()) {
        m_sliceDue = false;
        ScheduleSlice();
        return;
    }
    const int round = m_round;
    QElapsedTimer clock;
    clock.start();
    // What came or changed since the listing first: a few files, and the ones the user looks for.
    for (std::size_t count = 0;
         count < kSliceFiles && !m_again.empty() && clock.elapsed() < kSliceMs && round == m_round; ++count) {
        const std::size_t index = *m_again.begin();
        m_again.erase(m_again.begin());
        JudgeAgain(index);
    }
    for (std::size_t count = 0;
         count < kSliceFiles && !m_unknown.empty() && clock.elapsed() < kSliceMs && round == m_round;
         ++count) {
        // A question the judging asks turns the loop: the file is taken out first.
        const std::size_t index = *m_unknown.begin();
        m_unknown.erase(m_unknown.begin());
        const bool listed = FileDialogListsEntry(m_options, FromQString(PathOf(m_entries[index])), false);
        // The folder was left or listed again meanwhile, or the file went.
        if (round == m_round && m_entries[index].state != EState::Gone)
            m_entries[index].state = listed ? EState::Listed : EState::Refused;
    }
    m_sliceDue = false;
    if (round != m_round) {
        ScheduleSlice();
        return;
    }
    ShowJudged();
    ScheduleSlice();
}

// The program's texts are the catalogue's, on this thread: the rows shown are sorted by them here,
// folders (without a text) first and the list's order kept among equal texts.
void CFolderListModel::SortByProgramColumn() {
    const SFileDialogColumn* column = ProgramColumn(m_sortColumn);
    if (!column || m_rows.empty())
        return;
    std::vector<std::pair<std::u16string, std::size_t>> keyed;
    keyed.reserve(m_rows.size());
    for (const std::size_t entry : m_rows)
        keyed.emplace_back(ColumnText(m_entries[entry], column->kind), entry);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    if (m_sortOrder == Qt::DescendingOrder)
        std::reverse(keyed.begin(), keyed.end());
    layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const std::vector<std::size_t> before = m_rows;
    std::vector<int> newRowOf(m_entries.size(), -1);
    for (std::size_t row = 0; row < keyed.size(); ++row) {
        m_rows[row] = keyed[row].second;
        newRowOf[keyed[row].second] = static_cast<int>(row);
    }
    // The selection and the current row follow their entries.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    for (const QModelIndex& old : from)
        to << index(newRowOf[before[static_cast<std::size_t>(old.row())]], old.column());
    changePersistentIndexList(from, to);
    layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Something in the folder changed: the list takes in what differs from what it shows (an entry
// come or gone, a file written since it was judged) row by row, keeping the user's place. The
// program's own catalogue is written beside the files it describes, so most changes differ in
// nothing shown. A change before the listing is whole is looked at once it is.
void CFolderListModel::FolderChanged() {
    // Looked at once the names are taken, and again once the list is whole: a file written while
    // the listing judged it may have been judged as it was.
    if (!Complete())
        m_changedWhileListing = true;
    if (!m_namesTaken)
        return;
    if (m_comparer) {
        m_changedAgain = true;
        return;
    }
    SListingJob job;
    job.folderBytes = BytesOf(m_folder);
    job.patterns = m_patterns;
    job.foldersOnly = m_foldersOnly;
    const int round = m_round;
    m_comparer = std::make_shared<SThreadLink>();
    m_comparer->receiver = this;
    job.judgeFiles = static_cast<bool>(m_options.showFile);
    job.judge = SThreadLink::Gated(m_comparer, m_folderJudge);
    StartFolderThread([this, round, link = m_comparer, job = std::move(job), known = m_entries] {
        SChange change = CompareFolder(link->stop.get_token(), job, known);
        link->Hand(
            [this, round, change = std::move(change)]() mutable { TakeChange(round, std::move(change)); });
    });
}

void CFolderListModel::TakeChange(int round, SChange change) {
    if (round != m_round)
        return;
    m_comparer.reset();
    // A folder that can no longer be read (its rights taken away, the folder removed) says why
    // beside the rows it no longer shows.
    SetFolderNote(UnreadableNote(change.error));
    // What is shown changes in slices: the rows of the files gone stay until their turn, but
    // nothing takes them for files any more.
    for (const std::size_t gone : change.gone) {
        m_entries[gone].state = EState::Gone;
        m_again.erase(gone);
        m_judgedThere.erase(gone);
        m_unknown.erase(gone);
        m_written.erase(gone);
    }
    m_rowsLeaving = m_rowsLeaving || !change.gone.empty();
    for (const SJudged& changed : change.changed)
        m_written[changed.entry] = changed;
    for (std::size_t index = 0; index < change.added.size(); ++index) {
        m_again.insert(m_entries.size());
        m_judgedThere[m_entries.size()] = change.addedStates[index];
        m_entries.push_back(std::move(change.added[index]));
    }
    ScheduleSlice();
    if (std::exchange(m_changedAgain, false))
        FolderChanged();
}

// One bounded part of the changes taken, rows of files gone first; false when none is left. A file
// written takes what it holds now as its row moves, so that the rows stay in the list's order
// around each row that moves, and is then judged again.
bool CFolderListModel::ChangeSlice() {
    if (m_rowsLeaving) {
        TakeOutGoneRows();
        return true;
    }
    if (m_written.empty())
        return false;
    for (std::size_t count = 0; count < kChangeMoves && !m_written.empty(); ++count) {
        const auto written = m_written.extract(m_written.begin());
        SEntry& entry = m_entries[written.key()];
        entry.size = written.mapped().size;
        entry.modifiedMs = written.mapped().modifiedMs;
        MoveToItsPlace(written.key(), RowOf(written.key()));
        m_again.insert(written.key());
        m_judgedThere[written.key()] = written.mapped().state;
    }
    return true;
}

// The rows of files gone leave from the bottom up, neighbours together, as many as a turn takes.
void CFolderListModel::TakeOutGoneRows() {
    const auto gone = [this](std::size_t row) { return m_entries[m_rows[row - 1]].state == EState::Gone; };
    std::size_t rows = 0;
    std::size_t runs = 0;
    std::size_t end = m_rows.size();
    while (rows < kChangeRows && runs < kChangeRuns) {
        while (end > 0 && !gone(end))
            --end;
        if (end == 0)
            break;
        std::size_t first = end - 1;
        while (first > 0 && end - first < kChangeRows - rows && gone(first))
            --first;
        beginRemoveRows({}, static_cast<int>(first), static_cast<int>(end) - 1);
        m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(first),
                     m_rows.begin() + static_cast<std::ptrdiff_t>(end));
        endRemoveRows();
        rows += end - first;
        ++runs;
        end = first;
    }
    if (end == 0)
        m_rowsLeaving = false;
}

// A file written or made since the listing is judged as it is now.
void CFolderListModel::JudgeAgain(std::size_t index) {
    // What the folder's comparing thread found; only what it could not say is judged here.
    const auto there = m_judgedThere.extract(index);
    const SEntry& entry = m_entries[index];
    const bool judged =
        !entry.folder && entry.usable && m_options.showFile && !ListedWithoutJudging(entry.name);
    if (!judged) {
        Place(index, true);
        return;
    }
    if (!there.empty() && (there.mapped() == EState::Listed || there.mapped() == EState::Refused)) {
        Place(index, there.mapped() == EState::Listed);
        return;
    }
    const int round = m_round;
    // A question the judging asks turns the loop.
    const bool listed = FileDialogListsEntry(m_options, FromQString(PathOf(entry)), false);
    if (round == m_round && m_entries[index].state != EState::Gone)
        Place(index, listed);
}

// The entry's row comes, goes or shows its entry anew in its place.
void CFolderListModel::Place(std::size_t index, bool listed) {
    m_entries[index].state = listed ? EState::Listed : EState::Refused;
    // Below the rows shown while the list fills: the listing shows it when it gets there.
    if (!Complete() && index < m_listedCount && index >= m_judgedTop)
        return;
    const int row = RowOf(index);
    if (row >= 0 && listed) {
        MoveToItsPlace(index, row);
        return;
    }
    if (row >= 0) {
        beginRemoveRows({}, row, row);
        m_rows.erase(m_rows.begin() + row);
        endRemoveRows();
        return;
    }
    if (!listed)
        return;
    const auto at = std::upper_bound(m_rows.begin(), m_rows.end(), index,
                                     [this](std::size_t a, std::size_t b) { return ShowsBefore(a, b); });
    // A new entry past the rows shown while the list fills comes once the list is whole, so that
    // the listing's rows still come in order below the ones shown.
    if (at == m_rows.end() && !Complete()) {
        m_later.push_back(index);
        return;
    }
    const int newRow = static_cast<int>(at - m_rows.begin());
    beginInsertRows({}, newRow, newRow);
    m_rows.insert(at, index);
    endInsertRows();
}

// The entry's row moves where the list's order puts it now, and shows its entry anew: what points
// at the row (the selection, the current row, an open rename) moves with it. The name is the same,
// so an open rename keeps what the user typed. A row that now sorts below the rows shown while the
// list fills comes back once the list is whole.
void CFolderListModel::MoveToItsPlace(std::size_t entry, int row) {
    if (row < 0)
        return;
    const auto before = [this](std::size_t a, std::size_t b) { return ShowsBefore(a, b); };
    const auto here = m_rows.begin() + row;
    // The rows above and those below are each in order; the entry's own is left out of both.
    auto to = std::upper_bound(m_rows.begin(), here, entry, before);
    if (to == here)
        to = std::upper_bound(here + 1, m_rows.end(), entry, before);
    if (to == m_rows.end() && !Complete()) {
        beginRemoveRows({}, row, row);
        m_rows.erase(here);
        endRemoveRows();
        m_later.push_back(entry);
        return;
    }
    const int destination = static_cast<int>(to - m_rows.begin());
    int now = row;
    if (destination < row || destination > row + 1) {
        beginMoveRows({}, row, row, {}, destination);
        if (destination < row)
            std::rotate(to, here, here + 1);
        else
            std::rotate(here, here + 1, to);
        endMoveRows();
        now = destination < row ? destination : destination - 1;
    }
    dataChanged(index(now, kFileDialogFileIdSection), index(now, kFileDialogDateSection));
}

int CFolderListModel::RowOf(std::size_t entry) const {
    const auto found = std::find(m_rows.begin(), m_rows.end(), entry);
    return found == m_rows.end() ? -1 : static_cast<int>(found - m_rows.begin());
}

// The list's order: the listing's, or the program column's text with the listing's among equals.
bool CFolderListModel::ShowsBefore(std::size_t a, std::size_t b) const {
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    if (descending)
        std::swap(a, b);
    const SEntry& first = m_entries[a];
    const SEntry& second = m_entries[b];
    if (const SFileDialogColumn* column = ProgramColumn(m_sortColumn)) {
        const std::u16string textA = ColumnText(first, column->kind);
        const std::u16string textB = ColumnText(second, column->kind);
        // Among equal texts the order the listing gave them, by name.
        return textA != textB ? textA < textB : EntryBefore(first, second, kFileDialogNameSection);
    }
    return EntryBefore(first, second, m_sortColumn);
}

} // namespace NPlatform
