#pragma once
// The file dialog on the screen: a folder's list (the program's own, filled by threads, so that a
// folder of a hundred thousand samples never holds the keys), places, the folder's path, a name box
// and the types, and OK passing through the caller's check before the dialog may close. The event
// handlers see it through IFileDialogView. Its parts carry the names tests and the help look for:
// "treeView", "fileNameEdit", "fileTypeCombo", "buttonBox", "lookInCombo", "sidebar". Its size, its
// columns' widths and the folders it showed last are kept in the program folder's registry store,
// so that the next dialog, also after the program starts again, opens as the user left this one.
#include "platform/window/FileDialog.h"

#include <QDialog>
#include <QHash>
#include <QMap>
#include <QMargins>
#include <QStringList>

#include <memory>
#include <set>
#include <vector>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QModelIndex;
class QPushButton;
class QToolButton;
class QTreeView;

namespace NPlatform {

class CFolderListModel;

class CFileDialogWindow : public QDialog, public IFileDialogView {
public:
    // options outlives the window.
    explicit CFileDialogWindow(const SFileDialogOptions& options, QWidget* parent = nullptr);
    ~CFileDialogWindow() override;

    // The folder listed.
    QString Directory() const;
    // What OK would choose: the names typed, or the entries selected in the list; once the dialog
    // is accepted, what it chose.
    QStringList SelectedFiles() const;
    // OK was pressed and waits for a thread's look at what it names.
    bool OkPending() const { return !m_acceptWaiting.isEmpty(); }
    // The columns visible, in their order.
    std::vector<SFileDialogColumn> VisibleColumns() const;

    void accept() override;
    void done(int result) override;

    std::u16string GetFileNameText() const override;
    void SetFileNameText(const std::u16string& text) override;
    std::u16string GetFolder() const override;
    void SetFolder(const std::u16string& folder) override;
    int GetTypeIndex() const override;
    void SetTypeIndex(int index) override;
    void MakeOkDefault() override;
    void HideFileNameBox() override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct SThreadLink;
    // What a look at a path found there.
    enum class EPathKind { Missing, Folder, Other };
    using PathKinds = QHash<QString, EPathKind>;
    using KindOf = std::function<EPathKind(const QString& path)>;

    void ShowPlaceToCome(const SFileDialogPlace& place, int rank);
    // The paths OK looks at before it decides, and what it decides once a thread has looked.
    QStringList PathsToLookAt() const;
    QStringList AcceptState() const;
    bool StillAsLookedAt(const QStringList& state, const PathKinds& kinds) const;
    void AcceptWith(const PathKinds& kinds);
    QStringList ChosenFiles(const KindOf& kindOf) const;
    static EPathKind LookAt(const QString& path);
    static EPathKind LookNow(const QString& path);
    void Build();
    void Connect();
    void ArrangeColumns();
    void RestoreLook();
    void FitScreen();
    void KeepLook() const;
    void RememberRecent(const QString& folder);
    bool TakeListReturn(int key);
    void FitProgramColumns();
    // A folder the user moves to is reported to the program.
    // lookedAt: a thread has just found it a folder (OK's look, the list's listing); otherwise one
    // looks at it once it is entered. The dialog's thread never looks at it.
    void EnterFolder(const QString& folder, bool remember = true, bool report = true, bool lookedAt = false);
    void OpenOn(const QString& folder);
    void LookAfterEntering(const QString& path, const QString& from);
    void LeaveMissing(const QString& path, const QString& from);
    void ShowPath();
    void GoBack();
    void GoForward();
    void MakeFolder();
    // Makes a new folder in folder, on the calling thread; its name, or empty where none was made.
    static QString MadeFolderIn(const QString& folder);
    void FolderMade(const QString& folder, const QString& name);
    // Renames the entry to the name typed over it in the list.
    void Rename(const QModelIndex& index, const QString& typed);
    static bool RenamedOnDisk(const QString& from, const QString& to);
    void RenameRefused(const QString& old, const QString& name);
    // A thread's work the dialog waits for, on folder; its number for EndWait.
    int BeginWait(const QString& folder);
    void EndWait(int wait);
    // The folder's note and the folders that do not answer, over the list.
    void ShowNote();
    void ApplyType();
    void FollowSelection();
    void SelectWaiting(int first, int last);
    void RememberSelection();
    // The names the selection puts in the name box, and the entries' own paths.
    QStringList SelectedNames(QStringList* paths = nullptr) const;
    bool NameBoxHoldsSelection() const;
    bool ApplyTypedFilter(const KindOf& kindOf);
    void UpdateOk();
    QString FolderNamed(const QStringList& files, const KindOf& kindOf) const;
    bool MissingWhereOneMustExist(const QStringList& files, const KindOf& kindOf) const;
    bool Confirmed(const QStringList& files, const KindOf& kindOf);
    void FocusNameBox();
    void Warn(const QString& text);
    void Report(const std::function<void(IFileDialogView&)>& handler);

    const SFileDialogOptions& m_options;
    CFolderListModel* m_model = nullptr;
    QComboBox* m_lookIn = nullptr;
    QToolButton* m_back = nullptr;
    QToolButton* m_forward = nullptr;
    QToolButton* m_up = nullptr;
    QToolButton* m_newFolder = nullptr;
    QListWidget* m_places = nullptr;
    QTreeView* m_tree = nullptr;
    QLabel* m_note = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLineEdit* m_name = nullptr;
    QLabel* m_typeLabel = nullptr;
    QComboBox* m_type = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    QPushButton* m_ok = nullptr;
    QString m_suffix;
    QStringList m_backHistory;
    QStringList m_forwardHistory;
    // The folders shown last, the latest first, also those of the dialogs before.
    QStringList m_recent;
    // Entries to select once the list shows them (the names the dialog opened with, or those
    // selected before the folder was listed again); a new folder's name to edit.
    QStringList m_waitingSelection;
    QString m_editWhenShown;
    bool m_followingSelection = false;
    bool m_reporting = false;
    bool m_opened = false;
    // The places that came from threads, by rank.
    std::vector<std::pair<int, QString>> m_placesCome;
    // The threads' way back to the dialog, let go when it goes.
    std::shared_ptr<SThreadLink> m_link;
    // The dialog as OK found it while a thread looks at the paths it names; empty when none looks.
    QStringList m_acceptWaiting;
    QStringList m_accepted;
    // The threads' work the dialog waits for, by number, with the folder each works on; those
    // silent for longer than kSilentMs are said so.
    static constexpr int kSilentMs = 1000;
    int m_lastWait = 0;
    QMap<int, QString> m_waits;
    std::set<int> m_silentWaits;
    // The window system's frame the size was last fitted for.
    QMargins m_fittedFrame;
    bool m_fitting = false;
};

} // namespace NPlatform
