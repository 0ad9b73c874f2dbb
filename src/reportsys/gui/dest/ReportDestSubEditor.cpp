/*
 * Builds the fields of one report or export destination and writes the user's edits into it as
 * they happen. Copies, file type and output choice are bound straight to the destination's
 * members, while folder and name pass through text buffers that Validate merges into the file
 * spec. Typing a folder, committing a folder or name and changing the type all lead to Validate,
 * which works only while the output goes to a file. AddSwitch and SetupFileField tie enable rules
 * to fields the constructor made, and the form later deletes the editor before those fields.
 */
#include "reportsys/gui/dest/ReportDestSubEditor.h"

#include "core/catalogue/FileSubsystem.h"
#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMRadioField.h"
#include "forms/fields/MMSpinButtonField.h"
#include "forms/fields/MMStaticField.h"
#include "forms/fields/MMTextEditField.h"
#include "forms/files/DirSelectEditField.h"
#include "forms/lists/MMComboBoxTypedField.h"
#include "forms/views/MMBaseView.h"
#include "platform/window/Wnd.h"
#include "reportsys/gui/PdfOutput.h"
#include "reportsys/gui/dest/EnableTwoCond.h"
#include "reportsys/output/ReportDest.h"

namespace {

// The file type whose data folder a destination without a folder starts in.
constexpr int kSampleFileType = 625;
constexpr unsigned short kMinCopies = 1;
constexpr unsigned short kMaxCopies = 10;

// Holds a flag true for one scope and clears it on every way out. It sets false instead of the
// earlier value, so it must not be nested on the same flag.
class CFlagGuard {
public:
    explicit CFlagGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    ~CFlagGuard() { m_flag = false; }
    CFlagGuard(const CFlagGuard&) = delete;
    CFlagGuard& operator=(const CFlagGuard&) = delete;

private:
    bool& m_flag;
};

int CountStars(const CStr& text) {
    int count = 0;
    for (WCHAR ch : text.Value()) {
        if (ch == u'*')
            ++count;
    }
    return count;
}

// The name as typed, without the destination's own extension at its end and without folders.
CStr TypedStem(CStr text, const CStr& extension) {
    text.Trim();
    const int extLength = extension.GetLength();
    const int length = text.GetLength();
    // With the extension ".rep", "C:\out\Sales.REP" loses its last four characters whatever their
    // case, and the cut after the last slash at index 6 leaves "Sales". Text that is only the
    // extension gives an empty stem.
    if (extLength > 0 && length >= extLength && text.Right(extLength).CompareNoCase(extension) == 0)
        text = text.Left(length - extLength);
    // Either kind of slash counts. Without one both searches give -1 and the text is returned
    // whole.
    const int slash = std::max(text.ReverseFind(u'/'), text.ReverseFind(u'\\'));
    return slash >= 0 ? text.Right(text.GetLength() - slash - 1) : text;
}

// The folder field that also tells of the changes its own check refuses (a folder that does not
// exist raises no change event), so that the name field shows at once why no file can be written.
class CDestFolderField : public CMMDirSelectEditField {
public:
    CDestFolderField(int controlId, CStr* folder, CReportDestSubEditor* editor)
        : CMMDirSelectEditField(controlId, folder), m_editor(editor) {}

    BOOL OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        // The base class handles the message first, so the editor's check runs after the field's
        // own.
        const BOOL handled = CMMDirSelectEditField::OnChildNotify(msg, wParam, lParam, result);
        // m_notify is clear while the field writes its own text.
        if (msg == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && m_notify && m_editor)
            m_editor->OnFolderTyped();
        return handled;
    }

private:
    CReportDestSubEditor* m_editor;
};

void Repaint(CMMField* field) {
    if (CWnd* control = field ? field->GetControl() : nullptr)
        control->Invalidate();
}

} // namespace

CReportDestSubEditor* CReportDest::CreateSubEditor(CMMBaseView* form) {
    return new CReportDestSubEditor(form, this, true);
}

CExportDestSubEditor* CReportDest::CreateExportSubEditor(CMMBaseView* form) {
    return new CExportDestSubEditor(form, this);
}

CReportDestSubEditor::CReportDestSubEditor(CMMBaseView* form, CReportDest* destination, bool reportVariant)
    : CSubEditor(form), m_dest(destination), m_reportVariant(reportVariant) {
    if (!m_dest)
        return;
    CReportDest& dest = *m_dest;
    m_work = dest.m_fileSpec;
    // A destination without a folder gets the default one immediately, even if the user edits
    // nothing. Callers that want to undo this must copy the destination before creating the
    // editor. If no default is found, the folder stays empty.
    if (m_work.GetFolder().IsEmpty()) {
        CFileSubsystem* files = GetFileSubsystem();
        const CStr folder = files ? files->GetFileSelectorFolder(kSampleFileType) : CStr();
        if (!folder.IsEmpty()) {
            m_work.SetFolder(folder);
            dest.m_fileSpec = m_work;
        }
    }
    m_work.SetExtension(CStr(m_reportVariant ? u"*.rep" : u"*.xls"));
    m_folderText = m_work.GetFolder();
    m_nameText = m_work.GetName();

    m_folderField = Add(new CDestFolderField(Id(IDC_RDEST_FOLDER, IDC_XDEST_FOLDER), &m_folderText, this));
    if (m_folderField) {
        // Every change while typing comes through OnFolderTyped, a valid one included.
        const auto id = static_cast<DWORD>(m_folderField->GetControlId());
        m_folderField->Subscribe(this, &CReportDestSubEditor::ValidateFileFields, FIELD_EVENT_COMMITTED, id,
                                 id);
    }

    m_copiesField = Add(new CMMSpinButtonField<unsigned short>(
        Id(IDC_RDEST_COPIES, IDC_XDEST_COPIES), Id(IDC_RDEST_COPIES_EDIT, IDC_XDEST_COPIES_EDIT),
        &dest.m_copies));
    if (m_copiesField)
        m_copiesField->SetRange(kMinCopies, kMaxCopies);
    m_copiesLabel = Add(new CMMStaticField(Id(IDC_RDEST_COPIES_LABEL, IDC_XDEST_COPIES_LABEL)));

    // The export list has no entry for kExportRep, so that type is replaced before the list is
    // built and an entry can match the stored value.
    if (!m_reportVariant && dest.m_fileType == kExportRep)
        dest.m_fileType = kExportXls;
    m_typeField =
        Add(new CMMComboBoxTypedField<unsigned short>(Id(IDC_RDEST_TYPE, IDC_XDEST_TYPE), &dest.m_fileType));
    if (m_typeField) {
        const auto id = static_cast<DWORD>(m_typeField->GetControlId());
        m_typeField->Subscribe(this, &CReportDestSubEditor::OnFileTypeChanged, LIST_EVENT_SELECTION, id, id);
        const bool pdf = IsPdfAvailable();
        // The type doubles as the item's value, so the stored number does not depend on list
        // positions, which shift when the PDF entry is left out.
        for (WORD type = m_reportVariant ? kExportRep : kExportXls; type <= kExportTxt; ++type) {
            if (type == kExportPdf && !pdf)
                continue;
            m_typeField->AddItem(CStr(GetExportFileTypeNameId(type)), type, type == dest.m_fileType);
        }
    }

    m_destField = Add(new CMMRadioField(Id(IDC_RDEST_SCREEN, IDC_XDEST_SCREEN),
                                        Id(IDC_RDEST_FILE, IDC_XDEST_FILE), &dest.m_destination));
    m_groupLabel = Add(new CMMStaticField(Id(IDC_RDEST_GROUP_LABEL, IDC_XDEST_GROUP_LABEL)));
    // Called by hand to give the file spec the extension of the stored type. The name field does
    // not exist yet, so the check inside touches only the folder.
    OnFileTypeChanged(nullptr);
}

CReportDestSubEditor::~CReportDestSubEditor() {
    // The form deletes its sub-editors before its fields, so the fields are still alive here.
    for (CMMField* field : {static_cast<CMMField*>(m_folderField), static_cast<CMMField*>(m_nameField)}) {
        if (!field)
            continue;
        field->Unsubscribe(this, FIELD_EVENT_VALID_CHANGE);
        field->Unsubscribe(this, FIELD_EVENT_COMMITTED);
    }
    if (m_typeField)
        m_typeField->Unsubscribe(this, LIST_EVENT_SELECTION);
}

// Reloads the folder buffer from the destination before the field shows it, since the field is
// bound to the buffer and not to the file spec.
void CReportDestSubEditor::Refresh() {
    if (m_switchField)
        m_switchField->Refresh();
    if (m_dest)
        m_folderText = m_dest->m_fileSpec.GetFolder();
    if (m_folderField)
        m_folderField->Refresh();
}

void CReportDestSubEditor::AddReportSwitch() {
    if (m_dest)
        AddSwitch(&m_dest->m_reportSwitch, IDC_RDEST_SWITCH);
}

// Adds the switch at most once; a second call or a null value changes nothing. The fields to be
// enabled must already exist.
void CReportDestSubEditor::AddSwitch(WORD* switchValue, int checkId) {
    if (m_switchField || !switchValue)
        return;
    // The 16-bit switch read through its signed twin: the box stores only 0 and 1.
    m_switchField = Add(new CMMCheckField(checkId, reinterpret_cast<short*>(switchValue)));
    if (!m_switchField)
        return;
    m_switchField->EnableWhenChecked(m_destField, false);
    // Each rule object is shared by the check box and the radio group. With the box ticked and the
    // group on kDestPrinter, the printer rule gives 0 and enables the copies, while the file rule
    // gives 1 and disables type and folder. Unticking the box makes both give 1.
    m_printerRule = std::make_shared<SEnableTwoCond>(m_switchField, m_destField, kDestPrinter);
    m_fileRule = std::make_shared<SEnableTwoCond>(m_switchField, m_destField, kDestFile);
    const auto follow = [this](CMMField* target, const std::shared_ptr<SEnableTwoCond>& rule) {
        if (!target)
            return;
        m_switchField->AddEnableRule(target, rule);
        if (m_destField)
            m_destField->AddEnableRule(target, rule);
    };
    follow(m_copiesField, m_printerRule);
    follow(m_copiesLabel, m_printerRule);
    follow(m_typeField, m_fileRule);
    follow(m_folderField, m_fileRule);
    Refresh();
}

// Creates the name field once; later calls return the existing one and ignore their argument. With
// noName the field stays empty and disabled, and neither the radio rules nor the commit
// subscription is set up.
CMMTextEditField* CReportDestSubEditor::SetupFileField(bool noName) {
    if (m_nameField || !m_dest)
        return m_nameField;
    m_noName = noName;
    m_nameText = m_dest->m_fileSpec.GetName();
    // A name with a star is not shown to the user; the file spec itself still holds it.
    if (m_noName || m_nameText.Find(u'*') >= 0)
        m_nameText.Empty();
    m_nameField = Add(new CMMTextEditField(IDC_RDEST_NAME, &m_nameText));
    if (!m_nameField)
        return nullptr;
    if (m_noName) {
        m_nameField->Disable();
        return m_nameField;
    }
    if (m_destField) {
        const int fileId = Id(IDC_RDEST_FILE, IDC_XDEST_FILE);
        const int printerId = Id(IDC_RDEST_PRINTER, IDC_XDEST_PRINTER);
        for (CMMField* target : {static_cast<CMMField*>(m_nameField), static_cast<CMMField*>(m_folderField),
                                 static_cast<CMMField*>(m_typeField)}) {
            if (target)
                m_destField->EnableWhenSelected(target, fileId);
        }
        for (CMMField* target :
             {static_cast<CMMField*>(m_copiesField), static_cast<CMMField*>(m_copiesLabel)}) {
            if (target)
                m_destField->EnableWhenSelected(target, printerId);
        }
    }
    const auto id = static_cast<DWORD>(IDC_RDEST_NAME);
    m_nameField->Subscribe(this, &CReportDestSubEditor::ValidateFileFields, FIELD_EVENT_COMMITTED, id, id);
    return m_nameField;
}

INT CReportDestSubEditor::OnFileTypeChanged(zEvent* /*event*/) {
    if (!m_dest)
        return 0;
    // Only the extension changes here; folder and name are carried over, and a type without an
    // extension of its own keeps the present one.
    CFileSpec work = m_dest->m_fileSpec;
    if (const WCHAR* extension = GetExportFileTypeEditorExtension(m_dest->m_fileType))
        work.SetExtension(CStr(extension));
    m_dest->m_fileSpec = work;
    ValidateFileFields(nullptr);
    return 0;
}

void CReportDestSubEditor::OnFolderTyped() {
    Validate(true);
}

INT CReportDestSubEditor::ValidateFileFields(zEvent* /*event*/) {
    Validate(false);
    return 0;
}

void CReportDestSubEditor::Validate(bool typing) {
    // Returning while m_validating is set stops recursion: CommitChange below can raise the
    // committed event, which leads back here through ValidateFileFields. For other outputs than a
    // file the file spec is left as it is.
    if (!m_dest || m_validating || m_dest->m_destination != kDestFile)
        return;
    CFlagGuard guard(m_validating);
    m_work = m_dest->m_fileSpec;
    // Once the control exists its text counts, because a folder the field refuses may not have
    // reached the buffer.
    const CStr folderText =
        m_folderField && m_folderField->GetControl() ? m_folderField->GetText() : m_folderText;
    m_work.SetFolder(folderText);
    m_folderText = m_work.GetFolder();
    // Skipped while typing, so that the text is not rewritten under the user's caret.
    if (m_folderField && !typing)
        m_folderField->Refresh();

    if (m_nameField) {
        // Brings typed but uncommitted text into m_nameText before the stem is taken from it.
        if (m_nameField->GetControl() && m_nameField->IsDirty())
            m_nameField->CommitChange();
        // An empty name keeps the destination's own: a hidden "*" (named after each source) or the
        // name of the chosen file.
        const CStr stem = TypedStem(m_nameText, m_work.GetExtension());
        if (!stem.IsEmpty())
            m_work.SetNameFromPath(stem);
        // With a stored name "*" and nothing typed the field stays empty. A typed "a*" is kept
        // visible, so the user can see what the wildcard error refers to.
        if (!m_noName)
            m_nameText = m_work.GetName().Find(u'*') >= 0 && stem.IsEmpty() ? CStr() : m_work.GetName();
        m_nameField->Refresh();
        // The name is refused for a folder that does not exist, for a wildcard unless noName is
        // set, or for two or more stars in the folder text.
        const bool bad =
            !m_work.FolderExists() || (!m_noName && m_work.HasWildcards()) || CountStars(folderText) >= 2;
        if (bad)
            m_nameField->SetValid(false, kDestNameError, true);
        else if (m_nameField->HasError())
            m_nameField->SetValid(true, FIELD_ERROR_NONE, true);
        Repaint(m_nameField);
    }
    // Stored even when the name was marked as bad; the error on the field is what makes
    // CReportDestDlg refuse OK.
    m_dest->m_fileSpec = m_work;
}

// Passing false selects the export control ids and file types. The selection list is created
// without entries, which the dialog's holder adds.
CExportDestSubEditor::CExportDestSubEditor(CMMBaseView* form, CReportDest* destination)
    : CReportDestSubEditor(form, destination, false) {
    if (m_dest)
        m_selectionField =
            Add(new CMMComboBoxTypedField<unsigned short>(IDC_XDEST_SELECTION, &m_dest->m_selection));
}

void CExportDestSubEditor::AddExportSwitch() {
    // Testing m_switchField here as well keeps a second call from registering the selection rule
    // twice.
    if (!m_dest || m_switchField)
        return;
    AddSwitch(&m_dest->m_exportSwitch, IDC_XDEST_SWITCH);
    if (m_switchField && m_selectionField) {
        m_switchField->EnableWhenChecked(m_selectionField, false);
        // AddSwitch refreshed the box before the selection list depended on it, so a second
        // refresh applies the new rule.
        m_switchField->Refresh();
    }
}
