/*
 * Computes script expressions while reading them, without building a tree. Each precedence level
 * is a method that calls the next tighter one, and parentheses lead back to the loosest. Results
 * carry two words, the bits to set and the bits named after NOT, so that a caller can take the
 * latter out of its own defaults too.
 */
#include "Expression.h"

#include "Constants.h"

#include <string>

namespace NRc {

namespace {

class CEvaluator {
public:
    CEvaluator(CTokenCursor& cursor, EUnknownNames unknown) : m_cursor(cursor), m_unknown(unknown) {}

    // Precedence as in C: + and - bind tighter than &, which binds tighter than |.
    SExprValue Or() {
        SExprValue left = And();
        // Both words are or-ed separately, so WS_CHILD | NOT WS_VISIBLE keeps WS_CHILD in value
        // and WS_VISIBLE in removed.
        while (m_cursor.AcceptPunct('|')) {
            const SExprValue right = And();
            left.value |= right.value;
            left.removed |= right.removed;
        }
        return left;
    }

private:
    SExprValue And() {
        SExprValue left = Additive();
        while (m_cursor.IsPunct('&')) {
            // op is used again after the right operand has been read, so the reference must stay
            // valid while the cursor moves on.
            const SToken& op = m_cursor.Next();
            left.value &= Plain(Additive(), op).value;
            Plain(left, op);
        }
        return left;
    }

    SExprValue Additive() {
        SExprValue left = Unary();
        // Looping makes it left-associative: 10 - 3 - 2 is 5. Unsigned arithmetic wraps, so 0 - 1
        // is 0xFFFFFFFF.
        while (m_cursor.IsPunct('+') || m_cursor.IsPunct('-')) {
            const SToken& op = m_cursor.Next();
            const std::uint32_t right = Plain(Unary(), op).value;
            Plain(left, op);
            left.value = op.text == "+" ? left.value + right : left.value - right;
        }
        return left;
    }

    SExprValue Unary() {
        // NOT takes one operand only: NOT A | B removes A and sets B.
        if (m_cursor.IsKeyword("NOT")) {
            const SToken& op = m_cursor.Next();
            return {0, Plain(Unary(), op).value};
        }
        if (m_cursor.IsPunct('-') || m_cursor.IsPunct('~')) {
            const SToken& op = m_cursor.Next();
            const std::uint32_t operand = Plain(Unary(), op).value;
            return {op.text == "-" ? 0u - operand : ~operand, 0};
        }
        return Primary();
    }

    SExprValue Primary() {
        const SToken& token = m_cursor.Peek();
        if (token.kind == ETokenKind::Number) {
            m_cursor.Next();
            return {token.number, 0};
        }
        if (token.kind == ETokenKind::Name) {
            return Name();
        }
        if (m_cursor.AcceptPunct('(')) {
            const SExprValue inner = Or();
            m_cursor.ExpectPunct(')');
            return inner;
        }
        m_cursor.Expected("a number or a name");
    }

    SExprValue Name() {
        const SToken& token = m_cursor.Next();
        if (const auto value = FindConstant(token.text)) {
            return {*value, 0};
        }
        // Under Zero an unknown name counts as 0 with nothing removed.
        if (m_unknown == EUnknownNames::Zero) {
            return {};
        }
        throw CRcError(token.pos, "unknown identifier '" + token.text + "'");
    }

    // NOT only makes sense where bits are or-ed together.
    static const SExprValue& Plain(const SExprValue& value, const SToken& op) {
        if (value.removed != 0) {
            throw CRcError(op.pos, "NOT can only be combined with |");
        }
        return value;
    }

    CTokenCursor& m_cursor;
    EUnknownNames m_unknown;
};

} // namespace

SExprValue ParseExpression(CTokenCursor& cursor, EUnknownNames unknown) {
    return CEvaluator(cursor, unknown).Or();
}

std::uint32_t ParseValue(CTokenCursor& cursor) {
    const SSourcePos pos = cursor.Peek().pos;
    const SExprValue value = ParseExpression(cursor);
    if (value.removed != 0) {
        throw CRcError(pos, "NOT is only allowed in a style");
    }
    return value.value;
}

std::int32_t ParseInt(CTokenCursor& cursor) {
    // The cast undoes the unsigned wrap: -5 is computed as 0xFFFFFFFB and comes back as -5.
    return static_cast<std::int32_t>(ParseValue(cursor));
}

std::uint32_t ParseResourceId(CTokenCursor& cursor) {
    const SSourcePos pos = cursor.Peek().pos;
    const std::uint32_t id = ParseValue(cursor);
    // Negative numbers fail here too, since -1 arrives as 0xFFFFFFFF.
    if (id > 0xFFFF) {
        throw CRcError(pos, "resource identifier " + std::to_string(static_cast<std::int32_t>(id)) +
                                " is outside 0..65535");
    }
    return id;
}

std::uint32_t ParseStyle(CTokenCursor& cursor, std::uint32_t defaults) {
    const SExprValue style = ParseExpression(cursor);
    // With defaults 0x50000000, WS_BORDER | NOT WS_VISIBLE gives 0x50800000 less 0x10000000, which
    // is 0x40800000.
    return (defaults | style.value) & ~style.removed;
}

} // namespace NRc
