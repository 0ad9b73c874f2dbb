#pragma once
// A network share that stops answering, on a real file system: a FUSE file system of this process,
// mounted on a fresh temporary folder, that passes every call through to a backing folder and, once
// told to stall, holds the chosen calls (file status, listing, opening, reading) until it is told
// to answer again, and, once told to be slow, answers every call only after a delay, as a share far
// away or under load does, and, once told to fail reads, fails them with EIO, as a share whose
// connection drops does. The kernel keeps no name or attribute of it, so every look at a path below the
// mount reaches it, whoever looks: the program's own calls and the toolkit's alike. Files opened
// after ReadThrough keep no data in the kernel either, so that each read the program makes reaches
// the share as one or more read calls, and a read the share fails fails the program's read.
// A held call whose caller is being ended (killed, or its process exiting) or stopped (a debugger or
// the sanitisers' leak check attaching to it) is answered with EINTR once the kernel tells the share
// so, and so is one of a thread past its end (the close of what an ended process left open), as a
// network share lets a killed program go; other signals leave it held, as such a share does. The destructor
// lets every held call answer, then unmounts and closes what the kernel left open on it. Where the system has
// no FUSE (no /dev/fuse, no right to mount) Mounted() is false and WhyNot() says why.
#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <sys/types.h>

namespace NFuseShare {

// The calls a stall holds.
enum EShareCall : unsigned {
    // getattr: every look up of a name and every stat of a path below the mount.
    kStatusCalls = 1U << 0U,
    // opendir and readdir.
    kListCalls = 1U << 1U,
    // open and create.
    kOpenCalls = 1U << 2U,
    kReadCalls = 1U << 3U,
    kAllCalls = kStatusCalls | kListCalls | kOpenCalls | kReadCalls,
    // Every change: write, truncate, sync, allocation, mode, owner and times, and every change of
    // a name (make, remove, rename, link).
    kWriteCalls = 1U << 4U,
    // flush (each close of a descriptor sends one), release and releasedir.
    kCloseCalls = 1U << 5U,
    kEveryCall = kAllCalls | kWriteCalls | kCloseCalls,
};

class CFuseShare {
public:
    // Mounts a share of backing (an existing folder) on mountPoint (an existing empty folder), or,
    // without one, on a new folder under the temporary folder, removed again at the end.
    explicit CFuseShare(const std::string& backing, const std::string& mountPoint = {});
    ~CFuseShare();
    CFuseShare(const CFuseShare&) = delete;
    CFuseShare& operator=(const CFuseShare&) = delete;

    bool Mounted() const;
    const std::string& WhyNot() const;
    // Where the share is mounted (no slash at the end).
    const std::string& MountPoint() const;

    // From now on the calls of these kinds wait until Answer, or until the share has been silent
    // for the time given, after which it answers again on its own: a program that waits for the
    // share then fails its test instead of hanging it.
    void Stall(unsigned calls = kStatusCalls,
               std::optional<std::chrono::steady_clock::duration> silence = std::nullopt);
    // Lets every held call answer, and ends failing reads.
    void Answer();
    // From now on every call (whatever its kind, held or not) is answered only after the delay, each
    // on its own: calls made side by side wait side by side. A zero delay answers at once again.
    void Slow(std::chrono::steady_clock::duration delay);

    // From now on, once `after` more read calls are answered, the next `count` read calls fail with
    // EIO, and with kEveryRead every one from then on, until Answer. Calls held by a stall count
    // once they are let go.
    static constexpr int kEveryRead = -1;
    void FailReads(int count, int after = 0);
    // Files opened from now on are read past the kernel's cache (each read of the program reaches
    // the share); those opened before keep what the kernel holds of them.
    void ReadThrough();
    // The read calls that reached the share since the mount, and those of them it failed.
    int ReadCalls() const;
    int FailedReads() const;

    // Neither Answer nor the silence's end has let the share answer yet.
    bool Stalled() const;
    // Calls held now.
    int Held() const;
    // The threads (by their system identifier, gettid) whose calls were held since the mount.
    std::set<pid_t> HeldCallers() const;
    // Waits until at least count calls are held or the limit has passed; true when they are.
    bool WaitUntilHeld(int count, std::chrono::steady_clock::duration limit) const;

    struct SState;

private:
    std::shared_ptr<SState> m_state;
};

// Whether this machine can mount a FUSE file system at all; empty when it can, else why not.
std::string FuseMissing();

} // namespace NFuseShare
