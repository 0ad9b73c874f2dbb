/*
 * Builds the two basic-view blocks of a service test, one for the conditions and one for the
 * report options. Each first adds a combo over the part's stand-alone files and then the list that
 * edits the part's content. Choosing a file goes through ImportScrPart, which refreshes the
 * window, so the lists need no code here to follow an import.
 */
#include "service/editors/ScrNoviceSubEditors.h"

#include "core/storage/FileSpec.h"
#include "forms/editors/MMIEditor.h"
#include "sample/measured/editors/PartFileCombo.h"
#include "scripts/compiler/ScrAnlScript.h"
#include "service/document/ScrAnalysisCond.h"
#include "service/document/ScrReportOpt.h"
#include "service/editors/ScrEditorParts.h"
#include "service/editors/ScrPartImport.h"
#include "service/editors/ScrRptListSubEdit.h"

namespace {

// The service-test folder of the file subsystem's selectors.
constexpr int kScrTestFilesSelector = 3;

// A combo over the part's stand-alone files; a chosen file is read through the snapshot-guarded
// import, so that a failing read shows its error and changes nothing.
CPartFileCombo* AddScrPartCombo(CSubEditor& owner, CMMIEditor* editor, CScrSegmentSubset* part, int controlId,
                                const char16_t* baseMask, int variant) {
    // Both callbacks hold plain pointers, so the editor and the part must outlive the combo.
    auto* combo = new CPartFileCombo(
        controlId, kScrTestFilesSelector, NScrEditorParts::VariantMask(baseMask, variant),
        [part] { return part->GetText(); },
        [editor, part](const CFileSpec& spec) { return ImportScrPart(*editor, *part, spec); });
    if (!owner.AddField(combo))
        return nullptr;
    editor->AddModeField(combo, NScrEditorParts::kNameMask);
    return combo;
}

} // namespace

CScrAnalysisCondNoviceSubEditor::CScrAnalysisCondNoviceSubEditor(CMMIEditor* editor,
                                                                 CScrAnalysisCond* conditions,
                                                                 bool stepsEditable)
    : CSubEditor(editor) {
    m_combo = AddScrPartCombo(*this, editor, conditions, kFileCombo, u"*.SAC", conditions->GetVariant());
    m_steps = conditions->GetScript().CreateSubedit(editor, stepsEditable);
}

CScrReportOptNoviceSubEditor::CScrReportOptNoviceSubEditor(CMMIEditor* editor, CScrReportOpt* options)
    : CSubEditor(editor) {
    // The part's own variant picks the mask: variant 1 lists "*.SRO-067" files.
    m_combo = AddScrPartCombo(*this, editor, options, kFileCombo, u"*.SRO", options->GetVariant());
    // Works directly on the options' list, not on a copy.
    m_sections = new CScrRptListSubEdit(options->GetVariant(), editor, &options->GetList());
}
