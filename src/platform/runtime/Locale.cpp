#include "platform/runtime/Locale.h"

#include <QCollator>
#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

#include <algorithm>
#include <mutex>

namespace NPlatform {
namespace {

QString ToQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

std::u16string FromQString(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                          static_cast<std::size_t>(text.size()));
}

// A two-digit year is ambiguous in a lab record that outlives a century's turn; the short date
// keeps the locale's order and separators but always shows the whole year.
QString WithWholeYear(QString format) {
    if (format.contains(QStringLiteral("yyyy")))
        return format;
    return format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
}

// The locale's long time format names a time zone; the program shows local wall-clock time
// only, so the zone and the space that set it apart go. Quoted literal text is left alone.
QString WithoutTimeZone(const QString& format) {
    QString out;
    bool quoted = false;
    bool dropNextSpace = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'\'') {
            quoted = !quoted;
            dropNextSpace = false;
            out += c;
            continue;
        }
        if (!quoted && c == u't') {
            while (i + 1 < format.size() && format[i + 1] == u't')
                ++i;
            const qsizetype before = out.size();
            while (!out.isEmpty() && out.back().isSpace())
                out.chop(1);
            // A zone at the very start has its separating space after it instead.
            dropNextSpace = out.size() == before;
            continue;
        }
        if (dropNextSpace && c.isSpace())
            continue;
        dropNextSpace = false;
        out += c;
    }
    return out.trimmed();
}

// Separators that take more than one UTF-16 unit do not occur in practice; the fallback keeps
// numbers readable if one ever does.
char16_t SingleChar(const QString& text, char16_t fallback) {
    return text.size() == 1 ? static_cast<char16_t>(text[0].unicode()) : fallback;
}

// QLocale does not publish its group sizes; they are read off a long number written its way.
std::string GroupSizes(const QLocale& locale, char16_t separator) {
    const QString digits = locale.toString(Q_INT64_C(123456789012345678));
    std::string sizes;
    int run = 0;
    for (qsizetype i = digits.size(); i-- > 0;) {
        if (digits[i].unicode() != separator) {
            ++run;
            continue;
        }
        sizes += static_cast<char>(run);
        run = 0;
    }
    // A locale that groups differently further left repeats its last size, as numpunct does.
    while (sizes.size() > 1 && sizes[sizes.size() - 1] == sizes[sizes.size() - 2])
        sizes.pop_back();
    return sizes;
}

class CQtLocale : public ILocale {
public:
    explicit CQtLocale(const QLocale& locale)
        : m_locale(locale), m_collator(locale), m_collatorNoCase(locale),
          m_dateFormat(WithWholeYear(locale.dateFormat(QLocale::ShortFormat))),
          m_timeFormat(WithoutTimeZone(locale.timeFormat(QLocale::LongFormat))) {
        m_collator.setCaseSensitivity(Qt::CaseSensitive);
        m_collatorNoCase.setCaseSensitivity(Qt::CaseInsensitive);
        // A collator sets itself up on first use; doing that now keeps later comparisons
        // free of hidden writes, so worker threads may compare too.
        m_collator.compare(QStringView(u"a"), QStringView(u"b"));
        m_collatorNoCase.compare(QStringView(u"a"), QStringView(u"b"));
        m_decimal = SingleChar(locale.decimalPoint(), u'.');
        if (!(locale.numberOptions() & QLocale::OmitGroupSeparator)) {
            m_group = SingleChar(locale.groupSeparator(), 0);
            if (m_group != 0)
                m_grouping = GroupSizes(locale, m_group);
        }
    }

    int Compare(std::u16string_view a, std::u16string_view b, bool ignoreCase) const override {
        const QCollator& collator = ignoreCase ? m_collatorNoCase : m_collator;
        const int result = collator.compare(QStringView(a.data(), static_cast<qsizetype>(a.size())),
                                            QStringView(b.data(), static_cast<qsizetype>(b.size())));
        return (result > 0) - (result < 0);
    }

    std::u16string ToLower(std::u16string_view text) const override {
        return FromQString(m_locale.toLower(ToQString(text)));
    }

    std::u16string ToUpper(std::u16string_view text) const override {
        return FromQString(m_locale.toUpper(ToQString(text)));
    }

    std::u16string FormatShortDate(const std::tm& time) const override {
        const QDate date(time.tm_year + 1900, time.tm_mon + 1, time.tm_mday);
        return FromQString(m_locale.toString(date, m_dateFormat));
    }

    std::u16string FormatTime(const std::tm& time) const override {
        // std::tm allows a leap second (60); a clock face does not.
        const QTime clock(time.tm_hour, time.tm_min, std::min(time.tm_sec, 59));
        return FromQString(m_locale.toString(clock, m_timeFormat));
    }

    char16_t DecimalSeparator() const override { return m_decimal; }
    char16_t GroupSeparator() const override { return m_group; }
    std::string Grouping() const override { return m_grouping; }

private:
    QLocale m_locale;
    QCollator m_collator;
    QCollator m_collatorNoCase;
    QString m_dateFormat;
    QString m_timeFormat;
    char16_t m_decimal = u'.';
    char16_t m_group = 0;
    std::string m_grouping;
};

std::mutex g_localeMutex;
std::unique_ptr<ILocale> g_locale;

} // namespace

const ILocale& CurrentLocale() {
    std::lock_guard lock(g_localeMutex);
    if (!g_locale)
        g_locale = MakeSystemLocale();
    return *g_locale;
}

std::unique_ptr<ILocale> InstallLocale(std::unique_ptr<ILocale> locale) {
    std::lock_guard lock(g_localeMutex);
    std::swap(g_locale, locale);
    return locale;
}

bool IsLetterChar(char16_t c) {
    return QChar::isLetter(c);
}

bool IsSpaceChar(char16_t c) {
    return QChar::isSpace(c);
}

bool IsPunctChar(char16_t c) {
    return QChar::isPunct(c) || QChar::isSymbol(c);
}

bool IsPrintChar(char16_t c) {
    return QChar::isPrint(c);
}

std::unique_ptr<ILocale> MakeSystemLocale() {
    return std::make_unique<CQtLocale>(QLocale::system());
}

std::unique_ptr<ILocale> MakeNamedLocale(const char* name) {
    return std::make_unique<CQtLocale>(QLocale(QString::fromLatin1(name ? name : "C")));
}

} // namespace NPlatform
