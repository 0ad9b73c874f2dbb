// Judging a statistic against its limits, and the stored arrays of the statistics items.

#include "service/stats/ScrStatEntry.h"

#include "core/data/ByteStream.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "service/stats/ScrStatStrings.h"

#include <boost/format.hpp>
#include <boost/lexical_cast.hpp>

#include <cmath>
#include <cstdio>
#include <istream>
#include <ostream>
#include <string>

namespace {

// Turns a computed number and an entry's limits into report text, and moves arrays of entries to
// and from a stream. EvaluateStatEntry first settles non-finite values and entries without limits,
// then lets JudgeStatValue pick the status and appends the limit texts of both levels;
// StatResultText joins the outcome into one text. The stream half stores field by field rather
// than entry by entry, so a reader must visit fields and entries in the order of its writer. No
// entry count is written here: the span passed for reading must be as long as the one written.
constexpr int kStatLegacyDecimalsBytes = 2;
constexpr int kStatLegacyLabelBytes = 16;

// The fallback is a string resource identifier, used when the entry has no message of its own.
CStr StatOrDefault(const CStr& message, UINT fallback) {
    return message.IsEmpty() ? CStr(fallback) : message;
}

// The first rule that matches decides; strict comparisons keep a value equal to a limit within it.
SScrStatEvaluation JudgeStatValue(const SScrStatEntry& e, double v) {
    using E = SScrStatEntry;
    SScrStatEvaluation result;
    // First-level bounds are tested before second-level ones, so a value beyond both gets the
    // graver status. With upper limits 10 (first) and 8 (second), 11 gives FIRST_LEVEL, 9 gives
    // SECOND_LEVEL and 8 gives WITHIN.
    if (e.on[E::FIRST_UPPER] && v > e.limit[E::FIRST_UPPER]) {
        result.comment = StatOrDefault(e.message[E::FIRST_UPPER], kIdsStatFirstLevelBroken);
        result.status = SScrStatEvaluation::FIRST_LEVEL;
    } else if (e.on[E::FIRST_LOWER] && v < e.limit[E::FIRST_LOWER]) {
        result.comment = StatOrDefault(e.message[E::FIRST_LOWER], kIdsStatFirstLevelBroken);
        result.status = SScrStatEvaluation::FIRST_LEVEL;
    } else if (e.on[E::SECOND_UPPER] && v > e.limit[E::SECOND_UPPER]) {
        result.comment = StatOrDefault(e.message[E::SECOND_UPPER], kIdsStatSecondLevelBroken);
        result.status = SScrStatEvaluation::SECOND_LEVEL;
    } else if (e.on[E::SECOND_LOWER] && v < e.limit[E::SECOND_LOWER]) {
        result.comment = StatOrDefault(e.message[E::SECOND_LOWER], kIdsStatSecondLevelBroken);
        result.status = SScrStatEvaluation::SECOND_LEVEL;
    } else {
        result.comment = CStr(kIdsStatWithinLimits);
        result.status = SScrStatEvaluation::WITHIN;
    }
    return result;
}

// The limits of one level in the comment: both, only the upper, or only the lower.
CStr StatLevelComment(const SScrStatEntry& e, int level, const CStr& units, const ScrStatLimitFormat& fmt,
                      UINT both, UINT upper, UINT lower) {
    // Relies on ELimit placing each upper bound right after its lower one: level 0 uses indexes 0
    // and 1, any other level 2 and 3.
    const int lo = level == 0 ? SScrStatEntry::FIRST_LOWER : SScrStatEntry::SECOND_LOWER;
    const int hi = lo + 1;
    if (e.on[lo] && e.on[hi])
        return CStr(FormatFromResource(both) % fmt(e.limit[lo]) % fmt(e.limit[hi]) % units);
    if (e.on[hi])
        return CStr(FormatFromResource(upper) % fmt(e.limit[hi]) % units);
    if (e.on[lo])
        return CStr(FormatFromResource(lower) % fmt(e.limit[lo]) % units);
    // With neither bound on the text is empty, so the caller can append it unconditionally.
    return CStr();
}

// T is the stored type, not the member's: the cast fixes the width in the stream. A failed write
// leaves the stream failed, so one check after the loop is enough.
template <class T, class Get>
bool WriteStatField(std::ostream& os, std::span<const SScrStatEntry> entries, Get get) {
    for (const SScrStatEntry& e : entries)
        NStream::Write(os, static_cast<T>(get(e)));
    return static_cast<bool>(os);
}

template <class T, class Set>
bool ReadStatField(std::istream& is, std::span<SScrStatEntry> entries, Set set) {
    for (SScrStatEntry& e : entries) {
        // The value goes through a local, so an entry is changed only after its own read
        // succeeded; entries before a failure keep their new values.
        T value{};
        if (!NStream::Read(is, value))
            return false;
        set(e, value);
    }
    return true;
}

} // namespace

int ParseStatDecimals(const CStr& text) {
    int decimals = -1;
    try {
        // lexical_cast takes the whole text or throws, so an empty text, "2 " or "2x" ends as -1.
        decimals = boost::lexical_cast<int>(std::string(text.GetNarrow()));
    } catch (const boost::bad_lexical_cast&) {
        return -1;
    }
    // The unsigned cast folds both range checks into one: a negative number becomes a huge one and
    // fails the comparison, as 12 does.
    return static_cast<unsigned>(decimals) <= 9u ? decimals : -1;
}

CStr FormatStatDecimals(double value, int decimals) {
    // Besides rejecting -1 from ParseStatDecimals, this keeps the precision to one digit, so the
    // built format, such as "%.2lf" for 2, fits its 8 bytes.
    if (decimals < 0 || decimals > 9)
        return CStr();
    char format[8];
    std::snprintf(format, sizeof format, "%%.%dlf", decimals);
    return FormatPrintf(format, value);
}

// The percentage is derived from the unrounded ratio: 0.0125 gives "0.012500 (1.2500%)".
CStr FormatStatRatio(double value) {
    return FormatPrintf("%.6f (%.4f%%)", value, 100.0 * value);
}

SScrStatEvaluation EvaluateStatEntry(const SScrStatEntry& entry, double value, const CStr& valueText,
                                     const CStr& units, const ScrStatLimitFormat& formatLimit) {
    SScrStatEvaluation result;
    // Must come before the judging: every comparison with a NaN is false, so JudgeStatValue would
    // report it as WITHIN.
    if (!std::isfinite(value)) {
        result.value = CStr(kIdsStatCannotEvaluate);
        result.status = SScrStatEvaluation::NOT_EVALUATED;
        return result;
    }
    if (!entry.HasLimit()) {
        result.value = valueText;
        result.comment = units;
        result.status = SScrStatEvaluation::NO_LIMIT;
        return result;
    }
    const SScrStatEvaluation judged = JudgeStatValue(entry, value);
    result.status = judged.status;
    // The value text goes into the comment here, and result.value stays empty, unlike in the
    // branch without limits.
    result.comment = CStr(FormatFromResource(kIdsStatComment) % judged.comment % valueText % units);
    result.comment += StatLevelComment(entry, 0, units, formatLimit, kIdsStatFirstBoth, kIdsStatFirstUpper,
                                       kIdsStatFirstLower);
    result.comment += StatLevelComment(entry, 1, units, formatLimit, kIdsStatSecondBoth, kIdsStatSecondUpper,
                                       kIdsStatSecondLower);
    return result;
}

// The status decides, not the texts: a value that was not evaluated has no comment to join.
CStr StatResultText(const SScrStatEvaluation& evaluation) {
    if (evaluation.status == SScrStatEvaluation::NOT_EVALUATED)
        return evaluation.value;
    return CStr(FormatFromText(u"%1% %2%") % evaluation.value % evaluation.comment);
}

CStr StatLimitsText(const SScrStatEntry& entry, int level, const CStr& units,
                    const ScrStatLimitFormat& formatLimit) {
    const int lo = level == 0 ? SScrStatEntry::FIRST_LOWER : SScrStatEntry::SECOND_LOWER;
    const int hi = lo + 1;
    if (entry.on[lo] && entry.on[hi])
        return CStr(FormatFromResource(kIdsStatLimitsBoth) % formatLimit(entry.limit[lo]) %
                    formatLimit(entry.limit[hi]) % units);
    if (entry.on[lo])
        return CStr(FormatFromResource(kIdsStatLimitsLower) % formatLimit(entry.limit[lo]) % units);
    if (entry.on[hi])
        return CStr(FormatFromResource(kIdsStatLimitsUpper) % formatLimit(entry.limit[hi]) % units);
    // The single blank is what AddStatListingRows recognises by length as "no limits"; a longer
    // placeholder would produce a row there.
    return CStr(u" ");
}

void AddStatListingRows(CSummaryTableBuilder& table, const CStr& label, const SScrStatEntry& entry,
                        const CStr& units, const ScrStatLimitFormat& formatLimit) {
    CStr value(kIdsStatYes);
    if (!entry.decimals.IsEmpty()) {
        value += CStr(kIdsStatDecimalsPart);
        value += entry.decimals;
    }
    if (!entry.label.IsEmpty()) {
        value += CStr(kIdsStatLabelPart);
        value += entry.label;
    }
    // The limit rows below have an empty label, so they read as a continuation of this one and
    // must follow it.
    table.AddRow(label, value);
    const CStr first = StatLimitsText(entry, 0, units, formatLimit);
    if (first.GetLength() > 1)
        table.AddRow(CStr(), CStr(FormatFromResource(kIdsStatLimitsRow) % first));
    const CStr second = StatLimitsText(entry, 1, units, formatLimit);
    if (second.GetLength() > 1)
        table.AddRow(CStr(), CStr(FormatFromResource(kIdsStatWarningLimitsRow) % second));
}

namespace NScrStatStream {

bool WriteSelected(std::ostream& os, std::span<const SScrStatEntry> entries) {
    return WriteStatField<short>(os, entries, [](const SScrStatEntry& e) { return e.selected; });
}

bool ReadSelected(std::istream& is, std::span<SScrStatEntry> entries) {
    return ReadStatField<short>(is, entries, [](SScrStatEntry& e, short v) { e.selected = v; });
}

bool WriteLevel(std::ostream& os, std::span<const SScrStatEntry> entries, int level) {
    const int lo = level == 0 ? SScrStatEntry::FIRST_LOWER : SScrStatEntry::SECOND_LOWER;
    const int hi = lo + 1;
    // Four arrays in a row: all lower flags, all upper flags, all lower limits, all upper limits.
    // The chain stops at the first array that fails.
    return WriteStatField<short>(os, entries, [lo](const SScrStatEntry& e) { return e.on[lo]; }) &&
           WriteStatField<short>(os, entries, [hi](const SScrStatEntry& e) { return e.on[hi]; }) &&
           WriteStatField<double>(os, entries, [lo](const SScrStatEntry& e) { return e.limit[lo]; }) &&
           WriteStatField<double>(os, entries, [hi](const SScrStatEntry& e) { return e.limit[hi]; });
}

bool ReadLevel(std::istream& is, std::span<SScrStatEntry> entries, int level) {
    const int lo = level == 0 ? SScrStatEntry::FIRST_LOWER : SScrStatEntry::SECOND_LOWER;
    const int hi = lo + 1;
    // Same array order as WriteLevel. A failure part way leaves the arrays already read in the
    // entries, so the caller should not use them after false.
    return ReadStatField<short>(is, entries, [lo](SScrStatEntry& e, short v) { e.on[lo] = v; }) &&
           ReadStatField<short>(is, entries, [hi](SScrStatEntry& e, short v) { e.on[hi] = v; }) &&
           ReadStatField<double>(is, entries, [lo](SScrStatEntry& e, double v) { e.limit[lo] = v; }) &&
           ReadStatField<double>(is, entries, [hi](SScrStatEntry& e, double v) { e.limit[hi] = v; });
}

bool WriteTexts(std::ostream& os, std::span<const SScrStatEntry> entries) {
    for (const SScrStatEntry& e : entries) {
        e.decimals.Write(os);
        e.label.Write(os);
    }
    return static_cast<bool>(os);
}

bool ReadTexts(std::istream& is, std::span<SScrStatEntry> entries) {
    for (SScrStatEntry& e : entries) {
        e.decimals.Read(is);
        e.label.Read(is);
        // Checked after each pair, so a short stream ends the loop early instead of running
        // through the remaining entries.
        if (!is)
            return false;
    }
    return true;
}

// Unlike ReadTexts, which alternates the two per entry, this form holds all decimals first and
// then all labels, hence two loops.
bool ReadNarrowTexts(std::istream& is, std::span<SScrStatEntry> entries) {
    for (SScrStatEntry& e : entries)
        e.decimals.ReadNarrow(is, kStatLegacyDecimalsBytes);
    for (SScrStatEntry& e : entries)
        e.label.ReadNarrow(is, kStatLegacyLabelBytes);
    return static_cast<bool>(is);
}

bool WriteCurrentEntries(std::ostream& os, const CStr& title, std::span<const SScrStatEntry> entries) {
    // The result can be dropped because a failure stays in the stream state, which the later
    // writers test.
    WriteSelected(os, entries);
    title.Write(os);
    return WriteLevel(os, entries, 0) && WriteLevel(os, entries, 1) && WriteTexts(os, entries) &&
           WriteMessages(os, entries) && os;
}

bool ReadCurrentEntries(std::istream& is, CStr& title, std::span<SScrStatEntry> entries) {
    if (!ReadSelected(is, entries))
        return false;
    title.Read(is);
    // The stream is tested first because reading the title reports nothing by itself.
    return is && ReadLevel(is, entries, 0) && ReadLevel(is, entries, 1) && ReadTexts(is, entries) &&
           ReadMessages(is, entries);
}

bool WriteMessages(std::ostream& os, std::span<const SScrStatEntry> entries) {
    // The bound is the outer loop, so one bound's messages for all entries lie together; swapping
    // the loops would change the stored layout.
    for (int m = 0; m < SScrStatEntry::LIMIT_COUNT; ++m) {
        for (const SScrStatEntry& e : entries)
            e.message[m].Write(os);
    }
    return static_cast<bool>(os);
}

bool ReadMessages(std::istream& is, std::span<SScrStatEntry> entries) {
    for (int m = 0; m < SScrStatEntry::LIMIT_COUNT; ++m) {
        for (SScrStatEntry& e : entries) {
            e.message[m].Read(is);
            if (!is)
                return false;
        }
    }
    return true;
}

// Covers the decimals, labels and messages only; the title, the flags and the limits have to be
// added by the caller.
std::size_t TextsSize(std::span<const SScrStatEntry> entries) {
    std::size_t size = 0;
    for (const SScrStatEntry& e : entries) {
        size += e.decimals.GetStreamSize() + e.label.GetStreamSize();
        for (const CStr& m : e.message)
            size += m.GetStreamSize();
    }
    return size;
}

} // namespace NScrStatStream
