#pragma once
// The part of a form that edits a report destination: screen, printer (with the number of copies)
// or file (type, folder and, where one file is written, its name). Any form can carry it: the
// form's template needs the controls of the variant (ids below), the form builds the sub-editor
// on its destination and owns it. The export variant (CExportDestSubEditor) edits the export
// destination of the same holder on its own controls and never offers the report-file type.
//
// The sub-editor writes straight into the destination it edits; a dialog that wants Cancel keeps
// a copy (see CReportDestDlg).
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"
#include "forms/editors/SubEditor.h"
#include "platform/runtime/WinTypes.h"

#include <memory>

class CMMBaseView;
class CMMCheckField;
class CMMDirSelectEditField;
class CMMRadioField;
class CMMStaticField;
class CMMTextEditField;
class CReportDest;
struct SEnableTwoCond;
struct zEvent;
template <class T> class CMMComboBoxTypedField;
template <class T> class CMMSpinButtonField;

// Control ids of the destination forms.
enum EReportDestControl : int {
    // Report variant.
    IDC_RDEST_SCREEN = 1360,
    IDC_RDEST_PRINTER = 1361,
    IDC_RDEST_FILE = 1362,
    IDC_RDEST_GROUP_LABEL = 1429,
    IDC_RDEST_FOLDER = 1443,
    IDC_RDEST_TYPE = 1446,
    IDC_RDEST_COPIES = 1452,
    IDC_RDEST_COPIES_LABEL = 1453,
    IDC_RDEST_COPIES_EDIT = 2154,
    IDC_RDEST_SWITCH = 1460,
    // Both variants.
    IDC_RDEST_NAME = 1430,
    // Export variant.
    IDC_XDEST_TYPE = 1448,
    IDC_XDEST_SELECTION = 1449,
    IDC_XDEST_SWITCH = 1461,
    IDC_XDEST_FOLDER = 1463,
    IDC_XDEST_COPIES = 1465,
    IDC_XDEST_COPIES_EDIT = 1466,
    IDC_XDEST_COPIES_LABEL = 1467,
    IDC_XDEST_GROUP_LABEL = 1468,
    IDC_XDEST_SCREEN = 1470,
    IDC_XDEST_PRINTER = 1471,
    IDC_XDEST_FILE = 1472,
};

// The error code the name field shows for a folder that does not exist or a name that cannot be
// one file.
constexpr int kDestNameError = 4;

class CReportDestSubEditor : public CSubEditor {
public:
    // Builds the fields of the variant on the form (before the form's window exists) and hands
    // them to it. destination must outlive the form. A destination without a folder gets the
    // folder of the sample files.
    CReportDestSubEditor(CMMBaseView* form, CReportDest* destination, bool reportVariant = true);
    ~CReportDestSubEditor() override;

    void Refresh() override;
    // The check box 1460 on the report switch: off disables the destination buttons, the copies,
    // the type and the folder.
    virtual void AddReportSwitch();
    // The name field 1430. With noName (several source files, one output each) the name stays
    // empty and disabled and the other fields are usable whatever the destination; without it the
    // name, folder and type follow the file button and the copies the printer button.
    CMMTextEditField* SetupFileField(bool noName);
    // Event handlers; other forms that change the folder or the name call ValidateFileFields to
    // check the fields again.
    INT OnFileTypeChanged(zEvent* event);
    INT ValidateFileFields(zEvent* event);
    void ValidateFileFields() { ValidateFileFields(nullptr); }
    // Every change of the folder text while the user types (its text is left as typed).
    void OnFolderTyped();

    CReportDest* GetDestination() const { return m_dest; }
    bool IsReportVariant() const { return m_reportVariant; }
    bool HasNoNameFlag() const { return m_noName; }
    CMMRadioField* GetDestinationField() const { return m_destField; }
    CMMDirSelectEditField* GetFolderField() const { return m_folderField; }
    CMMSpinButtonField<unsigned short>* GetCopiesField() const { return m_copiesField; }
    CMMStaticField* GetCopiesLabel() const { return m_copiesLabel; }
    CMMCheckField* GetSwitchField() const { return m_switchField; }
    CMMComboBoxTypedField<unsigned short>* GetTypeField() const { return m_typeField; }
    CMMTextEditField* GetNameField() const { return m_nameField; }
    const CStr& GetFolderText() const { return m_folderText; }
    const CStr& GetNameText() const { return m_nameText; }

protected:
    void Validate(bool typing);
    // Adds the switch box on the given switch and its rules (check box id by variant).
    void AddSwitch(WORD* switchValue, int checkId);
    // The form's own control ids of the variant.
    int Id(int reportId, int exportId) const { return m_reportVariant ? reportId : exportId; }
    template <class T> T* Add(T* field) { return AddField(field) ? field : nullptr; }

    CReportDest* m_dest;
    CMMRadioField* m_destField = nullptr;
    CStr m_folderText;
    CMMDirSelectEditField* m_folderField = nullptr;
    CMMSpinButtonField<unsigned short>* m_copiesField = nullptr;
    CMMStaticField* m_copiesLabel = nullptr;
    CMMStaticField* m_groupLabel = nullptr;
    CMMCheckField* m_switchField = nullptr;
    CMMComboBoxTypedField<unsigned short>* m_typeField = nullptr;
    CMMTextEditField* m_nameField = nullptr;
    CStr m_nameText;
    bool m_reportVariant;
    bool m_noName = false;
    bool m_validating = false;
    CFileSpec m_work;
    std::shared_ptr<SEnableTwoCond> m_printerRule;
    std::shared_ptr<SEnableTwoCond> m_fileRule;
};

class CExportDestSubEditor : public CReportDestSubEditor {
public:
    // The export variant on destination, with the selection combo 1449 (its entries come from the
    // holder).
    CExportDestSubEditor(CMMBaseView* form, CReportDest* destination);

    // The check box 1461 on the export switch; the selection follows it too.
    virtual void AddExportSwitch();
    CMMComboBoxTypedField<unsigned short>* GetSelectionField() const { return m_selectionField; }

private:
    CMMComboBoxTypedField<unsigned short>* m_selectionField = nullptr;
};
