#pragma once
// The running program as a file: its name, and where it stands (the program folder, where its INI
// file, logs and data live).
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"

// The executable's name without folder or extension.
CStr GetExecutableName();
// The program folder with the executable's name.
CFileSpec GetProgramFileSpec();
// The program's settings file: the program file with the extension INI.
CFileSpec GetProgramIniSpec();
