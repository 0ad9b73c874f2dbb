#pragma once
// Character-level reading of one script file: blanks and comments, tokens, and the raw pieces of
// text the preprocessor needs. Lines are counted here so every token knows where it came from.
#include "Token.h"

#include <cstddef>
#include <string>

namespace NRc {

class CSourceReader {
public:
    // The text must be UTF-8; a byte-order mark is skipped.
    CSourceReader(std::string displayPath, std::string text);

    bool AtEnd() const { return m_at >= m_text.size(); }
    bool AtNewline() const { return AtEnd() || Peek() == '\n'; }
    // '\0' past the end.
    char Peek(std::size_t ahead = 0) const;
    bool AtLineStart() const { return m_lineStart; }
    SSourcePos Pos() const { return {m_path, m_line}; }
    const std::string& Path() const { return m_path; }

    void Advance();
    // Inside a directive the line's end ends the directive (a backslash before it continues it).
    void SkipBlanks(bool stopAtNewline);
    SToken ScanToken();
    // Letters, digits and underscores; empty when there are none here.
    std::string ScanIdentifier();
    // The raw text up to `close` on this line, which is consumed; used for #include names.
    std::string ScanDelimited(char close);
    // One piece of a group that #if switched off: strings are passed over whole so that a quote
    // cannot hide a comment start, and nothing in it is an error.
    void SkipInactive();
    void SkipRestOfLine();

    [[noreturn]] void Fail(const std::string& message) const;

private:
    void CheckUtf8() const;
    bool AtContinuation() const;
    void SkipBlockComment();
    SToken ScanString();
    char32_t ScanEscape(const SSourcePos& start);
    char32_t ScanHex(std::size_t minDigits, std::size_t maxDigits);
    SToken ScanNumber();
    SToken ScanName();
    SToken ScanPunct();

    std::string m_path;
    std::string m_text;
    std::size_t m_at = 0;
    int m_line = 1;
    bool m_lineStart = true;
};

} // namespace NRc
