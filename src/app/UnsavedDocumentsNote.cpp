/*
 * Keeps the names as UTF-8 text, one per line, in a single file. Add reads what is there and
 * rewrites the whole, while Take reads and then removes it, so both rest on Read.
 */
#include "app/UnsavedDocumentsNote.h"

#include "platform/runtime/FileSystem.h"
#include "platform/runtime/ProgramFolder.h"
#include "platform/runtime/RegularFile.h"
#include "platform/runtime/TextCodec.h"

#include <istream>
#include <memory>

namespace {

constexpr const char* kNoteName = "unsaved.note";

} // namespace

CUnsavedDocumentsNote::CUnsavedDocumentsNote() : m_path(NPlatform::ProgramFolder() + "/" + kNoteName) {}

bool CUnsavedDocumentsNote::Add(const std::vector<CStr>& names) const {
    if (names.empty())
        return true;
    std::string text;
    // Older names go first and repeats are kept: a note holding A, given A and B, becomes A, A, B.
    for (const CStr& name : Read())
        text += NPlatform::Utf16ToUtf8(name.Value()) + "\n";
    for (const CStr& name : names)
        text += NPlatform::Utf16ToUtf8(name.Value()) + "\n";
    return NPlatform::WriteFileAtomic(m_path, text);
}

std::vector<CStr> CUnsavedDocumentsNote::Take() const {
    std::vector<CStr> names = Read();
    std::error_code ignored;
    // The names are already in memory, so a failed removal does not lose them.
    NPlatform::RemoveFile(m_path, ignored);
    return names;
}

std::vector<CStr> CUnsavedDocumentsNote::Read() const {
    std::vector<CStr> names;
    int openError = 0;
    const std::unique_ptr<std::iostream> in = NPlatform::OpenRegularFile(m_path, false, openError);
    if (!in)
        return names;
    for (std::string line; std::getline(*in, line);) {
        if (!line.empty())
            names.emplace_back(NPlatform::Utf8ToUtf16(line));
    }
    return names;
}
