/*
 * Builds the page that edits a set of report options: their name, the section list and the buttons
 * for files. Importing replaces the options as a whole, while adding sections opens a second
 * document for the time of the call and inserts its list into the current one. The status is
 * queried once on construction, renewed by hub notices and applied again after each refresh.
 */
#include "service/editors/ScrReportOptEditor.h"

#include "core/catalogue/Hub.h"
#include "forms/editors/Container.h"
#include "forms/fields/MMButtonField.h"
#include "forms/views/DialogFont.h"
#include "sample/info/SampleStatusMode.h"
#include "service/document/ScrReportOpt.h"
#include "service/editors/ScrEditorParts.h"
#include "service/editors/ScrPartImport.h"
#include "service/editors/ScrRptListSubEdit.h"

CScrReportOptEditor::CScrReportOptEditor(CScrReportOpt* options, CContainer* container)
    : CScrTestPageEditor(kTemplate, container, options, options->GetHub(), options->GetFileSpec()),
      m_options(options) {
    using namespace NScrEditorParts;
    if (auto* name = new CMMTextEditField(kName, &options->EditName(), 41); AddField(name))
        AddModeField(name, kNameMask);
    AddImportButton(kSectionsImportMask);
    // Subscribes only if the form accepted the button, and shares the import button's mode mask.
    if (auto* add = new CMMButtonField(kAddSectionsButton); AddField(add)) {
        AddModeField(add, kSectionsImportMask);
        add->Subscribe(this, &CScrReportOptEditor::OnAddSectionsClicked, FIELD_EVENT_CLICK,
                       kAddSectionsButton, kAddSectionsButton);
    }
    AddSaveAsButton();
    AttachFields();
    m_sections = new CScrRptListSubEdit(options->GetVariant(), this, &options->GetList());
    // The section list was created after the first call, so the fields are attached again.
    AttachFields();
    // Only the stored status matters here; the answer about editing steps is not used. It must be
    // set before RefreshAll applies it.
    ApplyStatus(*this, m_status);
    RefreshAll();
}

void CScrReportOptEditor::RefreshAll() {
    CMMIEditor::RefreshAll();
    ApplySampleMode(*this, m_status);
}

void CScrReportOptEditor::OnNotify(const CHubKey& key, CBaseRequest& event) {
    WORD status = 0;
    if (!IsStatusNotice(*this, key, event, status))
        return;
    m_status = status;
    ApplySampleMode(*this, m_status);
}

bool CScrReportOptEditor::OnImport() {
    using namespace NScrEditorParts;
    const int variant = m_options->GetVariant();
    CFileSpec chosen;
    if (!ChooseFile(GetWnd(), 4, kImportTitle, 2430,
                    {VariantMask(u"*.SRO", variant), VariantMask(u"*.SVT", variant)}, chosen))
        return false;
    return ImportScrPart(*this, *m_options, chosen);
}

bool CScrReportOptEditor::OnAddSections() {
    using namespace NScrEditorParts;
    const int variant = m_options->GetVariant();
    CFileSpec chosen;
    // Offers option files first and whole tests second, both in the variant's form.
    if (!ChooseFile(GetWnd(), 4, kAddSectionsTitle, 2432,
                    {VariantMask(u"*.SRO", variant), VariantMask(u"*.SVT", variant)}, chosen))
        return false;
    constexpr int kScrSourceMode = 3;
    // A local document, gone when the method returns; the page's own options are not read into, so
    // a failed read leaves them unchanged.
    CScrReportOpt source(variant, m_options->GetHub(), chosen, kScrSourceMode);
    // The source reports its own error, and nothing is inserted.
    if (!source.IsBound() || source.IsReadFailed()) {
        source.ReportFileError();
        return false;
    }
    if (m_sections)
        m_sections->InsertSectionsFrom(source.GetList());
    return true;
}

bool CScrReportOptEditor::OnSaveAs() {
    using namespace NScrEditorParts;
    CFileSpec chosen;
    // Record 16 lets the user type the name of a file that does not exist yet.
    if (!ChooseFile(GetWnd(), 16, kSaveAsTitle, 2422, {VariantMask(u"*.SRO", m_options->GetVariant())},
                    chosen))
        return false;
    return SaveScrPartAs(*this, *m_options, chosen);
}

INT CScrReportOptEditor::OnAddSectionsClicked(zEvent* /*event*/) {
    OnAddSections();
    // The click counts as handled even if the user cancelled or the file could not be read.
    return 1;
}

bool CreateScrReportOptEditor(CScrReportOpt& options, CContainer* container) {
    // The template is checked first, so no editor is constructed for a form that cannot be shown.
    if (!container || !MeasureDialogTemplate(CScrReportOptEditor::kTemplate).ok)
        return false;
    new CScrReportOptEditor(&options, container);
    return true;
}
