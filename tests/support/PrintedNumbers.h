#pragma once
// The numbers a report's text export prints, as printed, and the comparison of a number read from
// another export with one of them at the precision it was printed to. The spreadsheet tests read
// a workbook back through an independent reader and hold each cell against the text export of the
// same report.
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace NPrintedNumbers {

// A UTF-16LE file behind its byte-order mark, its ASCII characters only (the numbers are ASCII).
inline std::string Utf16Ascii(const std::string& bytes) {
    std::string text;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const unsigned unit = static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1])
                                                                         << 8;
        text += unit < 0x80 ? static_cast<char>(unit) : ' ';
    }
    return text;
}

// Every number with decimals in the text, in reading order, without digit grouping.
inline std::vector<std::string> DecimalNumbers(const std::string& text) {
    static const std::regex number(R"(-?[0-9][0-9,]*\.[0-9]+)");
    std::vector<std::string> numbers;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator();
         ++it) {
        std::string digits;
        for (const char c : it->str())
            if (c != ',')
                digits += c;
        numbers.push_back(digits);
    }
    return numbers;
}

// The value printed with as many decimals as the printed text has.
inline std::string PrintedLike(double value, const std::string& printed) {
    const std::size_t point = printed.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(printed.size() - point - 1);
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

} // namespace NPrintedNumbers
