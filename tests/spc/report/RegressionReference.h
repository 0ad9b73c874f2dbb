#pragma once
// scipy's linregress over a regression pair, through the reference script beside the regression
// tests: the expected slope, intercept and correlation coefficient with full precision.
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace NSPCReportTest {

struct SLinregress {
    double slope = 0;
    double intercept = 0;
    double r = 0;
    bool ok = false;
};

inline SLinregress Linregress(const std::vector<double>& xs, const std::vector<double>& ys) {
    const std::filesystem::path script =
        std::filesystem::path(HGPORO_SPC_TEST_DIR) / "report" / "spc_regression_reference.py";
    // The system interpreter, which carries scipy.
    const char* python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    std::ostringstream command;
    command.precision(17);
    command << python << " '" << script.string() << "' " << xs.size();
    for (double v : xs)
        command << ' ' << v;
    for (double v : ys)
        command << ' ' << v;
    SLinregress result;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.str().c_str(), "r"), pclose);
    if (!pipe)
        return result;
    std::string output;
    std::array<char, 256> buffer{};
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe.get()))
        output += buffer.data();
    std::istringstream lines(output);
    result.ok = static_cast<bool>(lines >> result.slope >> result.intercept >> result.r);
    return result;
}

} // namespace NSPCReportTest
