#pragma once
// The messages a document's opening would show, held while a run's samples are opened: when the
// document cannot be taken, the operator hears one message saying why, and what the opening had to
// say goes to the application log; otherwise the held messages are shown as they came. Questions
// are never held: they reach the operator at once.
#include "core/runtime/UserMessage.h"

#include <vector>

class CHeldUserMessages : public IUserMessageService {
public:
    // Installs itself as the message service until Release, Drop or its end.
    CHeldUserMessages();
    // What was neither released nor dropped is shown.
    ~CHeldUserMessages() override;
    CHeldUserMessages(const CHeldUserMessages&) = delete;
    CHeldUserMessages& operator=(const CHeldUserMessages&) = delete;

    int Show(int kind, const CStr& text, HWND parent, DWORD flags) override;
    bool UpdateMessageText(const CStr& oldText, const CStr& newText) override;
    void ShowLogWindow(bool show) override;

    // The previous service back, then every held message shown through it in order.
    void Release();
    // The previous service back, then every held message written to the application log only.
    void Drop();

private:
    struct SHeld {
        int kind;
        CStr text;
        HWND parent;
        DWORD flags;
    };
    void Uninstall();

    IUserMessageService* m_previous;
    bool m_installed = true;
    std::vector<SHeld> m_held;
};
