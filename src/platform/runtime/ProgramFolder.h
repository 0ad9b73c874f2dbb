#pragma once
// Where the program keeps its own files: the one folder every INI, log and data path starts from.
#include <string>

namespace NPlatform {

// The folder that holds the INI file, the logs and the data folders (UTF-8): the one named by
// HGPORO_HOME when that is set and not empty, else the folder of the executable.
std::string ProgramFolder();

} // namespace NPlatform
