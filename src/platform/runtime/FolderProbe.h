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
#include <utility>
#include <vector>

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
    // bound: how long the file system may stay silent for the folders asked of this probe, from the
    // probe's making on: every answer to one of them gives the others the bound anew, so that a slow
    // share, which answers one question after another, is waited for however long it takes as a
    // whole, and only one that stays silent a whole bound is taken for one that does not answer.
    explicit CFolderProbe(std::chrono::milliseconds bound);
    ~CFolderProbe();
    CFolderProbe(const CFolderProbe&) = delete;
    CFolderProbe& operator=(const CFolderProbe&) = delete;

    // Starts asking about the folder (a local path) unless it is asked already. Folders asked
    // before their answers are wanted are asked side by side, within the one bound.
    void Ask(const std::string& folder);
    // As Ask, and the thread also reads the names of the folder's entries.
    void AskNames(const std::string& folder);
    // The folder's answer, waited for at most until the file system has been silent for the bound:
    // a folder asked only now gets the whole bound from now, one asked earlier what is left of it.
    EFolderAnswer Answer(const std::string& folder);
    // As Answer for a folder asked with AskNames (asked so now when it was not asked yet). names:
    // the entries' names ("." and ".." left out) where the answer is kFolder and the folder could
    // be read, else empty; read: whether it could.
    EFolderAnswer AnswerNames(const std::string& folder, std::vector<std::string>& names, bool& read);
    // The answer the folder has now, without waiting: kNoAnswer while its question is held.
    EFolderAnswer AnswerNow(const std::string& folder) const;

private:
    struct SQuestion;
    struct SAnswers;
    using SClock = std::chrono::steady_clock;

    std::shared_ptr<SQuestion> Start(const std::string& folder, bool names);
    std::shared_ptr<SQuestion> Find(const std::string& folder, bool names, SClock::time_point& from);
    EFolderAnswer Wait(SQuestion& question, SClock::time_point from);

    std::chrono::milliseconds m_bound;
    SClock::time_point m_start;
    std::shared_ptr<SAnswers> m_answers;
    // By folder, and whether its names are read.
    std::map<std::pair<std::string, bool>, std::shared_ptr<SQuestion>> m_questions;
};

// Called on the probe's thread with the folder's path before the file system is asked. Tests hold
// a question with it as a share that does not answer holds it.
using FolderProbeHook = std::function<void(const std::string& folder)>;
// Answers the hook in force before.
FolderProbeHook InstallFolderProbeHook(FolderProbeHook hook);
// Probe threads still running, also those let go: a test ends once they have.
int RunningFolderProbes();

} // namespace NPlatform
