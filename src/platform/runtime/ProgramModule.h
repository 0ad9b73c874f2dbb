#pragma once
// Parts of the program kept in modules of their own (the script engine, wave playback), so that
// the large libraries they need are loaded when first used instead of at every start. A module is
// looked for beside the executable, then in the folder the build writes modules to (test and
// benchmark programs run from folders of their own). A loaded module stays for the whole run.
#include <string>

namespace NPlatform {

enum class EModuleSymbols {
    Local,
    // The module's symbols, and those of the libraries it brings, serve every library loaded
    // after it: extension modules of the embedded interpreter expect the interpreter's.
    Global,
};

// The address of the function `entry` in the module file `fileName`; null, with the reason in
// `error` (UTF-8), when the module is not found, does not load or has no such entry.
void* LoadProgramModuleEntry(const std::string& fileName, const char* entry, EModuleSymbols symbols,
                             std::string& error);

} // namespace NPlatform
