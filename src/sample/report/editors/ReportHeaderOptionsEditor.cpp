/*
 * Edits the header part of the report parameters: a text and a logo file with its size, each group
 * governed by a check box. The fields are bound to the addresses of the parameters' members, so
 * the parameters must outlive the page. The constructor attaches the data object, adds the fields,
 * attaches them and refreshes. Each refresh and each check click ends in UpdateEnables, which
 * works out the enabled states from the flags, not from the controls.
 */
#include "sample/report/editors/ReportHeaderOptionsEditor.h"

#include "forms/editors/Container.h"
#include "forms/fields/MMButtonField.h"
#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/fields/MMTextEditField.h"
#include "forms/files/FileSelector.h"
#include "sample/conditions/editors/ReadOnlyPage.h"
#include "sample/report/T2ReportOptions.h"
#include "sample/report/T2ReportParams.h"
#include "sample/report/editors/ReportOptsEditor.h"

namespace {

enum EControl : int {
    ID_SHOW_TEXT = 121,
    ID_TEXT = 122,
    ID_SHOW_LOGO = 123,
    ID_LOGO_FILE = 124,
    ID_BROWSE = 125,
    ID_LOGO_WIDTH = 127,
    ID_LOGO_HEIGHT = 130,
};

constexpr int kHeaderTextLimit = 51;
constexpr int kLogoFileLimit = 41;

// Runs inside the base class initializer, before the constructor body could test anything, so a
// missing owner or missing options must give null here. SpecOf answers the same cases with the
// null spec.
Hub* HubOf(CReportOptsEditor* owner) {
    CT2ReportOptions* options = owner ? owner->GetOptions() : nullptr;
    return options ? options->GetHub() : nullptr;
}

CFileSpec SpecOf(CReportOptsEditor* owner) {
    CT2ReportOptions* options = owner ? owner->GetOptions() : nullptr;
    return options ? options->GetFileSpec() : CFileSpec::NullSpec();
}

} // namespace

CReportHeaderOptionsEditor::CReportHeaderOptionsEditor(CT2ReportParams* params, CReportOptsEditor* owner,
                                                       UINT templateId, CContainer* container)
    : CMMIEditor(templateId, container, params, HubOf(owner), SpecOf(owner)), m_params(params) {
    AttachDataObject();
    // The flags are 0 or 1: their bits read the same as a signed word.
    auto* showText = new CMMCheckField(ID_SHOW_TEXT, reinterpret_cast<short*>(&params->showHeaderText));
    // The click is subscribed only when the form has accepted the field.
    if (AddField(showText))
        showText->Subscribe(this, &CReportHeaderOptionsEditor::OnCheckClicked, FIELD_EVENT_CLICK,
                            ID_SHOW_TEXT, ID_SHOW_TEXT);
    AddField(new CMMTextEditField(ID_TEXT, &params->headerText, kHeaderTextLimit));
    auto* showLogo = new CMMCheckField(ID_SHOW_LOGO, reinterpret_cast<short*>(&params->showLogo));
    if (AddField(showLogo))
        showLogo->Subscribe(this, &CReportHeaderOptionsEditor::OnCheckClicked, FIELD_EVENT_CLICK,
                            ID_SHOW_LOGO, ID_SHOW_LOGO);
    AddField(new CMMTextEditField(ID_LOGO_FILE, &params->logoFile, kLogoFileLimit));
    auto* browse = new CMMButtonField(ID_BROWSE);
    if (AddField(browse))
        browse->Subscribe(this, &CReportHeaderOptionsEditor::OnBrowseClicked, FIELD_EVENT_CLICK, ID_BROWSE,
                          ID_BROWSE);
    AddField(new CMMNumericEditField<double>(ID_LOGO_HEIGHT, &params->logoHeight, 131, 132));
    AddField(new CMMNumericEditField<double>(ID_LOGO_WIDTH, &params->logoWidth, 128, 129));
    AttachFields();
    RefreshAll();
}

CReportHeaderOptionsEditor::~CReportHeaderOptionsEditor() = default;

void CReportHeaderOptionsEditor::RefreshAll() {
    CMMIEditor::RefreshAll();
    UpdateEnables();
}

void CReportHeaderOptionsEditor::UpdateEnables() {
    // In a writable window with showHeaderText 1 and showLogo 0, the text field is enabled and the
    // four logo controls are disabled. In a read-only window both results are false whatever the
    // flags say.
    const bool readOnly = IsInReadOnlyWindow(*this);
    const bool text = !readOnly && m_params->showHeaderText != 0;
    const bool logo = !readOnly && m_params->showLogo != 0;
    for (int id : {int(ID_SHOW_TEXT), int(ID_SHOW_LOGO)})
        if (CMMField* field = FindField(id))
            field->Enable(!readOnly);
    if (CMMField* field = FindField(ID_TEXT))
        field->Enable(text);
    for (int id : {int(ID_LOGO_FILE), int(ID_BROWSE), int(ID_LOGO_HEIGHT), int(ID_LOGO_WIDTH)})
        if (CMMField* field = FindField(id))
            field->Enable(logo);
    KeepReadOnly(*this);
}

void CReportHeaderOptionsEditor::BrowseForLogo() {
    const CFileSpec chosen = BrowseForPictureFile(CFileSpec::NullSpec());
    // An empty path means that nothing was chosen: the present logo stays and the page is not
    // marked modified.
    if (chosen.GetPath().IsEmpty())
        return;
    m_params->logoFile = chosen.GetPath();
    // The path was written to the parameters without going through the field, so the field has to
    // read it again and the page has to be marked modified explicitly.
    if (CMMField* field = FindField(ID_LOGO_FILE))
        field->Refresh();
    SetModified(true);
}

INT CReportHeaderOptionsEditor::OnCheckClicked(zEvent* /*event*/) {
    // UpdateEnables reads the bound flags, so the check box must have stored its new state before
    // this handler runs.
    UpdateEnables();
    return 0;
}

INT CReportHeaderOptionsEditor::OnBrowseClicked(zEvent* /*event*/) {
    BrowseForLogo();
    return 1;
}
