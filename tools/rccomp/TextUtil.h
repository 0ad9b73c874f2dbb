#pragma once
// Small text helpers shared by the reader, the parser and the writer.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace NRc {

// Decodes one UTF-8 sequence at text[at], advancing at; nullopt for a malformed, overlong or
// surrogate sequence.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& at);
std::string ToUtf8(std::u32string_view text);
std::u32string FromAscii(std::string_view text);

// Keywords of the script language are matched without case; names from #define and the
// built-in constants are not.
bool EqualsNoCase(std::string_view a, std::string_view b);
std::string ToUpperAscii(std::string_view text);

} // namespace NRc
