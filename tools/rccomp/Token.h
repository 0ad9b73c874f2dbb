#pragma once
#include "RcError.h"

#include <cstdint>
#include <string>

namespace NRc {

enum class ETokenKind { Name, Number, String, Punct, End };

struct SToken {
    ETokenKind kind = ETokenKind::End;
    std::string text;   // as written: the name, the number or the punctuation character
    std::u32string str; // string literals, with their escapes resolved
    std::uint32_t number = 0;
    SSourcePos pos;
};

} // namespace NRc
