#include "runs/samples/UnfinishedRuns.h"

#include "core/runtime/UserMessage.h"
#include "core/text/Str.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/ProgramFolder.h"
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

namespace {

constexpr const char* kFolderName = "unfinished";
constexpr const char* kNoteExtension = ".run";
constexpr const char* kCopySuffix = ".before-run";
constexpr const char* kFirstLine = "hgporo unfinished run 1";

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

// A name for the note of a path that stays the same from one start to the next.
std::string PathKey(const std::string& path) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : path) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char text[17] = {};
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

CStr Utf16(const std::string& text) {
    return CStr(NPlatform::Utf8ToUtf16(text));
}

// The file's bytes written whole to the copy, which takes the file's permissions: put back, it is
// the file.
bool CopyFile(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    if (!in)
        return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::error_code error;
    const std::filesystem::perms mode = std::filesystem::status(from, error).permissions();
    if (in.bad() || error || !NPlatform::WriteFileAtomic(to, bytes))
        return false;
    std::filesystem::permissions(to, mode, error);
    return !error;
}

} // namespace

CUnfinishedRuns::CUnfinishedRuns() : m_folder(NPlatform::ProgramFolder() + "/" + kFolderName) {}

std::string CUnfinishedRuns::NoteBase(const std::string& path) const {
    return m_folder + "/" + PathKey(path);
}

bool CUnfinishedRuns::Begin(const std::string& path, const NPlatform::SFileIdentity& identity) const {
    std::error_code ec;
    std::filesystem::create_directories(m_folder, ec);
    const bool written = CopyFile(path, CopyPathOf(path)) && WriteNote({path, EState::Saved, identity});
    if (!written)
        PostLogMessage(CStr(FormatFromResource(NRunStrings::kRunNotNoted) % Utf16(path) % Utf16(m_folder)));
    return written;
}

void CUnfinishedRuns::Mark(const std::string& path, EState state) const {
    SNote note;
    if (ReadNote(NoteBase(path) + kNoteExtension, note) && note.state != state) {
        note.state = state;
        WriteNote(note);
    }
}

void CUnfinishedRuns::End(const std::string& path) const {
    std::error_code ignored;
    const std::string base = NoteBase(path);
    // The note first: a copy without its note is only left over, a note without its copy is lost.
    NPlatform::RemoveFile(base + kNoteExtension, ignored);
    NPlatform::RemoveFile(CopyPathOf(path), ignored);
}

bool CUnfinishedRuns::WriteNote(const SNote& note) const {
    std::ostringstream text;
    text << kFirstLine << "\nstate=" << StateWord(note.state) << "\npath=" << note.path
         << "\ndevice=" << note.identity.device << "\ninode=" << note.identity.inode
         << "\nknown=" << (note.identity.known ? 1 : 0) << "\n";
    return NPlatform::WriteFileAtomic(NoteBase(note.path) + kNoteExtension, text.str());
}

bool CUnfinishedRuns::ReadNote(const std::string& notePath, SNote& note) const {
    std::ifstream in(notePath, std::ios::binary);
    std::string line;
    if (!std::getline(in, line) || line != kFirstLine)
        return false;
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
            note.identity.device = std::strtoull(value.c_str(), nullptr, 10);
        else if (key == "inode")
            note.identity.inode = std::strtoull(value.c_str(), nullptr, 10);
        else if (key == "known")
            note.identity.known = value == "1";
    }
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

std::string CUnfinishedRuns::Settle(const SNote& note) const {
    if (note.state == EState::Saved)
        return {};
    if (note.state == EState::LetGoUnasked)
        return note.path;
    const int error = PutBack(note.path, note.identity);
    if (error == 0)
        return note.path;
    const CStr reason = error == kOtherFile ? CStr(NRunStrings::kFileReplacedReason) : FileErrorText(error);
    return NPlatform::Utf16ToUtf8(
        CStr(FormatFromResource(NRunStrings::kUnfinishedNotPutBack) % Utf16(note.path) % reason).Value());
}

void CUnfinishedRuns::PutBackAndTell() const {
    std::string lines;
    for (const std::string& notePath : NoteFiles()) {
        SNote note;
        if (ReadNote(notePath, note)) {
            const std::string line = Settle(note);
            if (!line.empty())
                lines += (lines.empty() ? "" : "\n") + line;
            End(note.path);
        }
        std::error_code ignored;
        NPlatform::RemoveFile(notePath, ignored);
    }
    if (lines.empty())
        return;
    const CStr text(FormatFromResource(NRunStrings::kUnfinishedRuns) % Utf16(lines));
    PostLogMessage(text);
    PostUserMessage(text);
}

int CUnfinishedRuns::PutBack(const std::string& path, const NPlatform::SFileIdentity& identity) {
    if (NPlatform::FileIdentityOf(path).IsOtherFile(identity))
        return kOtherFile;
    return ::rename(CopyPathOf(path).c_str(), path.c_str()) == 0 ? 0 : errno;
}

std::string CUnfinishedRuns::CopyPathOf(const std::string& path) {
    const std::filesystem::path file(path);
    return (file.parent_path() / ("." + file.filename().string() + kCopySuffix)).string();
}
