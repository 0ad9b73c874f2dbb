// The method wizard: its pages and what Finish derives from the answers. The answers are kept in
// a plain record so that the derivations can be tried without the pages.
#include "sample/wizard/HgPoroMethodWizard.h"

#include "core/catalogue/FileSubsystem.h"
#include "core/catalogue/SubsetFactory.h"
#include "core/runtime/UserMessage.h"
#include "forms/editors/Container.h"
#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMRadioField.h"
#include "forms/files/FileSelectComboField.h"
#include "forms/files/FileTypeTable.h"
#include "forms/views/DialogFont.h"
#include "forms/wizard/MethodView.h"
#include "link/DT2Pressure.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/document/T2Sample.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "sample/report/T2ReportOptions.h"

#include <boost/format.hpp>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <system_error>
#include <utility>

namespace {

constexpr int kCreateOpenMode = 4;
constexpr int kPenetrometerReadMode = 3;
// The penetrometer files' kind in the file-type table (*.PEN).
constexpr int kPenetrometerKind = 6;
constexpr int kMorphologyFirst = 3120;
constexpr int kMorphologyLast = 3126;
constexpr int kMacroporeFirst = 3127;
constexpr int kMacroporeLast = 3128;
constexpr int kMesoporeFirst = 3129;
constexpr int kMesoporeLast = 3130;
constexpr int kExtrusionCheck = 3131;
constexpr int kReverberiCheck = 3132;
constexpr int kGraphsCheck = 3134;
constexpr int kSummaryControls[] = {3135, 3136, 3139};
const WCHAR* const kMethodMask = u"*.MTH";
// A sequence that meets only existing files gives up after this many numbers.
constexpr int kMaxNameTries = 1000;

CStr LoadText(UINT id) {
    return CStr(FormatFromResource(id));
}

bool IsNoPenetrometerText(const CStr& path) {
    return path.IsEmpty() || path == LoadText(CHgPoroMethodWizard::kNoPenetrometerString);
}

// A file the failed operation made (absent before) goes again.
void RemoveCreatedFile(const CFileSpec& spec, bool existedBefore) {
    // A file that was there before the operation belongs to the operator and must survive a failed
    // Finish.
    if (existedBefore || spec.GetPath().IsEmpty())
        return;
    // The error_code overload reports a failed removal here instead of throwing; the result is
    // ignored, so a file that cannot be removed simply stays.
    std::error_code error;
    std::filesystem::remove(std::filesystem::path(std::string(spec.GetPath().GetNarrow())), error);
}

// A check box that tells the wizard once its value is stored.
class CWatchedCheckField : public CMMCheckField {
public:
    CWatchedCheckField(int controlId, bool* value, std::function<void()> changed)
        : CMMCheckField(controlId, value), m_changed(std::move(changed)) {}
    int CommitChange() override {
        const int result = CMMCheckField::CommitChange();
        // Calling an empty std::function throws, so a field made without a callback has to be
        // tested for.
        if (m_changed)
            m_changed();
        return result;
    }

private:
    std::function<void()> m_changed;
};

// The penetrometer combo, telling the wizard when another entry is chosen.
class CWatchedFileCombo : public CFileSelectComboField {
public:
    CWatchedFileCombo(int controlId, CFileSelectorInfo* selector, CStr* path, const CStr& mask,
                      const CStr& noneText, std::function<void()> changed)
        : CFileSelectComboField(controlId, selector, path, mask, noneText, false, CStr()),
          m_changed(std::move(changed)) {}
    bool OnSelectionChanged() override {
        // The base class handles the new selection before the callback runs, because the callback
        // asks this combo which file is selected.
        const bool result = CFileSelectComboField::OnSelectionChanged();
        if (m_changed)
            m_changed();
        return result;
    }

private:
    std::function<void()> m_changed;
};

void ShowNotMade(const CFileSpec& spec) {
    PostUserMessage(CStr(FormatFromResource(CHgPoroMethodWizard::kNotMadeMessage) % spec.GetDisplayPath()));
}

} // namespace

CHgPoroMethodWizard::CHgPoroMethodWizard(IMethodFileServices* services)
    : CMethodWizard(kDefaultSampleType, services) {
    // The answer starts as the "none" text rather than empty, the same text the combo is given for
    // its "no file" entry. IsNoPenetrometerText accepts both forms.
    m_answers.penetrometerPath = LoadText(kNoPenetrometerString);
    m_comboPath = m_answers.penetrometerPath;
}

// --- what Finish derives ------------------------------------------------------------------

void CHgPoroMethodWizard::ApplyPenetrometerFile(CHgPoroMethod& method, const SMethodWizardAnswers& answers) {
    // Without a chosen file the new method keeps the penetrometer values it was created with.
    if (IsNoPenetrometerText(answers.penetrometerPath))
        return;
    CT2PenetrometerProp* penetrometer = method.GetPenetrometerProp();
    if (!penetrometer)
        return;
    const CFileSpec source(answers.penetrometerPath);
    if (!penetrometer->ReadFromFile(source, kPenetrometerReadMode)) {
        // What the read left stays; the operator learns that the file gave nothing.
        const int error = penetrometer->GetFileError();
        // A read can fail without leaving an error code; ENOENT then stands in, so that the
        // message never reports error 0.
        PostFileErrorMessage(error != 0 ? error : ENOENT, source);
    }
}

void CHgPoroMethodWizard::ApplyMorphology(CLPEvacuation& evacuation, const SMethodWizardAnswers& answers) {
    // Answers 0 and 5 select EVAC_PRESET_1; every other value, such as 1 or 4, selects
    // EVAC_PRESET_0.
    const bool secondPreset = answers.morphology == 0 || answers.morphology == 5;
    evacuation.SetChoice(secondPreset ? EVAC_PRESET_1 : EVAC_PRESET_0);
}

// Replaces all rows with two, or three when the extrusion row is wanted. For example,
// macroporeType 0, mesoporeType 1 and extrusionRow set give 23.0 with 11 points per decade, the
// formatter's maximum with 25, and then 23.0 again with 25.
void CHgPoroMethodWizard::BuildPressureTable(CT2PressureTable& table, const SMethodWizardAnswers& answers) {
    // Taken before the rows are removed, so that the value put back at the end is the one the
    // method came with.
    const double fill = table.GetFillPressure().GetValue();
    table.RemoveAll();
    CPressureEntry first;
    first.m_pressure.SetValue(answers.macroporeType == 0 ? 23.0 : 45.0);
    first.m_pointsPerDecade.SetValue(answers.macroporeType == 0 ? 11 : 25);
    CPressureEntry last;
    last.m_pressure.SetValue(DT2Pressure::Formatter().GetMaximum());
    last.m_pointsPerDecade.SetValue(answers.mesoporeType == 0 ? 11 : 25);
    table.AddRow(first);
    table.AddRow(last);
    if (answers.extrusionRow) {
        CPressureEntry extrusion;
        // The extrusion row goes back down to the first row's pressure but uses the point density
        // of the last row, so it follows both pore-size answers.
        extrusion.m_pressure.SetValue(first.m_pressure.GetValue());
        extrusion.m_pointsPerDecade.SetValue(last.m_pointsPerDecade.GetValue());
        table.AddRow(extrusion);
    }
    // The new method's own fill pressure stays. The low-pressure run ends at the first row: the
    // default table's last low-pressure row lies past these rows and would run the low-pressure
    // side up the whole table.
    table.SetFillPressure(fill);
    table.SetLastLPRow(0);
}

// Sets the enabled state and preset of the items already in the list, by kind; nothing is added,
// removed or reordered. A null list or a null item is passed over.
void CHgPoroMethodWizard::SetUpReportList(IReportListData* list, const SMethodWizardAnswers& answers) {
    if (!list)
        return;
    int graphNumber = 0;
    for (std::size_t i = 0; i < list->GetItemCount(); ++i) {
        IReportListItem* item = list->GetItem(i);
        if (!item)
            continue;
        switch (item->GetItemKind()) {
        case EPresetItemKind::PorosimetrySummary:
            item->SetEnabled(true);
            item->ApplyPreset(answers.summaryPreset ? 1 : 0);
            break;
        case EPresetItemKind::PorosimetryTable:
            item->SetEnabled(true);
            item->ApplyPreset(0);
            break;
        case EPresetItemKind::PorosimetryGraph:
            item->SetEnabled(answers.graphs);
            // The preset number counts the graphs in list order from 1, so three graphs get
            // presets 1, 2 and 3. The count also advances when graphs are disabled, so each one
            // still carries its own preset if the operator enables it later.
            item->ApplyPreset(++graphNumber);
            break;
        case EPresetItemKind::ReverberiReport:
            item->SetEnabled(answers.reverberiReport);
            item->ApplyPreset(0);
            break;
        // Items of other kinds keep the state they had in the new method.
        case EPresetItemKind::Other:
            break;
        }
    }
}

// Applies the answers to a method that is already bound to its file. Each part is skipped when the
// method lacks the object concerned, and a penetrometer file that cannot be read does not stop the
// remaining steps.
void CHgPoroMethodWizard::PrepareMethod(CHgPoroMethod& method, const SMethodWizardAnswers& answers) {
    method.GetIdControl().ResetFolder();
    ApplyPenetrometerFile(method, answers);
    if (CT2AnalysisCond* conditions = method.GetAnalysisCond()) {
        ApplyMorphology(conditions->m_evacuation, answers);
        BuildPressureTable(conditions->m_pressureTable, answers);
    }
    if (CT2ReportOptions* reports = method.GetReportOptions())
        SetUpReportList(reports->GetReportList(), answers);
}

// --- Finish -------------------------------------------------------------------------------

void CHgPoroMethodWizard::NameMethodFile(CFileSpec& spec) const {
    // A name the operator typed is kept as it is; only an empty name or a pattern such as *.MTH is
    // replaced by a generated one.
    if (!spec.GetName().IsEmpty() && !spec.HasWildcards())
        return;
    CFileSubsystem* files = GetFileSubsystem();
    // Null when there is no file subsystem or when the default object is not a sample; the names
    // then come from the loop counter alone.
    auto* defaults =
        dynamic_cast<CSampleBase*>(files ? files->GetDefaultObject(kDefaultSampleType) : nullptr);
    for (int attempt = 1; attempt <= kMaxNameTries; ++attempt) {
        CStr name;
        if (defaults) {
            // The sequence advances and is saved, so that no later sample or method takes the number.
            defaults->AssignSampleID(true, CStr());
            name = defaults->GetIdControl().FormatSequence();
        }
        // The fallback when the sequence yields nothing: the first attempt gives METHOD0001, and
        // if that file exists the second gives METHOD0002.
        if (name.IsEmpty())
            name = CStr(FormatFromText(u"METHOD%1$04d") % attempt);
        spec.SetName(name);
        spec.SetExtension(CStr(kMethodMask));
        // The extension is set before this test, so the full name of the future method file is
        // what gets checked.
        if (!spec.FileExists())
            return;
    }
}

// Runs in a fixed order: choose and name the file, create the document, apply the answers, open
// the editor, hand over ownership. Until the handover the local unique_ptr owns the document, and
// a failure after creation removes a file that was not there before.
bool CHgPoroMethodWizard::Finish() {
    CFileSpec spec;
    if (!ChooseMethodFile(spec))
        return false;
    NameMethodFile(spec);
    // Has to be asked before the document is created, since afterwards a file made by this call
    // could not be told from one that was already there.
    const bool existedBefore = spec.FileExists();
    std::unique_ptr<CCoordSubset> document =
        CreateCoordSubset(kMethodDocumentType, spec, kCreateOpenMode, false);
    auto* method = dynamic_cast<CHgPoroMethod*>(document.get());
    // The cast gives null both for a document that was not created and for one of another class,
    // so one test covers these cases and an unbound method.
    if (!method || !method->IsBound()) {
        document.reset();
        RemoveCreatedFile(spec, existedBefore);
        ShowNotMade(spec);
        return false;
    }
    // The answers are applied before the editor opens, so the editor starts on the finished
    // values.
    PrepareMethod(*method, m_answers);
    CContainer* window = method->OpenEditorFrame();
    if (!window) {
        // Released before the file goes, so that nothing holds it open.
        document.reset();
        RemoveCreatedFile(spec, existedBefore);
        ShowNotMade(spec);
        return true;
    }
    // The window owns the method from now on.
    window->SetOwnsDataObject(true);
    // The unique_ptr must let go here; otherwise it would delete the method on return while the
    // window still uses it.
    document.release();
    window->SetUntitled(true);
    return true;
}

// --- pages --------------------------------------------------------------------------------

bool CHgPoroMethodWizard::HasPageTemplate(UINT templateId) const {
    return MeasureDialogTemplate(templateId).ok;
}

CMethodView* CHgPoroMethodWizard::AddPage(UINT templateId) {
    // A null result tells the caller that the page is left out, and OnCreateChild then stops
    // adding the pages that follow.
    if (!HasPageTemplate(templateId))
        return nullptr;
    return new CMethodView(this, templateId);
}

// Builds the pages in order, each one only if the one before it exists. The fields are bound to
// members of m_answers by address, so the answers they store are what Finish later reads from the
// wizard. The first page is shown, while the others are created hidden.
bool CHgPoroMethodWizard::OnCreateChild() {
    CFileSpec target;
    // The spec filled here is local and not kept; Finish obtains its own.
    if (!ChooseMethodFile(target))
        return true;
    SetWindowText(LoadText(kCaptionString).c_str());

    CMethodView* first = AddPage(kMorphologyPage);
    if (!first)
        return false;
    first->AddField(new CMMRadioField(kMorphologyFirst, kMorphologyLast, &m_answers.morphology));
    first->AttachFields();

    CMethodView* second = AddPage(kPoreSizePage);
    if (second) {
        second->AddField(new CMMRadioField(kMacroporeFirst, kMacroporeLast, &m_answers.macroporeType));
        second->AddField(new CMMRadioField(kMesoporeFirst, kMesoporeLast, &m_answers.mesoporeType));
        second->AddField(new CMMCheckField(kExtrusionCheck, &m_answers.extrusionRow));
        second->AddField(new CMMCheckField(kReverberiCheck, &m_answers.reverberiReport));
        second->AttachFields();
        // Hidden at once, because the first page is the one made active below.
        second->ShowWindow(SW_HIDE);
    }

    m_reportPage = second ? AddPage(kReportPage) : nullptr;
    if (m_reportPage) {
        // The callback reads summaryPreset from the wizard, so it depends on the field having
        // stored the new value first.
        m_reportPage->AddField(new CWatchedCheckField(kSummaryCheck, &m_answers.summaryPreset,
                                                      [this] { UpdateSummaryControls(); }));
        m_reportPage->AddField(new CMMCheckField(kGraphsCheck, &m_answers.graphs));
        CFileSubsystem* files = GetFileSubsystem();
        // The selector stays null without a file subsystem; the combo is created all the same.
        CFileSelectorInfo* selector = files ? &files->FindSelectorInfo(kPenetrometerSelectorRecord) : nullptr;
        const FileDescriptor& descriptor = FindFileDescriptorByKind(kPenetrometerKind);
        m_penetrometerCombo =
            new CWatchedFileCombo(kPenetrometerCombo, selector, &m_comboPath, descriptor.mask,
                                  LoadText(kNoPenetrometerString), [this] { OnPenetrometerFileChanged(); });
        m_reportPage->AddField(m_penetrometerCombo);
        m_reportPage->AttachFields();
        m_reportPage->RefreshAll();
        // The refill chooses no entry: the wizard starts on "no file".
        m_penetrometerCombo->SetCurSel(0);
        m_reportPage->ShowWindow(SW_HIDE);
    }

    // Brings the dependent controls in line with the starting answer, before any click on the
    // check box. Without a report page it does nothing.
    UpdateSummaryControls();
    SetActiveView(first);
    FitToPage(first);
    ShowWindow(SW_SHOW);
    // Only the stacking order changes; the flags make the zero position and size be ignored.
    SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // Both later pages must exist for success. When one is missing, the pages that could be made
    // are already in place and the first is showing.
    return second && m_reportPage;
}

void CHgPoroMethodWizard::UpdateSummaryControls() {
    if (!m_reportPage)
        return;
    // These controls are shown only while the summary check is ticked; hiding them leaves the
    // stored answers unchanged.
    for (const int id : kSummaryControls)
        m_reportPage->ShowControl(id, m_answers.summaryPreset);
}

void CHgPoroMethodWizard::OnPenetrometerFileChanged() {
    if (!m_penetrometerCombo)
        return;
    CFileSpec chosen;
    // When the combo reports no selected file, the answer goes back to the "none" text, which
    // ApplyPenetrometerFile recognises and skips. A path chosen earlier therefore does not linger.
    m_answers.penetrometerPath = m_penetrometerCombo->GetSelectedFile(chosen, false)
                                     ? chosen.GetPath()
                                     : LoadText(kNoPenetrometerString);
}
