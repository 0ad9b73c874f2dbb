#pragma once
// The file dialog's list between the toolkit's file-system model and its views: hides the files
// the program's item filter refuses and shows the program's columns. A large folder is judged a
// slice at a time, starting as soon as the dialog enters it, while the toolkit is still listing
// it, so that the list fills without holding the keys the user types. A slice ends after a few
// milliseconds of judging, since judging a file the program has not read yet means reading it.
#include "platform/window/FileDialog.h"

#include <QHash>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>

#include <deque>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QFileSystemModel;

namespace NPlatform {

// The file-system model's columns: name, size, type, date modified. The program's columns take
// the places of size (file identifier) and type (status); the layout hides what it does not list.
constexpr int kFileDialogNameSection = 0;
constexpr int kFileDialogFileIdSection = 1;
constexpr int kFileDialogStatusSection = 2;
constexpr int kFileDialogDateSection = 3;

int FileDialogSectionOf(EFileDialogColumn column);

class CItemFilterProxy : public QSortFilterProxyModel {
public:
    // options outlives the proxy (the dialog's run holds both).
    explicit CItemFilterProxy(const SFileDialogOptions& options);
    ~CItemFilterProxy() override;

    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void setSourceModel(QAbstractItemModel* source) override;
    // The model sorts its own columns (names in natural order, folders first) and the list keeps
    // its order; the program's columns are sorted here.
    void sort(int column, Qt::SortOrder order) override;

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    // An entry of the model waiting for its judgment.
    struct SWaiting {
        const void* entry = nullptr;
        QString path;
        QString folder;
        QString name;
    };

    const SFileDialogColumn* ProgramColumn(int section) const;
    std::u16string FileOf(const QModelIndex& index) const;
    std::u16string ColumnText(const QModelIndex& index, EFileDialogColumn kind) const;
    std::u16string Note(const QModelIndex& index) const;
    QString PathOf(const QFileSystemModel& model, const QModelIndex& index, const QModelIndex& parent,
                   const QString& name) const;
    bool TakeJudgedAhead(const void* entry, const QString& folder, const QString& name, bool& listed) const;
    void Forget(const QModelIndex& parent, int first, int last);
    void Clear();
    void EnterFolder(const QString& folder);
    void StopJudgingAhead();
    void TakeAhead(int round, const std::vector<std::pair<QString, bool>>& judged);
    // The judging thread is through the folder: what it left is the dialog's to judge.
    void AheadDone(int round);
    void ReleaseHeld();
    void JudgeLater(const void* entry, const QString& path, const QString& name) const;
    void ScheduleSlice() const;
    void JudgeSlice();
    // The list asks again for its rows: at once the first time and when nothing is left to judge,
    // otherwise a while after the last time.
    void RevealSoon();
    void Reveal();

    const SFileDialogOptions& m_options;
    // Whether each entry of the model (by its place in the model) is listed.
    mutable std::unordered_map<const void*, bool> m_judged;
    mutable std::deque<SWaiting> m_waiting;
    mutable std::unordered_set<const void*> m_waitingEntries;
    mutable bool m_sliceDue = false;
    // An entry was judged since the list last asked again.
    mutable bool m_revealDue = false;
    bool m_revealScheduled = false;
    bool m_shownOnce = false;
    // The folder whose entries were last asked about, and its path.
    mutable const void* m_folder = nullptr;
    mutable QString m_folderPath;
    // The folder the dialog entered, judged ahead of the model in a thread of its own: the
    // judgments by name until the model's entry takes them. A round counts the folders entered,
    // so that a judgment of a folder left behind is never taken.
    QString m_aheadFolder;
    int m_aheadRound = 0;
    // The judging thread is still at the folder, which may be reading what the program knows of
    // it: the folder's entries wait for it, by name, rather than being judged here meanwhile.
    bool m_aheadRunning = false;
    mutable QHash<QString, SWaiting> m_held;
    mutable QHash<QString, bool> m_aheadJudged;
    std::jthread m_aheadWorker;
};

} // namespace NPlatform
