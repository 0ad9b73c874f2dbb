#pragma once
// One statistic of a statistics item as the lab sets it up: whether it is reported, its label and
// decimals, and its limits on two levels (a first-level breach fails the test, a second-level one
// warns), each bound switched on separately with a message of its own. Also the judging of a value
// against them and the stored arrays both statistics items share.
#include "core/text/Str.h"
#include "platform/runtime/WinTypes.h"

#include <array>
#include <functional>
#include <iosfwd>
#include <span>

class CSummaryTableBuilder;

struct SScrStatEntry {
    enum ELimit { FIRST_LOWER = 0, FIRST_UPPER = 1, SECOND_LOWER = 2, SECOND_UPPER = 3, LIMIT_COUNT = 4 };

    short selected = 0;
    std::array<short, LIMIT_COUNT> on{};
    std::array<double, LIMIT_COUNT> limit{};
    std::array<CStr, LIMIT_COUNT> message;
    CStr label;
    CStr decimals;

    bool HasLimit() const { return on[0] || on[1] || on[2] || on[3]; }
};

// The judging of one value.
struct SScrStatEvaluation {
    enum EStatus { WITHIN = 0, FIRST_LEVEL = 1, SECOND_LEVEL = 2, NO_LIMIT = 3, NOT_EVALUATED = 4 };
    CStr value;
    CStr comment;
    int status = NO_LIMIT;
};

// A decimals text that is a whole number from 0 to 9 as a whole; -1 for anything else.
int ParseStatDecimals(const CStr& text);
// The value with that many decimals; the empty text when the decimals are not 0 to 9.
CStr FormatStatDecimals(double value, int decimals);
// "%.6f (%.4f%%)": a ratio and its percentage.
CStr FormatStatRatio(double value);

using ScrStatLimitFormat = std::function<CStr(double)>;

// The value F (already in its display unit) against the entry's limits; value and units are
// its texts. A value that is not a finite number is never within its limits: not evaluated.
SScrStatEvaluation EvaluateStatEntry(const SScrStatEntry& entry, double value, const CStr& valueText,
                                     const CStr& units, const ScrStatLimitFormat& formatLimit);
// The result row's value text of an evaluation: the value and its comment, or the not-evaluated text.
CStr StatResultText(const SScrStatEvaluation& evaluation);
// The limits of a level (0 first, 1 second) as text; a single blank when neither bound is on.
CStr StatLimitsText(const SScrStatEntry& entry, int level, const CStr& units,
                    const ScrStatLimitFormat& formatLimit);
// The listing rows of one reported statistic: its yes row with decimals and label, then its limits.
void AddStatListingRows(CSummaryTableBuilder& table, const CStr& label, const SScrStatEntry& entry,
                        const CStr& units, const ScrStatLimitFormat& formatLimit);

// The stored arrays, each field over all entries in turn.
namespace NScrStatStream {
bool WriteSelected(std::ostream& os, std::span<const SScrStatEntry> entries);
bool ReadSelected(std::istream& is, std::span<SScrStatEntry> entries);
// The enabled flags of lower then upper, then the lower and the upper limits of a level.
bool WriteLevel(std::ostream& os, std::span<const SScrStatEntry> entries, int level);
bool ReadLevel(std::istream& is, std::span<SScrStatEntry> entries, int level);
// Decimals then label of each entry.
bool WriteTexts(std::ostream& os, std::span<const SScrStatEntry> entries);
bool ReadTexts(std::istream& is, std::span<SScrStatEntry> entries);
// Fixed narrow fields of the older forms: decimals of 2 bytes, then labels of 16 bytes.
bool ReadNarrowTexts(std::istream& is, std::span<SScrStatEntry> entries);
// The four message arrays: first-level lower, first-level upper, second-level lower, second-level upper.
bool WriteMessages(std::ostream& os, std::span<const SScrStatEntry> entries);
bool ReadMessages(std::istream& is, std::span<SScrStatEntry> entries);
std::size_t TextsSize(std::span<const SScrStatEntry> entries);
// The current forms' part after the variable choice, the same for both items: the selected flags,
// the title, both levels of limits, the texts and the messages.
bool WriteCurrentEntries(std::ostream& os, const CStr& title, std::span<const SScrStatEntry> entries);
bool ReadCurrentEntries(std::istream& is, CStr& title, std::span<SScrStatEntry> entries);
} // namespace NScrStatStream
