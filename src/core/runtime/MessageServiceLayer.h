#pragma once
// A message service laid over the one installed before it for as long as it lives: what it does
// not keep for itself goes on to that one, and the earlier one is put back when it goes.
#include "core/runtime/UserMessage.h"

class CMessageServiceLayer : public IUserMessageService {
public:
    CMessageServiceLayer();
    ~CMessageServiceLayer() override;
    CMessageServiceLayer(const CMessageServiceLayer&) = delete;
    CMessageServiceLayer& operator=(const CMessageServiceLayer&) = delete;

    int Show(int kind, const CStr& text, HWND parent, DWORD flags) override;
    bool UpdateMessageText(const CStr& oldText, const CStr& newText) override;
    void ShowLogWindow(bool show) override;

protected:
    // A box that only tells: no question, status line or log line.
    static bool IsPlainBox(int kind);

private:
    IUserMessageService* m_previous;
};
