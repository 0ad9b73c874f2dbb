#pragma once
// The lines written to the application log while a recorder lives, for the tests whose only trace
// of a failure is the log. The message service installed before it comes back when it goes.
#include "core/runtime/UserMessage.h"
#include "platform/runtime/TextCodec.h"

#include <string>
#include <vector>

namespace NTestLog {

class CLogRecorder : public IUserMessageService {
public:
    CLogRecorder() : m_previous(InstallUserMessageService(this)) {}
    ~CLogRecorder() override { InstallUserMessageService(m_previous); }
    CLogRecorder(const CLogRecorder&) = delete;
    CLogRecorder& operator=(const CLogRecorder&) = delete;

    int Show(int kind, const CStr& text, HWND, DWORD) override {
        if (kind == UMK_LOG)
            lines.push_back(NPlatform::Utf16ToUtf8(text.Value()));
        return 0;
    }

    bool HasLineStartingWith(const std::string& start) const {
        for (const std::string& line : lines) {
            if (line.rfind(start, 0) == 0)
                return true;
        }
        return false;
    }

    // In the order they were written.
    std::vector<std::string> lines;

private:
    IUserMessageService* m_previous;
};

} // namespace NTestLog
