/*
 * Narrows the text to ASCII and lets a stream read the number, so "2.5 in" gives 2.5.
 */
#include "reportsys/gui/LeadingNumber.h"

#include <locale>
#include <sstream>

std::optional<double> ReadLeadingNumber(const std::u16string& text) {
    std::string narrow;
    // A '?' ends the number, where a dropped character would join the digits around it.
    for (char16_t ch : text)
        narrow.push_back(ch < 0x80 ? static_cast<char>(ch) : '?');
    std::istringstream in(narrow);
    in.imbue(std::locale::classic());
    double value = 0;
    in >> value;
    if (in.fail())
        return std::nullopt;
    return value;
}
