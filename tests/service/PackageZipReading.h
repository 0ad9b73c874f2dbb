#pragma once
// Reading a written archive back as a person would: unzip's own test, its list of entry names and
// each entry's bytes.
#include "support/ShellCommand.h"

#include <string>
#include <vector>

namespace NPackageTest {

using NShellCommand::Quoted;
using NShellCommand::Shell;

inline bool PassesTest(const std::string& archive) {
    int status = 0;
    Shell("unzip -tqq " + Quoted(archive) + " 2>&1", status);
    return status == 0;
}

inline std::vector<std::string> Entries(const std::string& archive) {
    int status = 0;
    const std::string text = Shell("unzip -Z1 " + Quoted(archive) + " 2>/dev/null", status);
    std::vector<std::string> names;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        names.push_back(text.substr(start, end - start));
    return names;
}

inline std::string Extract(const std::string& archive, const std::string& entry) {
    int status = 0;
    return Shell("unzip -p " + Quoted(archive) + " " + Quoted(entry) + " 2>/dev/null", status);
}

} // namespace NPackageTest
