#pragma once
// Whether folders the settings name are there, asked of the file system in time bounded for the
// caller: a folder on a share that does not answer holds a thread of the probe, never the caller,
// for as long as the system likes. Such a thread is let go, never waited for beyond the bound; it
// owns what it touches and ends on its own once the system answers it.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace NPlatform {

enum class EFolderAnswer {
    kFolder,
    // Nothing there, or not a folder.
    kNoFolder,
    // The file system did not answer within the bound.
    kNoAnswer,
};

class CFolderProbe {
public:
    // bound: how long the folders asked of this probe may take, all together, from the probe's
    // making on.
    explicit CFolderProbe(std::chrono::milliseconds bound);
    ~CFolderProbe();
    CFolderProbe(const CFolderProbe&) = delete;
    CFolderProbe& operator=(const CFolderProbe&) = delete;

    // Starts asking about the folder (a local path) unless it is asked already. Folders asked
    // before their answers are wanted are asked side by side, within the one bound.
    void Ask(const std::string& folder);
    // The folder's answer, waited for at most until the bound is over: a folder asked only now
    // gets the whole bound from now, one asked earlier what is left of it.
    EFolderAnswer Answer(const std::string& folder);

private:
    struct SQuestion;
    using SClock = std::chrono::steady_clock;

    std::shared_ptr<SQuestion> Start(const std::string& folder);

    std::chrono::milliseconds m_bound;
    SClock::time_point m_end;
    std::map<std::string, std::shared_ptr<SQuestion>> m_questions;
};

// Called on the probe's thread with the folder's path before the file system is asked. Tests hold
// a question with it as a share that does not answer holds it.
using FolderProbeHook = std::function<void(const std::string& folder)>;
// Answers the hook in force before.
FolderProbeHook InstallFolderProbeHook(FolderProbeHook hook);
// Probe threads still running, also those let go: a test ends once they have.
int RunningFolderProbes();

} // namespace NPlatform
