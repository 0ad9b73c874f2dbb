#pragma once
// The calls through which every subsystem tells the user something. The message service itself
// lives in the application shell, which installs it at start-up; until then (and in tests that
// install none) each call answers as a message queued before start-up would: No for a Yes/No
// question, Cancel for the others, and shows nothing.
#include "core/Str.h"

class CFileSpec;

// Message kinds: 0 log only, 1 modeless message window (not repeated while showing), 2 modeless
// always, 3 OK box, 4 Yes/No, 5 Yes/No/Cancel, 6 OK/Cancel.
enum EUserMessageKind : int {
    UMK_LOG = 0,
    UMK_STATUS_ONCE = 1,
    UMK_STATUS = 2,
    UMK_OK = 3,
    UMK_YES_NO = 4,
    UMK_YES_NO_CANCEL = 5,
    UMK_OK_CANCEL = 6,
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
};

// Not owned; nullptr removes it. Returns the previous service.
IUserMessageService* InstallUserMessageService(IUserMessageService* service);

void PostUserMessage(const CStr& text, HWND parent = nullptr);
void PostUserMessageId(UINT stringId, HWND parent = nullptr);
void PostUserStatus(const CStr& text, DWORD flags = 0);
void PostUserStatusId(UINT stringId, DWORD flags = 0);
void PostLogMessage(const CStr& text);
// Message 1392 with the path, the code and the error's text (the C library's text below 1000,
// string code + 408 from 1000 on); nothing for an empty path.
void PostFileErrorMessage(int code, const CFileSpec& spec);
void PostFileErrorMessage(int code, const CStr& path);
CUserMessage AskUserYesNo(const CStr& text, HWND parent = nullptr);
CUserMessage AskUserYesNoId(UINT stringId, HWND parent = nullptr);
int AskUserYesNoCancel(const CStr& text, HWND parent = nullptr, CUserMessage* message = nullptr);
CUserMessage AskUserOkCancel(const CStr& text, HWND parent = nullptr);

// The text of a file error code as PostFileErrorMessage shows it.
CStr FileErrorText(int code);
