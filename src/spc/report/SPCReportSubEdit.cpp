/*
 * Connects the controls shared by the SPC report editors to the report's own members. The
 * constructor builds fields that point straight into the report, so there is no separate copy to
 * transfer; the three button handlers then act on the same object. Where a handler changes the
 * report behind a field's back, it must refresh that field itself. The report therefore has to
 * outlive the fields.
 */
#include "spc/report/SPCReportSubEdit.h"

#include "core/catalogue/FileSubsystem.h"
#include "forms/fields/MMButtonField.h"
#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/fields/MMTextEditField.h"
#include "forms/files/FileSelector.h"
#include "forms/files/FileTypeTable.h"
#include "forms/views/MMBaseView.h"
#include "reportsys/gui/dest/ReportDestSubEditor.h"
#include "spc/report/SPCReport.h"
#include "spc/variables/SPCVarList.h"

#include <boost/format.hpp>

#include <initializer_list>

namespace {

constexpr int kLogoSelectorRecord = 1;
constexpr int kLogoSelectorInfo = 7;
constexpr const char16_t* kLogoMask = u"*.BMP";

// Null for a missing view, and for a view that is not a window.
CWnd* OwnerWindow(CMMBaseView* view) {
    return dynamic_cast<CWnd*>(view);
}

} // namespace

CSPCReportSubEdit::CSPCReportSubEdit(CMMBaseView* view, CSPCReport* report)
    : CSubEditor(view), m_report(report) {
    // Copied before the wildcard name is replaced below, so that the copy still has the
    // destination as it was stored.
    report->keptDestination = report->destination;
    CFileSpec file = report->destination.GetFileSpec();
    if (file.HasWildcards()) {
        file.SetNameFromPath(CStr(kDefaultReportName));
        report->destination.SetFileSpec(file);
    }
    // Created after the name has been settled, so that the destination's fields start from the
    // final file spec.
    m_destination = report->destination.CreateSubEditor(view);
    if (m_destination)
        m_destination->SetupFileField(false);

    AddField(new CMMCheckField(kValueTable, &report->valueTable));
    AddField(new CMMCheckField(kRecalculate, &report->recalculate));
    auto* showTitle = new CMMCheckField(kShowTitle, &report->showTitle);
    auto* title = new CMMTextEditField(kTitle, &report->EditableTitle(), kTitleLimit);
    auto* showLogo = new CMMCheckField(kShowLogo, &report->showLogo);
    // Kept as a member because OnBrowseLogo has to refresh it after changing the text.
    m_logoField = new CMMTextEditField(kLogoFile, &report->logoFile, kLogoLimit);
    auto* height = new CMMNumericEditField<double>(kLogoHeight, &report->logoHeight, 1133, 1136);
    auto* width = new CMMNumericEditField<double>(kLogoWidth, &report->logoWidth, 1113, 1130);
    AddField(showTitle);
    if (AddField(title) && view)
        view->SetCurrentField(title);
    AddField(showLogo);
    AddField(m_logoField);
    AddButton(kBrowseLogo, &CSPCReportSubEdit::OnBrowseLogo);
    AddField(height);
    AddField(width);
    showTitle->EnableWhenChecked(title, true);
    // The fields are looked up by id because AddButton does not hand the browse button back. The
    // loop has to follow the calls that add these controls, since an id that is not found is
    // passed over.
    for (int id : {kLogoFile, kBrowseLogo, kLogoHeight, kLogoWidth}) {
        if (CMMField* field = FindField(id))
            showLogo->EnableWhenChecked(field, true);
    }
    AddButton(kSelectSamples, &CSPCReportSubEdit::OnSelectSamples);
    AddButton(kSave, &CSPCReportSubEdit::OnSave);
}

// The handler is subscribed only when the field was accepted.
void CSPCReportSubEdit::AddButton(int controlId, INT (CSPCReportSubEdit::*handler)(zEvent*)) {
    auto* button = new CMMButtonField(controlId);
    if (AddField(button))
        button->Subscribe(this, handler, FIELD_EVENT_CLICK, static_cast<DWORD>(controlId),
                          static_cast<DWORD>(controlId));
}

INT CSPCReportSubEdit::OnSelectSamples(zEvent* /*event*/) {
    CStr caption = m_report->GetVariableList().GetTitleText();
    caption += CStr(FormatFromResource(kIdsSamplesCaption) % m_report->GetTypeName());
    CSPCSampleList& samples = m_report->GetSamples();
    // A cancelled selection leaves the sample list alone, and so the destination too.
    if (!samples.SelectSamples(caption, OwnerWindow(GetOwner())))
        return 1;
    if (samples.GetSampleCount() > 0 && m_destination) {
        // The report goes beside the samples; the name the user gave it stays.
        CFileSpec file = m_report->destination.GetFileSpec();
        // Entry 0 serves in both modes: it is either a chosen sample or, in folder mode, the
        // folder entry, whose folder is the chosen one.
        file.SetFolder(samples.GetSampleFile(0).GetFolder());
        m_report->destination.SetFileSpec(file);
        m_destination->Refresh();
    }
    return 1;
}

INT CSPCReportSubEdit::OnSave(zEvent* /*event*/) {
    // A destination with errors stops the save before the file is touched. The result of the save
    // itself is not needed here, because SaveDefinition tells the user about a failure.
    if (m_destination) {
        m_destination->ValidateFileFields();
        if (m_destination->HasAnyError())
            return 1;
    }
    m_report->SaveDefinition();
    return 1;
}

INT CSPCReportSubEdit::OnBrowseLogo(zEvent* /*event*/) {
    const FileTypeRecord* shared = FindFileTypeRecord(kLogoSelectorRecord);
    if (!shared)
        return 1;
    // A copy, so that the caption, mask and flags set here do not reach the shared table entry.
    FileTypeRecord record = *shared;
    record.title = CStr(kIdsLogoCaption);
    record.mask = CStr(kLogoMask);
    record.multiSelect = 0;
    record.mustExist = 1;
    // Without the file subsystem there is no remembered folder, and the selector starts from the
    // bare mask.
    CFileSelectorInfo* info = nullptr;
    CFileSpec start{CStr(kLogoMask)};
    if (CFileSubsystem* files = GetFileSubsystem()) {
        info = &files->FindSelectorInfo(kLogoSelectorInfo);
        start.SetFolder(info->GetFolder());
    }
    CFileSelector selector(record, start.GetPath(), info, 0, CStr(), OwnerWindow(GetOwner()));
    // Cancel or an empty path keeps the present logo.
    if (!selector.Run() || selector.GetSelectedPath().IsEmpty())
        return 1;
    // The text is set past its field, so the field is refreshed and the view marked as modified by
    // hand.
    m_report->logoFile = selector.GetSelectedPath();
    m_logoField->Refresh();
    if (GetOwner())
        GetOwner()->SetModified(true);
    return 1;
}
