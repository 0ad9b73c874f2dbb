#pragma once
// A read position in the token list, with the small checks every statement parser needs.
#include "Token.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace NRc {

class CTokenCursor {
public:
    // The list must end with an end token.
    explicit CTokenCursor(const std::vector<SToken>& tokens);

    const SToken& Peek(std::size_t ahead = 0) const;
    const SToken& Next();
    bool AtEnd() const { return Peek().kind == ETokenKind::End; }

    bool IsPunct(char c, std::size_t ahead = 0) const;
    // Keywords are matched without case, as the resource compiler does.
    bool IsKeyword(std::string_view keyword, std::size_t ahead = 0) const;
    bool AcceptPunct(char c);
    bool AcceptKeyword(std::string_view keyword);
    void ExpectPunct(char c);
    void ExpectComma() { ExpectPunct(','); }
    std::u32string ExpectString(std::string_view what);

    // BEGIN or "{" opens a block, END or "}" closes it.
    bool AtBlockStart() const { return IsKeyword("BEGIN") || IsPunct('{'); }
    void ExpectBlockStart();
    // Consumes the block's END when it is next; a block left open at the end of the script is
    // reported at the line where it was opened.
    bool AcceptBlockEnd(const SSourcePos& opened, std::string_view what);

    static std::string Describe(const SToken& token);
    [[noreturn]] void Fail(const std::string& message) const;
    [[noreturn]] void Expected(std::string_view what) const;

private:
    const std::vector<SToken>& m_tokens;
    std::size_t m_at = 0;
};

} // namespace NRc
