// The pages of the conditions' parts (mercury with its density grid, evacuation, Reverberi) opened
// from the conditions page, the basic editor's load combo, and every page of a read-only window.
#include "CondEditorFixture.h"

#include "core/storage/SubsetFile.h"
#include "core/units/BaseUnits.h"
#include "core/units/UnitFamilies.h"
#include "forms/editors/Container.h"
#include "forms/editors/MMMinMaxSubEditor.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/views/MMFormView.h"
#include "sample/conditions/editors/LPEvacEditor.h"
#include "sample/conditions/editors/MercuryDensityGrid.h"
#include "sample/conditions/editors/MercuryEditor.h"
#include "sample/conditions/editors/NoviceAnlCondSubEditor.h"
#include "sample/conditions/editors/ReverberiEditor.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>

namespace {

using namespace NCondEditorTest;

// Helpers for reaching a part's page the way a user does. A test writes a conditions file, opens
// it in its frame, then clicks the button on the conditions page; what an edit stored is read from
// the conditions themselves.
class ConditionPagesTest : public CCondEditorFixture {
protected:
    // The page the button opens, from the child frame it opened in.
    Editor* OpenPage(int button, UINT templateId) {
        Click(button);
        // Click() has already run the pending UI events, so the child frame is there to be found
        // by its page's template. A negative index means the button opened no such page, and the
        // null result is for the caller to check.
        CContainer* container = editor->GetContainer();
        const int index = container->FindChildContainer(static_cast<int>(templateId));
        return index < 0 ? nullptr : container->GetChildContainer(index)->GetCurrentPage();
    }

    // A control that the page lacks reads as disabled, as it does in Enabled(), which looks at the
    // conditions page instead.
    static bool PageEnabled(Editor& page, int id) {
        CWnd* control = page.GetDlgItem(id);
        return control && control->IsWindowEnabled();
    }

    // Reads the rows from the conditions, not from the grid's cells, so a refused entry that is
    // still on show is not taken for a stored one.
    std::vector<std::pair<double, double>> Densities() const {
        std::vector<std::pair<double, double>> rows;
        const CMercuryDensityTable& table = conditions->m_mercury->m_densityTable;
        for (WORD i = 0; i < table.GetCount(); ++i)
            rows.emplace_back(table.GetRow(i).m_temperature.GetValue(), table.GetRow(i).m_density.GetValue());
        return rows;
    }

    // The mercury page over a density table of the rows.
    CMercuryEditor* OpenMercury(const std::vector<std::pair<double, double>>& rows) {
        // The table is emptied first so that it holds just the given rows; with no rows the file
        // gets an empty table. The file name is the same for each call, so a test that calls this
        // repeatedly must close the earlier frame before the next call.
        WriteConditions("m.anc", [&](CT2AnalysisCond& c) {
            c.m_mercury->m_densityTable.RemoveAll();
            for (const auto& [t, d] : rows)
                c.m_mercury->m_densityTable.Add(CMercuryDensityEntry(t, d));
        });
        if (!OpenConditions("m.anc"))
            return nullptr;
        // The cast gives null both when no page opened and when the page is of another type.
        return dynamic_cast<CMercuryEditor*>(OpenPage(1274, CMercuryEditor::kTableTemplate));
    }
};

// --- mercury -------------------------------------------------------------------------------------

TEST_F(ConditionPagesTest, DensityTemperaturesRiseStrictlyAsShown) {
    // The edits go to data row 1, the 22 between 20 and 24, so both neighbours limit what it may
    // become.
    CMercuryEditor* page = OpenMercury({{20.0, 13.54}, {22.0, 13.53}, {24.0, 13.52}});
    ASSERT_NE(page, nullptr);
    CMMGridField& grid = *page->GetGrid()->GetGrid();
    // Returns whether the grid took the text. The header is grid row 0, so data row 0 is grid row
    // 1; column 1 holds the temperature. The fixture's TypeIntoCell() can't serve here, because it
    // works on the pressure table's grid.
    const auto type = [&](int row, std::u16string_view text) {
        RECT rect{};
        grid.GetCellRect(row + 1, 1, &rect);
        NPlatform::SimulateClickAt(&grid, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
        NPlatform::SimulateTyping(text);
        NPlatform::SimulateKey(VK_RETURN);
        NPlatform::ProcessUiEvents();
        return !grid.IsCellInError(row + 1, 1);
    };
    // Typed in the user's temperature unit.
    const auto shown = [](double celsius) {
        return DHGTemperature::Formatter().FormatEdit(celsius).Trim().Value();
    };
    struct SCase {
        double typed;
        bool accepted;
    };
    // 20.001 is above 20 and still refused, because the temperatures are compared as they are
    // shown. 19 is below the row above, 24 equals the row below and 25 passes it. The accepted
    // value comes last, so the refused ones all meet a row that still holds 22.
    for (const SCase& c : {SCase{20.001, false}, SCase{19.0, false}, SCase{24.0, false}, SCase{25.0, false},
                           SCase{23.99, true}}) {
        EXPECT_EQ(type(1, shown(c.typed)), c.accepted) << c.typed;
        if (!c.accepted) {
            EXPECT_DOUBLE_EQ(Densities()[1].first, 22.0) << c.typed;
        }
    }
    EXPECT_NEAR(Densities()[1].first, 23.99, 1e-9);
}

TEST_F(ConditionPagesTest, NewDensityRowsContinueTheirNeighbours) {
    struct SCase {
        const char* name;
        std::vector<std::pair<double, double>> table;
        // Position the new row would take, from 0 up to the row count; the row count itself means
        // after the last row.
        int index;
        // False when no row can be proposed; the two values below are then not looked at.
        bool made;
        double temperature;
        double density;
    };
    // A single row is continued by 1 degree and 0.005 in density: 20 and 13.54 give 21 and 13.535
    // after it, 19 and 13.545 before it. Two rows are continued by their own step, here 2 degrees
    // and 0.01, so 24 and 13.52 follow the last. Between two rows the mean is taken. In the last
    // case the mean, 20.005, can't be shown apart from both neighbours, so no row is proposed.
    const SCase cases[] = {
        {"empty table", {}, 0, true, 25.0, 13.5335},
        {"after a single row", {{20.0, 13.54}}, 1, true, 21.0, 13.535},
        {"before a single row", {{20.0, 13.54}}, 0, true, 19.0, 13.545},
        {"before the first of two", {{20.0, 13.54}, {22.0, 13.53}}, 0, true, 18.0, 13.55},
        {"after the last of two", {{20.0, 13.54}, {22.0, 13.53}}, 2, true, 24.0, 13.52},
        {"between two", {{20.0, 13.54}, {22.0, 13.53}}, 1, true, 21.0, 13.535},
        {"a mean that shows as a neighbour", {{20.0, 13.54}, {20.01, 13.53}}, 1, false, 0.0, 0.0},
    };
    for (const SCase& c : cases) {
        CMercuryEditor* page = OpenMercury(c.table);
        ASSERT_NE(page, nullptr) << c.name;
        double temperature = 0.0;
        double density = 0.0;
        EXPECT_EQ(page->GetGrid()->ProposeRow(c.index, temperature, density), c.made) << c.name;
        if (c.made) {
            EXPECT_NEAR(temperature, c.temperature, 1e-9) << c.name;
            EXPECT_NEAR(density, c.density, 1e-9) << c.name;
            const std::size_t before = Densities().size();
            // An index inside the table inserts before that row, while an index equal to the row
            // count has to append. For the empty table 0 < 0 is false, so its first row is
            // appended.
            EXPECT_TRUE(c.index < static_cast<int>(before) ? page->GetGrid()->InsertRow(c.index)
                                                           : page->GetGrid()->AppendRow())
                << c.name;
            ASSERT_EQ(Densities().size(), before + 1) << c.name;
            EXPECT_NEAR(Densities()[static_cast<std::size_t>(c.index)].first, c.temperature, 1e-9) << c.name;
        }
        // The frame owns the conditions, and the next pass writes the same file through an
        // exclusive holder, so the frame has to be gone by then.
        editor->GetContainer()->DestroyWindow();
        NPlatform::ProcessUiEvents();
    }
}

TEST_F(ConditionPagesTest, TheLastDensityRowStaysAndResetLeavesOne) {
    CMercuryEditor* page = OpenMercury({{20.0, 13.54}, {22.0, 13.53}});
    ASSERT_NE(page, nullptr);
    Snapshot(*editor->GetContainer()->GetChildContainer(0), "mercury_editor_table.png");
    EXPECT_TRUE(page->GetGrid()->DeleteRow(0));
    // One row is left after the first deletion, and the grid refuses to delete that one.
    EXPECT_FALSE(page->GetGrid()->DeleteRow(0));
    EXPECT_EQ(Densities().size(), 1u);
    // The answers are set up before the click, since the reset runs, and asks, within it.
    answers.answers.push_back(0);
    runner.AnswerMessageBox(IDYES);
    NPlatform::SimulateClick(page->GetDlgItem(2160));
    NPlatform::ProcessUiEvents();
    ASSERT_EQ(Densities().size(), 1u);
    // The table had one row before the reset too, so the values are what prove that the reset
    // happened: 20 and 13.54 have given way to 25.2 and 13.5335. This is not the 25.0 that is
    // proposed for an empty table.
    EXPECT_DOUBLE_EQ(Densities()[0].first, 25.2);
    EXPECT_DOUBLE_EQ(Densities()[0].second, 13.5335);
}

TEST_F(ConditionPagesTest, DensityRowsGoOnlyWithinTheTableAndTheFocusFollowsTheChange) {
    CMercuryEditor* page = OpenMercury({{20.0, 13.54}, {22.0, 13.53}});
    ASSERT_NE(page, nullptr);
    CMercuryDensityGrid* grid = page->GetGrid();
    // With two rows, -1 lies before the table and 3 lies beyond the place after the last row.
    // Neither the stored table nor the grid may change.
    for (int row : {-1, 3})
        EXPECT_FALSE(grid->InsertRow(row)) << row;
    EXPECT_EQ(Densities().size(), 2u);
    EXPECT_EQ(grid->GetDataRowCount(), 2);

    ASSERT_TRUE(grid->InsertRow(1));
    ASSERT_EQ(Densities().size(), 3u);
    EXPECT_DOUBLE_EQ(Densities()[1].first, 21.0);
    EXPECT_EQ(grid->GetDataRowCount(), 3);
    // The focus row counts the header, so data row 1 is grid row 2.
    EXPECT_EQ(grid->GetGrid()->GetFocusCell().row, 2) << "on the new row";

    // Removes the 22 and leaves 20 and 21. The focus can't stay on the deleted row, so it moves to
    // the new last one, again grid row 2.
    ASSERT_TRUE(grid->DeleteRow(2));
    EXPECT_EQ(grid->GetDataRowCount(), 2);
    EXPECT_EQ(grid->GetGrid()->GetFocusCell().row, 2) << "on the row now last";
    ASSERT_TRUE(grid->AppendRow());
    ASSERT_EQ(Densities().size(), 3u);
    // The step is taken from the rows as they are now: 21 + (21 - 20) = 22, not the step of 2 the
    // file began with.
    EXPECT_DOUBLE_EQ(Densities()[2].first, 22.0) << "continues 20 and 21";
    EXPECT_EQ(grid->GetGrid()->GetFocusCell().row, 3);
}

TEST_F(ConditionPagesTest, DensitySourceSwitchesTheFieldAndTheGrid) {
    CMercuryEditor* page = OpenMercury({{20.0, 13.54}});
    ASSERT_NE(page, nullptr);
    // The file starts with the table as the density's source, so the single density field is off
    // and the grid can be edited. Button 2327 turns this round, and the two are not open for input
    // together.
    EXPECT_FALSE(PageEnabled(*page, 110));
    EXPECT_TRUE(page->GetGrid()->GetGrid()->IsEditable());
    NPlatform::SimulateClick(page->GetDlgItem(2327));
    NPlatform::ProcessUiEvents();
    EXPECT_TRUE(PageEnabled(*page, 110));
    EXPECT_FALSE(page->GetGrid()->GetGrid()->IsEditable());
}

TEST_F(ConditionPagesTest, TheFamilyChoosesTheMercuryTemplate) {
    EXPECT_EQ(SelectMercuryTemplate(true), 19011u);
    EXPECT_EQ(SelectMercuryTemplate(false), 19019u);
    struct SCase {
        const char* family;
        UINT page;
    };
    for (const SCase& c :
         {SCase{"T410", CMercuryEditor::kTableTemplate}, SCase{"T3XX", CMercuryEditor::kPlainTemplate}}) {
        const std::string name = std::string(c.family) + ".anc";
        WriteConditions(name);
        {
            // The file names the family it was written for; the program knows its related families.
            CSubsetFile file(nullptr, Spec(name), CHubKey{}, 4);
            ASSERT_TRUE(file.IsValid());
            // WriteConditions() has written the file under the fixture's family, T410, so the
            // attributes are replaced afterwards. The inner block ends the file object's life
            // before the editor opens the same file.
            file.SetAttribute(0, Text(c.family));
            file.SetAttribute(8, Text(c.family));
            catalogue.AddKnownApplication(Text(c.family));
            ASSERT_TRUE(file.Commit());
        }
        ASSERT_NE(OpenConditions(name), nullptr);
        // Shows that the family reached the opened conditions, so that a wrong page below can be
        // put down to the choice of template.
        EXPECT_EQ(conditions->GetSubsetFile()->GetAttribute(8), Text(c.family));
        Editor* page = OpenPage(1274, c.page);
        ASSERT_NE(page, nullptr) << c.family;
        if (c.page == CMercuryEditor::kPlainTemplate)
            Snapshot(*editor->GetContainer()->GetChildContainer(0), "mercury_editor_plain.png");
        // This leaves the fixture's conditions and editor pointers dangling until OpenConditions()
        // sets them again in the next pass.
        editor->GetContainer()->DestroyWindow();
        NPlatform::ProcessUiEvents();
    }
}

// --- evacuation -----------------------------------------------------------------------------------

TEST_F(ConditionPagesTest, EvacuationPresetsShowTheirValuesAndCustomKeepsTheGauge) {
    WriteConditions("e.anc", [](CT2AnalysisCond& c) {
        c.m_evacuation.SetChoice(EVAC_CUSTOM);
        c.m_evacuation.SetEvacRate(7.0);
        c.m_evacuation.SetFastCrossover(4000.0);
        c.m_evacuation.SetEvacPressure(100.0);
        c.m_evacuation.SetEvacTime(60);
        c.m_evacuation.SetGauge(CROSSOVER_PRESSURE);
    });
    ASSERT_NE(OpenConditions("e.anc"), nullptr);
    Editor* page = OpenPage(103, CLPEvacEditor::kTemplate);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Trimmed(page->GetDlgItem(1401)->GetWindowText()), u"7.0");
    // The gauge in use decides which crossover field is open: 2337 for the pressure gauge, 2339
    // for the one that button 2334 picks.
    EXPECT_TRUE(PageEnabled(*page, 2337));
    EXPECT_FALSE(PageEnabled(*page, 2339));
    const auto click = [&](int id) {
        NPlatform::SimulateClick(page->GetDlgItem(id));
        NPlatform::ProcessUiEvents();
    };
    click(2334);
    EXPECT_FALSE(PageEnabled(*page, 2337));
    EXPECT_TRUE(PageEnabled(*page, 2339));
    // A preset shows its own 3.0, 900, 50 and 5 in place of the stored 7, 4000, 100 and 60, and
    // locks the values and the gauge choice.
    click(2330);
    EXPECT_EQ(Trimmed(page->GetDlgItem(1401)->GetWindowText()), u"3.0");
    EXPECT_EQ(Trimmed(page->GetDlgItem(1407)->GetWindowText()), u"900");
    EXPECT_EQ(Trimmed(page->GetDlgItem(1410)->GetWindowText()), u"50");
    EXPECT_EQ(Trimmed(page->GetDlgItem(1413)->GetWindowText()), u"5");
    for (int id : {1401, 2333, 2337, 2339, 1407, 1410, 1413})
        EXPECT_FALSE(PageEnabled(*page, id)) << id;
    Snapshot(*editor->GetContainer()->GetChildContainer(0), "evacuation_editor.png");
    click(2332);
    auto* none = dynamic_cast<CButton*>(page->GetDlgItem(2335));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetCheck(), BST_CHECKED) << "the preset's gauge stays";
    // Choosing the preset on the page has changed the stored gauge, so going back to custom does
    // not bring back the gauge picked earlier. Without a gauge both crossover fields stay off,
    // while the rate can be edited again.
    EXPECT_EQ(conditions->m_evacuation.GetStoredGauge(), CROSSOVER_NONE);
    EXPECT_FALSE(PageEnabled(*page, 2337));
    EXPECT_FALSE(PageEnabled(*page, 2339));
    EXPECT_TRUE(PageEnabled(*page, 1401));
    click(2333);
    EXPECT_TRUE(PageEnabled(*page, 2337));
}

// --- Reverberi ------------------------------------------------------------------------------------

class ReverberiPageTest : public ConditionPagesTest {
protected:
    // The active unit is process-wide, so it is saved before it is changed and put back in
    // TearDown(). Unit 2 words pore sizes as diameters, which the tests count on, and is set
    // before the page opens.
    void SetUp() override {
        m_circleUnit = CBaseUnits::Instance().GetActiveUnit(CircleArea_T::Instance());
        CBaseUnits::Instance().SetActiveUnit(CircleArea_T::Instance(), 2);
        WriteConditions("r.anc", [](CT2AnalysisCond& c) { c.m_reverberiMode = 1; });
        ASSERT_NE(OpenConditions("r.anc"), nullptr);
        page = OpenPage(3142, CReverberiEditor::kTemplate);
        ASSERT_NE(page, nullptr);
    }
    // googletest runs this even when SetUp() ends in a fatal failure, so the unit doesn't leak
    // into other tests.
    void TearDown() override { CBaseUnits::Instance().SetActiveUnit(CircleArea_T::Instance(), m_circleUnit); }

    // A fatal failure in SetUp() skips the test body, so the tests use this without a null check.
    Editor* page = nullptr;

private:
    short m_circleUnit = 2;
};

TEST_F(ReverberiPageTest, RangeTextIsThePressuresOfTheLargestAndSmallestPore) {
    // Pressure and pore size run opposite ways: the largest pore gives the low end of the range
    // and the smallest gives the high end. Swapping them would turn the text round, which the last
    // comparison guards against.
    const DT2Pressure low = conditions->PoreSizeToPressure(conditions->GetReverberiMaxPoreSize(), false);
    const DT2Pressure high = conditions->PoreSizeToPressure(conditions->GetReverberiMinPoreSize(), true);
    const CStr expected(FormatFromResource(CReverberiEditor::kRangeText) %
                        low.FormatForEdit().Trim().ToWide() % high.FormatForEdit().Trim().ToWide() %
                        low.GetUnitsLabel().ToWide());
    EXPECT_EQ(CStr(page->GetDlgItem(3154)->GetWindowText()), expected);
    EXPECT_LT(low.GetValue(), high.GetValue());
    Snapshot(*editor->GetContainer()->GetChildContainer(0), "reverberi_editor.png");
}

TEST_F(ReverberiPageTest, MinimumAboveTheMaximumIsMarked) {
    auto* minimum = dynamic_cast<CMMNumericEditField<double>*>(page->FindField(3144));
    ASSERT_NE(minimum, nullptr);
    // Moving the focus to 3153 ends each entry. The maximum goes in first, so that the minimum is
    // judged against 100: 500 is marked with a warning, and 100 clears it.
    TypeInto(*page, 3148, u"100");
    FocusControl(*page, 3153);
    TypeInto(*page, 3144, u"500");
    FocusControl(*page, 3153);
    EXPECT_EQ(minimum->GetErrorCode(), FIELD_ERROR_WARNING);
    TypeInto(*page, 3144, u"100");
    FocusControl(*page, 3153);
    EXPECT_EQ(minimum->GetErrorCode(), FIELD_ERROR_NONE) << "equal sizes are accepted";
}

TEST_F(ReverberiPageTest, UnitChangeSwapsThePoreDimensionWord) {
    EXPECT_NE(page->GetDlgItem(3146)->GetWindowText().find(u"diameter"), std::u16string::npos);
    // The page is open while the unit changes, and its labels have to follow without being
    // reopened or refreshed by the test.
    CBaseUnits::Instance().SetActiveUnit(CircleArea_T::Instance(), 3);
    EXPECT_NE(page->GetDlgItem(3146)->GetWindowText().find(u"radius"), std::u16string::npos);
    EXPECT_NE(page->GetDlgItem(3147)->GetWindowText().find(u"radius"), std::u16string::npos);
    CBaseUnits::Instance().SetActiveUnit(CircleArea_T::Instance(), 2);
    EXPECT_NE(page->GetDlgItem(3146)->GetWindowText().find(u"diameter"), std::u16string::npos);
}

// --- read-only windows ----------------------------------------------------------------------------

struct SReadOnlyCase {
    const char* name;
    // Decides which page the test builds; the conditions page itself needs no child frame.
    UINT templateId;
};

class ReadOnlyPagesTest : public ConditionPagesTest, public testing::WithParamInterface<SReadOnlyCase> {};

TEST_P(ReadOnlyPagesTest, NothingIsEverEnabled) {
    const SReadOnlyCase& c = GetParam();
    // Mode 1 and the custom choice are set because they open fields in an editable window; a
    // preset would lock the evacuation values by itself and prove nothing about read-only.
    WriteConditions("ro.anc", [](CT2AnalysisCond& cond) {
        cond.m_reverberiMode = 1;
        cond.m_evacuation.SetChoice(EVAC_CUSTOM);
    });
    // Has to exist before the editor opens, so that it can answer the editor's status question.
    CStatusHolder run(&catalogue, Spec("ro.anc"), 0);
    CContainer* container = OpenConditions("ro.anc", true);
    ASSERT_NE(container, nullptr);
    ASSERT_TRUE(container->IsReadOnly());
    Editor* page = editor;
    if (c.templateId != CAnlCondEditor::kTemplate) {
        // The page is built directly in a child frame, because OpenPage() would depend on a button
        // of the read-only conditions page.
        const int index = container->AddChildContainer(editor, nullptr);
        ASSERT_GE(index, 0);
        CContainer* child = container->GetChildContainer(index);
        Hub* hub = conditions->GetHub();
        const CFileSpec& spec = conditions->GetFileSpec();
        if (c.templateId == CMercuryEditor::kTableTemplate)
            page = new CMercuryEditor(c.templateId, conditions->m_mercury.get(), child, hub, spec);
        else if (c.templateId == CLPEvacEditor::kTemplate)
            page = new CLPEvacEditor(&conditions->m_evacuation, child, hub, spec);
        else
            page = new CReverberiEditor(conditions->m_reverberi.get(), conditions, child, hub, spec);
        container->ActivateChildContainer(index);
    }
    // Goes through the page's registered fields; a field may have no control. A grid is also
    // checked for being editable, since a disabled window alone doesn't show that.
    const auto expectAllDisabled = [&](const char* when) {
        for (int i = 0; i < page->GetFieldCount(); ++i) {
            CMMField* field = page->GetFieldAt(i);
            CWnd* control = field->GetControl();
            if (control) {
                EXPECT_FALSE(control->IsWindowEnabled())
                    << c.name << " " << when << " field " << field->GetControlId();
            }
            if (auto* grid = dynamic_cast<CMMGridField*>(field)) {
                EXPECT_FALSE(grid->IsEditable()) << c.name << " " << when;
            }
        }
    };
    // Attaching, refreshing and mode notices can each set the enabled states anew, so the check is
    // repeated after each one.
    expectAllDisabled("after attaching");
    container->RefreshAll();
    expectAllDisabled("after a refresh");
    page->RefreshAll();
    expectAllDisabled("after the page's refresh");
    run.Notice(0);
    expectAllDisabled("after a mode notice");
    // The enable rules are then called directly, because a rule that looks just at the conditions'
    // values would switch fields back on here.
    if (c.templateId == CAnlCondEditor::kTemplate) {
        editor->UpdateHighPressure();
        editor->UpdateScanMode();
        editor->RefreshMercurySummary();
        editor->UpdateEnables();
    }
    if (auto* mercury = dynamic_cast<CMercuryEditor*>(page)) {
        mercury->UpdateEnables();
    }
    if (auto* evacuation = dynamic_cast<CLPEvacEditor*>(page)) {
        evacuation->GetSubEditor()->LoadFields();
        evacuation->GetSubEditor()->UpdateEnables();
        evacuation->RefreshAll();
    }
    if (auto* reverberi = dynamic_cast<CReverberiEditor*>(page)) {
        reverberi->GetSizePair()->Refresh();
        reverberi->UpdatePressureRange();
    }
    expectAllDisabled("after the enable rules");
}

INSTANTIATE_TEST_SUITE_P(Pages, ReadOnlyPagesTest,
                         testing::Values(SReadOnlyCase{"conditions", CAnlCondEditor::kTemplate},
                                         SReadOnlyCase{"mercury", CMercuryEditor::kTableTemplate},
                                         SReadOnlyCase{"evacuation", CLPEvacEditor::kTemplate},
                                         SReadOnlyCase{"reverberi", CReverberiEditor::kTemplate}),
                         [](const testing::TestParamInfo<SReadOnlyCase>& info) {
                             // googletest makes this part of the test's name, so the case names
                             // must be unique and free of spaces and punctuation.
                             return std::string(info.param.name);
                         });

// --- the basic editor's combo ---------------------------------------------------------------------

TEST_F(ConditionPagesTest, BasicEditorComboLoadsAGoodFileAndLeavesABadOneAlone) {
    WriteConditions("good.anc", [](CT2AnalysisCond& c) { c.m_extraIntervalOn = 1; });
    // The record has the right type but unusable contents, so the load gets as far as reading it
    // before it fails.
    MakeFile("bad.anc", {{kAnalysisCondFileType, std::string("\x05\x01garbage", 9)}});
    WriteConditions("a.anc");
    ASSERT_NE(OpenConditions("a.anc"), nullptr);
    // The page owns its sub-editors.
    auto& sub = *new CNoviceAnlCondSubEditor(editor, conditions);
    // The whole record is kept as bytes, so that a change to whichever stored value shows up after
    // the failed load.
    const std::string before = [&] {
        std::ostringstream os(std::ios::binary);
        conditions->Write(os);
        return os.str();
    }();
    EXPECT_FALSE(sub.LoadFromFile(Spec("bad.anc")));
    std::ostringstream after(std::ios::binary);
    conditions->Write(after);
    // Compared inside EXPECT_TRUE so that a failure doesn't print two binary records.
    EXPECT_TRUE(after.str() == before);
    EXPECT_FALSE(editor->GetContainer()->IsModified());
    EXPECT_TRUE(sub.LoadFromFile(Spec("good.anc")));
    // The file opened for editing was written without this setting, so the 1 can have come from
    // good.anc alone.
    EXPECT_EQ(conditions->m_extraIntervalOn, 1);
    EXPECT_TRUE(Checked(1300)) << "the owner's frame is refreshed";
    EXPECT_TRUE(editor->GetContainer()->IsModified());
}

} // namespace
