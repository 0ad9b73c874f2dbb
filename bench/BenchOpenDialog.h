#pragma once
// What the benchmarks of the Open dialog share: the dialog of an item record over a folder of
// samples, made first and run later, so that a benchmark's clock can start in between, the rows
// the dialog's list shows, and an Escape once it shows them all.
#include "core/storage/FileSpec.h"
#include "forms/files/FileSelector.h"
#include "forms/files/FileTypeTable.h"
#include "forms/files/ShellFileDialog.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/FileDialogWindow.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace NBench {

// The rows the dialog's list shows at its top level.
inline int ListedRows(QDialog& dialog) {
    const auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    return tree && tree->model() ? tree->model()->rowCount(tree->rootIndex()) : 0;
}

// Looks at the file dialog (the program's, or the toolkit's: either lists the folder in its
// "treeView") every few milliseconds from its show until its list shows every sample (each one read
// by then), then presses Escape (rejects it) as the user would. Notes on the clock when the dialog
// showed, when its list showed its first rows and every sample, when Escape was pressed, and the
// longest time between two looks (the longest the dialog's loop did not turn). A dialog whose list
// has not filled by the clock's limit is rejected all the same.
class CEscapeWhenListed : public QObject {
public:
    CEscapeWhenListed(const QElapsedTimer& clock, int samples, qint64 giveUpMs, int lookEveryMs = 5)
        : m_clock(clock), m_samples(samples), m_giveUpMs(giveUpMs), m_lookEveryMs(lookEveryMs) {
        qApp->installEventFilter(this);
    }
    ~CEscapeWhenListed() override { qApp->removeEventFilter(this); }
    CEscapeWhenListed(const CEscapeWhenListed&) = delete;
    CEscapeWhenListed& operator=(const CEscapeWhenListed&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = event->type() == QEvent::Show ? qobject_cast<QDialog*>(watched) : nullptr;
        if (dialog && !m_dialog && dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
            m_dialog = dialog;
            shownMs = Now();
            m_lastLookMs = shownMs;
            Later();
        }
        return false;
    }

    // Milliseconds on the clock; -1 until then.
    double shownMs = -1;
    double rowsMs = -1;
    double listedMs = -1;
    double escapeMs = -1;
    double longestPauseMs = 0;

private:
    double Now() const { return static_cast<double>(m_clock.nsecsElapsed()) / 1e6; }
    void Later() {
        QTimer::singleShot(m_lookEveryMs, m_dialog, [this] { Look(); });
    }
    void Look() {
        if (!m_dialog)
            return;
        const double now = Now();
        longestPauseMs = std::max(longestPauseMs, now - m_lastLookMs);
        m_lastLookMs = now;
        const int rows = ListedRows(*m_dialog);
        if (rows > 0 && rowsMs < 0)
            rowsMs = now;
        const bool listed = rows >= m_samples;
        if (listed || m_clock.elapsed() > m_giveUpMs) {
            if (listed)
                listedMs = now;
            escapeMs = Now();
            m_dialog->reject();
            return;
        }
        Later();
    }

    const QElapsedTimer& m_clock;
    const int m_samples;
    const qint64 m_giveUpMs;
    const int m_lookEveryMs;
    double m_lastLookMs = 0;
    QPointer<QDialog> m_dialog;
};

// The item dialog of the record over the folder's samples (*.SMP).
class CSampleItemDialog {
public:
    CSampleItemDialog(const FileTypeRecord& record, const std::filesystem::path& folder)
        : m_selector(record, CStr(CStr(NPlatform::Utf8ToUtf16(folder.string() + "/")), u"*.SMP"), nullptr, 0,
                     CStr()) {
        m_selector.AddFileTypeByMask(CStr(u"*.SMP"));
    }
    CSampleItemDialog(const CSampleItemDialog&) = delete;
    CSampleItemDialog& operator=(const CSampleItemDialog&) = delete;

    // Shows the dialog until it is closed.
    void Run() {
        CFileSpec spec;
        CStr path;
        std::vector<CStr> chosen;
        RunItemDialog(m_selector, spec, path, CStr(), chosen);
    }

private:
    CFileSelector m_selector;
};

} // namespace NBench
