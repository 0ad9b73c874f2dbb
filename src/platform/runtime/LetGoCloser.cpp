// Each close on a thread of its own, so that one held by a silent share never holds the close of a
// file on another disk.
#include "platform/runtime/LetGoCloser.h"

#include <sys/sysmacros.h>
#include <sys/types.h>

#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace NPlatform {

namespace {

// Never destroyed: a thread still held at the program's end counts down here when it ends.
struct SPendingCloses {
    std::mutex mutex;
    std::condition_variable ended;
    int count = 0;
    // The files whose closes are running, once for each.
    std::multiset<std::string> files;
};

SPendingCloses& Pending() {
    static auto* pending = new SPendingCloses;
    return *pending;
}

// File systems whose calls go to another machine or to a process, which may stop answering.
bool RemoteKind(const std::string& kind) {
    static const std::set<std::string> kRemote = {"nfs",   "nfs4",  "cifs", "smb3",      "smbfs",  "ncpfs",
                                                  "9p",    "afs",   "ceph", "glusterfs", "lustre", "gfs2",
                                                  "ocfs2", "davfs", "coda", "virtiofs"};
    return kRemote.contains(kind) || kind == "fuse" || kind.rfind("fuse.", 0) == 0 || kind == "fuseblk";
}

} // namespace

bool CloseMayWait(std::uint64_t device) {
    std::ifstream mounts("/proc/self/mountinfo");
    const std::string wanted = std::to_string(major(static_cast<dev_t>(device))) + ":" +
                               std::to_string(minor(static_cast<dev_t>(device)));
    // Each line: id, parent, major:minor, root, mount point, options, optional fields, "-", kind,
    // source, options.
    for (std::string line; std::getline(mounts, line);) {
        std::istringstream fields(line);
        std::string id;
        std::string parent;
        std::string numbers;
        fields >> id >> parent >> numbers;
        if (numbers != wanted)
            continue;
        const std::size_t separator = line.find(" - ");
        if (separator == std::string::npos)
            return true;
        std::istringstream tail(line.substr(separator + 3));
        std::string kind;
        tail >> kind;
        return RemoteKind(kind);
    }
    return true;
}

void LetGoClose(std::function<void()> work, std::string file) {
    SPendingCloses& pending = Pending();
    {
        const std::lock_guard lock(pending.mutex);
        ++pending.count;
        pending.files.insert(file);
    }
    auto job = std::make_shared<std::function<void()>>(std::move(work));
    auto run = [job, &pending, file = std::move(file)] {
        (*job)();
        // What the work closed goes before the count says it is done.
        *job = nullptr;
        const std::lock_guard lock(pending.mutex);
        --pending.count;
        pending.files.erase(pending.files.find(file));
        pending.ended.notify_all();
    };
    try {
        std::thread(run).detach();
    } catch (const std::system_error&) {
        // No thread to be had: closed here, as it was before closes were handed off.
        run();
    }
}

int PendingLetGoCloses() {
    SPendingCloses& pending = Pending();
    const std::lock_guard lock(pending.mutex);
    return pending.count;
}

bool WaitForLetGoClose(const std::string& file, std::chrono::milliseconds bound) {
    SPendingCloses& pending = Pending();
    std::unique_lock lock(pending.mutex);
    return pending.ended.wait_for(lock, bound, [&pending, &file] { return !pending.files.contains(file); });
}

} // namespace NPlatform
