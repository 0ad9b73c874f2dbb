/*
 * Tests password storage in layers: the hash functions against well-known published results, then
 * the text form of a stored hash, then the settings that check and replace passwords in an INI
 * file. The settings tests look at the raw bytes of the file as well as at the answers, because a
 * password could be accepted and still be left readable on disk. Each of them works in a temporary
 * home of its own, so no stored password carries over to the next.
 */
#include "app/PasswordHash.h"
#include "app/PasswordSettings.h"

#include "AppTestFiles.h"
#include "platform/runtime/Crypto.h"
#include "platform/runtime/TextCodec.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

TEST(CryptoTest, Sha256MatchesTheStandardsExamples) {
    EXPECT_EQ(NPlatform::ToHex(NPlatform::Sha256("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // With empty input the hashed block consists of padding alone.
    EXPECT_EQ(NPlatform::ToHex(NPlatform::Sha256("")),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // These 56 bytes plus the marker byte and the 8-byte length make 65, one more than a 64-byte
    // block holds, so the padding spills into a second block.
    EXPECT_EQ(NPlatform::ToHex(NPlatform::Sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

TEST(CryptoTest, HmacSha256MatchesTheRfcExamples) {
    // The first two keys, of 20 and 4 bytes, are shorter than the 64-byte block and get padded;
    // the third, of 131 bytes, takes the other path.
    struct {
        std::string key;
        std::string data;
        const char* mac;
    } const cases[] = {
        {std::string(20, '\x0b'), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        // A key longer than the block is hashed first.
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NPlatform::ToHex(NPlatform::HmacSha256(c.key, c.data)), c.mac) << c.data;
}

TEST(CryptoTest, Pbkdf2MatchesTheRfcExamples) {
    // SHA-256 yields 32 bytes, so asking for 64 makes the derivation compute and join two blocks,
    // even with a single iteration.
    EXPECT_EQ(NPlatform::ToHex(NPlatform::Pbkdf2Sha256("passwd", "salt", 1, 64)),
              "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
              "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
    // The same length with 80000 iterations, which covers the chain of repeated rounds that the
    // case above skips.
    EXPECT_EQ(NPlatform::ToHex(NPlatform::Pbkdf2Sha256("Password", "NaCl", 80000, 64)),
              "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
              "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d");
    // Zero iterations give an empty result instead of a key, so a caller can tell the refusal by
    // its length.
    EXPECT_TRUE(NPlatform::Pbkdf2Sha256("a", "b", 0, 32).empty());
}

TEST(CryptoTest, RandomBytesDiffer) {
    const std::string a = NPlatform::RandomBytes(16);
    EXPECT_EQ(a.size(), 16u);
    // Two draws of 16 random bytes are equal by chance once in 2^128 cases, so this comparison
    // does not make the test unreliable.
    EXPECT_NE(a, NPlatform::RandomBytes(16));
    EXPECT_EQ(NPlatform::RandomBytes(5).size(), 5u);
}

TEST(PasswordHashTest, AHashVerifiesOnlyItsOwnPasswordExactly) {
    const CStr password(u"Secret-Pass");
    const CStr stored = HashPassword(password);
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_EQ(stored.Find(password), -1);
    // Two hashes of one password differ, so an entry has to be checked with VerifyPassword and
    // cannot be checked by hashing it again and comparing the texts.
    EXPECT_NE(stored, HashPassword(password));
    EXPECT_TRUE(VerifyPassword(password, stored));
    EXPECT_FALSE(VerifyPassword(CStr(u"secret-pass"), stored));
    // One character short, so a match on the beginning alone must not pass.
    EXPECT_FALSE(VerifyPassword(CStr(u"Secret-Pas"), stored));
}

TEST(PasswordHashTest, MalformedStoredTextsAreNotHashes) {
    // After the empty and the plain text, each entry spoils the form in its own way: nothing
    // behind the prefix, no hash, an iteration count of 0, a count of 99999999, an empty salt, a
    // salt with the non-hex digit g, and a hash of only one byte.
    const char16_t* const texts[] = {
        u"",
        u"Secret",
        u"pbkdf2-sha256$",
        u"pbkdf2-sha256$100000$00$",
        u"pbkdf2-sha256$0$00$0000000000000000000000000000000000000000000000000000000000000000",
        u"pbkdf2-sha256$99999999$00$0000000000000000000000000000000000000000000000000000000000000000",
        u"pbkdf2-sha256$1$$0000000000000000000000000000000000000000000000000000000000000000",
        u"pbkdf2-sha256$1$0g$0000000000000000000000000000000000000000000000000000000000000000",
        u"pbkdf2-sha256$1$00$00",
    };
    for (const char16_t* text : texts) {
        EXPECT_FALSE(IsPasswordHash(CStr(text))) << CStr(text).GetNarrow();
        // The text is tried as its own password, which would pass if a malformed stored text were
        // compared as clear text.
        EXPECT_FALSE(VerifyPassword(CStr(text), CStr(text)));
    }
}

namespace {

class PasswordSettingsTest : public testing::Test {
protected:
    std::string IniPath() const { return m_home.Path() + "/hgporo.INI"; }
    // Returns a new object on each call, so a test that writes the file directly calls this
    // afterwards.
    CIniFile Ini() const { return CIniFile(SpecOf(IniPath())); }

    CTempHome m_home;
};

} // namespace

TEST_F(PasswordSettingsTest, WithoutAStoredPasswordOnlyAnEmptyEntryPasses) {
    CIniFile ini = Ini();
    EXPECT_TRUE(CheckOptionsPassword(ini, CStr()));
    EXPECT_FALSE(CheckOptionsPassword(ini, CStr(u"x")));
}

TEST_F(PasswordSettingsTest, AThirtyTwoCharacterPasswordIsStoredHashedAndCheckedWithCase) {
    const CStr password(u"Abcdefghijklmnopqrstuvwxyz012345");
    // Guards the constant: with another length the test would no longer cover the case it is named
    // for.
    ASSERT_EQ(password.GetLength(), 32);
    CIniFile ini = Ini();
    StoreOptionsPassword(ini, password);
    EXPECT_EQ(ReadBytes(IniPath()).find("Abcdefghij"), std::string::npos);
    EXPECT_TRUE(CheckOptionsPassword(ini, password));
    // Only the first letter differs, in its case.
    EXPECT_FALSE(CheckOptionsPassword(ini, CStr(u"abcdefghijklmnopqrstuvwxyz012345")));
    // Once a password is stored, the empty entry that passes without one is refused.
    EXPECT_FALSE(CheckOptionsPassword(ini, CStr()));
}

TEST_F(PasswordSettingsTest, AClearTextPasswordIsHashedOnFirstRead) {
    WriteBytes(IniPath(), "[private]\nOptionPresentationPassword=Opened\nServiceModePassword=Service#1\n");
    CIniFile ini = Ini();
    EXPECT_TRUE(CheckOptionsPassword(ini, CStr(u"Opened")));
    EXPECT_TRUE(CheckServiceModePassword(ini, CStr(u"Service#1")));
    // Read only after both checks, since checking a clear-text password is what replaces it by its
    // hash.
    const std::string after = ReadBytes(IniPath());
    EXPECT_EQ(after.find("Opened"), std::string::npos);
    EXPECT_EQ(after.find("Service#1"), std::string::npos);
    EXPECT_NE(after.find("OptionPresentationPassword=pbkdf2-sha256$"), std::string::npos);
    // Still the same passwords afterwards.
    EXPECT_TRUE(CheckOptionsPassword(ini, CStr(u"Opened")));
    EXPECT_TRUE(CheckServiceModePassword(ini, CStr(u"Service#1")));
    // A password other than the one in the file must not pass beside it.
    EXPECT_FALSE(CheckServiceModePassword(ini, CStr(u"HgPoro7")));
}

TEST_F(PasswordSettingsTest, WithoutASettingNoServicePasswordPasses) {
    CIniFile ini = Ini();
    EXPECT_FALSE(HasServiceModePassword(ini));
    // Unlike the options password, a missing service password refuses the empty entry too, so an
    // absent setting cannot open service mode.
    for (const char16_t* entered : {u"HgPoro7", u"hgporo", u""})
        EXPECT_FALSE(CheckServiceModePassword(ini, CStr(entered))) << NPlatform::Utf16ToUtf8(entered);
    // The refused checks must not have created the setting as a side effect.
    EXPECT_EQ(ReadBytes(IniPath()).find("ServiceModePassword"), std::string::npos);

    WriteBytes(IniPath(), "[private]\nServiceModePassword=Lab-2026\n");
    // Opened after the file was rewritten, so the result does not depend on whether the earlier
    // object notices the change.
    CIniFile set = Ini();
    EXPECT_TRUE(HasServiceModePassword(set));
    EXPECT_TRUE(CheckServiceModePassword(set, CStr(u"Lab-2026")));
}
