/*
 * Builds the basic view's report-options part: both controls work on the same options object, the
 * combo through the options, the section list directly on their list and variant.
 */
#include "service/editors/ScrReportOptNoviceSubEditor.h"

#include "forms/editors/MMIEditor.h"
#include "service/document/ScrReportOpt.h"
#include "service/editors/ScrEditorParts.h"
#include "service/editors/ScrRptListSubEdit.h"

CScrReportOptNoviceSubEditor::CScrReportOptNoviceSubEditor(CMMIEditor* editor, CScrReportOpt* options)
    : CSubEditor(editor) {
    m_combo = NScrEditorParts::AddPartFileCombo(*this, *editor, *options, kFileCombo, u"*.SRO");
    m_sections = new CScrRptListSubEdit(options->GetVariant(), editor, &options->GetList());
}
