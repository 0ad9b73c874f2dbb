#pragma once
// The program's file dialogs on the screen (offscreen in tests) in place of the scripted runner a
// rig installs, and a step that acts on the next such dialog while it runs: as soon as it is shown
// (the keys a user types at once), or once it is ready (its list shows the folder, say). A dialog
// the step leaves open is cancelled after a while, so that a test that went wrong fails on what it
// looks at instead of waiting for ever.
#include "HangLimit.h"
#include "platform/runtime/Environment.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/FileDialog.h"
#include "platform/window/FileDialogWindow.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QTreeView>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace NScreenFileDialog {

// Whatever the toolkit writes to the user's settings goes to the build tree in a test run, not
// to the user's home. The toolkit reads the place once per process.
inline void KeepToolkitSettingsInTheBuildTree() {
    static const bool moved = [] {
        NPlatform::SetEnvironment("XDG_CONFIG_HOME",
                                  (std::filesystem::current_path() / "toolkit-settings").string());
        return true;
    }();
    (void)moved;
}

// An Open dialog over the folder that offers its samples (*.SMP) and shows every file it lists.
inline NPlatform::SFileDialogOptions OpenSamplesIn(const std::filesystem::path& folder) {
    NPlatform::SFileDialogOptions options;
    options.mode = NPlatform::EFileDialogMode::Open;
    options.folder = NPlatform::Utf8ToUtf16(folder.string());
    options.types = {{u"Samples", u"*.SMP"}};
    options.showFile = [](const std::u16string&) { return true; };
    return options;
}

inline QLineEdit* NameBox(NPlatform::CFileDialogWindow& dialog) {
    return dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

inline QComboBox* TypeBox(NPlatform::CFileDialogWindow& dialog) {
    return dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
}

// Chooses a type in the dialog's type list as the keys in its open list do: the list opened, the
// type reached with the arrow keys and Return, also where it is the type chosen already.
inline void ChooseTypeInItsList(NPlatform::CFileDialogWindow& dialog, int index) {
    QComboBox* types = TypeBox(dialog);
    if (!types)
        return;
    types->showPopup();
    QAbstractItemView* list = types->view();
    const auto press = [list](int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(list, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(list, &up);
    };
    press(Qt::Key_Home);
    for (int step = 0; step < index; ++step)
        press(Qt::Key_Down);
    press(Qt::Key_Return);
}

// The rows the dialog's list shows in its folder.
inline int ListedRows(NPlatform::CFileDialogWindow& dialog) {
    const auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    return tree && tree->model() ? tree->model()->rowCount(tree->rootIndex()) : 0;
}

// The names the dialog's list shows in its folder.
inline std::set<std::string> Listed(NPlatform::CFileDialogWindow& dialog) {
    std::set<std::string> names;
    const auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!tree || !tree->model())
        return names;
    const QAbstractItemModel* model = tree->model();
    for (int row = 0; row < model->rowCount(tree->rootIndex()); ++row)
        names.insert(model->index(row, 0, tree->rootIndex()).data().toString().toStdString());
    return names;
}

// Once the list shows at least rows entries of the folder.
inline std::function<bool(NPlatform::CFileDialogWindow&)> Listing(int rows) {
    return [rows](NPlatform::CFileDialogWindow& dialog) { return ListedRows(dialog) >= rows; };
}

// Runs a dialog with these options on the screen and looks at it at every other turn of its loop
// until look says it has seen enough (or only a hang could have kept it from it); then the dialog
// is cancelled. A box of the toolkit's own over the dialog is closed, as a user closes it, and its
// text noted in boxes where given.
inline void RunLookingAt(const NPlatform::SFileDialogOptions& options,
                         const std::function<bool(NPlatform::CFileDialogWindow&)>& look,
                         std::vector<std::string>* boxes = nullptr) {
    const NHangLimit::CDeadline deadline;
    std::function<void()> looking = [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            if (boxes)
                boxes->push_back(box->text().toStdString());
            box->reject();
        }
        auto* dialog = dynamic_cast<NPlatform::CFileDialogWindow*>(QApplication::activeModalWidget());
        const bool seen = dialog && look(*dialog);
        if (!seen && !deadline.Passed()) {
            QTimer::singleShot(1, dialog ? static_cast<QObject*>(dialog) : qApp, looking);
            return;
        }
        if (dialog)
            dialog->reject();
    };
    QTimer::singleShot(1, looking);
    NPlatform::RunFileDialog(options);
}

// Waits for the next file dialog shown, then acts on it in its own loop.
class CDialogStep : public QObject {
public:
    CDialogStep(std::function<void(NPlatform::CFileDialogWindow&)> act,
                std::function<bool(NPlatform::CFileDialogWindow&)> ready)
        : m_act(std::move(act)), m_ready(std::move(ready)) {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog =
            event->type() == QEvent::Show ? dynamic_cast<NPlatform::CFileDialogWindow*>(watched) : nullptr;
        if (!dialog || m_dialog)
            return false;
        m_dialog = dialog;
        qApp->removeEventFilter(this);
        Later();
        return false;
    }

private:
    void Later() {
        if (m_dialog)
            QTimer::singleShot(1, m_dialog, [this] { Step(); });
    }

    void Step() {
        if (!m_dialog || !m_dialog->isVisible())
            return;
        if (m_deadline.Passed()) {
            m_dialog->reject();
            return;
        }
        if (!m_acted && m_ready && !m_ready(*m_dialog)) {
            Later();
            return;
        }
        if (!m_acted) {
            m_acted = true;
            m_deadline.Restart();
            m_act(*m_dialog);
            Later();
            return;
        }
        // A box of the toolkit's own over the dialog is noted and closed, as a user closes it.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            toolkitBoxes.push_back(box->text().toStdString());
            box->reject();
        }
        // Acted on: the dialog has until the hang limit to close.
        Later();
    }

public:
    // The texts of the toolkit's own boxes closed while the dialog ran.
    std::vector<std::string> toolkitBoxes;

private:
    std::function<void(NPlatform::CFileDialogWindow&)> m_act;
    std::function<bool(NPlatform::CFileDialogWindow&)> m_ready;
    QPointer<NPlatform::CFileDialogWindow> m_dialog;
    bool m_acted = false;
    NHangLimit::CDeadline m_deadline;
};

// While it lives, every file dialog of the program runs on the screen.
class CScreenFileDialogs {
public:
    CScreenFileDialogs() : m_previous(NPlatform::InstallFileDialogRunner(nullptr)) {}
    ~CScreenFileDialogs() { NPlatform::InstallFileDialogRunner(m_previous); }
    CScreenFileDialogs(const CScreenFileDialogs&) = delete;
    CScreenFileDialogs& operator=(const CScreenFileDialogs&) = delete;

    // act runs on the next file dialog shown, once ready says so (at once without it).
    void WhenShown(std::function<void(NPlatform::CFileDialogWindow&)> act,
                   std::function<bool(NPlatform::CFileDialogWindow&)> ready = {}) {
        m_step = std::make_unique<CDialogStep>(std::move(act), std::move(ready));
    }
    // The toolkit's own boxes the last step closed.
    std::vector<std::string> ToolkitBoxes() const {
        return m_step ? m_step->toolkitBoxes : std::vector<std::string>{};
    }

private:
    NPlatform::IFileDialogRunner* m_previous;
    std::unique_ptr<CDialogStep> m_step;
};

} // namespace NScreenFileDialog
