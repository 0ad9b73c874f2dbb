/*
 * Walks over the text of one file and cuts it into tokens, keeping track of the line for error
 * positions. The constructor checks the whole text as UTF-8, and the string scanner relies on that
 * later. Callers skip blanks and comments with SkipBlanks, then take a token with ScanToken or use
 * the smaller scanning methods for directives. Advance keeps the line count and the line-start
 * flag that lets the lexer recognise a directive.
 */
#include "SourceReader.h"

#include "TextUtil.h"

#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>

namespace NRc {

namespace {

// The newline is missing because it ends a directive and SkipBlanks treats it apart. Counting '\r'
// as blank makes CRLF files work.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsNameChar(char c) {
    return IsNameStart(c) || IsDigit(c);
}

int HexDigit(char c) {
    if (IsDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool IsSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

std::string Printable(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) {
        return std::string("'") + c + "'";
    }
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%02X", u);
    return buffer;
}

// The number's value, or nullopt when the text is not a number: decimal or 0x hex digits with an
// optional run of L and U suffixes (the resource compiler accepts "0x0L" and "1L").
std::optional<std::uint64_t> ParseNumberText(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 &&
           (text[end - 1] == 'L' || text[end - 1] == 'l' || text[end - 1] == 'U' || text[end - 1] == 'u')) {
        --end;
    }
    // "0x1FL" loses its suffix, then its prefix, and "1F" gives 31. A bare "0x" leaves nothing and
    // is no number. A leading zero does not mean octal: "010" is ten.
    std::string_view digits = text.substr(0, end);
    int base = 10;
    if (digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.remove_prefix(2);
    }
    if (digits.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : digits) {
        const int d = HexDigit(c);
        // HexDigit also accepts letters, so the base check is what rejects the a in "12a".
        if (d < 0 || d >= base) {
            return std::nullopt;
        }
        value = value * base + d;
        // Stops before 64 bits could overflow. The oversized value is returned as it is, and
        // ScanNumber reports it as too large.
        if (value > 0xFFFFFFFFull) {
            return value;
        }
    }
    return value;
}

} // namespace

CSourceReader::CSourceReader(std::string displayPath, std::string text)
    : m_path(std::move(displayPath)), m_text(std::move(text)) {
    // A byte order mark is stepped over, or it would reach ScanPunct as an unexpected character.
    if (m_text.starts_with("\xEF\xBB\xBF")) {
        m_at = 3;
    }
    CheckUtf8();
}

// Counts lines on its own, since the reader has not moved yet. DecodeUtf8 advances the index, so
// the loop has no step of its own.
void CSourceReader::CheckUtf8() const {
    int line = 1;
    for (std::size_t at = m_at; at < m_text.size();) {
        if (m_text[at] == '\n') {
            ++line;
        }
        if (!DecodeUtf8(m_text, at)) {
            throw CRcError({m_path, line}, "the file is not valid UTF-8");
        }
    }
}

// Gives '\0' past the end, so callers can look ahead without checking the length.
char CSourceReader::Peek(std::size_t ahead) const {
    return m_at + ahead < m_text.size() ? m_text[m_at + ahead] : '\0';
}

// Line counting depends on each newline being consumed here. ScanString lets DecodeUtf8 move m_at
// directly, which is sound only because it has ruled out a newline first.
void CSourceReader::Advance() {
    if (AtEnd()) {
        return;
    }
    if (m_text[m_at] == '\n') {
        ++m_line;
        m_lineStart = true;
    }
    ++m_at;
}

bool CSourceReader::AtContinuation() const {
    return Peek() == '\\' && (Peek(1) == '\n' || (Peek(1) == '\r' && Peek(2) == '\n'));
}

// With stopAtNewline set, the newline is left for the caller as the end of a directive, and a
// backslash before it joins the next line. Without it, newlines are plain blanks and a backslash
// is not skipped.
void CSourceReader::SkipBlanks(bool stopAtNewline) {
    while (!AtEnd()) {
        const char c = Peek();
        if (c == '\n' && stopAtNewline) {
            return;
        }
        if (c == '\n' || IsBlank(c)) {
            Advance();
        } else if (stopAtNewline && AtContinuation()) {
            while (Peek() != '\n') {
                Advance();
            }
            Advance();
        } else if (c == '/' && Peek(1) == '/') {
            while (!AtNewline()) {
                Advance();
            }
        } else if (c == '/' && Peek(1) == '*') {
            // A comment may run over several lines even within a directive, which then goes on
            // after it.
            SkipBlockComment();
        } else {
            return;
        }
    }
}

void CSourceReader::SkipBlockComment() {
    const SSourcePos start = Pos();
    Advance();
    Advance();
    while (!(Peek() == '*' && Peek(1) == '/')) {
        if (AtEnd()) {
            throw CRcError(start, "unterminated comment");
        }
        Advance();
    }
    Advance();
    Advance();
}

SToken CSourceReader::ScanToken() {
    // After a token, a # on the same line can no longer start a directive.
    m_lineStart = false;
    const char c = Peek();
    // The L counts as a prefix only directly before a quote; otherwise it begins a name.
    if (c == '"' || (c == 'L' && Peek(1) == '"')) {
        return ScanString();
    }
    if (IsDigit(c)) {
        return ScanNumber();
    }
    if (IsNameStart(c)) {
        return ScanName();
    }
    return ScanPunct();
}

SToken CSourceReader::ScanString() {
    SToken token{ETokenKind::String, {}, {}, 0, Pos()};
    if (Peek() == 'L') {
        Advance();
    }
    Advance();
    for (;;) {
        // A string may not cross a line end, and the error points at its opening, not where the
        // line stops.
        if (AtNewline()) {
            throw CRcError(token.pos, "unterminated string");
        }
        const char c = Peek();
        if (c == '"') {
            Advance();
            if (Peek() != '"') {
                break;
            }
            // "" inside a string stands for one quote.
            token.str += U'"';
            Advance();
        } else if (c == '\\') {
            Advance();
            token.str += ScanEscape(token.pos);
        } else {
            // The whole file was checked as UTF-8 on loading.
            token.str += *DecodeUtf8(m_text, m_at);
        }
    }
    // str holds the decoded characters and text the same content as UTF-8, without quotes.
    token.text = ToUtf8(token.str);
    return token;
}

char32_t CSourceReader::ScanEscape(const SSourcePos& start) {
    // A backslash at the line end does not continue a string.
    if (AtNewline()) {
        throw CRcError(start, "unterminated string");
    }
    const char c = Peek();
    Advance();
    switch (c) {
    case 'n':
        return U'\n';
    case 't':
        return U'\t';
    case 'r':
        return U'\r';
    case '\\':
        return U'\\';
    case '"':
        return U'"';
    case '0':
        // "\012" means octal in C but a NUL and two digits here; refuse rather than guess.
        if (Peek() >= '0' && Peek() <= '7') {
            Fail("octal escapes are not supported");
        }
        return U'\0';
    case 'x':
        // At most two digits are taken, so "\x414" is the character 41 hex followed by a plain 4.
        return ScanHex(1, 2);
    case 'u': {
        const char32_t unit = ScanHex(4, 4);
        if (!IsSurrogate(unit)) {
            return unit;
        }
        // A character beyond the BMP may be written as a surrogate pair; a lone half is no text.
        if (unit >= 0xDC00 || Peek() != '\\' || Peek(1) != 'u') {
            Fail("unpaired surrogate in \\u escape");
        }
        Advance();
        Advance();
        const char32_t low = ScanHex(4, 4);
        if (low < 0xDC00 || low > 0xDFFF) {
            Fail("unpaired surrogate in \\u escape");
        }
        return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    default:
        // Fail always throws, so this branch needs no return value.
        Fail("unknown escape sequence \\" + std::string(1, c));
    }
}

char32_t CSourceReader::ScanHex(std::size_t minDigits, std::size_t maxDigits) {
    char32_t value = 0;
    std::size_t count = 0;
    while (count < maxDigits && HexDigit(Peek()) >= 0) {
        value = value * 16 + HexDigit(Peek());
        Advance();
        ++count;
    }
    if (count < minDigits) {
        Fail("bad hexadecimal escape");
    }
    return value;
}

SToken CSourceReader::ScanNumber() {
    SToken token{ETokenKind::Number, {}, {}, 0, Pos()};
    // Takes letters and underscores too, so "12ab" is reported as one bad number instead of
    // splitting into a number and a name.
    while (IsNameChar(Peek())) {
        token.text += Peek();
        Advance();
    }
    const auto value = ParseNumberText(token.text);
    if (!value) {
        throw CRcError(token.pos, "bad number '" + token.text + "'");
    }
    if (*value > 0xFFFFFFFFull) {
        throw CRcError(token.pos, "number '" + token.text + "' does not fit in 32 bits");
    }
    token.number = static_cast<std::uint32_t>(*value);
    return token;
}

SToken CSourceReader::ScanName() {
    SToken token{ETokenKind::Name, {}, {}, 0, Pos()};
    token.text = ScanIdentifier();
    return token;
}

SToken CSourceReader::ScanPunct() {
    static constexpr std::string_view kPunct = ",|&+-~(){}";
    const char c = Peek();
    // A minus sign is a token of its own, so numbers are scanned without a sign.
    if (kPunct.find(c) == std::string_view::npos || c == '\0') {
        Fail("unexpected character " + Printable(c));
    }
    SToken token{ETokenKind::Punct, std::string(1, c), {}, 0, Pos()};
    Advance();
    return token;
}

// Returns an empty string without moving when no name stands here; the directive code tests for
// that.
std::string CSourceReader::ScanIdentifier() {
    std::string name;
    while (IsNameChar(Peek())) {
        name += Peek();
        Advance();
    }
    return name;
}

// The caller has already consumed the opening delimiter; the closing one is consumed here but not
// returned. Backslashes are kept as ordinary characters, as include paths need.
std::string CSourceReader::ScanDelimited(char close) {
    std::string text;
    while (Peek() != close) {
        if (AtNewline()) {
            Fail("missing " + Printable(close));
        }
        text += Peek();
        Advance();
    }
    Advance();
    return text;
}

void CSourceReader::SkipInactive() {
    m_lineStart = false;
    if (Peek() != '"') {
        Advance();
        return;
    }
    Advance();
    while (!AtNewline() && Peek() != '"') {
        Advance();
    }
    if (Peek() == '"') {
        Advance();
    }
}

// Stops in front of the newline. A continued line is skipped together with the one it continues
// on.
void CSourceReader::SkipRestOfLine() {
    while (!AtNewline()) {
        if (AtContinuation()) {
            while (Peek() != '\n') {
                Advance();
            }
        }
        Advance();
    }
}

// Reports the current position, which may already be past the start of the faulty text; where the
// start matters, the scanners throw with a saved position instead.
void CSourceReader::Fail(const std::string& message) const {
    throw CRcError(Pos(), message);
}

} // namespace NRc
