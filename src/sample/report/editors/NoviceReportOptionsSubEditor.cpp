/*
 * Offers one file combo on the owner's form and loads the report options from the file picked
 * there. The constructor builds the combo and has the owner attach it; a pick comes back through
 * the callback to LoadFromFile, which then has the owner's pages show the new options.
 */
#include "sample/report/editors/NoviceReportOptionsSubEditor.h"

#include "forms/editors/Container.h"
#include "forms/editors/Editor.h"
#include "forms/views/MMBaseView.h"
#include "sample/conditions/editors/CondFileCombo.h"
#include "sample/report/T2ReportOptions.h"

namespace {
// The file subsystem's record of the parameter files ("param"), the group of the report-options
// files: where Save As puts them.
constexpr int kReportOptionsSelector = 7;
} // namespace

CNoviceReportOptionsSubEditor::CNoviceReportOptionsSubEditor(CMMBaseView* owner, CT2ReportOptions* options)
    : CSubEditor(owner), m_options(options), m_fileName(options->GetFileSpec().GetPath()) {
    auto* combo = new CCondFileCombo(kCombo, kReportOptionsSelector, CStr(u"*.RPO"), &m_fileName,
                                     [this](const CFileSpec& spec) { return LoadFromFile(spec); });
    if (!AddField(combo))
        return;
    owner->AddModeField(combo, kRunMask);
    owner->AttachFields();
    combo->Refresh();
}

bool CNoviceReportOptionsSubEditor::LoadFromFile(const CFileSpec& spec) {
    // The load comes first and its failure ends the call, so the pages are shown again only after
    // the options have really been replaced.
    if (!m_options || !LoadSubsetFromFile(*m_options, spec))
        return false;
    return ShowLoadedPart(GetOwner());
}
