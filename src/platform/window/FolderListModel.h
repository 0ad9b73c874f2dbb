#pragma once
// The file dialog's list of one folder: its folders and the files the program's item filter lists,
// with the program's columns. A thread of its own lists the folder, sorts it and judges its files
// from what the program knows of them, and hands them over a part at a time. The list shows the
// folder from its top as far as every entry above is judged, so rows are only ever added at its end
// and no turn of the dialog's loop takes a large folder in one piece. A file no judge can say of is
// judged on the dialog's thread a few milliseconds at a time, since judging it means reading it.
#include "platform/window/FileDialog.h"

#include <QAbstractTableModel>
#include <QFileSystemWatcher>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <thread>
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

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Renames the entry on the disk.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    void sort(int column, Qt::SortOrder order) override;

    enum class EState : std::uint8_t { Waiting, Listed, Refused, Unknown };
    struct SEntry {
        QString name;
        bool folder = false;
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

private:
    const SFileDialogColumn* ProgramColumn(int section) const;
    const SEntry* EntryAt(const QModelIndex& index) const;
    QString PathOf(const SEntry& entry) const;
    std::u16string ColumnText(const SEntry& entry, EFileDialogColumn kind) const;
    std::u16string Note(const SEntry& entry) const;
    void List();
    void StopListing();
    void TakeNames(int round, std::vector<SEntry> entries);
    void TakeJudged(int round, const std::vector<SJudged>& judged);
    void ListingDone(int round);
    void ShowJudged();
    void ScheduleSlice();
    void JudgeSlice();
    void SortByProgramColumn();
    void FolderChanged();
    void CompareNames(int round, bool differ);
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
    std::vector<SEntry> m_entries;
    // The entries shown, in the list's order; the first m_judgedTop entries are judged.
    std::vector<std::size_t> m_rows;
    std::size_t m_judgedTop = 0;
    // Entries the dialog's thread judges, by their place in the listing.
    std::set<std::size_t> m_unknown;
    bool m_sliceDue = false;
    std::jthread m_lister;
    // The folder's changes on the disk, looked at after a quiet moment.
    QFileSystemWatcher m_watcher;
    QTimer m_changeDelay;
    std::jthread m_comparer;
    mutable bool m_blankShown = false;
    mutable QTimer m_blankRefresh;
    // The folder changed again while it was being compared.
    bool m_changedAgain = false;
};

} // namespace NPlatform
