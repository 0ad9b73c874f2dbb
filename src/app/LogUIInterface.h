#pragma once
// What the logger needs of the user interface that shows the messages: where the log file is, how
// big it may grow, the history of log lines, and the showing itself.
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"

class CLogUIInterface {
public:
    virtual ~CLogUIInterface() = default;

    virtual CFileSpec GetLogFile() const = 0;
    // Bytes.
    virtual DWORD GetLogSizeLimit() const = 0;
    virtual void AddHistoryLine(const CStr& line) = 0;
    virtual void ShowLogWindow(bool show) = 0;
    // Answers 0 (Yes, OK), 1 (No) or 2 (Cancel); null parent means the main window. The logger
    // never calls this for a plain message while a box is showing (it waits for that box to
    // close), but a question cannot wait: its caller needs the answer at once, so it comes here
    // even then and must be asked on top of the open box, never answered for the operator.
    virtual int Show(const CStr& text, int kind, HWND parent, DWORD flag) = 0;
    // Changes the text of the open message window that shows oldText; whether one was found.
    virtual bool UpdateMessageText(const CStr& oldText, const CStr& newText) = 0;
};
