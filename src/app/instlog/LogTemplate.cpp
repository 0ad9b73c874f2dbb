/*
 * Turns a template with bracketed tokens into finished text and a list of typed values.
 * ExpandLogTemplate maps the id and loads the string; ExpandLogTemplateText copies the plain
 * stretches and passes each token to a single CExpansion. That object carries the position in the
 * arguments from token to token, so the order of the tokens decides which number each one gets.
 * BuildArgValues then pairs the kept values with an event's formats. The placeholder and remap
 * tables are shared by the whole process, so a change to them affects later expansions everywhere.
 */
#include "app/instlog/LogTemplate.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <map>

namespace NInstLog {
namespace {

struct SRemap {
    int from;
    int to;
    int base;
};

// The table is built on first use, so rows can be added even from another file's static
// initialisers.
std::vector<SRemap>& RemapTable() {
    static std::vector<SRemap> table;
    return table;
}

std::map<std::u16string, std::shared_ptr<CPlaceholder>>& PlaceholderTable() {
    static std::map<std::u16string, std::shared_ptr<CPlaceholder>> table;
    return table;
}

// Registering and unregistering share this key, and CExpansion::Named upper-cases the same way; if
// one of them changed alone, lookups would miss.
std::u16string UpperKey(const CStr& token) {
    CStr upper(token);
    upper.MakeUpper();
    return upper.Value();
}

} // namespace

void RegisterLogPlaceholder(const CStr& token, std::shared_ptr<CPlaceholder> handler) {
    // Null handlers are kept out because Named dereferences whatever it finds in the table.
    if (handler)
        PlaceholderTable().emplace(UpperKey(token), std::move(handler));
}

void UnregisterLogPlaceholder(const CStr& token) {
    PlaceholderTable().erase(UpperKey(token));
}

void AddLogTemplateRemap(int from, int to, int base) {
    RemapTable().push_back({from, to, base});
}

void ClearLogTemplateRemaps() {
    RemapTable().clear();
}

int RemapLogTemplateId(int id) {
    const auto& table = RemapTable();
    if (table.empty())
        return id;
    for (const SRemap& row : table) {
        // The upper bound is exclusive: a row {100, 200, 5000} turns 150 into 5050, while 200 goes
        // on to the next row.
        if (row.from <= id && id < row.to)
            return static_cast<int>(static_cast<long long>(row.base) + (id - row.from));
    }
    return 0;
}

} // namespace NInstLog

namespace {

// Enough for any template the program could mean; a longer digit run is not a precision.
constexpr int kMaxDecimals = 64;

CStr Ascii(const char* first, const char* last) {
    std::u16string text;
    for (const char* p = first; p != last; ++p)
        text += static_cast<char16_t>(*p);
    return CStr(std::move(text));
}

// Whole seconds, at least 1, as the C runtime's "%i" writes them. A value past the int range
// (or no number at all) is held at the range's edge rather than overflowing.
CStr FormatSeconds(double x) {
    // Halves round up: 2.5 gives 3, and 1.4 gives 1. Anything below 1.5, negative numbers
    // included, keeps the preset 1, and so does a NaN, which fails both comparisons.
    const double rounded = std::trunc(x + 0.5);
    long long seconds = 1;
    if (rounded >= static_cast<double>(INT_MAX))
        seconds = INT_MAX;
    else if (rounded > 1.0)
        seconds = static_cast<long long>(rounded);
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds);
    return Ascii(buffer, result.ptr);
}

// Fixed point with a '.' whatever the locale, as the template's "%.<d>lf" writes it.
CStr FormatFixed(double x, int decimals) {
    // The largest double has 309 digits before the point; with a sign, the point and 64 decimals
    // that makes 375 characters, so the buffer holds any finite value. Raising kMaxDecimals means
    // checking this size again.
    std::array<char, 400> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), x, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return CStr();
    return Ascii(buffer.data(), result.ptr);
}

bool IsDigit(WCHAR ch) {
    return ch >= u'0' && ch <= u'9';
}

// The decimals of a numeric token: the digits after "[" up to the first non-digit.
int TokenDecimals(const std::u16string& token) {
    int decimals = 0;
    // Capping at each step keeps a long digit run from overflowing: "[999]" goes 9, 64, 64.
    for (std::size_t i = 1; i < token.size() && IsDigit(token[i]); ++i)
        decimals = std::min(kMaxDecimals, decimals * 10 + (token[i] - u'0'));
    return decimals;
}

// Serves one expansion only, since m_next moves forward and is never reset. The arguments and the
// unit are held by reference and must outlive the object.
class CExpansion {
public:
    CExpansion(const std::vector<double>& arguments, const NInstLog::UnitConfigPtr& unit)
        : m_arguments(arguments), m_unit(unit) {}

    // The replacement of one token; the token itself when it stays.
    CStr Expand(const std::u16string& token) {
        const CStr written(token);
        // This comparison is case-sensitive, so "[sec]" falls through to the registered names.
        if (token == u"[SEC]")
            return Seconds(written);
        // One digit after the bracket settles it: "[2x]" is a number with two decimals and is
        // never looked up as a name.
        if (token.size() > 1 && IsDigit(token[1]))
            return Number(written, TokenDecimals(token));
        return Named(written);
    }

    std::vector<SLogText::SValue> TakeValues() { return std::move(m_values); }

private:
    bool HasArgument() const { return m_next < m_arguments.size(); }
    // Callers must check HasArgument first, as there is no bounds check here.
    double TakeArgument() { return m_arguments[m_next++]; }

    CStr Seconds(const CStr& written) {
        if (!HasArgument())
            return written;
        const double x = TakeArgument();
        m_values.push_back({1, x, CStr()});
        return FormatSeconds(x);
    }

    CStr Number(const CStr& written, int decimals) {
        if (!HasArgument())
            return written;
        const double x = TakeArgument();
        m_values.push_back({1, x, CStr()});
        return FormatFixed(x, decimals);
    }

    // Picks one of the handler's four calls by whether it takes a number and needs the unit. If
    // the number or the unit it needs is absent, the token stays as written.
    CStr Named(const CStr& written) {
        CStr key(written);
        key.MakeUpper();
        const auto& table = NInstLog::PlaceholderTable();
        const auto it = table.find(key.Value());
        if (it == table.end())
            return written;
        const NInstLog::CPlaceholder& handler = *it->second;
        CStr replacement = written;
        double value = 0.0;
        if (handler.TakesArgument()) {
            if (HasArgument()) {
                // The number is used up even when the handler needs a unit and there is none, so
                // the tokens after it still get their own numbers.
                value = TakeArgument();
                if (!handler.NeedsUnitConfig()) {
                    const NInstLog::CPlaceholder::SFormatted formatted = handler.FormatValue(value);
                    replacement = formatted.text;
                    // The handler's returned value, not the argument, is what gets kept.
                    value = formatted.value;
                } else if (m_unit) {
                    replacement = handler.FormatValueForUnit(value, m_unit);
                }
            }
        } else if (!handler.NeedsUnitConfig()) {
            replacement = handler.Text();
        } else if (m_unit) {
            replacement = handler.TextForUnit(m_unit);
        }
        // Runs even when the token stayed as written, unlike Seconds and Number, which keep
        // nothing without a number. A numeric handler that found no argument therefore keeps 0.
        Keep(handler.ArgumentKind(), value, replacement);
        return replacement;
    }

    // The handler's codes are the reverse of SValue's: handler kind 0 is stored as kind 1
    // (numeric), and handler kind 1 as kind 0 (text).
    void Keep(int kind, double value, const CStr& text) {
        if (kind == 0)
            m_values.push_back({1, value, CStr()});
        else if (kind == 1)
            m_values.push_back({0, 0.0, text});
    }

    const std::vector<double>& m_arguments;
    const NInstLog::UnitConfigPtr& m_unit;
    std::size_t m_next = 0;
    std::vector<SLogText::SValue> m_values;
};

} // namespace

SLogText ExpandLogTemplateText(const CStr& templateText, const std::vector<double>& arguments,
                               const NInstLog::UnitConfigPtr& unit) {
    SLogText result;
    CExpansion expansion(arguments, unit);
    const std::u16string& text = templateText.Value();
    std::u16string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find(u'[', pos);
        if (open == std::u16string::npos) {
            out.append(text, pos, std::u16string::npos);
            break;
        }
        out.append(text, pos, open - pos);
        const std::size_t close = text.find(u']', open + 1);
        // An unclosed bracket takes the rest of the text as its token, so a final "[2" still
        // writes a number with two decimals.
        const std::size_t end = close == std::u16string::npos ? text.size() : close + 1;
        out += expansion.Expand(text.substr(open, end - open)).Value();
        // Scanning resumes behind the token in the template, so brackets inside a replacement are
        // not expanded again.
        pos = end;
    }
    result.text = CStr(std::move(out));
    result.values = expansion.TakeValues();
    return result;
}

SLogText ExpandLogTemplate(int templateId, const std::vector<double>& arguments,
                           const NInstLog::UnitConfigPtr& unit) {
    const int id = NInstLog::RemapLogTemplateId(templateId);
    // A negative id would become a huge string id in the cast below, so it stops here together
    // with 0.
    if (id <= 0)
        return {};
    return ExpandLogTemplateText(CStr(static_cast<UINT>(id)), arguments, unit);
}

std::vector<NInstLog::SArgValue> BuildArgValues(const NInstLog::SEventDesc& desc, const SLogText& expanded) {
    std::vector<NInstLog::SArgValue> args;
    // Values and formats pair by position up to the shorter list: three values and two formats
    // give two arguments.
    const std::size_t count = std::min(expanded.values.size(), desc.formats.size());
    for (std::size_t i = 0; i < count; ++i) {
        const SLogText::SValue& value = expanded.values[i];
        const NInstLog::SArgFormat& format = desc.formats[i];
        if (value.kind == 1)
            args.push_back(NInstLog::SArgValue::Numeric(format.columnCode, value.value, format.decimals));
        else
            args.push_back(NInstLog::SArgValue::Text(format.columnCode, value.text));
    }
    return args;
}
