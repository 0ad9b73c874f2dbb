/*
 * Turns a script and its includes into one flat token list while carrying out the preprocessor
 * directives. Tokenize reads the main file through ReadFile, which calls itself through Directive
 * and Include for nested files. The macros and the output list are shared by the files read in one
 * run, so an included file's definitions stay in force after it ends, while #if groups belong to
 * the file that opened them. Ordinary tokens pass through Emit, which replaces macro names and
 * appends the result.
 */
#include "RcLexer.h"

#include "Expression.h"
#include "TokenCursor.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace NRc {

namespace {

// Deep enough for any sensible script, shallow enough to stop a file that includes itself.
constexpr int kMaxIncludeDepth = 32;

// An empty file loads as an empty string, which stays distinct from nullopt, the answer for a file
// that cannot be opened.
std::optional<std::string> LoadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    return text.str();
}

// Positions are left out, so repeating a definition elsewhere counts as equal. Numbers are
// compared by spelling: 16 and 0x10 differ.
bool SameTokens(const std::vector<SToken>& a, const std::vector<SToken>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const SToken& x, const SToken& y) {
        return x.kind == y.kind && x.text == y.text && x.str == y.str;
    });
}

std::string Where(const SSourcePos& pos) {
    return pos.file + ":" + std::to_string(pos.line);
}

} // namespace

CRcLexer::CRcLexer(std::vector<std::filesystem::path> includeDirs) : m_includeDirs(std::move(includeDirs)) {}

// Clears what an earlier run left, so one lexer can read several scripts in turn. An unreadable
// script raises a plain std::runtime_error, as no source line exists yet to point at.
std::vector<SToken> CRcLexer::Tokenize(const std::filesystem::path& script) {
    m_tokens.clear();
    m_macros.clear();
    m_lastPos = {script.string(), 1};
    const auto text = std::filesystem::is_regular_file(script) ? LoadText(script) : std::nullopt;
    if (!text) {
        throw std::runtime_error("cannot read " + script.string());
    }
    ReadFile(*text, script, script.string(), 0);
    SToken end;
    end.pos = m_lastPos;
    m_tokens.push_back(end);
    // The moved-from member has no defined content until the clear() at the start of the next
    // call.
    return std::move(m_tokens);
}

// path serves to find includes beside this file, and displayPath goes into token positions.
// CRcParser::ResolveFile takes the folder of such a position to find resource files, so
// displayPath must remain a path that opens, not just a label.
void CRcLexer::ReadFile(std::string text, const std::filesystem::path& path, const std::string& displayPath,
                        int depth) {
    CSourceReader reader(displayPath, std::move(text));
    SFileState state{path, {}, depth};
    for (;;) {
        reader.SkipBlanks(false);
        if (reader.AtEnd()) {
            break;
        }
        // A # further along a line is no directive; it goes to the scanner, which rejects it.
        if (reader.Peek() == '#' && reader.AtLineStart()) {
            Directive(reader, state);
        } else if (!Active(state)) {
            // Excluded text is not scanned into tokens, so characters the scanner would refuse do
            // no harm there.
            reader.SkipInactive();
        } else {
            std::vector<std::string> expanding;
            Emit(reader.ScanToken(), m_tokens, expanding, nullptr);
        }
    }
    // The conditions belong to this file alone, so a group cannot be opened in an include and
    // closed by its includer.
    if (!state.conditions.empty()) {
        throw CRcError(state.conditions.back().pos, "#if without #endif");
    }
    // Only the main script sets the end position; otherwise the end token could point into an
    // include.
    if (depth == 0) {
        m_lastPos = reader.Pos();
    }
}

// Looking at the innermost group is enough, because its active flag is never true while the
// enclosing group is inactive.
bool CRcLexer::Active(const SFileState& state) const {
    return state.conditions.empty() || state.conditions.back().active;
}

void CRcLexer::Directive(CSourceReader& reader, SFileState& state) {
    const SSourcePos pos = reader.Pos();
    reader.Advance();
    reader.SkipBlanks(true);
    // A # alone on its line is accepted and does nothing.
    if (reader.AtNewline()) {
        return;
    }
    const std::string name = reader.ScanIdentifier();
    // Conditionals are handled even in excluded text, so that nested groups are counted and the
    // right #endif closes each one. The check for excluded text therefore has to come after this.
    if (name == "if" || name == "ifdef" || name == "ifndef" || name == "elif" || name == "else" ||
        name == "endif") {
        Conditional(name, reader, state);
        return;
    }
    if (!Active(state)) {
        reader.SkipRestOfLine();
        return;
    }
    if (name == "define") {
        Define(reader);
    } else if (name == "undef") {
        Undefine(reader);
    } else if (name == "include") {
        Include(reader, state);
    } else if (name == "pragma") {
        reader.SkipRestOfLine();
    } else {
        throw CRcError(pos, "unknown directive #" + name);
    }
}

// Keeps the stack of groups. taken records that some branch has already been chosen, so at most
// one is read: for #if 0, #elif 1, #else the flags go from active and taken both false, to both
// true, to active false because taken is set.
void CRcLexer::Conditional(const std::string& name, CSourceReader& reader, SFileState& state) {
    const SSourcePos pos = reader.Pos();
    auto& conditions = state.conditions;
    if (name == "if" || name == "ifdef" || name == "ifndef") {
        SCondition condition;
        condition.parentActive = Active(state);
        condition.pos = pos;
        // Inside excluded text the condition is not evaluated, so a faulty expression there raises
        // no error.
        if (!condition.parentActive) {
            reader.SkipRestOfLine();
        } else if (name == "if") {
            condition.active = EvaluateCondition(reader);
        } else {
            reader.SkipBlanks(true);
            const std::string macro = reader.ScanIdentifier();
            if (macro.empty()) {
                throw CRcError(pos, "#" + name + " needs a name");
            }
            // For ifndef the right side is false, so the group is active when the macro is
            // missing.
            condition.active = m_macros.contains(macro) == (name == "ifdef");
        }
        // A condition that was not evaluated still holds its default of true here; the parent's
        // state clears it.
        condition.active = condition.active && condition.parentActive;
        condition.taken = condition.active;
        conditions.push_back(condition);
        reader.SkipRestOfLine();
        return;
    }
    if (conditions.empty()) {
        throw CRcError(pos, "#" + name + " without #if");
    }
    SCondition& condition = conditions.back();
    if (name == "endif") {
        conditions.pop_back();
    } else if (condition.sawElse) {
        throw CRcError(pos, "#" + name + " after #else");
    } else if (name == "else") {
        condition.sawElse = true;
        condition.active = condition.parentActive && !condition.taken;
        // Set even if this branch is excluded, though sawElse already turns any later #elif or
        // #else into an error.
        condition.taken = true;
    } else if (!condition.parentActive || condition.taken) {
        // Once a branch was taken, the expression of a later #elif is not even parsed.
        condition.active = false;
    } else {
        condition.active = EvaluateCondition(reader);
        condition.taken = condition.active;
    }
    reader.SkipRestOfLine();
}

// Works on the whole line in three steps: scan it raw, answer each defined and expand the other
// names, then parse the result. Anything left after a complete expression is an error.
bool CRcLexer::EvaluateCondition(CSourceReader& reader) {
    const SSourcePos pos = reader.Pos();
    std::vector<SToken> raw = LineTokens(reader);
    std::vector<SToken> expanded;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i].kind != ETokenKind::Name || raw[i].text != "defined") {
            std::vector<std::string> expanding;
            Emit(raw[i], expanded, expanding, nullptr);
            continue;
        }
        // defined NAME or defined(NAME): answered before the name could be replaced.
        const bool parenthesised = i + 1 < raw.size() && raw[i + 1].text == "(";
        // Index of the name: one past defined, or two when a parenthesis stands between them.
        const std::size_t at = i + (parenthesised ? 2 : 1);
        if (at >= raw.size() || raw[at].kind != ETokenKind::Name ||
            (parenthesised && (at + 1 >= raw.size() || raw[at + 1].text != ")"))) {
            throw CRcError(pos, "defined needs a name");
        }
        SToken value{ETokenKind::Number, "", {}, m_macros.contains(raw[at].text) ? 1u : 0u, raw[i].pos};
        value.text = std::to_string(value.number);
        expanded.push_back(value);
        // Moves to the last token used, the name or its closing parenthesis; the loop's own
        // increment then steps past it.
        i = at + (parenthesised ? 1 : 0);
    }
    if (expanded.empty()) {
        throw CRcError(pos, "#if needs an expression");
    }
    // The parser and the AtEnd test below need a closing end token, as Tokenize supplies for a
    // script. Its position makes an expression that breaks off point at the directive.
    SToken end;
    end.pos = pos;
    expanded.push_back(end);
    CTokenCursor cursor(expanded);
    const SExprValue value = ParseExpression(cursor, EUnknownNames::Zero);
    if (!cursor.AtEnd()) {
        cursor.Fail("unexpected " + cursor.Describe(cursor.Peek()) + " in #if");
    }
    return value.value != 0;
}

// Leaves the newline unread and expands nothing. A macro body is therefore stored as written, and
// its names take the definitions in force where the macro is used.
std::vector<SToken> CRcLexer::LineTokens(CSourceReader& reader) {
    std::vector<SToken> tokens;
    for (;;) {
        reader.SkipBlanks(true);
        if (reader.AtNewline()) {
            return tokens;
        }
        tokens.push_back(reader.ScanToken());
    }
}

void CRcLexer::Define(CSourceReader& reader) {
    const SSourcePos pos = reader.Pos();
    reader.SkipBlanks(true);
    const std::string name = reader.ScanIdentifier();
    if (name.empty()) {
        throw CRcError(pos, "#define needs a name");
    }
    // Only a parenthesis directly after the name means parameters; in "#define A (1)" a blank
    // comes first and the parenthesis belongs to the body.
    if (reader.Peek() == '(') {
        throw CRcError(pos, "macros with parameters are not supported");
    }
    SMacro macro{LineTokens(reader), pos};
    // An identical redefinition is let through, so a header may be included twice.
    const auto previous = m_macros.find(name);
    if (previous != m_macros.end() && !SameTokens(previous->second.body, macro.body)) {
        throw CRcError(pos, "'" + name + "' redefined differently (first defined at " +
                                Where(previous->second.pos) + ")");
    }
    m_macros[name] = std::move(macro);
}

void CRcLexer::Undefine(CSourceReader& reader) {
    const SSourcePos pos = reader.Pos();
    reader.SkipBlanks(true);
    const std::string name = reader.ScanIdentifier();
    if (name.empty()) {
        throw CRcError(pos, "#undef needs a name");
    }
    // Removing a name that was never defined is no error.
    m_macros.erase(name);
    reader.SkipRestOfLine();
}

void CRcLexer::Include(CSourceReader& reader, const SFileState& state) {
    const SSourcePos pos = reader.Pos();
    reader.SkipBlanks(true);
    const char open = reader.Peek();
    if (open != '"' && open != '<') {
        throw CRcError(pos, "#include needs \"file\" or <file>");
    }
    reader.Advance();
    std::string name = reader.ScanDelimited(open == '"' ? '"' : '>');
    // Lets names written with backslashes work on platforms where only / separates folders.
    std::replace(name.begin(), name.end(), '\\', '/');
    reader.SkipRestOfLine();
    // The main script has depth 0, so a file at depth 32 is still read and an #include inside it
    // fails.
    if (state.depth + 1 > kMaxIncludeDepth) {
        throw CRcError(pos, "#include nested too deeply");
    }
    const std::filesystem::path found = FindInclude(name, open == '"', state.path);
    if (found.empty()) {
        throw CRcError(pos, "cannot find include file '" + name + "'");
    }
    auto text = LoadText(found);
    if (!text) {
        throw CRcError(pos, "cannot read include file '" + name + "'");
    }
    // The nested file is read to its end before the rest of this one, so its tokens land exactly
    // where the #include stood.
    ReadFile(std::move(*text), found, found.lexically_normal().string(), state.depth + 1);
}

// The first existing candidate wins: the including file's folder for the quoted form only, then
// the include folders in their given order. An empty path means nothing was found.
std::filesystem::path CRcLexer::FindInclude(const std::string& name, bool quoted,
                                            const std::filesystem::path& from) const {
    std::vector<std::filesystem::path> candidates;
    if (quoted) {
        candidates.push_back(from.parent_path() / name);
    }
    for (const auto& dir : m_includeDirs) {
        candidates.push_back(dir / name);
    }
    for (const auto& candidate : candidates) {
        if (std::filesystem::is_regular_file(candidate)) {
            return candidate;
        }
    }
    return {};
}

// Appends the token, or recursively what its name stands for. expanding holds the names being
// replaced at the moment, and a name found there is emitted unchanged. With A defined as B and B
// as A, using A gives B, then A again, which stops the recursion.
void CRcLexer::Emit(const SToken& token, std::vector<SToken>& out, std::vector<std::string>& expanding,
                    const SSourcePos* usePos) const {
    const auto macro = token.kind == ETokenKind::Name ? m_macros.find(token.text) : m_macros.end();
    const bool expands = macro != m_macros.end() &&
                         std::find(expanding.begin(), expanding.end(), token.text) == expanding.end();
    if (!expands) {
        out.push_back(token);
        if (usePos != nullptr) {
            out.back().pos = *usePos;
        }
        return;
    }
    // Every token a name stands for is placed where the name was used, so errors point there.
    const SSourcePos& pos = usePos != nullptr ? *usePos : token.pos;
    expanding.push_back(token.text);
    for (const SToken& part : macro->second.body) {
        Emit(part, out, expanding, &pos);
    }
    // Popped so that the same macro can expand again later in the enclosing body.
    expanding.pop_back();
}

} // namespace NRc
