#include "core/numeric/SymExpressionParser.h"

#include "platform/runtime/Locale.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

// The parser behaves as a shift-reduce parser whose state stack has this many entries: every
// symbol still open on the left of the current position takes one. A sum of any length stays
// shallow; parentheses, "^" chains, negations and function calls nest.
constexpr int kStackEntries = 32;
// Names longer than this do not fit the name buffer of the language.
constexpr std::size_t kMaxNameLength = 255;

bool IsLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// The length of the UTF-8 sequence at `p` when it encodes a letter outside ASCII (names such as
// "Débit" or "Durchfluß" are what the variable editor accepts), else 0. Malformed and overlong
// sequences are no letters.
std::size_t Utf8LetterLength(const char* p) {
    const auto lead = static_cast<unsigned char>(p[0]);
    std::size_t length = 0;
    char32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(p[i]);
        if ((next & 0xC0u) != 0x80u)
            return 0;
        code = (code << 6) | (next & 0x3Fu);
    }
    if (code < 0x80 || (length == 3 && code < 0x800) || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return NPlatform::IsLetterChar(static_cast<char16_t>(code)) ? length : 0;
}

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

bool IsBlank(unsigned char c) {
    return c == ' ' || c == '\t';
}

// Only the end of the text is a token with a name; every other character is shown quoted when
// it is printable. No point of the grammar admits a single named token alone, so the
// "Missing" form of the message never arises.
std::string UnexpectedMessage(unsigned char c) {
    if (c == 0)
        return "Unexpected eof";
    if (c >= 0x20 && c < 0x7F && c != '\\')
        return std::string("Unexpected '") + static_cast<char>(c) + "'";
    return "Unexpected input";
}

bool AccumulateDigit(std::int32_t& value, unsigned char digit) {
    const std::int32_t d = digit - '0';
    if (value > (std::numeric_limits<std::int32_t>::max() - d) / 10)
        return false;
    value = value * 10 + d;
    return true;
}

class CFormulaParser {
public:
    CFormulaParser(const char* text, CSymExpressionContext& context, bool& error, CStr& errorText)
        : m_pos(text ? text : ""), m_context(context), m_error(error), m_errorText(errorText) {}

    bool Run(CSymExpression& result) {
        SkipBlanks();
        CSymExpression sum;
        if (!ParseSum(1, sum))
            return false;
        if (Peek() != 0)
            return SyntaxError();
        result = sum;
        return true;
    }

private:
    unsigned char Peek() const { return static_cast<unsigned char>(*m_pos); }

    void SkipBlanks() {
        while (IsBlank(Peek()))
            ++m_pos;
    }

    // Names in the lines are UTF-8 like the formula; everything else is ASCII.
    void AddLine(const std::string& line) {
        CStr text;
        text = line.c_str();
        m_errorText += text;
        m_errorText += u'\n';
        m_error = true;
    }

    bool SyntaxError() {
        AddLine(UnexpectedMessage(Peek()));
        return false;
    }

    // False (and the overflow reported) when `entries` would not fit the parser stack.
    bool Need(int entries) {
        if (entries <= kStackEntries)
            return true;
        AddLine("Parser stack overflow.");
        return false;
    }

    // `depth` is the number of stack entries in use when the construct starts.
    bool ParseSum(int depth, CSymExpression& out) {
        return ParseLeftAssociative(depth, out, '+', CSymExpressionImpBinary::kAdd, '-',
                                    CSymExpressionImpBinary::kSubtract, &CFormulaParser::ParseProduct);
    }

    bool ParseProduct(int depth, CSymExpression& out) {
        return ParseLeftAssociative(depth, out, '*', CSymExpressionImpBinary::kMultiply, '/',
                                    CSymExpressionImpBinary::kDivide, &CFormulaParser::ParsePower);
    }

    // operand (op operand)*, folded to the left: 8-2-1 is (8-2)-1.
    bool ParseLeftAssociative(int depth, CSymExpression& out, unsigned char first, std::int32_t firstOp,
                              unsigned char second, std::int32_t secondOp,
                              bool (CFormulaParser::*operand)(int, CSymExpression&)) {
        if (!(this->*operand)(depth, out))
            return false;
        for (;;) {
            const unsigned char c = Peek();
            if (c != first && c != second)
                return true;
            if (!Need(depth + 2))
                return false;
            ++m_pos;
            SkipBlanks();
            CSymExpression right;
            if (!(this->*operand)(depth + 2, right))
                return false;
            out = CSymExpression(new CSymExpressionImpBinary(out, c == first ? firstOp : secondOp, right));
        }
    }

    // Right-associative: 2^3^2 is 2^(3^2).
    bool ParsePower(int depth, CSymExpression& out) {
        if (!ParseFactor(depth, out))
            return false;
        if (Peek() != '^')
            return true;
        if (!Need(depth + 2))
            return false;
        ++m_pos;
        SkipBlanks();
        CSymExpression exponent;
        if (!ParsePower(depth + 2, exponent))
            return false;
        out = CSymExpression(new CSymExpressionImpBinary(out, CSymExpressionImpBinary::kPower, exponent));
        return true;
    }

    bool ParseFactor(int depth, CSymExpression& out) {
        const unsigned char c = Peek();
        if (c == '-')
            return ParseNegation(depth, out);
        if (c == '(')
            return ParseParenthesis(depth, out);
        if (IsDigit(c) || c == '.')
            return ParseNumber(depth, out);
        if (IsLetter(c) || Utf8LetterLength(m_pos) > 0)
            return ParseName(depth, out);
        return SyntaxError();
    }

    // Binds tighter than "^" on its left: -2^2 is (-2)^2.
    bool ParseNegation(int depth, CSymExpression& out) {
        if (!Need(depth + 1))
            return false;
        ++m_pos;
        SkipBlanks();
        CSymExpression operand;
        if (!ParseFactor(depth + 1, operand))
            return false;
        out = CSymExpression(new CSymExpressionImpUnary(CSymExpressionImpUnary::kNegate, operand));
        return true;
    }

    bool ParseParenthesis(int depth, CSymExpression& out) {
        if (!Need(depth + 1))
            return false;
        ++m_pos;
        SkipBlanks();
        if (!ParseSum(depth + 1, out))
            return false;
        return Close(depth + 3);
    }

    bool Close(int entries) {
        if (Peek() != ')')
            return SyntaxError();
        if (!Need(entries))
            return false;
        ++m_pos;
        SkipBlanks();
        return true;
    }

    // digits ["." [digits]] [exponent] | "." digits [exponent]; the integer part and the
    // exponent are 32-bit values, and a digit that would overflow them is refused.
    bool ParseNumber(int depth, CSymExpression& out) {
        if (!Need(depth + 1))
            return false;
        std::int32_t integer = 0;
        bool hasIntegerDigits = false;
        for (; IsDigit(Peek()); ++m_pos, hasIntegerDigits = true) {
            if (!AccumulateDigit(integer, Peek()))
                return SyntaxError();
        }
        double fraction = 0;
        if (Peek() == '.') {
            ++m_pos;
            if (!hasIntegerDigits && !IsDigit(Peek()))
                return SyntaxError();
            fraction = ParseFraction();
        }
        std::int32_t exponent = 0;
        if ((Peek() == 'e' || Peek() == 'E') && !ParseExponent(exponent))
            return false;
        out = CSymExpression((integer + fraction) * std::pow(10.0, exponent));
        SkipBlanks();
        return true;
    }

    // Accumulated from the last digit back: f = (digit + f) / 10.
    double ParseFraction() {
        const char* first = m_pos;
        while (IsDigit(Peek()))
            ++m_pos;
        double fraction = 0;
        for (const char* p = m_pos; p != first;)
            fraction = (*--p - '0' + fraction) / 10;
        return fraction;
    }

    bool ParseExponent(std::int32_t& exponent) {
        ++m_pos;
        bool negative = false;
        if (Peek() == '+' || Peek() == '-') {
            negative = Peek() == '-';
            ++m_pos;
        }
        if (!IsDigit(Peek()))
            return SyntaxError();
        for (; IsDigit(Peek()); ++m_pos) {
            if (!AccumulateDigit(exponent, Peek()))
                return SyntaxError();
        }
        if (negative)
            exponent = -exponent;
        return true;
    }

    bool ParseName(int depth, CSymExpression& out) {
        if (!Need(depth + 1))
            return false;
        std::string name;
        for (;;) {
            std::size_t length = IsLetter(Peek()) || IsDigit(Peek()) ? 1 : Utf8LetterLength(m_pos);
            if (length == 0)
                break;
            if (name.size() + length > kMaxNameLength)
                return SyntaxError();
            name.append(m_pos, length);
            m_pos += length;
        }
        SkipBlanks();
        if (Peek() == '(')
            return ParseCall(depth, name, out);
        if (m_context.IsConstant(name)) {
            out = m_context.GetConstant(name);
            return true;
        }
        AddLine("Unknown constant: '" + name + "'");
        out = CSymExpression(0.0);
        return true;
    }

    bool ParseCall(int depth, const std::string& name, CSymExpression& out) {
        if (!Need(depth + 2))
            return false;
        ++m_pos;
        SkipBlanks();
        CSymExpression argument;
        if (!ParseSum(depth + 2, argument) || !Close(depth + 4))
            return false;
        if (m_context.IsFunction(name)) {
            out = m_context.MakeFunction(name, argument);
            return true;
        }
        AddLine("Unknown function: '" + name + "'");
        out = argument;
        return true;
    }

    const char* m_pos;
    CSymExpressionContext& m_context;
    bool& m_error;
    CStr& m_errorText;
};

} // namespace

CSymExpression ParseSymExpression(const char* text, CSymExpressionContext& context, bool& error,
                                  CStr& errorText) {
    error = false;
    errorText.Empty();
    CSymExpression result;
    CFormulaParser(text, context, error, errorText).Run(result);
    return result;
}
