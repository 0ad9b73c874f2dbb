/*
 * Binds the dialog's single edit field to the name the caller reads.
 */
#include "udr/imported/ImportedSetNameDialog.h"

#include "forms/fields/MMTextEditField.h"

CImportedSetNameDialog::CImportedSetNameDialog(CWnd* parent) : CMMFormDialog(parent, kTemplate) {
    AddField(new CMMTextEditField(ID_NAME, &m_name));
}
