#pragma once
// The running program as a file: its name, and where it stands (the program folder, where its INI
// file, logs and data live).
#include "core/FileSpec.h"
#include "core/Str.h"

// The executable's name without folder or extension.
CStr GetExecutableName();
// The program folder with the executable's name.
CFileSpec GetProgramFileSpec();
// The program's settings file: the program file with the extension INI.
CFileSpec GetProgramIniSpec();
