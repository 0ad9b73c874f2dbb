// The variable-choice sections of the statistics, in forms that host them with their statistic
// lists and labels, and inside the statistics items' own editors.
#include "DialogInputSupport.h"
#include "StatTestSupport.h"
#include "core/catalogue/ScriptFamily.h"
#include "core/text/Str.h"
#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/lists/MMComboBoxTypedField.h"
#include "forms/views/MessageFormDlg.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "service/stats/NoviceRpt1DStatSubEditor.h"
#include "service/stats/NoviceRpt2DStatSubEditor.h"
#include "service/stats/ScrRpt1DStat.h"
#include "service/stats/ScrRpt1DStatEditor.h"
#include "service/stats/ScrRpt2DStat.h"
#include "service/stats/ScrRpt2DStatEditor.h"
#include "service/stats/ScrStatStrings.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using NServiceTest::Click;
using NServiceTest::Enabled;

using Combo = CMMComboBoxTypedField<unsigned short>;
using Sub1D = CNoviceRpt1DStatSubEditor;
using Sub2D = CNoviceRpt2DStatSubEditor;

// Dialog template id that the one-variable tests pass to CStatHostDlg. The next id serves the
// two-variable section, whose host needs other controls.
constexpr UINT kHost1D = 60740;
constexpr UINT kHost2D = 60741;
// The variable table of a variant is reached through free functions, so it is state shared between
// tests. The fixture fills this variant and empties it again, so no other test may keep variables
// in it.
constexpr int kSubVariant = 1;

// Variant 1's variables for these tests: variable 2 has no name and is never listed; variable 4
// has two unit choices, the others the units of their descriptor.
constexpr WORD kSubUnitIds[2] = {kIdsStatMinutesUnits, kIdsStatNoFit};
// Has as many elements as kSubUnitIds, since the count 2 in kSubChoices covers both arrays.
constexpr double kSubFactors[2] = {1.0, 2.0};
// The index is the variable's number and the first value the string id of its name, so variable 4
// is listed as Name(2127). A zero id leaves the variable unnamed. The second value is the unit
// shown for a variable without unit choices.
constexpr SScrVariableDesc kSubVariables[6] = {
    {2123, kIdsStatElapsed, 10, 3, 0}, {2124, kIdsStatElapsed, 10, 3, 0}, {0, 0, 10, 3, 0},
    {2126, kIdsStatElapsed, 10, 3, 0}, {2127, kIdsStatElapsed, 10, 3, 0}, {2128, kIdsStatElapsed, 10, 3, 0},
};
// Indexed by variable number like kSubVariables. The filled entry has to stay at index 4, because
// kTwoUnits names that variable.
constexpr SScrUnitChoices kSubChoices[6] = {{}, {}, {}, {}, {2, kSubUnitIds, kSubFactors}, {}};
constexpr WORD kTwoUnits = 4;

// Copies the texts in list order, so comparing the result checks number, order and wording
// together. An empty list gives an empty vector.
std::vector<std::string> Entries(Combo& combo) {
    std::vector<std::string> texts;
    for (int i = 0; i < combo.GetCount(); ++i)
        texts.emplace_back(combo.GetItemText(i).GetNarrow());
    return texts;
}

// The item data need not equal the entry's index: when an unnamed variable is left out, the later
// entries keep their recorded position. Tests compare these values apart from the texts to see
// such gaps.
std::vector<DWORD> Values(Combo& combo) {
    std::vector<DWORD> values;
    for (int i = 0; i < combo.GetCount(); ++i)
        values.push_back(combo.GetItemData(i));
    return values;
}

// Expected texts come from the same string ids as the lists, so the tests do not depend on the
// wording of the resources.
std::string Name(UINT id) {
    return CStr(id).GetNarrow();
}

// A missing field and a field of another type both give a null cast. The exception then names the
// id, where a null pointer would crash the test inside the dialog.
Combo& ComboOf(CMMBaseView& view, int id) {
    auto* combo = dynamic_cast<Combo*>(view.FindField(id));
    if (!combo)
        throw std::runtime_error("no combo " + std::to_string(id));
    return *combo;
}

// Picks an entry as an operator does: the selection, then the notification the control sends.
void Pick(CMMBaseView& view, int id, int index) {
    // The index is the place in the list, not the item data. With the variables of the first
    // recording, index 2 is the entry whose data is 3.
    Combo& combo = ComboOf(view, id);
    combo.SelectIndex(index, true);
    LRESULT result = 0;
    // A WM_COMMAND carries the control id in the low word and the notification code in the high
    // word. The handler is called directly, so its effects are in place when Pick returns and the
    // next line of a test can check them.
    combo.OnChildNotify(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), 0, &result);
}

void SavePicture(CDialog& dialog, const char* name) {
    // Goes to the working directory. A picture of an earlier run is removed first, so a failed
    // save cannot leave an old one that looks current. Only the success of the save is tested, not
    // the contents.
    const std::filesystem::path picture = std::filesystem::current_path() / name;
    std::filesystem::remove(picture);
    EXPECT_TRUE(dialog.SaveImage(picture.string())) << name;
}

// A form that hosts one section as the summary variable's editor does; OK stores the choice.
template <class Sub, class Data> class CStatHostDlg : public CMessageFormDlg {
public:
    // The data is taken by reference and the tests read the result from it after the form has
    // closed, so it has to outlive the host.
    CStatHostDlg(UINT templateId, const CScrRecording* recording, Data& data, unsigned short statistic)
        : CMessageFormDlg(nullptr, templateId) {
        // The section gets the host as its parent and is not deleted here. It already settles the
        // choice while being built: a variable that the recording lacks is replaced before the
        // form is run.
        sub = new Sub(kSubVariant, this, recording, data, statistic, true);
    }
    // The form's own OK handling runs before the section stores its choice. The result is true in
    // every case, so this class never keeps the form open.
    bool CanCloseWithOK() override {
        CMessageFormDlg::CanCloseWithOK();
        sub->StoreChoice();
        return true;
    }
    // Valid only as long as the host. Tests ask it for the statistic and the positions after
    // RunModal, so the host must still exist then.
    Sub* sub = nullptr;
};
using CHost1D = CStatHostDlg<Sub1D, CScr1DComboBoxData>;
using CHost2D = CStatHostDlg<Sub2D, CScr2DComboBoxData>;

// Each test builds a choice and a host over one of the recordings, lets the scripted runner act on
// the open form, and then compares what was read from the lists and what was written to the
// choice.
class StatSubEditorTest : public ::testing::Test {
protected:
    StatSubEditorTest() {
        // A table left filled by another test would change the lists, so this reports it before
        // the variables are set.
        EXPECT_EQ(GetScriptVariableTable(kSubVariant).GetVariableCount(), 0)
            << "variant 1 taken by another test";
        SetScriptVariables(kSubVariant, 6, kSubVariables, kSubChoices);
        first = recordings.Add(CStr(u"First"));
        // Variable numbers in the order of recording: position 0 is variable 1, position 1
        // variable 4, position 2 the unnamed variable 2 and position 3 variable 0. Position and
        // number differ at 0, 1 and 3, so a mix-up of the two shows in the results.
        first->GetValues() = {1, kTwoUnits, 2, 0};
        second = recordings.Add(CStr(u"Second"));
        // Shares no variable with the first recording, so switching to it always forces the
        // section to fall back.
        second->GetValues() = {3, 5};
    }
    // Brings the count back to 0, which the constructor of the next test expects.
    ~StatSubEditorTest() override { SetScriptVariables(kSubVariant, 0, nullptr, nullptr); }

    // Runs the host form with the action, answering OK or Cancel as the action says.
    template <class Host> bool Run(Host& host, std::function<INT_PTR(Host&)> action) {
        // The answer is queued before the form opens, because RunModal does not return until the
        // form is closed. Capturing by reference is sound for the same reason: the lambda is used
        // while Run is still active.
        runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
            // Throws if the dialog that opens is not the expected host.
            auto& form = dynamic_cast<Host&>(dialog);
            const INT_PTR answer = action(form);
            // The button is really clicked, so OK passes through the host's CanCloseWithOK and the
            // choice is stored. Returning the answer alone would not show that path.
            Click(dialog, static_cast<int>(answer));
            return answer;
        });
        const bool ok = host.RunModal();
        // If the form never opened, the checks inside the action would be skipped without a word.
        // This makes such a run fail.
        EXPECT_TRUE(runner.AllAnswersUsed());
        return ok;
    }

    CScrNamedValues recordings{kSubVariant};
    CScrNamedEntry* first = nullptr;
    CScrNamedEntry* second = nullptr;
    NPlatform::CScriptedDialogRunner runner;
    // Declared after the runner it refers to, so it is destroyed first and never holds a dead
    // runner.
    NPlatform::CScopedDialogRunner scoped{runner};
};

TEST_F(StatSubEditorTest, TheStatisticListsOfBothKinds) {
    CScr1DComboBoxData choice;
    choice.windowMinutes = 45;
    CHost1D one(kHost1D, first, choice, 3);
    std::vector<std::string> oneEntries;
    std::vector<DWORD> oneValues;
    int oneSelected = -1;
    EXPECT_TRUE(Run<CHost1D>(one, [&](CHost1D& form) {
        Combo& list = ComboOf(form, Sub1D::kStatistic);
        oneEntries = Entries(list);
        oneValues = Values(list);
        oneSelected = list.GetCurSel();
        return IDOK;
    }));
    std::vector<std::string> expected1D;
    // Relies on the six label ids being consecutive and in the order of the statistics. The
    // seventh entry is not a plain label and is added below.
    for (UINT id = kIdsStat1DFirstLabel; id < kIdsStat1DFirstLabel + 6; ++id)
        expected1D.push_back(Name(id));
    // The last entry carries the window length in its text, so the 45 minutes set in the choice
    // must appear in it.
    expected1D.push_back(CStr(FormatFromResource(kIdsStatLargestChangeChoice) % 45).GetNarrow());
    EXPECT_EQ(oneEntries, expected1D);
    // Here index and item data agree, which is why statistic 3 is expected as selection 3.
    EXPECT_EQ(oneValues, (std::vector<DWORD>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(oneSelected, 3);
    EXPECT_EQ(one.sub->GetStatistic(), 3);

    CScr2DComboBoxData pair;
    CHost2D two(kHost2D, first, pair, 12);
    std::vector<std::string> twoEntries;
    int twoSelected = -1;
    EXPECT_TRUE(Run<CHost2D>(two, [&](CHost2D& form) {
        twoEntries = Entries(ComboOf(form, Sub2D::kStatistic));
        twoSelected = ComboOf(form, Sub2D::kStatistic).GetCurSel();
        return IDOK;
    }));
    std::vector<std::string> expected2D;
    for (UINT id = kIdsStat2DFirstLabel; id < kIdsStat2DFirstLabel + 15; ++id)
        expected2D.push_back(Name(id));
    EXPECT_EQ(twoEntries, expected2D);
    EXPECT_EQ(twoSelected, 12);
    EXPECT_EQ(two.sub->GetStatistic(), 12);
}

TEST_F(StatSubEditorTest, OneVariableChoiceWritesBack) {
    CScr1DComboBoxData choice;
    choice.variable = kTwoUnits;
    choice.unitChoice = 1;
    // Held by pointer so that the test can destroy the host early and see what happens to the
    // snapshot.
    auto host = std::make_unique<CHost1D>(kHost1D, first, choice, 0);
    EXPECT_TRUE(choice.HasSnapshot());
    std::vector<std::string> variables;
    std::vector<DWORD> positions;
    std::vector<std::string> unitsBefore;
    std::vector<std::string> unitsAfter;
    bool windowAtMean = true;
    bool windowAtChange = false;
    EXPECT_TRUE(Run<CHost1D>(*host, [&](CHost1D& form) {
        variables = Entries(ComboOf(form, Sub1D::kVariable));
        positions = Values(ComboOf(form, Sub1D::kVariable));
        // Variable 4 is recorded at position 1, and nothing before it is left out of the list.
        EXPECT_EQ(ComboOf(form, Sub1D::kVariable).GetCurSel(), 1);
        unitsBefore = Entries(ComboOf(form, Sub1D::kUnit));
        EXPECT_EQ(ComboOf(form, Sub1D::kUnit).GetCurSel(), 1);
        windowAtMean = Enabled(form, Sub1D::kWindow);
        // Statistic 6 is the largest change, the entry that uses the window. The field is read
        // before and after the pick to catch the switch.
        Pick(form, Sub1D::kStatistic, 6);
        windowAtChange = Enabled(form, Sub1D::kWindow);
        // The recording's first variable, which has one unit only.
        Pick(form, Sub1D::kVariable, 0);
        unitsAfter = Entries(ComboOf(form, Sub1D::kUnit));
        SavePicture(form, "service_stat1d_choice.png");
        return IDOK;
    }));
    // Variable 2 has no name: its position (2) is skipped, the others keep theirs.
    EXPECT_EQ(variables, (std::vector<std::string>{Name(2124), Name(2127), Name(2123)}));
    EXPECT_EQ(positions, (std::vector<DWORD>{0, 1, 3}));
    EXPECT_EQ(unitsBefore, (std::vector<std::string>{Name(kIdsStatMinutesUnits), Name(kIdsStatNoFit)}));
    EXPECT_EQ(unitsAfter, (std::vector<std::string>{Name(kIdsStatElapsed)}));
    EXPECT_FALSE(windowAtMean) << "the window belongs to the largest change only";
    EXPECT_TRUE(windowAtChange);
    EXPECT_EQ(host->sub->GetStatistic(), 6);
    EXPECT_EQ(host->sub->GetChosenPosition(), 0);
    // Entry 0 is position 0, which holds variable 1 in the first recording. The choice stores the
    // variable's number, not its position.
    EXPECT_EQ(choice.variable, 1);
    EXPECT_EQ(choice.unitChoice, 0) << "a new variable starts at its first unit";
    host.reset();
    EXPECT_FALSE(choice.HasSnapshot()) << "the section's snapshot is dropped with it";
}

TEST_F(StatSubEditorTest, OneVariableChoiceOverAnotherOrNoRecording) {
    CScr1DComboBoxData choice;
    choice.variable = kTwoUnits;
    CHost1D host(kHost1D, first, choice, 0);
    std::vector<std::string> allVariables;
    std::vector<std::string> secondVariables;
    WORD keptVariable = 0;
    EXPECT_TRUE(Run<CHost1D>(host, [&](CHost1D& form) {
        // No recording (its name is none of the script's): every named variable of the variant.
        form.sub->SetRecording(nullptr);
        allVariables = Entries(ComboOf(form, Sub1D::kVariable));
        // Read before the next switch, which replaces the variable. Without a recording, variable
        // 4 is still named in the table and so is kept.
        keptVariable = form.sub->GetChosenVariable();
        // The list now follows the table: variables 0, 1, 3, 4 and 5. Leaving out variable 2 puts
        // variable 4 at index 3.
        EXPECT_EQ(ComboOf(form, Sub1D::kVariable).GetCurSel(), 3);
        // A recording without the chosen variable: its first entry.
        form.sub->SetRecording(second);
        secondVariables = Entries(ComboOf(form, Sub1D::kVariable));
        EXPECT_EQ(ComboOf(form, Sub1D::kVariable).GetCurSel(), 0);
        EXPECT_EQ(Entries(ComboOf(form, Sub1D::kUnit)), std::vector<std::string>{Name(kIdsStatElapsed)});
        return IDOK;
    }));
    EXPECT_EQ(allVariables,
              (std::vector<std::string>{Name(2123), Name(2124), Name(2126), Name(2127), Name(2128)}));
    EXPECT_EQ(keptVariable, kTwoUnits);
    EXPECT_EQ(secondVariables, (std::vector<std::string>{Name(2126), Name(2128)}));
    // The second recording starts with variable 3, and the switch alone wrote it to the choice; no
    // entry was picked.
    EXPECT_EQ(choice.variable, 3);
    EXPECT_EQ(choice.unitChoice, 0);
}

TEST_F(StatSubEditorTest, AVariableTheRecordingLacksBecomesItsFirst) {
    CScr1DComboBoxData choice;
    choice.variable = 5;
    CHost1D host(kHost1D, first, choice, 0);
    // Checked before the form runs, so the replacement comes from building the section and not
    // from OK. Cancelling the form later does not matter to it.
    EXPECT_EQ(choice.variable, 1) << "chosen when the list is filled";
    EXPECT_FALSE(Run<CHost1D>(host, [&](CHost1D& form) {
        EXPECT_EQ(ComboOf(form, Sub1D::kVariable).GetCurSel(), 0);
        return IDCANCEL;
    }));
    // Without a recording a variable the table does not name falls to the first named one.
    CScr1DComboBoxData loose;
    loose.variable = 2;
    CHost1D all(kHost1D, nullptr, loose, 0);
    EXPECT_TRUE(Run<CHost1D>(all, [&](CHost1D& form) {
        EXPECT_EQ(ComboOf(form, Sub1D::kVariable).GetCurSel(), 0);
        return IDOK;
    }));
    EXPECT_EQ(loose.variable, 0);
}

TEST_F(StatSubEditorTest, TheHostsLabelsFollowTheSection) {
    CScr1DComboBoxData choice;
    // Statistic 6 is needed here: with another one the window field would stay disabled after
    // EnableAll and the list of eight enabled fields would not hold.
    CHost1D one(kHost1D, first, choice, 6);
    std::vector<bool> disabled;
    std::vector<bool> enabled;
    EXPECT_TRUE(Run<CHost1D>(one, [&](CHost1D& form) {
        // The labels belong to the host form, yet the section has to find them through its own
        // FindField, as it switches them along with its fields.
        for (int id : Sub1D::kLabels)
            EXPECT_NE(form.sub->FindField(id), nullptr) << id;
        form.sub->DisableAll();
        for (int id : {2325, 2326, 2327, 1582, 1570, 1578, 2297, 1577})
            disabled.push_back(Enabled(form, id));
        form.sub->EnableAll();
        for (int id : {2325, 2326, 2327, 1582, 1570, 1578, 2297, 1577})
            enabled.push_back(Enabled(form, id));
        return IDOK;
    }));
    EXPECT_EQ(disabled, std::vector<bool>(8, false));
    EXPECT_EQ(enabled, std::vector<bool>(8, true)) << "statistic 6 uses the window";

    CScr2DComboBoxData pair;
    CHost2D two(kHost2D, first, pair, 0);
    std::vector<bool> twoEnabled;
    EXPECT_TRUE(Run<CHost2D>(two, [&](CHost2D& form) {
        for (int id : Sub2D::kLabels)
            EXPECT_NE(form.sub->FindField(id), nullptr) << id;
        form.sub->DisableAll();
        for (int id : {2328, 2332, 1571, 1572, 1574})
            EXPECT_FALSE(Enabled(form, id)) << id;
        form.sub->EnableAll();
        for (int id : {2328, 2329, 2330, 2331, 2332, 1571, 1572, 1574, 1575, 2306})
            twoEnabled.push_back(Enabled(form, id));
        return IDOK;
    }));
    // The two false values are ids 1574 and 1575. EnableAll therefore restores the state that fits
    // the choice and does not simply turn everything on.
    EXPECT_EQ(twoEnabled, (std::vector<bool>{true, true, true, true, true, true, true, false, false, true}))
        << "the range ends stay off while the range is not restricted";
}

TEST_F(StatSubEditorTest, TwoVariablePairWritesBack) {
    CScr2DComboBoxData pair;
    pair.xMode = CScr2DComboBoxData::X_VARIABLE;
    pair.xVariable = kTwoUnits;
    pair.yVariable = 5; // not recorded in the first recording
    CHost2D host(kHost2D, first, pair, 0);
    std::vector<std::string> xEntries;
    std::vector<DWORD> xValues;
    std::vector<std::string> xUnits;
    std::vector<std::string> timeUnits;
    int xSelected = -1;
    EXPECT_TRUE(Run<CHost2D>(host, [&](CHost2D& form) {
        xEntries = Entries(ComboOf(form, Sub2D::kX));
        xValues = Values(ComboOf(form, Sub2D::kX));
        xSelected = ComboOf(form, Sub2D::kX).GetCurSel();
        xUnits = Entries(ComboOf(form, Sub2D::kXUnit));
        // The y variable 5 is not in this recording, so y falls to the first entry. The y list has
        // no time entries, hence index 0 is position 0.
        EXPECT_EQ(ComboOf(form, Sub2D::kY).GetCurSel(), 0);
        // Entry 1 is the elapsed time, whose units are minutes only. Going through it shows that
        // the unit list is refilled when x changes from a variable to a time.
        Pick(form, Sub2D::kX, 1);
        timeUnits = Entries(ComboOf(form, Sub2D::kXUnit));
        Pick(form, Sub2D::kX, 4);
        Pick(form, Sub2D::kY, 1);
        Pick(form, Sub2D::kStatistic, 3);
        EXPECT_FALSE(Enabled(form, Sub2D::kMin));
        Click(form, Sub2D::kRestricted);
        EXPECT_TRUE(Enabled(form, Sub2D::kMin));
        EXPECT_TRUE(Enabled(form, Sub2D::kMax));
        form.sub->GetMaxField()->SetNumber(8);
        form.sub->GetMinField()->SetNumber(3);
        SavePicture(form, "service_stat2d_choice.png");
        return IDOK;
    }));
    EXPECT_EQ(xEntries, (std::vector<std::string>{Name(kIdsStatRecordTime), Name(kIdsStatElapsed), Name(2124),
                                                  Name(2127), Name(2123)}));
    // The two times take the values 0 and 1, and a variable has its position plus 2. Position 2 is
    // the unnamed variable, so the value 4 is absent.
    EXPECT_EQ(xValues, (std::vector<DWORD>{0, 1, 2, 3, 5}));
    EXPECT_EQ(xSelected, 3) << "variable 4 at position 1";
    EXPECT_EQ(xUnits, (std::vector<std::string>{Name(kIdsStatMinutesUnits), Name(kIdsStatNoFit)}));
    EXPECT_EQ(timeUnits, std::vector<std::string>{Name(kIdsStatMinutesUnits)});
    EXPECT_EQ(pair.xMode, CScr2DComboBoxData::X_VARIABLE);
    EXPECT_EQ(pair.xVariable, 0) << "entry 4: position 3";
    EXPECT_EQ(pair.yVariable, kTwoUnits) << "entry 1: position 1";
    // The x position counts the two time entries: entry 4 has the value 5, which is position 3
    // plus 2. The y position has no such offset.
    EXPECT_EQ(host.sub->GetXPosition(), 5);
    EXPECT_EQ(host.sub->GetYPosition(), 1);
    EXPECT_EQ(host.sub->GetStatistic(), 3);
    EXPECT_EQ(pair.rangeRestricted, 1);
    EXPECT_EQ(pair.rangeMin, 3.0);
    EXPECT_EQ(pair.rangeMax, 8.0);
}

TEST_F(StatSubEditorTest, TwoVariablePairOverAnotherOrNoRecording) {
    CScr2DComboBoxData pair;
    pair.xMode = CScr2DComboBoxData::X_VARIABLE;
    pair.xVariable = kTwoUnits;
    pair.yVariable = 1;
    CHost2D host(kHost2D, first, pair, 0);
    std::vector<std::string> allY;
    std::vector<std::string> secondX;
    EXPECT_TRUE(Run<CHost2D>(host, [&](CHost2D& form) {
        form.sub->SetRecording(nullptr);
        allY = Entries(ComboOf(form, Sub2D::kY));
        // Two time entries come first, then variables 0, 1, 3 and 4, so variable 4 is at 2 + 3 =
        // 5.
        EXPECT_EQ(ComboOf(form, Sub2D::kX).GetCurSel(), 5) << "variable 4 is listed fourth";
        // The x variable is not recorded there: x falls back to the time since the first record.
        form.sub->SetRecording(second);
        secondX = Entries(ComboOf(form, Sub2D::kX));
        EXPECT_EQ(ComboOf(form, Sub2D::kX).GetCurSel(), 1);
        EXPECT_EQ(Entries(ComboOf(form, Sub2D::kXUnit)),
                  std::vector<std::string>{Name(kIdsStatMinutesUnits)});
        return IDOK;
    }));
    EXPECT_EQ(allY, (std::vector<std::string>{Name(2123), Name(2124), Name(2126), Name(2127), Name(2128)}));
    EXPECT_EQ(secondX, (std::vector<std::string>{Name(kIdsStatRecordTime), Name(kIdsStatElapsed), Name(2126),
                                                 Name(2128)}));
    EXPECT_EQ(pair.xMode, CScr2DComboBoxData::X_ELAPSED);
    EXPECT_EQ(pair.yVariable, 3) << "the second recording's first variable";
}

TEST_F(StatSubEditorTest, AnEmptyRecordingKeepsTheVariables) {
    CScrNamedEntry* empty = recordings.Add(CStr(u"Empty"));
    CScr1DComboBoxData choice;
    choice.variable = kTwoUnits;
    CHost1D one(kHost1D, empty, choice, 0);
    EXPECT_TRUE(Run<CHost1D>(one, [&](CHost1D& form) {
        EXPECT_EQ(ComboOf(form, Sub1D::kVariable).GetCount(), 0);
        EXPECT_EQ(ComboOf(form, Sub1D::kUnit).GetCount(), 2) << "the kept variable's units";
        return IDOK;
    }));
    // With no entry to fall back to, the section leaves the stored variable alone, even after OK.
    EXPECT_EQ(choice.variable, kTwoUnits);

    CScr2DComboBoxData pair;
    pair.xMode = CScr2DComboBoxData::X_VARIABLE;
    pair.xVariable = 1;
    pair.yVariable = kTwoUnits;
    CHost2D two(kHost2D, empty, pair, 0);
    EXPECT_TRUE(Run<CHost2D>(two, [&](CHost2D& form) {
        EXPECT_EQ(Entries(ComboOf(form, Sub2D::kX)),
                  (std::vector<std::string>{Name(kIdsStatRecordTime), Name(kIdsStatElapsed)}));
        EXPECT_EQ(ComboOf(form, Sub2D::kY).GetCount(), 0);
        return IDOK;
    }));
    // Unlike y, x has the time entries in its list even for an empty recording, so it can fall
    // back to one of them while y keeps its variable.
    EXPECT_EQ(pair.xMode, CScr2DComboBoxData::X_ELAPSED) << "x is not recorded";
    EXPECT_EQ(pair.yVariable, kTwoUnits);
}

// Any stored x mode but the two times names a variable, as the computations read it.
TEST_F(StatSubEditorTest, AnOtherXModeIsAVariable) {
    CScr2DComboBoxData pair;
    pair.xMode = 5;
    pair.xVariable = kTwoUnits;
    CHost2D host(kHost2D, first, pair, 0);
    int xSelected = -1;
    EXPECT_TRUE(Run<CHost2D>(host, [&](CHost2D& form) {
        xSelected = ComboOf(form, Sub2D::kX).GetCurSel();
        return IDOK;
    }));
    EXPECT_EQ(xSelected, 3);
    // The stored 5 is replaced by the regular variable mode once the form is closed with OK, while
    // the variable itself stays.
    EXPECT_EQ(pair.xMode, CScr2DComboBoxData::X_VARIABLE);
    EXPECT_EQ(pair.xVariable, kTwoUnits);
}

TEST_F(StatSubEditorTest, CancelLeavesThePairToItsHost) {
    // A host restores what it snapshotted; the section writes what the operator picked at once.
    CScr2DComboBoxData pair;
    pair.yVariable = 1;
    // Taken before the section exists and before anything is picked, so it holds y variable 1.
    pair.PushSnapshot();
    CHost2D host(kHost2D, first, pair, 0);
    EXPECT_FALSE(Run<CHost2D>(host, [&](CHost2D& form) {
        Pick(form, Sub2D::kY, 2);
        return IDCANCEL;
    }));
    // Entry 2 is position 3, which is variable 0. The pick reached the pair although the form was
    // cancelled.
    EXPECT_EQ(pair.yVariable, 0);
    // Restoring copies the values back and popping then drops the snapshot, so the order of the
    // two calls matters.
    pair.RestoreSnapshot();
    pair.PopSnapshot();
    EXPECT_EQ(pair.yVariable, 1);
}

// The statistics items' editors host the sections without their lists or the labels.
TEST_F(StatSubEditorTest, TheItemEditorsHostTheSections) {
    CScrRpt1DStat one(kSubVariant);
    one.GetChoice().variable = kTwoUnits;
    one.GetChoice().unitChoice = 1;
    // Edit opens the editor itself, so the answer is queued directly and not through Run, which
    // needs a host form to start.
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        auto& editor = dynamic_cast<CScrRpt1DStatEditor&>(dialog);
        Sub1D* sub = editor.GetVariableEditor();
        EXPECT_NE(sub, nullptr);
        EXPECT_FALSE(sub->HasStatisticList());
        EXPECT_EQ(editor.FindField(Sub1D::kStatistic), nullptr);
        for (int id : Sub1D::kLabels)
            EXPECT_EQ(editor.FindField(id), nullptr) << id;
        EXPECT_EQ(ComboOf(editor, Sub1D::kVariable).GetCurSel(), 1);
        EXPECT_EQ(Entries(ComboOf(editor, Sub1D::kUnit)).size(), 2u);
        Pick(editor, Sub1D::kUnit, 0);
        // Picked after the unit, so the final unit choice of 0 belongs to the new variable, which
        // has one unit only.
        Pick(editor, Sub1D::kVariable, 2);
        SavePicture(dialog, "service_stat1d_editor_section.png");
        Click(dialog, IDOK);
        return IDOK;
    });
    EXPECT_TRUE(one.Edit(nullptr, first, 0));
    EXPECT_EQ(one.GetChoice().variable, 0) << "entry 2: position 3";
    EXPECT_EQ(one.GetChoice().unitChoice, 0);

    CScrRpt2DStat two(kSubVariant);
    two.GetPair().yVariable = kTwoUnits;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        auto& editor = dynamic_cast<CScrRpt2DStatEditor&>(dialog);
        EXPECT_FALSE(editor.GetPairEditor()->HasStatisticList());
        EXPECT_EQ(editor.FindField(Sub2D::kStatistic), nullptr);
        // Entry 0 is the record time. Changing x must leave y alone, so the unit picked next is
        // still one of the two of variable 4.
        Pick(editor, Sub2D::kX, 0);
        Pick(editor, Sub2D::kYUnit, 1);
        SavePicture(dialog, "service_stat2d_editor_section.png");
        Click(dialog, IDOK);
        return IDOK;
    });
    EXPECT_TRUE(two.Edit(nullptr, first, 0));
    EXPECT_EQ(two.GetPair().xMode, CScr2DComboBoxData::X_TIME);
    EXPECT_EQ(two.GetPair().yVariable, kTwoUnits);
    EXPECT_EQ(two.GetPair().yUnitChoice, 1);
}

} // namespace
