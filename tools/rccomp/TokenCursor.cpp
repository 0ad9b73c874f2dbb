/*
 * Walks a token list and offers statement parsers three strengths of check: looking at a token,
 * consuming it if it matches, or throwing CRcError if it does not. The checks read through Peek
 * and move through Next, so the position only goes forward and stops at the end token. The list is
 * held by reference and must outlive the cursor.
 */
#include "TokenCursor.h"

#include "TextUtil.h"

#include <algorithm>

namespace NRc {

CTokenCursor::CTokenCursor(const std::vector<SToken>& tokens) : m_tokens(tokens) {}

const SToken& CTokenCursor::Peek(std::size_t ahead) const {
    // Looking too far ahead yields the last token. With an empty list size() - 1 would wrap
    // around, hence the required end token.
    return m_tokens[std::min(m_at + ahead, m_tokens.size() - 1)];
}

const SToken& CTokenCursor::Next() {
    // Taken before the move, so the caller gets the token just consumed; at the end the same token
    // comes back on every call.
    const SToken& token = Peek();
    if (!AtEnd()) {
        ++m_at;
    }
    return token;
}

bool CTokenCursor::IsPunct(char c, std::size_t ahead) const {
    const SToken& token = Peek(ahead);
    return token.kind == ETokenKind::Punct && token.text[0] == c;
}

bool CTokenCursor::IsKeyword(std::string_view keyword, std::size_t ahead) const {
    const SToken& token = Peek(ahead);
    return token.kind == ETokenKind::Name && EqualsNoCase(token.text, keyword);
}

bool CTokenCursor::AcceptPunct(char c) {
    if (!IsPunct(c)) {
        return false;
    }
    Next();
    return true;
}

bool CTokenCursor::AcceptKeyword(std::string_view keyword) {
    if (!IsKeyword(keyword)) {
        return false;
    }
    Next();
    return true;
}

void CTokenCursor::ExpectPunct(char c) {
    if (!AcceptPunct(c)) {
        Expected(std::string("'") + c + "'");
    }
}

std::u32string CTokenCursor::ExpectString(std::string_view what) {
    if (Peek().kind != ETokenKind::String) {
        // Expected throws, so the Next below only ever consumes a string.
        Expected(what);
    }
    return Next().str;
}

void CTokenCursor::ExpectBlockStart() {
    if (!AcceptKeyword("BEGIN") && !AcceptPunct('{')) {
        Expected("BEGIN");
    }
}

bool CTokenCursor::AcceptBlockEnd(const SSourcePos& opened, std::string_view what) {
    // Tested first, because a caller's loop would otherwise go on to report its next expected
    // keyword at the end of the file.
    if (AtEnd()) {
        throw CRcError(opened, "missing END of the " + std::string(what) + " begun here");
    }
    return AcceptKeyword("END") || AcceptPunct('}');
}

std::string CTokenCursor::Describe(const SToken& token) {
    switch (token.kind) {
    case ETokenKind::Name:
    case ETokenKind::Number:
    case ETokenKind::Punct:
        return "'" + token.text + "'";
    case ETokenKind::String:
        return "string \"" + token.text + "\"";
    case ETokenKind::End:
        break;
    }
    return "end of file";
}

void CTokenCursor::Fail(const std::string& message) const {
    throw CRcError(Peek().pos, message);
}

void CTokenCursor::Expected(std::string_view what) const {
    Fail("expected " + std::string(what) + ", found " + Describe(Peek()));
}

} // namespace NRc
