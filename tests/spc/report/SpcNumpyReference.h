#pragma once
// numpy's statistics of a control chart's series, through the reference script beside the tests:
// an independent figure for the chart's mean, deviation, coefficient of variation and count.
#include "tests/spc/report/PythonReference.h"

#include <cstddef>
#include <sstream>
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
    std::istringstream lines(RunReferenceScript("spc_statistics_reference.py", values));
    SNumpy result;
    result.ok =
        static_cast<bool>(lines >> result.mean >> result.deviation >> result.variation >> result.count);
    return result;
}

} // namespace NSPCReportTest
