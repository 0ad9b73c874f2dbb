/*
 * Builds the summary's main settings page and opens its detail pages. The constructor binds check
 * boxes and pressure fields directly to the summary's own members, subscribes the buttons to
 * OnButton, and attaches the fields once they have been added. OnButton picks the target from the
 * clicked control's id and opens it under the root container. Those pages edit the same summary
 * through pointers, so it must outlive them. A pass/fail page also keeps a pointer to this page to
 * have the test labels reworded, and the destructor cuts that link.
 */
#include "hgreports/summary/HGSummaryEditor.h"

#include "forms/editors/Container.h"
#include "forms/fields/MMButtonField.h"
#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/views/EventServer.h"
#include "hgreports/summary/HGSummaryPassFailEditor.h"
#include "hgreports/summary/PeakTableEditor.h"
#include "hgreports/summary/PorosimetrySummary.h"
#include "hgreports/summary/SummaryEditorPages.h"
#include "hgreports/summary/SummaryIds.h"
#include "hgreports/summary/SummaryRowEditors.h"
#include "platform/window/Wnd.h"
#include "sample/conditions/editors/ReadOnlyPage.h"

namespace {

enum EControl : int {
    ID_TOTAL_VOLUME = 204,
    ID_PORE_AREA = 205,
    ID_MEDIANS = 206,
    ID_AVERAGE = 207,
    ID_BULK_DENSITY = 208,
    ID_APPARENT_DENSITY = 209,
    ID_POROSITY = 210,
    ID_BULK_PRESSURE = 213,
    ID_BULK_UNITS = 214,
    ID_APPARENT_PRESSURE = 234,
    ID_APPARENT_UNITS = 236,
    ID_GRAPH = 2360,
    ID_GRAPH_BUTTON = 2361,
    ID_TABLE_1 = 2362,
    ID_TABLE_1_BUTTON = 2363,
    ID_PEAKS = 2368,
    ID_PEAKS_BUTTON = 2369,
    ID_PORE_STRUCTURE_BUTTON = 2370,
    ID_PHYSICAL_BUTTON = 2371,
};

// Lets a check field work on a WORD member in place. Signed and unsigned versions of one integer
// type may alias, so the cast is allowed.
short* Flag(WORD& value) {
    // The flags are 0 or 1: their bits read the same as a signed word.
    return reinterpret_cast<short*>(&value);
}

} // namespace

CHGSummaryEditor::CHGSummaryEditor(CPorosimetrySummary* summary, CContainer* container, UINT templateId)
    : CMMIEditor(templateId, container, summary, SummaryPageHub(container), SummaryPageFile(container)),
      m_summary(summary) {
    AttachDataObject();
    CPorosimetrySummary& s = *summary;
    AddField(new CMMCheckField(ID_TOTAL_VOLUME, Flag(s.showTotalVolume)));
    AddField(new CMMCheckField(ID_PORE_AREA, Flag(s.showPoreArea)));
    AddField(new CMMCheckField(ID_MEDIANS, Flag(s.showMedians)));
    AddField(new CMMCheckField(ID_AVERAGE, Flag(s.showAverage)));
    AddField(new CMMCheckField(ID_POROSITY, Flag(s.showPorosity)));
    auto* bulk = new CMMCheckField(ID_BULK_DENSITY, Flag(s.showBulkDensity));
    auto* bulkPressure =
        new CMMNumericEditField<double>(ID_BULK_PRESSURE, &s.bulkDensityPressure, 0, ID_BULK_UNITS);
    auto* apparent = new CMMCheckField(ID_APPARENT_DENSITY, Flag(s.showApparentDensity));
    auto* apparentPressure = new CMMNumericEditField<double>(ID_APPARENT_PRESSURE, &s.apparentDensityPressure,
                                                             0, ID_APPARENT_UNITS);
    for (CMMField* field : std::initializer_list<CMMField*>{bulk, bulkPressure, apparent, apparentPressure})
        AddField(field);
    // A reference pressure matters just for a density that is shown, so each pressure field
    // follows the state of its check box.
    bulk->EnableWhenChecked(bulkPressure, false);
    apparent->EnableWhenChecked(apparentPressure, false);
    AddField(new CMMCheckField(ID_GRAPH, Flag(s.showGraph)));
    // Box and button ids alternate: tables 0, 1 and 2 have boxes 2362, 2364 and 2366 and buttons
    // 2363, 2365 and 2367.
    for (int i = 0; i < 3; ++i)
        AddField(
            new CMMCheckField(ID_TABLE_1 + 2 * i, Flag(s.showIntervalTable[static_cast<std::size_t>(i)])));
    AddField(new CMMCheckField(ID_PEAKS, Flag(s.showPeakTable)));
    std::vector<int> buttons{ID_GRAPH_BUTTON,       ID_TABLE_1_BUTTON, ID_TABLE_1_BUTTON + 2,
                             ID_TABLE_1_BUTTON + 4, ID_PEAKS_BUTTON,   ID_PORE_STRUCTURE_BUTTON,
                             ID_PHYSICAL_BUTTON};
    // A test whose check box the template lacks gets no fields at all.
    for (int i = 0; i < 4; ++i) {
        if (!HasControl(kFirstTestBox + i))
            continue;
        auto* box = new CMMCheckField(kFirstTestBox + i, Flag(s.tests[static_cast<std::size_t>(i)].enabled));
        auto* button = new CMMButtonField(kFirstTestButton + i);
        AddField(box);
        // The click is subscribed with the button's own id as both ends of the range, and just
        // when AddField takes the button.
        if (AddField(button)) {
            button->Subscribe(this, &CHGSummaryEditor::OnButton, FIELD_EVENT_CLICK, kFirstTestButton + i,
                              kFirstTestButton + i);
            box->EnableWhenChecked(button, false);
        }
    }
    for (int id : buttons) {
        auto* button = new CMMButtonField(id);
        if (AddField(button))
            button->Subscribe(this, &CHGSummaryEditor::OnButton, FIELD_EVENT_CLICK, id, id);
    }
    AttachFields();
    UpdateTestTexts();
    RefreshAll();
}

CHGSummaryEditor::~CHGSummaryEditor() {
    // The test pages must not call back into a page that is gone.
    CContainer* container = GetContainer();
    CContainer* root = container ? container->GetRoot() : nullptr;
    // Test pages sit in child containers of the root, so each child is searched. The cast drops a
    // page of another type, and a missing root skips the loop.
    for (int i = 0; root && i < root->GetChildCount(); ++i) {
        CContainer* child = root->GetChildContainer(i);
        auto* page = child ? dynamic_cast<CHGSummaryPassFailEditor*>(child->FindPageByTemplate(
                                 static_cast<int>(CHGSummaryPassFailEditor::kTemplate)))
                           : nullptr;
        if (page)
            page->DetachOwner();
    }
}

bool CHGSummaryEditor::HasControl(int id) {
    // Without a window there is no template to ask, so the control counts as present and its
    // fields are still created.
    return !GetSafeHwnd() || GetDlgItem(id) != nullptr;
}

void CHGSummaryEditor::RefreshAll() {
    CMMIEditor::RefreshAll();
    KeepReadOnly(*this);
}

void CHGSummaryEditor::UpdateTestTexts() {
    if (!GetSafeHwnd())
        return;
    for (int i = 0; i < 4; ++i) {
        CWnd* box = GetDlgItem(kFirstTestBox + i);
        // Variable 3 takes the string three after IDS_PASSFAIL_VARIABLE. A number outside the
        // known variables leaves the label as it is.
        const int variable = m_summary->tests[static_cast<std::size_t>(i)].variable;
        if (box && variable >= 0 && variable < kPassFailVariableCount)
            box->SetWindowText(CStr(static_cast<UINT>(IDS_PASSFAIL_VARIABLE + variable)).Value());
    }
}

bool CHGSummaryEditor::OpenPassFailPage(int test) {
    CContainer* root = GetContainer() ? GetContainer()->GetRoot() : nullptr;
    // test must be 0 to 3, as it indexes the array directly. The page edits this record in place.
    CHGSummaryPassFail* record = &m_summary->tests[static_cast<std::size_t>(test)];
    return OpenSummaryPage(
        root, CHGSummaryPassFailEditor::kTemplate,
        [test](const Editor& page) {
            // The four test pages share one template, so the template alone cannot tell an open
            // page of test 0 from one of test 2.
            const auto* passFail = dynamic_cast<const CHGSummaryPassFailEditor*>(&page);
            return passFail && passFail->GetTestIndex() == test;
        },
        [this, record, test](CContainer* child) { new CHGSummaryPassFailEditor(record, test, this, child); });
}

bool CHGSummaryEditor::OpenPeakTablePage() {
    CContainer* root = GetContainer() ? GetContainer()->GetRoot() : nullptr;
    return OpenSummaryPage(root, CPeakTableEditor::kTemplate, {},
                           [this](CContainer* child) { new CPeakTableEditor(&m_summary->peakTable, child); });
}

bool CHGSummaryEditor::OpenPoreStructurePage() {
    CContainer* root = GetContainer() ? GetContainer()->GetRoot() : nullptr;
    return OpenSummaryPage(root, CPoreStructSummaryEditor::kTemplate, {}, [this](CContainer* child) {
        new CPoreStructSummaryEditor(&m_summary->poreStructRows, child);
    });
}

bool CHGSummaryEditor::OpenPhysicalPropertiesPage() {
    CContainer* root = GetContainer() ? GetContainer()->GetRoot() : nullptr;
    return OpenSummaryPage(root, CPhyPropSummaryEditor::kTemplate, {}, [this](CContainer* child) {
        new CPhyPropSummaryEditor(&m_summary->phyPropRows, child);
    });
}

INT CHGSummaryEditor::OnButton(zEvent* event) {
    // In a read-only window a click opens nothing, so no detail page can be reached from there to
    // edit the summary.
    if (!event || IsInReadOnlyWindow(*this))
        return 1;
    CContainer* root = GetContainer() ? GetContainer()->GetRoot() : nullptr;
    // Test buttons are 254 to 257, giving tests 0 to 3. Interval button 2365 gives (2365 - 2363) /
    // 2 = 1, the second table; the box ids 2364 and 2366 fall in that range too, but only buttons
    // are subscribed to this handler.
    const int id = static_cast<int>(event->id);
    if (id >= kFirstTestButton && id < kFirstTestButton + 4)
        OpenPassFailPage(id - kFirstTestButton);
    else if (id == ID_GRAPH_BUTTON)
        m_summary->graph.Edit(root);
    else if (id >= ID_TABLE_1_BUTTON && id <= ID_TABLE_1_BUTTON + 4)
        m_summary->intervalTables[static_cast<std::size_t>((id - ID_TABLE_1_BUTTON) / 2)].EditIntervals(
            root, (id - ID_TABLE_1_BUTTON) / 2);
    else if (id == ID_PEAKS_BUTTON)
        OpenPeakTablePage();
    else if (id == ID_PORE_STRUCTURE_BUTTON)
        OpenPoreStructurePage();
    else if (id == ID_PHYSICAL_BUTTON)
        OpenPhysicalPropertiesPage();
    return 1;
}
