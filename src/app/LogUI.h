#pragma once
// The message service's window side: each message shows the way its kind asks (a box that waits
// for the operator, or a message window that stays beside the program), the newest log lines are
// kept for the error-log window, and that window is made when it is first asked for.
#include "app/LogUIInterface.h"

#include <cstddef>
#include <deque>
#include <vector>

class CErrorLogFrame;
class CMessagePost;

class CLogUI : public CLogUIInterface {
public:
    // The lines kept for the error-log window while it does not exist.
    static constexpr std::size_t kHistoryLines = 100;
    static constexpr UINT kNoticeForm = 1071;
    static constexpr UINT kStatusForm = 1072;

    // The log's size limit is "LogSize" of the INI file; caption is the title of the boxes and
    // message windows (the application name).
    CLogUI(const CFileSpec& logFile, const CFileSpec& iniFile, const CStr& caption);
    // Closes the open message windows and the error-log window.
    ~CLogUI() override;
    CLogUI(const CLogUI&) = delete;
    CLogUI& operator=(const CLogUI&) = delete;

    CFileSpec GetLogFile() const override { return m_logFile; }
    DWORD GetLogSizeLimit() const override { return m_sizeLimit; }
    void AddHistoryLine(const CStr& line) override;
    void ShowLogWindow(bool show) override;
    // No main window: nothing is shown (answer 0). A status (kind 1) whose text a message window
    // shows already is not shown again. A question is asked even over an open box: its caller
    // needs the operator's own answer. Answers 0 (Yes, OK), 1 (No), 2 (Cancel).
    int Show(const CStr& text, int kind, HWND parent, DWORD flag) override;
    bool UpdateMessageText(const CStr& oldText, const CStr& newText) override;

    // The message windows register themselves while they are open.
    void AddMessagePost(CMessagePost* post);
    void RemoveMessagePost(CMessagePost* post);
    CMessagePost* FindMessagePost(const CStr& text) const;
    std::size_t GetMessagePostCount() const { return m_posts.size(); }
    // The error-log window tells when its window goes.
    void OnLogFrameGone(CErrorLogFrame* frame);

    CErrorLogFrame* GetLogFrame() const { return m_logFrame; }
    const std::deque<CStr>& GetBufferedLines() const { return m_lines; }
    const CStr& GetCaption() const { return m_caption; }

private:
    bool CreateLogFrame();
    int ShowBox(const CStr& text, int kind, HWND parent);

    CFileSpec m_logFile;
    DWORD m_sizeLimit;
    CStr m_caption;
    int m_boxDepth = 0;
    CErrorLogFrame* m_logFrame = nullptr;
    std::deque<CStr> m_lines;
    std::vector<CMessagePost*> m_posts;
};
