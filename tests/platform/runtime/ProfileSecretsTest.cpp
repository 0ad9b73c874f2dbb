/*
 * Checks the copy of a settings file in which the values of secret keys are emptied and all else
 * stays as it was. The cases are written as UTF-16 text; Utf8 and Utf16Le turn both the file and
 * the expected copy into bytes, so one table serves both encodings. Each file is put into a fresh
 * folder, copied through CopyProfileWithoutSecrets and compared byte for byte. Further cases cover
 * older encodings, reading the copy back, unreadable files and the rule that makes a key secret.
 */
#include "platform/runtime/Profile.h"

#include "HomeFilesTest.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Starts with the byte order mark FF FE, then writes each unit low byte first: Ω (U+03A9) becomes
// A9 03. Surrogates need no care, as they are written as the two units they are.
std::string Utf16Le(std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    for (const char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

// A settings file and the copy expected of it, in the program's text.
struct SSecretsCase {
    const char* what;
    std::u16string file;
    std::u16string copy;
};

// What goes is the text after the first equals sign up to the line end, blanks included:
// "Tokenizer = d" becomes "Tokenizer =". The key, the blanks before the sign and the line end
// stay. Matching quotes around a value stay as an empty pair.
const SSecretsCase kCases[] = {
    {"a key without a secret is copied as it stands", u"[public]\r\nUnits=1\r\n", u"[public]\r\nUnits=1\r\n"},
    {"the known secrets in several sections",
     u"[public]\nServiceModePassword=ab12cd\nName = Lab 1\n[private]\nOptionPresentationPassword= 9f9f\n"
     u"[Unit1]\nXAPIToken=tok-123456\nPort=127.0.0.1\n[Unit2]\nXAPIToken=tok-999\n",
     u"[public]\nServiceModePassword=\nName = Lab 1\n[private]\nOptionPresentationPassword=\n"
     u"[Unit1]\nXAPIToken=\nPort=127.0.0.1\n[Unit2]\nXAPIToken=\n"},
    {"any key naming a token, password or secret, in any case",
     u"[x]\nMyToken=a\nDbSecretX=b\nuserPASSWORD=c\nTokenizer = d\nSecrets=e\nTotal=f\n",
     u"[x]\nMyToken=\nDbSecretX=\nuserPASSWORD=\nTokenizer =\nSecrets=\nTotal=f\n"},
    {"quoted values keep their empty quotes", u"[x]\nXAPIToken=\"abc def\"\nPassword='p w'\nOther=\"kept\"\n",
     u"[x]\nXAPIToken=\"\"\nPassword=''\nOther=\"kept\"\n"},
    {"comments, blank lines, odd lines and line ends are kept",
     u"; settings of the program\r\n\r\n[x]\r\n  ; Token=commented\r\nno equals sign "
     u"here\r\n\tXAPIToken\t=\tv\r\n"
     u"  Value = with  spaces  \nLast=1",
     u"; settings of the program\r\n\r\n[x]\r\n  ; Token=commented\r\nno equals sign "
     u"here\r\n\tXAPIToken\t=\r\n"
     u"  Value = with  spaces  \nLast=1"},
    {"a value holding an equals sign is emptied whole, others are not cut",
     u"[x]\nSecret=a=b=c\nPath=C:\\a=b\n", u"[x]\nSecret=\nPath=C:\\a=b\n"},
    {"non-ASCII text around the secrets", u"[Ünits]\nName=Prüfstand Ω\nToken=geheim€\n",
     u"[Ünits]\nName=Prüfstand Ω\nToken=\n"},
};

// Writes no byte order mark. The text must be well formed: a high surrogate is taken together with
// whatever unit follows it.
std::string Utf8(std::u16string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else if (c < 0x800) {
            // Two bytes carry 5 + 6 bits: ü (0xFC) becomes C3 BC.
            bytes += static_cast<char>(0xC0 | (c >> 6));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // Three bytes carry 4 + 6 + 6 bits: € (0x20AC) becomes E2 82 AC.
            bytes += static_cast<char>(0xE0 | (c >> 12));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            bytes += static_cast<char>(0xF0 | (c >> 18));
            bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return bytes;
}

// Adds nothing to the base; it gives these cases a suite name of their own.
class ProfileSecretsTest : public CHomeFilesTest {};

} // namespace

TEST_F(ProfileSecretsTest, SecretValuesAreEmptiedInTheFilesOwnEncoding) {
    for (const auto& c : kCases) {
        for (const bool wide : {false, true}) {
            const std::string file = wide ? Utf16Le(c.file) : Utf8(c.file);
            Put("hgporo.ini", file);
            const auto copy = NPlatform::CopyProfileWithoutSecrets(Local("hgporo.ini"));
            ASSERT_TRUE(copy.has_value()) << c.what;
            EXPECT_EQ(*copy, wide ? Utf16Le(c.copy) : Utf8(c.copy))
                << c.what << (wide ? " (UTF-16LE)" : " (UTF-8)");
            EXPECT_EQ(Get("hgporo.ini"), file) << c.what << ": the file itself is not touched";
        }
    }
}

TEST_F(ProfileSecretsTest, AnOldCodePageFileAndAByteOrderMarkStayByteForByte) {
    // "Größe" in Windows-1252, which is not UTF-8.
    const std::string cp1252 = "[x]\r\nName=Gr\xF6\xDF"
                               "e\r\nToken=Gr\xF6\xDF"
                               "e\r\n";
    // F6 cannot start a character in UTF-8, so the name would be damaged if the copy were decoded
    // as UTF-8 and encoded again. The literals are split because the letter e after \xDF would be
    // read as part of the hex number.
    Put("old.ini", cp1252);
    EXPECT_EQ(NPlatform::CopyProfileWithoutSecrets(Local("old.ini")), "[x]\r\nName=Gr\xF6\xDF"
                                                                      "e\r\nToken=\r\n");
    // The key follows the mark directly and stands before any section; it must still be recognised
    // as a secret.
    const std::string bom = "\xEF\xBB\xBFXAPIToken=abc\n[x]\nA=\xC3\xA4\n";
    Put("bom.ini", bom);
    EXPECT_EQ(NPlatform::CopyProfileWithoutSecrets(Local("bom.ini")),
              "\xEF\xBB\xBFXAPIToken=\n[x]\nA=\xC3\xA4\n");
}

TEST_F(ProfileSecretsTest, WhatTheProgramReadsOfTheCopy) {
    Put("hgporo.ini", Utf16Le(u"[Unit1]\r\nXAPIToken=\"tok\"\r\nPort=9000\r\n"));
    const auto copy = NPlatform::CopyProfileWithoutSecrets(Local("hgporo.ini"));
    ASSERT_TRUE(copy);
    Put("copy.ini", *copy);
    // Neither "unset" nor "default" may be left: the read has to write the value, and a key whose
    // value is an empty pair of quotes counts as present, so the default is not used.
    std::u16string value = u"unset";
    NPlatform::GetPrivateProfileString(u"Unit1", u"XAPIToken", u"default", value, 100, Local("copy.ini"));
    EXPECT_EQ(value, u"");
    EXPECT_EQ(NPlatform::GetPrivateProfileInt(u"Unit1", u"Port", 0, Local("copy.ini")), 9000);
}

TEST_F(ProfileSecretsTest, AFileThatCannotBeReadGivesNoCopy) {
    EXPECT_FALSE(NPlatform::CopyProfileWithoutSecrets(Local("missing.ini")));
    // A folder exists but cannot be read as a file, so there is no copy. An empty file differs
    // from both: it gives a copy, which is empty.
    EXPECT_FALSE(NPlatform::CopyProfileWithoutSecrets(m_home.Path()));
    Put("empty.ini", "");
    EXPECT_EQ(NPlatform::CopyProfileWithoutSecrets(Local("empty.ini")), std::string());
}

// The word may stand anywhere in the key and in any case, but it must be whole: "Pass", "Tok" and
// "Secre" are not enough.
TEST(ProfileSecretKeys, NamesHoldingPasswordTokenOrSecret) {
    for (const std::u16string_view key : {u"OptionPresentationPassword", u"ServiceModePassword", u"XAPIToken",
                                          u"MyToken", u"DbSecretX", u"password", u"TOKEN"})
        EXPECT_TRUE(NPlatform::IsSecretProfileKey(key));
    for (const std::u16string_view key : {u"Pass", u"Tok", u"Secre", u"Units", u""})
        EXPECT_FALSE(NPlatform::IsSecretProfileKey(key));
}
