#pragma once
// A log sink for tests: answers from a script, and notes what it was asked to show and to keep.
#include "app/LogUIInterface.h"

#include <deque>
#include <functional>
#include <vector>

struct SShownMessage {
    CStr text;
    int kind;
    DWORD flag;
};

// Outlives the sink, which the logger owns.
struct SSinkRecord {
    std::vector<SShownMessage> shown;
    std::vector<CStr> history;
    std::deque<int> answers;
    // Runs inside Show, as code run by the loop of an open box would.
    std::function<void(const CStr& text)> whileShowing;
    bool logWindowShown = false;
};

class CLogSinkDouble : public CLogUIInterface {
public:
    CLogSinkDouble(SSinkRecord& record, CFileSpec logFile, DWORD limit)
        : m_record(record), m_logFile(std::move(logFile)), m_limit(limit) {}

    CFileSpec GetLogFile() const override { return m_logFile; }
    DWORD GetLogSizeLimit() const override { return m_limit; }
    void AddHistoryLine(const CStr& line) override { m_record.history.push_back(line); }
    void ShowLogWindow(bool show) override { m_record.logWindowShown = show; }
    int Show(const CStr& text, int kind, HWND, DWORD flag) override {
        m_record.shown.push_back({text, kind, flag});
        if (m_record.whileShowing)
            m_record.whileShowing(text);
        if (kind == 0 || m_record.answers.empty())
            return 0;
        const int answer = m_record.answers.front();
        m_record.answers.pop_front();
        return answer;
    }
    bool UpdateMessageText(const CStr& oldText, const CStr& newText) override {
        for (SShownMessage& message : m_record.shown) {
            if (message.kind <= 2 && message.text == oldText) {
                message.text = newText;
                return true;
            }
        }
        return false;
    }

private:
    SSinkRecord& m_record;
    CFileSpec m_logFile;
    DWORD m_limit;
};
