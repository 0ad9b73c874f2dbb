#pragma once
// Where the program keeps its own files: the one folder every INI, log and data path starts from.
#include <string>

namespace NPlatform {

// The folder that holds the INI file, the logs and the data folders (UTF-8): the one named by
// HGPORO_HOME when that is set and not empty, else the folder of the executable. Always absolute.
std::string ProgramFolder();

// A path given on a command line or in the environment (UTF-8), made absolute against the current
// folder: the catalogue treats a path without a root as one beginning at the root.
std::string AbsoluteFromCurrentFolder(const std::string& path);

} // namespace NPlatform
