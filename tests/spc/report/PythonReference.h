#pragma once
// Runs a reference script beside the report tests with the system interpreter (which carries numpy
// and scipy) and hands back what it printed: the independent figures the reports are checked
// against.
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace NSPCReportTest {

// The script's output, run with the arguments (at full precision); empty when it could not run.
inline std::string RunReferenceScript(const char* scriptName, const std::vector<double>& arguments) {
    const std::filesystem::path script = std::filesystem::path(HGPORO_SPC_TEST_DIR) / "report" / scriptName;
    const char* python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    std::ostringstream command;
    command.precision(17);
    command << python << " '" << script.string() << "'";
    for (double v : arguments)
        command << ' ' << v;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.str().c_str(), "r"), pclose);
    if (!pipe)
        return {};
    std::string output;
    std::array<char, 256> buffer{};
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe.get()))
        output += buffer.data();
    return output;
}

} // namespace NSPCReportTest
