/*
 * Collects the resources that a script defines into one SScript. Parse has the lexer produce the
 * complete token list first, then hands one statement at a time to Statement until the cursor
 * reaches the end. String tables and file resources are read here, while dialogs, menus and
 * version data go to their own parsers, which share the same cursor. Identifiers are checked
 * against what is already stored, so a duplicate stops the run instead of replacing the earlier
 * entry.
 */
#include "RcParser.h"

#include "CommonStatements.h"
#include "Constants.h"
#include "DialogParser.h"
#include "Expression.h"
#include "MenuParser.h"
#include "RcLexer.h"
#include "TextUtil.h"
#include "VersionParser.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

namespace NRc {

namespace {

std::string Where(const SSourcePos& pos) {
    return pos.file + ":" + std::to_string(pos.line);
}

// Each kind of resource has its own identifiers; a second definition is an error naming the first.
template <typename TMap, typename TKey>
void CheckUnique(const TMap& map, const TKey& key, const SSourcePos& pos, const std::string& what) {
    // The stored value must have a pos member, which gives the place of the first definition.
    const auto it = map.find(key);
    if (it != map.end()) {
        throw CRcError(pos, "duplicate " + what + " (first defined at " + Where(it->second.pos) + ")");
    }
}

} // namespace

CRcParser::CRcParser(std::filesystem::path script, std::vector<std::filesystem::path> includeDirs)
    : m_script(std::move(script)), m_includeDirs(std::move(includeDirs)) {}

SScript CRcParser::Parse() {
    const std::vector<SToken> tokens = CRcLexer(m_includeDirs).Tokenize(m_script);
    CTokenCursor cursor(tokens);
    SScript script;
    while (!cursor.AtEnd()) {
        Statement(cursor, script);
    }
    return script;
}

void CRcParser::Statement(CTokenCursor& cursor, SScript& script) {
    // Both values are parsed to move past them and then dropped, so resources are not told apart
    // by language.
    if (cursor.AcceptKeyword("LANGUAGE")) {
        ParseValue(cursor);
        cursor.ExpectComma();
        ParseValue(cursor);
        return;
    }
    if (cursor.IsKeyword("STRINGTABLE")) {
        StringTable(cursor, script);
        return;
    }
    const SToken& first = cursor.Peek();
    if (cursor.IsKeyword("END") || cursor.IsKeyword("BEGIN") || cursor.IsPunct('{') || cursor.IsPunct('}')) {
        cursor.Fail("unexpected " + CTokenCursor::Describe(first) + " outside any resource");
    }
    // A name can open a resource only if it is a known constant standing for its identifier. Names
    // from #define were already replaced by the lexer, so an unknown one here is a misspelling or
    // a missing definition.
    if (first.kind == ETokenKind::Name && !FindConstant(first.text)) {
        cursor.Fail("unknown keyword or identifier '" + first.text + "'");
    }
    Resource(cursor, script);
}

void CRcParser::StringTable(CTokenCursor& cursor, SScript& script) {
    const SSourcePos opened = cursor.Next().pos;
    SkipMemoryOptions(cursor);
    while (AcceptResourceOption(cursor)) {
    }
    cursor.ExpectBlockStart();
    while (!cursor.AcceptBlockEnd(opened, "STRINGTABLE")) {
        const SSourcePos pos = cursor.Peek().pos;
        const std::uint32_t id = ParseResourceId(cursor);
        // The comma between identifier and text is optional.
        cursor.AcceptPunct(',');
        std::u32string text = cursor.ExpectString("the string text");
        // Must come before the assignment, which would silently overwrite. The map covers the
        // whole script, so an identifier may not recur in another STRINGTABLE either.
        CheckUnique(script.strings, id, pos, "string " + std::to_string(id));
        script.strings[id] = {std::move(text), pos};
    }
}

void CRcParser::Resource(CTokenCursor& cursor, SScript& script) {
    const SSourcePos pos = cursor.Peek().pos;
    const std::uint32_t id = ParseResourceId(cursor);
    // Still used after the cursor has moved on, for its spelling and position in FileResource.
    const SToken& type = cursor.Peek();
    if (type.kind != ETokenKind::Name) {
        cursor.Expected("a resource type");
    }
    cursor.Next();
    // Makes the keyword match in any case; the original spelling is kept for messages.
    const std::string keyword = ToUpperAscii(type.text);
    if (keyword == "DIALOG" || keyword == "DIALOGEX") {
        CheckUnique(script.dialogs, id, pos, "dialog " + std::to_string(id));
        script.dialogs[id] = CDialogParser(cursor).Parse(id, keyword == "DIALOGEX", pos);
    } else if (keyword == "MENU" || keyword == "MENUEX") {
        CheckUnique(script.menus, id, pos, "menu " + std::to_string(id));
        script.menus[id] = CMenuParser(cursor).Parse(id, keyword == "MENUEX", pos);
    } else if (keyword == "VERSIONINFO") {
        // A script holds one version block whatever its identifier, which is not passed on.
        if (script.version.present) {
            throw CRcError(pos, "duplicate VERSIONINFO (first defined at " + Where(script.version.pos) + ")");
        }
        CVersionParser(cursor).Parse(script.version, pos);
    } else {
        // Any other word is taken as a file type, and FileResource decides whether it makes sense.
        FileResource(cursor, script, id, type);
    }
}

// ICON, BITMAP, CURSOR, WAVE or a type of the script's own, naming a file.
void CRcParser::FileResource(CTokenCursor& cursor, SScript& script, std::uint32_t id, const SToken& type) {
    SkipMemoryOptions(cursor);
    // Without a file name after it, the word cannot be a type, so the error points at the word and
    // not at what follows.
    if (cursor.Peek().kind != ETokenKind::String) {
        throw CRcError(type.pos, "unknown resource type '" + type.text + "'");
    }
    // The position of the file name, not of the identifier: ResolveFile searches from its folder,
    // and a duplicate is reported there.
    const SSourcePos pos = cursor.Peek().pos;
    SFileResource file;
    file.id = id;
    file.type = ToUpperAscii(type.text);
    file.path = ResolveFile(cursor.Next().str, pos);
    // ResolveFile returns a path relative to the main script's folder, so that folder has to be
    // put in front again to open the file.
    file.bytes = ReadFileBytes(std::filesystem::absolute(m_script).parent_path() / file.path, pos);
    file.pos = pos;
    const auto key = std::make_pair(id, file.type);
    CheckUnique(script.files, key, pos, file.type + " " + std::to_string(id));
    script.files[key] = std::move(file);
}

std::vector<unsigned char> CRcParser::ReadFileBytes(const std::filesystem::path& path,
                                                    const SSourcePos& pos) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A stream that failed to open has its fail bit set without the end bit and is caught here. An
    // empty file passes and gives an empty vector.
    if (!in.good() && !in.eof()) {
        throw CRcError(pos, "cannot read file '" + path.generic_string() + "'");
    }
    return bytes;
}

// The file is looked for beside the script that names it and kept relative to the main script's
// folder, so the program finds it the same way on every machine.
std::string CRcParser::ResolveFile(const std::u32string& name, const SSourcePos& pos) const {
    std::string relative = ToUtf8(name);
    std::replace(relative.begin(), relative.end(), '\\', '/');
    if (relative.empty()) {
        throw CRcError(pos, "empty file name");
    }
    if (std::filesystem::path(relative).is_absolute()) {
        throw CRcError(pos, "file '" + relative + "' must be given relative to the script");
    }
    // With main script app/main.rc, a file app/dlg/a.rc naming icons\x.ico is looked up as
    // app/dlg/icons/x.ico and returned as dlg/icons/x.ico.
    const std::filesystem::path found = std::filesystem::path(pos.file).parent_path() / relative;
    if (!std::filesystem::is_regular_file(found)) {
        throw CRcError(pos, "cannot find file '" + relative + "'");
    }
    // lexically_relative compares the paths element by element without asking the file system, so
    // both sides must be absolute and normalised first.
    const auto base = std::filesystem::absolute(m_script).parent_path().lexically_normal();
    return std::filesystem::absolute(found).lexically_normal().lexically_relative(base).generic_string();
}

} // namespace NRc
