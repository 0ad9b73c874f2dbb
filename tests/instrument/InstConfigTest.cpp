// The unit configuration: settings of the unit's INI section, file names, model codes, busy
// state and its observers, the session identifier and the information dialog.
#include "instrument/InstConfigT410.h"

#include "core/storage/IniFile.h"
#include "forms/views/EventServer.h"
#include "forms/views/MMFormDialog.h"
#include "instrument/InstConfigData.h"
#include "instrument/InstConfigNotify.h"
#include "platform/runtime/Profile.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/Dialog.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Hears of changes only between Attach and Detach, unlike CManualRecorder, which is notified from
// its construction on.
class CBusyRecorder : public CInstConfigData {
public:
    using CInstConfigData::CInstConfigData;
    void OnBusyChanged(bool busy) override { changes.push_back(busy); }
    void OnInfoDialogOpen(CMMFormDialog& dialog) override {
        calls.push_back("open");
        opened = &dialog;
    }
    void OnInfoDialogOk() override { calls.push_back("ok"); }
    void OnInfoDialogCancel() override { calls.push_back("cancel"); }

    std::vector<bool> changes;
    std::vector<std::string> calls;
    CMMFormDialog* opened = nullptr;
};

class CManualRecorder : public CInstConfigNotify {
public:
    using CInstConfigNotify::CInstConfigNotify;
    void OnManualControl(bool on) override { calls.push_back(on); }
    std::vector<bool> calls;
};

// The configuration reads its section when it is made, so a test calls Set for such settings
// before Make. Get reads the file itself and so checks what was really stored, not what the
// configuration remembers.
class InstConfigTest : public testing::Test {
protected:
    std::string IniPath() const { return m_home.Path() + "/hgporo.INI"; }
    void Set(int unit, const std::string& key, const std::string& value) const {
        const std::string section = "Unit " + std::to_string(unit);
        NPlatform::WritePrivateProfileString(NPlatform::Utf8ToUtf16(section), NPlatform::Utf8ToUtf16(key),
                                             NPlatform::Utf8ToUtf16(value), IniPath());
    }
    // An absent key gives "<missing>", which no test stores, so it cannot pass for a real value.
    std::u16string Get(int unit, const std::string& key) const {
        std::u16string out;
        NPlatform::GetPrivateProfileString(NPlatform::Utf8ToUtf16("Unit " + std::to_string(unit)),
                                           NPlatform::Utf8ToUtf16(key), u"<missing>", out, 200, IniPath());
        return out;
    }
    // Every call constructs a new configuration, which reads the INI file afresh; the tests use
    // this to see the effect of a changed setting.
    std::shared_ptr<CInstConfigT410> Make(WORD unit = 1, CEventServer* server = nullptr) const {
        return std::make_shared<CInstConfigT410>(unit, server);
    }

    CTempHome m_home;
};

} // namespace

// The comparison is exact: lower case or a trailing blank already gives 8, the code for whatever
// is not one of the four models.
TEST(InstModelTest, ModelStringsGiveTheirCodes) {
    const std::map<std::u16string, int> cases = {
        {u"T410", 4}, {u"T415", 5}, {u"T420", 6}, {u"T430", 7},
        {u"", 8},     {u"t410", 8}, {u"T440", 8}, {u"T410 ", 8},
    };
    for (const auto& [model, code] : cases) {
        SCOPED_TRACE(NPlatform::Utf16ToUtf8(model));
        EXPECT_EQ(ModelCodeOf(CStr(model)), code);
    }
}

// High and low range exclude each other, while the four-port property cuts across both: 5 is low
// and 7 is high. The codes 8 and 0 belong to no group and have an empty name.
TEST(InstModelTest, ThePredicatesSplitTheCodes) {
    struct SCase {
        int code;
        bool fourPort, highRange, lowRange;
        const char16_t* name;
    };
    const SCase cases[] = {
        {4, false, false, true, u"T410"}, {5, true, false, true, u"T415"}, {6, false, true, false, u"T420"},
        {7, true, true, false, u"T430"},  {8, false, false, false, u""},   {0, false, false, false, u""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(IsFourPortModel(c.code), c.fourPort);
        EXPECT_EQ(IsHighRangeModel(c.code), c.highRange);
        EXPECT_EQ(IsLowRangeModel(c.code), c.lowRange);
        EXPECT_EQ(ModelStringOf(c.code).Value(), c.name);
    }
}

// Only the first three characters count. "DE" is too short, and "XDEM" has the letters in the
// wrong place.
TEST(InstSerialTest, DemoSerialsStartWithDemInAnyCase) {
    const std::map<std::u16string, bool> cases = {
        {u"dem1", true}, {u"DEM", true}, {u"DeM4711", true}, {u"DE", false},
        {u"", false},    {u"D", false},  {u"DEX1", false},   {u"XDEM", false},
    };
    for (const auto& [serial, demo] : cases) {
        SCOPED_TRACE(NPlatform::Utf16ToUtf8(serial));
        EXPECT_EQ(CInstConfigBase::IsDemoSerial(CStr(serial)), demo);
    }
}

TEST_F(InstConfigTest, ReadsItsSectionAtCreation) {
    Set(2, "Serial", "DEM042");
    Set(2, "Port", "7");
    Set(2, "Model", "T415");
    auto config = Make(2);
    EXPECT_EQ(config->GetSectionName().Value(), u"Unit 2");
    EXPECT_EQ(config->GetSerial().Value(), u"DEM042");
    EXPECT_EQ(config->GetPort().Value(), u"7");
    EXPECT_EQ(config->GetModelCode(), 5);
    EXPECT_TRUE(config->IsDemoSerial());
    // No colour keys were written, so these are the defaults: white behind black text.
    EXPECT_EQ(config->GetBackColor(), RGB(255, 255, 255));
    EXPECT_EQ(config->GetTextColor(), RGB(0, 0, 0));
    EXPECT_FALSE(config->IsBusy());
    EXPECT_FALSE(config->IsManualControl());
    EXPECT_TRUE(config->GetIdentText1().IsEmpty());
}

// Components are read from the left, and those that are not reached keep their default. "10 20"
// sets red and green and leaves blue at 255. Each number is cut to its low byte: 300 becomes 300 -
// 256 = 44, -1 becomes 255 and 256 becomes 0.
TEST_F(InstConfigTest, ColoursParseAsFarAsTheyGo) {
    struct SCase {
        const char* text;
        COLORREF back;
    };
    const SCase cases[] = {
        {"10 20", RGB(10, 20, 255)}, {"1 2 3", RGB(1, 2, 3)},  {"300 -1 256", RGB(44, 255, 0)},
        {"abc", RGB(255, 255, 255)}, {"", RGB(255, 255, 255)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        Set(1, "BackColor", c.text);
        Set(1, "ForeColor", c.text);
        auto config = Make();
        EXPECT_EQ(config->GetBackColor(), c.back);
    }
    // The text colour starts from black, so the components missing here are 0 and not 255.
    Set(1, "ForeColor", "9");
    EXPECT_EQ(Make()->GetTextColor(), RGB(9, 0, 0));
}

// InstType counts only while Model is absent. Once Model is there it decides alone: "Other" gives
// 8 even though InstType still names a T420, and the text itself is kept for GetModel.
TEST_F(InstConfigTest, ModelFallsBackToInstType) {
    Set(1, "InstType", "T420");
    EXPECT_EQ(Make()->GetModelCode(), 6);
    Set(1, "Model", "T430");
    EXPECT_EQ(Make()->GetModelCode(), 7);
    Set(1, "Model", "Other");
    auto config = Make();
    EXPECT_EQ(config->GetModelCode(), 8);
    EXPECT_EQ(config->GetModel().Value(), u"Other");
}

TEST_F(InstConfigTest, EachUnitOwnsAHundredCommands) {
    for (WORD unit = 1; unit <= 4; ++unit)
        EXPECT_EQ(Make(unit)->GetCommandBase(), 4000 + 100 * (unit - 1));
    // A literal value beside the formula: unit 3 starts at 4000 + 100 * 2 = 4200 and ends at 4299,
    // just below unit 4.
    EXPECT_EQ(Make(3)->GetCommandBase(), 4200);
}

// The serial is part of the state, calibration, info, configuration and diagnostic file names,
// which keeps units with different serials apart in one folder. The firmware image has a fixed
// name, and the INI file lies outside the Hardware folder.
TEST_F(InstConfigTest, FileNamesLiveInTheHardwareFolder) {
    Set(1, "Serial", "DEM7");
    auto config = Make();
    const std::string hardware = m_home.Path() + "/Hardware/";
    EXPECT_EQ(config->GetStateFileSpec().GetLocalPath(), hardware + "DEM7.sst");
    EXPECT_EQ(config->GetCalibrationFileSpec().GetLocalPath(), hardware + "calDEM7.dat");
    EXPECT_EQ(config->GetInfoFileSpec().GetLocalPath(), hardware + "infoDEM7.dat");
    EXPECT_EQ(config->GetConfigFileSpec().GetLocalPath(), hardware + "DEM7.cfg");
    EXPECT_EQ(config->GetSchedDiagFileSpec().GetLocalPath(), hardware + "scheddiagtestsDEM7.dat");
    EXPECT_EQ(config->GetProbDiagFileSpec().GetLocalPath(), hardware + "probdiagDEM7.dat");
    EXPECT_EQ(config->GetFirmwareImageSpec().GetLocalPath(), hardware + "hgporo.BIN");
    EXPECT_EQ(config->GetIniFileSpec().GetLocalPath(), IniPath());
}

// An empty value is treated like a missing key and gives the default, unless the last argument
// asks for it to be returned as it is.
TEST_F(InstConfigTest, ReadUnitStringDefaultsAndLimits) {
    Set(1, "Empty", "");
    Set(1, "Long", std::string(100, 'x'));
    auto config = Make();
    CStr out;
    config->ReadUnitString(u"Missing", out, u"dflt");
    EXPECT_EQ(out.Value(), u"dflt");
    config->ReadUnitString(u"Empty", out, u"dflt");
    EXPECT_EQ(out.Value(), u"dflt");
    config->ReadUnitString(u"Empty", out, u"dflt", nullptr, true);
    EXPECT_TRUE(out.IsEmpty());
    config->ReadUnitString(u"Long", out, u"");
    EXPECT_EQ(out.GetLength(), CInstConfigBase::kMaxValueLength);

    // Another INI file may be named; the unit's section is read there.
    const std::string other = m_home.Path() + "/other.ini";
    NPlatform::WritePrivateProfileString(u"Unit 1", u"TCPAddr", u"10.1.2.3", other);
    const CIniFile otherIni(CFileSpec(CStr(NPlatform::Utf8ToUtf16(other))));
    config->ReadUnitString(u"TCPAddr", out, u"", &otherIni);
    EXPECT_EQ(out.Value(), u"10.1.2.3");
    // Without the extra file the unit's own INI is read again; the address found in the other file
    // must not linger.
    config->ReadUnitString(u"TCPAddr", out, u"none");
    EXPECT_EQ(out.Value(), u"none");

    config->WriteUnitString(u"LogStartDate", u"2024");
    EXPECT_EQ(Get(1, "LogStartDate"), u"2024");
}

// SetSessionID compares the new number with the stored text and then stores it. 4000000000 is
// above the largest signed 32-bit value, 2147483647, so it shows that the number is handled as
// unsigned all the way to the file.
TEST_F(InstConfigTest, SessionIdentifierNotesAChange) {
    Set(1, "SessionID", "7");
    auto config = Make();
    config->SetSessionID(7);
    EXPECT_FALSE(config->IsSessionChanged());
    EXPECT_EQ(Get(1, "SessionID"), u"7");
    config->SetSessionID(4000000000u);
    EXPECT_TRUE(config->IsSessionChanged());
    EXPECT_EQ(Get(1, "SessionID"), u"4000000000");

    // The stored text is read at each call, not remembered from creation, and the flag is set anew
    // each time: it was true after the call above and is false after this one.
    Set(1, "SessionID", "junk");
    config->SetSessionID(0);
    EXPECT_FALSE(config->IsSessionChanged()) << "a text that does not convert counts as 0";
    // The minus sign must not be lost: "-3" and 3 count as different sessions.
    Set(1, "SessionID", "-3");
    config->SetSessionID(3);
    EXPECT_TRUE(config->IsSessionChanged());
}

TEST_F(InstConfigTest, BusySidesNotifyOnTransitionsOnly) {
    auto config = Make();
    CBusyRecorder observer(config);
    observer.Attach();
    // Attaching twice must register the observer once, or the first change would be recorded twice
    // below.
    observer.Attach();
    config->SetLPBusy();
    config->SetHPBusy();
    // The high-pressure side is still busy, so the unit stays busy and nobody is told; only the
    // end of the last side reports false.
    config->ClearLPBusy();
    EXPECT_TRUE(config->IsBusy());
    EXPECT_EQ(observer.changes, std::vector<bool>{true});
    config->ClearHPBusy();
    EXPECT_FALSE(config->IsBusy());
    EXPECT_EQ(observer.changes, (std::vector<bool>{true, false}));
}

TEST_F(InstConfigTest, OneSideAloneLeavesTheUnitIdleWhenItEnds) {
    auto config = Make();
    CBusyRecorder observer(config);
    observer.Attach();
    config->SetLPBusy();
    EXPECT_FALSE(config->IsHPBusy());
    config->ClearLPBusy();
    EXPECT_FALSE(config->IsBusy());
    config->SetHPBusy();
    config->ClearHPBusy();
    EXPECT_FALSE(config->IsBusy());
    EXPECT_EQ(observer.changes, (std::vector<bool>{true, false, true, false}));
}

// Unlike the single sides, SetBusy reports true even when the unit is already busy. ClearBusy
// reports only a real change, so two calls of each give true, true, false.
TEST_F(InstConfigTest, WholeUnitBusyNotifiesEveryTimeButClearsOnce) {
    auto config = Make();
    CBusyRecorder observer(config);
    observer.Attach();
    config->SetBusy();
    config->SetBusy();
    EXPECT_TRUE(config->IsLPBusy());
    EXPECT_TRUE(config->IsHPBusy());
    config->ClearBusy();
    config->ClearBusy();
    EXPECT_EQ(observer.changes, (std::vector<bool>{true, true, false}));
    observer.Detach();
    config->SetBusy();
    EXPECT_EQ(observer.changes.size(), 3u);
}

// An observer shares ownership of its configuration from construction on, without Attach. The
// configuration therefore ends with its last observer, even after the test has let go of it.
TEST_F(InstConfigTest, ObserversKeepTheConfigurationAlive) {
    auto config = Make();
    std::weak_ptr<CInstConfigT410> weak = config;
    auto observer = std::make_unique<CManualRecorder>(config);
    config.reset();
    EXPECT_FALSE(weak.expired());
    observer.reset();
    EXPECT_TRUE(weak.expired());
}

// The observer in the inner block is destroyed before the first change. Its registration must end
// with it, or the notice would go to a dead object, and those made before and after it must still
// be reached.
TEST_F(InstConfigTest, ManualControlReachesEveryNotifyObserver) {
    auto config = Make();
    CManualRecorder first(config);
    { CManualRecorder gone(config); }
    CManualRecorder second(config);
    config->SetManualControl(true);
    config->SetManualControl(false);
    EXPECT_TRUE(!config->IsManualControl());
    EXPECT_EQ(first.calls, (std::vector<bool>{true, false}));
    EXPECT_EQ(second.calls, (std::vector<bool>{true, false}));
}

TEST_F(InstConfigTest, InfoDialogShowsWhatTheUnitReported) {
    Set(1, "Serial", "DEM9");
    Set(1, "Model", "T420");
    Set(1, "XAPIToken", "secret-token");
    auto config = Make();
    config->SetIdentTexts(u"Demo Boot Block", u"Demo Application");
    CDateTime servo(1'700'000'000);
    config->SetServoCalibrationDate(servo);
    CBusyRecorder observer(config);
    observer.Attach();

    NPlatform::CScriptedDialogRunner runner;
    // Declared after the runner so that it is destroyed first and the runner is never left
    // installed after its own end.
    NPlatform::CScopedDialogRunner scoped(runner);
    std::map<int, std::u16string> texts;
    std::u16string caption;
    // The callback plays the user and must be set before the dialog is shown. The fields are read
    // inside it, while the dialog exists, and its return value ends the dialog: IDOK is what makes
    // the observer record "ok".
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        caption = dialog.GetWindowText();
        for (const int id : {501, 502, 503, 505, 506, 508, 510})
            texts[id] = dialog.GetDlgItemText(id);
        return IDOK;
    });
    config->ShowInfoDialog();

    EXPECT_EQ(runner.Dialogs(), std::vector<UINT>{CInstConfigT410::kInfoTemplate});
    EXPECT_NE(caption.find(config->GetDisplayName().Value()), std::u16string::npos);
    EXPECT_EQ(texts[501], u"Demo Boot Block");
    EXPECT_EQ(texts[502], u"Demo Application");
    // An unsigned number given to CStr names a string resource, so this field and 510 are compared
    // with resource texts, not with digits.
    EXPECT_EQ(texts[503], CStr(1u).Value());
    EXPECT_EQ(texts[505], u"DEM9");
    EXPECT_EQ(texts[506], u"T420");
    EXPECT_EQ(texts[508], servo.FormatDate().Value());
    EXPECT_EQ(texts[510], CStr(30185u).Value());
    // The token lies in the same INI section as the values shown, so each field read above is
    // searched for it.
    for (const auto& [id, text] : texts)
        EXPECT_EQ(text.find(u"secret"), std::u16string::npos) << id;
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"open", "ok"}));
    // The servo date alone is set, and that does not count as having the calibration dates.
    EXPECT_FALSE(config->HasCalibrationDates());
}

TEST_F(InstConfigTest, UnknownModelShowsAnEmptyModelAndCancelIsReported) {
    Set(1, "Model", "X100");
    auto config = Make();
    CBusyRecorder observer(config);
    observer.Attach();
    NPlatform::CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scoped(runner);
    // Starts non-empty so that the check below fails if the dialog never ran. X100 has code 8,
    // whose model name is empty, so the field does not show the text of the INI file.
    std::u16string model = u"unset";
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        model = dialog.GetDlgItemText(506);
        return IDCANCEL;
    });
    config->ShowInfoDialog();
    EXPECT_TRUE(model.empty());
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"open", "cancel"}));
}

TEST_F(InstConfigTest, TheUnitsInfoCommandOpensItsDialog) {
    // Declared before the configurations so that it outlives them; each one withdraws its
    // subscription when it ends.
    CEventServer commands;
    auto third = Make(3, &commands);
    auto first = Make(1, &commands);
    NPlatform::CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scoped(runner);
    // Both numbers lie in unit 3's range of 4200 to 4299, but only base + 3 opens the dialog: 4203
    // for unit 3 and 4003 for unit 1. The count rises by one each time, so the other unit does not
    // answer.
    commands.Fire(nullptr, CInstConfigBase::kCommandEvent, 4202);
    commands.Fire(nullptr, CInstConfigBase::kCommandEvent, 4299);
    EXPECT_TRUE(runner.Dialogs().empty());
    commands.Fire(nullptr, CInstConfigBase::kCommandEvent, 4203);
    EXPECT_EQ(runner.Dialogs().size(), 1u);
    commands.Fire(nullptr, CInstConfigBase::kCommandEvent, 4003);
    EXPECT_EQ(runner.Dialogs().size(), 2u);

    // This is the last owner of unit 3's configuration, so its subscription goes and only unit 1's
    // remains.
    third.reset();
    EXPECT_EQ(commands.GetSubscriptionCount(), 1u)
        << "a configuration leaves the command server with its unit";
}
