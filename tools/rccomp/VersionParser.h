#pragma once
// The VERSIONINFO resource: the fixed version numbers and the string block. The translation block
// and the fixed flags are read for their syntax only.
#include "RcModel.h"
#include "TokenCursor.h"

namespace NRc {

class CVersionParser {
public:
    explicit CVersionParser(CTokenCursor& cursor) : m_cursor(cursor) {}

    // The cursor stands after the VERSIONINFO keyword.
    void Parse(SVersion& version, const SSourcePos& pos);

private:
    void FixedInfo(SVersion& version);
    std::array<std::uint16_t, 4> VersionNumber();
    void Block(SVersion& version);
    void StringBlock(SVersion& version, const SSourcePos& opened);
    void StringTable(SVersion& version, const SSourcePos& opened);
    void VarBlock(const SSourcePos& opened);

    CTokenCursor& m_cursor;
};

} // namespace NRc
