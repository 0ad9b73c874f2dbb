/*
 * Finds a shared library by file name in at most two folders, loads it and hands back the address
 * of one named function in it. LoadProgramModuleEntry drives the steps: FindModule walks the list
 * from ModuleFolders and takes the first regular file, the loader opens it, and the entry is
 * looked up. A step that fails ends the call with null and a text in error.
 */
#include "platform/runtime/ProgramModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <vector>

#ifndef HGPORO_MODULE_DIR
#define HGPORO_MODULE_DIR ""
#endif

namespace NPlatform {
namespace {

std::vector<std::filesystem::path> ModuleFolders() {
    std::vector<std::filesystem::path> folders;
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        folders.push_back(exe.parent_path());
    // With the macro empty, as it is by default, the list holds at most the executable's folder.
    if (*HGPORO_MODULE_DIR)
        folders.emplace_back(HGPORO_MODULE_DIR);
    return folders;
}

std::filesystem::path FindModule(const std::string& fileName) {
    for (const std::filesystem::path& folder : ModuleFolders()) {
        std::error_code error;
        const std::filesystem::path candidate = folder / fileName;
        if (std::filesystem::is_regular_file(candidate, error))
            return candidate;
    }
    return {};
}

std::string LoaderError() {
    const char* text = ::dlerror();
    return text ? text : "unknown error";
}

} // namespace

void* LoadProgramModuleEntry(const std::string& fileName, const char* entry, EModuleSymbols symbols,
                             std::string& error) {
    const std::filesystem::path path = FindModule(fileName);
    if (path.empty()) {
        error = fileName + " was not found beside the program";
        return nullptr;
    }
    // Bound at once, so a missing symbol fails here with its name rather than later in a call.
    const int mode = RTLD_NOW | (symbols == EModuleSymbols::Global ? RTLD_GLOBAL : RTLD_LOCAL);
    void* module = ::dlopen(path.c_str(), mode);
    if (!module) {
        error = path.string() + " could not be loaded: " + LoaderError();
        return nullptr;
    }
    ::dlerror();
    // The call just before empties the loader's error slot, so a text read after a null address
    // belongs to this look-up.
    void* address = ::dlsym(module, entry);
    if (!address) {
        error = path.string() + " has no entry " + entry + ": " + LoaderError();
        return nullptr;
    }
    return address;
}

} // namespace NPlatform
