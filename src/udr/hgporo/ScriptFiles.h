#pragma once
// Reading Python script files into the scripts list: the encoding from the first bytes, line ends
// made carriage return + line feed, and one verdict for the whole batch of chosen files.
#include "core/text/Str.h"

#include <cstdint>
#include <vector>

enum EScriptFileCode : int {
    kScriptFilesRead = 0,
    kScriptFileNotConverted = 1, // a UTF-8 file whose text cannot be converted
    kScriptFileNotAscii = 2,     // characters beyond ASCII in a UTF-8 or UTF-16 file: still added
    kScriptFileUnsupported = 3,  // UTF-16 or UTF-32 big-endian
    kScriptFileTooLarge = 4,     // more than 1 GiB of text
    kScriptFilesCancelled = 5,
};

struct SScriptFile {
    CStr name; // the file name without folder and extension
    CStr text;
};

struct SScriptFileBatch {
    std::vector<SScriptFile> files;
    // A refusal (1, 3, 4) wins over the notice (2) wherever its file stands in the batch.
    int code = kScriptFilesRead;
    // The file the code is about.
    CStr codeFile;
    // Chosen files that could not be opened or read; the others are still used.
    std::vector<CStr> unreadable;

    bool MayAdd() const { return code == kScriptFilesRead || code == kScriptFileNotAscii; }
};

inline constexpr std::uint64_t kScriptFileLimit = 0x40000000;

// At most maxFiles of the paths (all when maxFiles <= 0), in order. Paths may be in their stored
// form (backslashes, as the file selector hands them); the batch names files by their local path.
SScriptFileBatch ReadScriptFiles(const std::vector<CStr>& paths, int maxFiles);

// The text with the line ends a script file's text gets (carriage return + line feed; a carriage
// return that ends the text stays bare).
CStr WithScriptLineEnds(const CStr& text);

// One file's verdict; text and code set, unreadable answered false.
bool ReadScriptFile(const CStr& path, CStr& text, int& code);

// The message of a batch's code naming its file; empty for codes without one.
CStr ScriptFileMessage(int code, const CStr& file);
CStr ScriptFileUnreadableMessage(const CStr& file);
