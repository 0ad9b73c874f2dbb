#pragma once
// The decimal number a dialog or profile text starts with, read in the classic locale whatever the
// user's locale is; characters past ASCII can take no part in a number.
#include <optional>
#include <string>

// None when the text does not start with a number ("nan" and "inf" included).
std::optional<double> ReadLeadingNumber(const std::u16string& text);
