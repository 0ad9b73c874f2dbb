#pragma once
// A link someone put where a run leaves its note in the program folder is the same trap for an
// analysis and for a service test, and their tests lay it the same way: a note name a run of the
// file really takes, a target that is another user's file or a folder, and a look at the target
// that follows no link, so that a run is seen to make its note new and leave the target alone.
#include "platform/runtime/FileIdentity.h"
#include "platform/runtime/ProgramFolder.h"
#include "runs/samples/UnfinishedRuns.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

namespace NNoteLinkCases {

// The owner a file of another user gets where a test may give it one (as root).
constexpr uid_t kOtherUser = 4242;

// What a file or folder is, looked at without following a link: kind, owner, mode and content.
struct SLinkTarget {
    std::filesystem::file_type type = std::filesystem::file_type::none;
    uid_t owner = 0;
    mode_t mode = 0;
    std::string content;

    bool operator==(const SLinkTarget& other) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const SLinkTarget& target) {
    return os << "type " << static_cast<int>(target.type) << ", owner " << target.owner << ", mode "
              << std::oct << target.mode << std::dec << ", content \"" << target.content << "\"";
}

inline SLinkTarget LookAtLinkTarget(const std::string& path) {
    namespace fs = std::filesystem;
    SLinkTarget target;
    target.type = fs::symlink_status(path).type();
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
        target.owner = info.st_uid;
        target.mode = info.st_mode & 07777;
    }
    if (target.type == fs::file_type::regular) {
        std::ifstream in(path, std::ios::binary);
        target.content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else if (target.type == fs::file_type::directory) {
        for (const auto& entry : fs::directory_iterator(path))
            target.content += entry.path().filename().string() + "\n";
    }
    return target;
}

enum class ELinkTarget { OthersFile, Folder };

struct SLinkCase {
    const char* name;
    ELinkTarget target;
};

inline void PrintTo(const SLinkCase& c, std::ostream* os) {
    *os << c.name;
}

inline std::vector<SLinkCase> LinkCases() {
    return {{"ToAnotherUsersFile", ELinkTarget::OthersFile}, {"ToAFolder", ELinkTarget::Folder}};
}

inline std::string LinkCaseName(const ::testing::TestParamInfo<SLinkCase>& info) {
    return info.param.name;
}

// The program folder's folder of run notes.
inline std::string NotesFolder() {
    return NPlatform::ProgramFolder() + "/unfinished";
}

// The name the program folder gives the note of a run of the file: the one a run of it leaves.
inline std::string NoteNameOf(const std::string& path) {
    const CUnfinishedRuns runs;
    runs.Begin(path, NPlatform::FileIdentityOf(path), "", 1);
    std::string name;
    for (const auto& entry : std::filesystem::directory_iterator(NotesFolder())) {
        if (entry.path().extension() == ".run")
            name = entry.path().string();
    }
    runs.End(path);
    return name;
}

// The link's target of the kind, made in the home folder: a file only its owner may read (another
// user's as root), or a folder with a file in it.
inline std::string MakeLinkTarget(ELinkTarget kind, const std::string& home) {
    if (kind == ELinkTarget::Folder) {
        const std::string folder = home + "/folder";
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/inside.txt") << "a file in the folder";
        return folder;
    }
    const std::string file = home + "/private.txt";
    std::ofstream(file) << "another user's own file";
    ::chmod(file.c_str(), 0600);
    if (::geteuid() == 0)
        EXPECT_EQ(::chown(file.c_str(), kOtherUser, kOtherUser), 0);
    return file;
}

// What a run left: any note, and any hidden file beside the run's file in its folder.
inline std::vector<std::string> LeftOver(const std::string& fileFolder) {
    std::vector<std::string> left;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(NotesFolder(), ec))
        left.push_back(entry.path().string());
    for (const auto& entry : std::filesystem::directory_iterator(fileFolder, ec)) {
        if (entry.path().filename().string().front() == '.')
            left.push_back(entry.path().string());
    }
    return left;
}

} // namespace NNoteLinkCases
