#pragma once
// Steps a user takes in the next file dialog shown on the screen (offscreen in tests), each once the
// dialog shows what it waits for: the steps are looked at on every turn of the dialog's loop, a box
// of the toolkit's own over the dialog is answered as the test says and noted, and once every step
// is taken (and an OK it pressed has decided) the dialog is cancelled if it is still open. A dialog
// that never gets where a step waits is cancelled at the hang limit, so that the test fails on what
// it looks at.
#include "HangLimit.h"
#include "platform/window/FileDialogWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QObject>
#include <QTimer>
#include <QTreeView>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace NFileDialogSteps {

inline QTreeView& ListOf(NPlatform::CFileDialogWindow& dialog) {
    return *dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
}

// A key pressed and let go, sent to the control whether it has the focus or not.
inline void Press(QWidget& control, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&control, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(&control, &release);
}

// A key pressed and let go in the control, as the keyboard gives it to the control with the focus.
inline void PressKey(QWidget& control, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    control.setFocus(Qt::OtherFocusReason);
    Press(control, key, modifiers);
}

// Each character of text as a key that types it.
inline void Type(QWidget& control, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&control, &press);
    }
}

// The left button pressed and let go at a point of the widget.
inline void ClickAt(QWidget& widget, const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, modifiers);
        QApplication::sendEvent(&widget, &event);
    }
}

// The list's row of the entry named, clicked with the modifiers given (Ctrl adds it to the
// selection); false when the list shows no such entry.
inline bool ClickEntry(NPlatform::CFileDialogWindow& dialog, const QString& name,
                       Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTreeView& list = ListOf(dialog);
    const QAbstractItemModel& model = *list.model();
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        if (index.data().toString() != name)
            continue;
        list.setFocus(Qt::MouseFocusReason);
        list.scrollTo(index);
        ClickAt(*list.viewport(), list.visualRect(index).center(), modifiers);
        return true;
    }
    return false;
}

// The folder the dialog shows, with its links resolved.
inline std::string FolderShown(NPlatform::CFileDialogWindow& dialog) {
    return std::filesystem::weakly_canonical(dialog.Directory().toStdString()).string();
}

struct SStep {
    std::function<bool(NPlatform::CFileDialogWindow&)> ready;
    // Empty: the step only waits.
    std::function<void(NPlatform::CFileDialogWindow&)> act;
};

class CFileDialogSteps {
public:
    // A box is answered with the next of answers, No once they are used up.
    CFileDialogSteps(std::vector<SStep> steps, std::vector<QMessageBox::StandardButton> answers = {})
        : m_steps(std::move(steps)), m_answers(std::move(answers)) {
        m_tick = [this] { Tick(); };
        Later();
    }
    CFileDialogSteps(const CFileDialogSteps&) = delete;
    CFileDialogSteps& operator=(const CFileDialogSteps&) = delete;

    std::size_t StepsDone() const { return m_done; }
    bool AllDone() const { return m_done == m_steps.size(); }
    // The texts of the toolkit's boxes shown over the dialog, in their order.
    const std::vector<std::string>& Boxes() const { return m_boxes; }

private:
    // Turns still pending go with the object, so that none outlives the test.
    void Later() { QTimer::singleShot(1, &m_turns, m_tick); }

    void Tick() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            m_boxes.push_back(box->text().toStdString());
            const QMessageBox::StandardButton answer =
                m_answers.empty() ? QMessageBox::No : m_answers.front();
            if (!m_answers.empty())
                m_answers.erase(m_answers.begin());
            Later();
            if (QAbstractButton* button = box->button(answer))
                button->click();
            else
                box->reject();
            return;
        }
        auto* dialog = dynamic_cast<NPlatform::CFileDialogWindow*>(modal);
        if (!dialog || m_deadline.Passed()) {
            if (dialog)
                dialog->reject();
            // Until the dialog shows; once it has closed, nothing more.
            else if (!m_shown && !m_deadline.Passed())
                Later();
            return;
        }
        m_shown = true;
        if (AllDone()) {
            // An OK the last step pressed decides once its look at the names is answered.
            if (dialog->OkPending()) {
                Later();
                return;
            }
            dialog->reject();
            return;
        }
        const SStep& step = m_steps[m_done];
        // Looked at again before acting, so that a box the step opens is answered.
        Later();
        if (!step.ready(*dialog))
            return;
        ++m_done;
        m_deadline.Restart();
        if (step.act)
            step.act(*dialog);
    }

    std::vector<SStep> m_steps;
    std::vector<QMessageBox::StandardButton> m_answers;
    std::vector<std::string> m_boxes;
    std::size_t m_done = 0;
    bool m_shown = false;
    NHangLimit::CDeadline m_deadline;
    QObject m_turns;
    std::function<void()> m_tick;
};

} // namespace NFileDialogSteps
