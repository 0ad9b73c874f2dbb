#pragma once
// The file dialog's list of one folder: its folders and the files the program's item filter lists,
// with the program's columns. A thread of its own lists the folder, sorts it and judges its files
// from what the program knows of them, and hands them over a part at a time. The list shows the
// folder from its top as far as every entry above is judged, so rows are only ever added at its end
// and no turn of the dialog's loop takes a large folder in one piece. Files made or written since
// are judged by the thread that compares the folder. What the judge leaves to the program's filter
// (which it can say without a look at the disk) is judged on the dialog's thread a few
// milliseconds at a time.
// The dialog never waits for a listing thread: one the system holds is left to end on its own and
// what it hands over later is dropped. Once listed, the folder's changes on the disk come into the
// list row by row, a bounded part each turn of the loop, so the user's place, selection and open
// rename stay; a file written since moves to its place in the list's order, its selection and
// rename with it. A name the program cannot
// carry (not UTF-8) is listed greyed and cannot be chosen, so that no other file is ever opened in
// its place; a folder that cannot be read says why.
#include "platform/window/FileDialog.h"

#include <QAbstractTableModel>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace NPlatform {

// The list's columns: name, size, type, date modified. The program's columns take the places of
// size (file identifier) and type (status); the layout hides what it does not list.
constexpr int kFileDialogNameSection = 0;
constexpr int kFileDialogFileIdSection = 1;
constexpr int kFileDialogStatusSection = 2;
constexpr int kFileDialogDateSection = 3;

int FileDialogSectionOf(EFileDialogColumn column);

class CFolderListModel : public QAbstractTableModel {
public:
    // options outlives the model (the dialog's run holds both).
    explicit CFolderListModel(const SFileDialogOptions& options);
    ~CFolderListModel() override;
    CFolderListModel(const CFolderListModel&) = delete;
    CFolderListModel& operator=(const CFolderListModel&) = delete;

    // Lists folder (an absolute path) anew: its rows go at once and come back as they are judged.
    void SetFolder(const QString& folder);
    const QString& Folder() const { return m_folder; }
    // The files listed by name ("*.SMP"), matched without regard to case; empty lists every file.
    // Folders are listed whatever the patterns say.
    void SetNameFilters(const QStringList& patterns);
    void SetFoldersOnly(bool only);
    QString FilePath(const QModelIndex& index) const;
    QString FileName(const QModelIndex& index) const;
    bool IsFolder(const QModelIndex& index) const;
    // Every entry of the folder is shown or left out.
    bool Complete() const;
    // Called each time the folder has been listed whole.
    std::function<void()> onComplete;
    // Told why a change the user asked for (a new name) was not made.
    std::function<void(const QString& message)> onError;
    // Why the folder shown could not be read ("This folder cannot be read: Permission denied."),
    // told when it is known and emptied when another folder is listed.
    const QString& FolderNote() const { return m_folderNote; }
    std::function<void(const QString& note)> onFolderNote;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Renames the entry on the disk.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    void sort(int column, Qt::SortOrder order) override;

    // Gone: no longer in the folder; its place in the listing stays, unused.
    enum class EState : std::uint8_t { Waiting, Listed, Refused, Unknown, Gone };
    struct SEntry {
        // As shown: the bytes of a name that is not UTF-8 show as U+FFFD.
        QString name;
        // As the file system holds it.
        std::string bytes;
        bool folder = false;
        // The name is UTF-8 text, which the program's paths can carry.
        bool usable = true;
        std::int64_t size = -1;
        std::int64_t modifiedMs = 0;
        EState state = EState::Waiting;
    };
    struct SJudged {
        std::size_t entry = 0;
        std::int64_t size = -1;
        std::int64_t modifiedMs = 0;
        EState state = EState::Waiting;
    };

    struct SChange {
        std::vector<std::size_t> gone;
        std::vector<SJudged> changed;
        std::vector<SEntry> added;
        // What the comparing thread's judge said of each entry added, in the same order.
        std::vector<EState> addedStates;
        // Why the folder could not be read this time; empty when it was read whole.
        std::string error;
    };
    // What a thread working for one listing shares with the model, which lets go of it when it
    // leaves the listing.
    struct SThreadLink;
    struct SFolderWatch;

private:
    const SFileDialogColumn* ProgramColumn(int section) const;
    const SEntry* EntryAt(const QModelIndex& index) const;
    QString PathOf(const SEntry& entry) const;
    std::u16string ColumnText(const SEntry& entry, EFileDialogColumn kind) const;
    std::u16string Note(const SEntry& entry) const;
    void WatchAnew();
    void List();
    void StopListing();
    void TakeNames(int round, std::vector<SEntry> entries, const std::string& error);
    void TakeJudged(int round, const std::vector<SJudged>& judged);
    void ListingDone(int round);
    void ShowJudged();
    void ScheduleSlice();
    void JudgeSlice();
    void SortByProgramColumn();
    void FolderChanged();
    void TakeChange(int round, SChange change);
    bool ChangeSlice();
    void TakeOutGoneRows();
    void JudgeAgain(std::size_t entry);
    void Place(std::size_t entry, bool listed);
    void MoveToItsPlace(std::size_t entry, int row);
    int RowOf(std::size_t entry) const;
    bool ShowsBefore(std::size_t a, std::size_t b) const;
    void SetFolderNote(const QString& note);
    void AskAgainForBlanks() const;
    void RefreshBlanks();

    const SFileDialogOptions& m_options;
    QString m_folder;
    QStringList m_patterns;
    bool m_foldersOnly = false;
    int m_sortColumn = kFileDialogNameSection;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    // A listing's round: what a thread hands over for a round gone by is never taken.
    int m_round = 0;
    bool m_namesTaken = false;
    bool m_listingDone = false;
    bool m_completeReported = false;
    QString m_folderNote;
    std::vector<SEntry> m_entries;
    // Entries the listing brought; those after them came since.
    std::size_t m_listedCount = 0;
    // The entries shown, in the list's order; the first m_judgedTop entries are judged.
    std::vector<std::size_t> m_rows;
    std::size_t m_judgedTop = 0;
    // Entries the dialog's thread judges, by their place in the listing.
    std::set<std::size_t> m_unknown;
    // Entries made or written since the listing, judged again on the dialog's thread.
    std::set<std::size_t> m_again;
    // Files gone since the listing whose rows are still shown: they leave a part at a time.
    bool m_rowsLeaving = false;
    // Files written since they were judged, by their place in the listing, with what they hold
    // now: each takes its new values as its row moves to its sorted place, a few each turn.
    std::map<std::size_t, SJudged> m_written;
    // What the comparing thread's judge said of the entries in m_again.
    std::map<std::size_t, EState> m_judgedThere;
    // The folder's judge, made when the listing began: asked by the listing's and the comparing
    // threads.
    FolderFileJudge m_folderJudge;
    // Entries made since the listing that sort below the rows shown while the list fills.
    std::vector<std::size_t> m_later;
    bool m_sliceDue = false;
    std::shared_ptr<SThreadLink> m_lister;
    // The folder's changes on the disk, looked at after a quiet moment. The watch is set by the
    // listing's thread: setting it looks the folder up, which a share that does not answer holds.
    std::shared_ptr<SFolderWatch> m_watch;
    std::unique_ptr<QSocketNotifier> m_watchNotifier;
    QTimer m_changeDelay;
    std::shared_ptr<SThreadLink> m_comparer;
    // The folder changed before it was listed whole: looked at once the names are taken, and
    // again once the list is whole.
    bool m_changedWhileListing = false;
    // The listing has not brought the folder's names a while after it began: the folder does not
    // answer, and the note says so until it does.
    QTimer m_silence;
    mutable bool m_blankShown = false;
    mutable QTimer m_blankRefresh;
    // The folder changed again while it was being compared.
    bool m_changedAgain = false;
};

} // namespace NPlatform
