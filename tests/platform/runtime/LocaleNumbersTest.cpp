/*
 * Checks what a named locale says about writing numbers, and how single UTF-16 characters are
 * classed. The separator cases ask a locale object directly, or install one for a scope and ask
 * CurrentLocale.
 */
#include "platform/runtime/Locale.h"

#include <gtest/gtest.h>

#include <string>

using namespace NPlatform;

namespace {

struct SNumberPunctuation {
    const char* name;
    char16_t decimal;
    char16_t group;
    // Each char is a group size as a number, not a digit, counted leftwards from the decimal
    // separator; the last one repeats. With "\3\2", 12345678 is written 1,23,45,678. An empty
    // string means no grouping, and the group separator is then 0.
    std::string grouping;
};

TEST(LocaleNumbers, SeparatorsAndGroupingByLocale) {
    const SNumberPunctuation cases[] = {
        {"C", u'.', 0, ""},
        {"en_US", u'.', u',', "\3"},
        {"de_DE", u',', u'.', "\3"},
        // Groups of two after the first three.
        {"hi_IN", u'.', u',', "\3\2"},
    };
    for (const SNumberPunctuation& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<ILocale> locale = MakeNamedLocale(c.name);
        EXPECT_EQ(locale->DecimalSeparator(), c.decimal);
        EXPECT_EQ(locale->GroupSeparator(), c.group);
        EXPECT_EQ(locale->Grouping(), c.grouping);
    }
}

TEST(LocaleNumbers, TheInstalledLocaleDecides) {
    const CScopedLocale scope(MakeNamedLocale("de_DE"));
    EXPECT_EQ(CurrentLocale().DecimalSeparator(), u',');
}

TEST(LocaleNumbers, CharacterClasses) {
    struct SCase {
        char16_t c;
        bool letter, space, punct, print;
    };
    // The classes overlap: a no-break space is both space and printable, a tab is space but not
    // printable. Symbols such as + and $ count as punctuation, and \x01 belongs to no class.
    const SCase cases[] = {
        {u'a', true, false, false, true},      {u'\u00E4', true, false, false, true},
        {u'5', false, false, false, true},     {u' ', false, true, false, true},
        {u'\t', false, true, false, false},    {u'\n', false, true, false, false},
        {u'\u00A0', false, true, false, true}, {u',', false, false, true, true},
        {u'+', false, false, true, true},      {u'$', false, false, true, true},
        {u'\u00B0', false, false, true, true}, {u'\x01', false, false, false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.c));
        EXPECT_EQ(IsLetterChar(c.c), c.letter);
        EXPECT_EQ(IsSpaceChar(c.c), c.space);
        EXPECT_EQ(IsPunctChar(c.c), c.punct);
        EXPECT_EQ(IsPrintChar(c.c), c.print);
    }
}

} // namespace
