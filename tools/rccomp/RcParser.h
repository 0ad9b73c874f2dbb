#pragma once
// The resource compiler's front end: reads a script (with its includes) and collects what it defines.
#include "RcModel.h"
#include "TokenCursor.h"

#include <filesystem>
#include <vector>

namespace NRc {

class CRcParser {
public:
    // Includes are looked for beside the including file, then in includeDirs; file resources
    // beside the file that names them.
    CRcParser(std::filesystem::path script, std::vector<std::filesystem::path> includeDirs);

    // Throws CRcError at the first fault.
    SScript Parse();

private:
    void Statement(CTokenCursor& cursor, SScript& script);
    void StringTable(CTokenCursor& cursor, SScript& script);
    void Resource(CTokenCursor& cursor, SScript& script);
    void FileResource(CTokenCursor& cursor, SScript& script, std::uint32_t id, const SToken& type);
    std::string ResolveFile(const std::u32string& name, const SSourcePos& pos) const;
    static std::vector<unsigned char> ReadFileBytes(const std::filesystem::path& path, const SSourcePos& pos);

    std::filesystem::path m_script;
    std::vector<std::filesystem::path> m_includeDirs;
};

} // namespace NRc
