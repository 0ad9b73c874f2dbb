#pragma once
// The back end: writes the C++ source that defines NRes::CompiledTables() for a parsed script.
#include "RcModel.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace NRc {

class CTablesWriter {
public:
    // sourceName only goes into the header comment.
    static std::string Write(const SScript& script, std::string_view sourceName);

    // A UTF-16 literal, u"...", that any C++20 compiler reads the same whatever its source charset:
    // everything outside printable ASCII is escaped.
    static std::string Utf16Literal(std::u32string_view text);
    // A narrow literal holding the UTF-8 bytes of the text.
    static std::string NarrowLiteral(std::string_view text);

    // Writes beside the target and renames over it, so a failed run leaves no half-written file.
    static void WriteFileAtomically(const std::filesystem::path& target, const std::string& content);
};

} // namespace NRc
