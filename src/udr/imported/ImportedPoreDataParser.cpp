/*
 * Turns a text stream into entries of an imported set list and words a report on what failed.
 * ImportDataSets calls ReadDataSet once per set; that takes the header from ParseHeader, checks
 * units and kind, reads the number pairs, puts the sizes in falling order, converts both columns
 * to base units and appends the finished set. The stream position is the state carried between
 * rounds: ParseHeader leaves it just after the header line, and the next round goes on from where
 * the last one stopped. Lines are decoded as UTF-8, which ImportedTextToUtf8 yields from bytes in
 * either encoding.
 */
#include "udr/imported/ImportedPoreDataParser.h"

#include "core/units/UnitFamilies.h"
#include "platform/runtime/TextCodec.h"
#include "sample/measured/NumberPairs.h"
#include "udr/imported/ImportedPoreDataSetList.h"
#include "udr/imported/ImportedStrings.h"
#include "udr/imported/PoreCurveMath.h"

#include <boost/format.hpp>

#include <algorithm>
#include <istream>
#include <limits>
#include <vector>

namespace {

constexpr std::size_t npos = std::u16string::npos;
// Units are compared as characters, so that "cm³/g" fits whether its "³" came as one byte or two.
constexpr std::size_t kMaxVolumeUnitLength = 7;

// Codes handed to the ToBase calls in ReadDataSet. Zero is a valid code, so an unknown unit has to
// be told by a negative number; kNoConversion is negative too, yet means success for a volume.
constexpr short kNanometreCode = 0;
constexpr short kAngstromCode = 1;
constexpr short kMicrometreCode = 18;
constexpr short kRadiusCode = 30;
constexpr short kDiameterCode = 31;
constexpr short kCubicMillimetrePerGramCode = 67;
constexpr short kNoConversion = -1;

char16_t FoldAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// Only A to Z are folded, whatever the locale, so "³" must match exactly. The size test comes
// first because std::equal is given no end for b.
bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
               return FoldAscii(x) == FoldAscii(y);
           });
}

std::u16string LowerAscii(std::u16string text) {
    std::transform(text.begin(), text.end(), text.begin(), FoldAscii);
    return text;
}

CStr Trimmed(std::u16string_view text) {
    CStr result{std::u16string(text)};
    result.Trim();
    return result;
}

// The text strictly between two positions; open must be less than close, or the length wraps
// around. With "(nm," the positions 0 and 3 give "nm".
std::u16string_view Between(std::u16string_view line, std::size_t open, std::size_t close) {
    return line.substr(open + 1, close - open - 1);
}

// What one header gives. MatchOneLine leaves diameter at its default, so sizes under a one-line
// header count as diameters.
struct SHeader {
    CStr name;
    CStr sizeUnit;
    CStr volumeUnit;
    CStr kind;
    bool diameter = true;
};

// Name (size unit, volume unit, kind)
bool MatchOneLine(std::u16string_view line, SHeader& header) {
    const std::size_t open = line.find(u'(');
    const std::size_t comma = line.find(u',');
    const std::size_t lastComma = line.rfind(u',');
    const std::size_t close = line.find(u')');
    if (open == npos || open == 0 || comma == npos || close == npos)
        return false;
    // Two different commas are needed, both inside the first pair of parentheses. "Set A (nm,
    // cm3/g, cumulative)" has them at 9 and 16, between 6 and 28, and gives "Set A", "nm", "cm3/g"
    // and "cumulative". The header is written only after this test, so a failed match leaves it
    // untouched for MatchTwoLine.
    if (!(open < comma && comma < lastComma && lastComma < close))
        return false;
    header.name = Trimmed(line.substr(0, open));
    header.sizeUnit = Trimmed(Between(line, open, comma));
    header.volumeUnit = Trimmed(Between(line, comma, lastComma));
    header.kind = Trimmed(Between(line, lastComma, close));
    return true;
}

// ... (size unit) ... (volume unit), the name on an earlier line.
bool MatchTwoLine(std::u16string_view line, const CStr& candidateName, SHeader& header) {
    const std::size_t open = line.find(u'(');
    const std::size_t close = line.find(u')');
    const std::size_t lastOpen = line.rfind(u'(');
    const std::size_t lastClose = line.rfind(u')');
    if (open == npos || open == 0 || close == npos)
        return false;
    // Two separate pairs of parentheses are needed: the first holds the size unit, the last the
    // volume unit. With a single pair lastOpen equals open, and the line is refused.
    if (!(open < close && close < lastOpen && lastOpen < lastClose))
        return false;
    header.sizeUnit = Trimmed(Between(line, open, close));
    header.volumeUnit = Trimmed(Between(line, lastOpen, lastClose));
    header.name = candidateName;
    const std::u16string lower = LowerAscii(std::u16string(line));
    // Anything that does not say "incremental" is cumulative, so a header matched here cannot fail
    // the kind check in ReadDataSet.
    header.kind = CStr(lower.find(u"incremental") != npos ? u"Incremental" : u"Cumulative");
    const std::size_t radius = lower.find(u"radius");
    header.diameter = radius == npos || radius == 0;
    return true;
}

short SizeUnitCode(const CStr& unit) {
    const std::u16string& text = unit.Value();
    if (EqualsNoCase(text, u"nm"))
        return kNanometreCode;
    // Compared with exact case: a lower-case "a" or "å" is an unknown unit.
    if (text == u"\u00C5" || text == u"A")
        return kAngstromCode;
    if (EqualsNoCase(text, u"um"))
        return kMicrometreCode;
    return -2;
}

// -2 unknown; kNoConversion for the base unit.
short VolumeUnitCode(const CStr& unit) {
    const std::u16string& text = unit.Value();
    if (text.empty() || text.size() > kMaxVolumeUnitLength)
        return -2;
    if (EqualsNoCase(text, u"cm\u00B3/g") || EqualsNoCase(text, u"cm3/g") || EqualsNoCase(text, u"ml/g"))
        return kNoConversion;
    if (text == u"mm3/g" || text == u"mm\u00B3/g")
        return kCubicMillimetrePerGramCode;
    return -2;
}

// Equal neighbours pass. The negated comparison also makes a NaN fail, which a plain "greater
// than" test would let through.
bool IsNonIncreasing(const std::vector<double>& sizes) {
    for (std::size_t i = 1; i < sizes.size(); ++i) {
        if (!(sizes[i] <= sizes[i - 1]))
            return false;
    }
    return true;
}

// Strict, unlike the test above: 10, 10, 5 is accepted as falling, but 5, 10, 10 is not accepted
// as rising.
bool IsIncreasing(const std::vector<double>& sizes) {
    for (std::size_t i = 1; i < sizes.size(); ++i) {
        if (!(sizes[i] > sizes[i - 1]))
            return false;
    }
    return true;
}

// Copies the values from index "from" on. The start is held to the size, so a start beyond the end
// gives an empty array instead of a count that wraps around.
CNumArray ToArray(const std::vector<double>& values, std::size_t from = 0) {
    CNumArray result(static_cast<std::uint32_t>(values.size() - std::min(from, values.size())));
    std::copy(values.begin() + static_cast<std::ptrdiff_t>(std::min(from, values.size())), values.end(),
              result.begin());
    return result;
}

// Decodes each sequence to its code point, because the bit pattern alone does not prove validity.
// C2 B3 gives 2 from the lead byte, then (2 << 6) | 33 hex = B3 hex, the "³". Lead bytes C0, C1
// and F5 upwards are refused at once, as no valid sequence starts with them.
bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t more = 0;
        std::uint32_t value = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            value = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            value = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            value = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is invalid; this test also keeps the loop
        // below within the text.
        if (i + more >= text.size())
            return false;
        for (std::size_t k = 1; k <= more; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values beyond Unicode are not UTF-8.
        if ((more == 2 && value < 0x800) || (more == 3 && (value < 0x10000 || value > 0x10FFFF)) ||
            (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += more + 1;
    }
    return true;
}

CStr Format(UINT id, int number) {
    return CStr(FormatFromResource(id) % number);
}

} // namespace

// One bad sequence decides for the whole text, so the two encodings are never mixed. A "³" stored
// as the single byte B3 is a continuation byte without a lead, so such a text is converted from
// Windows-1252.
std::string ImportedTextToUtf8(std::string_view bytes) {
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    return NPlatform::Utf16ToUtf8(NPlatform::Cp1252ToUtf16(bytes));
}

bool CImportedPoreDataParser::ParseHeader(std::istream& is, CStr& name, CStr& sizeUnit, CStr& volumeUnit,
                                          CStr& kind, bool& diameter, long long& nextPosition) {
    name.Empty();
    sizeUnit.Empty();
    volumeUnit.Empty();
    kind.Empty();
    diameter = true;
    nextPosition = -1;
    CStr candidateName;
    SHeader header;
    std::string raw;
    bool found = false;
    long long headerEnd = 0;
    while (!found) {
        // The start is taken before the line is read, since headerEnd is worked out from it: a
        // line of 20 bytes at position 100 ends at 121 with its newline. A '\r' is still in raw at
        // that point and so is counted.
        const std::streampos lineStart = is.tellg();
        if (lineStart == std::streampos(-1) || !std::getline(is, raw))
            return false;
        // Lines are read whole, however long: a long line neither ends the text nor loses the rest.
        headerEnd =
            static_cast<long long>(lineStart) + static_cast<long long>(raw.size()) + (is.eof() ? 0 : 1);
        std::u16string line = NPlatform::Utf8ToUtf16(raw);
        if (!line.empty() && line.back() == u'\r')
            line.pop_back();
        if (Trimmed(line).IsEmpty())
            continue;
        // The latest line without "(" is kept as a possible name for a two-line header. Blank
        // lines in between do not clear it, and neither does a line with "(" that matches no
        // header form.
        if (line.find(u'(') == npos) {
            candidateName = Trimmed(line);
            continue;
        }
        header = SHeader{};
        found = MatchOneLine(line, header) || MatchTwoLine(line, candidateName, header);
    }
    if (!is.eof()) {
        // Looks ahead for the next "(". The count from gcount includes the "(" itself: with
        // headerEnd 30 and a "(" at 95, 66 characters are taken and nextPosition is 96. Reaching
        // the end means there is none, and the value stays -1.
        is.ignore(std::numeric_limits<std::streamsize>::max(), '(');
        if (!is.eof())
            nextPosition = headerEnd + static_cast<long long>(is.gcount());
    }
    // The look-ahead, or a header on an unterminated last line, may have set the end flag. It is
    // cleared before the seek so that the pairs can be read from headerEnd.
    is.clear();
    is.seekg(headerEnd);
    name = header.name;
    sizeUnit = header.sizeUnit;
    volumeUnit = header.volumeUnit;
    kind = header.kind;
    diameter = header.diameter;
    return true;
}

WORD CImportedPoreDataParser::ReadDataSet(std::istream& is, CImportedPoreDataSetList& list) {
    CStr name;
    CStr sizeUnit;
    CStr volumeUnit;
    CStr kind;
    bool diameter = true;
    long long nextPosition = -1;
    if (!ParseHeader(is, name, sizeUnit, volumeUnit, kind, diameter, nextPosition))
        return STATUS_NO_HEADER;
    const short sizeCode = SizeUnitCode(sizeUnit);
    if (sizeCode < 0)
        return STATUS_SIZE_UNIT;
    const short volumeCode = VolumeUnitCode(volumeUnit);
    // Compared with -2 and not with "below zero", because kNoConversion is a valid answer here.
    if (volumeCode == -2)
        return STATUS_VOLUME_UNIT;
    const bool cumulative = EqualsNoCase(kind.Value(), u"cumulative");
    if (!cumulative && !EqualsNoCase(kind.Value(), u"incremental"))
        return STATUS_KIND;
    std::vector<double> sizes;
    std::vector<double> volumes;
    if (!ReadNumberPairs(is, sizes, volumes, kMaxPairs, nextPosition))
        return STATUS_READER_REFUSED;
    if (sizes.size() < 2)
        return STATUS_TOO_FEW_PAIRS;
    // The set is built from sizes that run from large to small. A rising list is turned round
    // together with its volumes, so each volume stays with its size: 1, 2, 5 becomes 5, 2, 1.
    // Sizes in mixed order are refused, not sorted.
    if (!IsNonIncreasing(sizes)) {
        if (!IsIncreasing(sizes))
            return STATUS_SIZE_ORDER;
        std::reverse(sizes.begin(), sizes.end());
        std::reverse(volumes.begin(), volumes.end());
    }
    const CUnitsType& length = SmallLength_T::Instance();
    const CUnitsType& dimension = BJHPoreDim_T::Instance();
    // Two conversions in turn: the length unit first, then radius or diameter.
    for (double& size : sizes)
        size = dimension.ToBase(length.ToBase(size, sizeCode), diameter ? kDiameterCode : kRadiusCode);
    if (volumeCode != kNoConversion) {
        for (double& volume : volumes)
            volume = IntrusionSpecific_T::Instance().ToBase(volume, volumeCode);
    }
    const CNumArray bounds = ToArray(sizes);
    CNumArray increments;
    double start = 0;
    double end = 0;
    // There is one volume per size but one increment per interval, so the first incremental volume
    // becomes the start volume. Volumes 0.1, 0.2, 0.3 give start 0.1 and increments 0.2, 0.3; end
    // stays 0.
    if (!cumulative) {
        start = volumes.front();
        increments = ToArray(volumes, 1);
    } else if (!CumulativeToIncremental(bounds, ToArray(volumes), increments, start, end)) {
        return STATUS_NO_DIRECTION;
    }
    const CImportedPoreDataSet set(bounds, increments, start, end, name);
    if (!set.IsValid() || !list.Append(set))
        return STATUS_INVALID_SET;
    // The set is already in the list here, so this status reports a problem although a set was
    // added; ImportDataSets counts it as added.
    if (sizes.size() == kMaxPairs)
        return STATUS_PAIR_LIMIT;
    return nextPosition == -1 ? STATUS_ADDED_LAST : STATUS_ADDED_MORE;
}

namespace {

// The string that explains a status, or 0 where there is none; the report line then carries an
// empty reason.
UINT ReasonOf(WORD status) {
    switch (status) {
    case CImportedPoreDataParser::STATUS_PAIR_LIMIT:
        return kIdsImportTruncated;
    case CImportedPoreDataParser::STATUS_TOO_FEW_PAIRS:
        return kIdsImportTooFewPairs;
    case CImportedPoreDataParser::STATUS_NO_DIRECTION:
        return kIdsImportNoDirection;
    case CImportedPoreDataParser::STATUS_SIZE_ORDER:
        return kIdsImportSizeOrder;
    case CImportedPoreDataParser::STATUS_NO_HEADER:
    case CImportedPoreDataParser::STATUS_SIZE_UNIT:
    case CImportedPoreDataParser::STATUS_VOLUME_UNIT:
    case CImportedPoreDataParser::STATUS_KIND:
        return kIdsImportBadHeader;
    default:
        return 0;
    }
}

// The stream state is tested first, as peek has something to say only on a good stream. Peeking at
// the end sets the end flag.
bool AtEnd(std::istream& is) {
    return !is.good() || is.peek() == std::char_traits<char>::eof();
}

} // namespace

// A stream that is not good at entry gives 0 and leaves message alone. Sets added before a failure
// stay in the list and are counted.
int CImportedPoreDataParser::ImportDataSets(std::istream& is, CImportedPoreDataSetList& list, CStr& message,
                                            const CStr& sourceName) {
    if (!is.good())
        return 0;
    CStr report;
    int number = 0;
    int added = 0;
    bool error = false;
    bool stopped = false;
    while (!stopped) {
        // Nothing beyond the limit, whatever the text still holds: a longer list could not be read
        // back.
        if (list.IsFull()) {
            report += Format(kIdsImportSetLimit, static_cast<int>(CImportedPoreDataSetList::kMaxSets));
            report += u'\n';
            stopped = true;
            break;
        }
        // Counts the sets tried, not those added, so the numbers in the report follow the order in
        // the text. If the second of three sets has too few pairs, the report names 1, 2 and 3 and
        // the result is 2.
        ++number;
        const WORD status = ReadDataSet(is, list);
        if (status == STATUS_ADDED_LAST || status == STATUS_ADDED_MORE) {
            ++added;
            report += Format(kIdsImportSetAdded, number);
            report += u'\n';
            // Leaves before the limit is tested again, so a text whose last set just fills the
            // list brings no limit report.
            if (status == STATUS_ADDED_LAST)
                break;
        } else {
            error = true;
            const UINT reason = ReasonOf(status);
            report +=
                CStr(FormatFromResource(kIdsImportSetFailed) % number % (reason ? CStr(reason) : CStr()));
            report += u'\n';
            if (status == STATUS_PAIR_LIMIT)
                ++added;
            // Only two failures let the import go on: too few pairs, and the pair limit with text
            // still left. ParseHeader then passes over lines without "(" until it meets the next
            // header. Every other status ends the import.
            if (status != STATUS_TOO_FEW_PAIRS && !(status == STATUS_PAIR_LIMIT && !AtEnd(is))) {
                stopped = true;
                break;
            }
        }
        if (!is.good())
            break;
    }
    // Report lines are gathered for good sets as well, but shown only if something failed or the
    // list was full.
    if (!error && !stopped)
        return added;
    message = CStr(FormatFromResource(kIdsImportReportHead) % sourceName);
    message += CStr(u"\n\n");
    message += report;
    message += GetLayoutHelp();
    return added;
}

CStr CImportedPoreDataParser::GetLayoutHelp() {
    const auto s = [](UINT id) { return CStr(id); };
    // The leading newline sets the help apart from the last report line. The parts are joined in
    // the order listed, which is not the order of their ids.
    CStr help(u"\n");
    for (const CStr& part : {s(3119), CStr(u"\n\n"), s(3120), CStr(u"\n\n"), s(3127), CStr(u"\n\n"), s(3128),
                             CStr(u"\n"), s(3129), CStr(u"\n\n"), s(3122), CStr(u"\n"), s(3123), CStr(u"\n"),
                             s(3124), CStr(u"\n\n"), s(3125), s(3126)})
        help += part;
    return help;
}
