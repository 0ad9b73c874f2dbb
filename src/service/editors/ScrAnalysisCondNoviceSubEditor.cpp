/*
 * Puts together the conditions' share of a form: a file combo, which stays null if the form lacks
 * its control, and the script's step list, created in either case with the caller's edit
 * permission.
 */
#include "service/editors/ScrAnalysisCondNoviceSubEditor.h"

#include "forms/editors/MMIEditor.h"
#include "scripts/compiler/ScrAnlScript.h"
#include "service/document/ScrAnalysisCond.h"
#include "service/editors/ScrEditorParts.h"

CScrAnalysisCondNoviceSubEditor::CScrAnalysisCondNoviceSubEditor(CMMIEditor* editor,
                                                                 CScrAnalysisCond* conditions,
                                                                 bool stepsEditable)
    : CSubEditor(editor) {
    m_combo = NScrEditorParts::AddPartFileCombo(*this, *editor, *conditions, kFileCombo, u"*.SAC");
    m_steps = conditions->GetScript().CreateSubedit(editor, stepsEditable);
}
