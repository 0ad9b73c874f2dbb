#pragma once
// The calls through which every subsystem tells the user something. The message service itself
// lives in the application shell, which installs it at start-up; until then (and in tests that
// install none) each call answers as a message queued before start-up would: No for a Yes/No
// question, Cancel for the others, and shows nothing.
//
// Calls that take a text ignore an empty one; calls that take a string identifier post its text
// even when it is empty.
#include "core/text/Str.h"

#include <span>

class CFileSpec;

// Message kinds: 0 log only, 1 modeless message window (not repeated while showing), 2 modeless
// always, 3 OK box, 4 Yes/No, 5 Yes/No/Cancel, 6 OK/Cancel, 7 OK box that tells of work done (no
// warning). Any other kind shows like 3.
enum EUserMessageKind : int {
    UMK_LOG = 0,
    UMK_STATUS_ONCE = 1,
    UMK_STATUS = 2,
    UMK_OK = 3,
    UMK_YES_NO = 4,
    UMK_YES_NO_CANCEL = 5,
    UMK_OK_CANCEL = 6,
    UMK_INFO = 7,
};

// Answers: 0 Yes or OK, 1 No, 2 Cancel, 3 not asked.
class CUserMessage {
public:
    int answer = 3;
    bool IsYes() const { return answer == 0; }
    bool IsNo() const { return answer == 1; }
    bool IsCancel() const { return answer == 2; }
};

// What the shell installs. Show returns the answer (0, 1 or 2).
class IUserMessageService {
public:
    virtual ~IUserMessageService() = default;
    virtual int Show(int kind, const CStr& text, HWND parent, DWORD flags) = 0;
    // Changes the text of the open modeless message window showing oldText; whether one was found.
    virtual bool UpdateMessageText(const CStr& /*oldText*/, const CStr& /*newText*/) { return false; }
    virtual void ShowLogWindow(bool /*show*/) {}
};

// Not owned; nullptr removes it. Returns the previous service.
IUserMessageService* InstallUserMessageService(IUserMessageService* service);

// The answer a message gets when nobody can be asked: No for Yes/No, Cancel for Yes/No/Cancel and
// OK/Cancel, 0 otherwise.
int UnshownAnswer(int kind);

void PostUserMessage(const CStr& text, HWND parent = nullptr);
void PostUserMessageId(UINT stringId, HWND parent = nullptr);
// An OK box that tells of something done as asked, not of a fault.
void PostUserInfoId(UINT stringId, HWND parent = nullptr);
// flags chooses the message window's form.
void PostUserNotice(const CStr& text, DWORD flags = 0);
void PostUserStatus(const CStr& text, DWORD flags = 0);
void PostUserStatusId(UINT stringId, DWORD flags = 0);
void PostLogMessage(const CStr& text);
// File error code of a write a document refused because it holds its file for reading only.
constexpr int kFileErrorReadOnlyHold = 1009;
// Message 1392 with the path, the code and the error's text (the C library's text below 1000,
// string code + 408 from 1000 on); nothing for an empty path. Code 0 (no reason recorded) gives
// message 1393 with the path alone.
void PostFileErrorMessage(int code, const CFileSpec& spec);
void PostFileErrorMessage(int code, const CStr& path);
CUserMessage AskUserYesNo(const CStr& text, HWND parent = nullptr);
CUserMessage AskUserYesNoId(UINT stringId, HWND parent = nullptr);
int AskUserYesNoCancel(const CStr& text, HWND parent = nullptr, CUserMessage* message = nullptr);
CUserMessage AskUserOkCancel(const CStr& text, HWND parent = nullptr);

// False without a service, or when no modeless message window shows oldText.
bool UpdateUserMessageText(const CStr& oldText, const CStr& newText);
// Whether a modeless message window showing text is open.
bool IsUserMessageShown(const CStr& text);
void ShowErrorLogWindow(bool show);

// The text of a file error code as PostFileErrorMessage shows it; for 0, that no reason was recorded;
// for the platform's refusal of a pipe or a device, that only plain files are opened.
CStr FileErrorText(int code);

// The socket calls the link stack names by number when one fails.
struct SSocketCallName {
    int id;
    const WCHAR* name;
};
std::span<const SSocketCallName> SocketCallNames();
// Null for an id outside the table.
const WCHAR* FindSocketCallName(int id);

// Logs "<call> - <text of the code>"; nothing for codes 0 and 10035 (would block), nor for a call
// id outside the table.
void PostSocketErrorMessage(int code, int socketCallId);
// Empty for 0 and 10035, else FormatSystemErrorText(code).
CStr GetSocketErrorText(int code);
// String 3151 with the code and the system's text for it.
CStr FormatSystemErrorText(int code);
