#include "runs/samples/UnfinishedRuns.h"

#include "app/instlog/InstLogFile.h"
#include "core/runtime/DateTime.h"
#include "core/runtime/UserMessage.h"
#include "platform/runtime/FileAttributes.h"
#include "platform/runtime/ProgramFolder.h"
#include "platform/runtime/RegularFile.h"
#include "platform/runtime/TextCodec.h"
#include "runs/RunStrings.h"

#include <boost/format.hpp>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

namespace {

constexpr const char* kFolderName = "unfinished";
constexpr const char* kNoteExtension = ".run";
constexpr const char* kCopySuffix = ".before-run";
constexpr const char* kTempSuffix = ".part";
constexpr const char* kFirstLine = "hgporo unfinished run 1";
constexpr const char* kKeptMark = " (before the run";
// More names than any folder holds copies of one file: past them the copy stays where it is.
constexpr int kMostKeptNames = 100;
// A note holds paths and nothing secret; it is readable as the files of the program folder are.
constexpr unsigned kNoteMode = 0644;

CUnfinishedRuns::TStepHook& StepHook() {
    static CUnfinishedRuns::TStepHook hook;
    return hook;
}

// False (errno EIO) when a test fails the step on the path.
bool Step(const char* name, const std::string& path) {
    if (!StepHook() || StepHook()(name, path))
        return true;
    errno = EIO;
    return false;
}

const char* StateWord(CUnfinishedRuns::EState state) {
    switch (state) {
    case CUnfinishedRuns::EState::Unsaved:
        return "unsaved";
    case CUnfinishedRuns::EState::LetGoUnasked:
        return "let-go";
    case CUnfinishedRuns::EState::Saved:
        break;
    }
    return "saved";
}

CUnfinishedRuns::EState StateOfWord(const std::string& word) {
    if (word == "unsaved")
        return CUnfinishedRuns::EState::Unsaved;
    if (word == "let-go")
        return CUnfinishedRuns::EState::LetGoUnasked;
    return CUnfinishedRuns::EState::Saved;
}

unsigned long long Hash(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// A name for the note of a path that stays the same from one start to the next.
std::string PathKey(const std::string& path) {
    char text[17] = {};
    std::snprintf(text, sizeof text, "%016llx", Hash(path));
    return text;
}

CStr Utf16(const std::string& text) {
    return CStr(NPlatform::Utf8ToUtf16(text));
}

std::string FileNameOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

bool ReadBytes(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

void RemoveStep(const std::string& path) {
    std::error_code ignored;
    if (!path.empty() && Step("remove", path))
        NPlatform::RemoveFile(path, ignored);
}

unsigned long long Number(const std::string& text) {
    return std::strtoull(text.c_str(), nullptr, 10);
}

// The copy is the file the run's start made: a plain file (no link) of that identity and size,
// holding what was written (a file made later may take the number of one removed).
bool IsOwnCopy(const CUnfinishedRuns::SCopy& copy) {
    const NPlatform::SPlainFile now = NPlatform::PlainFileAt(copy.path);
    std::string bytes;
    return copy.IsMade() && now.IsSameFile(copy.file) && now.size == copy.file.size &&
           ReadBytes(copy.path, bytes) && Hash(bytes) == copy.hash;
}

// The file at path as it is now; unknown when it cannot be read.
CUnfinishedRuns::SLeft LeftAs(const std::string& path) {
    CUnfinishedRuns::SLeft left;
    std::string bytes;
    if (!ReadBytes(path, bytes))
        return left;
    left.known = true;
    left.size = bytes.size();
    left.hash = Hash(bytes);
    return left;
}

// The file at path holds what its copy held when the run's start made it. A copy kept in the program
// folder is written back into a new file that takes the place of the run's (or, where none can be
// made beside it, over its content): only the content tells that it was put back.
bool HoldsCopy(const std::string& path, const CUnfinishedRuns::SCopy& copy) {
    std::string bytes;
    return copy.IsMade() && ReadBytes(path, bytes) && bytes.size() == copy.file.size &&
           Hash(bytes) == copy.hash;
}

// The copy kept in the program folder written back whole in the file's place, or nothing of it: a
// disk still full leaves the file as the run left it, and the copy for the next start. A file that
// holds it already is left as it is.
int WriteBack(const std::string& path, const CUnfinishedRuns::SCopy& copy) {
    std::string bytes;
    if (!ReadBytes(copy.path, bytes) || bytes.size() != copy.file.size || Hash(bytes) != copy.hash)
        return CUnfinishedRuns::kNoCopy;
    std::string now;
    if (ReadBytes(path, now) && now == bytes)
        return 0;
    std::error_code error;
    if (!Step("put back", path) || !NPlatform::ReplaceFileWhole(path, bytes, error))
        return error ? error.value() : errno;
    return 0;
}

// One analysis entry at the end of a unit's event log file, written as the unit's log writes it,
// while no unit of this program has the log open (the units start after the start's settling). A
// log that is not there is not made: its unit is gone.
void AppendToEventLog(const std::string& path, const CStr& text) {
    std::error_code ec;
    if (path.empty() || !NPlatform::PathExists(path, ec))
        return;
    std::ostringstream record;
    CInstLogFile::WriteRecord(record, 0, CDateTime(), text);
    const std::string bytes = record.str();
    int error = 0;
    std::unique_ptr<std::ostream> out =
        NPlatform::OpenRegularFileForWriting(path, NPlatform::EWriteMode::Append, error);
    if (!out)
        return;
    out->seekp(0, std::ios::end);
    const std::streamoff oldSize = out->tellp();
    out->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out->flush();
    const bool written = static_cast<bool>(*out);
    out.reset();
    // A torn record would hide every later one from the log's reader.
    if (!written && oldSize >= 0)
        std::filesystem::resize_file(path, static_cast<std::uintmax_t>(oldSize), ec);
}

} // namespace

CUnfinishedRuns::CUnfinishedRuns() : m_folder(NPlatform::ProgramFolder() + "/" + kFolderName) {}

void CUnfinishedRuns::SetStepHookForTest(TStepHook hook) {
    StepHook() = std::move(hook);
}

std::string CUnfinishedRuns::NoteBase(const std::string& path) const {
    return m_folder + "/" + PathKey(path);
}

CUnfinishedRuns::SBegun CUnfinishedRuns::Begin(const std::string& path,
                                               const NPlatform::SFileIdentity& identity,
                                               const std::string& eventLog, UINT port) const {
    std::error_code ec;
    std::filesystem::create_directories(m_folder, ec);
    SNote note{
        path,     EState::Saved, identity, {CopyPathOf(path), true, {}}, CopyPathOf(path) + kTempSuffix,
        eventLog, port,          SLeft()};
    SBegun begun;
    // The note first: a kill while the copy is written leaves a note that names what it leaves. No
    // copy is made that no note names.
    begun.noted = WriteNote(note);
    if (!begun.noted) {
        PostLogMessage(CStr(FormatFromResource(NRunStrings::kRunNotNoted) % Utf16(path) % Utf16(m_folder)));
        return begun;
    }
    std::string bytes;
    if (ReadBytes(path, bytes) && !MakeCopy(note, bytes)) {
        // No room for it beside the file, or a folder the operator may not write into: the
        // program folder keeps it.
        note.copy = {NoteBase(path) + kCopySuffix, false, {}};
        note.temp = note.copy.path + kTempSuffix;
        if (WriteNote(note))
            MakeCopy(note, bytes);
    }
    if (!note.copy.IsMade())
        PostLogMessage(CStr(FormatFromResource(NRunStrings::kRunNotCopied) % Utf16(path)));
    begun.copy = note.copy;
    return begun;
}

bool CUnfinishedRuns::MakeCopy(SNote& note, const std::string& bytes) const {
    std::error_code ignored;
    // What a killed start left at the temporary name goes; what stands there is never written.
    RemoveStep(note.temp);
    NPlatform::SPlainFile made;
    // One beside the file carries all the file carries, so that renaming it over the file gives the
    // file back nothing but its bytes.
    const bool madeNew =
        Step("copy", note.temp) &&
        (note.copy.beside
             ? NPlatform::CreateNewFileLike(note.temp, bytes, note.path, made, ignored)
             : NPlatform::CreateNewFile(note.temp, bytes, NPlatform::FileMode(note.path), made, ignored));
    if (!madeNew)
        return false;
    note.copy.file = made;
    note.copy.hash = Hash(bytes);
    // The note knows the copy before it takes its name: only that file is ever put back.
    if (!WriteNote(note) || !Step("rename", note.copy.path) ||
        !NPlatform::RenameFile(note.temp, note.copy.path, ignored)) {
        RemoveStep(note.temp);
        note.copy.file = NPlatform::SPlainFile();
        WriteNote(note);
        return false;
    }
    return true;
}

void CUnfinishedRuns::Mark(const std::string& path, EState state) const {
    SNote note;
    if (!ReadNote(NoteBase(path) + kNoteExtension, note))
        return;
    SLeft left = note.left;
    // What each failed save leaves: a put-back at a later start lands on nothing else.
    if (state == EState::Unsaved) {
        const SLeft now = LeftAs(path);
        if (now.known)
            left = now;
    }
    if (note.state == state && note.left == left)
        return;
    note.state = state;
    note.left = left;
    WriteNote(note);
}

void CUnfinishedRuns::End(const std::string& path) const {
    SNote note;
    if (!ReadNote(NoteBase(path) + kNoteExtension, note)) {
        note.path = path;
        note.copy.path = CopyPathOf(path);
        note.temp = note.copy.path + kTempSuffix;
    }
    Forget(note);
}

void CUnfinishedRuns::Forget(const SNote& note) const {
    // The note last: it names what is left to remove. A kill between the copy's removal and the
    // note's leaves a note whose file holds the copy already, which the next start finds settled.
    RemoveStep(note.temp);
    RemoveStep(note.copy.path);
    RemoveStep(NoteBase(note.path) + kNoteExtension);
}

bool CUnfinishedRuns::WriteNote(const SNote& note) const {
    std::ostringstream text;
    const NPlatform::SPlainFile& copy = note.copy.file;
    text << kFirstLine << "\nstate=" << StateWord(note.state) << "\npath=" << note.path
         << "\ndevice=" << note.identity.device << "\ninode=" << note.identity.inode
         << "\nknown=" << (note.identity.known ? 1 : 0) << "\ncopy=" << note.copy.path
         << "\nbeside=" << (note.copy.beside ? 1 : 0) << "\ntemp=" << note.temp
         << "\ncopymade=" << (copy.found ? 1 : 0) << "\ncopydevice=" << copy.device
         << "\ncopyinode=" << copy.inode << "\ncopysize=" << copy.size << "\ncopyhash=" << note.copy.hash
         << "\neventlog=" << note.eventLog << "\nport=" << note.port
         << "\nleftmade=" << (note.left.known ? 1 : 0) << "\nleftsize=" << note.left.size
         << "\nlefthash=" << note.left.hash << "\n";
    const std::string notePath = NoteBase(note.path) + kNoteExtension;
    // Made new, as the copy is: a link someone put at the note's name is replaced, never written
    // through, and the file it points to keeps its bytes and its mode.
    return Step("note", notePath) && NPlatform::ReplaceWithNewFile(notePath, text.str(), kNoteMode);
}

bool CUnfinishedRuns::ReadNote(const std::string& notePath, SNote& note) const {
    // Only a note this program made is read: a link at its name is not followed.
    std::string bytes;
    if (!NPlatform::ReadPlainFile(notePath, bytes))
        return false;
    std::istringstream in(bytes);
    std::string line;
    if (!std::getline(in, line) || line != kFirstLine)
        return false;
    bool named = false;
    while (std::getline(in, line)) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (key == "state")
            note.state = StateOfWord(value);
        else if (key == "path")
            note.path = value;
        else if (key == "device")
            note.identity.device = Number(value);
        else if (key == "inode")
            note.identity.inode = Number(value);
        else if (key == "known")
            note.identity.known = value == "1";
        else if (key == "copy")
            named = !(note.copy.path = value).empty();
        else if (key == "beside")
            note.copy.beside = value == "1";
        else if (key == "temp")
            note.temp = value;
        else if (key == "copymade")
            note.copy.file.found = value == "1";
        else if (key == "copydevice")
            note.copy.file.device = Number(value);
        else if (key == "copyinode")
            note.copy.file.inode = Number(value);
        else if (key == "copysize")
            note.copy.file.size = Number(value);
        else if (key == "copyhash")
            note.copy.hash = Number(value);
        else if (key == "eventlog")
            note.eventLog = value;
        else if (key == "port")
            note.port = static_cast<UINT>(Number(value));
        else if (key == "leftmade")
            note.left.known = value == "1";
        else if (key == "leftsize")
            note.left.size = Number(value);
        else if (key == "lefthash")
            note.left.hash = Number(value);
    }
    // A note that names no copy knows none of its own: nothing is put back from it.
    if (!named)
        note.copy.path = CopyPathOf(note.path);
    return !note.path.empty();
}

std::vector<std::string> CUnfinishedRuns::NoteFiles() const {
    std::error_code ec;
    std::vector<std::string> notes;
    const std::string extension = kNoteExtension;
    for (const std::string& name : NPlatform::ListFolder(m_folder, ec)) {
        if (name.size() > extension.size() &&
            name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
            notes.push_back(m_folder + "/" + name);
    }
    return notes;
}

void CUnfinishedRuns::PutBackAndTell() const {
    std::vector<SNote> settled;
    CStr lines;
    bool allPutBack = true;
    for (const std::string& notePath : NoteFiles()) {
        SNote note;
        if (!ReadNote(notePath, note)) {
            // Not a note this program can read: nothing can be done with it.
            RemoveStep(notePath);
            continue;
        }
        if (note.state == EState::Saved) {
            settled.push_back(note);
            continue;
        }
        int error =
            note.state == EState::Unsaved ? PutBack(note.path, note.identity, note.copy, note.left) : 0;
        CStr why = PutBackErrorText(error);
        if (error == kSavedSince) {
            // The file keeps what was saved; the copy is kept where the operator finds it.
            int keepError = 0;
            const std::string kept = KeepCopy(note, keepError);
            if (!kept.empty()) {
                why = CStr(FormatFromResource(NRunStrings::kSavedSinceCopyKept) % why % Utf16(kept));
            } else {
                error = keepError > 0 ? keepError : EIO;
                why = PutBackErrorText(error);
            }
        }
        // A put-back that may work once the file's folder is there again is tried at the next start.
        const bool again = error > 0;
        allPutBack = allPutBack && error == 0;
        lines += CStr(lines.IsEmpty() ? u"" : u"\n");
        lines += error == 0 ? Utf16(note.path)
                            : CStr(FormatFromResource(again ? NRunStrings::kUnfinishedTriedAgain
                                                            : NRunStrings::kUnfinishedNotPutBack) %
                                   Utf16(note.path) % why);
        if (note.state == EState::Unsaved)
            TellEventLog(note, error, why);
        if (!again)
            settled.push_back(note);
    }
    // Told before anything is forgotten: a kill in between tells it again at the next start.
    if (!lines.IsEmpty())
        PostUserMessage(CStr(FormatFromResource(allPutBack ? NRunStrings::kUnfinishedRuns
                                                           : NRunStrings::kUnfinishedSomeNotPutBack) %
                             lines));
    for (const SNote& note : settled)
        Forget(note);
}

std::string CUnfinishedRuns::KeepCopy(const SNote& note, int& error) const {
    error = 0;
    std::string bytes;
    if (!ReadBytes(note.copy.path, bytes)) {
        error = EIO;
        return {};
    }
    // Beside the file: the copy there takes the name (a rename needs no room); one from the program
    // folder is made new there. Whatever stands at a name (a link included) is left, and the next
    // name tried.
    for (int n = 1; n <= kMostKeptNames; ++n) {
        const std::string kept = KeptCopyPathOf(note.path, n);
        std::error_code ec;
        NPlatform::SPlainFile made;
        const bool done = Step("keep", kept) &&
                          (note.copy.beside ? NPlatform::RenameWithoutReplacing(note.copy.path, kept, ec)
                                            : NPlatform::CreateNewFileLike(kept, bytes, note.path, made, ec));
        if (done)
            return kept;
        error = ec ? ec.value() : errno;
        if (error != EEXIST)
            break;
    }
    // No room beside the file, or a folder the operator may not write into: the program folder
    // keeps it, made new, under the name it would have had beside the file. The file dialogs take a
    // sample by its extension, so a name ending in anything else could not be opened there.
    for (int n = 1; n <= kMostKeptNames; ++n) {
        const std::string kept = m_folder + "/" + FileNameOf(KeptCopyPathOf(note.path, n));
        std::error_code ec;
        NPlatform::SPlainFile made;
        if (Step("keep", kept) &&
            NPlatform::CreateNewFile(kept, bytes, NPlatform::FileMode(note.path), made, ec))
            return kept;
        const int why = ec ? ec.value() : errno;
        if (why != EEXIST)
            break;
    }
    return {};
}

void CUnfinishedRuns::TellEventLog(const SNote& note, int error, const CStr& why) {
    const CStr name = Utf16(FileNameOf(note.path));
    CStr port;
    port = std::to_string(note.port);
    AppendToEventLog(
        note.eventLog,
        error == 0 ? CStr(FormatFromResource(NRunStrings::kEventPutBackAtStart) % name % port)
                   : CStr(FormatFromResource(NRunStrings::kEventNotPutBackAtStart) % name % port % why));
}

int CUnfinishedRuns::PutBack(const std::string& path, const NPlatform::SFileIdentity& identity,
                             const SCopy& copy) {
    return PutBack(path, identity, copy, SLeft());
}

int CUnfinishedRuns::PutBack(const std::string& path, const NPlatform::SFileIdentity& identity,
                             const SCopy& copy, const SLeft& left) {
    // Put back already (the end of an earlier start was not recorded): the file is the copy.
    if (copy.beside && copy.IsMade() && NPlatform::PlainFileAt(path).IsSameFile(copy.file))
        return 0;
    // Written back already, the copy perhaps gone since (a kill between the write and the note's
    // removal): the file holds the copy, under a new identity where it was written into a new file.
    if (HoldsCopy(path, copy))
        return 0;
    const NPlatform::SFileIdentity now = NPlatform::FileIdentityOf(path);
    if (now.IsOtherFile(identity))
        return kOtherFile;
    if (!IsOwnCopy(copy)) {
        // A folder out of reach (a share not mounted yet) hides the file and its copy alike: the
        // put-back may work later.
        if (!now.known)
            return now.error;
        return kNoCopy;
    }
    if (left.known) {
        const SLeft now = LeftAs(path);
        if (!now.known)
            return EIO;
        if (!(now == left))
            return kSavedSince;
    }
    // A rename would give the file the copy's owner and attributes, and leave its other names with
    // the run's bytes: where they differ, the copy's bytes go in its place instead.
    if (!copy.beside || NPlatform::LinkCountOf(path) != 1 ||
        !NPlatform::SameOwnerAndAttributes(path, copy.path))
        return WriteBack(path, copy);
    std::error_code error;
    if (!Step("put back", path) || !NPlatform::RenameFile(copy.path, path, error))
        return error ? error.value() : errno;
    return 0;
}

CStr CUnfinishedRuns::PutBackErrorText(int error) {
    if (error == kOtherFile)
        return CStr(NRunStrings::kFileReplacedReason);
    if (error == kNoCopy)
        return CStr(NRunStrings::kNoCopyReason);
    if (error == kSavedSince)
        return CStr(NRunStrings::kSavedSinceReason);
    return FileErrorText(error);
}

std::string CUnfinishedRuns::CopyPathOf(const std::string& path) {
    const std::filesystem::path file(path);
    return (file.parent_path() / ("." + file.filename().string() + kCopySuffix)).string();
}

std::string CUnfinishedRuns::KeptCopyPathOf(const std::string& path, int n) {
    const std::filesystem::path file(path);
    std::string name = file.stem().string() + kKeptMark;
    if (n > 1)
        name += " " + std::to_string(n);
    name += ")" + file.extension().string();
    return (file.parent_path() / name).string();
}
