#pragma once
// The two Python texts that every report script runs in: the report module and its control
// part. They are built into the program from qvn.py and qvncontrol.py beside this header, so
// the program compiles exactly the files that the module's own tests run.
#include <string>
#include <string_view>

namespace NStoredModules {

// The report module: the builders, the accessors and the module's state.
std::string_view ReportModule();
// The control part, which uses the report module's names and so only compiles after it.
std::string_view ControlPart();
// The source of the module "qvn": the report module followed by the control part.
std::string Source();

} // namespace NStoredModules
