/*
 * Drives the password dialogs with typing and clicks simulated inside a handler that the dialog
 * runner calls while the dialog is open. Each test prepares the INI file it needs in a temporary
 * home, queues a handler or an answer, and only then asks for the password, because the dialog
 * runs inside that call. The outcome is read from the returned value, the recorded messages, the
 * runner's list of dialogs and the INI file as it stands afterwards.
 */
#include "app/OptionsPassword.h"
#include "app/TestPasswordDlg.h"

#include "AppTestFiles.h"
#include "MessageRecorder.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

// Exactly 32 characters, 26 letters and 6 digits, so a single further character goes past the
// length that the tests below expect to be kept.
constexpr std::u16string_view kLongPassword = u"Abcdefghijklmnopqrstuvwxyz012345";

// The order of the members matters: the scoped runner is built from m_runner, so it has to be
// declared after it and is then also destroyed before it.
class PasswordDialogTest : public testing::Test {
protected:
    std::string IniPath() const { return m_home.Path() + "/hgporo.INI"; }

    // Types into the field of the open dialog and presses OK; whether the dialog then ended.
    static bool Enter(CDialog& dialog, int control, std::u16string_view text) {
        // Typing names no target, so the dialog has to be active and the field focused first for
        // the text to land there.
        NPlatform::ActivateForTest(&dialog);
        dialog.GetDlgItem(control)->SetFocus();
        NPlatform::SimulateTyping(text);
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        // False means that OK left the dialog open, so a handler can go on to make another entry
        // in the same dialog.
        return dialog.HasEnded();
    }
    // The wrong-password messages so far.
    std::size_t WrongPasswordMessages() const {
        std::size_t count = 0;
        // Kind and text must both match, so the message about a password that was never set is not
        // counted.
        for (const auto& message : m_messages.messages)
            count += message.kind == UMK_OK && message.text == CStr(1980u) ? 1 : 0;
        return count;
    }

    CTempHome m_home;
    NPlatform::CScriptedDialogRunner m_runner;
    NPlatform::CScopedDialogRunner m_scopedRunner{m_runner};
    CMessageRecorder m_messages;
};

} // namespace

TEST_F(PasswordDialogTest, AWrongServicePasswordShows1980AndTheDialogStaysForAnotherTry) {
    WriteBytes(IniPath(), "[private]\nServiceModePassword=HgPoro7\n");
    // The start values are the opposite of what is expected below, so the test fails if the
    // handler never runs.
    bool endedAfterWrong = true;
    std::u16string fieldAfterWrong = u"?";
    std::size_t messagesAfterWrong = 0;
    m_runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        // Differs from the stored password only in the case of its letters, which must be enough
        // to refuse it.
        endedAfterWrong = Enter(dialog, 1014, u"hgporo7");
        fieldAfterWrong = dialog.GetDlgItem(1014)->GetWindowText();
        messagesAfterWrong = WrongPasswordMessages();
        Enter(dialog, 1014, u"HgPoro7");
        // This value does not decide the outcome: the second entry has already ended the dialog
        // with OK, and the call still returns true.
        return IDCANCEL;
    });
    EXPECT_TRUE(AskServiceModePassword(nullptr, CStr(u"hgporo")));
    EXPECT_FALSE(endedAfterWrong);
    EXPECT_EQ(fieldAfterWrong, u"");
    EXPECT_EQ(messagesAfterWrong, 1u);
    EXPECT_EQ(WrongPasswordMessages(), 1u);
    // If text 1980 were empty, the counts above would be matching messages without any text.
    EXPECT_FALSE(CStr(1980u).IsEmpty());
    // What was typed is never passed on to be shown or logged.
    for (const auto& message : m_messages.messages) {
        EXPECT_EQ(message.text.Find(CStr(u"hgporo7")), -1);
        EXPECT_EQ(message.text.Find(CStr(u"HgPoro7")), -1);
    }
}

TEST_F(PasswordDialogTest, WithNoServicePasswordSetTheProgramSaysSoAndHowToSetOneInsteadOfAsking) {
    EXPECT_FALSE(AskServiceModePassword(nullptr, CStr(u"hgporo")));
    // The message takes the place of the dialog; it does not follow it.
    EXPECT_TRUE(m_runner.Dialogs().empty());
    EXPECT_EQ(WrongPasswordMessages(), 0u);
    ASSERT_EQ(m_messages.messages.size(), 1u);
    const CStr& text = m_messages.messages[0].text;
    EXPECT_EQ(m_messages.messages[0].kind, UMK_OK);
    EXPECT_NE(text.Find(CStr(u"No service-mode password is set")), -1);
    EXPECT_NE(text.Find(CStr(u"ServiceModePassword=")), -1);
    EXPECT_NE(text.Find(CStr(u"[private]")), -1);
    EXPECT_NE(text.Find(CStr(NPlatform::Utf8ToUtf16(IniPath()))), -1);
}

TEST_F(PasswordDialogTest, CancelRefusesServiceMode) {
    WriteBytes(IniPath(), "[private]\nServiceModePassword=HgPoro7\n");
    m_runner.AnswerDialog(IDCANCEL);
    EXPECT_FALSE(AskServiceModePassword(nullptr, CStr(u"hgporo")));
    // Proves that the dialog was opened, so the refusal comes from Cancel and not from a missing
    // password.
    EXPECT_EQ(m_runner.Dialogs(), (std::vector<UINT>{CTestPasswordDlg::kTemplateId}));
}

TEST_F(PasswordDialogTest, AServicePasswordOf32CharactersFromTheSettingPasses) {
    WriteBytes(IniPath(), "[private]\nServiceModePassword=" + NPlatform::Utf16ToUtf8(kLongPassword) + "\n");
    m_runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        Enter(dialog, 1014, kLongPassword);
        return IDCANCEL;
    });
    EXPECT_TRUE(AskServiceModePassword(nullptr, CStr(u"hgporo")));
    EXPECT_EQ(WrongPasswordMessages(), 0u);
    // Ten leading characters are searched for, so a clear-text copy that was cut short would be
    // found as well.
    EXPECT_EQ(ReadBytes(IniPath()).find("Abcdefghij"), std::string::npos);
}

TEST_F(PasswordDialogTest, SettingTheOptionsPasswordKeepsAll32CharactersAndNoMore) {
    m_runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        // Types 33 characters, the 32 of the constant and one more.
        Enter(dialog, 1021, std::u16string(kLongPassword) + u"6");
        return IDCANCEL;
    });
    COptionsPassword set(nullptr, COptionsPassword::SET_PASSWORD);
    EXPECT_TRUE(set.RunModal());
    EXPECT_TRUE(set.GetResult());
    EXPECT_EQ(m_runner.Dialogs(), (std::vector<UINT>{1146}));
    const std::string ini = ReadBytes(IniPath());
    EXPECT_NE(ini.find("OptionPresentationPassword=pbkdf2-sha256$"), std::string::npos);
    // The setting must hold the hash form alone, with no clear text left anywhere in the file.
    EXPECT_EQ(ini.find("Abcdefghij"), std::string::npos);

    // The 33rd character never reaches the field, so the same typing gives the stored password.
    m_runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        Enter(dialog, 1021, std::u16string(kLongPassword) + u"6");
        return IDCANCEL;
    });
    COptionsPassword check(nullptr, COptionsPassword::CHECK_PASSWORD);
    EXPECT_TRUE(check.RunModal());
    EXPECT_TRUE(check.GetResult());
    EXPECT_EQ(WrongPasswordMessages(), 0u);
}

TEST_F(PasswordDialogTest, AWrongOptionsPasswordShows1980AndKeepsTheDialogOpen) {
    WriteBytes(IniPath(), "[private]\nOptionPresentationPassword=Opened\n");
    bool endedAfterWrong = true;
    m_runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        // Again only the case differs; the entry is refused and Cancel then has to end the dialog,
        // which makes RunModal return false.
        endedAfterWrong = Enter(dialog, 1021, u"opened");
        NPlatform::SimulateClick(dialog.GetDlgItem(IDCANCEL));
        return IDCANCEL;
    });
    COptionsPassword check(nullptr, COptionsPassword::CHECK_PASSWORD);
    EXPECT_FALSE(check.RunModal());
    EXPECT_FALSE(check.GetResult());
    EXPECT_FALSE(endedAfterWrong);
    EXPECT_EQ(WrongPasswordMessages(), 1u);
    // Reading the clear-text value replaced it by its hash.
    EXPECT_EQ(ReadBytes(IniPath()).find("Opened"), std::string::npos);
}

// No INI file is written here, so there is no stored password to compare with, and OK on the empty
// field is accepted.
TEST_F(PasswordDialogTest, WithoutAStoredOptionsPasswordOnlyAnEmptyEntryPasses) {
    m_runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        Enter(dialog, 1021, u"");
        return IDCANCEL;
    });
    COptionsPassword check(nullptr, COptionsPassword::CHECK_PASSWORD);
    EXPECT_TRUE(check.RunModal());
    EXPECT_TRUE(check.GetResult());
}
