// The hardware calibration window over a unit started as the program starts it: the channel
// names and headings by unit and model, the rows a model hides, the live signals, entering a point
// through the point dialog, the service-mode and busy rules of the buttons, Reset, Save with and
// without an export, Close with the revert, and a calibration file that cannot be written.
#include "CalibrationTestSupport.h"

#include "app/OptionKeyNotify.h"
#include "core/units/BaseUnits.h"
#include "core/units/UnitFamilies.h"
#include "forms/fields/MMNumericEditField.h"
#include "instrument/Instrument.h"
#include "link/sim/DemoPhysicalT300.h"
#include "platform/window/Menu.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "runs/calibration/CalChannels.h"
#include "runs/calibration/CalHWInstController.h"
#include "runs/calibration/CalHWInstDlg.h"
#include "runs/calibration/CalHWInstFrame.h"
#include "runs/calibration/CalSignalDescriptors.h"
#include "runs/calibration/CalSignalDlg.h"
#include "tests/app/MessageRecorder.h"
#include "tests/support/SelfChild.h"

#include <chrono>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

using namespace NCalTest;
using namespace NServiceTest;

namespace {

// The parent test hands this variable to the process it starts, and the child test skips itself
// when no order comes through it.
constexpr const char* kCalFormChildVariable = "HGPORO_CAL_FORM_CHILD";

// Counted from the first command of a unit's block; the menu test below looks for the same offset,
// so in the first unit's menu the command is 4035.
constexpr UINT kHardwareOffset = 35;
// The message service's answers.
constexpr int kYes = 0;
constexpr int kNo = 1;

TEST(CalHWInstNames, ChannelNamesAndHeadingsFollowTheUnitAndTheModel) {
    struct SCase {
        bool megapascal;
        int model;
        UINT ch5, ch8, ch9;
        std::array<UINT, 3> headings;
    };
    // The names split the models by the bit of value two: 0, 1, 4 and 5 share one set, 2, 3, 6 and
    // 7 the other. In psia, channel 8 is thus 30149 for model 5 but 30108 for model 6. Channel 5
    // changes with the pressure unit alone.
    const SCase cases[] = {
        {false, 4, 30105, 30149, 30145, {30134, 30147, 30143}},
        {false, 5, 30105, 30149, 30145, {30134, 30147, 30143}},
        {false, 6, 30105, 30108, 30109, {30134, 30135, 30136}},
        {false, 7, 30105, 30108, 30109, {30134, 30135, 30136}},
        {false, 1, 30105, 30149, 30145, {30134, 30147, 30143}},
        {false, 2, 30105, 30108, 30109, {30134, 30135, 30136}},
        {true, 4, 30140, 30150, 30146, {30137, 30148, 30144}},
        {true, 5, 30140, 30150, 30146, {30137, 30148, 30144}},
        {true, 6, 30140, 30141, 30142, {30137, 30138, 30139}},
        {true, 7, 30140, 30141, 30142, {30137, 30138, 30139}},
        {true, 0, 30140, 30150, 30146, {30137, 30148, 30144}},
        {true, 3, 30140, 30141, 30142, {30137, 30138, 30139}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.megapascal ? "MPa" : "psia") << " model " << c.model);
        EXPECT_EQ(CCalHWInstDlg::ChannelLabelId(5, c.megapascal, c.model), c.ch5);
        EXPECT_EQ(CCalHWInstDlg::ChannelLabelId(8, c.megapascal, c.model), c.ch8);
        EXPECT_EQ(CCalHWInstDlg::ChannelLabelId(9, c.megapascal, c.model), c.ch9);
        EXPECT_EQ(CCalHWInstDlg::ColumnHeadingIds(c.megapascal, c.model), c.headings);
        // These channels ignore the unit and the model: the name is 30100 plus the channel, so
        // channel 10 gives 30110. Channel 11 does not exist and gets 0.
        for (int channel : {0, 1, 2, 3, 4, 6, 7, 10})
            EXPECT_EQ(CCalHWInstDlg::ChannelLabelId(channel, c.megapascal, c.model), 30100u + channel);
        EXPECT_EQ(CCalHWInstDlg::ChannelLabelId(11, c.megapascal, c.model), 0u);
    }
}

// A string that is not in the resources would load empty, so this catches an identifier used by
// the windows but left out of the resources.
TEST(CalHWInstNames, EveryTextOfTheCalibrationWindowsIsThere) {
    std::vector<UINT> ids = {1994,  2231,  2278,  2279,  2280,  2281,  2282,  2564,
                             30041, 30189, 30190, 30191, 30192, 30193, 30531, 30532};
    for (UINT id = 30100; id <= 30110; ++id)
        ids.push_back(id);
    // The unit texts, one per channel: CCalSignalDlg::UnitText starts at 30116 for channel 0 and
    // ends at 30126 for channel 10.
    for (UINT id = 30116; id <= 30126; ++id)
        ids.push_back(id);
    // The headings, and the names of channels 5, 8 and 9 that follow the unit and the model, come
    // from this range.
    for (UINT id = 30134; id <= 30150; ++id)
        ids.push_back(id);
    for (UINT id = 30172; id <= 30181; ++id)
        ids.push_back(id);
    for (UINT id : ids)
        EXPECT_FALSE(CStr(id).IsEmpty()) << id;
}

TEST(CalHWInstNames, TheChannelTableAndTheControlBases) {
    // Item numbers skip 6 and 11, so from channel 6 on they no longer equal the channel: channel 6
    // is item 7 and channel 10 is item 12. The signal number always equals the channel. Mixing up
    // the two would write a point to a neighbouring item.
    const int items[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 12};
    const int bases[] = {200, 210, 220, 230, 240, 250, 260, 270, 280, 290, 300};
    for (int channel = 0; channel < NCalChannels::kCount; ++channel) {
        EXPECT_EQ(NCalChannels::Find(channel)->item, items[channel]);
        EXPECT_EQ(NCalChannels::Find(channel)->signal, channel);
        EXPECT_EQ(CalChannelControlBase(channel), bases[channel]);
    }
    EXPECT_EQ(NCalChannels::Find(11), nullptr);
    // A channel outside the table gets 290, the base of channel 9, and not an error value, so a
    // caller cannot detect a bad channel from the base.
    EXPECT_EQ(CalChannelControlBase(11), 290);
    EXPECT_EQ(CalChannelControlBase(-1), 290);
}

class CalHWInstTest : public CCalibrationTest {
protected:
    // The point buttons, Reset and Save are disabled without service mode, so the tests start with
    // it on. The destructor clears it so that it does not carry over to the next test.
    CalHWInstTest() { SetOptionKeyFlag(kOptionKeyServiceMode); }
    ~CalHWInstTest() override { ClearOptionKeyFlag(kOptionKeyServiceMode); }

    // Searches the unit's controllers by type, and gives null when the window's controller is not
    // among them.
    static CCalHWInstController* Controller() {
        for (const auto& controller : Unit()->GetControllers())
            if (auto* hardware = dynamic_cast<CCalHWInstController*>(controller.get()))
                return hardware;
        return nullptr;
    }
    // Looked up again on each call, because Close, Save or a shutdown destroys the window. Null at
    // any stage passes through, so a null Frame() is how the tests see that the window has closed.
    static CCalHWInstFrame* Frame() { return Controller() ? Controller()->GetCalFrame() : nullptr; }
    static CCalHWInstDlg* Form() { return Frame() ? Frame()->GetForm() : nullptr; }
    // Opens the window through its command: the form is there.
    CCalHWInstDlg& Open() {
        // The reference returned is valid only until the form closes; a test that opens the window
        // again must take the new one.
        Command(kHardwareOffset);
        Settle();
        EXPECT_NE(Form(), nullptr);
        return *Form();
    }
    // A missing control also counts as disabled, so a false result alone does not prove that the
    // button exists. The form must be open.
    static bool Enabled(int id) {
        CWnd* control = Form()->GetDlgItem(id);
        return control && control->IsWindowEnabled();
    }
    // False for a missing control as well as for a hidden one.
    static bool Visible(int id) {
        CWnd* control = Form()->GetDlgItem(id);
        return control && control->IsWindowVisible();
    }
    // The first and second point buttons sit 1 and 2 above the channel's base: channel 6 gives 261
    // and 262, while the temperature has a single point and gives 301 alone.
    static std::vector<int> PointButtons() {
        std::vector<int> ids;
        for (int channel = 0; channel < NCalChannels::kCount; ++channel) {
            const int base = CalChannelControlBase(channel);
            ids.push_back(base + 1);
            if (channel != NCalChannels::kTemperature)
                ids.push_back(base + 2);
        }
        return ids;
    }
    int EnabledPointButtons() const {
        int count = 0;
        for (int id : PointButtons())
            count += Enabled(id) ? 1 : 0;
        return count;
    }
    // The form may be gone when this returns, since the button can close it.
    void Press(int id) {
        NPlatform::SimulateClick(Form()->GetDlgItem(id));
        Settle();
    }
    // Presses a point button and types the text into the dialog, then OK (or Cancel).
    void EnterPoint(int buttonId, std::u16string_view text, bool ok = true) {
        // The handler is queued before the press because the dialog is modal: it runs inside
        // Press, which returns once the dialog is done. The button is clicked as well as its
        // result returned, so the dialog's own OK or Cancel handling takes place.
        runner.OnNextDialog([text, ok](CDialog& dialog) -> INT_PTR {
            TypeInto(dialog, text);
            NPlatform::SimulateClick(dialog.GetDlgItem(ok ? IDOK : IDCANCEL));
            return ok ? IDOK : IDCANCEL;
        });
        Press(buttonId);
    }
    static void TypeInto(CDialog& dialog, std::u16string_view text) {
        NPlatform::ActivateForTest(&dialog);
        CWnd* edit = dialog.GetDlgItem(CCalSignalDlg::kValueField);
        ASSERT_NE(edit, nullptr);
        edit->SetFocus();
        // The old text is cleared first, so the typed text replaces it. The new value is typed,
        // not set, so the field sees the keystrokes as it would from an operator.
        edit->SetWindowText(u"");
        NPlatform::SimulateTyping(text);
        NPlatform::ProcessUiEvents();
    }
    // The simulated unit's calibration block: counts A and value A of a signal's slot.
    std::int32_t SimCounts(int slot) {
        // A slot takes 32 bytes, with the counts at 8 and the value at 16. For slot 6 that is byte
        // 200 for the counts and byte 208 for the value.
        return NRecordBytes::Load<std::int32_t>(Demo()->GetCalibration().data() + 32 * slot + 8);
    }
    double SimValue(int slot) {
        return NRecordBytes::Load<double>(Demo()->GetCalibration().data() + 32 * slot + 16);
    }
    // Keeps the digits and drops everything else, so grouping marks do not matter: "1,008" reads
    // as 1008. A sign or a decimal point is lost too, so this suits whole counts only. Text
    // without a digit gives -1. The result is 64 bits wide to hold a full unsigned count.
    static std::int64_t ShownNumber(int id) {
        std::u16string text = Form()->GetControlText(id).Value();
        std::string digits;
        for (char16_t c : text)
            if (c >= u'0' && c <= u'9')
                digits.push_back(static_cast<char>(c));
        return digits.empty() ? -1 : std::stoll(digits);
    }

    // Declared before scopedRunner, which takes it, so the runner exists first and is destroyed
    // after it.
    NPlatform::CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scopedRunner{runner};
    ::CMessageRecorder answers;
};

} // namespace

TEST_F(CalHWInstTest, AnEvenModelHidesChannelsTwoThreeAndSevenAndAnOddOneShowsThem) {
    for (const char* model : {"T410", "T415", "T420", "T430"}) {
        SCOPED_TRACE(model);
        StartDemoUnit(model);
        Open();
        // T415 and T430 stand for the odd models here, T410 and T420 for the even ones.
        const bool odd = std::string(model) == "T415" || std::string(model) == "T430";
        // Offsets 0 to 4 cover a channel's whole row: the live signal, the two point buttons, the
        // date and the raw count. The row's name lies outside this block and is checked on its own
        // below.
        for (int channel : {2, 3, 7})
            for (int offset = 0; offset <= 4; ++offset)
                EXPECT_EQ(Visible(CalChannelControlBase(channel) + offset), odd) << channel << "+" << offset;
        for (int channel : {2, 3, 7})
            EXPECT_EQ(Visible(CCalHWInstDlg::kFirstRowLabel + channel), odd) << "the name of " << channel;
        for (int channel : {0, 1, 4, 5, 6, 8, 9})
            EXPECT_TRUE(Visible(CalChannelControlBase(channel) + 1)) << channel;
        EXPECT_TRUE(Visible(300)) << "the temperature row of models 4 to 7";
        EXPECT_TRUE(Visible(301));
        EXPECT_TRUE(Visible(353));
        // The window is closed and the units shut down inside the loop, so the next model starts
        // with empty lists and a form of its own.
        Press(CCalHWInstDlg::kCloseButton);
        EXPECT_EQ(Frame(), nullptr);
        CInitStartupType::ShutdownAllUnits();
        Settle();
        ResetLists();
    }
}

TEST_F(CalHWInstTest, TheTemperatureHasOneButtonOfKindTwoAndControl302NoHandler) {
    StartDemoUnit();
    CCalHWInstDlg& form = Open();
    // Both buttons of an ordinary channel lead back to that channel, as 261 and 262 do to 6. The
    // temperature has no second point, so 302 must map to no channel and must not exist as a
    // field.
    EXPECT_EQ(form.ChannelOfButton(301), NCalChannels::kTemperature);
    EXPECT_EQ(form.ChannelOfButton(302), -1);
    EXPECT_EQ(form.FindField(302), nullptr);
    EXPECT_EQ(form.ChannelOfButton(261), 6);
    EXPECT_EQ(form.ChannelOfButton(262), 6);
    // The single point's dialog: template 30001, the single-point caption, 1047 hidden.
    bool hidden = false;
    std::u16string caption;
    // The locals are captured by reference, which holds because the dialog opens and ends within
    // the Press below. Returning IDCANCEL leaves without entering a point.
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        CWnd* button = dialog.GetDlgItem(CCalSignalDlg::kDefaultButton);
        hidden = button && !button->IsWindowVisible();
        caption = dialog.GetDlgItem(CCalSignalDlg::kPointCaption)->GetWindowText();
        return IDCANCEL;
    });
    Press(301);
    EXPECT_EQ(runner.Dialogs(), (std::vector<UINT>{CCalSignalDlg::kTemplate}));
    EXPECT_TRUE(hidden);
    EXPECT_EQ(caption, CStr(30041u).Value() + u":");
}

TEST_F(CalHWInstTest, TheLiveSignalsAppearAndARawCountIsShownUnsigned) {
    StartDemoUnit();
    CCalHWInstDlg& form = Open();
    // What the simulated unit reports: the manual channel's record, bytes 160 to 255.
    const BYTE* record = Unit()->GetPoller()->GetManual()->GetRecord() + 160;
    // The 96 bytes hold floats from 0 and raw counts from 48, four bytes each in channel order, so
    // channel 6 has its count at byte 72. The count is shown 4 above the channel's base.
    for (int channel = 0; channel < NCalChannels::kCount; ++channel)
        EXPECT_EQ(ShownNumber(CalChannelControlBase(channel) + 4),
                  NRecordBytes::Load<std::uint32_t>(record + 48 + 4 * channel))
            << channel;
    // The temperature is channel 10, so its float lies at byte 40. It is formatted through the
    // same type as on the form, so the test does not depend on the active temperature unit.
    DCalTemperature temperature(NRecordBytes::Load<float>(record + 40));
    EXPECT_EQ(form.GetControlText(300), temperature.FormatForDisplay());
    // Values made to be told apart: signal i is 2.5 times i and count i is 1000 + i, so channel 1
    // must show 2.50 and channel 8 must show 1008.
    std::array<BYTE, 96> block{};
    for (int i = 0; i < 12; ++i) {
        NRecordBytes::Store<float>(block.data() + 4 * i, 2.5f * static_cast<float>(i));
        NRecordBytes::Store<std::uint32_t>(block.data() + 48 + 4 * i, 1000u + static_cast<std::uint32_t>(i));
    }
    // With every bit set, a count treated as signed would be shown as -1, which ShownNumber would
    // read as 1.
    NRecordBytes::Store<std::uint32_t>(block.data() + 48 + 4 * 6, 0xFFFFFFFFu);
    // Handed straight to the form, so the made-up values are on show without waiting for a poll of
    // the unit.
    form.OnManualStatusPart3(block.data());
    EXPECT_EQ(ShownNumber(264), 4294967295LL) << "not -1";
    EXPECT_EQ(ShownNumber(284), 1008);
    EXPECT_NE(form.GetControlText(200).Find(CStr(u"0.00")), -1);
    EXPECT_NE(form.GetControlText(210).Find(CStr(u"2.50")), -1);
    EXPECT_EQ(form.GetRawCount(8), 1008u);
}

TEST_F(CalHWInstTest, TheFirstPointOfChannelSixGoesOutForItemSevenAndTheReadbackComesBack) {
    StartDemoUnit();
    RecordLog();
    CCalHWInstDlg& form = Open();
    // Waits for a live count first: a point pairs the typed value with the count of that moment,
    // and a count of zero would not show whether it had been sent.
    ASSERT_TRUE(RunUntil([] { return Form()->GetRawCount(6) != 0; }, 2000));
    const std::uint32_t raw = form.GetRawCount(6);
    EnterPoint(261, u"12.5");
    // The two waits follow the point's way: first it reaches the simulated unit, then the program
    // reads the calibration back. The cast keeps the bits, as the unit stores the count as signed.
    ASSERT_TRUE(RunUntil([&] { return SimCounts(6) == static_cast<std::int32_t>(raw); }, 2000));
    EXPECT_DOUBLE_EQ(SimValue(6), 12.5) << "signal 6 is slot 6: item 7";
    ASSERT_TRUE(RunUntil([] { return Cal().GetValue(7, 0) == 12.5; }, 2000)) << "the readback";
    EXPECT_NE(form.GetControlText(261).Find(CStr(u"12.50")), -1);
    EXPECT_FALSE(form.GetControlText(263).IsEmpty()) << "the item's date";
    // The log entry names the channel, 30106 for channel 6, and must appear exactly once for one
    // point.
    EXPECT_EQ(CountLog(CStr(FormatFromResource(30189) % CStr(30106u))), 1);
    // Entering a point marks the calibration as changed and no longer matching an exported file;
    // Save and Close later decide by these two flags what to ask.
    EXPECT_TRUE(form.IsChanged());
    EXPECT_FALSE(form.IsExported());
}

TEST_F(CalHWInstTest, ThePointDialogsTemplatesButtonsAndRange) {
    StartDemoUnit();
    RecordLog();
    CCalHWInstDlg& form = Open();
    struct SCase {
        const char* name;
        int button;
        UINT templateId;
        bool defaultButton;
        UINT caption;
    };
    // The capacitance channel has its own template and no default button; the other channels use
    // the common one. The caption follows the point and not the channel: 2281 for the first, 2280
    // for the second.
    const SCase cases[] = {
        {"capacitance, first point", 201, CCalSignalDlg::kCapacitanceTemplate, false, 2281},
        {"capacitance, second point", 202, CCalSignalDlg::kCapacitanceTemplate, false, 2280},
        {"vacuum gauge", 241, CCalSignalDlg::kTemplate, true, 2281},
        {"high-pressure transducer, second point", 292, CCalSignalDlg::kTemplate, true, 2280},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        bool hasDefault = false;
        std::u16string caption;
        std::u16string name;
        runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
            CWnd* button = dialog.GetDlgItem(CCalSignalDlg::kDefaultButton);
            hasDefault = button && button->IsWindowVisible();
            caption = dialog.GetDlgItem(CCalSignalDlg::kPointCaption)->GetWindowText();
            name = dialog.GetDlgItem(CCalSignalDlg::kChannelName)->GetWindowText();
            NPlatform::SimulateClick(dialog.GetDlgItem(IDCANCEL));
            return IDCANCEL;
        });
        // The runner's list grows over the cases, so the count before the press shows that this
        // press opened exactly one dialog.
        const std::size_t dialogs = runner.Dialogs().size();
        Press(c.button);
        ASSERT_EQ(runner.Dialogs().size(), dialogs + 1);
        EXPECT_EQ(runner.Dialogs().back(), c.templateId);
        EXPECT_EQ(hasDefault, c.defaultButton);
        EXPECT_EQ(caption, CStr(c.caption).Value() + u":");
        EXPECT_EQ(name, CStr(form.GetChannelLabelId(form.ChannelOfButton(c.button))).Value());
    }
    // Four dialogs were cancelled by now, so an entry or a change here would mean that Cancel
    // still stored a point.
    EXPECT_TRUE(LogTexts().empty()) << "Cancel writes nothing";
    EXPECT_FALSE(form.IsChanged());

    // The range: OK waits for a value inside it; the default button puts -1 there.
    bool okWhileOut = true;
    bool okWhileIn = false;
    std::u16string afterDefault;
    bool okAfterDefault = false;
    // The steps share one dialog, since OK must follow the field as it changes: off for 99999, on
    // for 0.5, and still on after the default button has replaced the text.
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        TypeInto(dialog, u"99999");
        okWhileOut = dialog.GetDlgItem(IDOK)->IsWindowEnabled();
        TypeInto(dialog, u"0.5");
        okWhileIn = dialog.GetDlgItem(IDOK)->IsWindowEnabled();
        NPlatform::SimulateClick(dialog.GetDlgItem(CCalSignalDlg::kDefaultButton));
        NPlatform::ProcessUiEvents();
        afterDefault = dialog.GetDlgItem(CCalSignalDlg::kValueField)->GetWindowText();
        okAfterDefault = dialog.GetDlgItem(IDOK)->IsWindowEnabled();
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        return IDOK;
    });
    // Button 251 is the first point of channel 5, whose item number is also 5, which is why the
    // wait below reads item 5.
    Press(251);
    EXPECT_FALSE(okWhileOut);
    EXPECT_TRUE(okWhileIn);
    // The expected text is built by the form from the same channel, point and default flag, so it
    // carries the format and unit that the dialog uses.
    EXPECT_EQ(afterDefault, form.MakePointValue(5, 0, true).FormatForDisplay().Value());
    EXPECT_NE(afterDefault.find(u"-1.00"), std::u16string::npos);
    EXPECT_TRUE(okAfterDefault);
    ASSERT_TRUE(RunUntil([] { return Cal().GetValue(5, 0) == -1.0; }, 2000))
        << "the default goes out " << Cal().GetValue(5, 0) << " " << SimValue(5) << " "
        << runner.Dialogs().size();
}

TEST_F(CalHWInstTest, AValueWithoutUnitsShowsTheChannelsUnitText) {
    StartDemoUnit();
    CCalHWInstDlg& form = Open();
    static const SNumberFormat plain{6, 2, NUMBER_FIXED};
    // An empty unit expression leaves the value with no unit text of its own, which is the case
    // where the dialog must fall back on the channel's text.
    static const TFormatter<double> unitless(UnitExpression(), 0.0, 100.0, 0.0, plain, plain);
    TFormattedNumeric<double> value(unitless);
    std::u16string unit;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        unit = dialog.GetDlgItem(CCalSignalDlg::kUnitLabel)->GetWindowText();
        return IDCANCEL;
    });
    // Built directly and not through a button, because a value made by the form would bring its
    // own format. Channel 4 gives text 30120, that is 30116 + 4.
    CCalSignalDlg dialog(&form, &value, 4, 0);
    EXPECT_FALSE(dialog.RunModal());
    EXPECT_EQ(unit, CStr(30120u).Value());
    EXPECT_EQ(CCalSignalDlg::UnitText(0), CStr(30116u));
    EXPECT_EQ(CCalSignalDlg::UnitText(10), CStr(30126u));
    // There is no channel 11, so it has no unit text; a point index as far out as 7 still gets a
    // caption, text 2282.
    EXPECT_TRUE(CCalSignalDlg::UnitText(11).IsEmpty());
    EXPECT_EQ(CCalSignalDlg::PointCaption(7), CStr(CStr(2282u).Value() + u":"));
}

TEST_F(CalHWInstTest, ABusyUnitLeavesEveryPointButtonDisabledAndItsFlagsAlone) {
    StartDemoUnit();
    auto& config = *Unit()->GetConfig();
    // Set before the window opens, because the form notes at opening whether the unit is in use.
    config.SetLPBusy();
    CCalHWInstDlg& form = Open();
    EXPECT_TRUE(form.WasBusyAtOpen());
    EXPECT_EQ(EnabledPointButtons(), 0);
    EXPECT_FALSE(Enabled(CCalHWInstDlg::kResetButton));
    EXPECT_FALSE(Enabled(CCalHWInstDlg::kSaveButton));
    EXPECT_TRUE(Enabled(CCalHWInstDlg::kCloseButton));
    // On a free unit the form makes the unit busy for itself. Here it must leave both flags as
    // they were, at opening and at closing; otherwise closing the window would release a unit that
    // something else is still using.
    EXPECT_FALSE(config.IsHPBusy()) << "the form set nothing";
    Press(CCalHWInstDlg::kCloseButton);
    EXPECT_EQ(Frame(), nullptr);
    EXPECT_TRUE(config.IsLPBusy()) << "and cleared nothing";
    EXPECT_TRUE(config.IsBusy());
    // The test set this flag, so the test clears it.
    config.ClearLPBusy();
}

TEST_F(CalHWInstTest, ServiceModeGatesThePointButtonsWithResetAndSave) {
    StartDemoUnit();
    // The fixture has switched service mode on, so it is taken away before the form opens.
    ClearOptionKeyFlag(kOptionKeyServiceMode);
    CCalHWInstDlg& form = Open();
    EXPECT_TRUE(form.IsNotService());
    EXPECT_EQ(EnabledPointButtons(), 0);
    EXPECT_FALSE(Enabled(CCalHWInstDlg::kResetButton));
    // The unit is held as soon as the window is open, even when service mode is off and no point
    // can be entered.
    EXPECT_TRUE(Unit()->GetConfig()->IsBusy()) << "the whole unit is held";
    // The open form follows the flag in both directions without being reopened, and no settling is
    // needed before the checks.
    SetOptionKeyFlag(kOptionKeyServiceMode);
    EXPECT_FALSE(form.IsNotService());
    EXPECT_EQ(EnabledPointButtons(), static_cast<int>(PointButtons().size()));
    EXPECT_TRUE(Enabled(CCalHWInstDlg::kResetButton));
    EXPECT_TRUE(Enabled(CCalHWInstDlg::kSaveButton));
    ClearOptionKeyFlag(kOptionKeyServiceMode);
    EXPECT_EQ(EnabledPointButtons(), 0);
    EXPECT_FALSE(Enabled(CCalHWInstDlg::kSaveButton));
    // A press that reaches a disabled button opens nothing.
    zEvent event{261, nullptr, 0, 0};
    // Called directly, because a click would stop at the disabled button; the handler has to check
    // service mode itself.
    form.EnterCalibrationPoint(&event, 0);
    EXPECT_TRUE(runner.Dialogs().empty());
    Press(CCalHWInstDlg::kCloseButton);
    EXPECT_FALSE(Unit()->GetConfig()->IsBusy()) << "freed when the form goes";
}

TEST_F(CalHWInstTest, APressureUnitChangeRenewsTheHeadingsAtOnce) {
    StartDemoUnit();
    CCalHWInstDlg& form = Open();
    EXPECT_EQ(form.GetControlText(350), CStr(30134u));
    EXPECT_EQ(form.GetControlText(351), CStr(30147u)) << "a T410 names the low range";
    CBaseUnits& units = CBaseUnits::Instance();
    // The active unit belongs to a shared instance, so it is remembered here and put back at the
    // end, or later tests would run in megapascals.
    const short before = units.GetActiveUnit(Pressure_T::Instance());
    // The form is told of the change within this call: the checks follow with no settling. For a
    // T410 the first heading goes from 30134 to 30137 and the name of channel 8 from 30149 to
    // 30150.
    units.SetActiveUnit(Pressure_T::Instance(), CCalHWInstDlg::kMegapascal);
    EXPECT_EQ(form.GetControlText(350), CStr(30137u));
    EXPECT_EQ(form.GetControlText(352), CStr(30144u));
    EXPECT_EQ(form.GetChannelLabelId(8), 30150u);
    units.SetActiveUnit(Pressure_T::Instance(), before);
    EXPECT_EQ(form.GetControlText(350), CStr(30134u));
}

TEST_F(CalHWInstTest, ChangedAndExportedThroughPointSaveAndReset) {
    StartDemoUnit();
    RecordLog();
    // The path expected for the export: the unit's hardware folder with the offered file name.
    const CFileSpec exported = [] {
        CFileSpec spec;
        spec.SetFolder(Unit()->GetConfig()->GetHardwareFolder().GetPath());
        spec.SetFileName(CStr(u"DEM1-001.CAL"));
        return spec;
    }();
    std::vector<CFileSpec> offered;
    // Stands in for the file dialog: it keeps each offered name and accepts it. It refers to a
    // local list, so it must not stay installed after the test; the last line removes it.
    CInstrumentSystemBase::SetCalFileQuestion([&](bool save, const CFileSpec& start) {
        EXPECT_TRUE(save);
        offered.push_back(start);
        return start;
    });
    // Save without changes only closes.
    CCalHWInstDlg* form = &Open();
    EXPECT_FALSE(form->IsChanged());
    EXPECT_TRUE(form->IsExported());
    Press(CCalHWInstDlg::kSaveButton);
    EXPECT_EQ(Frame(), nullptr);
    // With nothing changed, Save closes the window without writing a log entry or offering an
    // export.
    EXPECT_EQ(CountLog(CStr(CCalSystem::kIdsSaved)), 0);

    // A point, then Save with No to the export: saved, downloaded, closed.
    form = &Open();
    EnterPoint(241, u"5");
    EXPECT_TRUE(form->IsChanged());
    EXPECT_FALSE(form->IsExported());
    // No refuses the export only; the calibration is still saved and the window closes.
    answers.answers = {kNo};
    Press(CCalHWInstDlg::kSaveButton);
    EXPECT_EQ(Frame(), nullptr);
    EXPECT_EQ(CountLog(CStr(CCalSystem::kIdsSaved)), 1);
    EXPECT_TRUE(offered.empty());

    // A point, then Save with Yes: the export is offered as DEM1-001.CAL and written.
    form = &Open();
    EnterPoint(241, u"6");
    answers.answers = {kYes};
    Press(CCalHWInstDlg::kSaveButton);
    // The earlier No offered no file, so the list holds exactly the one from this Save.
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].GetLocalPath(), exported.GetLocalPath());
    EXPECT_TRUE(std::filesystem::exists(exported.GetLocalPath()));
    EXPECT_EQ(Frame(), nullptr);

    // A point, then Reset: the factory calibration, 30192, nothing left to save.
    form = &Open();
    EnterPoint(241, u"7");
    Press(CCalHWInstDlg::kResetButton);
    // Reset leaves the form open with both flags back at their starting state, so Reset and Save
    // have nothing left to act on and Close need not ask.
    EXPECT_FALSE(form->IsChanged());
    EXPECT_TRUE(form->IsExported());
    EXPECT_EQ(CountLog(CStr(CCalHWInstDlg::kIdsDefaultsRestored)), 1);
    EXPECT_FALSE(Enabled(CCalHWInstDlg::kResetButton));
    EXPECT_FALSE(Enabled(CCalHWInstDlg::kSaveButton));
    Press(CCalHWInstDlg::kCloseButton);
    EXPECT_EQ(Frame(), nullptr) << "nothing changed since the reset: no question";

    // A cancelled export: the form stays with its change.
    form = &Open();
    EnterPoint(241, u"8");
    // An empty file choice means that the operator cancelled. Saying Yes to the export and then
    // cancelling must give up the whole Save, leaving the window open and the change unsaved.
    CInstrumentSystemBase::SetCalFileQuestion([](bool, const CFileSpec&) { return CFileSpec::NullSpec(); });
    answers.answers = {kYes};
    Press(CCalHWInstDlg::kSaveButton);
    ASSERT_NE(Frame(), nullptr);
    EXPECT_TRUE(form->IsChanged());
    EXPECT_FALSE(form->IsExported());
    // Closing with an unsaved change asks first: No goes back to the form, and Yes closes it
    // without saving.
    answers.answers = {kNo};
    Press(CCalHWInstDlg::kCloseButton);
    EXPECT_NE(Frame(), nullptr) << "No to 2279 keeps it open";
    answers.answers = {kYes};
    Press(CCalHWInstDlg::kCloseButton);
    EXPECT_EQ(Frame(), nullptr);
    CInstrumentSystemBase::SetCalFileQuestion({});
}

TEST_F(CalHWInstTest, TheCloseButtonOfTheFrameDoesNothingWhileTheFormIsOpen) {
    StartDemoUnit();
    Open();
    // Kept to compare afterwards, so that a frame closed and made again would not pass for one
    // left alone.
    CCalHWInstFrame* frame = Frame();
    frame->SendMessage(WM_CLOSE);
    Settle();
    EXPECT_EQ(Frame(), frame);
    EXPECT_TRUE(::IsWindow(frame->GetSafeHwnd()));
    NPlatform::ActivateForTest(frame);
    // F4 counted from F1, with the last argument standing for Ctrl. The frame is activated first
    // so that the key goes to it.
    NPlatform::SimulateKey(VK_F1 + 3, false, true);
    Settle();
    EXPECT_EQ(Frame(), frame) << "nor Ctrl+F4";
    Press(CCalHWInstDlg::kCloseButton);
    EXPECT_EQ(Frame(), nullptr);
    // The INI must say that the window was not open, even after a normal close, so the next start
    // does not bring it up.
    EXPECT_NE(ReadIni().find("InstCalWindow=0"), std::string::npos) << "never reopened at start";
}

TEST_F(CalHWInstTest, AWindowOpenAtTheProgramEndDoesNotComeBackAtTheNextStart) {
    StartDemoUnit();
    Open();
    EXPECT_TRUE(Unit()->GetConfig()->IsBusy());
    // Ends the program's units with the window still open, without pressing Close, so neither the
    // window nor the busy state it took may survive into the second start.
    CInitStartupType::ShutdownAllUnits();
    Settle();
    ResetLists();
    StartDemoUnit();
    EXPECT_EQ(Frame(), nullptr);
    EXPECT_FALSE(Unit()->GetConfig()->IsBusy());
    EXPECT_FALSE(Unit()->GetConfig()->IsLPBusy());
}

TEST_F(CalHWInstTest, EveryUnitMenuOffersBothCalibrationWindows) {
    for (UINT menuId : {1020u, 1021u, 1022u, 1023u}) {
        CMenu loaded;
        ASSERT_TRUE(loaded.LoadMenu(menuId)) << menuId;
        // Each menu has its own block of a hundred commands: menu 1022 starts at 4200, so its two
        // calibration commands are 4235 and 4236.
        const UINT base = 4000 + 100 * (menuId - 1020);
        for (UINT offset : {35u, 36u})
            EXPECT_NE(loaded.GetMenuState(base + offset, MF_BYCOMMAND), MENU_ITEM_NONE)
                << menuId << " " << offset;
    }
}

TEST_F(CalHWInstTest, ACalibrationFileThatCannotBeWrittenKeepsTheFormOpen) {
    // Root can write the file whatever its permissions are, so the failure has to be provoked as
    // another user, and only root can switch to one.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to switch to another user";
    StartDemoUnit();
    const CFileSpec file = Cal().GetData()->GetOwnFile();
    namespace fs = std::filesystem;
    // Walks from the file's folder up to the program folder and lets other users read and enter
    // each one but not write. The other user can then reach and read the calibration, and only the
    // write fails. The walk stops when the path becomes shorter than the program folder's.
    for (fs::path folder = fs::path(file.GetLocalPath()).parent_path();
         folder.string().size() >= home.Path().size(); folder = folder.parent_path())
        fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(file.GetLocalPath(), fs::perms::owner_read | fs::perms::owner_write |
                                             fs::perms::group_read | fs::perms::others_read);
    // The save as another user: a new process on this program folder.
    EXPECT_EQ(RunSelfOnTest("CalHWInstTest.DISABLED_AsAnotherUserSavesTheForm", kCalFormChildVariable, "save",
                            std::chrono::minutes(5), true),
              0);
}

// The prefix keeps this out of ordinary runs. It needs a process of its own because the switch of
// user cannot be taken back, and the tests after it would lose their rights.
TEST_F(CalHWInstTest, DISABLED_AsAnotherUserSavesTheForm) {
    if (!SelfChildOrder(kCalFormChildVariable))
        GTEST_SKIP() << "started by ACalibrationFileThatCannotBeWrittenKeepsTheFormOpen";
    // The unit is started and the point entered before the switch of user, so what these steps
    // write still succeeds and Save is the first to be refused.
    StartDemoUnit();
    CCalHWInstDlg& form = Open();
    EnterPoint(241, u"5");
    ASSERT_TRUE(form.IsChanged());
    const CFileSpec file = Cal().GetData()->GetOwnFile();
    // The group is changed first: once the user has been switched, the process may no longer
    // change its group.
    ASSERT_TRUE(::setgid(65534) == 0 && ::setuid(65534) == 0);
    // Messages from the start and the point are dropped, so the count below belongs to Save alone.
    answers.messages.clear();
    Press(CCalHWInstDlg::kSaveButton);
    EXPECT_EQ(Form(), &form) << "the form stays open";
    // The change must still be marked as unsaved, so the operator can try Save again and Close
    // still asks before dropping it.
    EXPECT_TRUE(form.IsChanged());
    ASSERT_EQ(answers.messages.size(), 1u) << "one file error";
    EXPECT_GE(answers.messages[0].text.Find(file.GetDisplayPath()), 0) << "naming the file";
    EndSelfChild();
}
