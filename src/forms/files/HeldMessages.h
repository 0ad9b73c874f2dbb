#pragma once
// Holds back what the user would be shown while it is installed (log entries still reach the log),
// for code that reads many files at once and must not stop at a box for each one it cannot read.
#include "core/runtime/UserMessage.h"

#include <vector>

class CHeldMessages : public IUserMessageService {
public:
    CHeldMessages();
    ~CHeldMessages() override;
    CHeldMessages(const CHeldMessages&) = delete;
    CHeldMessages& operator=(const CHeldMessages&) = delete;

    int Show(int kind, const CStr& text, HWND parent, DWORD flags) override;
    const std::vector<CStr>& Held() const { return m_held; }

private:
    IUserMessageService* m_previous;
    std::vector<CStr> m_held;
};
