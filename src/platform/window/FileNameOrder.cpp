/*
 * Walks two names together from the left, weighing digit runs that meet as whole numbers and
 * anything else one character at a time; the first difference decides. Digit runs are compared as
 * text, never converted, so their length cannot overflow. Only a tie falls through to the exact
 * text.
 */
#include "platform/window/FileNameOrder.h"

namespace NPlatform {

namespace {

// ASCII digits only; digits of other scripts compare as ordinary characters.
bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The end of the run of digits that starts at from.
qsizetype DigitsEnd(QStringView text, qsizetype from) {
    while (from < text.size() && IsDigit(text[from]))
        ++from;
    return from;
}

// The last digit stays even if it is zero, so "000" becomes "0" and equals "0".
qsizetype SkipZeros(QStringView text, qsizetype from, qsizetype end) {
    while (from + 1 < end && text[from] == QLatin1Char('0'))
        ++from;
    return from;
}

// Two runs of digits by value: the longer without its leading zeros is the larger, else the first
// digit that differs says.
int CompareNumbers(QStringView a, QStringView b) {
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

int CompareNatural(QStringView a, QStringView b) {
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            const qsizetype endA = DigitsEnd(a, i);
            const qsizetype endB = DigitsEnd(b, j);
            const qsizetype fromA = SkipZeros(a, i, endA);
            const qsizetype fromB = SkipZeros(b, j, endB);
            const int byValue = CompareNumbers(a.sliced(fromA, endA - fromA), b.sliced(fromB, endB - fromB));
            if (byValue != 0)
                return byValue;
            // Equal values can differ in length, as 007 and 7 do, so each side skips its own run.
            i = endA;
            j = endB;
            continue;
        }
        const char16_t ca = a[i].toCaseFolded().unicode();
        const char16_t cb = b[j].toCaseFolded().unicode();
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    // At most one name has text left here, and it comes after: "a" before "ab".
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    return 0;
}

} // namespace

int CompareFileNames(QStringView a, QStringView b) {
    const int natural = CompareNatural(a, b);
    if (natural != 0)
        return natural;
    // "S01" and "S1" tie above; here '0' < '1' puts "S01" first.
    const int exact = a.compare(b);
    return exact < 0 ? -1 : exact > 0 ? 1 : 0;
}

} // namespace NPlatform
