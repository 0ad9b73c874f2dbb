#include "platform/window/FolderNamesLook.h"

#include "platform/runtime/FileSystem.h"
#include "platform/window/WaitCursor.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace NPlatform {

using SClock = std::chrono::steady_clock;
using EAnswer = CFolderNamesLook::EAnswer;

// One look at a folder; shared by its thread and the commands that wait for it, whichever goes last
// frees it.
struct CFolderNamesLook::SLook {
    explicit SLook(std::string path) : folder(std::move(path)) {}

    // Notes that the file system answered a call.
    void Answered() {
        const std::lock_guard lock(mutex);
        lastAnswer = SClock::now();
    }

    const std::string folder;
    mutable std::mutex mutex;
    bool done = false;
    EAnswer answer = EAnswer::kNoAnswer;
    std::vector<std::string> names;
    // When the file system last answered one of the look's calls.
    SClock::time_point lastAnswer = SClock::time_point::min();
};

namespace {

// How often a waiting command looks whether the look has ended or been silent too long.
constexpr int kWaitTickMs = 5;

// Never destroyed: a thread the system holds may still look at it while the program ends.
struct SLookRegistry {
    std::mutex mutex;
    // The looks that run, by folder.
    std::map<std::string, std::weak_ptr<CFolderNamesLook::SLook>> running;
    std::atomic<int> threads{0};
};

SLookRegistry& LookRegistry() {
    static auto* registry = new SLookRegistry;
    return *registry;
}

// The folder opened for looking, each step of its path one call of the file system whose answer is
// noted. Invalid when the path leads to nothing.
CDescriptor OpenPath(CFolderNamesLook::SLook& look) {
    return OpenPathStepByStep(look.folder, O_PATH, [&look] { look.Answered(); });
}

// The names of the folder's entries, read a part at a time.
EAnswer ReadNames(CFolderNamesLook::SLook& look, std::vector<std::string>& names) {
    CDescriptor at = OpenPath(look);
    if (!at.Valid())
        return EAnswer::kNoFolder;
    struct stat status = {};
    const bool isFolder = ::fstat(at.Get(), &status) == 0 && S_ISDIR(status.st_mode);
    look.Answered();
    if (!isFolder)
        return EAnswer::kNoFolder;
    CDescriptor listing(::openat(at.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    look.Answered();
    DIR* folder = listing.Valid() ? ::fdopendir(listing.Get()) : nullptr;
    if (!folder)
        return EAnswer::kFolderUnread;
    listing.Release();
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(folder);
        look.Answered();
        if (!entry)
            break;
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    const bool read = errno == 0;
    ::closedir(folder);
    if (!read) {
        names.clear();
        return EAnswer::kFolderUnread;
    }
    return EAnswer::kNames;
}

void RunLook(const std::shared_ptr<CFolderNamesLook::SLook>& look) {
    std::vector<std::string> names;
    const EAnswer answer = ReadNames(*look, names);
    {
        const std::lock_guard lock(look->mutex);
        look->names = std::move(names);
        look->answer = answer;
        look->done = true;
    }
    SLookRegistry& registry = LookRegistry();
    const std::lock_guard lock(registry.mutex);
    const auto found = registry.running.find(look->folder);
    if (found != registry.running.end() && found->second.lock() == look)
        registry.running.erase(found);
}

// The look at the folder that runs, else a new one whose thread starts now.
std::shared_ptr<CFolderNamesLook::SLook> JoinOrStart(const std::string& folder) {
    SLookRegistry& registry = LookRegistry();
    auto look = std::make_shared<CFolderNamesLook::SLook>(folder);
    {
        const std::lock_guard lock(registry.mutex);
        std::weak_ptr<CFolderNamesLook::SLook>& entry = registry.running[folder];
        if (std::shared_ptr<CFolderNamesLook::SLook> running = entry.lock())
            return running;
        entry = look;
    }
    ++registry.threads;
    auto run = [look, &registry] {
        RunLook(look);
        --registry.threads;
    };
    try {
        // Let go at once: neither a command nor the program's end ever waits for it.
        std::thread(run).detach();
    } catch (const std::system_error&) {
        // No thread to be had: looked at here, as before there were looks of their own.
        run();
    }
    return look;
}

} // namespace

CFolderNamesLook::CFolderNamesLook(const std::string& folder) : m_look(JoinOrStart(folder)) {}

CFolderNamesLook::~CFolderNamesLook() = default;

EAnswer CFolderNamesLook::AnswerNow() const {
    const std::lock_guard lock(m_look->mutex);
    return m_look->done ? m_look->answer : EAnswer::kNoAnswer;
}

EAnswer CFolderNamesLook::Wait(std::chrono::milliseconds silence) {
    const SClock::time_point from = SClock::now();
    // Whether the look has ended or has been silent for the bound.
    const auto over = [this, from, silence] {
        const std::lock_guard lock(m_look->mutex);
        return m_look->done || SClock::now() >= std::max(from, m_look->lastAnswer) + silence;
    };
    if (!over()) {
        // Shown only where the answer is not there at once.
        const CWaitCursor busy;
        QEventLoop loop;
        QTimer tick;
        tick.setInterval(kWaitTickMs);
        QObject::connect(&tick, &QTimer::timeout, &loop, [&loop, &over] {
            if (over())
                loop.quit();
        });
        tick.start();
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return AnswerNow();
}

std::vector<std::string> CFolderNamesLook::Names() const {
    const std::lock_guard lock(m_look->mutex);
    return m_look->done && m_look->answer == EAnswer::kNames ? m_look->names : std::vector<std::string>();
}

int RunningFolderNamesLooks() {
    return LookRegistry().threads.load();
}

} // namespace NPlatform
