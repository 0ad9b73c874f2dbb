#pragma once
// Running a shell command from a test, for tools that read back what the program wrote (unzip,
// say): a text quoted for the shell, and the command's standard output with its exit status.
#include <cstdio>
#include <string>

namespace NShellCommand {

inline std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The command's standard output; its exit status goes to status.
inline std::string Shell(const std::string& command, int& status) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        status = -1;
        return output;
    }
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    status = ::pclose(pipe);
    return output;
}

} // namespace NShellCommand
