#pragma once
// The runs whose samples' files do not yet hold what the run ends with, noted in the program folder
// so that an end nobody could answer (the program killed, a logout with the disk still full) leaves
// a trace. A run keeps a copy of each sample file it takes, as the file was before the run, beside
// the file (hidden); its note says whether the run's data are saved in the file, held unsaved in
// the program, or were let go without a question. Putting a file back renames the copy over it:
// that takes no room on a full disk, happens whole or not at all, and what the run's open handle
// of the file still writes goes to the file it replaced. The next start puts back the files of
// data held unsaved (their data went with the program), tells the operator once which samples a
// run left unfinished, and forgets the notes. A sample whose data reached its file is forgotten
// silently: its run ends as interrupted with the points saved, as after any crash.
#include "platform/runtime/FileIdentity.h"

#include <string>
#include <vector>

class CUnfinishedRuns {
public:
    enum class EState { Saved, Unsaved, LetGoUnasked };

    // The notes of the program folder.
    CUnfinishedRuns();
    explicit CUnfinishedRuns(std::string folder) : m_folder(std::move(folder)) {}

    // Notes a run taking the file and copies the file as it is now; false (logged) when either
    // cannot be written: the run then goes on without them.
    bool Begin(const std::string& path, const NPlatform::SFileIdentity& identity) const;
    void Mark(const std::string& path, EState state) const;
    // The run's data are in the file, or the file holds again what it held before the run.
    void End(const std::string& path) const;
    // At the start: puts back the files whose run's data were held unsaved, tells the operator once
    // (one message, also in the log) which samples a run left unfinished, and forgets every note.
    void PutBackAndTell() const;

    // The copy of the file before the run moved over the file, when the path still names the file
    // of the identity (or one that cannot be looked at). 0, or the system's error number;
    // kOtherFile when the path names another file now.
    static constexpr int kOtherFile = -1;
    static int PutBack(const std::string& path, const NPlatform::SFileIdentity& identity);
    // Where the copy of the file before its run lies: hidden, beside the file.
    static std::string CopyPathOf(const std::string& path);

private:
    struct SNote {
        std::string path;
        EState state = EState::Saved;
        NPlatform::SFileIdentity identity;
    };
    std::string NoteBase(const std::string& path) const;
    bool WriteNote(const SNote& note) const;
    bool ReadNote(const std::string& notePath, SNote& note) const;
    std::vector<std::string> NoteFiles() const;
    // The line the start tells about the note; empty for a sample whose data reached its file.
    std::string Settle(const SNote& note) const;

    std::string m_folder;
};
