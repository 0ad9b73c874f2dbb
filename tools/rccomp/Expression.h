#pragma once
// Integer expressions of resource scripts: numbers, names, | & + - ~, parentheses and NOT, the
// resource compiler's way of taking a bit out of a style (also out of the statement's default style).
#include "TokenCursor.h"

#include <cstdint>

namespace NRc {

struct SExprValue {
    std::uint32_t value = 0;
    std::uint32_t removed = 0; // bits named after NOT
};

enum class EUnknownNames { Error, Zero };

SExprValue ParseExpression(CTokenCursor& cursor, EUnknownNames unknown = EUnknownNames::Error);
// A value where NOT has no meaning (identifiers, coordinates, sizes).
std::uint32_t ParseValue(CTokenCursor& cursor);
std::int32_t ParseInt(CTokenCursor& cursor);
// A resource identifier, which the resource format keeps in 16 bits.
std::uint32_t ParseResourceId(CTokenCursor& cursor);
// A style: the statement's defaults, the bits given, less the bits named after NOT.
std::uint32_t ParseStyle(CTokenCursor& cursor, std::uint32_t defaults);

} // namespace NRc
