/*
 * Turns a bare file name into a full path and reads or writes the file there. ProgramCopy and
 * UserCopy build the two candidate paths, PathToRead chooses between them on each call, and no
 * path is kept here between calls. Reading prefers the user's copy while writing tries the program
 * folder first, so the order of steps in Save is what keeps the two copies consistent.
 */
#include "reportsys/style/UserDataFile.h"

#include "platform/runtime/Environment.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/ProgramFolder.h"
#include "platform/runtime/RegularFile.h"

#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <system_error>

namespace NReportFiles {

namespace {

// Only an absolute value counts, as the XDG rules say.
std::string UserFolder() {
    if (std::optional<std::string> config = NPlatform::GetEnvironment("XDG_CONFIG_HOME");
        config && !config->empty() && config->front() == '/')
        return *config + "/hgporo";
    if (std::optional<std::string> home = NPlatform::GetEnvironment("HOME"); home && !home->empty())
        return *home + "/.config/hgporo";
    return {};
}

// An empty folder gives the bare name, and a folder that already ends in a slash gets no second
// one.
std::string Join(const std::string& folder, std::string_view name) {
    if (folder.empty())
        return std::string(name);
    if (folder.back() == '/')
        return folder + std::string(name);
    return folder + "/" + std::string(name);
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && NPlatform::PathExists(path, ec);
}

} // namespace

std::string ProgramCopy(std::string_view name) {
    return Join(NPlatform::ProgramFolder(), name);
}

std::string UserCopy(std::string_view name) {
    // An empty folder must not reach Join, which would make a path relative to the current
    // directory; Save and Exists test for the empty result.
    const std::string folder = UserFolder();
    return folder.empty() ? std::string() : Join(folder, name);
}

std::string PathToRead(std::string_view name) {
    const std::string user = UserCopy(name);
    return Exists(user) ? user : ProgramCopy(name);
}

bool Save(std::string_view name, std::string_view bytes) {
    const std::string user = UserCopy(name);
    if (NPlatform::WriteFileAtomic(ProgramCopy(name), bytes)) {
        std::error_code ec;
        // The user's copy goes only after the new one is written, so a failed write leaves it
        // readable.
        if (Exists(user))
            NPlatform::RemoveFile(user, ec);
        return true;
    }
    if (user.empty())
        return false;
    std::error_code ec;
    // The error code is not examined: without the folder the write below fails and gives the
    // answer.
    std::filesystem::create_directories(std::filesystem::path(user).parent_path(), ec);
    return NPlatform::WriteFileAtomic(user, bytes);
}

bool Load(std::string_view name, std::size_t limit, std::string& bytes) {
    int openError = 0;
    const std::unique_ptr<std::iostream> file =
        NPlatform::OpenRegularFile(PathToRead(name), false, openError);
    if (!file)
        return false;
    // The buffer is made limit bytes long, then cut to what was read. A file shorter than that
    // sets eof and fail but not bad, so with a limit of 100 a 40-byte file gives 40 bytes and
    // true.
    bytes.assign(limit, '\0');
    file->read(bytes.data(), static_cast<std::streamsize>(limit));
    bytes.resize(static_cast<std::size_t>(file->gcount()));
    return !file->bad();
}

} // namespace NReportFiles
