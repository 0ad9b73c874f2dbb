#pragma once
// The program's one settings file. Every part of the program that reads or writes settings names
// it through this function, so that the program never ends up with two files that differ only in
// the case of their extension.
#include <string>

// "hgporo.INI" in the program folder (UTF-8).
std::string ProgramSettingsPath();
