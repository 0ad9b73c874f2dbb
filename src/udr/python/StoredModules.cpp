// The module source that a script job compiles; the two texts themselves are generated from the
// Python files at build time.
#include "udr/python/StoredModules.h"

std::string NStoredModules::Source() {
    const std::string_view report = ReportModule();
    const std::string_view control = ControlPart();
    std::string source;
    source.reserve(report.size() + control.size());
    source.append(report);
    source.append(control);
    return source;
}
