/*
 * Puts modal dialogs and message boxes on screen through Qt and blocks the caller until there is
 * an answer. CurrentDialogRunner picks the installed runner, or the on-screen one when none is
 * installed. That one shows a dialog and waits in a nested event loop, whose address it leaves in
 * the dialog's native window. For a message box it turns the Win32 flags into Qt buttons and an
 * icon, and the button pressed back into an ID.
 */
#include "platform/window/DialogRunner.h"

#include "platform/window/Dialog.h"
#include "platform/window/HelpKeyFilter.h"
#include "platform/window/WndNative.h"

#include <QEventLoop>
#include <QMessageBox>

namespace NPlatform {
namespace {

// The type is a number under a mask, not a set of bits: 0x24 (MB_YESNO with MB_ICONQUESTION) masks
// to 4 and gives Yes and No.
QMessageBox::StandardButtons ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MB_ABORTRETRYIGNORE:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case MB_YESNOCANCEL:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MB_YESNO:
        return QMessageBox::Yes | QMessageBox::No;
    case MB_RETRYCANCEL:
        return QMessageBox::Retry | QMessageBox::Cancel;
    default:
        return QMessageBox::Ok;
    }
}

QMessageBox::Icon IconOf(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

int AnswerOf(int button) {
    switch (button) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    case QMessageBox::Abort:
        return IDABORT;
    case QMessageBox::Retry:
        return IDRETRY;
    case QMessageBox::Ignore:
        return IDIGNORE;
    default:
        return IDCANCEL;
    }
}

// Shows dialogs and message boxes on screen and waits in a nested event loop.
class CScreenDialogRunner : public IDialogRunner {
public:
    INT_PTR RunModal(CDialog& dialog) override {
        SNative* n = dialog.Native();
        if (!n)
            return -1;
        // However the dialog was made, it keeps the other windows from input from now on; one
        // that is already up without it takes it only by showing again.
        if (n->outer->windowModality() != Qt::ApplicationModal) {
            // Read before hide(), so that a dialog not yet up is not shown early.
            const bool shown = n->outer->isVisible();
            n->outer->hide();
            n->outer->setWindowModality(Qt::ApplicationModal);
            if (shown)
                n->outer->show();
        }
        dialog.ShowWindow(SW_SHOW);
        dialog.SetActiveWindow();
        // Showing the dialog runs handlers that may already have ended or destroyed it; waiting
        // then could last forever.
        if (!dialog.HasEnded() && dialog.Native()) {
            QEventLoop loop;
            dialog.Native()->modalLoop = &loop;
            loop.exec();
            // Looked up afresh, as the native window may have gone during the loop; one that
            // remains must not keep the address of a local.
            if (dialog.Native())
                dialog.Native()->modalLoop = nullptr;
        }
        return dialog.HasEnded() ? dialog.EndResult() : IDCANCEL;
    }

    int RunMessageBox(const SMessageBox& box) override {
        CWnd* parent = CWnd::FromHandle(box.parent);
        QWidget* parentWidget = parent && parent->Native() ? parent->Native()->outer->window() : nullptr;
        const QString caption = box.caption.empty() ? QStringLiteral("Error") : ToQString(box.caption);
        QMessageBox message(IconOf(box.type), caption, ToQString(box.text), ButtonsOf(box.type),
                            parentWidget);
        // Lives through exec() and is destroyed before the box.
        const CHelpKeyFilter help(message);
        return AnswerOf(message.exec());
    }
};

IDialogRunner*& Installed() {
    static IDialogRunner* runner = nullptr;
    return runner;
}

} // namespace

IDialogRunner& CurrentDialogRunner() {
    static CScreenDialogRunner screen;
    IDialogRunner* installed = Installed();
    return installed ? *installed : screen;
}

// The earlier runner goes back to the caller, so that scoped installs can nest.
IDialogRunner* InstallDialogRunner(IDialogRunner* runner) {
    IDialogRunner* previous = Installed();
    Installed() = runner;
    return previous;
}

} // namespace NPlatform
