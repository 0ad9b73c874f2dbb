#pragma once
// The user's regional settings as the rest of the program needs them: collation, case mapping
// and the short date and time texts. The application installs the system locale; tests install
// a fixed one so that results never depend on the machine.
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

namespace NPlatform {

class ILocale {
public:
    virtual ~ILocale() = default;
    // Three-way result: below, equal to or above 0.
    virtual int Compare(std::u16string_view a, std::u16string_view b, bool ignoreCase) const = 0;
    virtual std::u16string ToLower(std::u16string_view text) const = 0;
    virtual std::u16string ToUpper(std::u16string_view text) const = 0;
    // The locale's short date, and its time of day with seconds, of a broken-down local time.
    virtual std::u16string FormatShortDate(const std::tm& time) const = 0;
    virtual std::u16string FormatTime(const std::tm& time) const = 0;

    // Number punctuation. Numbers are written and read with these, so that a user with a comma
    // as decimal separator sees and types commas.
    virtual char16_t DecimalSeparator() const { return u'.'; }
    // 0 when the locale writes its digits ungrouped.
    virtual char16_t GroupSeparator() const { return 0; }
    // Digit-group sizes from the decimal point leftwards, in the form of std::numpunct::grouping
    // ("\3" for thousands); empty when digits are not grouped.
    virtual std::string Grouping() const { return {}; }
};

// The locale in force; the system locale until another is installed.
const ILocale& CurrentLocale();

// Installs a locale for the rest of the process (or until replaced); returns the previous one.
std::unique_ptr<ILocale> InstallLocale(std::unique_ptr<ILocale> locale);

// The system's regional settings through Qt.
std::unique_ptr<ILocale> MakeSystemLocale();
// A fixed locale by name ("en_US", "de_DE", "C"): what tests install.
std::unique_ptr<ILocale> MakeNamedLocale(const char* name);

// Character classes of the wide-character tests, by Unicode category, whatever the locale.
bool IsLetterChar(char16_t c);
// Any white space, the line breaks included.
bool IsSpaceChar(char16_t c);
// Punctuation and symbols: every visible character that is neither a letter nor a digit.
bool IsPunctChar(char16_t c);
// Visible characters and the blank; no control characters.
bool IsPrintChar(char16_t c);

// Installs a locale for one scope and puts the previous one back.
class CScopedLocale {
public:
    explicit CScopedLocale(std::unique_ptr<ILocale> locale) : m_previous(InstallLocale(std::move(locale))) {}
    ~CScopedLocale() { InstallLocale(std::move(m_previous)); }
    CScopedLocale(const CScopedLocale&) = delete;
    CScopedLocale& operator=(const CScopedLocale&) = delete;

private:
    std::unique_ptr<ILocale> m_previous;
};

} // namespace NPlatform
