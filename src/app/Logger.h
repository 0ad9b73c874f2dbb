#pragma once
// The message service: every message the program shows, asks or only logs passes here. Each is
// written to the application log with the date and time in front and handed to the user-interface
// sink. Until the sink is installed messages wait in a queue and questions get the answer of
// nobody asking (No, or Cancel); installing the sink opens the log and replays the queue, the
// questions only as log lines.
#include "app/LogFile.h"
#include "app/LogUIInterface.h"
#include "core/runtime/UserMessage.h"

#include <deque>
#include <memory>
#include <vector>

class CIniFile;

class CLogger : public IUserMessageService {
public:
    // The log's size limit in bytes: "LogSize" KiB kept within these.
    static constexpr DWORD kMinLogSize = 400 * 1024;
    static constexpr DWORD kMaxLogSize = 1'048'576u * 1024u;

    CLogger() = default;
    ~CLogger() override;
    CLogger(const CLogger&) = delete;
    CLogger& operator=(const CLogger&) = delete;

    // Logs the text and shows it through the sink; see the class comment for the time before.
    int Post(const CStr& text, int kind, HWND parent = nullptr, DWORD flag = 1);
    // Takes the sink (replacing the previous one), opens the log and replays the queue. When the
    // log cannot be opened, message 1565 with the error number is shown instead. Whether the log
    // is open.
    bool SetSink(std::unique_ptr<CLogUIInterface> sink);
    // The time stamp and the text to the sink's history and to the file; nothing for an empty text.
    void WriteLine(const CStr& text);
    // 0, or the error number of the failed open.
    int OpenLogFile();

    bool IsLogOpen() const { return m_file.IsOpen(); }
    CLogUIInterface* GetSink() const { return m_sink.get(); }
    std::size_t GetQueuedCount() const { return m_queue.size(); }

    // IUserMessageService
    int Show(int kind, const CStr& text, HWND parent, DWORD flags) override;
    bool UpdateMessageText(const CStr& oldText, const CStr& newText) override;
    void ShowLogWindow(bool show) override;

private:
    struct SQueued {
        CStr text;
        int kind;
    };
    struct SWaiting {
        CStr text;
        int kind;
        DWORD flag;
    };

    int ShowModal(const CStr& text, int kind, HWND parent, DWORD flag);
    void ShowWaitingMessages();
    void ReplayQueue();
    // The sink's limit within [kMinLogSize, kMaxLogSize].
    DWORD GetLogSizeLimit() const;

    CLogFile m_file;
    std::unique_ptr<CLogUIInterface> m_sink;
    // Sinks replaced while one of their boxes was showing; freed once none is.
    std::vector<std::unique_ptr<CLogUIInterface>> m_retiredSinks;
    std::vector<SQueued> m_queue;
    // Plain messages that arrived while a box was showing.
    std::deque<SWaiting> m_waiting;
    int m_showDepth = 0;
    int m_modalDepth = 0;
    bool m_showingWaiting = false;
};

// The program's one logger, made and installed as the message service on first use; start-up
// asks for it before anything is posted.
CLogger& ProgramLogger();
bool SetLogUISink(std::unique_ptr<CLogUIInterface> sink);

// "LogSize" of section "public" in KiB as bytes, within [400 KiB, 1 GiB]; a value that is not a
// whole number, or one below 400, gives 400 KiB.
DWORD ReadLogSizeLimit(const CIniFile& ini);
