// A pass-through FUSE file system whose calls can be held, as a share that does not answer holds
// them, answered late, as a slow share answers them, or whose reads fail, as those of a share whose
// connection drops do.
#define FUSE_USE_VERSION 312
#include "support/FuseShare.h"

#include <fuse3/fuse.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

namespace NFuseShare {

// More threads than the program ever holds at once, so that calls the stall does not hold are
// still answered while others wait.
constexpr unsigned kWorkerThreads = 64;
// How often a held call looks whether the kernel has told the share of an interrupt: no wake-up
// comes with that word unless the library sends a signal to the thread, which a wait on a
// condition does not notice either.
constexpr auto kInterruptLook = std::chrono::milliseconds(20);

// Whether the thread is past its end, closing what its process left open (the kernel's flag of an
// exiting task, in the flags field of its stat). A call with no caller (a release the kernel sends
// on its own) has none.
bool Exiting(pid_t thread) {
    if (thread <= 0)
        return false;
    std::ifstream stat("/proc/" + std::to_string(thread) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    // The fields behind the name (which may hold spaces and parentheses): state, parent, group,
    // session, terminal, its group, flags.
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    std::string field;
    for (int i = 0; i < 7; ++i)
        fields >> field;
    constexpr unsigned long kExitingTask = 0x4;
    return (std::strtoul(field.c_str(), nullptr, 10) & kExitingTask) != 0;
}

// Whether the thread is being ended or stopped: a kill, or its process's exit, leaves SIGKILL
// pending on every thread of the process until it is gone (or the thread is gone already), and a
// stop (a debugger, or the leak checker at a sanitised program's exit, attaching to it) SIGSTOP
// until it stops, which it cannot inside a call. Any other signal only interrupts the call, which a
// share that holds it keeps holding.
bool BeingEndedOrStopped(pid_t thread) {
    std::ifstream status("/proc/" + std::to_string(thread) + "/status");
    if (!status)
        return true;
    constexpr unsigned long long kEndOrStop = (1ULL << (SIGKILL - 1)) | (1ULL << (SIGSTOP - 1));
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigPnd:", 0) != 0 && line.rfind("ShdPnd:", 0) != 0)
            continue;
        if ((std::strtoull(line.c_str() + 7, nullptr, 16) & kEndOrStop) != 0)
            return true;
    }
    return false;
}

struct CFuseShare::SState {
    std::string backing;
    std::string mountPoint;
    std::string whyNot;
    bool ownMountPoint = false;
    struct fuse* fuse = nullptr;
    bool mounted = false;
    std::thread loop;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    unsigned stalled = 0;
    std::optional<std::chrono::steady_clock::time_point> answersAt;
    int held = 0;
    std::set<pid_t> callers;
    std::chrono::steady_clock::duration delay{};
    // Read calls still answered before failing ones, and those to fail (kEveryRead: all).
    int readsBeforeFailing = 0;
    int readsToFail = 0;
    int readCalls = 0;
    int failedReads = 0;
    bool readThrough = false;
    // What the share opened on the backing folder for the kernel and has not closed yet: closed at
    // the unmount, when the kernel no longer releases it.
    std::set<DIR*> folders;
    std::set<int> files;

    void Opened(DIR* folder) {
        const std::lock_guard lock(mutex);
        folders.insert(folder);
    }
    void Opened(int fd) {
        const std::lock_guard lock(mutex);
        files.insert(fd);
    }
    // False when the share does not hold it open (closed at the unmount already).
    bool Closing(DIR* folder) {
        const std::lock_guard lock(mutex);
        return folders.erase(folder) > 0;
    }
    bool Closing(int fd) {
        const std::lock_guard lock(mutex);
        return files.erase(fd) > 0;
    }
    void CloseWhatIsLeft() {
        const std::lock_guard lock(mutex);
        for (DIR* folder : folders)
            closedir(folder);
        folders.clear();
        for (const int fd : files)
            close(fd);
        files.clear();
    }

    // Whether this read call fails, as the share's reads now do.
    bool FailsRead() {
        const std::lock_guard lock(mutex);
        ++readCalls;
        if (readsToFail == 0)
            return false;
        if (readsBeforeFailing > 0) {
            --readsBeforeFailing;
            return false;
        }
        if (readsToFail > 0)
            --readsToFail;
        ++failedReads;
        return true;
    }

    bool ReadsThrough() const {
        const std::lock_guard lock(mutex);
        return readThrough;
    }

    // Holds the call of this kind from the caller (a thread) while such calls are stalled; false
    // when the caller is being ended or stopped meanwhile, and the call is to be answered with EINTR.
    bool Gate(unsigned call, pid_t caller) {
        std::unique_lock lock(mutex);
        if ((stalled & call) == 0)
            return true;
        ++held;
        callers.insert(caller);
        changed.notify_all();
        const auto answered = [&] { return (stalled & call) == 0; };
        bool ended = false;
        while (!answered()) {
            if (const auto end = answersAt; end && std::chrono::steady_clock::now() >= *end) {
                stalled = 0;
                answersAt.reset();
                changed.notify_all();
                break;
            }
            if ((ended = WaitOrEnded(lock, caller, answersAt)))
                break;
        }
        --held;
        changed.notify_all();
        return !ended;
    }

    // Answers the call only once the delay has passed since it came (or the delay was taken away);
    // false when the caller is being ended or stopped meanwhile.
    bool Delay(pid_t caller) {
        std::unique_lock lock(mutex);
        const auto end = std::chrono::steady_clock::now() + delay;
        while (delay > std::chrono::steady_clock::duration::zero() && std::chrono::steady_clock::now() < end)
            if (WaitOrEnded(lock, caller, end))
                return false;
        return true;
    }

    // Waits a short while for a change (never past until); true when the kernel has told the share
    // meanwhile that the caller is being ended or stopped, or the caller is a thread past its end
    // (the last thread of an ending process closes what the process left open, with no signal to
    // tell the share). The kernel's word of an interrupt comes to the call's own request, which
    // only this thread can ask about.
    bool WaitOrEnded(std::unique_lock<std::mutex>& lock, pid_t caller,
                     std::optional<std::chrono::steady_clock::time_point> until) {
        auto wake = std::chrono::steady_clock::now() + kInterruptLook;
        if (until)
            wake = std::min(wake, *until);
        changed.wait_until(lock, wake);
        const bool interrupted = fuse_interrupted() != 0;
        lock.unlock();
        const bool ended = (interrupted && BeingEndedOrStopped(caller)) || Exiting(caller);
        lock.lock();
        return ended;
    }

    bool StalledNow() const {
        return stalled != 0 && (!answersAt || std::chrono::steady_clock::now() < *answersAt);
    }
};

namespace {

using SState = CFuseShare::SState;

SState& State() {
    return *static_cast<SState*>(fuse_get_context()->private_data);
}

// Answers the call late while the share is slow, and holds it while calls of its kind are stalled;
// false when its caller was ended meanwhile, whose call is then answered with EINTR.
bool Gate(unsigned call) {
    const pid_t caller = fuse_get_context()->pid;
    return State().Delay(caller) && State().Gate(call, caller);
}

constexpr int kEnded = -EINTR;

std::string Backed(const char* path) {
    return State().backing + path;
}

int Failed() {
    return -errno;
}

void* Init(struct fuse_conn_info* /*connection*/, struct fuse_config* config) {
    // Nothing kept by the kernel: every look reaches the share.
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    config->use_ino = 1;
    return fuse_get_context()->private_data;
}

int GetAttr(const char* path, struct stat* status, struct fuse_file_info* file) {
    if (!Gate(kStatusCalls))
        return kEnded;
    const int result = file ? fstat(static_cast<int>(file->fh), status) : lstat(Backed(path).c_str(), status);
    return result == 0 ? 0 : Failed();
}

int Access(const char* path, int mode) {
    if (!Gate(kStatusCalls))
        return kEnded;
    return access(Backed(path).c_str(), mode) == 0 ? 0 : Failed();
}

int ReadLink(const char* path, char* buffer, size_t size) {
    if (!Gate(0))
        return kEnded;
    const ssize_t length = readlink(Backed(path).c_str(), buffer, size - 1);
    if (length < 0)
        return Failed();
    buffer[length] = '\0';
    return 0;
}

int OpenDir(const char* path, struct fuse_file_info* file) {
    if (!Gate(kListCalls))
        return kEnded;
    DIR* folder = opendir(Backed(path).c_str());
    if (!folder)
        return Failed();
    State().Opened(folder);
    file->fh = reinterpret_cast<std::uintptr_t>(folder);
    return 0;
}

int ReadDir(const char* /*path*/, void* buffer, fuse_fill_dir_t fill, off_t offset,
            struct fuse_file_info* file, enum fuse_readdir_flags /*flags*/) {
    if (!Gate(kListCalls))
        return kEnded;
    DIR* folder = reinterpret_cast<DIR*>(file->fh);
    seekdir(folder, offset);
    while (const dirent* entry = readdir(folder)) {
        struct stat status = {};
        status.st_ino = entry->d_ino;
        status.st_mode = static_cast<mode_t>(DTTOIF(entry->d_type));
        if (fill(buffer, entry->d_name, &status, entry->d_off, static_cast<fuse_fill_dir_flags>(0)) != 0)
            break;
    }
    return 0;
}

// Released whether or not the caller was ended meanwhile: the kernel never asks again.
int ReleaseDir(const char* /*path*/, struct fuse_file_info* file) {
    const bool answered = Gate(kCloseCalls);
    if (DIR* folder = reinterpret_cast<DIR*>(file->fh); State().Closing(folder))
        closedir(folder);
    return answered ? 0 : kEnded;
}

int MakeDir(const char* path, mode_t mode) {
    if (!Gate(kWriteCalls))
        return kEnded;
    return mkdir(Backed(path).c_str(), mode) == 0 ? 0 : Failed();
}

int Unlink(const char* path) {
    if (!Gate(kWriteCalls))
        return kEnded;
    return unlink(Backed(path).c_str()) == 0 ? 0 : Failed();
}

int RemoveDir(const char* path) {
    if (!Gate(kWriteCalls))
        return kEnded;
    return rmdir(Backed(path).c_str()) == 0 ? 0 : Failed();
}

int Symlink(const char* target, const char* path) {
    if (!Gate(kWriteCalls))
        return kEnded;
    return symlink(target, Backed(path).c_str()) == 0 ? 0 : Failed();
}

int Rename(const char* from, const char* to, unsigned int flags) {
    if (!Gate(kWriteCalls))
        return kEnded;
    if (flags != 0)
        return -EINVAL;
    return rename(Backed(from).c_str(), Backed(to).c_str()) == 0 ? 0 : Failed();
}

int Link(const char* from, const char* to) {
    if (!Gate(kWriteCalls))
        return kEnded;
    return link(Backed(from).c_str(), Backed(to).c_str()) == 0 ? 0 : Failed();
}

int ChangeMode(const char* path, mode_t mode, struct fuse_file_info* file) {
    if (!Gate(kWriteCalls))
        return kEnded;
    const int result = file ? fchmod(static_cast<int>(file->fh), mode) : chmod(Backed(path).c_str(), mode);
    return result == 0 ? 0 : Failed();
}

int ChangeOwner(const char* path, uid_t user, gid_t group, struct fuse_file_info* file) {
    if (!Gate(kWriteCalls))
        return kEnded;
    const int result =
        file ? fchown(static_cast<int>(file->fh), user, group) : lchown(Backed(path).c_str(), user, group);
    return result == 0 ? 0 : Failed();
}

int Truncate(const char* path, off_t size, struct fuse_file_info* file) {
    if (!Gate(kWriteCalls))
        return kEnded;
    const int result =
        file ? ftruncate(static_cast<int>(file->fh), size) : truncate(Backed(path).c_str(), size);
    return result == 0 ? 0 : Failed();
}

int SetTimes(const char* path, const struct timespec times[2], struct fuse_file_info* file) {
    if (!Gate(kWriteCalls))
        return kEnded;
    const int result = file ? futimens(static_cast<int>(file->fh), times)
                            : utimensat(AT_FDCWD, Backed(path).c_str(), times, AT_SYMLINK_NOFOLLOW);
    return result == 0 ? 0 : Failed();
}

// A file opened past the kernel's cache hands every read to the share.
void KeepOpened(struct fuse_file_info* file, int fd) {
    State().Opened(fd);
    file->fh = static_cast<std::uint64_t>(fd);
    if (State().ReadsThrough())
        file->direct_io = 1;
}

int Create(const char* path, mode_t mode, struct fuse_file_info* file) {
    if (!Gate(kOpenCalls))
        return kEnded;
    const int fd = open(Backed(path).c_str(), file->flags, mode);
    if (fd < 0)
        return Failed();
    KeepOpened(file, fd);
    return 0;
}

int Open(const char* path, struct fuse_file_info* file) {
    if (!Gate(kOpenCalls))
        return kEnded;
    const int fd = open(Backed(path).c_str(), file->flags);
    if (fd < 0)
        return Failed();
    KeepOpened(file, fd);
    return 0;
}

int Read(const char* /*path*/, char* buffer, size_t size, off_t offset, struct fuse_file_info* file) {
    if (!Gate(kReadCalls))
        return kEnded;
    if (State().FailsRead())
        return -EIO;
    const ssize_t read = pread(static_cast<int>(file->fh), buffer, size, offset);
    return read < 0 ? Failed() : static_cast<int>(read);
}

int Write(const char* /*path*/, const char* buffer, size_t size, off_t offset, struct fuse_file_info* file) {
    if (!Gate(kWriteCalls))
        return kEnded;
    const ssize_t written = pwrite(static_cast<int>(file->fh), buffer, size, offset);
    return written < 0 ? Failed() : static_cast<int>(written);
}

int StatFs(const char* path, struct statvfs* status) {
    if (!Gate(0))
        return kEnded;
    return statvfs(Backed(path).c_str(), status) == 0 ? 0 : Failed();
}

int Flush(const char* /*path*/, struct fuse_file_info* file) {
    if (!Gate(kCloseCalls))
        return kEnded;
    // A file closed on the share, as close does on a local one: the written data are handed on.
    const int copy = dup(static_cast<int>(file->fh));
    return copy < 0 || close(copy) != 0 ? Failed() : 0;
}

int Release(const char* /*path*/, struct fuse_file_info* file) {
    const bool answered = Gate(kCloseCalls);
    if (const int fd = static_cast<int>(file->fh); State().Closing(fd))
        close(fd);
    return answered ? 0 : kEnded;
}

int Sync(const char* /*path*/, int dataOnly, struct fuse_file_info* file) {
    if (!Gate(kWriteCalls))
        return kEnded;
    const int fd = static_cast<int>(file->fh);
    return (dataOnly ? fdatasync(fd) : fsync(fd)) == 0 ? 0 : Failed();
}

int Allocate(const char* /*path*/, int mode, off_t offset, off_t length, struct fuse_file_info* file) {
    if (!Gate(kWriteCalls))
        return kEnded;
    return fallocate(static_cast<int>(file->fh), mode, offset, length) == 0 ? 0 : Failed();
}

fuse_operations Operations() {
    fuse_operations operations = {};
    operations.init = Init;
    operations.getattr = GetAttr;
    operations.access = Access;
    operations.readlink = ReadLink;
    operations.opendir = OpenDir;
    operations.readdir = ReadDir;
    operations.releasedir = ReleaseDir;
    operations.mkdir = MakeDir;
    operations.unlink = Unlink;
    operations.rmdir = RemoveDir;
    operations.symlink = Symlink;
    operations.rename = Rename;
    operations.link = Link;
    operations.chmod = ChangeMode;
    operations.chown = ChangeOwner;
    operations.truncate = Truncate;
    operations.utimens = SetTimes;
    operations.create = Create;
    operations.open = Open;
    operations.read = Read;
    operations.write = Write;
    operations.statfs = StatFs;
    operations.flush = Flush;
    operations.release = Release;
    operations.fsync = Sync;
    operations.fallocate = Allocate;
    return operations;
}

std::string NewMountPoint() {
    const char* temp = std::getenv("TMPDIR");
    std::string pattern = std::string(temp && *temp ? temp : "/tmp") + "/share-XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

void RunLoop(struct fuse* fuse) {
    fuse_loop_config* config = fuse_loop_cfg_create();
    fuse_loop_cfg_set_max_threads(config, kWorkerThreads);
    fuse_loop_mt(fuse, config);
    fuse_loop_cfg_destroy(config);
}

} // namespace

std::string FuseMissing() {
    if (access("/dev/fuse", R_OK | W_OK) != 0)
        return "/dev/fuse cannot be opened here";
    return {};
}

CFuseShare::CFuseShare(const std::string& backing, const std::string& mountPoint)
    : m_state(std::make_shared<SState>()) {
    SState& state = *m_state;
    state.backing = std::filesystem::absolute(backing).lexically_normal().string();
    while (state.backing.size() > 1 && state.backing.back() == '/')
        state.backing.pop_back();
    state.whyNot = FuseMissing();
    if (!state.whyNot.empty())
        return;
    state.ownMountPoint = mountPoint.empty();
    state.mountPoint = state.ownMountPoint ? NewMountPoint() : mountPoint;
    if (state.mountPoint.empty()) {
        state.whyNot = "no folder to mount on";
        return;
    }
    char program[] = "fuseshare";
    char* arguments[] = {program, nullptr};
    fuse_args args = FUSE_ARGS_INIT(1, arguments);
    const fuse_operations operations = Operations();
    state.fuse = fuse_new(&args, &operations, sizeof(operations), &state);
    fuse_opt_free_args(&args);
    if (!state.fuse || fuse_mount(state.fuse, state.mountPoint.c_str()) != 0) {
        state.whyNot = "the share cannot be mounted on " + state.mountPoint;
        return;
    }
    state.mounted = true;
    state.loop = std::thread(RunLoop, state.fuse);
}

// The loop ends at the first call it answers once told to: a look at the mount's top makes one,
// from a thread of its own, since a call already on its way may end the loop first and leave the
// look unanswered until the unmount closes the connection. Unmounted lazily, so that a file the
// program left open does not keep the share.
CFuseShare::~CFuseShare() {
    SState& state = *m_state;
    Slow({});
    Answer();
    if (state.mounted) {
        fuse_exit(state.fuse);
        std::thread wake([top = state.mountPoint] {
            struct stat status = {};
            stat(top.c_str(), &status);
        });
        state.loop.join();
        fuse_unmount(state.fuse);
        wake.join();
        // What the kernel still held open when the connection went is never released by it.
        state.CloseWhatIsLeft();
    }
    if (state.fuse)
        fuse_destroy(state.fuse);
    if (state.ownMountPoint && !state.mountPoint.empty())
        rmdir(state.mountPoint.c_str());
}

bool CFuseShare::Mounted() const {
    return m_state->mounted;
}

const std::string& CFuseShare::WhyNot() const {
    return m_state->whyNot;
}

const std::string& CFuseShare::MountPoint() const {
    return m_state->mountPoint;
}

void CFuseShare::Stall(unsigned calls, std::optional<std::chrono::steady_clock::duration> silence) {
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->stalled = calls;
        m_state->answersAt.reset();
        if (silence)
            m_state->answersAt = std::chrono::steady_clock::now() + *silence;
    }
    m_state->changed.notify_all();
}

void CFuseShare::Answer() {
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->stalled = 0;
        m_state->answersAt.reset();
        m_state->readsBeforeFailing = 0;
        m_state->readsToFail = 0;
    }
    m_state->changed.notify_all();
}

void CFuseShare::Slow(std::chrono::steady_clock::duration delay) {
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->delay = delay;
    }
    m_state->changed.notify_all();
}

void CFuseShare::FailReads(int count, int after) {
    const std::lock_guard lock(m_state->mutex);
    m_state->readsBeforeFailing = std::max(after, 0);
    m_state->readsToFail = count < 0 ? kEveryRead : count;
}

void CFuseShare::ReadThrough() {
    const std::lock_guard lock(m_state->mutex);
    m_state->readThrough = true;
}

int CFuseShare::ReadCalls() const {
    const std::lock_guard lock(m_state->mutex);
    return m_state->readCalls;
}

int CFuseShare::FailedReads() const {
    const std::lock_guard lock(m_state->mutex);
    return m_state->failedReads;
}

bool CFuseShare::Stalled() const {
    const std::lock_guard lock(m_state->mutex);
    return m_state->StalledNow();
}

std::set<pid_t> CFuseShare::HeldCallers() const {
    const std::lock_guard lock(m_state->mutex);
    return m_state->callers;
}

int CFuseShare::Held() const {
    const std::lock_guard lock(m_state->mutex);
    return m_state->held;
}

bool CFuseShare::WaitUntilHeld(int count, std::chrono::steady_clock::duration limit) const {
    std::unique_lock lock(m_state->mutex);
    return m_state->changed.wait_for(lock, limit, [&] { return m_state->held >= count; });
}

} // namespace NFuseShare
