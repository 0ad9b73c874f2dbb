#include "core/units/NumberFormat.h"

#include "core/units/FixedNumpunct.h"
#include "platform/runtime/Locale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ios>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <type_traits>

namespace {

// The stream every number is written through on this thread, kept between calls: a stream and a
// locale with its own punctuation cost more to make than the number costs to write. The locale is
// made again only when the regional settings' punctuation has changed.
class CNumberStream {
public:
    std::wostringstream& Begin() {
        const NPlatform::ILocale& locale = NPlatform::CurrentLocale();
        const wchar_t decimal = static_cast<wchar_t>(locale.DecimalSeparator());
        const wchar_t group = static_cast<wchar_t>(locale.GroupSeparator());
        std::string grouping = group != 0 ? locale.Grouping() : std::string();
        if (!m_imbued || decimal != m_decimal || group != m_group || grouping != m_grouping) {
            // The punctuation of the installed regional settings.
            m_stream.imbue(std::locale(std::locale::classic(), new CFixedNumpunct(decimal, group, grouping)));
            m_decimal = decimal;
            m_group = group;
            m_grouping = std::move(grouping);
            m_imbued = true;
        }
        m_stream.str(std::wstring());
        m_stream.clear();
        m_stream.flags(std::ios_base::dec | std::ios_base::skipws);
        return m_stream;
    }

private:
    std::wostringstream m_stream;
    bool m_imbued = false;
    wchar_t m_decimal = 0;
    wchar_t m_group = 0;
    std::string m_grouping;
};

// The digit groups the standard stream puts into the integer digits [first, last) (the library's
// own rule: sizes from the right, the last size repeating, a size of 0 or CHAR_MAX ending them).
std::u16string GroupedDigits(const char* first, const char* last, const std::string& grouping, char16_t sep) {
    std::size_t index = 0;
    std::size_t repeats = 0;
    const char* end = last;
    while (end - first > grouping[index] && static_cast<signed char>(grouping[index]) > 0 &&
           grouping[index] != std::numeric_limits<char>::max()) {
        end -= grouping[index];
        if (index < grouping.size() - 1)
            ++index;
        else
            ++repeats;
    }
    std::u16string out(first, end);
    const auto group = [&](char size) {
        out += sep;
        for (char i = size; i > 0; --i)
            out += static_cast<char16_t>(*end++);
    };
    while (repeats--)
        group(grouping[index]);
    while (index--)
        group(grouping[index]);
    return out;
}

// A finite double written as the standard stream writes it with the user's punctuation, without
// the stream: the digits of std::to_chars equal those of the C runtime's printf, which the stream
// uses. False (the stream then writes it) for what this does not cover.
bool WriteDoubleDirectly(double value, const SNumberFormat& format, CStr& out) {
    if (!std::isfinite(value) || format.precision < 0 || format.precision > 60)
        return false;
    std::chars_format style = std::chars_format::general;
    if (format.mode == NUMBER_FIXED)
        style = std::chars_format::fixed;
    else if (format.mode == NUMBER_EXPONENT)
        style = std::chars_format::scientific;
    char digits[400];
    const std::to_chars_result written =
        std::to_chars(digits, digits + sizeof digits, value, style, format.precision);
    if (written.ec != std::errc())
        return false;
    const char* begin = digits;
    const char* end = written.ptr;
    const NPlatform::ILocale& locale = NPlatform::CurrentLocale();
    const char16_t group = locale.GroupSeparator();
    const std::string grouping = group != 0 ? locale.Grouping() : std::string();
    // Group sizes of 0 or beyond a char's range only come from a damaged setting; the stream's
    // treatment of those is its own.
    const bool ordinarySizes = std::all_of(grouping.begin(), grouping.end(), [](char size) {
        return static_cast<signed char>(size) > 0 && size != std::numeric_limits<char>::max();
    });
    if (!ordinarySizes)
        return false;
    std::u16string text;
    if (*begin == '-')
        text += static_cast<char16_t>(*begin++);
    const char* point = std::find(begin, end, '.');
    const bool grouped = !grouping.empty();
    // Like the stream, a number without a decimal point is grouped only when it is plain digits,
    // never one in exponent form such as 2e+20.
    const char* integerEnd = point;
    if (point == end)
        integerEnd = std::find_if(begin, end, [](char c) { return c < '0' || c > '9'; });
    const bool plainDigits = point != end || integerEnd == end || end - digits < 3;
    if (grouped && plainDigits && integerEnd == (point != end ? point : end)) {
        text += GroupedDigits(begin, integerEnd, grouping, group);
        begin = integerEnd;
    }
    for (const char* at = begin; at != end; ++at)
        text += at == point ? locale.DecimalSeparator() : static_cast<char16_t>(*at);
    if (format.width > 0 && static_cast<std::size_t>(format.width) > text.size())
        text.insert(0, static_cast<std::size_t>(format.width) - text.size(), u' ');
    out = CStr(std::move(text));
    return true;
}

template <class T> CStr WriteWith(T value, const SNumberFormat& format) {
    if constexpr (std::is_same_v<T, double>) {
        if (CStr direct; WriteDoubleDirectly(value, format, direct))
            return direct;
    }
    thread_local CNumberStream stream;
    std::wostringstream& os = stream.Begin();
    switch (format.mode) {
    case NUMBER_FIXED:
        os.setf(std::ios::fixed, std::ios::floatfield);
        break;
    case NUMBER_EXPONENT:
        os.setf(std::ios::scientific, std::ios::floatfield);
        break;
    case NUMBER_SIGNIFICANT:
        os.unsetf(std::ios::floatfield);
        break;
    default:
        break;
    }
    os.width(format.width);
    os.precision(format.precision);
    os.fill(L' ');
    os << value;
    const std::wstring wide = os.str();
    std::u16string text;
    text.reserve(wide.size());
    for (const wchar_t c : wide)
        text += static_cast<char16_t>(c);
    return CStr(std::move(text));
}

bool IsBlank(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Where the leading white space ends.
int SkipBlanks(const std::u16string& text) {
    int at = 0;
    while (at < static_cast<int>(text.size()) && IsBlank(text[static_cast<std::size_t>(at)]))
        ++at;
    return at;
}

// A decimal number taken apart: sign, digits with the decimal point dropped, and the power of ten
// by which those digits are to be scaled.
struct SDecimal {
    bool negative = false;
    std::string digits;
    long long exponent = 0;
    int end = 0;
};

// Scans [sign] digits [separator digits] [e [sign] digits]; false when no digit was found.
bool ScanDecimal(const std::u16string& text, char16_t separator, SDecimal& out) {
    const int size = static_cast<int>(text.size());
    int at = SkipBlanks(text);
    const auto charAt = [&](int i) { return i < size ? text[static_cast<std::size_t>(i)] : u'\0'; };
    if (charAt(at) == u'+' || charAt(at) == u'-')
        out.negative = charAt(at++) == u'-';
    bool anyDigit = false;
    for (; IsDigit(charAt(at)); ++at, anyDigit = true)
        out.digits += static_cast<char>(charAt(at));
    if (charAt(at) == separator) {
        int fraction = at + 1;
        for (; IsDigit(charAt(fraction)); ++fraction, anyDigit = true) {
            out.digits += static_cast<char>(charAt(fraction));
            --out.exponent;
        }
        // A separator after the digits belongs to the number; one on its own does not.
        if (anyDigit)
            at = fraction;
    }
    if (!anyDigit)
        return false;
    out.end = at;
    if (charAt(at) != u'e' && charAt(at) != u'E')
        return true;
    int exponentAt = at + 1;
    bool negativeExponent = false;
    if (charAt(exponentAt) == u'+' || charAt(exponentAt) == u'-')
        negativeExponent = charAt(exponentAt++) == u'-';
    if (!IsDigit(charAt(exponentAt)))
        return true;
    long long power = 0;
    for (; IsDigit(charAt(exponentAt)); ++exponentAt)
        power = std::min<long long>(power * 10 + (charAt(exponentAt) - u'0'), 1000000000LL);
    out.exponent += negativeExponent ? -power : power;
    out.end = exponentAt;
    return true;
}

} // namespace

namespace NNumberText {

CStr Write(double value, const SNumberFormat& format) {
    return WriteWith(value, format);
}

CStr Write(long value, const SNumberFormat& format) {
    return WriteWith(value, format);
}

CStr WithoutGrouping(const CStr& text) {
    const char16_t group = NPlatform::CurrentLocale().GroupSeparator();
    if (group == 0)
        return text;
    std::u16string out;
    out.reserve(text.Value().size());
    for (const char16_t c : text.Value()) {
        if (c != group)
            out += c;
    }
    return CStr(std::move(out));
}

bool ScanDouble(const CStr& text, int& stop, double& value) {
    SDecimal number;
    stop = 0;
    value = 0.0;
    if (!ScanDecimal(text.Value(), NPlatform::CurrentLocale().DecimalSeparator(), number))
        return false;
    stop = number.end;
    const std::string plain = number.digits + "e" + std::to_string(number.exponent);
    double magnitude = 0.0;
    const std::errc error = std::from_chars(plain.data(), plain.data() + plain.size(), magnitude).ec;
    if (error == std::errc::result_out_of_range) {
        // Too small to tell from zero is zero; too large is no number at all.
        const std::size_t first = number.digits.find_first_not_of('0');
        const long long leading =
            first == std::string::npos
                ? 0
                : static_cast<long long>(number.digits.size() - first) + number.exponent;
        if (leading > 0)
            return false;
        magnitude = 0.0;
    } else if (error != std::errc() || !std::isfinite(magnitude)) {
        return false;
    }
    value = number.negative ? -magnitude : magnitude;
    return true;
}

bool ScanLong(const CStr& text, int& stop, long long& value) {
    constexpr long long kLimit = 1000000000000000LL;
    const std::u16string& chars = text.Value();
    const int size = static_cast<int>(chars.size());
    stop = 0;
    value = 0;
    int at = SkipBlanks(chars);
    bool negative = false;
    if (at < size &&
        (chars[static_cast<std::size_t>(at)] == u'+' || chars[static_cast<std::size_t>(at)] == u'-'))
        negative = chars[static_cast<std::size_t>(at++)] == u'-';
    const int firstDigit = at;
    long long magnitude = 0;
    for (; at < size && IsDigit(chars[static_cast<std::size_t>(at)]); ++at)
        magnitude = std::min(magnitude * 10 + (chars[static_cast<std::size_t>(at)] - u'0'), kLimit);
    if (at == firstDigit)
        return false;
    stop = at;
    value = negative ? -magnitude : magnitude;
    return true;
}

} // namespace NNumberText
