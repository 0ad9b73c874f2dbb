#include "sample/measured/NumberPairs.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <string>
#include <string_view>

namespace {

bool IsSeparator(char c) {
    return c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\n';
}

// The next token from pos on; empty at the end of the line.
std::string_view NextToken(std::string_view line, std::size_t& pos) {
    while (pos < line.size() && IsSeparator(line[pos]))
        ++pos;
    const std::size_t start = pos;
    while (pos < line.size() && !IsSeparator(line[pos]))
        ++pos;
    return line.substr(start, pos - start);
}

bool ReadToken(std::string_view token, double& value) {
    return !token.empty() && ReadLeadingNumber(token.data(), token.data() + token.size(), value);
}

} // namespace

bool ReadLeadingNumber(const char* begin, const char* end, double& value) {
    // The C locale's form whatever the user's locale: from_chars takes no locale, and no sign.
    if (begin != end && *begin == '+')
        ++begin;
    double parsed = 0;
    const auto [stop, error] = std::from_chars(begin, end, parsed, std::chars_format::general);
    if (error != std::errc() || stop == begin || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

bool ReadNumberPairs(std::istream& is, std::vector<double>& first, std::vector<double>& second,
                     std::size_t limit, long long endPosition) {
    if (is.tellg() == std::streampos(-1))
        return false;
    std::streampos lastPairEnd = is.tellg();
    std::string line;
    while (first.size() < limit && std::getline(is, line)) {
        const std::streampos here = is.tellg();
        std::size_t pos = 0;
        double a = 0;
        double b = 0;
        const std::string_view text(line);
        const std::string_view tokenA = NextToken(text, pos);
        const std::string_view tokenB = NextToken(text, pos);
        const bool pair = ReadToken(tokenA, a) && ReadToken(tokenB, b);
        if (endPosition >= 0 && here != std::streampos(-1) && here > endPosition) {
            // This line reaches past the end of the part asked for: it is not taken.
            is.clear();
            is.seekg(lastPairEnd);
            return true;
        }
        if (pair) {
            first.push_back(a);
            second.push_back(b);
            lastPairEnd = here;
        }
    }
    return true;
}
