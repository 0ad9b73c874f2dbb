#pragma once
// Opening things outside the program the way the desktop does: a web address in the user's
// browser, a document with the application the desktop associates with it, a program by
// starting it. Nothing goes through a shell: a program is started with an argument vector, and
// documents and addresses go to the desktop's own opener.
//
// The answers follow the shell's convention: above 32 means opened, 32 or below is the reason
// it was not.
#include <functional>
#include <string>

namespace NPlatform {

enum EShellOpenResult : int {
    SHELL_OPEN_FILE_NOT_FOUND = 2,
    SHELL_OPEN_NO_ASSOCIATION = 31,
    SHELL_OPEN_DONE = 42,
};

// A local file (UTF-8 path): an executable file is started as a program without arguments;
// anything else opens in the application the desktop associates with it.
int ShellOpenFile(const std::string& path);
// A web address (or any URL the desktop can open).
int ShellOpenUrl(const std::string& url);

// Where tests send the requests instead (target, whether it is a URL); answers the result.
// Installing null restores the desktop. Answers the opener that was installed.
using TShellOpener = std::function<int(const std::string& target, bool isUrl)>;
TShellOpener InstallShellOpener(TShellOpener opener);

} // namespace NPlatform
