#pragma once
// scipy's linregress over a regression pair, through the reference script beside the regression
// tests: the expected slope, intercept and correlation coefficient with full precision.
#include "tests/spc/report/PythonReference.h"

#include <sstream>
#include <vector>

namespace NSPCReportTest {

struct SLinregress {
    double slope = 0;
    double intercept = 0;
    double r = 0;
    bool ok = false;
};

inline SLinregress Linregress(const std::vector<double>& xs, const std::vector<double>& ys) {
    // The count of pairs, then the xs, then the ys.
    std::vector<double> arguments{static_cast<double>(xs.size())};
    arguments.insert(arguments.end(), xs.begin(), xs.end());
    arguments.insert(arguments.end(), ys.begin(), ys.end());
    std::istringstream lines(RunReferenceScript("spc_regression_reference.py", arguments));
    SLinregress result;
    result.ok = static_cast<bool>(lines >> result.slope >> result.intercept >> result.r);
    return result;
}

} // namespace NSPCReportTest
