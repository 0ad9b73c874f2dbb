/*
 * Sends messages, questions and log lines to one replaceable service, and turns file and socket
 * error codes into text for the same route. The calls that post or ask pick a message kind and end
 * in Show, which asks the service held by Service() or, without one, takes the answer from
 * UnshownAnswer. Text calls drop an empty text before they get there, while string identifier
 * calls do not. Nothing is queued, so a message sent before InstallUserMessageService is not shown
 * later.
 */
#include "core/runtime/UserMessage.h"

#include "platform/net/AsyncSocket.h"
#include "platform/runtime/LogNote.h"
#include "platform/runtime/RegularFile.h"

#include <array>
#include <boost/format.hpp>
#include <cstring>

namespace {

// Returned by reference so that InstallUserMessageService can replace the pointer; as a local
// static it is also ready for a call made while other globals are still being built.
IUserMessageService*& Service() {
    static IUserMessageService* service = nullptr;
    return service;
}

// Every call but the modeless ones passes 1: the sink reads the flag only for message windows.
constexpr DWORD kDefaultFlags = 1;

int Show(int kind, const CStr& text, HWND parent, DWORD flags = kDefaultFlags) {
    if (IUserMessageService* service = Service())
        return service->Show(kind, text, parent, flags);
    return UnshownAnswer(kind);
}

CUserMessage AskAlways(int kind, const CStr& text, HWND parent) {
    CUserMessage message;
    message.answer = Show(kind, text, parent);
    return message;
}

// An empty text yields the default answer 3, for which IsYes, IsNo and IsCancel are all false,
// whereas a question without a service gets 1 or 2. A caller must therefore not take "not No" for
// Yes.
CUserMessage Ask(int kind, const CStr& text, HWND parent) {
    if (text.IsEmpty())
        return CUserMessage();
    return AskAlways(kind, text, parent);
}

constexpr UINT kFileErrorMessage = 1392;
constexpr UINT kFileErrorWithoutReason = 1393;
constexpr UINT kNoReasonRecorded = 1391;
// Codes from 1000 on map to strings by this fixed distance: kFileErrorReadOnlyHold, 1009, gives
// string 1417.
constexpr int kFileErrorStringOffset = 408;
// "It is a pipe, a socket or a device, not a plain file; only plain files are opened."
constexpr UINT kNotAPlainFile = 1421;
constexpr UINT kSystemErrorFormat = 3151;

// The lookup compares ids, so the order is free, but the array size must grow with a new entry.
constexpr std::array<SSocketCallName, 15> kSocketCallNames = {{
    {0, u"Accept"},
    {1, u"Bind"},
    {2, u"CloseSocket"},
    {3, u"Connect"},
    {4, u"IoctlSocket"},
    {5, u"Listen"},
    {6, u"Recv"},
    {7, u"Send"},
    {8, u"SendTo"},
    {9, u"GetSockOpt"},
    {10, u"SetSockOpt"},
    {11, u"Socket"},
    {12, u"WSAStartup"},
    {13, u"WSAAsyncSelect"},
    {14, u"WSACleanup"},
}};

} // namespace

IUserMessageService* InstallUserMessageService(IUserMessageService* service) {
    IUserMessageService* previous = Service();
    // Set before the sink, so that a note arriving at once already finds the new service.
    Service() = service;
    // The platform layer's notes go to the log from now on.
    if (service)
        NPlatform::InstallLogNoteSink(
            [](std::u16string_view text) { PostLogMessage(CStr(std::u16string(text))); });
    else
        NPlatform::InstallLogNoteSink(nullptr);
    return previous;
}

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

void PostUserMessage(const CStr& text, HWND parent) {
    if (!text.IsEmpty())
        Show(UMK_OK, text, parent);
}

void PostUserMessageId(UINT stringId, HWND parent) {
    Show(UMK_OK, CStr(stringId), parent);
}

void PostUserInfoId(UINT stringId, HWND parent) {
    Show(UMK_INFO, CStr(stringId), parent);
}

void PostUserNotice(const CStr& text, DWORD flags) {
    if (!text.IsEmpty())
        Show(UMK_STATUS, text, nullptr, flags);
}

void PostUserStatus(const CStr& text, DWORD flags) {
    if (!text.IsEmpty())
        Show(UMK_STATUS_ONCE, text, nullptr, flags);
}

void PostUserStatusId(UINT stringId, DWORD flags) {
    Show(UMK_STATUS_ONCE, CStr(stringId), nullptr, flags);
}

void PostLogMessage(const CStr& text) {
    if (!text.IsEmpty())
        Show(UMK_LOG, text, nullptr);
}

CStr FileErrorText(int code) {
    // The C library's text for 0 reads "Success".
    if (code == 0)
        return CStr(kNoReasonRecorded);
    // Tested before the split at 1000, so this code gets its own text whichever side its value
    // falls on.
    if (code == NPlatform::kNotRegularFile)
        return CStr(kNotAPlainFile);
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
    if (code == 0) {
        Show(UMK_OK, CStr(FormatFromResource(kFileErrorWithoutReason) % path), nullptr);
        return;
    }
    Show(UMK_OK, CStr(FormatFromResource(kFileErrorMessage) % path % code % FileErrorText(code)), nullptr);
}

CUserMessage AskUserYesNo(const CStr& text, HWND parent) {
    return Ask(UMK_YES_NO, text, parent);
}

CUserMessage AskUserYesNoId(UINT stringId, HWND parent) {
    return AskAlways(UMK_YES_NO, CStr(stringId), parent);
}

// The caller's message is filled on every path, with answer 3 when the text was empty and nothing
// was asked.
int AskUserYesNoCancel(const CStr& text, HWND parent, CUserMessage* message) {
    const CUserMessage answer = Ask(UMK_YES_NO_CANCEL, text, parent);
    if (message)
        *message = answer;
    return answer.answer;
}

CUserMessage AskUserOkCancel(const CStr& text, HWND parent) {
    return Ask(UMK_OK_CANCEL, text, parent);
}

bool UpdateUserMessageText(const CStr& oldText, const CStr& newText) {
    IUserMessageService* service = Service();
    return service && service->UpdateMessageText(oldText, newText);
}

bool IsUserMessageShown(const CStr& text) {
    // Replacing a text by itself leaves the window as it was, and the result tells whether one was
    // found.
    return UpdateUserMessageText(text, text);
}

void ShowErrorLogWindow(bool show) {
    if (IUserMessageService* service = Service())
        service->ShowLogWindow(show);
}

std::span<const SSocketCallName> SocketCallNames() {
    return kSocketCallNames;
}

const WCHAR* FindSocketCallName(int id) {
    for (const SSocketCallName& entry : kSocketCallNames) {
        if (entry.id == id)
            return entry.name;
    }
    return nullptr;
}

CStr FormatSystemErrorText(int code) {
    CStr systemText;
    systemText = NPlatform::SocketErrorText(code);
    return CStr(FormatFromResource(kSystemErrorFormat) % code % systemText);
}

CStr GetSocketErrorText(int code) {
    // Would-block is no failure on a non-blocking socket, only a sign that the call cannot finish
    // yet.
    if (code == 0 || code == WSAEWOULDBLOCK)
        return CStr();
    return FormatSystemErrorText(code);
}

void PostSocketErrorMessage(int code, int socketCallId) {
    const WCHAR* call = FindSocketCallName(socketCallId);
    if (!call)
        return;
    // Empty for a code that is no failure; the test below then keeps a bare call name out of the
    // log.
    const CStr text = GetSocketErrorText(code);
    if (text.IsEmpty())
        return;
    CStr line(CStr(call), CStr(u" - "));
    line += text;
    PostLogMessage(line);
}
