/*
 * Parses the body of a VERSIONINFO statement by recursive descent, filling the caller's SVersion.
 * Parse reads the fixed statements up to the block start, then hands each BLOCK to the string or
 * the translation branch, and the string branch goes one level deeper into language blocks. All
 * levels advance the same cursor, so each method must leave it just after what it parsed. Syntax
 * errors end the parse by exception, possibly with the SVersion partly filled.
 */
#include "VersionParser.h"

#include "Expression.h"
#include "TextUtil.h"

#include <algorithm>
#include <string>

namespace NRc {

void CVersionParser::Parse(SVersion& version, const SSourcePos& pos) {
    version.present = true;
    version.pos = pos;
    FixedInfo(version);
    m_cursor.ExpectBlockStart();
    while (!m_cursor.AcceptBlockEnd(pos, "VERSIONINFO")) {
        Block(version);
    }
}

void CVersionParser::FixedInfo(SVersion& version) {
    // The statements may come in any order, and a repeated one overwrites the earlier value. The
    // end of the file is no block start, so it reaches the last branch and throws instead of
    // looping.
    while (!m_cursor.AtBlockStart()) {
        if (m_cursor.AcceptKeyword("FILEVERSION")) {
            version.fileVersion = VersionNumber();
        } else if (m_cursor.AcceptKeyword("PRODUCTVERSION")) {
            version.productVersion = VersionNumber();
        } else if (m_cursor.AcceptKeyword("FILEFLAGSMASK") || m_cursor.AcceptKeyword("FILEFLAGS") ||
                   m_cursor.AcceptKeyword("FILEOS") || m_cursor.AcceptKeyword("FILETYPE") ||
                   m_cursor.AcceptKeyword("FILESUBTYPE")) {
            // Evaluated only to move past the expression; the result is dropped.
            ParseValue(m_cursor);
        } else if (m_cursor.Peek().kind == ETokenKind::Name) {
            m_cursor.Fail("unknown VERSIONINFO statement '" + m_cursor.Peek().text + "'");
        } else {
            m_cursor.Expected("BEGIN");
        }
    }
}

// One to four 16-bit parts; the missing ones are 0.
std::array<std::uint16_t, 4> CVersionParser::VersionNumber() {
    std::array<std::uint16_t, 4> parts{};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The first part is mandatory, and each later one needs a comma before it: "1,2" gives {1,
        // 2, 0, 0}. A comma after the fourth part is left unread, so FixedInfo then fails
        // expecting BEGIN.
        if (i > 0 && !m_cursor.AcceptPunct(',')) {
            break;
        }
        // Copied before ParseValue moves the cursor, so a range error points at the part itself.
        const SSourcePos pos = m_cursor.Peek().pos;
        const std::uint32_t part = ParseValue(m_cursor);
        // Checked before the narrowing cast, which would turn 65536 into 0.
        if (part > 0xFFFF) {
            throw CRcError(pos, "version part " + std::to_string(part) + " is outside 0..65535");
        }
        parts[i] = static_cast<std::uint16_t>(part);
    }
    return parts;
}

void CVersionParser::Block(SVersion& version) {
    if (!m_cursor.AcceptKeyword("BLOCK")) {
        m_cursor.Expected("BLOCK or END");
    }
    // The position of the name string serves both the unknown-block error and a missing END.
    const SSourcePos pos = m_cursor.Peek().pos;
    const std::string name = ToUtf8(m_cursor.ExpectString("the block name"));
    if (EqualsNoCase(name, "StringFileInfo")) {
        StringBlock(version, pos);
    } else if (EqualsNoCase(name, "VarFileInfo")) {
        VarBlock(pos);
    } else {
        throw CRcError(pos, "unknown version block \"" + name + "\"");
    }
}

void CVersionParser::StringBlock(SVersion& version, const SSourcePos& opened) {
    m_cursor.ExpectBlockStart();
    while (!m_cursor.AcceptBlockEnd(opened, "StringFileInfo block")) {
        if (!m_cursor.AcceptKeyword("BLOCK")) {
            m_cursor.Expected("BLOCK or END");
        }
        const SSourcePos pos = m_cursor.Peek().pos;
        // The language name is checked to be a string but not stored, so the values of every
        // language block land in the same list.
        m_cursor.ExpectString("the language block name");
        StringTable(version, pos);
    }
}

void CVersionParser::StringTable(SVersion& version, const SSourcePos& opened) {
    m_cursor.ExpectBlockStart();
    while (!m_cursor.AcceptBlockEnd(opened, "language block")) {
        if (!m_cursor.AcceptKeyword("VALUE")) {
            m_cursor.Expected("VALUE or END");
        }
        const SSourcePos pos = m_cursor.Peek().pos;
        std::u32string key = m_cursor.ExpectString("the value name");
        m_cursor.ExpectComma();
        std::u32string value = m_cursor.ExpectString("the value text");
        // Old scripts end values with an explicit "\0"; the table ends every text anyway.
        while (!value.empty() && value.back() == U'\0') {
            value.pop_back();
        }
        // Keys are compared with case and across all language blocks, so a second language
        // repeating a key is rejected too.
        const bool duplicate = std::any_of(version.strings.begin(), version.strings.end(),
                                           [&](const auto& entry) { return entry.first == key; });
        if (duplicate) {
            throw CRcError(pos, "duplicate version value \"" + ToUtf8(key) + "\"");
        }
        version.strings.emplace_back(std::move(key), std::move(value));
    }
}

void CVersionParser::VarBlock(const SSourcePos& opened) {
    m_cursor.ExpectBlockStart();
    while (!m_cursor.AcceptBlockEnd(opened, "VarFileInfo block")) {
        if (!m_cursor.AcceptKeyword("VALUE")) {
            m_cursor.Expected("VALUE or END");
        }
        m_cursor.ExpectString("the value name");
        // Takes any number of values, including none, and discards them.
        while (m_cursor.AcceptPunct(',')) {
            ParseValue(m_cursor);
        }
    }
}

} // namespace NRc
