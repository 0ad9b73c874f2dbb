/*
 * Passes messages, status lines, log lines and questions to one installed service. Each public
 * function ends in Show, which calls the service or, without one, falls back on UnshownAnswer so
 * that callers still get a reply and never wait. Empty texts are dropped before they get that far.
 */
#include "core/UserMessage.h"

#include <boost/format.hpp>
#include <cstring>

namespace {

// Returned by reference so that InstallUserMessageService can replace the pointer. The service is
// not owned or deleted here.
IUserMessageService*& Service() {
    static IUserMessageService* service = nullptr;
    return service;
}

// The answer a message gets when no service is there to show it.
int UnshownAnswer(int kind) {
    switch (kind) {
    case UMK_YES_NO:
        return 1;
    case UMK_YES_NO_CANCEL:
    case UMK_OK_CANCEL:
        return 2;
    default:
        return 0;
    }
}

int Show(int kind, const CStr& text, HWND parent, DWORD flags = 0) {
    if (IUserMessageService* service = Service())
        return service->Show(kind, text, parent, flags);
    return UnshownAnswer(kind);
}

CUserMessage Ask(int kind, const CStr& text, HWND parent) {
    // An empty question is not shown, and the caller gets the answer a new CUserMessage starts
    // with.
    CUserMessage message;
    if (!text.IsEmpty())
        message.answer = Show(kind, text, parent);
    return message;
}

constexpr UINT kFileErrorMessage = 1392;
constexpr int kFileErrorStringOffset = 408;

} // namespace

// Hands back the former service so that the caller can reinstall it later; null takes the service
// away.
IUserMessageService* InstallUserMessageService(IUserMessageService* service) {
    IUserMessageService* previous = Service();
    Service() = service;
    return previous;
}

void PostUserMessage(const CStr& text, HWND parent) {
    if (!text.IsEmpty())
        Show(UMK_OK, text, parent);
}

void PostUserMessageId(UINT stringId, HWND parent) { PostUserMessage(CStr(stringId), parent); }

void PostUserStatus(const CStr& text, DWORD flags) {
    if (!text.IsEmpty())
        Show(UMK_STATUS_ONCE, text, nullptr, flags);
}

void PostUserStatusId(UINT stringId, DWORD flags) { PostUserStatus(CStr(stringId), flags); }

void PostLogMessage(const CStr& text) {
    if (!text.IsEmpty())
        Show(UMK_LOG, text, nullptr);
}

CStr FileErrorText(int code) {
    // Codes below 1000 are read as C runtime error numbers. Higher ones select a string resource
    // at a fixed distance: 1000 gives string 1408.
    if (code < 1000) {
        CStr text;
        text = std::strerror(code);
        return text;
    }
    return CStr(static_cast<UINT>(code + kFileErrorStringOffset));
}

void PostFileErrorMessage(int code, const CStr& path) {
    if (path.IsEmpty())
        return;
    // The resource text takes its arguments in this order: path, code, then the error text.
    Show(UMK_OK, CStr(FormatFromResource(kFileErrorMessage) % path % code % FileErrorText(code)), nullptr);
}

CUserMessage AskUserYesNo(const CStr& text, HWND parent) { return Ask(UMK_YES_NO, text, parent); }

CUserMessage AskUserYesNoId(UINT stringId, HWND parent) { return AskUserYesNo(CStr(stringId), parent); }

int AskUserYesNoCancel(const CStr& text, HWND parent, CUserMessage* message) {
    const CUserMessage answer = Ask(UMK_YES_NO_CANCEL, text, parent);
    // The message pointer is optional; the answer is returned either way.
    if (message)
        *message = answer;
    return answer.answer;
}

CUserMessage AskUserOkCancel(const CStr& text, HWND parent) { return Ask(UMK_OK_CANCEL, text, parent); }
