#pragma once
// The names of a folder's entries, read on a thread of the look's own for a command of the user's
// interface thread, which waits for them with its event loop turning: the windows keep painting and
// the timers and sockets keep running, under the busy cursor, while the user's keys and clicks wait
// for the command to end.
//
// A folder on a share answers every call of the file system late, or not at all. The look makes its
// calls one by one (a step down the path at a time, then the folder's opening, then each part of
// its listing) and notes every answer, so that a share that keeps answering is waited for however
// long the whole look takes, and only one that stays silent for the whole bound is given up on.
// The thread of a look given up on is let go: it is never waited for, neither by the command nor by
// the end of the program, and ends on its own once the system answers it. There is one look per
// folder at a time: a command that asks for a folder whose look still runs waits for that one.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace NPlatform {

class CFolderNamesLook {
public:
    enum class EAnswer {
        // The folder's names were read.
        kNames,
        // The folder is there, but could not be listed (one this user may not read).
        kFolderUnread,
        // Nothing there, or not a folder.
        kNoFolder,
        // The file system stayed silent for the whole bound.
        kNoAnswer,
    };

    // Starts looking at the folder (a local path), or joins the look at it that still runs.
    explicit CFolderNamesLook(const std::string& folder);
    ~CFolderNamesLook();
    CFolderNamesLook(const CFolderNamesLook&) = delete;
    CFolderNamesLook& operator=(const CFolderNamesLook&) = delete;

    // The answer now, without waiting: kNoAnswer while the look runs.
    EAnswer AnswerNow() const;
    // Turns the event loop (the user's input held back) under the busy cursor until the look has
    // ended or the file system has been silent for the bound, counted from the later of this call
    // and the look's last answered call.
    EAnswer Wait(std::chrono::milliseconds silence);
    // The names of the entries ("." and ".." left out) where the answer is kNames.
    std::vector<std::string> Names() const;

    struct SLook;

private:
    std::shared_ptr<SLook> m_look;
};

// Looks whose threads still run, also those let go: a test ends once they have.
int RunningFolderNamesLooks();

} // namespace NPlatform
