#pragma once
// numpy's statistics of a control chart's series, through the reference script beside the tests:
// an independent figure for the chart's mean, deviation, coefficient of variation and count.
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace NSPCReportTest {

struct SNumpy {
    double mean = 0;
    double deviation = 0;
    double variation = 0;
    std::size_t count = 0;
    bool ok = false;
};

inline SNumpy Numpy(const std::vector<double>& values) {
    const std::filesystem::path script =
        std::filesystem::path(HGPORO_SPC_TEST_DIR) / "report" / "spc_statistics_reference.py";
    // The system interpreter, which carries numpy.
    const char* python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    std::ostringstream command;
    command.precision(17);
    command << python << " '" << script.string() << "'";
    for (double v : values)
        command << ' ' << v;
    SNumpy result;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.str().c_str(), "r"), pclose);
    if (!pipe)
        return result;
    std::string output;
    std::array<char, 256> buffer{};
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe.get()))
        output += buffer.data();
    std::istringstream lines(output);
    result.ok =
        static_cast<bool>(lines >> result.mean >> result.deviation >> result.variation >> result.count);
    return result;
}

} // namespace NSPCReportTest
