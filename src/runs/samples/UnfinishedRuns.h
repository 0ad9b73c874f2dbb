#pragma once
// The runs whose samples' files do not yet hold what the run ends with, noted in the program folder
// so that an end nobody could answer (the program killed, a logout with the disk still full) leaves
// a trace. A run keeps a copy of each sample file it takes, as the file was before the run: beside
// the file (hidden), or, where none can be made there (no room, a folder the operator may not write
// into), in the program folder. Its note says whether the run's data are saved in the file, held
// unsaved in the program, or were let go without a question, and names the copy, the temporary
// file the copy is written through and the unit whose event log tells of the run.
//
// The note is written before the copy, so that a kill at any moment leaves a note naming whatever
// is left beside the sample. Putting a file back renames the copy beside it over the file: that
// takes no room on a full disk, happens whole or not at all, and what the run's open handle of the
// file still writes goes to the file it replaced. A copy kept in the program folder is written
// whole into a new file beside the file and renamed over it, or, where no file can be made there,
// over the file's content once the room for all of it is taken; where neither can be done (a disk
// still full) the file stays as the run left it and the copy waits for the next start. A file put
// back keeps its owner, group, mode, extended attributes (ACL entries among them) and every name:
// the copy beside it is made with all of them, and where the rename would change one (another name
// of the file, an owner this process could not give the copy) the copy's bytes are written in the
// file's place instead. Only the copy the note recorded (a plain file, no link, of the identity and
// size it was made with) is ever put back, and a put-back left for the next start lands only on the
// file as the run left it (its size and bytes, noted with the run's last failed save and again when
// a put-back fails): a file saved since keeps what was saved, and the copy is kept beside it under a
// name that says what it is ("<name> (before the run).<ext>"), made new, following no link. The note is
// made new at every write, as the copy is: whatever stands at its name (a link included) is replaced, never
// written through, and only a note that is a plain file is read.
//
// The next start puts back the files of data held unsaved (their data went with the program),
// tells the operator once which samples a run left unfinished (only what is true of each file),
// and then forgets the notes it settled. A note whose file could not be put back (its folder not
// there yet) stays and is tried again at the next start. A sample whose data reached its file is
// forgotten silently: its run ends as interrupted with the points saved, as after any crash.
#include "core/text/Str.h"
#include "platform/runtime/FileIdentity.h"
#include "platform/runtime/FileSystem.h"

#include <functional>
#include <string>
#include <vector>

class CUnfinishedRuns {
public:
    enum class EState { Saved, Unsaved, LetGoUnasked };

    // Where the copy of a file as it was before its run lies, and which file it is.
    struct SCopy {
        std::string path;
        // Beside the sample (put back by a rename), or in the program folder (written back).
        bool beside = true;
        NPlatform::SPlainFile file;
        // What it holds, hashed.
        unsigned long long hash = 0;

        bool IsMade() const { return file.found; }
    };
    // The file as the run left it: its size and its bytes, hashed.
    struct SLeft {
        bool known = false;
        unsigned long long size = 0;
        unsigned long long hash = 0;

        bool operator==(const SLeft& other) const {
            return known == other.known && size == other.size && hash == other.hash;
        }
    };
    // What a run's start noted and copied.
    struct SBegun {
        bool noted = false;
        SCopy copy;
    };

    // The notes of the program folder.
    CUnfinishedRuns();
    explicit CUnfinishedRuns(std::string folder) : m_folder(std::move(folder)) {}

    // Notes a run taking the file on the port, whose unit keeps its event log in the file
    // eventLog, then copies the file as it is now. What could not be done is logged; the run goes
    // on without it.
    SBegun Begin(const std::string& path, const NPlatform::SFileIdentity& identity,
                 const std::string& eventLog, UINT port) const;
    // Unsaved notes the file as it is now too: what the run leaves in it.
    void Mark(const std::string& path, EState state) const;
    // The run's data are in the file, or the file holds again what it held before the run: the
    // copy, its temporary file and then the note go.
    void End(const std::string& path) const;
    // At the start, before any unit has started: puts back the files whose run's data were held
    // unsaved, says so in the unit's event log, tells the operator once (one message, which the
    // application log keeps too) which samples a run left unfinished, and forgets every note it
    // settled.
    void PutBackAndTell() const;

    // The copy of the file before the run put back, when the path still names the file of the
    // identity (or one that cannot be looked at). 0, or the system's error number; kOtherFile
    // when the path names another file now; kNoCopy when the copy is not the one that was made.
    // A file that already holds the copy is put back. With the file as the run left it known:
    // kSavedSince when the file holds anything else now (it was saved since), and nothing is put back.
    static constexpr int kOtherFile = -1;
    static constexpr int kNoCopy = -2;
    static constexpr int kSavedSince = -3;
    static int PutBack(const std::string& path, const NPlatform::SFileIdentity& identity, const SCopy& copy);
    static int PutBack(const std::string& path, const NPlatform::SFileIdentity& identity, const SCopy& copy,
                       const SLeft& left);
    // Why a put-back failed, for the operator.
    static CStr PutBackErrorText(int error);
    // Where the copy of the file before its run lies when it is beside the file: hidden.
    static std::string CopyPathOf(const std::string& path);
    // The name under which a copy not put back over a file saved since is kept beside it; n > 1 when
    // the names before were taken.
    static std::string KeptCopyPathOf(const std::string& path, int n = 1);

    // Tests: shown every file-system step (its name and the path it changes) before it is taken;
    // false fails it.
    using TStepHook = std::function<bool(const char* step, const std::string& path)>;
    static void SetStepHookForTest(TStepHook hook);

private:
    struct SNote {
        std::string path;
        EState state = EState::Saved;
        NPlatform::SFileIdentity identity;
        SCopy copy;
        // The temporary file the copy is written through.
        std::string temp;
        std::string eventLog;
        UINT port = 0;
        SLeft left;
    };
    std::string NoteBase(const std::string& path) const;
    bool WriteNote(const SNote& note) const;
    bool ReadNote(const std::string& notePath, SNote& note) const;
    std::vector<std::string> NoteFiles() const;
    // The copy written through its temporary file to where the note names it.
    bool MakeCopy(SNote& note, const std::string& bytes) const;
    // The copy of a file saved since its run, kept under a name that says what it is: beside the
    // file, or, where none can be made there, in the program folder. Its path; empty (error set)
    // when it could be kept nowhere, and stays where it is.
    std::string KeepCopy(const SNote& note, int& error) const;
    // The note's copy and temporary file go, then the note.
    void Forget(const SNote& note) const;
    // The unit's event log says what the start did with the file of a run whose data went unsaved.
    static void TellEventLog(const SNote& note, int error, const CStr& why);

    std::string m_folder;
};
