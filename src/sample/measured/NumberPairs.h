#pragma once
// Reading pairs of numbers from 8-bit text, one pair a line: the data part of a text import and of
// the pore distributions that user scripts read.
#include <cstddef>
#include <iosfwd>
#include <vector>

// Appends the first two tokens of every line (tokens cut at blanks, commas, tabs and line ends)
// whose two tokens both begin with a number in the C locale's form; other lines are skipped. Lines
// are read whole, however long. Stops at the end of the text, once `first` holds `limit` values, or,
// with an end position (not -1), once the stream has passed it, the stream then being put back to
// the end of the last pair read. False only when the start position cannot be told.
bool ReadNumberPairs(std::istream& is, std::vector<double>& first, std::vector<double>& second,
                     std::size_t limit, long long endPosition = -1);

// The number a token begins with ("12abc" gives 12); false when it begins with none.
bool ReadLeadingNumber(const char* begin, const char* end, double& value);
